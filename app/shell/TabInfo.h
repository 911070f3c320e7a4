#pragma once
// The record of one main-window tab. The tab registry owns every registered record; the tab strip keeps a
// pointer to it as the tab's data and every page widget in its "tabInfo" property.
#include <QMetaType>
#include <QString>

struct TabInfo {
    QString title;        // the caption: the file name, "新建" without a document, "首页" for the home tab
    QString path;         // the document path; empty for the home tab and for a tab without a document
    int index = 0;        // the tab's position in the tab strip
    bool isHome = false;  // true only for the start-page tab
};

Q_DECLARE_METATYPE(TabInfo *)
