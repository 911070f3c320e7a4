/*
 * Builds the white frame and the password form in code, without a form file. The frame's
 * constructor runs first and picks one of two title rows, each of which has to leave m_closeButton
 * set; the field dialog's constructor then stacks prompts, field and buttons in the client area.
 * The typed text lives in the field until it is confirmed, when it is copied to m_password and the
 * dialog is accepted, so a caller reads getPassword() after exec() returns Accepted.
 */
#include "PasswordDialogBase.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "DialogParts.h"
#include "DialogTitleRow.h"
#include "SvgButton.h"
#include "SvgLabel.h"
#include "SvgLineEdit.h"

namespace {

const char *const kPromptStyle = "font-family:Microsoft YaHei;font-size: 12px; color: #333333;";
const char *const kFieldStyle =
    "QLineEdit {    background: #FFFFFF;    border-radius: 6px 6px 6px 6px;    border: 1px solid #CCCCCC;\t "
    "font-family:Microsoft YaHei;\t font-size: 12px;    color: #999999;}";

}  // namespace

PasswordFrameDlg::PasswordFrameDlg(QWidget *parent, TitleLook look)
    : UiCtrl::DraggableWindow<QDialog>(10, parent, true)
{
    setFixedSize(450, 220);
    m_rootWidget->setStyleSheet("#rootWidget { background-color: #FFFFFF}");
    m_titleBar->setStyleSheet("#titleBar { background-color: #FFFFFF; }");
    m_clientWidget->setStyleSheet("#clientWidget { background-color: #FFFFFF; }");
    m_titleBar->setFixedHeight(30);
    if (look == TitleLook::Prompt)
        m_closeButton = buildDialogTitleRow(m_titleBar, QStringLiteral("输入密码"), ":/Skin/themes/logo_60.svg").closeButton;
    else
        initCompactTitleBar();
    // Comes after the title row is built, since either branch creates the button. QDialog turns
    // the close of a visible dialog into reject(), so exec() gives the same result as for the
    // cancel button.
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
}

void PasswordFrameDlg::initCompactTitleBar()
{
    auto *layout = new QHBoxLayout(m_titleBar);
    // The row is centred in the 30-pixel bar; the style's top and bottom margins would leave the title a
    // label lower than its own glyphs.
    const QMargins margins = layout->contentsMargins();
    layout->setContentsMargins(margins.left(), 0, margins.right(), 0);
    auto *logo = new SvgLabel(":/Skin/themes/logo_60.svg", m_titleBar);
    logo->setFixedSize(16, 16);
    layout->addWidget(logo);
    layout->addSpacing(2);
    auto *title = new QLabel(QStringLiteral("输入密码"), m_titleBar);
    title->setStyleSheet("font-family: Microsoft YaHei;font-size: 12px; color: #333333;");
    layout->addWidget(title);
    // Takes the spare width, which pushes the close button to the right end of the bar.
    layout->addStretch();
    m_closeButton = makeDialogCloseButton(m_titleBar);
    layout->addWidget(m_closeButton);
    layout->addSpacing(5);
}

PasswordFieldDlg::PasswordFieldDlg(QWidget *parent, TitleLook look) : PasswordFrameDlg(parent, look)
{
    // The frame's constructor has already run here, so the client widget and its layout exist.
    setupContent();
}

void PasswordFieldDlg::setupContent()
{
    m_contentLayout = new QVBoxLayout;
    m_contentLayout->addSpacing(20);

    m_promptLabel = new QLabel(QStringLiteral("请输入文档密码："), m_clientWidget);
    m_promptLabel->setAlignment(Qt::AlignCenter);
    m_promptLabel->setStyleSheet(kPromptStyle);
    m_contentLayout->addWidget(m_promptLabel);
    m_contentLayout->addSpacing(5);

    m_hintLabel = new QLabel(QStringLiteral("该文档已经加密被保护，请输入查看密码"), m_clientWidget);
    m_hintLabel->setAlignment(Qt::AlignCenter);
    m_hintLabel->setStyleSheet(kPromptStyle);
    m_contentLayout->addWidget(m_hintLabel);
    m_contentLayout->addSpacing(5);

    m_passwordEdit = new SvgLineEdit(QString(), m_clientWidget);
    m_passwordEdit->setFixedSize(300, 24);
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_passwordEdit->setStyleSheet(kFieldStyle);
    auto *fieldRow = new QHBoxLayout;
    // Equal stretches on both sides centre the field, whose size is fixed.
    fieldRow->addStretch();
    fieldRow->addWidget(m_passwordEdit);
    fieldRow->addStretch();
    m_contentLayout->addLayout(fieldRow);
    m_contentLayout->addSpacing(10);

    m_openButton = tools::blueButton(m_clientWidget, QStringLiteral("确定"),
                                     "font-family: Microsoft YaHei;font-size:12px; color:#FFFFFF;");
    m_cancelButton = tools::whiteButton(m_clientWidget, QStringLiteral("取消"),
                                        "font-family: Microsoft YaHei;font-size:12px; color:#000000;");
    connect(m_openButton, &QPushButton::clicked, this, &PasswordFieldDlg::onOpenClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &PasswordFieldDlg::onCancelClicked);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_openButton);
    buttons->addSpacing(10);
    buttons->addWidget(m_cancelButton);
    buttons->addStretch();
    m_contentLayout->addLayout(buttons);
    m_contentLayout->addStretch();

    // The content layout was created without a parent; adding it here hands its ownership to the
    // client layout.
    m_clientLayout->addLayout(m_contentLayout);
    // The dialog is not shown yet: Qt remembers the focus widget and gives it the focus once the
    // window becomes active, so typing can start at once.
    m_passwordEdit->setFocus();
}

// Changes the first prompt alone; the hint and the field's text stay. Nothing restores the first
// wording, so it holds for the rest of the dialog's life.
void PasswordFieldDlg::setLastPasswordWrong()
{
    m_promptLabel->setText(QStringLiteral("密码不正确，请重新输入文档密码："));
    m_promptLabel->setStyleSheet("font-family:Microsoft YaHei;font-size: 12px; color: #ee544b;");
}

void PasswordFieldDlg::onOpenClicked()
{
    // Stored before accept(), which ends exec(). The text is not checked: an empty field gives
    // Accepted with an empty password.
    m_password = m_passwordEdit->text();
    accept();
}

void PasswordFieldDlg::onCancelClicked()
{
    reject();
}
