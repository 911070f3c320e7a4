/*
 * Shows a button over the canvas and, with it, a panel of conversion entries and a settings menu
 * that closes both. The button's constructor creates the panel and hands it to its base class. The
 * panel builds one row per table entry, and a click on a row passes that entry's function to the
 * launcher. A choice in the settings menu goes to applyCloseChoice, which records it in two
 * settings and one static flag before it hides the panel and the button.
 */
#include "ConvFloatingToolBar.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Comm.h"
#include "FloatingBarPlacement.h"
#include "ProfileService.h"
#include "Profiles.h"
#include "ShadowMenu.h"
#include "SkinStates.h"
#include "SvgButton.h"
#include "SvgRadioBox.h"

namespace {

// Makes a 16 by 16 button from the four state images. WA_LayoutUsesWidgetRect makes the layout
// measure the widget's real rectangle instead of one adjusted by the style, so the title bar's
// margins and spacing come out as written.
SvgButton *titleButton(const SkinStates &skin, QWidget *parent)
{
    auto *button = new SvgButton(skin.normal, skin.hover, skin.pressed, skin.disabled, parent);
    button->setFixedSize(16, 16);
    button->setCursor(Qt::PointingHandCursor);
    button->setAttribute(Qt::WA_LayoutUsesWidgetRect);
    button->setAttribute(Qt::WA_NoSystemBackground);
    button->setStyleSheet(QStringLiteral("border: none; background: transparent; padding: 0px; margin: 0px;"
                                         " width: 16px; height: 16px; border-radius: 0px;"));
    return button;
}

const char *const kRowStyle =
    "QPushButton { background-color: #FFFFFF; border: none; font-family: 'Microsoft YaHei'; font-size: 12px;"
    " color: #3D3D3D; }"
    "QPushButton:hover { background-color: #DDDDDD; }"
    "QPushButton:pressed { background-color: #CCCCCC; }";

struct Entry
{
    const char *text;
    const char *icon;
    ConversionFunction function;
};

// The table order is the order of the rows from top to bottom. Six rows of 35 pixels take 210 of
// the body's 245, which leaves 35 for the rest, so another entry also needs a larger kHeight.
const Entry kEntries[] = {
    {"PDF转XLS", ":/Skin/themes/canvas/icon_float_pdf2excel.svg", ConversionFunction::PdfToExcel},
    {"PDF转图片", ":/Skin/themes/canvas/icon_float_pdf2image.svg", ConversionFunction::PdfToImage},
    {"PDF转PPT", ":/Skin/themes/canvas/icon_float_pdf2ppt.svg", ConversionFunction::PdfToPpt},
    {"PDF转DOC", ":/Skin/themes/canvas/icon_float_pdf2word.svg", ConversionFunction::PdfToWord},
    {"PDF拆分合并", ":/Skin/themes/canvas/icon_float_splitmerger.svg", ConversionFunction::SplitMerge},
    {"更多功能...", ":/Skin/themes/canvas/icon_float_more.svg", ConversionFunction::PdfCompress},
};

}  // namespace

// ---- the panel ----

ConvFloatingWidget::ConvFloatingWidget(QWidget *parent) : FloatingWidgetBase(true, parent)
{
    // The window carries the shadow around the body, so it is larger than the body by the shadow margins.
    const QMargins shadow = m_shadowWidget->contentsMargins();
    // With shadow margins of 20 on each side, for example, the window would be 190 by 285 around a
    // body of 150 by 245.
    setFixedSize(kWidth + shadow.left() + shadow.right(), kHeight + shadow.top() + shadow.bottom());
    initTitleBar();
    setupContent();
}

ConvFloatingWidget::~ConvFloatingWidget() = default;

void ConvFloatingWidget::initTitleBar()
{
    auto *layout = new QHBoxLayout(m_titleBar);
    layout->setContentsMargins(0, 0, 10, 0);
    layout->setSpacing(0);
    m_lockButton = titleButton(skinStates(QStringLiteral(":/Skin/themes/canvas/btn_float_locked")), m_titleBar);
    m_settingButton = titleButton(skinStates(QStringLiteral(":/Skin/themes/canvas/btn_float_seting")), m_titleBar);
    // The stretch takes up the free width and pushes the buttons to the right end, 10 pixels from
    // the edge.
    layout->addStretch();
    layout->addWidget(m_lockButton);
    layout->addSpacing(15);
    layout->addWidget(m_settingButton);
    m_lockButton->hide();
    connect(m_lockButton, &QPushButton::clicked, this, &ConvFloatingWidget::onBtnLocked);
    connect(m_settingButton, &QPushButton::clicked, this, &ConvFloatingWidget::onBtnSetting);
}

