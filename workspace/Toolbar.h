#pragma once
// The band at the top of a document tab: a top row (file menu, home, open, save, print, undo, redo, more, the
// four tab buttons that pick a tool row, a search box and a collapse arrow) above a stack of tool rows.
//
// The toolbar owns the tab's document: it makes the Engineer, loads or creates the file through it, hands it
// to the canvas and turns its status into the tool rows' state, the status bar's texts or an error box.
// Before it closes or drops a document it unbinds the canvas, so a render in progress ends before the engine
// goes away.
#include <functional>
#include <memory>

#include <QFrame>
#include <QMap>
#include <QPointer>

#include "Engineer.h"

class Canvas;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class ScrollableToolBar;
class SearchBar;
class Sidebar;
class StatusBar;
class SvgButton;
class SvgLineEdit;
class ToolContainer;
class ToolNavBar;
class Workbench;

class Toolbar : public QFrame
{
    Q_OBJECT
public:
    // Tool row ids: the keys of the row map and the pages of the row stack.
    enum TbInfo : int { Reading = 0, Annotation = 1, Conversion = 2, Page = 3, Protection = 4 };

    static constexpr int kExpandedHeight = 93;
    static constexpr int kTopRowHeight = 35;

    // The parent should be the tab's Workbench; the canvas is the tab's canvas.
    Toolbar(Canvas *canvas, QWidget *parent = nullptr);
    ~Toolbar() override;

    // Each is true when the document is ready in the canvas. An empty path, or a toolbar without a canvas, is
    // false at once, without a box.
    bool openDocument(const QString &path);
    bool generateDocument(const QString &path);
    bool generateImageDocument(const QString &path, const QString &imagePath);

    // True when the last open or generate call failed because the user cancelled the password prompt.
    bool openCancelled() const { return m_openCancelled; }
    // Stops the tab's search, unbinds the canvas, then closes and drops the document (the tab calls it before
    // it goes).
    void closeDocument();

    ToolContainer *getToolContainer(const TbInfo &id) const;
    // Makes the rows not shown yet once the event loop is free again; the workbench asks for it when the
    // tab's first page has been painted. A row asked for before then is made on the spot.
    void makeHiddenRowsSoon();
    Engineer *getEngineer() const { return m_engineer.get(); }
    Canvas *getCanvas() const;
    void setCanvas(Canvas *canvas);
    Workbench *getWorkbench() const { return m_workbench; }
    // The tab's status bar (of the workbench's document view); null without one.
    StatusBar *statusBar() const;

    // Shows the page row with the page grid.
    void switchToPage();
    void connectEngineObject();
    void updateDocStatus();

    // Prints the canvas's document when there is one (through the print entry the program installs).
    void printDocument(QWidget *parent);
    // Starts the slide show of the tab's window.
    void startSlide();

    // The engines new documents use; empty for the real ones. Tests hand in fakes.
    static void setHandlerFactory(Engineer::HandlerFactory factory);
    // How a failed open is reported; empty for the "Document Error" box. Tests that open broken files
    // install a recorder.
    using ErrorReport = std::function<void(ErrorHandler::DocumentError error)>;
    static void setErrorReport(ErrorReport report);
    // How an opened document with pages that could not be read is reported (0-based page numbers); empty
    // for a warning box that does not block the document. Tests install a recorder.
    using UnreadablePagesReport = std::function<void(QWidget *parent, const std::vector<int> &pages)>;
    static void setUnreadablePagesReport(UnreadablePagesReport report);
    // The warning's text: how many pages, which (the first ten), and what the user sees of them.
    static QString unreadablePagesMessage(const std::vector<int> &pages);

