#include "Toolbar.h"

#include <algorithm>

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "AnnotToolCont.h"
#include "Canvas.h"
#include "ConvertToolCont.h"
#include "DialogHooks.h"
#include "ErrorHandler.h"
#include "InstalledHook.h"
#include "IDocument.h"
#include "MsgBox.h"
#include "PageNavigation.h"
#include "PageToolCont.h"
#include "PrintEntry.h"
#include "ProtectRowFactory.h"
#include "ReadToolCont.h"
#include "ScrollableToolBar.h"
#include "SearchBar.h"
#include "ShadowMenu.h"
#include "Sidebar.h"
#include "StatusBar.h"
#include "SkinStates.h"
#include "SvgButton.h"
#include "SvgLineEdit.h"
#include "ToolNavBar.h"
#include "Workbench.h"
#include "ZoomScaleInfo.h"

namespace {

using InstalledHandlerFactory = InstalledHook<struct HandlerFactoryTag, Engineer::HandlerFactory>;
using InstalledErrorReport = InstalledHook<struct ErrorReportTag, Toolbar::ErrorReport>;
using InstalledUnreadablePagesReport = InstalledHook<struct UnreadablePagesReportTag, Toolbar::UnreadablePagesReport>;

const char *const kSeparatorStyle = "QLabel {    min-width: 1px;    max-width: 1px;    min-height: 17px;    "
                                    "max-height: 17px;    background-color: #D8D8D8;    border-radius: 0px;}";

}  // namespace

void Toolbar::setHandlerFactory(Engineer::HandlerFactory factory)
{
    InstalledHandlerFactory::install(std::move(factory));
}

void Toolbar::setErrorReport(ErrorReport report)
{
    InstalledErrorReport::install(std::move(report));
}

void Toolbar::setUnreadablePagesReport(UnreadablePagesReport report)
{
    InstalledUnreadablePagesReport::install(std::move(report));
}

QString Toolbar::unreadablePagesMessage(const std::vector<int> &pages)
{
    QStringList numbers;
    for (size_t i = 0; i < pages.size() && i < 10; ++i)
        numbers << QString::number(pages[i] + 1);
    if (pages.size() > 10)
        numbers << QStringLiteral("…");
    return QStringLiteral("文档中有 %1 页无法读取（第 %2 页），这些页面显示为空白或不完整。")
        .arg(pages.size())
        .arg(numbers.join(QStringLiteral("、")));
}

Toolbar::Toolbar(Canvas *canvas, QWidget *parent)
    : QFrame(parent), m_workbench(dynamic_cast<Workbench *>(parent)), m_canvas(canvas)
{
    setFixedHeight(kExpandedHeight);
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(0);
    buildTopRow();
    buildRowStack();
    // Nothing to save, undo or redo in a reader.
    m_btnSave->setEnabled(false);
    m_btnUndo->setEnabled(false);
    m_btnRedo->setEnabled(false);
    followCanvasZoom();
}

void Toolbar::followCanvasZoom()
{
    disconnect(m_zoomFollow);
    if (!m_canvas)
        return;
    // The zoom a fit mode works out (also anew when the view is resized) shows in both zoom boxes.
    m_zoomFollow = connect(m_canvas.data(), &Canvas::zoomFactorChanged, this, [this](double factor) {
        const QString zoom = ZoomScaleInfo::zoomText(factor);
        if (StatusBar *bar = statusBar())
            bar->updateStatusScaleRatio(zoom);
        if (ToolContainer *reading = getToolContainer(Reading))
            reading->updateToolbarScaleRatio(zoom);
    });
}

Toolbar::~Toolbar()
{
    closeDocument();
}

