/*
 * Builds a modal message box with its own title bar, picture, text and skinned buttons, and
 * returns the answer as a QMessageBox button. The static show functions pick an icon and, but for
 * the check box variant, go through run(), which builds the box, executes it and translates the
 * clicked button. The skinned buttons are custom ones that QDialogButtonBox does not know as
 * standard buttons, so the role given to each is what identifies it: captions, style sheets, the
 * default button and the result are all found by role.
 */
#include "MsgBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "Comm.h"
#include "SkinStates.h"
#include "SvgButton.h"
#include "SvgLabel.h"

// Shared by all boxes and read while a box is being built, so a change reaches only boxes created
// afterwards.
QHash<QDialogButtonBox::StandardButton, QString> MsgBox::m_buttonsStyleSheet;
QString MsgBox::m_titleStyleSheet;

namespace {

// One row for each button the box can build. Two rows must not share a role, because
// standardButton() and translateUI() tell the buttons apart by it.
struct ButtonSpec
{
    QMessageBox::StandardButton button;
    bool blue;
    // The source text, marked for translation; translateUI() puts the translated caption on the
    // button.
    const char *caption;
    const char *captionColour;
    QDialogButtonBox::ButtonRole role;
};

// In the order the buttons are built.
const ButtonSpec kButtons[] = {
    {QMessageBox::Ok, true, QT_TRANSLATE_NOOP("MsgBox", "Ok"), "#FFFFFF", QDialogButtonBox::AcceptRole},
    {QMessageBox::Cancel, false, QT_TRANSLATE_NOOP("MsgBox", "Cancel"), "#000000", QDialogButtonBox::RejectRole},
    {QMessageBox::Yes, true, QT_TRANSLATE_NOOP("MsgBox", "Yes"), "#FFFFFF", QDialogButtonBox::YesRole},
    {QMessageBox::No, false, QT_TRANSLATE_NOOP("MsgBox", "No"), "#000000", QDialogButtonBox::NoRole},
};

const char kTitleLabelStyle[] =
    "font-family: -apple-system, BlinkMacSystemFont, \"Microsoft YaHei\", \"Noto Sans CJK SC\", "
    "\"WenQuanYi Micro Hei\", sans-serif; font-size: 12px; color: #333333;";

// The caption keeps one colour in the normal, pressed and disabled states: a single arg() call
// replaces all three %1 marks.
QString buttonStyleSheet(const char *captionColour)
{
    return QStringLiteral("QPushButton {   font-family: Microsoft YaHei;   font-size: 12px;   color: %1;   "
                          "border: none;   background: transparent;   padding: 0;   margin: 0;}"
                          "QPushButton:pressed {   color: %1;}QPushButton:disabled {   color: %1;}")
        .arg(QLatin1String(captionColour));
}

}  // namespace

