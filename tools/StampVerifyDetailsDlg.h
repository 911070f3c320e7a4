#pragma once

#include <utility>
#include <vector>

#include <QList>
#include <QMap>

#include "SealDialog.h"

class QGridLayout;
class QListWidget;
class QListWidgetItem;
class QScrollArea;

// "查验详情": one page per record of the last seal check, telling whether the seal or signature is valid,
// who signed and when, and for a seal its name and validity; links open the signature and seal property
// dialogs. One record fills the dialog; otherwise a list on the left picks the page. Only the page shown is
// built, when it is picked, and it replaces the one before: a file may hold a thousand signatures, and a
// page of widgets for each would freeze the window and hold hundreds of megabytes. Record text is shown as
// plain text everywhere.
class StampVerifyDetailsDlg : public SealDialog {
    Q_OBJECT
public:
    enum SealActionType { SealInformation = 0, SealSignCertificate = 1, SealAttributes = 2, SealMakerCertificate = 3 };

    explicit StampVerifyDetailsDlg(const std::vector<ofd::SignatureStatusInfo> &records, QWidget *parent = nullptr);

    // The list of the list layout (null with exactly one record).
    QListWidget *navigationList() const { return m_navList; }
    // The page of the record shown and that record's index (null and -1 without records).
    QWidget *shownPage() const { return m_shownPage; }
    int shownRecord() const { return m_shownRecord; }

    // The sentence under the verdict for a record: "not modified" for a valid one, "modified" for status 1,
    // and for other failures the name of the failure.
    static QString descriptionFor(const ofd::SignatureStatusInfo &record);

public slots:
    // Builds the page of the record at `index` in place of the page shown (nothing for an index out of
    // range or the record already shown).
    void showRecord(int index);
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
    QListWidget *m_navList = nullptr;
    QScrollArea *m_pageArea = nullptr;  // holds the page shown
    QWidget *m_shownPage = nullptr;
    int m_shownRecord = -1;
};
