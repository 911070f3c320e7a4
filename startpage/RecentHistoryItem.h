#pragma once
// One row of the start page's lists and the two painters that draw rows: one line with three columns (list
// mode) or a card with a format badge, the file-type picture and the name (thumbnail mode).
#include <QListWidgetItem>
#include <QStyledItemDelegate>

#include "HistoryInfo.h"

class QListWidget;
class QSvgRenderer;

enum class StartupListMode : int { Thumbnail = 0, List = 1 };

class RecentHistoryItem : public QListWidgetItem
{
public:
    // The three list columns are kept in roles of their own, so a ";" in a name or path shows whole.
    enum Role { NameRole = Qt::UserRole + 1, TimeRole, PathRole };

    RecentHistoryItem(const HistoryInfo &info, StartupListMode mode);
    HistoryInfo getInfo() const { return m_info; }

    // The record as stored under Qt::UserRole: the fields in declaration order through a QDataStream.
    static QByteArray encode(const HistoryInfo &info);
    static HistoryInfo decode(const QByteArray &bytes);

private:
    HistoryInfo m_info;
};

class StartupListctrlDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit StartupListctrlDelegate(QObject *parent);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

class StartupThumbnailDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit StartupThumbnailDelegate(QObject *parent);
    ~StartupThumbnailDelegate() override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QListWidget *m_list = nullptr;
    QSvgRenderer *m_renderer = nullptr;  // keeps the file-type picture it loaded last
};
