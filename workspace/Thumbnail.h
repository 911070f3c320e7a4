#pragma once
// Page thumbnails as a list: one entry per page with its picture, filled lazily. The model asks its host for
// an entry's picture the first time a view reads the entry's decoration (that is, when the entry is painted);
// the picture arrives later through updateThumbnail. Shared by the thumbnail panel and the page grid.

#include <functional>

#include <QAbstractListModel>
#include <QImage>
#include <QList>
#include <QSize>

// One entry: a page and its picture, with the size the picture is asked for at.
class Thumbnail {
public:
    Thumbnail() = default;
    explicit Thumbnail(const int &pageIndex) : _pageIndex(pageIndex) {}

    int pageIndex() const { return _pageIndex; }
    QSize size() const { return _size; }
    const QImage &image() const { return _image; }

    // A 0 x 0 size keeps the previous one.
    void setThumbnailSize(const QSize &size);
    void setPixmap(const QImage &image) { _image = image; }

private:
    QImage _image;
    int _pageIndex = -1;  // -1 for no page
    QSize _size{-1, -1};
};

// The owner of a thumbnail model, asked to produce an entry's picture. The model only borrows it; it is
// never deleted through this interface (hence no virtual destructor).
class ThumbnailHost {
public:
    virtual void getThumbnailData(Thumbnail &thumbnail) = 0;

protected:
    ~ThumbnailHost() = default;
};

class ThumbnailModel : public QAbstractListModel {
public:
    explicit ThumbnailModel(QObject *parent = nullptr);

    // Not owned; null for none.
    void setThumbnailHost(ThumbnailHost *host) { _host = host; }
    ThumbnailHost *thumbnailHost() const { return _host; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // Display: the one-based page number. Decoration: the picture; while it is missing the host is asked
    // for it (and the missing picture is returned).
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    int addThumbnail(const Thumbnail &thumbnail);
    int addThumbnails(const QList<Thumbnail> &thumbnails);
    // Stores the picture in the first entry of that page and has the views paint it; a page that no entry
    // holds changes nothing. The views give every item one size (the thumbnail panel and the page grid do), so
    // a picture changes no item's place.
    void updateThumbnail(int pageIndex, const QImage &image);
    // The row must exist.
    Thumbnail &getThumbnail(const int &row) { return _thumbnails[row]; }
    const Thumbnail &getThumbnail(const int &row) const { return _thumbnails[row]; }
    // The first entry of that page; null when no entry holds it.
    const Thumbnail *findThumbnail(int pageIndex) const;
    // Sizes every entry sized before anew with `plan` (an empty size leaves the entry as it is). An entry
    // whose size changes drops its picture, which it asks for again when painted; the views lay every item
    // out again once. The pages of the entries that changed.
    QList<int> resizeThumbnails(const std::function<QSize(int pageIndex)> &plan);
    void removeIndexes(const QList<QModelIndex> &indexes);
    void clear();

    // The entries themselves, for filling the list directly; whoever fills it this way lays the views out.
    QList<Thumbnail> &thumbnails() { return _thumbnails; }

private:
    // The row of the page's first entry; -1 when no entry holds it.
    int rowOfPage(int pageIndex) const;

    QList<Thumbnail> _thumbnails;
    ThumbnailHost *_host = nullptr;
};
