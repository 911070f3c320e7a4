#pragma once

#include "SealDialog.h"

// Frames reserved for the certificates behind a record (the signer's and the seal maker's): a title and a
// close button over an empty client area. Nothing in the program opens them yet.
class SealSignCertificateDlg : public SealDialog {
    Q_OBJECT
public:
    explicit SealSignCertificateDlg(const ofd::SignatureStatusInfo &record, QWidget *parent = nullptr);

private:
    ofd::SignatureStatusInfo m_record;
};

class SealMakerCertificateDlg : public SealDialog {
    Q_OBJECT
public:
    explicit SealMakerCertificateDlg(const ofd::SignatureStatusInfo &record, QWidget *parent = nullptr);

private:
    ofd::SignatureStatusInfo m_record;
};
