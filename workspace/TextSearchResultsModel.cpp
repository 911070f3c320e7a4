#include "TextSearchResultsModel.h"

#include <algorithm>

#include <QPoint>

TextSearchResultsModel::TextSearchResultsModel(QObject *parent) : QAbstractTableModel(parent) {}

int TextSearchResultsModel::rowCount(const QModelIndex &) const
{
    return int(_results.size());
}

int TextSearchResultsModel::columnCount(const QModelIndex &) const
{
    return 2;
}

QVariant TextSearchResultsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= _results.size())
        return QVariant();
    const SearchResult &result = _results.at(index.row());
    if (role == kSearchHitRangeRole) {
        if (index.column() != 1 || result.hitStart < 0 || result.hitLength <= 0)
            return QVariant();
        return QPoint(result.hitStart, result.hitLength);
    }
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case 0:
        return result.page + 1;
    case 1:
        return result.context.join(QLatin1Char(' '));
    default:
        return QVariant();
    }
}

QVariant TextSearchResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal) {
        if (section == 0)
            return QStringLiteral("页码");
        if (section == 1)
            return QStringLiteral("内容");
        return QVariant();
    }
    if (section >= 0 && section < _results.size())
        return section + 1;
    return QVariant();
}

Qt::ItemFlags TextSearchResultsModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return QAbstractTableModel::flags(index);
}

void TextSearchResultsModel::clear()
{
    beginResetModel();
    _results.clear();
    endResetModel();
}

void TextSearchResultsModel::insertResults(const OfdSearchResults &incoming)
{
    if (incoming.isEmpty())
        return;
    OfdSearchResults block = incoming;
    std::stable_sort(block.begin(), block.end());
    // A search sends the hits of pages next to one another, so a block lands between two listed hits: its rows
    // go in there (only the block is sorted, the list is not sorted or laid out again), and the view keeps its
    // selected hit and its place while the search goes on. Hits equal to listed ones come after them.
    const auto after = std::upper_bound(_results.cbegin(), _results.cend(), block.front());
    if (after == _results.cend() || block.back() < *after) {
        const qsizetype row = after - _results.cbegin();
        beginInsertRows(QModelIndex(), int(row), int(row + block.size() - 1));
        if (row == _results.size()) {
            _results.append(std::move(block));
        } else {
            _results.insert(row, block.size(), SearchResult());
            std::move(block.begin(), block.end(), _results.begin() + row);
        }
        endInsertRows();
        return;
    }
    // A block whose hits fall among listed ones (no search sends one) is merged in and the list shown anew.
    beginResetModel();
    _results.append(block);
    std::stable_sort(_results.begin(), _results.end());
    endResetModel();
}