MsgBox::MsgBox(QWidget *parent, const QString &title, const QString &text, QMessageBox::StandardButtons buttons,
               QMessageBox::StandardButton defaultButton)
    : UiCtrl::DraggableWindow<QDialog>(10, parent, true)
{
    // Without a parent to take an icon from, the window gets the logo drawn at 16 by 16.
    setWindowIcon(parent ? parent->windowIcon()
                         : QIcon(Comm::renderSvgToPixmap(QStringLiteral(":/Skin/themes/logo_60.svg"), QSize(16, 16))));
    setWindowTitle(title);

    m_rootWidget->setStyleSheet(QStringLiteral("#rootWidget { background-color: #FFFFFF}"));
    m_titleBar->setStyleSheet(QStringLiteral(
        "#titleBar { background-color: #FFFFFF; font-family:Microsoft YaHei;font-size: 12px; color: #333333;}"));
    m_titleBar->setFixedHeight(30);
    m_clientWidget->setStyleSheet(QStringLiteral("#clientWidget { background-color: #FFFFFF; }"));
    initTitleBar(title);

    m_buttonBox = new QDialogButtonBox(this);
    // Flags outside the table are ignored: Yes | No builds two buttons, while Save alone builds
    // none.
    for (const ButtonSpec &spec : kButtons) {
        if (!(buttons & spec.button))
            continue;
        const SkinStates skins =
            spec.blue ? skinStates(":/Skin/themes/comm/btn_blue_90x32") : skinStates(":/Skin/themes/comm/btn_white_90x32");
        auto *button = new SvgButton(skins.normal, skins.hover, skins.pressed, skins.disabled, this);
        button->setCursor(Qt::PointingHandCursor);
        const QString style = buttonStyleSheet(spec.captionColour);
        button->setStyleSheet(style);
        button->setFixedSize(90, 32);
        button->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        button->setText(QLatin1String(spec.caption));
        // Makes the layout place the button by its real rectangle, without margins a platform
        // style may add around push buttons.
        button->setAttribute(Qt::WA_LayoutUsesWidgetRect);
        button->setAttribute(Qt::WA_NoSystemBackground);
        // Setting a style sheet replaces the earlier one, so the base style is repeated in front
        // of the size and corner rules.
        button->setStyleSheet(style + QStringLiteral("QPushButton {   border-radius: 0 !important;   "
                                                     "max-width: 90px;   max-height: 32px;}"));
        m_buttonBox->addButton(button, spec.role);
        connect(button, &QPushButton::clicked, this, [this, button] { onButtonClicked(button); });
    }
    // Needs the buttons in place, since it looks them up in the box. A default that was not built
    // is ignored.
    setDefaultButton(defaultButton);

    m_iconLabel = new SvgLabel(this);
    m_textLabel = new QLabel(this);
    // Runs after the buttons exist and replaces their whole style sheet where a shared one is
    // registered, including the size and corner rules given above.
    initStyle();
    m_iconLabel->setFixedSize(48, 48);
    m_iconLabel->setScaledContents(true);
    m_textLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_textLabel->setObjectName(QStringLiteral("messageTextLabel"));
    m_textLabel->setStyleSheet(QStringLiteral("font-family:Microsoft YaHei;font-size: 12px; color: #333333;"));
    // Links in messages may come from documents: open them through the guarded opener, never directly.
    m_textLabel->setOpenExternalLinks(false);
    // Only links react to the mouse; the text cannot be selected.
    m_textLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(m_textLabel, &QLabel::linkActivated, this, [](const QString &link) { Comm::openBrowserURL(link); });
    m_textLabel->setText(text);

    auto *content = new QWidget(this);
    m_gridLayout = new QGridLayout(content);
    m_gridLayout->addWidget(m_iconLabel, 0, 0, 2, 1, Qt::AlignTop);
    m_gridLayout->addWidget(m_textLabel, 0, 1, 2, 1);
    // The button row comes last because it reads the grid's size: icon and text fill rows 0 and 1
    // in two columns, so the buttons land in row 2 and span both.
    m_gridLayout->addWidget(m_buttonBox, m_gridLayout->rowCount(), 0, 1, m_gridLayout->columnCount());
    m_gridLayout->setSizeConstraint(QLayout::SetNoConstraint);
    m_gridLayout->setHorizontalSpacing(10);
    m_gridLayout->setVerticalSpacing(10);
    m_gridLayout->setContentsMargins(10, 10, 10, 10);
    m_clientLayout->addWidget(content);

    translateUI();
    connect(m_buttonBox, SIGNAL(clicked(QAbstractButton *)), this, SLOT(onButtonClicked(QAbstractButton *)));
}

void MsgBox::initTitleBar(const QString &title)
{
    auto *layout = new QHBoxLayout(m_titleBar);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(1);

    m_logoLabel = new SvgLabel(QStringLiteral(":/Skin/themes/logo_60.svg"), m_titleBar);
    m_logoLabel->setFixedSize(16, 16);
    auto *titleLabel = new QLabel(title, m_titleBar);
    titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titleLabel->setStyleSheet(QLatin1String(kTitleLabelStyle));

    const SkinStates close = skinStates(":/Skin/themes/comm/btn_close");
    m_closeButton = new SvgButton(close.normal, close.hover, close.pressed, close.disabled, m_titleBar);
    m_closeButton->setFixedSize(20, 20);
    m_closeButton->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
    m_closeButton->setCursor(Qt::PointingHandCursor);
    // Closing this way bypasses onButtonClicked(), so no clicked button is recorded.
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);

    layout->addWidget(m_logoLabel);
    layout->addSpacing(4);
    layout->addWidget(titleLabel);
    layout->addStretch();
    layout->addWidget(m_closeButton);
    layout->addSpacing(5);
}

