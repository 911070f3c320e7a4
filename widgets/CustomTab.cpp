/*
 * Runs a tab bar whose tabs share one animated width and keeps a stacked widget's pages in step
 * with it. The rule that holds it together is that a tab and its page have the same index, so
 * pages are inserted, moved and removed along with their tabs. Width changes run through
 * animations that write the one shared width, and the bar lays its tabs out anew at each step. An
 * animated close starts in the bar, reports the index while the tab still exists so that the
 * control can take the page out, removes the tab and lastly has the remaining widths balanced
 * again.
 */
#include "CustomTab.h"

#include <algorithm>

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include "SvgButton.h"

namespace {

// The lower bound wins over fitting: once the tabs would have less than 100 pixels each, they
// overflow the bar and its scroll buttons appear.
constexpr int kMinTabWidth = 100;
constexpr int kMaxTabWidth = 160;
constexpr int kWidthAnimationMs = 300;
constexpr int kDelayedSelectionMs = 100;

const char *const kTabStyle =
    "QTabBar::tab { height: 30px; min-width: 100px; background: #8FB4F1; text-align: center;"
    " margin-right: 5px; font-family: 'Microsoft YaHei'; font-size: 12px; color: #333333; }"
    "QTabBar::tab:selected { background: #FFFFFF; margin-right: 5px; font-family: 'Microsoft YaHei';"
    " font-size: 12px; color: #333333; }"
    "QTabBar::tab:!selected { background: #8FB4F1; margin-right: 5px; font-family: 'Microsoft YaHei';"
    " font-size: 12px; color: #333333; }"
    "QTabBar::tab:pressed { background: #FFFFFF; margin-right: 5px; font-family: 'Microsoft YaHei';"
    " font-size: 12px; color: #333333; }"
    "QTabBar::tab::icon { padding-left: 10px; }"
    // The scroll buttons: white arrows on the title bar's blue (the arrows alone would sit on the style's grey
    // button), 20 pixels wide each, lighter under the pointer; a disabled arrow is faint.
    "QTabBar::scroller { width: 40px; }"
    "QTabBar QToolButton { background: #2371F3; border: none; margin: 0px; padding: 0px; width: 20px; }"
    "QTabBar QToolButton:hover { background: #4A8BF5; }"
    "QTabBar QToolButton:pressed { background: #1A56C4; }"
    "QTabBar QToolButton::left-arrow { width: 20px; height: 28px;"
    " image: url(:/Skin/themes/main/tab_btn_prev_normal.svg); }"
    "QTabBar QToolButton::left-arrow:disabled { image: url(:/Skin/themes/main/tab_btn_prev_disabled.svg); }"
    "QTabBar QToolButton::right-arrow { width: 20px; height: 28px;"
    " image: url(:/Skin/themes/main/tab_btn_next_normal.svg); }"
    "QTabBar QToolButton::right-arrow:disabled { image: url(:/Skin/themes/main/tab_btn_next_disabled.svg); }";

}  // namespace

CustomTab::CustomTab(QWidget *owner) : QTabBar(owner), m_owner(owner)
{
    setUsesScrollButtons(true);
    setElideMode(Qt::ElideRight);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // Dragging a tab emits tabMoved(), which the control answers by moving the page too.
    setMovable(true);
    // Every tab keeps exactly the shared width: the bar must not spread spare room over its tabs.
    setExpanding(false);
    setFixedHeight(30);
    setStyleSheet(QString::fromLatin1(kTabStyle));
}

CustomTab::~CustomTab() = default;

void CustomTab::setTabWidth(int width)
{
    m_tabWidth = width;
    // The tab sizes are cached by the bar: a new hint needs a new layout, not only a repaint.
    QEvent relayout(QEvent::StyleChange);
    QTabBar::event(&relayout);
    update();
}

