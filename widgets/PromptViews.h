#pragma once

#include <QList>
#include <QListView>
#include <QListWidget>
#include <QPair>
#include <QTableView>
#include <QTreeView>

#include "PromptOverlay.h"

// Item views that show a prompt (an image above a grey text) while they have no rows. The prompt follows
// the model at repaints: it appears or goes at the first paint after the rows have gone or come.
template <typename View>
class WithPrompt : public View
{
public:
    explicit WithPrompt(QWidget *parent) : View(parent), m_prompt(this) {}

    // A picture that does not load leaves the previous one (and says so in the debug log).
    void setPromptImage(const QString &path) { m_prompt.setImage(path); }
    void setPromptText(const QString &text) { m_prompt.setText(text); }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        const QAbstractItemModel *model = this->model();
        const int rows = model ? model->rowCount(this->rootIndex()) : 0;
        if (!m_prompt.coverWhenEmpty(rows))
            View::paintEvent(event);
    }

private:
    PromptOverlay m_prompt;
};

class PromptListView : public WithPrompt<QListView>
{
    Q_OBJECT
public:
    explicit PromptListView(QWidget *parent = nullptr);
    ~PromptListView() override;
};

class PromptTreeview : public WithPrompt<QTreeView>
{
    Q_OBJECT
public:
    explicit PromptTreeview(QWidget *parent = nullptr);
    ~PromptTreeview() override;
};

// A list widget that also remembers its items under string keys.
class PromptListWidget : public WithPrompt<QListWidget>
{
    Q_OBJECT
public:
    explicit PromptListWidget(QWidget *parent = nullptr);
    ~PromptListWidget() override;

    // Appends the item at the end of the list and records it under `key`.
    void insertItem(QString key, QListWidgetItem *item);
    // The item first recorded under `key` (exact, case-sensitive), or null. Items that have left the list
    // (taken, removed or cleared) are forgotten, so the result is always an item of the list.
    QListWidgetItem *findItem(QString key) const;

private:
    void forgetRows(int first, int last);

    QList<QPair<QString, QListWidgetItem *>> m_keyedItems;
};

// A table of whole-row single selection whose keyboard and programmatic moves wrap around at both ends.
class PromptTableView : public WithPrompt<QTableView>
{
    Q_OBJECT
public:
    explicit PromptTableView(QWidget *parent = nullptr);
    ~PromptTableView() override;

    bool hasSelection() const;
    // The current row, -1 when there is none.
    int currentRow() const;
    // Selects row r (and scrolls to it); a row out of range clears the selection.
    void selectRow(int row);
    void selectFirstRow();
    void selectLastRow();
    void selectPreviousRow();
    void selectNextRow();
    // Brings the index's row into view by scrolling up or down only: a click on a cell wider than the view
    // (which Qt scrolls to after the double-click time) or a move to another row leaves the columns where
    // the user put them.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

signals:
    // The newly selected index; invalid when the selection became empty.
    void selectionChangedSig(const QModelIndex &index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    int rowCount() const;
    void selectPage(int direction);
};
