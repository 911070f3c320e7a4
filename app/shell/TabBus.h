#pragma once
// The registry of the main window's tabs: a record and a page widget for every tab. It creates and renames
// the tabs in the title bar's strip, finds the tab of an open document by its path and removes tabs.
//
// Every record's index equals its tab's position in the strip, also after the user moves tabs (the registry
// follows the strip's moves), so closing a tab always removes that tab's own page and record.
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include "Singleton.h"
#include "TabInfo.h"

class QWidget;
class TitleBar;

class TabBus : public QObject, public Singleton<TabBus>
{
    Q_OBJECT
public:
    TabBus();
    ~TabBus() override;

    // The title bar whose strip shows the tabs; forgets every record of an earlier bar.
    void setTabCont(TitleBar *bar);
    // Registers the start page as the home tab "首页".
    int addHomeTab(QWidget *widget);
    int addTab(TabInfo *info, QWidget *widget);
    // Adds a tab at a strip position (-1: at the end) and takes the record; returns the tab's position.
    int insertTab(int index, TabInfo *info, QWidget *widget);
    // Shows a record's changed title on its tab.
    void updateTab(TabInfo *info, QWidget *widget);
    // Deletes a tab's page and record; nothing for an unregistered record.
    void removeTab(TabInfo *info);
    void removeTab(int index);

    TabInfo *getTabInfo(int index) const;
    QWidget *getTabWidget(int index) const;
    // The tab of a document path: paths are compared as clean absolute paths (canonical where the file
    // exists), with case: two names differing in case are two files here.
    TabInfo *getTabInfoByPath(const QString &path) const;
    void selectedTab(int index);
    void selectedHomeTab();

    TabInfo *homeInfo() const { return m_homeInfo; }
    int count() const { return m_tabs.size(); }

    // The form in which paths are compared.
    static QString comparablePath(const QString &path);

signals:
    void titleChanged(const TabInfo *tab);

private:
    TabInfo *recordAt(int index) const;
    // Reads every record's position back from the strip (after a move).
    void syncIndices();

    QPointer<TitleBar> m_tabCont;
    TabInfo *m_homeInfo = nullptr;
    QPointer<QWidget> m_homeWidget;
    QMap<TabInfo *, QPointer<QWidget>> m_tabs;
};