void CustomTab::setTabWidths(int width)
{
    if (m_rebalance) {
        m_rebalance->stop();  // deletes itself when stopped
    }
    qDebug() << "****setTabWidths,startValue=" << m_tabWidth << "endValue=" << width;
    auto *animation = new QPropertyAnimation(this, "tabWidth", this);
    animation->setDuration(kWidthAnimationMs);
    animation->setStartValue(m_tabWidth);
    animation->setEndValue(width);
    m_rebalance = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Tells of re-balances only; the animations of closeTab() are not tracked in m_rebalance. The
// pointer turns null by itself once the finished animation is deleted.
bool CustomTab::isAnimating() const
{
    return m_rebalance && m_rebalance->state() == QAbstractAnimation::Running;
}

QSize CustomTab::tabSizeHint(int) const
{
    return QSize(m_tabWidth, 30);
}

void CustomTab::setIcon(int index, const QIcon &icon)
{
    setTabIcon(index, icon);
    addCloseButton(index);
}

void CustomTab::addCloseButton(int index)
{
    if (index < 0 || index >= count())
        return;
    auto *container = new QWidget(this);
    auto *layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 10, 0);
    layout->setAlignment(Qt::AlignCenter);
    auto *button = new SvgButton(QStringLiteral(":/Skin/themes/main/tab_close_normal.svg"),
                                 QStringLiteral(":/Skin/themes/main/tab_close_hover.svg"),
                                 QStringLiteral(":/Skin/themes/main/tab_close_hover.svg"),
                                 QStringLiteral(":/Skin/themes/main/tab_close_normal.svg"), container);
    button->setFixedSize(12, 12);
    button->setCursor(Qt::PointingHandCursor);
    // A copy of the tab's data as it is now, so insertTab() has to set the data before the icon.
    button->setProperty("tabInfo", tabData(index));
    layout->addWidget(button);
    connect(button, &SvgButton::clicked, this, &CustomTab::onTabBtnClosed);
    // Scrolling moves every container without a new layout of the tabs.
    container->installEventFilter(this);
    // A second icon for the same tab replaces its close button instead of hiding a stray one.
    QWidget *previous = tabButton(index, QTabBar::RightSide);
    setTabButton(index, QTabBar::RightSide, container);
    if (previous && !m_closing.contains(previous))
        previous->deleteLater();
    updateCloseButton(index);
}

// Starts from the whole bar and lets each shown scroll arrow cut off its side, judged by the half
// its centre is in. In a bar 500 wide with arrows at x = 460 and 480, viewEnd becomes 460: a tab
// over 300 to 399 is in view, one over 400 to 499 is not.
bool CustomTab::isTabWhollyInView(int index) const
{
    if (index < 0 || index >= count())
        return false;
    int viewStart = 0, viewEnd = width();
    for (const QToolButton *arrow : findChildren<QToolButton *>(Qt::FindDirectChildrenOnly)) {
        // isHidden() asks about the arrow itself; isVisible() would also be false while the whole
        // bar is hidden.
        if (arrow->isHidden())
            continue;
        if (arrow->geometry().center().x() < width() / 2)
            viewStart = std::max(viewStart, arrow->geometry().right() + 1);
        else
            viewEnd = std::min(viewEnd, arrow->x());
    }
    const QRect tab = tabRect(index);
    // QRect::right() is the last pixel inside the tab, hence the strict comparison with viewEnd,
    // the first pixel outside the view.
    return tab.left() >= viewStart && tab.right() < viewEnd;
}

void CustomTab::updateCloseButton(int index)
{
    const QWidget *container = tabButton(index, QTabBar::RightSide);
    if (auto *button = container ? container->findChild<SvgButton *>() : nullptr)
        button->setVisible(isTabWhollyInView(index));
}

void CustomTab::updateCloseButtons()
{
    for (int i = 0; i < count(); ++i)
        updateCloseButton(i);
}

void CustomTab::tabLayoutChange()
{
    QTabBar::tabLayoutChange();
    updateCloseButtons();  // widths, the tabs or the scroll arrows changed
}

bool CustomTab::eventFilter(QObject *watched, QEvent *event)
{
    // The index is looked up on each move because moved and closed tabs shift it, while the
    // container stays with its tab.
    if (event->type() == QEvent::Move)
        updateCloseButton(indexOfCloseContainer(qobject_cast<QWidget *>(watched)));
    return QTabBar::eventFilter(watched, event);
}

void CustomTab::setCurSel(int index)
{
    setCurrentIndex(index);
}

int CustomTab::indexOfCloseContainer(const QWidget *container) const
{
    for (int i = 0; i < count(); ++i) {
        if (tabButton(i, QTabBar::RightSide) == container)
            return i;
    }
    return -1;
}

