#pragma once
// The small tip "正在搜索，请稍候..." with a progress bar, centred over a window while a search runs there. It
// lives inside that window, a child raised over its content: it goes with the window, and a dialog or message
// box the window shows stays above it. It hides itself when the progress reaches 100; the search panel also
// hides it when its search ends or stops early.

#include <QWidget>

#include "DraggableWindow.h"

class QLabel;
class QProgressBar;

class SearchProgressTips : public UiCtrl::DraggableWindow<QWidget> {
    Q_OBJECT
public:
    // The window's tip, made hidden on first use.
    static SearchProgressTips *of(QWidget *window);

    // Centres the tip over its window, above the window's other content, and shows it.
    void showSearchTips();
    int progress() const;

public slots:
    // Shows a progress value; 100 or more hides the tip.
    void setProgress(int value);

private:
    explicit SearchProgressTips(QWidget *window);

    QProgressBar *_progressBar = nullptr;
    QLabel *_label = nullptr;
};
