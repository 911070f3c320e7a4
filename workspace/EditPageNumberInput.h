#pragma once
// The page entry of the reading row and the status bar: shows "current/total" (1-based current page) and
// takes a page number typed by the user ("5", or "5/12" as the entry shows it).
#include <QLineEdit>

class EditPageNumberInput : public QLineEdit
{
    Q_OBJECT
public:
    explicit EditPageNumberInput(QWidget *parent = nullptr);

    // The page total; a negative one is ignored, and the current page is kept inside the new total.
    void setMaxPage(int total);
    int getMaxPage() const { return m_maxPage; }
    // 0-based; ignored unless it is a page of the document. Emits nothing.
    void setCurrentPage(int page);
    int getCurrentPage() const { return m_currentPage; }

    // The page number before any "/", when it is at most the total; else -1.
    int parseInput(const QString &text) const;

signals:
    // The 0-based page the user typed and confirmed with Return or Enter.
    void pageNumberUpdated(int currentPage);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateDisplay();

    int m_maxPage = -1;
    int m_currentPage = -1;
};
