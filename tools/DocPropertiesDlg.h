#pragma once
// The document properties dialog: the file (path, folder, format, page count, size), the metadata and the
// security (protection level, validity, watermark protection, allowed and denied operations) of an open
// document, read once through its Engineer while the dialog is built. Nothing is written back: every way
// out ends in Rejected and typed edits are dropped.
#include "DialogParts.h"
#include "EngineRecords.h"

class Engineer;
class QLabel;
class QLineEdit;

class DocPropertiesDlg : public tools::PagedDialog {
    Q_OBJECT
public:
    // The engineer is not owned and may be null (then the initial texts stay).
    explicit DocPropertiesDlg(Engineer *engineer, QWidget *parent = nullptr);

    // The texts of the security page for a permission record.
    struct SecurityTexts {
        QString protection, validity, watermark, allowed, denied;
    };
    static SecurityTexts securityTexts(const ofd::DocPermission &permission);

public slots:
    void onSwitchDiscript();
    void onSwitchSafed();
    void onSwitchElementData();
    void onSave();

private:
    void initDiscriptCont();
    void initSafedCont();
    void initElementDataCont();
    void updateSafeInfo();

    Engineer *engineer_ = nullptr;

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
