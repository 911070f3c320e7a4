#pragma once
// The hits of a text search as a two-column table: the one-based page number and the context words. Kept
// sorted by page, then by run, whatever order the batches arrive in.

#include <QAbstractTableModel>

#include "SearchResult.h"

class TextSearchResultsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TextSearchResultsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    const QList<SearchResult> &results() const { return _results; }

public slots:
    void clear();
    void insertResults(const OfdSearchResults &incoming);

private:
    QList<SearchResult> _results;
};
