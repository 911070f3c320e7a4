#pragma once

#include "SealDialog.h"

#include <memory>

#include <QImage>

class QButtonGroup;
class QLabel;
class QStackedWidget;
class QTableWidget;

// "印章属性": the electronic seal behind one record, on two pages: basic (name, identifier, type, validity,
// making date and the seal picture) and details (header version, vendor, the seal's own signature). Rows are
// listed in ascending order of their labels.
class SealPropertyDlg : public SealDialog {
    Q_OBJECT
public:
    explicit SealPropertyDlg(const ofd::SignatureStatusInfo &record, QWidget *parent = nullptr);
    // Stops the drawing of the picture it asked for; what was drawn is not kept.
    ~SealPropertyDlg() override;

    const ofd::SignatureStatusInfo &record() const { return m_record; }
    QButtonGroup *pageButtons() const { return m_pageButtons; }
    QStackedWidget *pages() const { return m_pages; }
    QTableWidget *basicTable() const { return m_basicTable; }
    QTableWidget *detailsTable() const { return m_detailsTable; }
    QLabel *pictureLabel() const { return m_pictureLabel; }

private slots:
    // Shows the seal picture, or says there is none when the picture is null.
    void showPicture(const QImage &picture);

private:
    void setupContent();
    // Shows the record's seal picture: at once when it is made already, else when a pool thread made it.
    void requestPicture();

    ofd::SignatureStatusInfo m_record;
    // The control of the picture's drawing, shared with the pool thread that draws it.
    std::shared_ptr<ofd::RenderControl> m_pictureDrawing;
    QButtonGroup *m_pageButtons = nullptr;
    QStackedWidget *m_pages = nullptr;
    QTableWidget *m_basicTable = nullptr;
    QTableWidget *m_detailsTable = nullptr;
    QLabel *m_pictureLabel = nullptr;
};
