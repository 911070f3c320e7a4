/*
 * Gives the prompt-showing views their own behaviour: the list widget keeps its key list in step
 * with its model, and the table turns keys and calls into row moves. The table's first, last,
 * previous, next and page moves act through selectRow(), which sets the current index and the
 * selection together. The selection model then leads to selectionChanged(), which passes the new
 * index on as a signal.
 */
#include "PromptViews.h"

#include <QKeyEvent>
#include <QScrollBar>

PromptListView::PromptListView(QWidget *parent) : WithPrompt<QListView>(parent) {}
PromptListView::~PromptListView() = default;

PromptTreeview::PromptTreeview(QWidget *parent) : WithPrompt<QTreeView>(parent) {}
PromptTreeview::~PromptTreeview() = default;

PromptListWidget::PromptListWidget(QWidget *parent) : WithPrompt<QListWidget>(parent)
{
    // Needs the signal sent before the removal: item(row) still finds the leaving items then,
    // while afterwards the same rows would name other items.
    connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) { forgetRows(first, last); });
    // Clearing the list resets the model without reporting removed rows, so the whole key list
    // goes at once.
    connect(model(), &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_keyedItems.clear(); });
}

PromptListWidget::~PromptListWidget()
{
    // The list widget's own teardown clears its model after the keyed items are gone.
    disconnect(model(), nullptr, this, nullptr);
}

void PromptListWidget::insertItem(QString key, QListWidgetItem *item)
{
    if (!item)
        return;
    addItem(item);
    // A key may repeat: with A and then B recorded under one key, findItem() gives A, and B once A
    // has left.
    m_keyedItems.append({key, item});
}

QListWidgetItem *PromptListWidget::findItem(QString key) const
{
    for (const auto &entry : m_keyedItems) {
        if (entry.first == key)
            return entry.second;
    }
    return nullptr;
}

void PromptListWidget::forgetRows(int first, int last)
{
    for (int row = first; row <= last; ++row) {
        const QListWidgetItem *leaving = item(row);
        // An item recorded under several keys loses all its entries here, so none keeps a dangling
        // pointer.
        m_keyedItems.removeIf([leaving](const auto &entry) { return entry.second == leaving; });
    }
}

PromptTableView::PromptTableView(QWidget *parent) : WithPrompt<QTableView>(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

PromptTableView::~PromptTableView() = default;

int PromptTableView::rowCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

bool PromptTableView::hasSelection() const
{
    return selectionModel() && selectionModel()->hasSelection();
}

int PromptTableView::currentRow() const
{
    if (!selectionModel())
        return -1;
    const QModelIndex current = selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void PromptTableView::selectRow(int row)
{
    if (!selectionModel())
        return;
    if (row >= 0 && model() && row < rowCount()) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(index, QAbstractItemView::EnsureVisible);
    } else {
        // The current index stays as it was, so currentRow() can still give the old row while
        // nothing is selected.
        selectionModel()->clearSelection();
    }
}

void PromptTableView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // The base class scrolls in both directions; restoring the old value keeps just the vertical
    // part.
    QScrollBar *sideways = horizontalScrollBar();
    const int column = sideways->value();
    WithPrompt<QTableView>::scrollTo(index, hint);
    sideways->setValue(column);
}

void PromptTableView::selectFirstRow()
{
    if (rowCount() > 0)
        selectRow(0);
}

void PromptTableView::selectLastRow()
{
    if (rowCount() > 0)
        selectRow(rowCount() - 1);
}

void PromptTableView::selectPreviousRow()
{
    if (!hasSelection()) {
        selectLastRow();
        return;
    }
    const int current = currentRow();
    if (current > 0)
        selectRow(current - 1);
    else
        selectLastRow();
}

void PromptTableView::selectNextRow()
{
    // The current row counts only while something is selected; otherwise, or on the last row, the
    // move goes to the top.
    const int current = currentRow();
    if (hasSelection() && current >= 0 && current < rowCount() - 1)
        selectRow(current + 1);
    else
        selectFirstRow();
}

void PromptTableView::selectPage(int direction)
{
    const int rowHeight = this->rowHeight(0);
    const int page = std::max(1, rowHeight > 0 ? viewport()->height() / rowHeight : 0);
    const int rows = rowCount();
    // Wraps by remainder: with 10 rows and a page of 4, down from row 8 gives 12, so row 2; up
    // from row 1 gives -3, whose remainder stays -3, so 10 is added for row 7. With no rows the
    // remainder is skipped and selectRow() clears the selection.
    int target = currentRow() + direction * page;
    if (rows > 0) {
        target %= rows;
        if (target < 0)
            target += rows;
    }
    selectRow(target);
}

void PromptTableView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Home:
        selectFirstRow();
        break;
    case Qt::Key_End:
        selectLastRow();
        break;
    case Qt::Key_Up:
        selectPreviousRow();
        break;
    case Qt::Key_Down:
        selectNextRow();
        break;
    case Qt::Key_PageUp:
        selectPage(-1);
        break;
    case Qt::Key_PageDown:
        selectPage(1);
        break;
    default:
        WithPrompt<QTableView>::keyPressEvent(event);
        return;
    }
    event->accept();
}

void PromptTableView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    WithPrompt<QTableView>::selectionChanged(selected, deselected);
    // Holds just what this change adds, so a pure deselection sends an invalid index.
    const QModelIndexList indexes = selected.indexes();
    emit selectionChangedSig(indexes.isEmpty() ? QModelIndex() : indexes.first());
}
