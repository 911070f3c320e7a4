#include "ThumbViewItemStyled.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>

#include "Thumbnail.h"

ThumbViewItemStyled::ThumbViewItemStyled(QObject *parent) : QStyledItemDelegate(parent) {}

void ThumbViewItemStyled::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    painter->save();
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QColor frame = selected ? _selectedFrameColor : _frameColor;
    const QColor text = selected ? _selectedTextColor : _textColor;

    // Pictures carry the pixel ratio they were rendered for, so they are placed by their size on screen.
    const QImage image = index.data(Qt::DecorationRole).value<QImage>();
    // Until the picture arrives an empty frame of the entry's size keeps its place.
    const QSize shown = image.isNull() ? pictureArea(index).expandedTo(QSize(0, 0))
                                       : image.deviceIndependentSize().toSize();
    const QRect pictureRect(option.rect.left() + (option.rect.width() - shown.width()) / 2,
                            option.rect.top() + kGap, shown.width(), shown.height());
    if (!image.isNull()) {
        // OFD pages render on a transparent ground: they show on white paper, as on the canvas.
        painter->fillRect(pictureRect, Qt::white);
        painter->drawImage(pictureRect, image);
    }
    painter->setPen(QPen(frame, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(pictureRect.adjusted(0, 0, -1, -1));

    const QString caption = index.data(Qt::DisplayRole).toString();
    const QFontMetrics metrics(option.font);
    const QRect captionRect(option.rect.left(), pictureRect.bottom() + 1 + kGap, option.rect.width(),
                            std::max(0, option.rect.bottom() - pictureRect.bottom() - kGap));
    painter->setFont(option.font);
    painter->setPen(text);
    painter->drawText(captionRect, Qt::AlignCenter, metrics.elidedText(caption, _elideMode, option.rect.width()));
    painter->restore();
}

QSize ThumbViewItemStyled::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QSize text = QFontMetrics(option.font).size(Qt::TextSingleLine, index.data(Qt::DisplayRole).toString());
    const QSize picture = _uniformItems ? _itemSize : pictureArea(index);
    return QSize(std::max(picture.width(), text.width()), picture.height() + text.height() + 2 * kGap);
}

QSize ThumbViewItemStyled::pictureArea(const QModelIndex &index) const
{
    // Read off the entry, not through data(): the decoration would ask for the picture.
    const auto *model = dynamic_cast<const ThumbnailModel *>(index.model());
    if (!model || index.row() < 0 || index.row() >= model->rowCount())
        return _itemSize;
    const QSize own = model->getThumbnail(index.row()).size();
    return own.isValid() ? own : _itemSize;
}
