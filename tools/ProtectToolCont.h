#pragma once
// Tool row 4 of the document toolbar (the "保护" tab): document encryption and decryption (the conversion
// launcher's notice), data recovery (a web page whose address is a setting) and seal verification ("验章"),
// which checks the open document's seals and signatures on the row's own verification thread and shows the
// outcome in the seal status bar above the document. The buttons wait for a document.
#include "StampVerifyResult.h"
#include "ToolContainer.h"

class StampVerifyManager;

class ProtectToolCont : public ToolContainer
{
    Q_OBJECT
public:
    // The setting (group "AppParam") with the data-recovery site's https address; the button opens its page
    // "/". It has no built-in host: while it is empty the button opens nothing.
    static const char *const kDataRecoverySiteKey;
    static void registerSettings();

    explicit ProtectToolCont(QWidget *parent = nullptr);
    // Waits for a seal check that is still running.
    ~ProtectToolCont() override;

    // Enables the pointer radios as the flag says, and the four buttons for good.
    void updateToolbarButtonStatus(bool enabled) override;
    void initUiStatus() { updateUiStatus(false); }
    void updateUiStatus(bool enabled);

    StampVerifyManager *verifyManager() const { return m_verifyManager; }

public slots:
    void onBtnDocEncrypt();
    void onBtnDocDecrypt();
    void onBtnMarkAsCiphertext();
    void onBtnApplyCiphertext();
    void onBtnSafeSign();
    void onBtnDataRecory();
    void onBtnDocRepir();
    void onBtnDocWatermark();
    void onBtnDocSign();
    void onBtnStam();
    void onBtnComparison();
    void onBtnVeifyStam();
    // Connected to the check's progress signal; the check shows no progress.
    void showProgressDialog();
    // Shows an outcome in the tab's seal status bar: the records always, status and message for 0 to 2.
    void handleVerificationResult(StampVerifyResult result, const QString &message,
                                  const SignatureRecords &signatureAttributes);

private:
    StampVerifyManager *m_verifyManager = nullptr;
};

// Makes the toolbars' protection rows ProtectToolCont (the program calls it at start).
void installProtectRow();
