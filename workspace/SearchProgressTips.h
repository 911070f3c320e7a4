#pragma once
// The small floating tip "正在搜索，请稍候..." with a progress bar, one per process, centred over the main
// window while a search runs. It hides itself when the progress reaches 100; the search panel also hides it
// when its search ends or stops early.

#include <QDialog>
#include <QPointer>

#include "DraggableWindow.h"
#include "Singleton.h"

class QLabel;
class QProgressBar;

class SearchProgressTips : public UiCtrl::DraggableWindow<QDialog>, public Singleton<SearchProgressTips> {
    Q_OBJECT
public:
    explicit SearchProgressTips(QWidget *parent = nullptr);
    ~SearchProgressTips() override;

    // The window to centre over (the main window calls this with itself while it is built).
    void setMainWnd(const QWidget *window);
    const QWidget *mainWnd() const { return _mainWindow.data(); }
    // Centres the tip over the main window, when one is set, and shows it (not modal).
    void showSearchTips();
    int progress() const;

public slots:
    // Shows a progress value; 100 or more hides the tip.
    void setProgress(int value);

private:
    QProgressBar *_progressBar = nullptr;
    QPointer<QWidget> _mainWindow;
    QLabel *_label = nullptr;
};