void Toolbar::buildTopRow()
{
    m_topRow = new QWidget(this);
    m_topRow->setFixedHeight(kTopRowHeight);
    m_topRow->setStyleSheet(QStringLiteral("QWidget{background-color: #F4F6F7;border-top: 0px;border-bottom: 1px "
                                           "solid #DDDDDD;border-left: 0px;border-right: 0px;}"));
    auto *row = new QHBoxLayout(m_topRow);
    row->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->addWidget(m_topRow);

    auto makeButton = [this](const SkinStates &skin, QSize size, const QString &tooltip) {
        return ToolContainer::makeSkinnedButton<SvgButton>(skin, size, tooltip, m_topRow);
    };
    m_btnFile = makeButton(skinStates(QStringLiteral(":/Skin/themes/reader/btn_file")), {52, 20},
                           QStringLiteral("文件"));
    m_btnFile->setText(QStringLiteral("文件"));
    m_btnFile->setTextOffset(8, 0);
    m_btnFile->setStyleSheet(QStringLiteral("font-family:Microsoft YaHei;font-size: 12px; color: #333333;"));
    m_btnHome = makeButton(skinStates(QStringLiteral(":/Skin/themes/reader/btn_home")), {20, 20},
                           QStringLiteral("首页"));
    m_btnOpen = makeButton(skinStates(QStringLiteral(":/Skin/themes/reader/btn_open")), {20, 20},
                           QStringLiteral("打开"));
    m_btnSave = makeButton(skinStates(QStringLiteral(":/Skin/themes/reader/btn_save")), {20, 20},
                           QStringLiteral("保存"));
    m_btnPrint = makeButton(skinStates(QStringLiteral(":/Skin/themes/reader/btn_print")), {20, 20},
                            QStringLiteral("打印"));
    m_btnUndo = makeButton(skinStates(QStringLiteral(":/Skin/themes/reader/btn_undo")), {20, 20},
                           QStringLiteral("撤销"));
    m_btnRedo = makeButton(skinStates(QStringLiteral(":/Skin/themes/reader/btn_redo")), {20, 20},
                           QStringLiteral("还原"));
    m_btnMore = makeButton(skinStates(QStringLiteral(":/Skin/themes/reader/btn_more")), {20, 20},
                           QStringLiteral("更多"));
    m_btnAdjustable = makeButton(skinStates(QStringLiteral(":/Skin/themes/main/btn_uparrow")), {9, 9},
                                 QStringLiteral("收缩/隐藏"));
    m_separator1 = new QLabel(m_topRow);
    m_separator2 = new QLabel(m_topRow);
    m_separator1->setStyleSheet(QLatin1String(kSeparatorStyle));
    m_separator2->setStyleSheet(QLatin1String(kSeparatorStyle));

    const QString tabStyle = QStringLiteral(
        "QPushButton {    border: none;    background-color: transparent;    font-family: 'Microsoft YaHei';    "
        "font-weight: 400;    font-size: 12px;    color: #333333;    text-align: left;    font-style: normal;    "
        "text-transform: none;}QPushButton:hover {    color: #2371F3;}QPushButton:pressed {    color: #2371F3;}");
    auto makeTab = [&](const QString &text) {
        auto *button = new QPushButton(text, m_topRow);
        button->setToolTip(text);
        button->setFixedSize(24, 16);
        button->setStyleSheet(tabStyle);
        button->setCursor(Qt::PointingHandCursor);
        return button;
    };
    m_btnReader = makeTab(QStringLiteral("阅读"));
    m_btnReader->setCheckable(true);
    m_btnReader->setChecked(true);
    m_btnConvert = makeTab(QStringLiteral("转换"));
    m_btnPage = makeTab(QStringLiteral("页面"));
    m_btnProtect = makeTab(QStringLiteral("保护"));

    m_searchEdit = new SvgLineEdit(QStringLiteral(":/Skin/themes/reader/edit_search_icon.svg"), m_topRow);
    m_searchEdit->setFixedSize(120, 24);
    m_searchEdit->setPlaceholderText(QStringLiteral("搜索与替换"));
    m_searchEdit->setCursor(Qt::PointingHandCursor);
    m_searchEdit->setStyleSheet(QStringLiteral(
        "QLineEdit {background: #E3E7EA; border-radius: 6px; border: 1px solid #CCCCCC; padding-left: 26px;"
        " font-family: 'Microsoft YaHei'; font-size: 12px; color: #999999;}"
        "QLineEdit::placeholder {color: #999999; font-size: 12px; font-family: 'Microsoft YaHei';}"));

    m_navBar = new ToolNavBar(m_topRow);
    m_navBar->setLineColor(QColor(0x23, 0x71, 0xF3));
    for (QPushButton *tab : {m_btnReader, m_btnConvert, m_btnPage, m_btnProtect})
        m_navBar->addWidget(tab);
    m_navBar->setCurrentButton(m_btnReader);

    // In a narrow window the row scrolls, as the tool rows do, instead of drawing its controls over each other;
    // the collapse button stays at the right end.
    m_topStrip = new ScrollableToolBar(m_topRow);
    m_topStrip->setFrameShape(QFrame::NoFrame);
    // The row's rule draws the bottom line once: the strip and its inner widgets draw no border of their own.
    m_topStrip->setStyleSheet(QStringLiteral("ScrollableToolBar, QWidget#qt_scrollarea_viewport, "
                                             "QWidget#topRowControls { border: none; }"));
    QHBoxLayout *controls = m_topStrip->scrollableLayout();
    controls->parentWidget()->setObjectName(QStringLiteral("topRowControls"));
    controls->setSpacing(row->spacing());
    controls->addSpacing(19);
    controls->addWidget(m_btnFile);
    controls->addSpacing(19);
    controls->addWidget(m_separator1);
    controls->addSpacing(20);
    for (SvgButton *button : {m_btnHome, m_btnOpen, m_btnSave, m_btnPrint, m_btnUndo, m_btnRedo, m_btnMore}) {
        controls->addWidget(button);
        controls->addSpacing(14);
    }
    controls->addWidget(m_separator2);
    controls->addSpacing(30);
    controls->addWidget(m_navBar);
    controls->addSpacing(30);
    controls->addWidget(m_searchEdit);
    controls->addStretch();
    row->addWidget(m_topStrip, 1);
    row->addWidget(m_btnAdjustable);
    row->addSpacing(10);

    // Printing waits for a document.
    m_btnSave->setEnabled(false);
    m_btnUndo->setEnabled(false);
    m_btnPrint->setEnabled(false);
    m_btnRedo->setEnabled(false);

    connect(m_btnFile, &SvgButton::clicked, this, &Toolbar::onBtnFilesClick);
    connect(m_btnHome, &SvgButton::clicked, this, &Toolbar::onBtnHomeClick);
    connect(m_btnOpen, &SvgButton::clicked, this, &Toolbar::onBtnOpenFileClick);
    connect(m_btnSave, &SvgButton::clicked, this, &Toolbar::onBtnSaveAs);
    connect(m_btnPrint, &SvgButton::clicked, this, &Toolbar::onBtnPrint);
    connect(m_btnUndo, &SvgButton::clicked, this, &Toolbar::onBtnUndo);
    connect(m_btnRedo, &SvgButton::clicked, this, &Toolbar::onBtnRedo);
    connect(m_btnMore, &SvgButton::clicked, this, &Toolbar::onBtnMoreClick);
    connect(m_btnReader, &QPushButton::clicked, this, &Toolbar::onBtnReaderClick);
    connect(m_btnConvert, &QPushButton::clicked, this, &Toolbar::onBtnConvertClick);
    connect(m_btnPage, &QPushButton::clicked, this, &Toolbar::onBtnPageerClick);
    connect(m_btnProtect, &QPushButton::clicked, this, &Toolbar::onBtnProtecterClick);
    connect(m_btnAdjustable, &SvgButton::clicked, this, &Toolbar::onBtnAdjustableClick);
    connect(m_searchEdit, &QLineEdit::returnPressed, this, &Toolbar::onStartSearchText);
}

