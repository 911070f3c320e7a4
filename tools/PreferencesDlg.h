#pragma once
// The preferences dialog. Its one page, "默认阅读设置", offers to make the program the default reader and to
// associate OFD and PDF files with it; 保存 registers the program for the current user when either box is
// checked (UserFileAssociation) and tells whether that worked. The boxes start unchecked every time: the
// dialog keeps no settings of its own. Only the title bar's close button ends it (Rejected).
#include <QDialog>

#include "DraggableWindow.h"

class QButtonGroup;
class QCheckBox;
class QStackedWidget;
class SvgButton;
class SvgRadioBox;

class PreferencesDlg : public UiCtrl::DraggableWindow<QDialog> {
    Q_OBJECT
public:
    explicit PreferencesDlg(QWidget *parent = nullptr);

    QCheckBox *defaultReaderBox() const { return defaultReaderBox_; }
    QCheckBox *associateBox() const { return associateBox_; }
    SvgButton *saveButton() const { return saveButton_; }
    SvgButton *closeButton() const { return closeButton_; }
    int currentPage() const;

public slots:
    void onSwitchNormal();
    void onSwitchReader();
    void onSwitchShotcut();
    void onBtnSave();

private:
    void initTitleBar();
    void setupContent();
    void initNavBar();
    void initContent();
    void initNormalCont();
    // The reader and shortcut pages have no content yet.
    void initReaderCont() {}
    void initShotcutCont() {}
    QWidget *createBarTitle(const QString &text);

    QWidget *navPanel_ = nullptr;
    QStackedWidget *stack_ = nullptr;
    QButtonGroup *navGroup_ = nullptr;
    SvgRadioBox *normalButton_ = nullptr;
    SvgButton *saveButton_ = nullptr;
    SvgButton *closeButton_ = nullptr;
    QCheckBox *defaultReaderBox_ = nullptr;
    QCheckBox *associateBox_ = nullptr;
};
