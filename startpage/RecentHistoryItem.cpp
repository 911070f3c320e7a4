/*
 * Turns a history entry into a list item and paints items in either look. The constructor puts the
 * data into item roles: the line painter reads the three column roles, while the card painter
 * decodes the whole record for the format and then fetches the item itself for thumbnail and name.
 * Both painters work from option.rect, so their fixed offsets and the size hints have to change
 * together.
 */
#include "RecentHistoryItem.h"

#include <QDataStream>
#include <QListWidget>
#include <QPainter>
#include <QSvgRenderer>

#include "Comm.h"

// The shortened name is for display only; the full one stays in m_info and in the encoded record.
RecentHistoryItem::RecentHistoryItem(const HistoryInfo &info, StartupListMode mode) : m_info(info)
{
    const QString name = Comm::ellipsisMiddle(info.fileName, 32);
    const QString time = Comm::timestampToString(info.openedTime, false, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    setData(NameRole, name);
    setData(TimeRole, time);
    setData(PathRole, info.filePath);
    if (mode == StartupListMode::List) {
        setSizeHint(QSize(141, 30));
        // The three values go into one arg() call, so a "%1" or "%2" inside a file name is not
        // taken for a placeholder.
        setText(QStringLiteral("%1;%2;%3").arg(name, time, info.filePath));
    } else {
        setSizeHint(QSize(141, 200));
        setText(info.filePath);
    }
    setData(Qt::UserRole, encode(info));
}

// The order of fields is the format: decode must read the same fields with the same types, so a
// new field has to be added to both. Neither side sets a stream version, so both rely on the same
// default.
QByteArray RecentHistoryItem::encode(const HistoryInfo &info)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << info.filePath << info.fileSize << info.fileFormat << info.openedTime << info.thumbPath << info.isFaved
        << info.fileName;
    return bytes;
}

// Empty input, as from an item without a record, gives empty strings, zeros and false.
HistoryInfo RecentHistoryItem::decode(const QByteArray &bytes)
{
    HistoryInfo info;
    QDataStream in(bytes);
    in >> info.filePath >> info.fileSize >> info.fileFormat >> info.openedTime >> info.thumbPath >> info.isFaved >>
        info.fileName;
    return info;
}

StartupListctrlDelegate::StartupListctrlDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void StartupListctrlDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    const QRect row = option.rect;
    QColor background(0xFF, 0xFF, 0xFF);
    // Selection is tested first, so a selected row keeps its colour under the mouse.
    if (option.state & QStyle::State_Selected)
        background = QColor(0xCC, 0xE8, 0xFF);
    else if (option.state & QStyle::State_MouseOver)
        background = QColor(0xE5, 0xF3, 0xFF);
    painter->fillRect(row, background);

    const QString name = index.data(RecentHistoryItem::NameRole).toString();
    const QString time = index.data(RecentHistoryItem::TimeRole).toString();
    const QString path = index.data(RecentHistoryItem::PathRole).toString();
    const int flags = Qt::AlignLeft | Qt::AlignVCenter;
    // QRect built from two points includes both corners: the name takes x 0 to 385 of the row, the
    // time 386 to 535 and the path starts at 536. Text wider than its column is clipped.
    painter->drawText(QRect(QPoint(row.left(), row.top()), QPoint(row.left() + 385, row.bottom())), flags, name);
    painter->drawText(QRect(QPoint(row.left() + 386, row.top()), QPoint(row.left() + 535, row.bottom())), flags,
                      time);
    painter->drawText(QRect(QPoint(row.left() + 536, row.top()), QPoint(row.right() - 2 * row.left(), row.bottom())),
                      flags, path);
}

// The parent has to be the QListWidget being painted; with any other parent m_list is null and
// paint stops after the empty card. The renderer gets no parent, hence the delete in the
// destructor.
StartupThumbnailDelegate::StartupThumbnailDelegate(QObject *parent)
    : QStyledItemDelegate(parent), m_list(qobject_cast<QListWidget *>(parent)), m_renderer(new QSvgRenderer)
{
}

