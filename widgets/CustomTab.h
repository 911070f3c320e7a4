#pragma once

#include <QFrame>
#include <QIcon>
#include <QPointer>
#include <QSet>
#include <QTabBar>
#include <QVariant>

class QTimer;

class QHBoxLayout;
class QPropertyAnimation;
class QStackedWidget;
class SvgButton;

// The document tab bar: every tab has the same width, balanced between 100 and 160 pixels over the room
// its owner has, and every width change is a 300 ms animation. Each tab carries its own close button.
class CustomTab : public QTabBar
{
    Q_OBJECT
    Q_PROPERTY(int tabWidth READ tabWidth WRITE setTabWidth)
public:
    // `owner` is the CustomTabCtrl whose width and new-document button the width rule reads.
    explicit CustomTab(QWidget *owner);
    ~CustomTab() override;

    int tabWidth() const { return m_tabWidth; }
    void setTabWidth(int width);
    // Animates every tab to `width`; a re-balance still running stops where it is and this one runs on from
    // there.
    void setTabWidths(int width);
    bool isAnimating() const;

    QSize tabSizeHint(int index) const override;
    void setIcon(int index, const QIcon &icon);
    void addCloseButton(int index);
    void setCurSel(int index);
    // Animated close: the tabs animate to the width for one tab fewer, then the tab is reported and removed.
    // The tab is found again when the animation ends (earlier closes may have moved it); a tab that is
    // already closing ignores further requests.
    void closeTab(int index);
    int calculateNewWidthAfterRemoval() const;
    // The width rule for `count` tabs in the owner's room.
    int balancedWidth(int count) const;

signals:
    void tabClosed(int index);
    // After an animated close has taken its tab out of the bar.
    void closedTabRemoved();

public slots:
    void onTabBtnClosed();

protected:
    void tabLayoutChange() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int indexOfCloseContainer(const QWidget *container) const;
    // Whether the tab at `index` lies wholly in the part of the bar that shows tabs (beside the scroll arrows).
    bool isTabWhollyInView(int index) const;
    // A tab cut at an edge of the strip would show its close button without its title: only a tab wholly in
    // view shows the button. Its container stays, so that the bar's moves of it keep reaching us.
    void updateCloseButton(int index);
    void updateCloseButtons();

    int m_tabWidth = 160;
    QWidget *m_owner;
    QPointer<QPropertyAnimation> m_rebalance;
    QSet<const QWidget *> m_closing;  // close-button containers of tabs whose close animation runs
};

// The tab bar, the new-document button after the last tab, and the pages of a stacked widget (owned by the
// user of this control) kept in step with the tabs.
class CustomTabCtrl : public QFrame
{
    Q_OBJECT
public:
    explicit CustomTabCtrl(QWidget *parent = nullptr);
    ~CustomTabCtrl() override;

    // Must be set before the first insertion; not owned.
    void setStackedWidget(QStackedWidget *stack);
    // Inserts page and tab at `index` (-1: at the end) and returns the index they got; the new tab becomes
    // current 100 ms later.
    int insertTab(int index, const QString &text, QWidget *page, const QIcon &icon, const QVariant &data);
    int addTab(const QString &text, QWidget *page, const QIcon &icon, const QVariant &data);
    void setTabData(int index, const QVariant &data);
    QVariant tabData(int index) const;
    void updateTab(int index, const QString &text);
    void setCurrentIndex(int index);
    int getCurSel() const;
    int getIndex(QWidget *page);
    // Immediate close: page and tab go at once, without a signal and without re-balancing the widths.
    void closeTab(int index);
    void updateTabVisibility();
    void adjustTabWidths();

    CustomTab *tabBar() const { return m_tabBar; }
    SvgButton *newDocumentButton() const { return m_newButton; }

signals:
    void tabChanged(int index);
    void tabNewDocumnet();
    void tabClosed(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void _q_closeTab(int index);
    void _q_showTab(int index);
    void _q_tabMoved(int from, int to);

private:
    SvgButton *m_newButton;
    QHBoxLayout *m_layout;
    CustomTab *m_tabBar;
    QStackedWidget *m_stack = nullptr;
    // The page of the newest inserted tab, selected once the bar has settled. One timer for all insertions:
    // of tabs inserted close together the newest is selected, whatever order their delays would end in.
    QPointer<QWidget> m_pendingSelection;
    QTimer *m_selectionTimer = nullptr;
};
