#pragma once
// The document properties dialog: the file (path, folder, format, page count, size), the metadata and the
// security (protection level, validity, watermark protection, allowed and denied operations) of an open
// document. The file's data shows at once; the metadata and the security are read once by a worker of its
// Engineer (the window's thread never waits for the engine) and show when they come. Nothing is written back:
// every way out ends in Rejected and typed edits are dropped.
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

    // The metadata and the security asked for have not come yet.
    bool loading() const { return loading_; }

public slots:
    void onSwitchDiscript();
    void onSwitchSafed();
    void onSwitchElementData();
    void onSave();

private:
    void initDiscriptCont();
    void initSafedCont();
    void initElementDataCont();
    // Asks the document's worker for the metadata and the security, shown when they come.
    void readDocumentData();
    void showMetadata(const ofd::MetaProperies &meta);
    void showSecurity(const ofd::DocPermission &permission);

    Engineer *engineer_ = nullptr;
    bool loading_ = false;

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
