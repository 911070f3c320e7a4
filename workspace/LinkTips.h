#pragma once
// The tool-tip texts of links on a page: where a link leads, shown while the pointer rests on it. One
// object for the program, made on first use.

#include <optional>

#include <QHash>
#include <QObject>
#include <QString>

#include "ILinkContainer.h"

class QWidget;

class LinkTips : public QObject {
    Q_OBJECT
public:
    static LinkTips &instance();

    // The tip for a link target; empty for text links and for kinds without a text.
    QString tipText(const ofd::ILinkContainer::LinkTarget_s &target) const;
    // Sets the widget's tool tip for the target; without a target the tip is cleared, and a kind without
    // a text leaves the tip as it is. The point is where the pointer is (unused: the tip follows Qt).
    void showTip(const QPoint &point, QWidget *widget,
                 const std::optional<ofd::ILinkContainer::LinkTarget_s> &target);

    // Text from a document shown as it stands, even when it looks like markup (Qt shows such tips as HTML).
    static QString asPlainTip(const QString &text);

private:
    LinkTips();
    void initTipsMaps();

    QHash<int, QString> _tips;
};
