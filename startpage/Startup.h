#pragma once
// The start page, the page of the main window's home tab: the navigation column on the left and the chosen
// list on the right. Every action that opens or creates a document goes to the main window through
// StartupHost, which the main window implements.
#include <QWidget>

#include "StartupHost.h"

class StartupContent;
class StartupNav;

class Startup : public QWidget
{
    Q_OBJECT
public:
    explicit Startup(QWidget *parent = nullptr);

    void setMainWnd(StartupHost *window) { m_mainWindow = window; }
    StartupHost *mWnd() const { return m_mainWindow; }
    StartupHost *mainWnd() const { return m_mainWindow; }

    StartupNav *nav() const { return m_nav; }
    StartupContent *content() const { return m_content; }

private:
    StartupHost *m_mainWindow = nullptr;
    StartupNav *m_nav = nullptr;
    StartupContent *m_content = nullptr;
};
