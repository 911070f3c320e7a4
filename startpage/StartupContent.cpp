/*
 * Fills the four lists of the start page and switches between them. History records go to lists 0
 * and 1, local files to list 2 and search results to list 3, in each case through addRow, which
 * shapes a row by the shared m_mode. The search worker runs on a second thread: text is handed to
 * it directly, and its results come back by a signal. m_currentId remembers the page to return to
 * when the search text is emptied.
 */
#include "StartupContent.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QThread>
#include <QVBoxLayout>

#include "Comm.h"
#include "FileCollection.h"
#include "HistoryDB.h"
#include "MsgBox.h"
#include "PromptViews.h"
#include "Startup.h"
#include "StartupNav.h"
#include "StartupSearch.h"
#include "SvgButton.h"
#include "SvgLineEdit.h"

namespace {
const char kListStyle[] =
    "QListWidget { font-family:Microsoft YaHei;font-size: 14px; color: #666666;border: none; }";
const char kCaptionStyle[] = "font-family:Microsoft YaHei;font-size: 12px; color: #999999;border: none;";
const char kHeaderName[] = "OFD_listHeader";

// The page layout that holds a list: the list sits in an inner row of the page's vertical layout.
QVBoxLayout *pageLayout(QWidget *page)
{
    // Null when the page has no vertical layout; initPage gives each page one, and applyMode
    // relies on that.
    return qobject_cast<QVBoxLayout *>(page->layout());
}
}  // namespace

// nav may be null. Otherwise it must be fully built, because the first queries below push row
// counts into its entries.
StartupContent::StartupContent(const StartupNav *nav, QWidget *parent) : QFrame(parent), m_nav(nav)
{
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(0);
    setStyleSheet(QStringLiteral("background-color: #FFFFFF;"));

    // Widgets are appended to m_mainLayout as they are made, so the order of these calls is the
    // order on screen: bar, line, stack, line, tool panel.
    initTopBar();
    addSeparatorLine(QStringLiteral("background-color: #EEEEEE; margin-left: 30px; margin-right: 30px;"));

    m_stack = new QStackedWidget(this);
    m_mainLayout->addWidget(m_stack);
    const QString empty = QStringLiteral("当前文件夹暂无文档");
    // A page's stack index comes from the order of the initPage calls. It must match the index in
    // m_lists, since page numbers go straight to setCurrentIndex.
    m_pages[0] = initPage(m_lists[0], empty, QLatin1String(kListStyle));
    m_pages[1] = initPage(m_lists[1], empty, QLatin1String(kListStyle));
    m_pages[2] = initPage(m_lists[2], empty, QLatin1String(kListStyle));
    initToolWidget();
    m_pages[3] = initPage(m_lists[3], QStringLiteral("当前搜索没有文档"), QStringLiteral("QListWidget { border: none; }"));

    queryRecentHistory();
    // A file opened during the run shows in the recent list at once, not only after a restart. Queued: the
    // record is added while the document opens, and several opens in a row refill the list once each.
    connect(HistoryDB::getInstance(), &HistoryDB::recordAdded, this, &StartupContent::queryRecentHistory,
            Qt::QueuedConnection);
    queryDesktopFiles();
    switchContentByID(0);
    initListctrlContextMenu();

    connect(m_modeButton, &QPushButton::clicked, this, [this] { onSwitchListMode(); });
    connect(m_clearButton, &QPushButton::clicked, this, [this] { onClearHistory(); });
    connect(m_searchEdit, &QLineEdit::textChanged, this, &StartupContent::onTextSearched);
    initSearch();
}

// m_searchThread is a child of this widget, and destroying a QThread that still runs aborts the
// program, so the thread has to end here first.
StartupContent::~StartupContent()
{
    if (m_searchThread != nullptr && m_searchThread->isRunning()) {
        m_search->cancel();
        // The worker leaves its loop once a running query has ended.
        while (m_search->isRunning())
            QThread::yieldCurrentThread();
        // quit() ends only the thread's event loop and cannot interrupt performSearch, which is
        // why the search is cancelled before it.
        m_searchThread->quit();
        m_searchThread->wait();
    }
}

void StartupContent::addSeparatorLine(const QString &style)
{
    auto *line = new QWidget(this);
    line->setFixedHeight(1);
    line->setStyleSheet(style);
    line->setAttribute(Qt::WA_StyledBackground);
    m_mainLayout->addWidget(line);
}

