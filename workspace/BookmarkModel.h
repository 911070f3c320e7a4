#pragma once
// The document's outline as a tree model over the window's own copy of it (OutlineEntries), which a worker
// reads from the engine. A level of many entries shows a batch of them and, last, a row that offers the rest
// (showMore shows the next batch), so that a view never lays out more than a batch of rows of one level. (A
// tree view asks a model that can fetch more at every layout, so fetchMore would bring every entry in.)

#include <memory>
#include <vector>

#include <QAbstractItemModel>

#include "OutlineEntries.h"

class BookmarkModel : public QAbstractItemModel {
    Q_OBJECT
    Q_PROPERTY(BookmarkModel::StructureMode structureMode READ structureMode WRITE setStructureMode NOTIFY
                   structureModeChanged)
public:
    // How the outline is arranged; stored and announced only: the model and its views show the tree as the
    // engine gives it in every mode.
    enum StructureMode : int { AsDocument = 0, Flat = 1 };
    Q_ENUM(StructureMode)

    enum Role : int { LevelRole = Qt::UserRole, PageRole = Qt::UserRole + 1 };

    // The entries of one level shown at first, and added by each showMore.
    static constexpr int kEntriesPerBatch = 5000;

    explicit BookmarkModel(QObject *parent = nullptr);

    // Shows the outline; a null outline changes nothing.
    void setOutline(std::shared_ptr<const OutlineEntries> outline);
    // Forgets the outline: no rows.
    void clear();
    const std::shared_ptr<const OutlineEntries> &outline() const { return _outline; }

    StructureMode structureMode() const { return _structureMode; }
    void setStructureMode(StructureMode mode);

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    // Display: the title as plain text. Level: 0 for top-level entries. Page: the zero-based target, -1 for
    // none.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Whether the index is the row that offers more entries of its level.
    bool isMoreRow(const QModelIndex &index) const;
    // Shows the next batch of entries of the level whose more row the index is; false for other indexes.
    bool showMore(const QModelIndex &moreRow);

signals:
    void structureModeChanged(BookmarkModel::StructureMode mode);

private:
    // The entry of an index of this model (the root for the invalid index); -1 for none and for a more row.
    int entryOf(const QModelIndex &index) const;
    // The entry whose more row the index is; -1 for other indexes. A more row's id is the outline's size
    // plus its parent entry, beyond every entry's own.
    int levelOfMoreRow(const QModelIndex &index) const;
    bool hasMoreRow(int entry) const;

    StructureMode _structureMode = AsDocument;
    std::shared_ptr<const OutlineEntries> _outline;
    std::vector<int> _shownEntries;  // by entry: how many of its children show
    int _levelEnding = -1;           // the entry whose more row is being removed
};