void Toolbar::buildRowStack()
{
    m_stack = new QStackedWidget(this);
    m_stack->setStyleSheet(QStringLiteral("QStackedWidget {background-color: #FFFFFF;border-top: 0px;"
                                          "border-bottom: 1px solid #DDDDDD;border-left: 0px;border-right: 0px;}"));
    m_stack->setFixedHeight(kExpandedHeight - kTopRowHeight);
    m_mainLayout->addWidget(m_stack);

    // The rows by id. Only the reading row shows when a tab opens: the others are made once the tab's first
    // page has been painted (or at once when something asks for one), so a new tab shows its page sooner. The
    // protection row comes from the maker the program installs (the seal check lives in tools/). Each row is
    // made inside the stack: moving a styled row there afterwards would restyle every widget of it once more.
    ensureRow(Reading);
    m_stack->setCurrentWidget(m_rows.value(Reading));
}

ToolContainer *Toolbar::ensureRow(int id)
{
    if (id < Reading || id > Protection)
        return nullptr;
    // Rows are made in id order, so a row's page in the stack is its id: a row asked for early brings the
    // rows before it along.
    for (int next = int(m_rows.size()); next <= id; ++next) {
        ToolContainer *row = nullptr;
        switch (next) {
        case Reading: row = new ReadToolCont(m_stack); break;
        case Annotation: row = new AnnotToolCont(m_stack); break;
        case Conversion: row = new ConvertToolCont(m_stack); break;
        case Page: row = new PageToolCont(m_stack); break;
        default: row = createProtectRow(m_stack); break;
        }
        row->setToolbar(this);
        m_rows.insert(next, row);
        m_stack->addWidget(row);
        if (m_docStatusApplied)
            applyDocStatus(row);
    }
    return m_rows.value(id);
}

