/*
 * Runs a modal-style print dialog in which each control writes its setting to the shared
 * PrintHandler, and a preview sheet shows the outcome. The handler holds the list of pages to
 * print and the current page; navigation, the totals and the print button are all worked out from
 * that list. A settings change ends in setCurPreviewImage, which empties the sheet's cells; the
 * next paint asks the dialog for a layout, and the handler's layoutInfoUpdate signal later
 * delivers the cells to draw. The constructor builds the widgets, sets defaults, primes the
 * handler and only then connects signals.
 */
#include "PrinterDlg.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include "Canvas.h"
#include "CommQssStyle.h"
#include "DialogTitleRow.h"
#include "EditPageNumberInput.h"
#include "Engineer.h"
#include "EventClickLabel.h"
#include "PrinterSource.h"
#include "SvgButton.h"
#include "SvgLabel.h"

namespace {

// Shared by the plain captions of the options grid and by the two labels at the bottom of the
// dialog.
const char *const kLabelStyle = "font-family: Microsoft YaHei;font-size:12px; color:#333333;";
const char *const kSectionStyle = "font-family: Microsoft YaHei;font-size:12px; color:#333333;font-weight: bold;";
const char *const kRangeStyle =
    "QLineEdit {\t font-family:Microsoft YaHei;\t font-size: 12px;\t color: #999999;    background: #FFFFFF;    "
    "border-radius: 0px 0px 0px 0px;    border: 1px solid #DDDDDD;}";
const char *const kPageFieldStyle =
    "QLineEdit {background: #FFFFFF;border-radius: 0px 0px 0px 0px;border: 1px solid #DDDDDD;font-family:Microsoft "
    "YaHei;font-size: 12px;color: #999999;text-align: center;}";
// Used twice: as the fixed height of the navigation bar and, in setCurPreviewImage, as the part of
// the container the sheet may not cover. The container is 490 high, so 456 is left for the sheet;
// both uses must stay in step.
const int kNavigationHeight = 34;

// The preview's page number: the workspace's page entry, used only to show "page/total".
QLineEdit *makePageField(QWidget *parent)
{
    auto *field = new EditPageNumberInput(parent);
    field->setReadOnly(true);
    field->setAlignment(Qt::AlignCenter);
    return field;
}

// The skins list must hold at least four entries, passed on in the order normal, hover, pressed,
// disabled, because at() does not tolerate an index past the end.
SvgButton *navigationButton(const QStringList &skins, const QString &tip, QWidget *parent)
{
    auto *button = new SvgButton(skins.at(0), skins.at(1), skins.at(2), skins.at(3), parent);
    button->setFixedSize(24, 24);
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet("QPushButton {    border: none;}");
    button->setToolTip(tip);
    return button;
}

// A row of the options grid: the widgets in a horizontal layout ending in a stretch.
QHBoxLayout *optionRow(QGridLayout *grid, int row)
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The row spans the grid's three columns, the same width as the section separators. The layout
    // is handed over empty: callers fill it and add the closing stretch themselves, which keeps
    // the widgets at the left.
    grid->addLayout(layout, row, 0, 1, 3);
    return layout;
}

}  // namespace

// ---- preview sheet ----

PrintThumbView::PrintThumbView(PrinterDlg *dialog, QWidget *parent) : QWidget(parent), m_dialog(dialog) {}

// Connected to the handler's layoutInfoUpdate. The new cells replace the ones paintEvent got from
// its request, and update() brings on the paint that draws them.
void PrintThumbView::updateLayoutInfo(const std::vector<PrintHandler::LayoutInfo> &cells)
{
    // A reset view lays its sheet out anew at its next paint: an image of the layout before is not shown.
    if (m_cells.empty())
        return;
    m_cells = cells;
    update();
}

// Empty cells are the mark for "ask for a new layout" in paintEvent. No repaint is scheduled here,
// so the caller must call update() afterwards, as setCurPreviewImage does on both of its paths.
void PrintThumbView::resetView()
{
    m_cells.clear();
}

// Works in two passes. With no cells it paints a white sheet, requests a layout and stops; once
// cells are there it has the handler draw them over the white. If the request yields nothing, the
// cells stay empty and the next paint asks again.
void PrintThumbView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.fillRect(rect(), Qt::white);
    if (m_cells.empty()) {
        // The image arrives later through the handler's layoutInfoUpdate.
        m_cells = m_dialog->getPaperLayout(rect());
        return;
    }
    m_dialog->handler()->drawOnPaper(painter, rect(), m_cells, false);
}

// ---- dialog ----

