// The start page's row menu and its hidden PDF tool panel.
#include <QAction>
#include <QGridLayout>
#include <QListWidget>

#include "Comm.h"
#include "EventClickLabel.h"
#include "HistoryDB.h"
#include "InstalledHook.h"
#include "PromptViews.h"
#include "ShadowMenu.h"
#include "StartupContent.h"
#include "StartupNav.h"

namespace {
using InstalledLauncher = InstalledHook<struct ConversionLauncherTag, StartupContent::ConversionLauncher>;

QIcon menuIcon(const QString &path)
{
    return QIcon(path);
}
}  // namespace

// May be called before a StartupContent exists or after. onToolbarClick fetches the launcher anew
// on each click, so a later install also reaches tiles already built.
void StartupContent::setConversionLauncher(ConversionLauncher launcher)
{
    InstalledLauncher::install(std::move(launcher));
}

// Needs all four lists, so the constructor calls it after the last initPage. Opening by double
// click is connected for the recent list alone; the other lists open a file through the row menu.
void StartupContent::initListctrlContextMenu()
{
    for (PromptListWidget *list : {m_lists[0], m_lists[2], m_lists[1], m_lists[3]}) {
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this, &StartupContent::customContextMenuRequested);
    }
    connect(m_lists[0], &QListWidget::itemDoubleClicked, this, &StartupContent::onHistoryActivateResult);
}

ShadowMenu *StartupContent::buildRowMenu(QListWidget *list, QListWidgetItem *item)
{
    // A click on the empty part of a list gives a null item; the cast then yields null as well and
    // no menu is built.
    auto *row = dynamic_cast<RecentHistoryItem *>(item);
    if (list == nullptr || row == nullptr)
        return nullptr;
    auto *menu = new ShadowMenu(list, false);
    // The handlers capture this copy, not the row: queryRecentHistory clears the recent and
    // favourites lists, which deletes the item the menu was opened on.
    const HistoryInfo info = row->getInfo();

    connect(menu->addAction(menuIcon(QStringLiteral(":/Skin/themes/menu/menu_icon_item_opentab.svg")), QStringLiteral("在新标签打开")), &QAction::triggered, this,
            [this, info] {
                openInMainWindow(info.filePath);
                queryRecentHistory();
            });
    connect(menu->addAction(menuIcon(QStringLiteral(":/Skin/themes/menu/menu_icon_item_openfolder.svg")), QStringLiteral("打开文件夹")), &QAction::triggered, this,
            [info] { Comm::openDirectory(info.filePath); });
    // Text and action both follow the flag as it was when the menu was built. For a favourite the
    // entry offers removal and writes false, and the refill then leaves the row out of list 1.
    const QString favText = info.isFaved ? QStringLiteral("取消收藏") : QStringLiteral("添加收藏");
    connect(menu->addAction(menuIcon(QStringLiteral(":/Skin/themes/menu/menu_icon_item_fav.svg")), favText), &QAction::triggered, this, [this, info] {
        HistoryDB::getInstance()->updateIsFaved(info.filePath, !info.isFaved);
        queryRecentHistory();
    });
    menu->addSeparator();
    // Deleting and renaming the file on disk are not offered yet: the entries only refresh the counts.
    connect(menu->addAction(menuIcon(QStringLiteral(":/Skin/themes/menu/menu_icon_item_deletefile.svg")), QStringLiteral("删除文件")), &QAction::triggered, this,
            [this] { updateListCount(); });
    // Entry 2 is the local files page, whose rows come from the file collection and not from the
    // history, so there is no record to remove. Without a navigation column the entry is offered.
    if (m_nav == nullptr || m_nav->getStartupNavID() != 2) {
        connect(menu->addAction(menuIcon(QStringLiteral(":/Skin/themes/menu/menu_icon_item_remove.svg")), QStringLiteral("移除记录")), &QAction::triggered, this,
                [this, info] {
                    HistoryDB::getInstance()->deleteRecordByFilename(info.filePath);
                    queryRecentHistory();
                });
    }
    menu->addSeparator();
    menu->addAction(menuIcon(QStringLiteral(":/Skin/themes/menu/menu_icon_item_rename.svg")), QStringLiteral("重命名"));
    return menu;
}