void Toolbar::buildHiddenRows()
{
    ensureRow(Protection);
}

void Toolbar::makeHiddenRowsSoon()
{
    if (m_hiddenRowsScheduled)
        return;
    m_hiddenRowsScheduled = true;
    QTimer::singleShot(0, this, &Toolbar::buildHiddenRows);
}

Canvas *Toolbar::getCanvas() const
{
    return m_canvas.data();
}

void Toolbar::setCanvas(Canvas *canvas)
{
    m_canvas = canvas;
    followCanvasZoom();
}

ToolContainer *Toolbar::getToolContainer(const TbInfo &id) const
{
    // Asking for a row is the same as having it: a row not made yet is made now.
    return const_cast<Toolbar *>(this)->ensureRow(id);
}

SvgButton *Toolbar::topButton(const QString &tooltip) const
{
    for (SvgButton *button : m_topRow->findChildren<SvgButton *>())
        if (button->toolTip() == tooltip)
            return button;
    return nullptr;
}

QPushButton *Toolbar::tabButton(int id) const
{
    switch (id) {
    case Reading: return m_btnReader;
    case Conversion: return m_btnConvert;
    case Page: return m_btnPage;
    case Protection: return m_btnProtect;
    default: return nullptr;
    }
}

// ---- opening and closing ----

bool Toolbar::openDocument(const QString &path)
{
    return open(path, [&path](Engineer &document) { return document.load(path); });
}

bool Toolbar::generateDocument(const QString &path)
{
    return open(path, [&path](Engineer &document) { return document.generateDocument(path); });
}

bool Toolbar::generateImageDocument(const QString &path, const QString &imagePath)
{
    return open(path,
                [&path, &imagePath](Engineer &document) { return document.generateImageDocument(path, imagePath); });
}

