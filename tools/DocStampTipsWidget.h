#pragma once

#include <vector>

#include <QWidget>

#include "SignatureStatusInfo.h"
#include "StampVerifyResult.h"

class EventClickLabel;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class SvgButton;
class SvgLabel;

// The thin bar above a document's pages after a seal check: its colour and icon tell the outcome, a line of
// rich text says it, "详情" opens the details dialog over the records of the last check, and the close
// button hides the bar until the next outcome. The owner creates it hidden; setStatus shows it.
class DocStampTipsWidget : public QWidget {
    Q_OBJECT
public:
    // The bar shows a document's outcome.
    using Status = StampVerifyResult;

    explicit DocStampTipsWidget(QWidget *parent = nullptr);

    // The service's own message (counts and <b> markup, never document text), shown as rich text.
    void setMessage(const QString &message);
    // Colours the bar, sets its icon and shows it; outcomes the checker never gives are shown as a failure.
    void setStatus(Status status);
    void setSignatureAttributesResult(const std::vector<ofd::SignatureStatusInfo> &records);

    Status status() const { return m_status; }
    const std::vector<ofd::SignatureStatusInfo> &signatureAttributes() const { return m_records; }
    SvgLabel *statusIcon() const { return m_icon; }
    QLabel *messageLabel() const { return m_message; }
    EventClickLabel *detailsLink() const { return m_details; }
    SvgButton *closeButton() const { return m_close; }

private slots:
    void onCloseButtonClicked();
    void onDetailsLinkClicked();

private:
    QVBoxLayout *m_layout = nullptr;
    QHBoxLayout *m_row = nullptr;
    SvgLabel *m_icon = nullptr;
    QLabel *m_message = nullptr;
    EventClickLabel *m_details = nullptr;
    SvgButton *m_close = nullptr;
    Status m_status = Status::Valid;
    bool m_constructing = true;
    std::vector<ofd::SignatureStatusInfo> m_records;
};