PrinterDlg::PrinterDlg(Canvas *canvas, PrintHandler *handler, QWidget *parent)
    : UiCtrl::DraggableWindow<QDialog>(10, parent, true)
    , m_engineer(canvas ? canvas->document() : nullptr)
    , m_canvas(canvas)
    , m_handler(handler)
{
    // The build order below is binding: setupContent creates the containers that initPrintOption
    // and initPreview fill, and initDefaultValue writes to widgets made by both. A null canvas is
    // allowed: m_engineer is then null too, pageCount() gives 0 and there is nothing to print.
    setObjectName(QStringLiteral("PrinterDlg"));
    resize(780, 650);
    m_rootWidget->setStyleSheet("#rootWidget { background-color: #FFFFFF}");
    m_titleBar->setStyleSheet("#titleBar { background-color: #F4F4F4; }");
    m_titleBar->setFixedHeight(30);
    m_clientWidget->setStyleSheet("#clientWidget { background-color: #FFFFFF; }");
    m_clientLayout->setContentsMargins(0, 0, 0, 0);
    m_clientLayout->setSpacing(0);

    initTitleBar();
    setupContent();
    initPrintOption();
    initPreview();
    initDefaultValue();
    setPrintTips();
    // Called by hand because the radio buttons are not connected yet. With "all pages" checked by
    // the defaults, this gives the handler its first page list, for example 1, 2, 3 for a
    // three-page document, and brings the totals, the page number and the print button in line
    // with it.
    onRadioPrintPageToggled(true);
    // The preview must show the paper the box shows, and the job must print on it: give the handler that
    // paper before the first preview (the defaults above reach neither).
    if (m_paperBox->currentIndex() >= 0)
        m_handler->setCurPrinter(m_printerBox->currentText(),
                                 QPageSize::PageSizeId(m_paperBox->currentData(Qt::UserRole).toInt()));
    // Connected only after the defaults are in place, so filling the boxes and checking the
    // buttons above runs none of the slots.
    connectControls();
    // Enter anywhere in the dialog (the range field included) means "开始打印", and does nothing while there
    // is nothing to print; no other button may take Enter (the title bar's close button would otherwise be
    // the dialog's first default and close it).
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);
    m_printButton->setDefault(true);
    setCurPreviewImage();
}

// Index of the current page within the pages to print, not within the document, or -1 if that page
// is not among them. With pages 2, 5, 7 and page 5 current the result is 1.
int PrinterDlg::previewPosition() const
{
    const std::vector<int> &pages = m_handler->jobPrintPages();
    const auto it = std::find(pages.begin(), pages.end(), m_handler->getCurPageNo());
    return it == pages.end() ? -1 : int(it - pages.begin());
}

// All four navigation buttons end here and may pass a position outside the list, since it is
// clamped. With three pages, "next" on the last one passes 3 and stays at 2; "previous" on the
// first passes -1 and stays at 0.
void PrinterDlg::showJobPage(int position)
{
    const std::vector<int> &pages = m_handler->jobPrintPages();
    // The empty check has to come before the clamp: with no pages the upper bound would be -1,
    // below the lower bound 0, which std::clamp does not allow. The current page is then left
    // alone, but the number and preview below are still refreshed.
    if (!pages.empty())
        m_handler->setCurPageNo(pages[size_t(std::clamp(position, 0, int(pages.size()) - 1))]);
    showPageNumber();
    setCurPreviewImage();
}

// To be called after each change to the handler's page list, as the button, the totals and the
// preview position all depend on it. If page 5 is current and the list becomes 3, 4,
// previewPosition() gives -1, which is raised to 0, and the preview moves to page 3.
void PrinterDlg::jobPagesChanged()
{
    updatePrintButton();
    setPrintTips();
    // The preview walks the pages that will print: it stays on its page while that page is chosen, and
    // moves to the first chosen page otherwise.
    if (m_thumbView)
        showJobPage(std::max(previewPosition(), 0));
}

int PrinterDlg::pageCount() const
{
    return m_engineer ? m_engineer->pageCount() : 0;
}

void PrinterDlg::initTitleBar()
{
    const DialogTitleRow row = buildDialogTitleRow(m_titleBar, QStringLiteral("打印"), ":/Skin/themes/logo_60.svg");
    m_closeButton = row.closeButton;
    // Closing this way ends the dialog without QDialog::Accepted, which is how a caller can tell
    // it from onBtnPrint.
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
}

