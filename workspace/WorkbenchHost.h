#pragma once
// What a document tab needs of the window it lives in: the window's open dialog, closing the window, its
// full-screen and slide views, and the way back to the home tab. The main window implements it and hands
// itself to each workbench it makes; the workspace never sees the window's own class. A workbench without a
// host (in tests, or on its own) leaves these steps undone.
class Workbench;

class WorkbenchHost
{
public:
    virtual ~WorkbenchHost() = default;

    // Runs the window's open dialog; the chosen file opens in a tab of its own.
    virtual void openFileDialog() = 0;
    // Runs the open dialog for the workbench's own (empty) tab; the chosen file loads into that tab.
    virtual void openCurWorkbenchFileDialog(Workbench *workbench) = 0;
    // Closes the window (the file menu's exit entry).
    virtual void closeWindow() = 0;
    // Shows the current tab's canvas full screen, or returns from it.
    virtual void toggleFullScreen() = 0;
    // Shows the current tab's document as a slide show.
    virtual void startSlide() = 0;
    // Brings the home tab forward.
    virtual void showHomeTab() = 0;
};