void CustomTab::onTabBtnClosed()
{
    const auto *button = qobject_cast<QWidget *>(sender());
    const QWidget *container = button ? button->parentWidget() : nullptr;
    // closeTab() starts an animation and removes nothing yet, so the indexes hold still while this
    // loop runs on. The null check matters: a tab without a close button has a null container too
    // and would match.
    for (int i = 0; container && i < count(); ++i) {
        if (tabButton(i, QTabBar::RightSide) == container)
            closeTab(i);
    }
}

void CustomTab::closeTab(int index)
{
    if (index < 0 || index >= count())
        return;
    if (!tabButton(index, QTabBar::RightSide))
        addCloseButton(index);  // the container identifies the tab when its animation ends
    const QWidget *container = tabButton(index, QTabBar::RightSide);
    if (m_closing.contains(container))
        return;
    m_closing.insert(container);

    // Not a property animation: a second one on the same property would stop this one, and a stopped close
    // would never end. Several closes (and a re-balance) may run side by side, each writing the width.
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(kWidthAnimationMs);
    animation->setStartValue(m_tabWidth);
    // Four tabs in an owner 523 wide, with the 23-pixel button: 500 / 4 = 125 now; for three, 166
    // is cut to 160, so the tabs grow from 125 to 160.
    animation->setEndValue(calculateNewWidthAfterRemoval());
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &width) { setTabWidth(width.toInt()); });
    connect(animation, &QVariantAnimation::finished, this, [this, container] {
        m_closing.remove(container);
        // Closes that ended meanwhile (or an immediate close) may have moved or removed the tab.
        const int now = indexOfCloseContainer(container);
        if (now < 0)
            return;
        // The order counts: receivers get the index while the tab still exists, the control takes
        // the page out, and only then does the tab go.
        emit tabClosed(now);
        removeTab(now);
        emit closedTabRemoved();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Integer division rounds down, so above the minimum the tabs never need more than the room: 777 /
// 5 gives 155, or 775 pixels in all. Without an owner the room is 0 and the result is the minimum,
// 100.
int CustomTab::balancedWidth(int tabs) const
{
    // Also keeps a zero count, which closing the last tab asks for, away from the division below.
    if (tabs <= 0)
        return kMaxTabWidth;
    const auto *ctrl = qobject_cast<const CustomTabCtrl *>(m_owner);
    const int buttonWidth = ctrl && ctrl->newDocumentButton() ? ctrl->newDocumentButton()->width() : 0;
    const int room = (m_owner ? m_owner->width() : 0) - buttonWidth;
    return std::clamp(room / tabs, kMinTabWidth, kMaxTabWidth);
}

int CustomTab::calculateNewWidthAfterRemoval() const
{
    return balancedWidth(count() - 1);
}

CustomTabCtrl::CustomTabCtrl(QWidget *parent)
    : QFrame(parent),
      m_newButton(new SvgButton(QStringLiteral(":/Skin/themes/main/tab_new_normal.svg"),
                                QStringLiteral(":/Skin/themes/main/tab_new_normal.svg"),
                                QStringLiteral(":/Skin/themes/main/tab_new_normal.svg"),
                                QStringLiteral(":/Skin/themes/main/tab_new_disabled.svg"), this)),
      m_layout(new QHBoxLayout(this))
{
    m_newButton->setFixedSize(23, 23);
    m_newButton->setCursor(Qt::PointingHandCursor);
    m_tabBar = new CustomTab(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_tabBar);
    m_layout->addWidget(m_newButton);
    // The stretch takes the spare room, so the button stays right beside the last tab.
    m_layout->addStretch();

    connect(m_tabBar, &CustomTab::tabClosed, this, &CustomTabCtrl::_q_closeTab);
    connect(m_tabBar, &CustomTab::closedTabRemoved, this, [this] {
        updateTabVisibility();
        adjustTabWidths();
    });
    connect(m_tabBar, &QTabBar::currentChanged, this, &CustomTabCtrl::_q_showTab);
    connect(m_tabBar, &QTabBar::tabMoved, this, &CustomTabCtrl::_q_tabMoved);
    m_selectionTimer = new QTimer(this);
    m_selectionTimer->setSingleShot(true);
    connect(m_selectionTimer, &QTimer::timeout, this, [this] {
        // The page may be gone by now: the guarded pointer is then null, or getIndex() finds no
        // such page, and the selection is left as it is.
        const int now = m_pendingSelection ? getIndex(m_pendingSelection) : -1;
        if (now >= 0)
            m_tabBar->setCurrentIndex(now);
    });
    connect(m_newButton, &SvgButton::clicked, this, &CustomTabCtrl::tabNewDocumnet);
    m_tabBar->hide();
}

CustomTabCtrl::~CustomTabCtrl() = default;

void CustomTabCtrl::setStackedWidget(QStackedWidget *stack)
{
    m_stack = stack;
}

int CustomTabCtrl::insertTab(int index, const QString &text, QWidget *page, const QIcon &icon,
                             const QVariant &data)
{
    if (!m_stack || !page)
        return -1;
    // The page goes in before the tab, since the bar makes its first tab current at once and
    // _q_showTab() then needs the page. The returned index is the real one: with three pages, -1
    // gives 3, and the tab gets the same.
    const int i = m_stack->insertWidget(index, page);
    m_tabBar->insertTab(i, text);
    m_tabBar->setTabData(i, data);
    m_tabBar->setIcon(i, icon);
    // Select the inserted page's own tab later: tabs closed meanwhile may have shifted its index.
    m_pendingSelection = page;
    m_selectionTimer->start(kDelayedSelectionMs);
    updateTabVisibility();
    adjustTabWidths();
    return i;
}

int CustomTabCtrl::addTab(const QString &text, QWidget *page, const QIcon &icon, const QVariant &data)
{
    return insertTab(-1, text, page, icon, data);
}

void CustomTabCtrl::setTabData(int index, const QVariant &data)
{
    m_tabBar->setTabData(index, data);
}

QVariant CustomTabCtrl::tabData(int index) const
{
    return m_tabBar->tabData(index);
}

void CustomTabCtrl::updateTab(int index, const QString &text)
{
    m_tabBar->setTabText(index, text);
}

void CustomTabCtrl::setCurrentIndex(int index)
{
    m_tabBar->setCurrentIndex(index);
    // The bar emits currentChanged() only for a real change, so the stack is also set here in case
    // it differs from a bar already at this index.
    if (m_stack)
        m_stack->setCurrentIndex(index);
}

int CustomTabCtrl::getCurSel() const
{
    return m_tabBar->currentIndex();
}

int CustomTabCtrl::getIndex(QWidget *page)
{
    return m_stack ? m_stack->indexOf(page) : -1;
}

void CustomTabCtrl::closeTab(int index)
{
    if (m_stack) {
        if (QWidget *page = m_stack->widget(index))
            m_stack->removeWidget(page);
    }
    m_tabBar->removeTab(index);
    updateTabVisibility();
}

void CustomTabCtrl::updateTabVisibility()
{
    m_tabBar->setVisible(m_tabBar->count() > 0);
}

void CustomTabCtrl::adjustTabWidths()
{
    const int tabs = m_tabBar->count();
    if (tabs == 0)
        return;
    const int width = m_tabBar->balancedWidth(tabs);
    qDebug() << "****adjustTabWidths" << width;
    m_tabBar->setTabWidths(width);
}

void CustomTabCtrl::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    adjustTabWidths();
}

void CustomTabCtrl::_q_closeTab(int index)
{
    // The page leaves first, so that the bar's current-change on the tab's removal finds them in step.
    if (m_stack) {
        if (QWidget *page = m_stack->widget(index))
            m_stack->removeWidget(page);
    }
    // The tab itself is still in the bar during an animated close, so receivers can read
    // tabData(index).
    emit tabClosed(index);
}

void CustomTabCtrl::_q_showTab(int index)
{
    // When the last tab goes the index is -1: the stack is left alone, but tabChanged(-1) still
    // goes out.
    if (m_stack && index >= 0 && index < m_stack->count())
        m_stack->setCurrentIndex(index);
    emit tabChanged(index);
    m_tabBar->update();
}

void CustomTabCtrl::_q_tabMoved(int from, int to)
{
    if (!m_stack)
        return;
    // The page only changes place, so the stack must not report a removal or a new current page in
    // between.
    const bool wasBlocked = m_stack->blockSignals(true);
    QWidget *shown = m_stack->currentWidget();
    if (QWidget *page = m_stack->widget(from)) {
        m_stack->removeWidget(page);
        // The target counts positions after the removal, as the bar does: moving 0 to 2 turns A B
        // C into B C A.
        m_stack->insertWidget(to, page);
    }
    // Taking the shown page out would show another one: the page on screen stays the same.
    if (shown)
        m_stack->setCurrentWidget(shown);
    m_stack->blockSignals(wasBlocked);
}