void PrinterDlg::setupContent()
{
    m_previewContainer = new QWidget(m_clientWidget);
    // The fixed size also gives setCurPreviewImage reliable measurements in the constructor,
    // before any layout has run.
    m_previewContainer->setFixedSize(390, 490);
    m_previewContainer->setStyleSheet("background-color: #EEEEEE; border: none;");
    m_optionsBox = new QGroupBox(QStringLiteral("打印设置"), m_clientWidget);
    // Wide enough for the orientation row ("方向" and its three options) in the fonts of this platform; the
    // dialog has the room beside the preview.
    m_optionsBox->setFixedSize(300, 500);
    m_optionsBox->setStyleSheet(
        "QGroupBox { background: #FFFFFF; font-family: Microsoft YaHei; font-size: 12px; color: #333333; "
        "border-radius: 0px; border: 1px solid #DDDDDD; margin-top: 10px; }"
        "QGroupBox::title { background: #FFFFFF; padding: 0 5px; subcontrol-origin: margin; top: 2px; left: 10px; }");

    m_clientLayout->addSpacing(10);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 10, 0, 0);
    row->setSpacing(0);
    row->addSpacing(10);
    auto *previewColumn = new QVBoxLayout;
    previewColumn->addSpacing(10);
    previewColumn->addWidget(m_previewContainer);
    previewColumn->addStretch();
    row->addLayout(previewColumn);
    row->addSpacing(10);
    row->addWidget(m_optionsBox);
    row->addSpacing(10);
    m_clientLayout->addLayout(row);
    m_clientLayout->addSpacing(20);
    m_clientLayout->addStretch();

    m_tipsLabel = new QLabel(m_clientWidget);
    m_tipsLabel->setStyleSheet(kLabelStyle);
    m_totalsLabel = new QLabel(m_clientWidget);
    m_totalsLabel->setStyleSheet(kLabelStyle);
    // The totals text colours its two numbers with HTML spans, so it must be read as rich text.
    m_totalsLabel->setTextFormat(Qt::RichText);
    m_printButton = new SvgButton(":/Skin/themes/comm/btn_blue_120x36_normal.svg",
                                  ":/Skin/themes/comm/btn_blue_120x36_hover.svg",
                                  ":/Skin/themes/comm/btn_blue_120x36_pressed.svg",
                                  ":/Skin/themes/comm/btn_blue_120x36_disabled.svg", m_clientWidget);
    m_printButton->setText(QStringLiteral("开始打印"));
    m_printButton->setFixedSize(120, 32);
    m_printButton->setStyleSheet("font-family:Microsoft YaHei;font-size: 12px; color: #FFFFFF;");
    m_printButton->setCursor(Qt::PointingHandCursor);
    m_printButton->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    bottom->addSpacing(20);
    bottom->addWidget(m_tipsLabel);
    bottom->addStretch();
    bottom->addWidget(m_totalsLabel);
    bottom->addSpacing(20);
    bottom->addWidget(m_printButton);
    bottom->addSpacing(10);
    m_clientLayout->addLayout(bottom);
    m_clientLayout->addSpacing(5);
    m_clientLayout->addStretch();
}

// The line is a child of a wrapper widget, whose layout margins provide the left and right insets.
// This lets the wrapper fill a whole grid row while the line may be shorter.
QWidget *PrinterDlg::createSeparator(QWidget *parent, int left, int right)
{
    auto *separator = new QWidget(parent);
    auto *layout = new QHBoxLayout(separator);
    layout->setContentsMargins(left, 0, right, 0);
    auto *line = new QWidget(separator);
    line->setFixedHeight(1);
    line->setStyleSheet("background-color: #EEEEEE;");
    layout->addWidget(line);
    return separator;
}