bool Toolbar::open(const QString &path, const Operation &operation)
{
    m_openCancelled = false;
    // Without a canvas there is nowhere to show a document: nothing is loaded.
    if (path.isEmpty() || !m_canvas)
        return false;
    closeDocument();
    m_engineer = Engineer::makeEngineer();
    if (const Engineer::HandlerFactory &factory = InstalledHandlerFactory::get())
        m_engineer->setHandlerFactory(factory);
    connectEngineObject();
    // The load reports its status while it runs: rows enabled, or the error box, before it returns.
    if (operation(*m_engineer) == ErrorHandler::NoError) {
        // A worker asks which pages the open found unreadable (behind whatever holds the engine), and they are
        // told with the pages found drawn in part.
        m_engineer->readForWindow(
            this,
            [](ofd::IDocument &document, const ofd::RenderControl &) { return document.unreadablePages(); },
            [this, document = std::weak_ptr<Engineer>(m_engineer)](const std::vector<int> &pages) {
                if (pages.empty() || document.lock() != m_engineer)
                    return;
                m_pagesDrawnInPart.insert(m_pagesDrawnInPart.end(), pages.begin(), pages.end());
                reportPagesDrawnInPart();
            });
        m_canvas->setDocument(m_engineer.get());
        // Binding leaves no page current until the view moves; the document opens at its first page, so the
        // page entries show it at once.
        if (m_canvas->pageNavigation()->currentPage() < 0)
            m_canvas->gotoPage(0);
        return true;
    }
    m_openCancelled = m_engineer->passwordCancelled();
    closeDocument();
    return false;
}

void Toolbar::showPagesNotWhole(const std::vector<int> &pages)
{
    QWidget *box = reportPagesNotWhole(pages);
    m_partNoticeBox = box;
    // Pages found drawn in part while the box shows are told when it closes. A widget says it is destroyed
    // before guarded pointers to it clear, so the box lets go of itself here.
    if (box) {
        connect(box, &QObject::destroyed, this, [this, box] {
            if (m_partNoticeBox == box)
                m_partNoticeBox = nullptr;
            reportPagesDrawnInPart();
        });
    }
}

QWidget *Toolbar::reportPagesNotWhole(const std::vector<int> &pages)
{
    // A page that could not be read must not pass for a blank one: the user is told which pages they are
    // (the engine's log names each page's part). The box does not block: the rest of the document is there.
    if (pages.empty())
        return nullptr;
    qWarning() << pages.size() << "pages of" << m_engineer->getCurOpenFile() << "could not be read";
    if (const UnreadablePagesReport &report = InstalledUnreadablePagesReport::get()) {
        report(this, pages);
        return nullptr;
    }
    auto *box = new MsgBox(window(), QStringLiteral("部分页面无法读取"), unreadablePagesMessage(pages));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    showOverWindow(box);
    return box;
}

void Toolbar::pageDrawnInPart(int page)
{
    // Pages drawn in part come one render at a time: they are gathered, and the user sees one box at a time
    // (the pages that come while it shows follow when it closes).
    m_pagesDrawnInPart.push_back(page);
    if (m_partNoticeDue)
        return;
    m_partNoticeDue = true;
    QTimer::singleShot(0, this, &Toolbar::reportPagesDrawnInPart);
}

void Toolbar::reportPagesDrawnInPart()
{
    m_partNoticeDue = false;
    if (m_partNoticeBox || m_pagesDrawnInPart.empty() || !m_engineer)
        return;
    std::vector<int> pages;
    pages.swap(m_pagesDrawnInPart);
    std::sort(pages.begin(), pages.end());
    // A page the open found unreadable is drawn in part as well: told once.
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    showPagesNotWhole(pages);
}

void Toolbar::showOverWindow(QWidget *box)
{
    // A file named at start opens before the window shows: the box waits for it, so that it comes up over
    // the window rather than under it.
    QPointer<QWidget> guarded(box);
    QTimer::singleShot(50, this, [this, guarded] {
        if (!guarded)
            return;
        if (!window()->isVisible()) {
            showOverWindow(guarded);
            return;
        }
        guarded->show();
        guarded->raise();
        guarded->activateWindow();
    });
}

