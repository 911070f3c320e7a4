#include "PreferencesDlg.h"

#include "CommQssStyle.h"
#include "DialogParts.h"
#include "DialogTitleRow.h"
#include "MsgBox.h"
#include "SvgButton.h"
#include "SvgRadioBox.h"
#include "UserFileAssociation.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

PreferencesDlg::PreferencesDlg(QWidget *parent) : UiCtrl::DraggableWindow<QDialog>(10, parent, true)
{
    setObjectName("PreferencesDlg");
    resize(560, 420);
    m_rootWidget->setStyleSheet("#rootWidget { background-color: #FFFFFF}");
    m_titleBar->setStyleSheet("#titleBar { background-color: #F4F4F4; }");
    m_titleBar->setFixedHeight(30);
    m_clientWidget->setStyleSheet("#clientWidget { background-color: #FFFFFF; }");
    initTitleBar();
    setupContent();
}

void PreferencesDlg::initTitleBar()
{
    closeButton_ = buildDialogTitleRow(m_titleBar, "设置", ":/Skin/themes/logo_60.svg").closeButton;
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::close);
}

void PreferencesDlg::setupContent()
{
    const tools::PagedLayout parts = tools::buildPagedLayout(m_clientWidget, m_clientLayout);
    navPanel_ = parts.navPanel;
    stack_ = parts.stack;
    saveButton_ = tools::blueButton(parts.bottomBar->parentWidget(), "保存",
                                    "font-family:Microsoft YaHei;font-size: 12px; color: #FFFFFF;");
    connect(saveButton_, &QPushButton::clicked, this, &PreferencesDlg::onBtnSave);
    parts.bottomBar->addWidget(saveButton_);
    parts.bottomBar->addSpacing(10);

    initNavBar();
    initContent();
}

void PreferencesDlg::initNavBar()
{
    const tools::NavButtons nav = tools::buildNavButtons(navPanel_, {{"常规设置", "navNormal"}});
    navGroup_ = nav.group;
    normalButton_ = nav.buttons[0];
    connect(normalButton_, &QPushButton::clicked, this, &PreferencesDlg::onSwitchNormal);
}

void PreferencesDlg::initContent()
{
    tools::addEmptyPages(stack_, 3);
    initNormalCont();
}

void PreferencesDlg::initNormalCont()
{
    QWidget *page = stack_->widget(0);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(createBarTitle("默认阅读设置"));
    auto *boxes = new QVBoxLayout;
    boxes->setContentsMargins(10, 0, 0, 0);
    boxes->setSpacing(0);
    boxes->addSpacing(12);
    defaultReaderBox_ = new QCheckBox("设置为默认阅读器，并防止篡改", page);
    defaultReaderBox_->setObjectName("defaultReaderBox");
    associateBox_ = new QCheckBox("关联OFD、PDF文档格式", page);
    associateBox_->setObjectName("associateBox");
    for (QCheckBox *box : {defaultReaderBox_, associateBox_}) {
        box->setStyleSheet(CommQssStyle::getCheck16x16Style());
        boxes->addWidget(box);
    }
    layout->addLayout(boxes);
    layout->addStretch();
}

QWidget *PreferencesDlg::createBarTitle(const QString &text)
{
    auto *bar = new QWidget(this);
    bar->setFixedHeight(30);
    bar->setStyleSheet("background-color: #FFFFFF;");
    auto *layout = new QVBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(5);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(10, 0, 0, 0);
    row->setSpacing(0);
    auto *label = new QLabel(text, bar);
    label->setStyleSheet("font-family:Microsoft YaHei;font-size: 16px; color: #999999;border: none;");
    row->addWidget(label);
    layout->addLayout(row);
    layout->addSpacing(5);
    layout->addStretch();
    auto *line = new QWidget(bar);
    line->setFixedHeight(1);
    line->setStyleSheet("background-color: #EEEEEE; margin-left: 10px; margin-right: 10px;");
    layout->addWidget(line);
    return bar;
}

int PreferencesDlg::currentPage() const
{
    return stack_->currentIndex();
}

void PreferencesDlg::onSwitchNormal()
{
    stack_->setCurrentIndex(0);
}

void PreferencesDlg::onSwitchReader()
{
    stack_->setCurrentIndex(1);
}

void PreferencesDlg::onSwitchShotcut()
{
    stack_->setCurrentIndex(2);
}

void PreferencesDlg::onBtnSave()
{
    // Both boxes ask for the same thing on this desktop: the program as this user's reader of both types.
    if (defaultReaderBox_->isChecked() || associateBox_->isChecked()) {
        tools::UserFileAssociation association;
        if (!association.registerForUser()) {
            MsgBox::showWarning(this, "提示", "配置更新失败");
            return;
        }
    }
    MsgBox::showInformation(this, "提示", "配置已更新");
}
