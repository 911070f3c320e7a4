#pragma once
// The document properties dialog: the file (path, folder, format, page count, size), the metadata and the
// security (protection level, validity, watermark protection, allowed and denied operations) of an open
// document, read once through its Engineer while the dialog is built. Nothing is written back: every way
// out ends in Rejected and typed edits are dropped.
#include <QDialog>

#include "DraggableWindow.h"
#include "EngineRecords.h"

class Engineer;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QStackedWidget;
class SvgButton;
class SvgRadioBox;

class DocPropertiesDlg : public UiCtrl::DraggableWindow<QDialog> {
    Q_OBJECT
public:
    // The engineer is not owned and may be null (then the initial texts stay).
    explicit DocPropertiesDlg(Engineer *engineer, QWidget *parent = nullptr);

    // The texts of the security page for a permission record.
    struct SecurityTexts {
        QString protection, validity, watermark, allowed, denied;
    };
    static SecurityTexts securityTexts(const ofd::DocPermission &permission);

    int currentPage() const;

public slots:
    void onSwitchDiscript();
    void onSwitchSafed();
    void onSwitchElementData();
    void onSave();

private:
    void initTitleBar();
    void setupContent();
    void initNavBar();
    void initContent();
    void initDiscriptCont();
    void initSafedCont();
    void initElementDataCont();
    void updateSafeInfo();

    Engineer *engineer_ = nullptr;
    QWidget *navPanel_ = nullptr;
    QStackedWidget *stack_ = nullptr;
    QButtonGroup *navGroup_ = nullptr;
    SvgRadioBox *discriptButton_ = nullptr;
    SvgRadioBox *safedButton_ = nullptr;
    SvgButton *saveButton_ = nullptr;
    SvgButton *cancelButton_ = nullptr;
    SvgButton *closeButton_ = nullptr;

    QLabel *pathValue_ = nullptr;
    QLabel *folderValue_ = nullptr;
    QLabel *typeValue_ = nullptr;
    QLabel *pagesValue_ = nullptr;
    QLabel *sizeValue_ = nullptr;
    QLineEdit *titleEdit_ = nullptr;
    QLineEdit *subjectEdit_ = nullptr;
    QLineEdit *abstractEdit_ = nullptr;
    QLineEdit *keywordsEdit_ = nullptr;
    QLineEdit *authorEdit_ = nullptr;
    QLabel *createdValue_ = nullptr;
    QLabel *modifiedValue_ = nullptr;
    QLabel *docIdValue_ = nullptr;
    QLabel *creatorValue_ = nullptr;
    QLabel *versionValue_ = nullptr;

    QLabel *protectionValue_ = nullptr;
    QLabel *validityValue_ = nullptr;
    QLabel *watermarkValue_ = nullptr;
    QLabel *allowedValue_ = nullptr;
    QLabel *deniedValue_ = nullptr;
};
