#pragma once
// The start page, the home tab's page. For now an empty white page that remembers the main window; the
// history list, the desktop file search and the page's commands come with the start page itself.
#include <QWidget>

class MainWindow;

class Startup : public QWidget
{
    Q_OBJECT
public:
    explicit Startup(QWidget *parent = nullptr);
    void setMainWnd(MainWindow *window) { m_mainWindow = window; }
    MainWindow *mainWnd() const { return m_mainWindow; }

private:
    MainWindow *m_mainWindow = nullptr;
};
