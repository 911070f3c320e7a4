/*
 * Builds the search panel and drives one text search at a time on a second thread. startSearch
 * checks the text and the canvas's document, clears the table and starts thread and worker; the
 * worker's batches go straight into the results model, and a chosen row leads back to the canvas
 * through activateResult. A search that ends by itself and one that is stopped both pass through
 * cancel, which hides the tip and emits searchEnded. Thread and worker are used, and replaced, as
 * a pair.
 */
#include "SearchBar.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

#include "Canvas.h"
#include "CommQssStyle.h"
#include "Engineer.h"
#include "PromptViews.h"
#include "SearchBus.h"
#include "SearchHighlightingDelegate.h"
#include "SearchProgressTips.h"
#include "SearchUtil.h"
#include "SkinStates.h"
#include "SvgButton.h"
#include "TextSearchResultsModel.h"
#include "WorkerThreadEnd.h"

namespace {

// Runs shown on each side of a hit: a hit in run 7 comes with runs 5 to 9, fewer at the edges of a
// page.
constexpr int kContextRadius = 2;

SvgButton *skinButton(const SkinStates &skin, const QSize &size, QWidget *parent)
{
    auto *button = new SvgButton(skin.normal, skin.hover, skin.pressed, skin.disabled, parent);
    button->setFixedSize(size);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QLineEdit *makeEdit(const QString &objectName, int minimumWidth, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setStyleSheet(QStringLiteral("#%1 {    background: #FFFFFF;    border: 1px solid #CCCCCC;    "
                                       "font-family:Microsoft YaHei;    font-size: 12px;    color: #999999;}")
                            .arg(objectName));
    edit->setClearButtonEnabled(true);
    edit->setFixedHeight(30);
    edit->setMinimumWidth(minimumWidth);
    edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return edit;
}

}  // namespace

SearchBar::SearchBar(QWidget *parent) : PanelFrame(QStringLiteral("搜索和替换"), 80, parent)
{
    registerSearchResultsType();
    m_searchContainer = buildSearchContainer();
    m_mainLayout->addWidget(m_searchContainer);
    buildResultsView();

    // The model comes before makeWorker, which connects found to it, and before the column widths,
    // which take effect only on columns a model already supplies.
    m_resultsModel = new TextSearchResultsModel(this);
    m_resultsView->setModel(m_resultsModel);
    makeWorker();
    m_highlightingDelegate = new SearchHighlightingDelegate(this);
    m_resultsView->setItemDelegateForColumn(1, m_highlightingDelegate);
    m_resultsView->setColumnWidth(0, 30);
    m_resultsView->setColumnWidth(1, 200);
    m_resultsView->selectRow(0);

    connect(m_btnPrev, &SvgButton::clicked, this, &SearchBar::onSearchPrevClicked);
    connect(m_btnNext, &SvgButton::clicked, this, &SearchBar::OnSearchNextClicked);
    connect(m_btnSearch, &SvgButton::clicked, this, &SearchBar::onSearchTextClicked);
    connect(m_resultsView, &QAbstractItemView::activated, this, &SearchBar::activateResult);
    connect(m_resultsView, &QAbstractItemView::clicked, this, &SearchBar::activateResult);
    connect(m_resultsView, &PromptTableView::selectionChangedSig, this, &SearchBar::activateResult);
    connect(m_searchEdit, &QLineEdit::returnPressed, this, &SearchBar::start);

    // The edit's own clear button empties the table too.
    if (auto *clearButton = m_searchEdit->findChild<QToolButton *>()) {
        clearButton->setCursor(Qt::PointingHandCursor);
        // Queued, so the table is emptied only after the click has been fully handled, the edit's
        // own clearing included.
        connect(clearButton, &QToolButton::clicked, this, &SearchBar::onClearSearchClicked, Qt::QueuedConnection);
    }
}

// After cancel the current thread is stopped, or is a fresh one never started, so no code of the
// worker can be running when it is deleted from here.
SearchBar::~SearchBar()
{
    cancel();
    delete m_worker;
}

// Runs at construction and again whenever cancel gives the old pair away. Signals emitted by a
// running block are queued to the GUI thread, while the processed(0) from SearchBus::start arrives
// at once, because start is called on the GUI thread. canceled stays unconnected, since
// SearchBar::cancel does its own tidying.
void SearchBar::makeWorker()
{
    m_searchThread = new QThread(this);
    m_worker = new SearchBus();
    m_worker->moveToThread(m_searchThread);
    connect(m_worker, &SearchBus::finished, this, &SearchBar::cancel);
    connect(m_worker, &SearchBus::found, m_resultsModel, &TextSearchResultsModel::insertResults);
    connect(m_worker, &SearchBus::processed, this, [this](int value) {
        if (m_tips)
            m_tips->setProgress(value);
    });
}

QWidget *SearchBar::buildSearchContainer()
{
    auto *container = new QWidget(this);
    container->setAttribute(Qt::WA_StyledBackground);
    container->setFixedHeight(123);
    container->setStyleSheet(QStringLiteral("background-color: #F4F6F7;"));
    auto *rows = new QVBoxLayout(container);
    rows->setContentsMargins(10, 5, 10, 5);
    rows->setSpacing(5);

    auto *searchRow = new QHBoxLayout();
    searchRow->setSpacing(2);
    m_searchEdit = makeEdit(QStringLiteral("searchEdit"), 110, container);
    m_btnPrev = skinButton(skinStates(QStringLiteral(":/Skin/themes/siderbar/search/btn_up_noboder_arrow")),
                           QSize(30, 30), container);
    m_btnNext = skinButton(skinStates(QStringLiteral(":/Skin/themes/siderbar/search/btn_downnoboder_arrow")),
                           QSize(30, 30), container);
    m_btnSearch = skinButton(skinStates(QStringLiteral(":/Skin/themes/siderbar/search/btn_up_search")),
                             QSize(30, 30), container);
    searchRow->addWidget(m_searchEdit);
    searchRow->addWidget(m_btnPrev);
    searchRow->addWidget(m_btnNext);
    searchRow->addWidget(m_btnSearch);
    searchRow->addStretch();
    rows->addLayout(searchRow);

    // Laid out like the others and kept disabled: a reader edits no text.
    m_replaceRow = new QWidget(container);
    auto *replaceRow = new QHBoxLayout(m_replaceRow);
    replaceRow->setContentsMargins(0, 0, 0, 0);
    replaceRow->setSpacing(2);
    m_replaceEdit = makeEdit(QStringLiteral("replaceEdit"), 90, m_replaceRow);
    const QString buttonStyle = QStringLiteral("font-family:Microsoft YaHei;font-size: 12px; color: #999999;");
    m_btnReplaceAll = skinButton(skinStates(QStringLiteral(":/Skin/themes/siderbar/search/btn_up_searchall")),
                                 QSize(75, 30), m_replaceRow);
    m_btnReplaceAll->setText(QStringLiteral("替换全部"));
    m_btnReplaceAll->setStyleSheet(buttonStyle);
    m_btnReplace = skinButton(skinStates(QStringLiteral(":/Skin/themes/siderbar/search/btn_up_replace")),
                              QSize(51, 30), m_replaceRow);
    m_btnReplace->setText(QStringLiteral("替换"));
    m_btnReplace->setStyleSheet(buttonStyle);
    replaceRow->addWidget(m_replaceEdit);
    replaceRow->addWidget(m_btnReplaceAll);
    replaceRow->addWidget(m_btnReplace);
    replaceRow->addStretch();
    m_replaceRow->setEnabled(false);
    rows->addWidget(m_replaceRow);

    auto *optionRow = new QHBoxLayout();
    // The two options nearly fill the panel's width: each keeps the width its caption needs, without side
    // padding, and a gap between them.
    optionRow->setSpacing(10);
    m_wholeWordBox = new QCheckBox(QStringLiteral("全词匹配"), container);
    m_caseBox = new QCheckBox(QStringLiteral("区分大小写"), container);
    for (QCheckBox *box : {m_wholeWordBox, m_caseBox}) {
        box->setStyleSheet(CommQssStyle::getCheck16x16Style() + QStringLiteral("QCheckBox { padding: 5px 0px; }"));
        box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        optionRow->addWidget(box);
    }
    optionRow->addStretch();
    rows->addLayout(optionRow);
    rows->addStretch();
    return container;
}

void SearchBar::buildResultsView()
{
    m_resultsView = new PromptTableView(this);
    setEmptyPrompt(m_resultsView, QStringLiteral(":/Skin/themes/siderbar/empty/icon_no_search.svg"),
                   QStringLiteral("暂未搜索"));
    m_resultsView->setObjectName(QStringLiteral("resultsView"));
    m_resultsView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_resultsView->setAlternatingRowColors(true);
    m_resultsView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_resultsView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_resultsView->horizontalHeader()->show();
    m_resultsView->verticalHeader()->hide();
    m_resultsView->setShowGrid(false);
    m_resultsView->horizontalHeader()->setStyleSheet(QStringLiteral(
        "QHeaderView::section { background-color: #F4F6F7; color: #999999; font-family: Microsoft YaHei;"
        " font-size: 12px; border: 1px solid #DDDDDD; }"
        "QHeaderView::section:hover { background-color: #F4F6F7; color: #999999; border: 1px solid #DDDDDD; }"));
    m_resultsView->setStyleSheet(QStringLiteral(
        "#resultsView { background-color: #F4F6F7; font-family: Microsoft YaHei; font-size: 12px; border: none;"
        " outline: none; color: #000000; }"
        // No side padding: Qt applies an item's padding only where a rule also paints its background (the
        // hovered and the selected row), so side padding would push those rows' page numbers right, out of the
        // narrow page column.
        "#resultsView::item { padding: 4px 0px; }"
        "#resultsView::item:hover { background-color: #D9EAF6; }"
        "#resultsView::item:selected { background-color: #E9EAF2; color: #000000; }"));
    m_mainLayout->addWidget(m_resultsView);
}

// Goes by the thread, so it is still true in the short time between the worker's finished and its
// handling in cancel. After a stop it is false at once, even while the abandoned worker is still
// ending.
bool SearchBar::isSearching() const
{
    return m_searchThread->isRunning();
}

void SearchBar::searchContext(const QString &text)
{
    m_searchEdit->setText(text);
    startSearch(text);
}

void SearchBar::startSearch(const QString &text)
{
    if (m_searchThread->isRunning() || text.isEmpty())
        return;
    Canvas *canvas = this->canvas();
    Engineer *document = canvas ? canvas->document() : nullptr;
    if (!document)
        return;
    // White space only leaves no keywords. This return, like those above, comes before the table
    // is cleared, so a request that cannot run leaves the old results in place.
    const QStringList keywords = SearchUtil::csPdfPrepareSearch(text);
    if (keywords.isEmpty() || !document->isOpened())
        return;

    // Kept from the start of the search, so that the tip shown is the one hidden later, even if
    // the panel has moved to another window by then.
    m_tips = SearchProgressTips::of(window());
    m_tips->showSearchTips();
    m_resultsModel->clear();
    m_highlightingDelegate->setSubstring(text);

    // Always wraps, so the start page decides which hits come first, not which pages are searched.
    Qt::MatchFlags flags = Qt::MatchWrap;
    if (m_caseBox->isChecked())
        flags |= Qt::MatchCaseSensitive;
    m_searchThread->start(QThread::InheritPriority);
    if (!m_worker->start(document, keywords, startPage, flags, kContextRadius, m_wholeWordBox->isChecked())) {
        // Refused (a document without pages): no end will come, so stop here.
        stopThread();
        hideTips();
        emit searchEnded();
    }
}

// Blocks the GUI thread until the search thread has ended, so it is called only where no block is
// under way: after a refusal and after the worker has finished. The thread object stays, and the
// next search starts it again.
void SearchBar::stopThread()
{
    m_searchThread->quit();
    m_searchThread->wait();
}

// Also handles the worker's finished signal. With the thread already stopped it returns silently,
// so an ended search is not announced twice. After a normal finish the removal of posted events
// below loses no hits: found was posted to the GUI thread before finished, so those batches are
// already in the table.
void SearchBar::cancel()
{
    if (!m_searchThread->isRunning())
        return;
    // Comes before the isRunning test. The worker clears its running flag before it emits
    // finished, so a search that ended by itself takes the else branch.
    m_worker->cancel();
    if (m_worker->isRunning()) {
        // The search is asked to stop, and the panel does not wait for it wherever it is: inside the engine,
        // or between blocks handing on what a block found. The thread and its worker end on their own; the
        // panel goes on with new ones.
        m_worker->disconnect();
        // Disconnected first, so that nothing the old worker emits from now on reaches the table
        // or ends a later search.
        endWorkerThreadLater(m_searchThread, m_worker);
        makeWorker();
    } else {
        // The search has ended: only the thread's event loop is left to stop.
        stopThread();
    }
    // Batches of the stopped search still on their way must not reach the table.
    QCoreApplication::removePostedEvents(m_resultsModel, QEvent::MetaCall);
    hideTips();
    emit searchEnded();
}

// m_tips is null before the first search and again once the tip has been destroyed.
void SearchBar::hideTips()
{
    if (m_tips)
        m_tips->hide();
}

void SearchBar::clear()
{
    m_resultsModel->clear();
}

void SearchBar::selectSearchText()
{
    m_searchEdit->selectAll();
    m_searchEdit->setFocus();
}

void SearchBar::onClearSearchClicked()
{
    m_resultsModel->clear();
}

void SearchBar::onSearchTextClicked()
{
    const QString text = m_searchEdit->text();
    if (!text.isEmpty())
        startSearch(text);
}

// Only the selection moves here; the canvas follows through the connection from
// selectionChangedSig to activateResult.
void SearchBar::onSearchPrevClicked()
{
    m_resultsView->selectPreviousRow();
}

void SearchBar::OnSearchNextClicked()
{
    m_resultsView->selectNextRow();
}

// Page 1 is stored as 0. The number is not checked here: one below 1 or past the document's end
// makes the worker refuse the next search.
void SearchBar::setStartPage(int no)
{
    startPage = no - 1;
}

void SearchBar::start()
{
    startSearch(m_searchEdit->text());
}

void SearchBar::activateResult(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // The page is read from column 0 whichever cell was activated. Text that is no number gives 0
    // and is dropped by the test below; page 3 in the table becomes gotoPage(2).
    const int page = m_resultsModel->data(m_resultsModel->index(index.row(), 0), Qt::DisplayRole).toInt();
    if (page >= 1 && canvas())
        canvas()->gotoPage(page - 1);
}