void MsgBox::initStyle()
{
    // The cast between the two enums works because QDialogButtonBox and QMessageBox give their
    // standard buttons the same values. Entries for buttons this box lacks are skipped.
    for (auto it = m_buttonsStyleSheet.cbegin(); it != m_buttonsStyleSheet.cend(); ++it) {
        if (QPushButton *button = buttonFor(QMessageBox::StandardButton(int(it.key()))))
            button->setStyleSheet(it.value());
    }
}

void MsgBox::translateUI()
{
    for (const ButtonSpec &spec : {kButtons[2], kButtons[3], kButtons[0], kButtons[1]}) {
        for (QAbstractButton *button : m_buttonBox->buttons()) {
            // The role links a button to its table row; no pointers to the single buttons are
            // kept.
            if (m_buttonBox->buttonRole(button) == spec.role)
                button->setText(tr(spec.caption));
        }
    }
}

QMessageBox::StandardButton MsgBox::run(QWidget *parent, const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton, const QString &icon)
{
    MsgBox box(parent, title, text, buttons, defaultButton);
    box.setIcon(icon);
    // exec() returns the role that onButtonClicked() passed to done(), and -1 is InvalidRole, the
    // role of a button the box does not know.
    if (box.exec() == -1)
        return QMessageBox::Cancel;
    // The clicked button belongs to the box, so it is translated here while the box still exists.
    return box.standardButton(box.m_clickedButton);
}

QMessageBox::StandardButton MsgBox::showInformation(QWidget *parent, const QString &title, const QString &text,
                                                    QMessageBox::StandardButton buttons)
{
    // The default is fixed to Ok; if the caller asks for another button, the box gets no explicit
    // default.
    return run(parent, title, text, buttons, QMessageBox::Ok,
               QStringLiteral(":/Skin/themes/comm/msgbox_informationblue_48.svg"));
}

QMessageBox::StandardButton MsgBox::showError(QWidget *parent, const QString &title, const QString &text,
                                              QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton)
{
    return run(parent, title, text, buttons, defaultButton, QStringLiteral(":/Skin/themes/comm/msgbox_errorred_48.svg"));
}

QMessageBox::StandardButton MsgBox::showSuccess(QWidget *parent, const QString &title, const QString &text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton)
{
    return run(parent, title, text, buttons, defaultButton,
               QStringLiteral(":/Skin/themes/comm/msgbox_successgreen_48.svg"));
}

QMessageBox::StandardButton MsgBox::showQuestion(QWidget *parent, const QString &title, const QString &text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton)
{
    return run(parent, title, text, buttons, defaultButton,
               QStringLiteral(":/Skin/themes/comm/msgbox_questionblue_48.svg"));
}

QMessageBox::StandardButton MsgBox::showWarning(QWidget *parent, const QString &title, const QString &text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton)
{
    return run(parent, title, text, buttons, defaultButton,
               QStringLiteral(":/Skin/themes/comm/msgbox_warningyellow_48.svg"));
}

QMessageBox::StandardButton MsgBox::showCritical(QWidget *parent, const QString &title, const QString &text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton)
{
    // Uses the same yellow picture as showWarning(); the red one belongs to showError().
    return run(parent, title, text, buttons, defaultButton,
               QStringLiteral(":/Skin/themes/comm/msgbox_warningyellow_48.svg"));
}

