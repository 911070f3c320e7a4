/*
 * Fills page 0 of the paged dialog with a heading and two check boxes, and on save registers the
 * program as the user's reader if either is ticked. The base class supplies the pages and the save
 * button, which the constructor connects to onBtnSave(). The boxes are read at that moment and
 * their state is stored nowhere.
 */
#include "PreferencesDlg.h"

#include "CommQssStyle.h"
#include "MsgBox.h"
#include "SvgButton.h"
#include "UserFileAssociation.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

PreferencesDlg::PreferencesDlg(QWidget *parent)
    : tools::PagedDialog("设置", {{"常规设置", "navNormal"}}, 3, false, parent)
{
    setObjectName("PreferencesDlg");
    resize(560, 420);
    connect(saveButton(), &QPushButton::clicked, this, &PreferencesDlg::onBtnSave);
    initNormalCont();
}

void PreferencesDlg::initNormalCont()
{
    // The local variable hides the method of the same name, so the call needs this->.
    QWidget *page = this->page(0);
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

// Of the bar's 30 pixels, 5 above the text, 5 below it and 1 for the line leave 19 for the label.
// The bar starts as a child of the dialog; adding it to the page's layout moves it to the page.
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
    // Takes up any spare height, which keeps the line at the bottom edge.
    layout->addStretch();
    auto *line = new QWidget(bar);
    line->setFixedHeight(1);
    line->setStyleSheet("background-color: #EEEEEE; margin-left: 10px; margin-right: 10px;");
    layout->addWidget(line);
    return bar;
}

void PreferencesDlg::onSwitchNormal()
{
    showPage(0);
}

void PreferencesDlg::onSwitchReader()
{
    showPage(1);
}

void PreferencesDlg::onSwitchShotcut()
{
    showPage(2);
}

// A failed registration returns early, so the success message cannot follow the warning. Unticked
// boxes undo nothing: no earlier registration is removed here.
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