    // The controls, for the window's tests.
    SvgButton *topButton(const QString &tooltip) const;
    QPushButton *tabButton(int id) const;
    SvgLineEdit *searchBox() const { return m_searchEdit; }
    SvgButton *collapseButton() const { return m_btnAdjustable; }
    QStackedWidget *rowStack() const { return m_stack; }
    ToolNavBar *tabBar() const { return m_navBar; }
    QWidget *topRow() const { return m_topRow; }
    // The scrolling part of the top row: everything but the collapse button.
    ScrollableToolBar *topStrip() const { return m_topStrip; }
    bool isExpanded() const { return m_expanded; }

signals:
    // The document is about to close (before the engine lets go of it): rows stop their own work on it.
    void documentClosing();

protected slots:
    void onBtnFilesClick();
    void onBtnHomeClick();
    void onBtnOpenFileClick();
    void onBtnReaderClick();
    void onBtnAnnotClick();
    void onBtnConvertClick();
    void onBtnPageerClick();
    void onBtnProtecterClick();
    void onBtnAdjustableClick();
    void onBtnMoreClick();
    void onBtnPrint();
    void onBtnSaveAs();
    void onBtnUndo();
    void onBtnRedo();
    void onDocumentOpenStatus(Engineer::Status status);
    void onCurrentPageChanged(int page);
    void onPageCountChanged(int count);
    void onStartSearchText();

private:
    // Both zoom boxes show the canvas's zoom whenever it changes.
    void followCanvasZoom();
    QMetaObject::Connection m_zoomFollow;
    // Tells the user about pages the engine could not read whole; the box shown, or null when none shows.
    QWidget *reportPagesNotWhole(const std::vector<int> &pages);
    // Reports them and keeps the box, so that no second box shows over it.
    void showPagesNotWhole(const std::vector<int> &pages);
    // A page the engine drew in part (its render budget ran out): told once per page, one box at a time.
    void pageDrawnInPart(int page);
    void reportPagesDrawnInPart();
    std::vector<int> m_pagesDrawnInPart;
    bool m_partNoticeDue = false;
    QPointer<QWidget> m_partNoticeBox;
    // Shows the box once this toolbar's window is shown, raised over it.
    void showOverWindow(QWidget *box);
    using Operation = std::function<ErrorHandler::DocumentError(Engineer &)>;
    bool open(const QString &path, const Operation &operation);
    void buildTopRow();
    void buildRowStack();
    // The row of the id, made now when it is not made yet.
    ToolContainer *ensureRow(int id);
    void buildHiddenRows();
    void applyDocStatus(ToolContainer *row);
    void showRow(int id, int holder);
    // Steps that reach beyond the toolbar: the window (through the workbench's host), the workbench's holders
    // and its side column.
    void openFileDialog();
    void openFileDialogForThisTab();
    void closeWindow();
    void showHomeTab();
    void showHolder(int holder);
    Sidebar *sideColumn() const;
    SearchBar *searchPanel() const;

    std::shared_ptr<Engineer> m_engineer;
    Workbench *m_workbench = nullptr;
    QPointer<Canvas> m_canvas;
    QVBoxLayout *m_mainLayout = nullptr;
    QWidget *m_topRow = nullptr;
    ScrollableToolBar *m_topStrip = nullptr;
    ToolNavBar *m_navBar = nullptr;
    QMap<int, ToolContainer *> m_rows;
    // Set once the document's status has reached the rows; a row made later gets it when it is made.
    bool m_docStatusApplied = false;
    bool m_hiddenRowsScheduled = false;
    QStackedWidget *m_stack = nullptr;
    SvgButton *m_btnFile = nullptr;
    SvgButton *m_btnHome = nullptr;
    SvgButton *m_btnOpen = nullptr;
    SvgButton *m_btnSave = nullptr;
    SvgButton *m_btnPrint = nullptr;
    SvgButton *m_btnUndo = nullptr;
    SvgButton *m_btnRedo = nullptr;
    SvgButton *m_btnMore = nullptr;
    QLabel *m_separator1 = nullptr;
    QLabel *m_separator2 = nullptr;
    QPushButton *m_btnReader = nullptr;
    QPushButton *m_btnConvert = nullptr;
    QPushButton *m_btnPage = nullptr;
    QPushButton *m_btnProtect = nullptr;
    SvgButton *m_btnAdjustable = nullptr;
    SvgLineEdit *m_searchEdit = nullptr;
    bool m_expanded = true;
    bool m_openCancelled = false;
};