void ConvFloatingWidget::setupContent()
{
    m_clientLayout->setContentsMargins(0, 0, 0, 0);
    m_clientLayout->setSpacing(0);
    auto *rows = new QVBoxLayout();
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (const Entry &entry : kEntries) {
        auto *row = new SvgRadioBox(m_clientWidget);
        // A row that is not checkable keeps no selected state after a click, so it works as a
        // plain button.
        row->setCheckable(false);
        row->setFixedSize(kWidth, 35);
        row->setCenterText(QString::fromUtf8(entry.text));
        row->setTextAlignment(Qt::AlignCenter);
        row->setSvgIconPath(QLatin1String(entry.icon));
        row->setSvgIconOffset(QPoint(10, 0));
        row->setStyleSheet(QLatin1String(kRowStyle));
        // The lambda captures this copy by value, so each row keeps its own function when the loop
        // moves on.
        const ConversionFunction function = entry.function;
        connect(row, &QPushButton::clicked, this, [this, function] { functionClicked(function); },
                Qt::DirectConnection);
        rows->addWidget(row);
        m_rows << row;
    }
    m_clientLayout->addLayout(rows);
}

void ConvFloatingWidget::functionClicked(ConversionFunction id)
{
    FunctionExecutor::getInstance()->executeFunction(id, QString(), QString());
}

void ConvFloatingWidget::onBtnLocked() {}

// Runs the close menu under the settings button. The menu is a local object, and a chosen entry
// calls applyCloseChoice while exec is still running, so the panel is already hidden when the code
// after exec tests isVisible().
void ConvFloatingWidget::onBtnSetting()
{
    ShadowMenu menu(this, true);
    QAction *forNow = menu.addAction(QStringLiteral("当前关闭"));
    QAction *forToday = menu.addAction(QStringLiteral("今天关闭"));
    QAction *forEver = menu.addAction(QStringLiteral("永久关闭"));
    connect(forNow, &QAction::triggered, this, [this] { applyCloseChoice(CloseForNow); });
    connect(forToday, &QAction::triggered, this, [this] { applyCloseChoice(CloseForToday); });
    connect(forEver, &QAction::triggered, this, [this] { applyCloseChoice(CloseForEver); });

    // sender() is null when this is called directly instead of through a signal; the settings
    // button then serves as the anchor.
    QWidget *button = qobject_cast<QWidget *>(sender());
    if (!button)
        button = m_settingButton;
    // The 20 pixels make up for the menu's shadow margin: a button whose lower left corner is at
    // (500, 116) gives (480, 96), and the visible body starts at the corner.
    const QPoint at = button->mapToGlobal(QPoint(0, button->height())) - QPoint(20, 20);
    // isClickPopMenu() reports this flag, so it has to be set before exec and cleared right after
    // it; left set, it would go on telling the base class that a menu is open.
    m_menuOpen = true;
    menu.exec(at);
    m_menuOpen = false;

    // The pointer left the panel for the menu, and the leave was held back while the menu was open: when the
    // menu closed without a choice somewhere else, let the panel go as a leave would have.
    if (isVisible() && !underMouse()) {
        // sendEvent delivers the event before it returns, so an event on the stack is enough; a
        // posted one would have to be on the heap.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(this, &leave);
    }
}

// Both settings are written for every choice, so a new choice fully replaces an earlier one.
// Closing for today stores 2 and the day's number, closing for ever stores 3 and 0, and closing
// for now stores 0 and 0 and relies on the static flag alone, which is gone when the program ends.
void ConvFloatingWidget::applyCloseChoice(CloseChoice choice)
{
    int status = 0;
    int lastDate = 0;
    switch (choice) {
    case CloseForNow:
        break;
    case CloseForToday:
        status = 2;
        lastDate = Comm::dateToYYYYMMDD(floatingbar::today());
        break;
    case CloseForEver:
        status = 3;
        break;
    }
    ProfileService *settings = ProfileService::getInstance();
    settings->setValue(profiles::kGroupAppParam, profiles::kConvertFloatToolbarStatus, status);
    settings->setValue(profiles::kGroupAppParam, profiles::kConvertFloatToolbarLastDate, lastDate);
    ConvFloatingToolBar::_isCurrentlyClosed = choice == CloseForNow;
    hide();
    // The panel may have no button attached, hence the test.
    if (FloatingButtonBase *button = getFloatButton())
        button->hide();
}

// ---- the button ----

bool ConvFloatingToolBar::_isCurrentlyClosed = false;

ConvFloatingToolBar::ConvFloatingToolBar(QWidget *parent) : FloatingButtonBase(new ConvFloatingWidget, parent)
{
    const SkinStates skin = skinStates(QStringLiteral(":/Skin/themes/canvas/btn_float_convert"));
    setImages(skin.normal, skin.hover, skin.pressed, skin.disabled);
    setFixedSize(kSize, kSize);
    setCursor(Qt::PointingHandCursor);
    // The panel takes the mouse, so that moving onto it keeps it open.
    popup()->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // Comes last, so the button first appears with its images, size and cursor in place.
    show();
}

ConvFloatingToolBar::~ConvFloatingToolBar() = default;

// The unchecked cast holds because the constructor hands the base class a ConvFloatingWidget; a
// popup of another type would make it undefined behaviour.
ConvFloatingWidget *ConvFloatingToolBar::panel() const
{
    return static_cast<ConvFloatingWidget *>(popup());
}