// One slot serves all four lists, so sender() tells which one was clicked. Called other than
// through a signal, it finds no list and returns.
void StartupContent::customContextMenuRequested(const QPoint &pos)
{
    auto *list = qobject_cast<QListWidget *>(sender());
    if (list == nullptr)
        return;
    ShadowMenu *menu = buildRowMenu(list, list->itemAt(pos));
    if (menu == nullptr)
        return;
    menu->exec(list->mapToGlobal(pos) - QPoint(20, 20));
    // exec() returns after the menu has closed and the chosen action has run, so no handler still
    // needs the menu here.
    delete menu;
}

// Appends to m_mainLayout, so it must run after the stack has been added for the line and the
// panel to end up below the pages.
void StartupContent::initToolWidget()
{
    addSeparatorLine(QStringLiteral("background-color: #EEEEEE; "));  // stays visible under the pages

    m_toolPanel = new QWidget(this);
    m_toolPanel->setStyleSheet(QStringLiteral("background-color: #F5FCFF;"));
    m_toolPanel->hide();
    m_mainLayout->addWidget(m_toolPanel);
    auto *grid = new QGridLayout(m_toolPanel);
    grid->setContentsMargins(5, 0, 5, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(5);
    for (int i = 0; i < 2; ++i)
        grid->setRowStretch(i, 1);
    for (int i = 0; i < 4; ++i)
        grid->setColumnStretch(i, 1);

    // The id is the number handed to the launcher. It does not identify a tile, since several
    // tiles share the same one.
    const struct {
        QString icon;
        const char *title, *description;
        bool badge;
        int id;
    } tiles[] = {
        {QStringLiteral(":/Skin/themes/main/toolbox_pdfsplite.svg"), "PDF拆分", "PDF拆分成多个", true, 14},
        {QStringLiteral(":/Skin/themes/main/toolbox_pdfmerge.svg"), "PDF合并", "多个PDF合并成一个", false, 13},
        {QStringLiteral(":/Skin/themes/main/toolbox_pdfencrypt.svg"), "PDF加密", "PDF文件添加密码", false, 15},
        {QStringLiteral(":/Skin/themes/main/toolbox_pdfdecrypt.svg"), "PDF解密", "PDF文件解除密码", false, 15},
        {QStringLiteral(":/Skin/themes/main/toolbox_pdfrotate.svg"), "PDF旋转", "旋转PDF文件", false, 0},
        {QStringLiteral(":/Skin/themes/main/toolbox_compress.svg"), "PDF压缩", "压缩PDF文件大小", false, 0},
        {QStringLiteral(":/Skin/themes/main/toolbox_watermater.svg"), "PDF添加水印", "添加PDF中的文字或图片水印", false, 4},
        {QStringLiteral(":/Skin/themes/main/toolbox_delpage.svg"), "PDF删除页面", "删除PDF中的页面", false, 0},
    };
    int index = 0;
    for (const auto &tile : tiles) {
        auto *box = new SVGToolbox(
            tile.icon,
            QString::fromUtf8(tile.title), QString::fromUtf8(tile.description),
            tile.badge ? QStringLiteral(":/Skin/themes/main/toolbox_support.svg") : QString(), this);
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Equal minimum and maximum heights fix a tile at 100 pixels, while its width may run from
        // 100 to 300.
        box->setMinimumSize(100, 100);
        box->setMaximumSize(300, 100);
        box->userData = tile.id;
        box->setStyleSheet(QStringLiteral("background-color: #DFF3FD;"));
        box->setCursor(Qt::PointingHandCursor);
        connect(box, &EventClickLabel::clicked, this, &StartupContent::onToolbarClick);
        // Fills the grid row by row, four to a row: index 5 lands in row 1, column 1. Adding the
        // tile also makes it a child of m_toolPanel, so it is hidden and shown with the panel.
        grid->addWidget(box, index / 4, index % 4);
        ++index;
    }
    m_toolPanel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The clicked tile is found through sender(), and its id is read back from userData. Both paths
// are passed empty, so the launcher learns only which conversion was asked for.
void StartupContent::onToolbarClick()
{
    auto *tile = qobject_cast<EventClickLabel *>(sender());
    const ConversionLauncher &launcher = InstalledLauncher::get();
    if (tile == nullptr || !launcher)
        return;
    launcher(tile->userData.toInt(), QString(), QString());
}