void Toolbar::closeDocument()
{
    if (!m_engineer)
        return;
    // Every worker that reads the document is stopped before the engine closes, and none is waited for: the
    // tab's search panel aborts the block of pages it is reading (a block still inside the engine ends on its
    // own thread), and the close below asks whatever else runs in the engine to stop.
    if (SearchBar *search = searchPanel())
        search->cancel();
    // The canvas lets go next: a render in progress is aborted, and its answer dropped.
    if (m_canvas && m_canvas->document() == m_engineer.get())
        m_canvas->setDocument(nullptr);
    // Rows with work of their own on the document (the seal check) drop what they have queued.
    emit documentClosing();
    disconnect(m_engineer.get(), nullptr, this, nullptr);
    m_engineer->close();
    m_engineer.reset();
    m_docStatusApplied = false;
    // Notices of the closed document's pages close with it (the box is the window's, which outlives the tab),
    // and those not shown yet are not shown for the next one.
    m_pagesDrawnInPart.clear();
    if (QWidget *box = m_partNoticeBox.data()) {
        m_partNoticeBox = nullptr;
        box->close();
    }
}

void Toolbar::connectEngineObject()
{
    if (m_engineer) {
        connect(m_engineer.get(), &Engineer::statusChanged, this, &Toolbar::onDocumentOpenStatus);
        // Reported on the render thread; a report of a document closed meanwhile is not this one's.
        connect(m_engineer.get(), &Engineer::pageDrawnInPart, this,
                [this, document = std::weak_ptr<Engineer>(m_engineer)](int page) {
                    if (document.lock() == m_engineer)
                        pageDrawnInPart(page);
                });
    }
    if (m_canvas) {
        // A second open on this toolbar must not add a second connection.
        PageNavigation *navigation = m_canvas->pageNavigation();
        connect(navigation, &PageNavigation::currentPageChanged, this, &Toolbar::onCurrentPageChanged,
                Qt::UniqueConnection);
        connect(navigation, &PageNavigation::pageCountChanged, this, &Toolbar::onPageCountChanged,
                Qt::UniqueConnection);
    }
}

void Toolbar::onDocumentOpenStatus(Engineer::Status status)
{
    if (status == Engineer::Ready) {
        updateDocStatus();
    } else if (status == Engineer::Error && m_engineer) {
        // A cancelled password prompt is the user's own choice: nothing to report.
        if (m_engineer->passwordCancelled())
            return;
        if (const ErrorReport &report = InstalledErrorReport::get())
            report(m_engineer->error());
        else
            ErrorHandler::showErrorDialog(m_engineer->error(), nullptr);
    }
}

void Toolbar::updateDocStatus()
{
    m_btnPrint->setEnabled(true);
    if (!m_canvas)
        return;
    if (StatusBar *bar = statusBar()) {
        bar->updateStatusScaleRatio(ZoomScaleInfo::zoomText(m_canvas->zoomFactor()));
        bar->updateStatusbarSingleDoublePage(m_canvas->pageDisplayMode());
        bar->updateStatusbarContinuous(m_canvas->readMode() == Canvas::Continuous);
    }
    m_docStatusApplied = true;
    for (ToolContainer *row : m_rows)
        applyDocStatus(row);
}

void Toolbar::applyDocStatus(ToolContainer *row)
{
    if (!m_canvas)
        return;
    row->setEngineer(m_engineer.get());
    row->updateToolbarButtonStatus(true);
    row->updateToolbarScaleRatio(ZoomScaleInfo::zoomText(m_canvas->zoomFactor()));
    row->updateToolbarSingleDoublePage(m_canvas->pageDisplayMode());
    row->updateToolbarContinuous(m_canvas->readMode() == Canvas::Continuous);
    row->updatTollbarMouseShape(m_canvas->getMouseShape());
}

void Toolbar::onCurrentPageChanged(int page)
{
    if (!m_canvas)
        return;
    const int count = m_canvas->pageNavigation()->pageCount();
    ToolContainer *reading = getToolContainer(Reading);
    StatusBar *bar = statusBar();
    reading->updateToolbarMaxPageNum(count);
    if (bar)
        bar->updateStatusbarMaxPageNum(count);
    reading->updateToolbarCurPageNum(page);
    if (bar)
        bar->updateStatusbarCurPageNum(page);
}

void Toolbar::onPageCountChanged(int count)
{
    qDebug() << "pageCount=" << count;
}

// ---- the top row ----