// Lays the options out in one grid of numbered rows. A section takes its title row, then a
// separator row, and its options start two rows below the title: title 4, separator 5, options
// from 6. A new row in the middle means renumbering all rows after it, up to the spacer in row 19.
void PrinterDlg::initPrintOption()
{
    auto *boxLayout = new QVBoxLayout(m_optionsBox);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->setSpacing(0);
    boxLayout->addSpacing(5);
    auto *panel = new QWidget(m_optionsBox);
    boxLayout->addWidget(panel);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setSpacing(5);

    auto section = [&](const QString &title, int row) {
        auto *label = new QLabel(title, panel);
        label->setStyleSheet(kSectionStyle);
        grid->addWidget(label, row, 0);
        grid->addWidget(createSeparator(panel, 0, 0), row + 1, 0, 1, 3);
    };
    auto label = [&](const QString &text) {
        auto *plain = new QLabel(text, panel);
        plain->setStyleSheet(kLabelStyle);
        return plain;
    };
    auto radio = [&](const QString &text) {
        auto *option = new QRadioButton(text, panel);
        option->setStyleSheet(CommQssStyle::getRadio16x16Style());
        option->setCursor(Qt::PointingHandCursor);
        return option;
    };
    auto check = [&](const QString &text) {
        auto *box = new QCheckBox(text, panel);
        box->setStyleSheet(CommQssStyle::getCheck16x16Style());
        box->setCursor(Qt::PointingHandCursor);
        return box;
    };
    auto spin = [&](int width, int minimum, int maximum) {
        auto *box = new QSpinBox(panel);
        box->setFixedSize(width, 24);
        box->setRange(minimum, maximum);
        box->setSingleStep(1);
        box->setStyleSheet(CommQssStyle::getSpinBoxStyle());
        box->setCursor(Qt::PointingHandCursor);
        return box;
    };
    auto combo = [&](int width) {
        auto *box = new QComboBox(panel);
        box->setFixedSize(width, 24);
        box->setStyleSheet(CommQssStyle::getCombox8x8Style());
        box->setCursor(Qt::PointingHandCursor);
        return box;
    };
    // All radio buttons share one parent, and Qt would by default let only one of them be checked
    // at a time. A separate exclusive group for each set keeps the choices of pages, scale and
    // direction independent of each other.
    auto group = [&](std::initializer_list<QRadioButton *> options) {
        auto *buttons = new QButtonGroup(this);
        buttons->setExclusive(true);
        for (QRadioButton *option : options)
            buttons->addButton(option);
    };

    section(QStringLiteral("基础设置"), 0);
    QHBoxLayout *row = optionRow(grid, 2);
    m_printerBox = combo(210);
    row->addWidget(m_printerBox);
    row->addSpacing(5);
    m_attributesLink = new EventClickLabel(panel);
    m_attributesLink->setText(QStringLiteral("属性"));
    m_attributesLink->setStyleSheet("font-family: Microsoft YaHei;font-size:12px; color:#333333; "
                                    "text-decoration: underline;");
    m_attributesLink->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_attributesLink);
    row->addStretch();
    row = optionRow(grid, 3);
    row->addWidget(label(QStringLiteral("份数")));
    row->addSpacing(5);
    m_copiesBox = spin(60, 1, 999);
    row->addWidget(m_copiesBox);
    row->addStretch();

    section(QStringLiteral("页面范围"), 4);
    row = optionRow(grid, 6);
    m_currentPage = radio(QStringLiteral("当前页面"));
    m_allPages = radio(QStringLiteral("所有页面"));
    row->addWidget(m_currentPage);
    row->addSpacing(30);
    row->addWidget(m_allPages);
    row->addStretch();
    row = optionRow(grid, 7);
    m_pageRange = radio(QStringLiteral("指定页面"));
    row->addWidget(m_pageRange);
    m_rangeField = new QLineEdit(panel);
    m_rangeField->setFixedSize(55, 24);
    m_rangeField->setStyleSheet(kRangeStyle);
    // Starts as the whole document, "1-12" for twelve pages. The text is set before textChanged is
    // connected, so it is not parsed until the range option is chosen or the text is edited.
    m_rangeField->setText(QStringLiteral("%1-%2").arg(1).arg(pageCount()));
    m_rangeField->setEnabled(false);
    row->addWidget(m_rangeField);
    row->addStretch();
    group({m_currentPage, m_allPages, m_pageRange});

    section(QStringLiteral("打印方式"), 8);
    row = optionRow(grid, 10);
    m_fit = radio(QStringLiteral("适合打印边距"));
    m_actual = radio(QStringLiteral("实际大小"));
    row->addWidget(m_fit);
    row->addSpacing(30);
    row->addWidget(m_actual);
    row->addStretch();
    row = optionRow(grid, 11);
    m_custom = radio(QStringLiteral("自定义比例"));
    row->addWidget(m_custom);
    m_customScaleBox = spin(50, 0, 999);
    // Enabled only while the custom scale option is checked; onRadioPrintSizeToggled switches it.
    m_customScaleBox->setEnabled(false);
    row->addWidget(m_customScaleBox);
    row->addStretch();
    group({m_fit, m_actual, m_custom});

    section(QStringLiteral("页面设置"), 12);
    row = optionRow(grid, 14);
    row->addWidget(label(QStringLiteral("纸张")));
    row->addSpacing(8);
    m_paperBox = combo(155);
    row->addWidget(m_paperBox);
    row->addStretch();
    row = optionRow(grid, 15);
    row->addWidget(label(QStringLiteral("方向")));
    row->addSpacing(8);
    m_autoDirection = radio(QStringLiteral("自动横向/纵向"));
    m_portrait = radio(QStringLiteral("纵向"));
    m_landscape = radio(QStringLiteral("横向"));
    row->addWidget(m_autoDirection);
    row->addSpacing(8);
    row->addWidget(m_portrait);
    row->addSpacing(8);
    row->addWidget(m_landscape);
    row->addStretch();
    group({m_autoDirection, m_portrait, m_landscape});

    section(QStringLiteral("内容设置"), 16);
    row = optionRow(grid, 18);
    m_autoCenter = check(QStringLiteral("自动居中"));
    m_autoRotation = check(QStringLiteral("自动旋转"));
    m_border = check(QStringLiteral("打印边框"));
    row->addWidget(m_autoCenter);
    row->addStretch();
    row->addWidget(m_autoRotation);
    row->addStretch();
    row->addWidget(m_border);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 19, 0, 1, 2);
}

