/*
 * Keeps a map from each tab's record to its page and carries additions, renames and removals over
 * to the window. Records are owned here and freed on removal, on a change of bar and on
 * destruction; pages are watched through QPointer because their parent may delete them first.
 * Lookups by position ask the strip before the stored indices, which insertions, removals and
 * moves keep up to date. A title bar must be set before tabs can be added.
 */
#include "TabBus.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QWidget>

#include "Comm.h"
#include "TitleBar.h"

namespace {
const char kHomeIcon[] = ":/Skin/themes/main/tab_icon_home.svg";
const char kMainIcon[] = ":/Skin/themes/main/tab_icon_main.svg";
// The limits shorten only the caption on the strip; the record keeps the full title, and
// titleChanged passes it on.
constexpr int kAddedCaptionLength = 12;
constexpr int kUpdatedCaptionLength = 18;
}  // namespace

TabBus::TabBus() = default;

TabBus::~TabBus()
{
    // Pages belong to the main window's stack; only the records are ours.
    qDeleteAll(m_tabs.keys());
}

void TabBus::setTabCont(TitleBar *bar)
{
    // Keeps moves in the old strip from renumbering the records of the new one.
    if (m_tabCont)
        disconnect(m_tabCont, nullptr, this, nullptr);
    // Only records are freed here, not pages. The map must be cleared right after, since its keys
    // now point to freed memory. A null bar leaves an empty registry that refuses new tabs.
    qDeleteAll(m_tabs.keys());
    m_tabs.clear();
    m_homeInfo = nullptr;
    m_homeWidget = nullptr;
    m_tabCont = bar;
    if (bar)
        connect(bar, &TitleBar::tabMoved, this, &TabBus::syncIndices);
}

int TabBus::addHomeTab(QWidget *widget)
{
    m_homeWidget = widget;
    m_homeInfo = new TabInfo{QStringLiteral("首页"), QString(), 0, true};
    return insertTab(-1, m_homeInfo, widget);
}

int TabBus::addTab(TabInfo *info, QWidget *widget)
{
    return insertTab(-1, info, widget);
}

int TabBus::insertTab(int index, TabInfo *info, QWidget *widget)
{
    if (!info || !widget || !m_tabCont)
        return -1;
    const QIcon icon(QString::fromLatin1(info->isHome ? kHomeIcon : kMainIcon));
    const int at = m_tabCont->addTab(index, Comm::ellipsisMiddle(info->title, kAddedCaptionLength), widget, icon, info);
    // An insertion before the end moves the tabs after it.
    for (auto it = m_tabs.keyBegin(); it != m_tabs.keyEnd(); ++it) {
        if ((*it)->index >= at)
            ++(*it)->index;
    }
    // The new record joins the map only after the shift, or it would be moved too. Inserting at 1
    // among tabs 0, 1, 2 turns the old 1 and 2 into 2 and 3.
    info->index = at;
    m_tabs.insert(info, widget);
    widget->setProperty("tabInfo", QVariant::fromValue(info));
    emit titleChanged(info);
    return at;
}

void TabBus::updateTab(TabInfo *info, QWidget *widget)
{
    if (!info || !widget || !m_tabCont)
        return;
    m_tabCont->updateTab(info->index, Comm::ellipsisMiddle(info->title, kUpdatedCaptionLength));
    widget->setProperty("tabInfo", QVariant::fromValue(info));
    emit titleChanged(info);
}

void TabBus::removeTab(TabInfo *info)
{
    // The search compares pointer values only, so a null or already freed record is simply not
    // found.
    auto it = m_tabs.find(info);
    if (it == m_tabs.end())
        return;
    QPointer<QWidget> page = it.value();
    m_tabs.erase(it);
    // Saved because the record is deleted before the others are renumbered: removing 1 from 0 to 3
    // turns 2 and 3 into 1 and 2.
    const int removedIndex = info->index;
    if (info == m_homeInfo) {
        m_homeInfo = nullptr;
        m_homeWidget = nullptr;
    }
    delete info;
    for (auto key = m_tabs.keyBegin(); key != m_tabs.keyEnd(); ++key) {
        if ((*key)->index > removedIndex)
            --(*key)->index;
    }
    // Last, so that whatever the page's destruction sets off finds the registry consistent.
    delete page.data();
}

void TabBus::removeTab(int index)
{
    removeTab(recordAt(index));
}

TabInfo *TabBus::recordAt(int index) const
{
    if (m_tabs.isEmpty() || index < 0 || index > m_tabs.size())
        return nullptr;
    // The strip's own data follows its tabs wherever the user moved them.
    if (m_tabCont) {
        // The strip's pointer is used only if the map still holds it, as it may name a record
        // already freed or not yet registered; the stored indices are then searched instead.
        TabInfo *info = m_tabCont->getTabInfo(index);
        if (info && m_tabs.contains(info))
            return info;
    }
    for (auto it = m_tabs.keyBegin(); it != m_tabs.keyEnd(); ++it) {
        if ((*it)->index == index)
            return *it;
    }
    return nullptr;
}

TabInfo *TabBus::getTabInfo(int index) const
{
    return recordAt(index);
}

QWidget *TabBus::getTabWidget(int index) const
{
    TabInfo *info = recordAt(index);
    // Null also when the record exists but its page has been destroyed.
    return info ? m_tabs.value(info).data() : nullptr;
}

QString TabBus::comparablePath(const QString &path)
{
    const QFileInfo file(path);
    // Empty for a file that does not exist; then /d/x/../a.ofd is merely cleaned to /d/a.ofd. For
    // an existing file links are resolved, so a link and its target share one tab.
    const QString canonical = file.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(file.absoluteFilePath()) : canonical;
}

TabInfo *TabBus::getTabInfoByPath(const QString &path) const
{
    if (m_tabs.isEmpty() || path.isEmpty())
        return nullptr;
    const QString wanted = comparablePath(path);
    for (auto it = m_tabs.keyBegin(); it != m_tabs.keyEnd(); ++it) {
        // Records without a path, such as the start page and unsaved new documents, never match.
        if (!(*it)->path.isEmpty() && comparablePath((*it)->path) == wanted)
            return *it;
    }
    return nullptr;
}

void TabBus::selectedTab(int index)
{
    if (m_tabCont)
        m_tabCont->selectedTab(index);
}

void TabBus::selectedHomeTab()
{
    if (!m_homeWidget || !m_tabCont)
        return;
    // Asked from the strip by widget, because the user may have moved the home tab away from
    // position 0.
    const int index = m_tabCont->getIndex(m_homeWidget);
    if (index != -1)
        m_tabCont->selectedTab(index);
}

// Runs after each move: dragging tab 1 to position 3 changes the indices of three records, so all
// positions are read again.
void TabBus::syncIndices()
{
    if (!m_tabCont)
        return;
    for (int position = 0; position < m_tabCont->tabCount(); ++position) {
        TabInfo *info = m_tabCont->getTabInfo(position);
        if (info && m_tabs.contains(info))
            info->index = position;
    }
}
