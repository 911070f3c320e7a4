#pragma once
// The frame every tool row of the document toolbar shares: a white strip with one horizontally scrolling
// tool bar whose first item is the pointer-tool area ("手型" hand, "选择" selection), then a split line, then
// the row's own controls. The toolbar and the status bar push the document's state into every row through
// the virtual update operations below.
#include <QWidget>

class Engineer;
class HandSelectionArrowRadio;
class QButtonGroup;
class QHBoxLayout;
class ScrollableToolBar;
class Toolbar;

class ToolContainer : public QWidget
{
    Q_OBJECT
public:
    // When the parent is a Toolbar it becomes the row's toolbar.
    explicit ToolContainer(QWidget *parent = nullptr);

    void setToolbar(Toolbar *toolbar) { m_toolbar = toolbar; }
    Toolbar *getToolbar() const { return m_toolbar; }
    void setEngineer(const Engineer *engineer) { m_engineer = engineer; }
    const Engineer *getEngineer() const { return m_engineer; }

    // Enables or disables both pointer radios.
    void updateArrowStatus(bool enabled);
    // Appends a 1 x 45 px grey separator to the tool bar.
    void addSplitLine();

    virtual void updateToolbarButtonStatus(bool enabled);
    virtual void updateToolbarCurPageNum(int page);
    virtual void updateToolbarMaxPageNum(int count);
    virtual void updateToolbarScaleRatio(const QString &text);
    virtual void updateToolbarSingleDoublePage(const int &mode);
    virtual void updateToolbarContinuous(bool continuous);
    // 0 checks the hand radio, 1 the selection radio; anything else changes nothing.
    virtual void updatTollbarMouseShape(const int &shape);

    HandSelectionArrowRadio *handRadio() const { return m_btnHand; }
    HandSelectionArrowRadio *selectRadio() const { return m_btnSelect; }
    ScrollableToolBar *toolBar() const { return m_toolBar; }

public slots:
    void onBtnArrowHandClick();
    void onBtnArrowSelClick();

protected:
    // The large tool button style: icon above the caption.
    static const QString &largeButtonStyle();

    ScrollableToolBar *m_toolBar = nullptr;
    QHBoxLayout *m_mainLayout = nullptr;
    HandSelectionArrowRadio *m_btnHand = nullptr;
    HandSelectionArrowRadio *m_btnSelect = nullptr;
    QButtonGroup *m_arrowGroup = nullptr;
    QWidget *m_cursorArea = nullptr;
    Toolbar *m_toolbar = nullptr;
    const Engineer *m_engineer = nullptr;

private:
    void initCursorHandArea();
};