// Asks with a check box whose caption is the text. The result does not name the button pressed:
// Yes means confirmed with the box ticked, No means confirmed with it unticked, and anything but
// the Yes button, the No button included, gives Cancel. The buttons must therefore include Yes for
// the question to be confirmed.
QMessageBox::StandardButton MsgBox::showCheckBoxQuestion(QWidget *parent, const QString &title, const QString &text,
                                                         QMessageBox::StandardButtons buttons,
                                                         QMessageBox::StandardButton defaultButton)
{
    MsgBox box(parent, title, text, buttons, defaultButton);
    box.setIcon(QStringLiteral(":/Skin/themes/comm/msgbox_questionblue_48.svg"));
    // A child of the dialog on the stack, so its state is read before this function returns.
    auto *checkBox = new QCheckBox(text, &box);
    box.addWidget(checkBox);
    if (box.exec() == -1 || box.standardButton(box.m_clickedButton) != QMessageBox::Yes)
        return QMessageBox::Cancel;
    return checkBox->isChecked() ? QMessageBox::Yes : QMessageBox::No;
}

void MsgBox::setTitle(const QString &title)
{
    setWindowTitle(title);
}

void MsgBox::setText(const QString &text)
{
    m_textLabel->setText(text);
}

void MsgBox::setIcon(const QString &svgPath)
{
    m_iconLabel->setSvgFilePath(svgPath);
}

void MsgBox::addWidget(QWidget *widget)
{
    // The new widget takes the very cells of the text label, which is hidden so the two do not
    // overlap; the label still exists, so setText() keeps working.
    m_textLabel->hide();
    m_gridLayout->addWidget(widget, 0, 1, 2, 1);
}

QLabel *MsgBox::titleLabel() const
{
    return m_textLabel;
}

QDialogButtonBox *MsgBox::buttonBox() const
{
    return m_buttonBox;
}

QAbstractButton *MsgBox::clickedButton() const
{
    return m_clickedButton;
}

void MsgBox::setDefaultButton(QMessageBox::StandardButton button)
{
    setDefaultButton(buttonFor(button));
}

QPushButton *MsgBox::buttonFor(QMessageBox::StandardButton which) const
{
    // standardButton() gives NoButton for a button it cannot name, so without this test a search
    // for NoButton could match one.
    if (which == QMessageBox::NoButton)
        return nullptr;
    for (QAbstractButton *button : m_buttonBox->buttons()) {
        if (standardButton(button) == which)
            return qobject_cast<QPushButton *>(button);
    }
    return nullptr;
}

void MsgBox::setDefaultButton(QPushButton *button)
{
    // Refuses null, which buttonFor() returns for a button that was not built, and buttons from
    // outside this box.
    if (!button || !m_buttonBox->buttons().contains(button))
        return;
    m_defaultButton = button;
    button->setDefault(true);
    // Focus goes along with the default mark, so the keyboard starts on that button.
    button->setFocus(Qt::OtherFocusReason);
}

// Reverses the table: from the role back to the button. A button the box does not hold, null
// included, has no role, falls to the default case and comes out as NoButton.
QMessageBox::StandardButton MsgBox::standardButton(QAbstractButton *button) const
{
    switch (m_buttonBox->buttonRole(button)) {
    case QDialogButtonBox::AcceptRole:
        return QMessageBox::Ok;
    case QDialogButtonBox::RejectRole:
        return QMessageBox::Cancel;
    case QDialogButtonBox::YesRole:
        return QMessageBox::Yes;
    case QDialogButtonBox::NoRole:
        return QMessageBox::No;
    default:
        return QMessageBox::StandardButton(int(m_buttonBox->standardButton(button)));
    }
}

// The codes are roles, not QDialog results: Ok gives AcceptRole, which is 0, and Cancel gives
// RejectRole, which is 1. A comparison of exec() with QDialog::Accepted would read them the wrong
// way round.
int MsgBox::execReturnCode(QAbstractButton *button)
{
    return int(m_buttonBox->buttonRole(button));
}

void MsgBox::onButtonClicked(QAbstractButton *button)
{
    // Stored before done(), which emits finished(), so a slot on that signal can already ask
    // clickedButton().
    m_clickedButton = button;
    done(execReturnCode(button));
}

void MsgBox::setButtonStyleSheet(QDialogButtonBox::StandardButton button, const QString &styleSheet)
{
    // A later sheet for the same button replaces the earlier one.
    m_buttonsStyleSheet.insert(button, styleSheet);
}

void MsgBox::setTitleStyleSheet(const QString &styleSheet)
{
    m_titleStyleSheet = styleSheet;
}