void StartupContent::initTopBar()
{
    m_topBar = new QWidget(this);
    m_topBar->setFixedHeight(51);
    m_topBar->setStyleSheet(QStringLiteral("background-color: #FFFFFF;"));
    auto *bar = new QHBoxLayout(m_topBar);
    bar->setContentsMargins(0, 0, 0, 0);

    m_searchEdit = new SvgLineEdit(QStringLiteral(":/Skin/themes/main/edit_search_icon.svg"), m_topBar);
    m_searchEdit->setPlaceholderText(QStringLiteral("请输入搜索内容"));
    m_searchEdit->setFixedSize(240, 30);
    m_searchEdit->setStyleSheet(QStringLiteral(
        "QLineEdit{background-color:#FFFFFF;border:1px solid #CCCCCC;border-radius:6px;padding-left:26px;"
        "font-family:Microsoft YaHei;font-size:12px;color:#999999;}"));

    m_modeButton = new SvgButton(m_topBar);
    m_modeButton->setFixedSize(74, 18);
    m_modeButton->setStyleSheet(QLatin1String(kCaptionStyle));
    m_modeButton->setTextOffset(14, 0);
    m_modeButton->setCursor(Qt::PointingHandCursor);
    updateListIconState();

    const QString clearNormal = QStringLiteral(":/Skin/themes/main/btn_clear_history_normal.svg");
    const QString clearHover = QStringLiteral(":/Skin/themes/main/btn_clear_history_hover.svg");
    m_clearButton = new SvgButton(clearNormal, clearHover, clearHover, clearNormal, m_topBar);
    m_clearButton->setText(QStringLiteral("清除记录"));
    m_clearButton->setFixedSize(74, 18);
    m_clearButton->setStyleSheet(QLatin1String(kCaptionStyle));
    m_clearButton->setTextOffset(14, 0);
    m_clearButton->setCursor(Qt::PointingHandCursor);

    bar->addSpacing(30);
    bar->addWidget(m_searchEdit);
    bar->addStretch();
    bar->addWidget(m_modeButton);
    bar->addSpacing(32);
    bar->addWidget(m_clearButton);
    bar->addSpacing(30);
    m_mainLayout->addWidget(m_topBar);
}

