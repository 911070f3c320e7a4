#include "TitleBar.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSpacerItem>
#include <QTabBar>

#include "CustomTab.h"
#include "MainWindow.h"
#include "SvgButton.h"
#include "SvgLabel.h"
#include "TabInfo.h"
#include "UserCard.h"
#include "UserFaceButton.h"

namespace {

// The right end of the bar: the group QR and online-service buttons, the user button and the window buttons.
constexpr int kRightWidth = 356;

QString mainSkin(const char *name)
{
    return QStringLiteral(":/Skin/themes/main/") + QLatin1String(name);
}

void setStateImages(SvgButton *button, const char *stem)
{
    const QString base = mainSkin(stem);
    button->setImages(base + "_normal.svg", base + "_hover.svg", base + "_pressed.svg", base + "_disabled.svg");
}

// The window buttons have no disabled pictures of their own: the normal one stands in.
void setWindowButtonImages(SvgButton *button, const char *stem)
{
    const QString base = mainSkin(stem);
    button->setImages(base + "_normal.svg", base + "_hover.svg", base + "_pressed.svg", base + "_normal.svg");
}

SvgButton *makeWindowButton(QWidget *parent, const char *stem, const QString &tip)
{
    auto *button = new SvgButton(parent);
    setWindowButtonImages(button, stem);
    button->setFixedSize(30, TitleBar::kHeight);
    button->setToolTip(tip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

QQGroupQRCodeFloatingWidget::QQGroupQRCodeFloatingWidget(QWidget *parent) : FloatingWidgetBase(false, parent)
{
    setFixedSize(223, 256);
    m_rootWidget->setStyleSheet(QStringLiteral("#rootWidget { background-color: transparent}"));
    m_clientWidget->setStyleSheet(QStringLiteral("#clientWidget { background-color: transparent; }"));
    m_shadowWidget->setShadowVisible(false);
    m_clientLayout->setContentsMargins(0, 0, 0, 0);
    m_clientLayout->setSpacing(0);
    auto *content = new QVBoxLayout();
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    auto *code = new SvgLabel(QStringLiteral(":/Skin/themes/comm/qqgroup.svg"), m_clientWidget);
    code->setFixedSize(203, 236);
    content->addWidget(code);
    m_clientLayout->addLayout(content);
}

QQGroupQRCodeFloatingButton::QQGroupQRCodeFloatingButton(QWidget *parent)
    : FloatingButtonBase(new QQGroupQRCodeFloatingWidget, parent)
{
    // The popup takes the mouse so that moving onto it keeps it open.
    popup()->setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void QQGroupQRCodeFloatingButton::onMovePopupPostion(QEvent *)
{
    if (m_popupShown || !popup())
        return;
    m_popupShown = true;
    const QPoint g = mapToGlobal(QPoint(0, 0));
    popup()->move(g.x() + (width() - popup()->width()) / 2, g.y() + height() - 2);
    popup()->show();
}

TitleBar::TitleBar(QWidget *parent) : QFrame(parent), m_mainWindow(qobject_cast<MainWindow *>(parent))
{
    setStyleSheet(QStringLiteral("QFrame{background:#2371F3;}"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(kHeight);
    setMouseTracking(true);

    m_mainLayout = new QHBoxLayout();
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(0);

    m_logoWidget = new QWidget(this);
    auto *logoLayout = new QHBoxLayout(m_logoWidget);
    logoLayout->setSpacing(5);
    logoLayout->setContentsMargins(10, 0, 0, 0);
    auto *logo = new SvgLabel(QStringLiteral(":/Skin/themes/white_logo.svg"), m_logoWidget);
    logo->setFixedSize(14, 14);
    auto *name = new QLabel(QStringLiteral("Marvane OFD"), m_logoWidget);
    name->setStyleSheet(QStringLiteral("color: #FFFFFF; font-family: 'Microsoft YaHei'; font-size: 12px;"));
    logoLayout->addWidget(logo);
    logoLayout->addWidget(name);
    // At least 100 px, and as wide as logo and caption need in the caption's own font with a gap before the
    // tabs: a font that runs wider than the designed one would otherwise put the caption's end under the
    // home tab.
    name->ensurePolished();
    const int captionWidth = name->fontMetrics().horizontalAdvance(name->text());
    m_logoFullWidth =
        std::max(100, logoLayout->contentsMargins().left() + logo->width() + logoLayout->spacing() + captionWidth + 10);
    m_logoWidget->setFixedWidth(m_logoFullWidth);
    m_logoOnlyWidth = logoLayout->contentsMargins().left() + logo->width() + 10;
    m_caption = name;

    m_tabCtrl = new CustomTabCtrl(this);

    m_userButton = new UserFaceButton(mainSkin("btn_login_normal.svg"), mainSkin("btn_login_hover.svg"),
                                      mainSkin("btn_login_pressed.svg"), mainSkin("btn_login_disabled.svg"), this);
    m_userButton->setCursor(Qt::PointingHandCursor);
    m_userButton->setText(QStringLiteral("登录"));
    m_userButton->setTextOffset(36, 0);
    m_userButton->setFixedSize(90, 24);
    m_userButton->setStyleSheet(QStringLiteral("QPushButton {    font-family: 'Microsoft YaHei';    font-size: 12px;"
                                               "     color: #723E2C;     text-align: left; }"));

    m_onlineButton = new SvgButton(this);
    setStateImages(m_onlineButton, "btn_online");
    m_onlineButton->setCursor(Qt::PointingHandCursor);
    m_onlineButton->setText(QStringLiteral("在线客服"));
    m_onlineButton->setTextOffset(26, 0);
    m_onlineButton->setFixedSize(82, 24);
    m_onlineButton->setStyleSheet(QStringLiteral("QPushButton {    font-family: 'Microsoft YaHei';     font-size: 12px;"
                                                 "     color: #FFFFFF;     text-align: left; }"));

    m_groupButton = new QQGroupQRCodeFloatingButton(this);
    setStateImages(m_groupButton, "btn_ecode");
    m_groupButton->setFixedSize(24, 24);

    m_minButton = makeWindowButton(this, "min", QStringLiteral("最小化"));
    m_maxButton = makeWindowButton(this, "max", QStringLiteral("最大化"));
    m_closeButton = makeWindowButton(this, "close", QStringLiteral("关闭"));

    m_rightWidget = new QWidget(this);
    auto *right = new QHBoxLayout(m_rightWidget);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    right->addSpacing(3);
    right->addWidget(m_groupButton);
    right->addSpacing(16);
    right->addWidget(m_onlineButton);
    right->addSpacing(11);
    right->addWidget(m_userButton);
    right->addSpacing(22);
    right->addWidget(m_minButton);
    right->addWidget(m_maxButton);
    right->addWidget(m_closeButton);
    m_rightWidget->setFixedWidth(kRightWidth);
    // The strip scrolls its tabs in a narrow bar, and in the narrowest it is cut rather than push the window's
    // buttons out of the window (fitPiecesTo).
    m_tabCtrl->setMinimumWidth(1);

    // The tabs sit on the lower edge of the bar.
    auto *tabColumn = new QVBoxLayout();
    tabColumn->addItem(new QSpacerItem(4, 4, QSizePolicy::Minimum, QSizePolicy::Expanding));
    tabColumn->addWidget(m_tabCtrl);

    m_mainLayout->addWidget(m_logoWidget);
    m_mainLayout->addLayout(tabColumn);
    m_mainLayout->addWidget(m_rightWidget);
    setLayout(m_mainLayout);

    m_userButton->setMainWindow(m_mainWindow);

    if (m_mainWindow) {
        connect(m_tabCtrl, SIGNAL(tabChanged(int)), m_mainWindow, SLOT(onCurrentTabChanged(int)));
        connect(m_tabCtrl, SIGNAL(tabNewDocumnet()), m_mainWindow, SLOT(onNewDocumentClicked()));
        connect(m_tabCtrl, SIGNAL(tabClosed(int)), m_mainWindow, SLOT(onTabClose(int)));
        connect(m_userButton, SIGNAL(clicked()), m_mainWindow, SLOT(onLoginedClicked()));
        connect(m_onlineButton, SIGNAL(clicked()), m_mainWindow, SLOT(onOnlineClicked()));
    }
    connect(m_minButton, SIGNAL(clicked(bool)), this, SLOT(onClicked()));
    connect(m_maxButton, SIGNAL(clicked(bool)), this, SLOT(onClicked()));
    connect(m_closeButton, SIGNAL(clicked(bool)), this, SLOT(onClicked()));
    connect(m_tabCtrl->tabBar(), &QTabBar::tabMoved, this, &TitleBar::tabMoved);
}

TitleBar::~TitleBar() = default;

void TitleBar::resizeEvent(QResizeEvent *event)
{
    fitPiecesTo(event->size().width());
    QFrame::resizeEvent(event);
}

// The window's own buttons and the user button stay at the bar's right end at every width, also where the
// window is made narrower than it asks for (a window manager may not keep its minimum). Where the bar is too
// narrow for everything, the pieces give way in this order: the online-service button, the group QR button,
// the product name beside the logo; then the tab strip is cut.
void TitleBar::fitPiecesTo(int width)
{
    const int tabs = m_tabCtrl->minimumSizeHint().width();
    int logo = m_logoFullWidth;
    int right = kRightWidth;
    const bool showOnline = logo + tabs + right <= width;
    if (!showOnline)
        right -= m_onlineButton->width();
    const bool showGroup = logo + tabs + right <= width;
    if (!showGroup)
        right -= m_groupButton->width();
    const bool showCaption = logo + tabs + right <= width;
    if (!showCaption)
        logo = m_logoOnlyWidth;
    m_onlineButton->setVisible(showOnline);
    m_groupButton->setVisible(showGroup);
    m_caption->setVisible(showCaption);
    m_logoWidget->setFixedWidth(logo);
    m_rightWidget->setFixedWidth(right);
}

void TitleBar::setStackedWidget(QStackedWidget *stack)
{
    m_tabCtrl->setStackedWidget(stack);
}

int TitleBar::addTab(int index, const QString &title, QWidget *page, const QIcon &icon, TabInfo *info)
{
    return m_tabCtrl->insertTab(index, title, page, icon, QVariant::fromValue(info));
}

void TitleBar::updateTab(int index, const QString &title)
{
    m_tabCtrl->updateTab(index, title);
}

void TitleBar::selectedTab(int index)
{
    m_tabCtrl->setCurrentIndex(index);
}

void TitleBar::setTabData(int index, TabInfo *info)
{
    if (info)
        m_tabCtrl->setTabData(index, QVariant::fromValue(info));
}

TabInfo *TitleBar::getTabInfo(int index) const
{
    if (index < 0 || index >= tabCount())
        return nullptr;
    const QVariant data = m_tabCtrl->tabData(index);
    return data.canConvert<TabInfo *>() ? data.value<TabInfo *>() : nullptr;
}

int TitleBar::getCurSel() const
{
    return m_tabCtrl->getCurSel();
}

int TitleBar::getIndex(QWidget *page)
{
    return m_tabCtrl->getIndex(page);
}

int TitleBar::tabCount() const
{
    return m_tabCtrl->tabBar()->count();
}

void TitleBar::updateLoginStatus(bool loggedIn)
{
    if (loggedIn) {
        setStateImages(m_userButton, "btn_userface");
        m_userButton->setFixedSize(92, 30);
        m_userButton->setText(QString());
        m_userButton->setAvatarPosition(2, 2);
    } else {
        setStateImages(m_userButton, "btn_login");
        m_userButton->setText(QStringLiteral("登录"));
        m_userButton->setTextOffset(36, 0);
        m_userButton->setFixedSize(90, 24);
        m_userButton->resetAvatar();
    }
    m_userButton->update();
}

void TitleBar::setOriginalAvatarPath(const QString &path, const int &radius)
{
    m_userButton->setOriginalAvatarPath(path, radius);
}

void TitleBar::setMaximizeLook(bool showRestore)
{
    setWindowButtonImages(m_maxButton, showRestore ? "restore" : "max");
    m_maxButton->setToolTip(showRestore ? QStringLiteral("还原") : QStringLiteral("最大化"));
}

void TitleBar::onClicked()
{
    QWidget *button = qobject_cast<QWidget *>(sender());
    QWidget *target = m_mainWindow ? static_cast<QWidget *>(m_mainWindow) : window();
    if (button == m_minButton) {
        window()->showMinimized();
    } else if (button == m_maxButton) {
        if (target->isMaximized()) {
            target->showNormal();
            setMaximizeLook(false);
        } else {
            target->showMaximized();
            setMaximizeLook(true);
        }
    } else if (button == m_closeButton) {
        window()->close();
    }
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    QFrame::mouseDoubleClickEvent(event);
    // The frame toggles the window after this handler: show the look of the state it is about to take.
    setMaximizeLook(!window()->isMaximized());
}