StartupThumbnailDelegate::~StartupThumbnailDelegate()
{
    delete m_renderer;
}

// Replaces the height of 200 set on the item: 200 pixels of card plus 31 below it for the name.
QSize StartupThumbnailDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(141, 231);
}

void StartupThumbnailDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    const HistoryInfo record = RecentHistoryItem::decode(index.data(Qt::UserRole).toByteArray());
    QString badge;
    QColor badgeColour;
    const QString format = record.fileFormat.toLower();
    if (format == QLatin1String("pdf")) {
        badge = QStringLiteral("PDF");
        badgeColour = QColor(0x06, 0x69, 0xD0);
        m_renderer->load(QStringLiteral(":/Skin/themes/main/listitem_icon_pdf.svg"));
    } else if (format == QLatin1String("ofd")) {
        badge = QStringLiteral("OFD");
        badgeColour = QColor(0xA4, 0x92, 0xD8);
        m_renderer->load(QStringLiteral(":/Skin/themes/main/listitem_icon_ofd.svg"));
    }

    QRect card = option.rect;
    // In a cell from y 0 to 230 the card ends at 199, leaving 200 to 230 free.
    card.setBottom(card.bottom() - 31);
    painter->save();
    painter->fillRect(card, Qt::white);
    const bool lit = option.state & (QStyle::State_Selected | QStyle::State_MouseOver);
    painter->setPen(QPen(lit ? QColor(0x23, 0x71, 0xF3) : QColor(0xEE, 0xEE, 0xEE), 1));
    // A one-pixel outline covers one pixel more than the rectangle's width and height, so the
    // corner is pulled in by one to keep the right and bottom lines inside the card.
    painter->drawRect(QRect(card.topLeft(), QPoint(card.right() - 1, card.bottom() - 1)));

    // List items are not QObjects, so dynamic_cast does the check. The early return must still
    // restore the painter to match save().
    auto *item = m_list ? dynamic_cast<RecentHistoryItem *>(m_list->item(index.row())) : nullptr;
    if (item == nullptr) {
        painter->restore();
        return;
    }
    const HistoryInfo info = item->getInfo();
    if (!badge.isEmpty()) {
        const QRect badgeRect(QPoint(card.left() + 10, card.top() + 10), QPoint(card.left() + 49, card.top() + 27));
        painter->fillRect(badgeRect, badgeColour);
        QFont font(QStringLiteral("Microsoft YaHei"));
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(Qt::white);
        painter->drawText(badgeRect, Qt::AlignCenter, badge);
    }

    // For a card of 141 by 200 this leaves 141 by 173 pixels, starting at y 27.
    const QRect area(QPoint(card.left(), card.top() + 27), QPoint(card.right(), card.bottom()));
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // A separate renderer keeps the thumbnail from replacing the picture in m_renderer. The
    // thumbnail must be an SVG file and fills the whole area; if it cannot be loaded, the
    // file-type picture is centred at its own size. One of 64 by 64 lands at x 38, y 27 + 54 = 81.
    QSvgRenderer own;
    if (!info.thumbPath.isEmpty() && own.load(info.thumbPath)) {
        own.render(painter, area);
    } else if (m_renderer->isValid()) {
        const QSize size = m_renderer->defaultSize();
        m_renderer->render(painter, QRectF(area.left() + (area.width() - size.width()) / 2,
                                           area.top() + (area.height() - size.height()) / 2, size.width(),
                                           size.height()));
    }

    QFont nameFont(QStringLiteral("Microsoft YaHei"));
    nameFont.setPointSize(12);
    painter->setFont(nameFont);
    painter->setPen(QColor(0x33, 0x33, 0x33));
    // Measured from the cell, not the card: the name takes the lowest 16 pixels.
    const QRect nameRect(QPoint(option.rect.left(), option.rect.bottom() - 15),
                         QPoint(option.rect.left() + 140, option.rect.bottom()));
    painter->drawText(nameRect, Qt::AlignCenter, Comm::ellipsisMiddle(info.fileName, 18));
    painter->restore();
}