// Stores the new list through the reference, so the caller's m_lists slot is set on return. The
// header and the list delegate match the initial m_mode, eListMode.
QWidget *StartupContent::initPage(PromptListWidget *&list, const QString &emptyText, const QString &style)
{
    auto *page = new QWidget(m_stack);
    page->setStyleSheet(QStringLiteral("background-color: #FFFFFF;"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(19);
    layout->addWidget(createHeaderWidget());
    auto *row = new QHBoxLayout;
    list = new PromptListWidget(page);
    list->setPromptImage(QStringLiteral(":/Skin/themes/main/empty_tips.svg"));
    list->setPromptText(emptyText);
    list->setStyleSheet(style);
    // The view does not own its delegate; the list as parent deletes this one unless applyMode
    // replaces it earlier.
    list->setItemDelegate(new StartupListctrlDelegate(list));
    list->setMouseTracking(true);
    row->addSpacing(30);
    row->addWidget(list);
    row->addSpacing(5);
    layout->addLayout(row);
    m_stack->addWidget(page);
    return page;
}

QWidget *StartupContent::createHeaderWidget()
{
    auto *header = new QWidget(this);
    header->setObjectName(QLatin1String(kHeaderName));
    header->setFixedHeight(18);
    header->setStyleSheet(QStringLiteral("background-color: #FFFFFF;"));
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addSpacing(31);
    const QString style = QStringLiteral("font-family:Microsoft YaHei;font-size: 14px; color: #333333;border: none;");
    // A width of 0 means not fixed: the first two columns are held at 386 and 150 pixels, and the
    // last label takes what is left.
    const struct { const char *text; int width; } columns[] = {{"文件名", 386}, {"浏览时间", 150}, {"所在目录", 0}};
    for (const auto &column : columns) {
        auto *label = new QLabel(QString::fromUtf8(column.text), header);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setStyleSheet(style);
        if (column.width > 0)
            label->setFixedWidth(column.width);
        layout->addWidget(label);
    }
    return header;
}

void StartupContent::removeHeaderWidget(QVBoxLayout *layout)
{
    if (layout == nullptr)
        return;
    for (int i = 0; i < layout->count(); ++i) {
        // widget() is null for spacers and nested layouts, such as the list's row.
        QWidget *widget = layout->itemAt(i)->widget();
        if (widget != nullptr && widget->objectName() == QLatin1String(kHeaderName)) {
            layout->removeWidget(widget);
            // Leaving a layout does not hide a widget, and deleteLater waits for the event loop,
            // so without hide() the header would stay visible until then.
            widget->hide();
            widget->deleteLater();
            return;
        }
    }
}

PromptListWidget *StartupContent::list(int pageId) const
{
    return pageId >= 0 && pageId < 4 ? m_lists[pageId] : nullptr;
}

int StartupContent::currentPage() const
{
    return m_stack->currentIndex();
}

// Ids outside 0 to 2 are ignored. Refusing 3 keeps m_currentId from ever naming the search page,
// so onTextSearched has a page to go back to.
void StartupContent::switchContentByID(long long id)
{
    if (id < 0 || id > 2)
        return;
    m_currentId = int(id);
    m_stack->setCurrentIndex(m_currentId);
}

void StartupContent::addRow(PromptListWidget *list, const HistoryInfo &info)
{
    const auto mode = m_mode == eListMode ? StartupListMode::List : StartupListMode::Thumbnail;
    list->insertItem(info.filePath, new RecentHistoryItem(info, mode));
}

// Rebuilds both lists from the database. clear() deletes the items, so no item pointer into these
// lists may be used after this call. A favourite gets an item in each list: 5 records with 2
// favourites give 5 and 2 rows.
void StartupContent::queryRecentHistory()
{
    m_lists[0]->clear();
    m_lists[1]->clear();
    for (const QVariantMap &row : HistoryDB::getInstance()->fetchAll()) {
        const HistoryInfo info = HistoryInfo::fromRow(row);
        if (info.isFaved)
            addRow(m_lists[1], info);
        addRow(m_lists[0], info);
    }
    updateListCount();
}

// UniqueConnection keeps a repeated call from running the slot twice per signal. Connecting before
// load() means a signal raised during loading is not missed.
void StartupContent::queryDesktopFiles()
{
    FileCollection *collection = FileCollection::getInstance();
    connect(collection, &FileCollection::updateListView, this, &StartupContent::onUpdateListView,
            Qt::UniqueConnection);
    collection->load();
}

void StartupContent::onUpdateListView(const FileSearcher::SearcherType &type)
{
    if (type != FileSearcher::Desktop)
        return;
    // The collection holds the latest walk whole: show it in place of the earlier rows.
    m_lists[2]->clear();
    for (const FileInfo &file : FileCollection::getInstance()->findData(type)) {
        // The record is built from the file's own data: openedTime holds the modification time in
        // seconds, and fields not set here keep their defaults.
        HistoryInfo info;
        info.filePath = file.absoluteFilePath;
        info.fileSize = file.size;
        info.fileFormat = Comm::getLowercaseFileExtensionWithoutDot(file.absoluteFilePath);
        info.openedTime = file.lastModified.toSecsSinceEpoch();
        info.fileName = file.fileName;
        addRow(m_lists[2], info);
    }
    updateListCount();
}

// Search results have no navigation entry, so list 3 is not counted. The cast is needed because
// m_nav points to const while the setters change the object.
void StartupContent::updateListCount()
{
    auto *nav = const_cast<StartupNav *>(m_nav);
    if (nav == nullptr)
        return;
    nav->setRecentProjectCount(m_lists[0]->count());
    nav->setFavCount(m_lists[1]->count());
    nav->setMyDesktopCount(m_lists[2]->count());
}

// The images stand for the mode a click leads to, while the text names the current one.
void StartupContent::updateListIconState()
{
    const bool list = m_mode == eListMode;
    const QString normal = list ? QStringLiteral(":/Skin/themes/main/btn_switch_thumb_normal.svg")
                                : QStringLiteral(":/Skin/themes/main/btn_switch_list_normal.svg");
    const QString hover = list ? QStringLiteral(":/Skin/themes/main/btn_switch_thumb_hover.svg")
                               : QStringLiteral(":/Skin/themes/main/btn_switch_list_hover.svg");
    m_modeButton->setImages(normal, hover, hover, normal);
    m_modeButton->setText(list ? QStringLiteral("列表模式") : QStringLiteral("缩略图模式"));
    m_modeButton->update();
}

// Expects m_mode to have just changed: the list branch inserts a header without looking for an
// existing one, so running it twice in list mode would give two.
void StartupContent::applyMode(PromptListWidget *list, QVBoxLayout *page)
{
    QAbstractItemDelegate *old = list->itemDelegate();
    if (m_mode == eThumbnailMode) {
        list->setViewMode(QListView::IconMode);
        list->setMovement(QListView::Static);
        list->setIconSize(QSize(141, 200));
        list->setResizeMode(QListView::Adjust);
        list->setSpacing(23);
        removeHeaderWidget(page);
        list->setItemDelegate(new StartupThumbnailDelegate(list));
    } else {
        list->setViewMode(QListView::ListMode);
        list->setMovement(QListView::Free);
        list->setIconSize(QSize(-1, -1));
        list->setResizeMode(QListView::Fixed);
        list->setSpacing(0);
        page->insertWidget(0, createHeaderWidget());
        list->setItemDelegate(new StartupListctrlDelegate(list));
    }
    // setItemDelegate does not delete the previous delegate, so it is freed here, once the view
    // has let go of it.
    delete old;

    // Rows carry the text and size of the mode they were built in: build them again for the new one.
    QList<HistoryInfo> infos;
    for (int i = 0; i < list->count(); ++i)
        if (auto *item = dynamic_cast<RecentHistoryItem *>(list->item(i)))
            infos.append(item->getInfo());
    list->clear();
    for (const HistoryInfo &info : infos)
        addRow(list, info);
}

// m_mode flips first because applyMode, addRow and updateListIconState read it. Hidden lists
// change too, so all four stay in the same mode.
void StartupContent::onSwitchListMode()
{
    m_mode = m_mode == eListMode ? eThumbnailMode : eListMode;
    for (int id : {0, 2, 1, 3})
        applyMode(m_lists[id], pageLayout(m_pages[id]));
    updateListIconState();
    update();
}

// Only Yes goes on; with another answer nothing is touched. List 2 does not come from the history
// and stays as it is.
void StartupContent::onClearHistory()
{
    const auto answer = MsgBox::showQuestion(nullptr, QStringLiteral("提示"), QStringLiteral("是否需要清除所有数据？"),
                                             QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    if (answer != QMessageBox::Yes)
        return;
    HistoryDB::getInstance()->clearAllRecords();
    queryRecentHistory();
}

void StartupContent::openInMainWindow(const QString &path)
{
    if (m_startup != nullptr && m_startup->mWnd() != nullptr)
        m_startup->mWnd()->openFile(path);
}

// The refill deletes item, so the path is used before it and row must not be touched afterwards.
void StartupContent::onHistoryActivateResult(QListWidgetItem *item)
{
    auto *row = dynamic_cast<RecentHistoryItem *>(item);
    if (row == nullptr)
        return;
    openInMainWindow(row->getInfo().filePath);
    queryRecentHistory();
}

// The worker has no parent because an object with a parent cannot be moved to another thread; it
// is deleted when the thread finishes. A searchFinished raised on the worker thread is queued to
// this one, so onSearchFinished may touch widgets.
void StartupContent::initSearch()
{
    m_searchThread = new QThread(this);
    m_search = new StartupSearch;
    m_search->moveToThread(m_searchThread);
    connect(m_searchThread, &QThread::started, m_search, &StartupSearch::performSearch);
    connect(m_search, &StartupSearch::searchFinished, this, &StartupContent::onSearchFinished);
    connect(m_searchThread, &QThread::finished, m_search, &QObject::deleteLater);
    m_searchThread->start(QThread::InheritPriority);
}

// Emptying the text does not stop a running search: a late result still fills list 3 but does not
// bring its page forward.
void StartupContent::onTextSearched(const QString &text)
{
    if (text.isEmpty()) {
        m_stack->setCurrentIndex(m_currentId);
        return;
    }
    m_stack->setCurrentIndex(3);
    // Handed over even before the worker has entered its loop: it searches the newest text once it does.
    m_search->addSearchData(text);
}

// Reads the result when the queued call runs, not when the signal was sent, so it shows what the
// worker holds by then.
void StartupContent::onSearchFinished()
{
    m_lists[3]->clear();
    for (const QVariantMap &row : m_search->result())
        addRow(m_lists[3], HistoryInfo::fromRow(row));
}