// Splits the container into an area for the sheet and a navigation bar of fixed height below it.
// The sheet view is put in no layout, because setCurPreviewImage sets its size and position by
// hand to suit the paper's proportions.
void PrinterDlg::initPreview()
{
    auto *layout = new QVBoxLayout(m_previewContainer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_previewArea = new QWidget(m_previewContainer);
    layout->addWidget(m_previewArea);
    m_thumbView = new PrintThumbView(this, m_previewArea);

    auto *navigation = new QWidget(m_previewContainer);
    navigation->setFixedHeight(kNavigationHeight);
    layout->addWidget(navigation);
    auto *row = new QHBoxLayout(navigation);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch();
    m_firstButton = navigationButton({":/Skin/themes/print/btn_frist_normal.svg", ":/Skin/themes/print/btn_frist_hover.svg",
                                       ":/Skin/themes/print/btn_frist_pressed.svg", ":/Skin/themes/print/btn_frist_disabled.svg"},
                                       QStringLiteral("显示首页"), navigation);
    m_prevButton = navigationButton({":/Skin/themes/print/btn_prev_normal.svg", ":/Skin/themes/print/btn_prev_hover.svg",
                                       ":/Skin/themes/print/btn_prev_pressed.svg", ":/Skin/themes/print/btn_prev_disabled.svg"},
                                       QStringLiteral("上一页"), navigation);
    m_pageField = makePageField(navigation);
    m_pageField->setFixedSize(120, 24);
    m_pageField->setStyleSheet(kPageFieldStyle);
    m_nextButton = navigationButton({":/Skin/themes/print/btn_next_normal.svg", ":/Skin/themes/print/btn_next_hover.svg",
                                       ":/Skin/themes/print/btn_next_pressed.svg", ":/Skin/themes/print/btn_next_disabled.svg"},
                                       QStringLiteral("下一页"), navigation);
    m_lastButton = navigationButton({":/Skin/themes/print/btn_last_normal.svg", ":/Skin/themes/print/btn_last_hover.svg",
                                       ":/Skin/themes/print/btn_last_pressed.svg", ":/Skin/themes/print/btn_last_disabled.svg"},
                                       QStringLiteral("显示尾页"), navigation);
    // The casts give the braced list one element type, without which the loop could not deduce it.
    for (QWidget *widget : {static_cast<QWidget *>(m_firstButton), static_cast<QWidget *>(m_prevButton),
                            static_cast<QWidget *>(m_pageField), static_cast<QWidget *>(m_nextButton),
                            static_cast<QWidget *>(m_lastButton)}) {
        row->addWidget(widget);
        row->addSpacing(10);
    }
    row->addStretch();
}

// Fills the boxes and checks the default options. As nothing is connected yet, these values do not
// reach the handler from here; the constructor afterwards passes on the page choice and the
// printer with its paper.
void PrinterDlg::initDefaultValue()
{
    const QString current = m_handler->getCurPrinter();
    // Names are compared without regard to case. If none matches the handler's printer, the box
    // stays on its first entry, which Qt selects when an item goes into an empty box.
    for (const QString &name : PrintHandler::getAllPrinterNames()) {
        m_printerBox->addItem(name);
        if (name.compare(current, Qt::CaseInsensitive) == 0)
            m_printerBox->setCurrentIndex(m_printerBox->count() - 1);
    }
    m_copiesBox->setValue(1);
    m_allPages->setChecked(true);
    m_fit->setChecked(true);
    m_autoDirection->setChecked(true);
    m_autoCenter->setChecked(true);
    m_autoRotation->setChecked(true);
    m_border->setChecked(false);
    m_customScaleBox->setValue(100);

    const PrinterSource &source = PrinterSource::current();
    const QPageSize defaultPaper = source.defaultPageSize(current);
    // Stays -1 if the printer has no valid default paper or does not list it among its supported
    // sizes; the first paper is then selected. With no papers at all the box keeps index -1, which
    // the constructor and getPaperLayout check for.
    int chosen = -1;
    for (const QPageSize &paper : source.supportedPageSizes(current)) {
        // The id is stored as the item's user data, and it is what getPaperLayout and
        // onUpdatePaperComb read back; the name is only for display.
        m_paperBox->addItem(paper.name(), int(paper.id()));
        if (defaultPaper.isValid() && paper.id() == defaultPaper.id())
            chosen = m_paperBox->count() - 1;
    }
    if (m_paperBox->count() > 0)
        m_paperBox->setCurrentIndex(chosen >= 0 ? chosen : 0);
    showPageNumber();
}

// Depends on both the page list and the number of copies, so it has to run after either changes.
// Three chosen pages in two copies give a total of 3 pages and 6 sheets.
void PrinterDlg::setPrintTips()
{
    m_tipsLabel->setText(QStringLiteral("打印提示：调节打印参数，用预览直看效果，高效完成打印操作"));
    // Every sheet carries one page: the totals count the pages chosen for printing, times the copies.
    const int pages = int(m_handler->jobPrintPages().size());
    const int sheets = std::max(m_copiesBox->value() * pages, 0);
    m_totalsLabel->setText(QStringLiteral("总计：页码 <span style=\"color:#2371F3;\">%1</span> 页，纸张 "
                                          "<span style=\"color:#2371F3;\">%2</span> 张")
                               .arg(pages)
                               .arg(sheets));
}

// Has to run once, after all widgets exist and hold their defaults; a second call would make each
// slot run twice for one signal.
void PrinterDlg::connectControls()
{
    connect(m_handler, &PrintHandler::layoutInfoUpdate, m_thumbView, &PrintThumbView::updateLayoutInfo);
    connect(m_attributesLink, &EventClickLabel::clicked, this, &PrinterDlg::onSystemPrintAttributes);
    connect(m_firstButton, &QPushButton::clicked, this, &PrinterDlg::onBtnFristPage);
    connect(m_prevButton, &QPushButton::clicked, this, &PrinterDlg::onBtnPrevPage);
    connect(m_nextButton, &QPushButton::clicked, this, &PrinterDlg::onBtnNextPage);
    connect(m_lastButton, &QPushButton::clicked, this, &PrinterDlg::onBtnLastPage);
    // When the choice in a group changes, two buttons emit toggled: the one losing the check and
    // the one gaining it. The slots return at once for the unchecked one, so a change is handled a
    // single time.
    for (QRadioButton *option : {m_currentPage, m_allPages, m_pageRange})
        connect(option, &QRadioButton::toggled, this, &PrinterDlg::onRadioPrintPageToggled);
    for (QRadioButton *option : {m_fit, m_actual, m_custom})
        connect(option, &QRadioButton::toggled, this, &PrinterDlg::onRadioPrintSizeToggled);
    for (QRadioButton *option : {m_autoDirection, m_portrait, m_landscape})
        connect(option, &QRadioButton::toggled, this, &PrinterDlg::onRadioPrintDirectionToggled);
    connect(m_paperBox, &QComboBox::currentIndexChanged, this, &PrinterDlg::onUpdatePaperComb);
    connect(m_printerBox, &QComboBox::currentIndexChanged, this, &PrinterDlg::onUpdatePaperComb);
    connect(m_customScaleBox, &QSpinBox::valueChanged, this, &PrinterDlg::onSpinboxCusomSizeValueChanged);
    connect(m_customScaleBox, &QSpinBox::editingFinished, this, &PrinterDlg::onSpinboxCusomSizeEditingFinished);
    connect(m_copiesBox, &QSpinBox::valueChanged, this, &PrinterDlg::onSpinboxPrintNumValueChanged);
    connect(m_copiesBox, &QSpinBox::editingFinished, this, &PrinterDlg::onSpinboxPrintNumEditingFinished);
    connect(m_autoCenter, &QCheckBox::toggled, this, &PrinterDlg::onCheckPrintAutoCenterToggled);
    connect(m_border, &QCheckBox::toggled, this, &PrinterDlg::onCheckPrintPrintBorderToggled);
    connect(m_autoRotation, &QCheckBox::toggled, this, &PrinterDlg::onCheckPrintRotationToggled);
    connect(m_rangeField, &QLineEdit::textChanged, this, &PrinterDlg::onPageInputChanged);
    connect(m_printButton, &QPushButton::clicked, this, &PrinterDlg::onBtnPrint);
    if (m_canvas)
        connect(m_canvas, &Canvas::pageSizesArrived, this, &PrinterDlg::pageSizesArrived);
}

// Lays the preview out again only if the current page now has another size than the one recorded
// at the last layout, so sizes arriving for other pages do not disturb it. Page numbers count from
// 1 and the size index from 0, hence the minus one.
void PrinterDlg::pageSizesArrived()
{
    if (m_handler->getDocPageSizeByIndex(m_handler->getCurPageNo() - 1) != m_previewPageSize)
        setCurPreviewImage();
}

void PrinterDlg::showPageNumber()
{
    // The position among the pages that will print, out of their number.
    const int count = int(m_handler->jobPrintPages().size());
    // With pages 2, 5, 7 chosen and page 5 shown, the text is "2/3". An empty list gives "0/0".
    m_pageField->setText(QStringLiteral("%1/%2").arg(count == 0 ? 0 : previewPosition() + 1).arg(count));
}

void PrinterDlg::updatePrintButton()
{
    m_printButton->setEnabled(!m_handler->jobPrintPages().empty());
}

bool PrinterDlg::isAutoCenter() const
{
    return m_autoCenter->isChecked();
}

bool PrinterDlg::isPrintBorder() const
{
    return m_border->isChecked();
}

bool PrinterDlg::isPrintRotation() const
{
    return m_autoRotation->isChecked();
}

// Called by the sheet's paintEvent. An empty result, which leaves the sheet white, is given when
// there is no printer, no paper, or the current page is not among those to print. The paper check
// also matters for the conversion below: without a selection the data would turn into 0, which is
// itself a valid page size id.
std::vector<PrintHandler::LayoutInfo> PrinterDlg::getPaperLayout(const QRect &rect)
{
    if (m_handler->getCurPrinter().isEmpty() || m_paperBox->currentIndex() < 0 || previewPosition() < 0)
        return {};
    const auto paperId = QPageSize::PageSizeId(m_paperBox->currentData(Qt::UserRole).toInt());
    // The box holds whole percents, so 75 becomes 0.75. Its value counts only in custom mode; the
    // other modes pass 1.0, whatever number the disabled box still shows.
    const double scale = m_handler->getScaleMode() == PrintHandler::Custom ? m_customScaleBox->value() / 100.0 : 1.0;
    const QScreen *screen = QGuiApplication::primaryScreen();
    // 96 stands in when Qt reports no primary screen.
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    return m_handler->getPaperLayout(m_handler->getCurPageNo(), dpi, rect, paperId, false, scale);
}

// The common last step after a change of page, paper, scale, direction or content option. It must
// run after the handler has the new setting, since the sheet's size is read from the handler here
// and the layout is requested from it at the next paint.
void PrinterDlg::setCurPreviewImage()
{
    m_thumbView->resetView();
    // Measured from the fixed-size container and not from m_previewArea, which has no final size
    // yet when the constructor calls this.
    const QSize area(m_previewContainer->width(), m_previewContainer->height() - kNavigationHeight);
    const QSize printable = m_handler->printableSize();
    // Without a usable printable size there are no proportions to fit, so the view keeps its
    // former size and place and is only repainted.
    if (printable.width() <= 0 || printable.height() <= 0) {
        m_thumbView->update();
        return;
    }
    // Remembered for pageSizesArrived, which compares it with the size known later.
    m_previewPageSize = m_handler->getDocPageSizeByIndex(m_handler->getCurPageNo() - 1);
    m_handler->orientSheet();
    // The printable size is read again after orientSheet() and not reused from the check above, so
    // that the preview follows the orientation just set. A 2100x2970 sheet in the 390x456 area is
    // limited by height and becomes 322x456; the move below then centres it at x 34, y 0.
    const QSize sheet = m_handler->printableSize().scaled(area, Qt::KeepAspectRatio);
    m_thumbView->setFixedSize(sheet);
    m_thumbView->move((area.width() - sheet.width()) / 2, (area.height() - sheet.height()) / 2);
    m_thumbView->update();
}

// Turns the range text into the handler's page list, with the page count passed as a limit. An
// empty field leaves the list as it was. If the parse yields no pages, the print button is
// disabled, the number reads "0/0" and the preview stays white.
void PrinterDlg::processPrintPageEdit()
{
    const QString text = m_rangeField->text();
    if (!text.isEmpty()) {
        m_handler->setJobPrintPage(PrintHandler::processPageNumbers(text, pageCount()));
        m_rangeField->setEnabled(true);
    }
    jobPagesChanged();
}

void PrinterDlg::onSystemPrintAttributes()
{
    // winId() makes Qt create the native window if there is none yet.
    m_handler->openSystemPrintAttributes(reinterpret_cast<void *>(winId()));
}

void PrinterDlg::onBtnFristPage()
{
    showJobPage(0);
}

void PrinterDlg::onBtnPrevPage()
{
    showJobPage(previewPosition() - 1);
}

void PrinterDlg::onBtnNextPage()
{
    showJobPage(previewPosition() + 1);
}

void PrinterDlg::onBtnLastPage()
{
    // With no pages this passes -1, which is harmless because showJobPage does not use the
    // position for an empty list.
    showJobPage(int(m_handler->jobPrintPages().size()) - 1);
}

// Nothing is printed here: the settings already sit in the handler, and accept() ends the dialog
// with QDialog::Accepted for the caller to act on.
void PrinterDlg::onBtnPrint()
{
    if (m_handler->jobPrintPages().empty())
        return;
    accept();
}

// Rebuilds the page list from the option now checked, so it serves both as a slot and as the
// constructor's direct call. Choosing the current page takes the page on show in the preview,
// which therefore stays where it is.
void PrinterDlg::onRadioPrintPageToggled(bool checked)
{
    if (!checked)
        return;
    if (m_currentPage->isChecked()) {
        m_rangeField->setEnabled(false);
        m_handler->setJobPrintPage({m_handler->getCurPageNo()});
    } else if (m_allPages->isChecked()) {
        m_rangeField->setEnabled(false);
        std::vector<int> pages;
        // Page numbers count from 1. With no document the loop does not run and the list is set
        // empty, which disables the print button.
        for (int page = 1; page <= pageCount(); ++page)
            pages.push_back(page);
        m_handler->setJobPrintPage(pages);
    } else if (m_pageRange->isChecked()) {
        processPrintPageEdit();
        // Needed here as well, because processPrintPageEdit enables the field only when it holds
        // text; an empty field must still open for typing.
        m_rangeField->setEnabled(true);
    }
    jobPagesChanged();
}

// Runs at each keystroke, so the page list, totals and preview follow a half-typed range too.
void PrinterDlg::onPageInputChanged(const QString &)
{
    processPrintPageEdit();
}

// The slot does not know which button sent the signal, so it looks up the one now checked. The
// handler gets the new mode before the preview is refreshed, as getPaperLayout reads the mode back
// from it.
void PrinterDlg::onRadioPrintSizeToggled(bool checked)
{
    if (!checked)
        return;
    if (m_fit->isChecked())
        m_handler->setScaleMode(PrintHandler::Fit);
    else if (m_actual->isChecked())
        m_handler->setScaleMode(PrintHandler::Actual);
    else
        m_handler->setScaleMode(PrintHandler::Custom);
    m_customScaleBox->setEnabled(m_custom->isChecked());
    setCurPreviewImage();
}

void PrinterDlg::onRadioPrintDirectionToggled(bool checked)
{
    if (!checked)
        return;
    if (m_autoDirection->isChecked())
        m_handler->setPrintDirection(PrintHandler::Auto);
    else if (m_portrait->isChecked())
        m_handler->setPrintDirection(PrintHandler::Portrait);
    else
        m_handler->setPrintDirection(PrintHandler::Landscape);
    setCurPreviewImage();
}

// The handler takes the scale as a factor, so 150 in the box is passed as 1.5.
void PrinterDlg::onSpinboxCusomSizeValueChanged(int value)
{
    m_customScaleBox->setSuffix(QStringLiteral("%"));
    m_handler->setCustomScale(value / 100.0);
    setCurPreviewImage();
}

void PrinterDlg::onSpinboxCusomSizeEditingFinished()
{
    setCurPreviewImage();
}

// The number of copies affects the totals but not the look of a sheet, so the preview is left
// alone.
void PrinterDlg::onSpinboxPrintNumValueChanged(int value)
{
    m_handler->setPrintConsumPapers(value);
    setPrintTips();
}

void PrinterDlg::onSpinboxPrintNumEditingFinished()
{
    setPrintTips();
}

// Serves both the printer box and the paper box. The index argument is ignored, because either
// change must send the handler the complete pair of printer and paper.
void PrinterDlg::onUpdatePaperComb(int)
{
    const QString printer = m_printerBox->currentText();
    const auto paperId = QPageSize::PageSizeId(m_paperBox->currentData(Qt::UserRole).toInt());
    m_handler->setCurPrinter(printer, paperId);
    setCurPreviewImage();
}

// As in the two slots below, the handler is told first and the preview refreshed second, so that
// the new layout is made with the new setting.
void PrinterDlg::onCheckPrintAutoCenterToggled(bool checked)
{
    m_handler->setAutoCenter(checked);
    setCurPreviewImage();
}

void PrinterDlg::onCheckPrintPrintBorderToggled(bool checked)
{
    m_handler->setPrintBorder(checked);
    setCurPreviewImage();
}

void PrinterDlg::onCheckPrintRotationToggled(bool checked)
{
    m_handler->setPrintAutoRotation(checked);
    setCurPreviewImage();
}
