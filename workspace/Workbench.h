#pragma once
// The page of one document tab: the document's tool bar above a stack of holders, each showing the
// document one way: the document view with the page canvas (index 0) and the page grid (index 1). Both live
// as long as the tab, so switching never rebuilds the canvas or loses its document.
//
// Opening: openDocument and the two generate calls make a new Engineer, load or create the file through it
// and, when that succeeds, bind it to the canvas. A failure shows the "Document Error" box while the load
// runs, except when the user cancelled the password prompt (openCancelled() tells the caller so).
//
// Closing: the canvas lets go of the document before the document is closed or dropped, so a render in
// progress ends and its answer is dropped before the engine goes away.
#include <functional>
#include <memory>

#include <QWidget>

#include "Engineer.h"

class Canvas;
class PageThumbGridHolderWidget;
class QStackedWidget;
class QVBoxLayout;
class Sidebar;
class SidebarCont;
class StatusBar;
class Toolbar;
class Workbench;
class WorkbenchHost;
struct TabInfo;

// One way of showing a tab's document; the base of every holder in a workbench's stack.
class HolderWidget : public QWidget
{
    Q_OBJECT
public:
    // `host` is the window of the holder's workbench; null outside a window.
    HolderWidget(WorkbenchHost *host, QWidget *parent);
    // The page canvas this holder shows the document in; none in the base.
    virtual Canvas *canvas() { return nullptr; }
    // The workbench the holder was made in (the parent at construction, or one of its ancestors, as for the
    // holders made inside the workbench's stack); null outside a workbench.
    Workbench *getWorkbench() const { return _workbench; }
    WorkbenchHost *mWnd() const { return _host; }

protected:
    QVBoxLayout *_layout;

private:
    WorkbenchHost *_host;
    Workbench *_workbench;
};

// The document view of a tab: the side columns, the seal status bar above the page canvas, and the status
// bar along the bottom. It knows its tab record (set by the main window, not owned).
class DocumentHolderWidget : public HolderWidget
{
    Q_OBJECT
public:
    DocumentHolderWidget(WorkbenchHost *host, QWidget *parent);
    // The document view of the toolbar's tab; null for a toolbar outside a workbench, and while the
    // workbench is being taken down.
    static DocumentHolderWidget *of(const Toolbar *toolbar);
    Canvas *canvas() override { return _canvas; }
    void setTabInfo(TabInfo *info) { _tabInfo = info; }
    TabInfo *getTabInfo() const { return _tabInfo; }
    // The side columns left of the canvas and the status bar under it.
    Sidebar *sidebar() const { return _sidebar; }
    SidebarCont *sidebarCont() const { return _sidebarCont; }
    StatusBar *statusbar() const { return _statusbar; }
    // The seal status bar above the canvas, hidden until a seal check reports. The program installs its maker
    // (StampTipsFactory.h); without one this is an empty hidden placeholder, so the layout is the same.
    QWidget *stampTips() const { return _stampTips; }
    QWidget *floatingBar() const { return _floatingBar; }

public slots:
    // The side panels reload for the canvas's new document.
    void onDocumentInitialization(Engineer *document);
    // A rendered page thumbnail for the thumbnail panel. The panel listens to the canvas itself, so this
    // slot is not connected here (one delivery per picture); it is kept for callers that hand pictures on.
    void onUpdatePageThumb(int pageNo, const QImage &image);
    // Places or hides the floating conversion button after the canvas was resized.
    void onUpdateFloatThirdpartyToolPosition();

private:
    SidebarCont *_sidebarCont = nullptr;
    Sidebar *_sidebar = nullptr;
    Canvas *_canvas = nullptr;
    StatusBar *_statusbar = nullptr;
    TabInfo *_tabInfo = nullptr;
    QWidget *_stampTips = nullptr;
    QWidget *_floatingBar = nullptr;
};

class Workbench : public QWidget
{
    Q_OBJECT
public:
    // `host` is the window the tab lives in (normally also the parent); without one, the steps that reach
    // the window (open dialog, exit, full screen, slide show, home tab) do nothing.
    explicit Workbench(QWidget *parent, WorkbenchHost *host = nullptr);
    ~Workbench() override;

    // Each is true when the document was loaded (or created) and handed to the canvas. An empty path is
    // false at once.
    bool openDocument(const QString &path);
    bool generateDocument(const QString &path);
    bool generateImageDocument(const QString &path, const QString &imagePath);
    // True when the last open or generate call failed because the user cancelled the password prompt.
    bool openCancelled() const;

    WorkbenchHost *mWnd() const { return _host; }
    DocumentHolderWidget *docHolder() const { return _docHolder; }
    PageThumbGridHolderWidget *gridHolder() const { return _gridHolder; }
    Toolbar *toolbar() const { return _toolbar; }
    // The holders of the stack; the value is the holder's index.
    enum HolderWidget : int { DocumentView = 0, PageGrid = 1 };
    // Shows a holder of the stack. The page grid refreshes each time it is chosen (filled for the canvas's
    // document, laid out); choosing the document view leaves the grid alone.
    void setCurHolderWidget(const Workbench::HolderWidget &kind);
    int curHolderWidget() const;
    // The tab's document; null until a call above succeeded.
    Engineer *engineer() const;

    // The engines the workbenches' new documents use; empty for the real ones. Tests hand in fakes.
    static void setHandlerFactory(Engineer::HandlerFactory factory);
    // How a failed open is reported; empty for the "Document Error" box (ErrorHandler::showErrorDialog).
    // Tests that open broken files install a recorder.
    using ErrorReport = std::function<void(ErrorHandler::DocumentError error)>;
    static void setErrorReport(ErrorReport report);

protected:
    // Notes on the debug log when the canvas first paints a page image of the document (the start-up
    // benchmark reads the line "first page painted at <ms since the epoch>").
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Toolbar *_toolbar = nullptr;
    QVBoxLayout *_layout = nullptr;
    WorkbenchHost *_host = nullptr;
    DocumentHolderWidget *_docHolder = nullptr;
    PageThumbGridHolderWidget *_gridHolder = nullptr;
    QStackedWidget *_holderStack = nullptr;
    bool _firstPaintSeen = false;
};