void Toolbar::onBtnFilesClick()
{
    auto *from = qobject_cast<SvgButton *>(sender());
    if (!from)
        return;
    ShadowMenu menu(this, false);
    QAction *open = menu.addAction(QIcon(QStringLiteral(":/Skin/themes/menu/menu_icon_main_item_open.svg")),
                                   QStringLiteral("打开文件"));
    menu.addSeparator();
    QAction *print = menu.addAction(QIcon(QStringLiteral(":/Skin/themes/menu/menu_icon_main_item_print.svg")),
                                    QStringLiteral("打印"));
    QAction *settings = menu.addAction(QIcon(QStringLiteral(":/Skin/themes/menu/menu_icon_main_item_seting.svg")),
                                       QStringLiteral("设置"));
    QAction *help = menu.addAction(QIcon(QStringLiteral(":/Skin/themes/menu/menu_icon_main_item_help.svg")),
                                   QStringLiteral("帮助"));
    menu.addSeparator();
    QAction *exit = menu.addAction(QIcon(QStringLiteral(":/Skin/themes/menu/menu_icon_main_item_exitapp.svg")),
                                   QStringLiteral("退出"));
    connect(open, &QAction::triggered, this, [this] { openFileDialog(); }, Qt::DirectConnection);
    connect(print, &QAction::triggered, this, [this] { printDocument(this); }, Qt::DirectConnection);
    // The dialogs come through the hooks the program installs at start.
    connect(settings, &QAction::triggered, this, [this] { workspace::showPreferences(this); },
            Qt::DirectConnection);
    connect(help, &QAction::triggered, this, [this] { workspace::showAbout(window()); }, Qt::DirectConnection);
    connect(exit, &QAction::triggered, this, [this] { closeWindow(); }, Qt::DirectConnection);
    menu.exec(from->mapToGlobal(QPoint(0, from->height())) - QPoint(20, 20));
}

void Toolbar::onBtnHomeClick()
{
    showHomeTab();
}

void Toolbar::onBtnOpenFileClick()
{
    if (m_engineer && m_engineer->isOpened())
        return;
    openFileDialogForThisTab();
}

void Toolbar::showRow(int id, int holder)
{
    m_stack->setCurrentWidget(ensureRow(id));
    showHolder(holder);
}

void Toolbar::onBtnReaderClick()
{
    showRow(Reading, 0);
}

void Toolbar::onBtnAnnotClick()
{
    showRow(Annotation, 0);
}

void Toolbar::onBtnConvertClick()
{
    showRow(Conversion, 0);
}

void Toolbar::onBtnPageerClick()
{
    showRow(Page, 1);
}

void Toolbar::onBtnProtecterClick()
{
    showRow(Protection, 0);
}

void Toolbar::switchToPage()
{
    m_navBar->setCurrentButton(m_btnPage);
    showRow(Page, 1);
}

void Toolbar::onBtnAdjustableClick()
{
    const bool wasExpanded = m_expanded;
    m_expanded = !m_expanded;
    const SkinStates arrow = wasExpanded ? skinStates(QStringLiteral(":/Skin/themes/main/btn_downarrow"))
                                         : skinStates(QStringLiteral(":/Skin/themes/main/btn_uparrow"));
    m_stack->setVisible(!wasExpanded);
    setFixedHeight(wasExpanded ? kTopRowHeight : kExpandedHeight);
    m_btnAdjustable->setImages(arrow.normal, arrow.hover, arrow.pressed, arrow.disabled);
}

void Toolbar::onBtnMoreClick()
{
}

void Toolbar::onBtnPrint()
{
    printDocument(this);
}

void Toolbar::printDocument(QWidget *parent)
{
    if (m_canvas && m_canvas->document())
        printEntry::popupPrintDialog(m_canvas, parent);
}

void Toolbar::onBtnSaveAs()
{
}

void Toolbar::onBtnUndo()
{
}

void Toolbar::onBtnRedo()
{
}

void Toolbar::onStartSearchText()
{
    if (!m_engineer)
        return;
    if (Sidebar *sidebar = sideColumn())
        sidebar->searchContext(m_searchEdit->text());
}
