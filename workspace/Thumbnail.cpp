#include "Thumbnail.h"

#include <algorithm>
#include <utility>

void Thumbnail::setThumbnailSize(const QSize &size)
{
    if (size.width() == 0 && size.height() == 0)
        return;
    _size = size;
}

ThumbnailModel::ThumbnailModel(QObject *parent) : QAbstractListModel(parent) {}

int ThumbnailModel::rowCount(const QModelIndex &) const
{
    return int(_thumbnails.size());
}

QVariant ThumbnailModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= _thumbnails.size())
        return {};
    // The host fills the entry in place when its picture arrives, so it gets the entry itself.
    auto &thumbnail = const_cast<Thumbnail &>(_thumbnails.at(index.row()));
    switch (role) {
    case Qt::DisplayRole:
        return QString::number(thumbnail.pageIndex() + 1);
    case Qt::DecorationRole:
        if (thumbnail.image().isNull() && _host)
            _host->getThumbnailData(thumbnail);
        return thumbnail.image();
    default:
        return {};
    }
}

int ThumbnailModel::addThumbnail(const Thumbnail &thumbnail)
{
    const int row = int(_thumbnails.size());
    beginInsertRows(QModelIndex(), row, row);
    _thumbnails.append(thumbnail);
    endInsertRows();
    return int(_thumbnails.size());
}

int ThumbnailModel::addThumbnails(const QList<Thumbnail> &thumbnails)
{
    if (thumbnails.isEmpty())
        return int(_thumbnails.size());
    const int first = int(_thumbnails.size());
    beginInsertRows(QModelIndex(), first, first + int(thumbnails.size()) - 1);
    _thumbnails.append(thumbnails);
    endInsertRows();
    return int(_thumbnails.size());
}

int ThumbnailModel::rowOfPage(int pageIndex) const
{
    // The lists hold every page in order: a page is found at its own row without a walk.
    if (pageIndex >= 0 && pageIndex < _thumbnails.size() && _thumbnails.at(pageIndex).pageIndex() == pageIndex)
        return pageIndex;
    auto entry = std::find_if(_thumbnails.begin(), _thumbnails.end(),
                              [pageIndex](const Thumbnail &thumbnail) { return thumbnail.pageIndex() == pageIndex; });
    return entry == _thumbnails.end() ? -1 : int(entry - _thumbnails.begin());
}

const Thumbnail *ThumbnailModel::findThumbnail(int pageIndex) const
{
    const int row = rowOfPage(pageIndex);
    return row < 0 ? nullptr : &_thumbnails.at(row);
}

void ThumbnailModel::updateThumbnail(int pageIndex, const QImage &image)
{
    const int row = rowOfPage(pageIndex);
    if (row < 0)
        return;
    // Only the entry is painted again: the views give every item one size, which no picture changes. Laying
    // every item out again for each picture cost the window's thread some 100 ms a picture in a long document.
    _thumbnails[row].setPixmap(image);
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {Qt::DecorationRole});
}

QList<int> ThumbnailModel::resizeThumbnails(const std::function<QSize(int pageIndex)> &plan)
{
    QList<std::pair<int, QSize>> resized;  // row, new size
    for (int row = 0; row < _thumbnails.size(); ++row) {
        const Thumbnail &entry = _thumbnails.at(row);
        if (!entry.size().isValid())
            continue;  // never painted: sized when it first is
        const QSize size = plan(entry.pageIndex());
        if (!size.isEmpty() && size != entry.size())
            resized.append({row, size});
    }
    QList<int> pages;
    if (resized.isEmpty())
        return pages;
    emit layoutAboutToBeChanged();
    for (const auto &[row, size] : resized) {
        _thumbnails[row].setThumbnailSize(size);
        _thumbnails[row].setPixmap(QImage());
        pages.append(_thumbnails.at(row).pageIndex());
    }
    emit layoutChanged();
    return pages;
}

void ThumbnailModel::removeIndexes(const QList<QModelIndex> &indexes)
{
    QList<int> rows;
    for (const QModelIndex &index : indexes) {
        if (index.isValid() && index.model() == this && !rows.contains(index.row()))
            rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows) {
        if (row >= _thumbnails.size())
            continue;
        beginRemoveRows(QModelIndex(), row, row);
        _thumbnails.removeAt(row);
        endRemoveRows();
    }
}

void ThumbnailModel::clear()
{
    beginResetModel();
    _thumbnails.clear();
    endResetModel();
}
