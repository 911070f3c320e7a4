#include "BookmarkModel.h"

#include <algorithm>

BookmarkModel::BookmarkModel(QObject *parent) : QAbstractItemModel(parent) {}

void BookmarkModel::setDocBookmark(ofd::BookmarkNode *root)
{
    if (!root)
        return;
    beginResetModel();
    _root = root;
    endResetModel();
}

void BookmarkModel::clear()
{
    beginResetModel();
    _root = nullptr;
    endResetModel();
}

void BookmarkModel::setStructureMode(StructureMode mode)
{
    if (mode == _structureMode)
        return;
    _structureMode = mode;
    emit structureModeChanged(mode);
}

ofd::BookmarkNode *BookmarkModel::nodeOf(const QModelIndex &index)
{
    return static_cast<ofd::BookmarkNode *>(index.internalPointer());
}

int BookmarkModel::columnCount(const QModelIndex &) const
{
    return 1;
}

int BookmarkModel::rowCount(const QModelIndex &parent) const
{
    if (!_root || parent.column() > 0)
        return 0;
    if (!parent.isValid())
        return int(_root->children.size());
    const ofd::BookmarkNode *node = nodeOf(parent);
    return node ? int(node->children.size()) : 0;
}

QModelIndex BookmarkModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!_root || !hasIndex(row, column, parent))
        return QModelIndex();
    const ofd::BookmarkNode *parentNode = parent.isValid() ? nodeOf(parent) : _root;
    ofd::BookmarkNode *child = parentNode->children.at(size_t(row));
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex BookmarkModel::parent(const QModelIndex &index) const
{
    if (!_root || !index.isValid())
        return QModelIndex();
    ofd::BookmarkNode *parentNode = nodeOf(index)->parent;
    if (!parentNode || parentNode == _root)
        return QModelIndex();
    int row = 0;
    if (const ofd::BookmarkNode *grandParent = parentNode->parent) {
        const auto &siblings = grandParent->children;
        const auto found = std::find(siblings.begin(), siblings.end(), parentNode);
        if (found != siblings.end())
            row = int(found - siblings.begin());
    }
    return createIndex(row, 0, parentNode);
}

QVariant BookmarkModel::data(const QModelIndex &index, int role) const
{
    if (!_root || !index.isValid())
        return {};
    const ofd::BookmarkNode *node = nodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(node->title);
    case LevelRole:
        return node->level;
    case PageRole:
        return node->pageIndex;
    default:
        return {};
    }
}

QHash<int, QByteArray> BookmarkModel::roleNames() const
{
    return {{Qt::DisplayRole, "title"}, {LevelRole, "level"}, {PageRole, "pageNumber"}};
}
