#pragma once
// The page of one document tab. For now it holds only what the main window needs: the tab record in its
// document holder. Loading and generating documents come with the page canvas and the toolbar; until then
// they report failure and the tab stays empty.
#include <QWidget>

class Canvas;
class MainWindow;
class Toolbar;
class Workbench;
struct TabInfo;

// One view of a document tab (the document view, later the page grid).
class HolderWidget : public QWidget
{
    Q_OBJECT
public:
    HolderWidget(MainWindow *mainWindow, QWidget *parent);
    virtual Canvas *canvas() { return nullptr; }
    // The workbench that was the parent at construction; null when the parent was none.
    Workbench *getWorkbench() const { return m_workbench; }
    MainWindow *mWnd() const { return m_mainWindow; }

private:
    MainWindow *m_mainWindow;
    Workbench *m_workbench;
};

// The document view of a tab; it knows its tab record (not owned).
class DocumentHolderWidget : public HolderWidget
{
    Q_OBJECT
public:
    DocumentHolderWidget(MainWindow *mainWindow, QWidget *parent);
    void setTabInfo(TabInfo *info) { m_tabInfo = info; }
    TabInfo *getTabInfo() const { return m_tabInfo; }

private:
    TabInfo *m_tabInfo = nullptr;
};

class Workbench : public QWidget
{
    Q_OBJECT
public:
    // `parent` is the main window, which the workbench keeps.
    explicit Workbench(QWidget *parent);
    ~Workbench() override;

    bool openDocument(const QString &path);
    bool generateDocument(const QString &path);
    bool generateImageDocument(const QString &path, const QString &imagePath);
    DocumentHolderWidget *docHolder() const { return m_docHolder; }
    Toolbar *toolbar() const { return m_toolbar; }
    MainWindow *mWnd() const { return m_mainWindow; }

private:
    MainWindow *m_mainWindow;
    Toolbar *m_toolbar;
    DocumentHolderWidget *m_docHolder;
};
