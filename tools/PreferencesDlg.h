#pragma once
// The preferences dialog. Its one page, "默认阅读设置", offers to make the program the default reader and to
// associate OFD and PDF files with it; 保存 registers the program for the current user when either box is
// checked (UserFileAssociation) and tells whether that worked. The boxes start unchecked every time: the
// dialog keeps no settings of its own. Only the title bar's close button ends it (Rejected).
#include "DialogParts.h"

class QCheckBox;

class PreferencesDlg : public tools::PagedDialog {
    Q_OBJECT
public:
    explicit PreferencesDlg(QWidget *parent = nullptr);

    QCheckBox *defaultReaderBox() const { return defaultReaderBox_; }
    QCheckBox *associateBox() const { return associateBox_; }

public slots:
    void onSwitchNormal();
    void onSwitchReader();
    void onSwitchShotcut();
    void onBtnSave();

private:
    // The reader and shortcut pages (1 and 2) have no content yet.
    void initNormalCont();
    QWidget *createBarTitle(const QString &text);

    QCheckBox *defaultReaderBox_ = nullptr;
    QCheckBox *associateBox_ = nullptr;
};
