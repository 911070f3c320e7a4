#pragma once
// The document's outline as a tree model, read in place from the engine's bookmark tree (no copy). The tree
// belongs to the engine and is freed when the document closes or the outline is read again, so whoever
// sets a tree empties the model (clear) before that happens: an index must never outlive its node.

#include <QAbstractItemModel>

#include "EngineRecords.h"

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

    explicit BookmarkModel(QObject *parent = nullptr);

    // Shows the tree under `root` (not owned); a null root changes nothing.
    void setDocBookmark(ofd::BookmarkNode *root);
    // Forgets the tree: no rows, no node read again.
    void clear();
    ofd::BookmarkNode *docBookmark() const { return _root; }

    StructureMode structureMode() const { return _structureMode; }
    void setStructureMode(StructureMode mode);

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    // Display: the title as plain text. Level: 0 for top-level entries. Page: the zero-based target, -1 for
    // none.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void structureModeChanged(BookmarkModel::StructureMode mode);

private:
    static ofd::BookmarkNode *nodeOf(const QModelIndex &index);

    StructureMode _structureMode = AsDocument;
    ofd::BookmarkNode *_root = nullptr;
};
