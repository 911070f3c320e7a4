#pragma once
// Draws a thumbnail entry: the picture centred at the top of the item in a one-pixel frame, the caption
// (the page number) centred below it. Selected entries get their own frame and caption colours.
//
// Only paint reads an entry's picture: the size hint reads the caption and the entry's own size, never the
// picture, so laying out a long list never asks for the pictures of entries that are not shown. An entry
// sized already (a thumbnail model's entry) takes its own shape, so pages of other shapes keep theirs; others
// take the item size. With uniform items every item takes the item size: a list of uniform item sizes asks
// one item's hint for all (QListView::setUniformItemSizes), so it lays out in time independent of its length.

#include <QColor>
#include <QSize>
#include <QStyledItemDelegate>

class ThumbViewItemStyled : public QStyledItemDelegate {
public:
    explicit ThumbViewItemStyled(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Size of the picture area of an item not sized yet.
    void setItemSize(const QSize &size) { _itemSize = size; }
    QSize itemSize() const { return _itemSize; }
    void setUniformItems(bool uniform) { _uniformItems = uniform; }
    bool uniformItems() const { return _uniformItems; }

    void setSelectedTextColor(const QColor &colour) { _selectedTextColor = colour; }
    void setTextColor(const QColor &colour) { _textColor = colour; }
    void setSelectedFrameColor(const QColor &colour) { _selectedFrameColor = colour; }
    void setFrameColor(const QColor &colour) { _frameColor = colour; }
    void setElideMode(Qt::TextElideMode mode) { _elideMode = mode; }
    QColor selectedTextColor() const { return _selectedTextColor; }
    QColor textColor() const { return _textColor; }
    QColor selectedFrameColor() const { return _selectedFrameColor; }
    QColor frameColor() const { return _frameColor; }
    Qt::TextElideMode elideMode() const { return _elideMode; }

    // Gap between the item's top and the picture, and between the picture and the caption.
    static constexpr int kGap = 5;

private:
    // The entry's own size when it is a thumbnail model's sized entry, else the item size.
    QSize pictureArea(const QModelIndex &index) const;

    QSize _itemSize{-1, -1};
    QColor _selectedTextColor{0x33, 0x33, 0x33};
    QColor _textColor{0x33, 0x33, 0x33};
    QColor _selectedFrameColor{0x23, 0x71, 0xF3};
    QColor _frameColor{0xDD, 0xDD, 0xDD};
    Qt::TextElideMode _elideMode = Qt::ElideNone;
    bool _uniformItems = false;
};
