#include "PasswordInputDlg.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Engineer.h"
#include "SvgButton.h"
#include "SvgLabel.h"
#include "SvgLineEdit.h"

namespace {

const char *const kTitleStyle =
    "font-family: -apple-system, BlinkMacSystemFont, \"Microsoft YaHei\", \"Noto Sans CJK SC\", "
    "\"WenQuanYi Micro Hei\", sans-serif; font-size: 12px; color: #333333;";
const char *const kPromptStyle = "font-family:Microsoft YaHei;font-size: 12px; color: #333333;";
const char *const kFieldStyle =
    "QLineEdit {    background: #FFFFFF;    border-radius: 6px 6px 6px 6px;    border: 1px solid #CCCCCC;\t "
    "font-family:Microsoft YaHei;\t font-size: 12px;    color: #999999;}";

// A 90 x 32 caption button; `button` is the already skinned button.
SvgButton *captionButton(SvgButton *button, const QString &text, const char *style)
{
    button->setText(text);
    button->setFixedSize(90, 32);
    button->setStyleSheet(style);
    button->setCursor(Qt::PointingHandCursor);
    button->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    return button;
}

}  // namespace

PasswordInputDlg::PasswordInputDlg(QWidget *parent) : UiCtrl::DraggableWindow<QDialog>(10, parent, true)
{
    setFixedSize(450, 220);
    m_rootWidget->setStyleSheet("#rootWidget { background-color: #FFFFFF}");
    m_titleBar->setStyleSheet("#titleBar { background-color: #FFFFFF; }");
    m_clientWidget->setStyleSheet("#clientWidget { background-color: #FFFFFF; }");
    m_titleBar->setFixedHeight(30);
    initTitleBar();
    setupContent();
}

void PasswordInputDlg::initTitleBar()
{
    auto *layout = new QHBoxLayout(m_titleBar);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(1);

    m_logoLabel = new SvgLabel(":/Skin/themes/logo_60.svg", m_titleBar);
    m_logoLabel->setFixedSize(16, 16);
    layout->addWidget(m_logoLabel);
    layout->addSpacing(4);

    auto *title = new QLabel(QStringLiteral("输入密码"), m_titleBar);
    title->setStyleSheet(kTitleStyle);
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(title);
    layout->addStretch();

    m_closeButton = new SvgButton(":/Skin/themes/comm/btn_close_normal.svg", ":/Skin/themes/comm/btn_close_hover.svg",
                                  ":/Skin/themes/comm/btn_close_pressed.svg",
                                  ":/Skin/themes/comm/btn_close_disabled.svg", m_titleBar);
    m_closeButton->setFixedSize(20, 20);
    m_closeButton->setStyleSheet("border: none; background: transparent;");
    m_closeButton->setCursor(Qt::PointingHandCursor);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(m_closeButton);
    layout->addSpacing(5);
}

void PasswordInputDlg::setupContent()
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
    fieldRow->addStretch();
    fieldRow->addWidget(m_passwordEdit);
    fieldRow->addStretch();
    m_contentLayout->addLayout(fieldRow);
    m_contentLayout->addSpacing(10);

    m_openButton = captionButton(
        new SvgButton(":/Skin/themes/comm/btn_blue_90x32_normal.svg", ":/Skin/themes/comm/btn_blue_90x32_hover.svg",
                      ":/Skin/themes/comm/btn_blue_90x32_pressed.svg",
                      ":/Skin/themes/comm/btn_blue_90x32_disabled.svg", m_clientWidget),
        QStringLiteral("确定"), "font-family: Microsoft YaHei;font-size:12px; color:#FFFFFF;");
    m_cancelButton = captionButton(
        new SvgButton(":/Skin/themes/comm/btn_white_90x32_normal.svg", ":/Skin/themes/comm/btn_white_90x32_hover.svg",
                      ":/Skin/themes/comm/btn_white_90x32_pressed.svg",
                      ":/Skin/themes/comm/btn_white_90x32_disabled.svg", m_clientWidget),
        QStringLiteral("取消"), "font-family: Microsoft YaHei;font-size:12px; color:#000000;");
    connect(m_openButton, &QPushButton::clicked, this, &PasswordInputDlg::onOpenClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &PasswordInputDlg::onCancelClicked);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_openButton);
    buttons->addSpacing(10);
    buttons->addWidget(m_cancelButton);
    buttons->addStretch();
    m_contentLayout->addLayout(buttons);
    m_contentLayout->addStretch();

    m_clientLayout->addLayout(m_contentLayout);
    m_passwordEdit->setFocus();
}

void PasswordInputDlg::onOpenClicked()
{
    m_password = m_passwordEdit->text();
    accept();
}

void PasswordInputDlg::onCancelClicked()
{
    reject();
}

void installPasswordPrompt(std::function<QWidget *()> parentWindow)
{
    Engineer::setPasswordPrompt([parentWindow](QString &password) {
        PasswordInputDlg dialog(parentWindow ? parentWindow() : nullptr);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        password = dialog.getPassword();
        return true;
    });
}
