#pragma once

#include <utility>
#include <vector>

#include <QList>
#include <QMap>

#include "SealDialog.h"

class QGridLayout;
class QListWidget;
class QListWidgetItem;
class QStackedWidget;
class QVBoxLayout;

// "查验详情": one page per record of the last seal check, telling whether the seal or signature is valid,
// who signed and when, and for a seal its name and validity; links open the signature and seal property
// dialogs. One record fills the dialog; otherwise a list on the left picks the page. Record text is shown
// as plain text everywhere.
class StampVerifyDetailsDlg : public SealDialog {
    Q_OBJECT
public:
    enum SealActionType { SealInformation = 0, SealSignCertificate = 1, SealAttributes = 2, SealMakerCertificate = 3 };

    explicit StampVerifyDetailsDlg(const std::vector<ofd::SignatureStatusInfo> &records, QWidget *parent = nullptr);

    // The list and the stack of the list layout (null with exactly one record).
    QListWidget *navigationList() const { return m_navList; }
    QStackedWidget *pageStack() const { return m_stack; }
    // The page of the single-record layout (null otherwise).
    QWidget *singlePage() const { return m_singlePage; }

    // The sentence under the verdict for a record: "not modified" for a valid one, "modified" for status 1,
    // and for other failures the name of the failure.
    static QString descriptionFor(const ofd::SignatureStatusInfo &record);

public slots:
    void onNavItemClicked(QListWidgetItem *item);
    void onViewSealInformation();
    void onViewSealSignCertificate();
    void onViewSealAttributes();
    void onViewSealMakerCertificate();

private:
    void setupContent();
    QWidget *createSignaturePage(int index);
    int addInfoGroup(QGridLayout *grid, int row, const QString &title, const QList<std::pair<QString, QString>> &rows,
                     int index, const QMap<SealActionType, QString> &actions);
    // The record index carried by the link that sent the signal, or -1.
    int senderIndex() const;

    std::vector<ofd::SignatureStatusInfo> m_records;
    QVBoxLayout *m_contentLayout = nullptr;
    QWidget *m_singlePage = nullptr;
    QListWidget *m_navList = nullptr;
    QStackedWidget *m_stack = nullptr;
};
