/*
 * Builds the user card's widgets and fills them from UserManager, which holds the login state. The
 * constructor lays out header and logout button and leaves the card in its logged-out look;
 * showDlg reads UserManager again before showing. Every name goes through showName, which keeps
 * the whole text and puts a shortened one on the label. A logout runs the other way, from the
 * button through UserManager to the observer, which setMainWindow looks up through the installed
 * function. That function therefore has to be installed before the window is set.
 */
#include "UserCenterDlg.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "InstalledHook.h"
#include "LoginObserver.h"
#include "SvgLabel.h"
#include "UserFaceButton.h"
#include "UserManager.h"

namespace {

// The room for the name between the avatar and "复制" on the 300-pixel card.
constexpr int kNameWidth = 110;
const char *const kHeaderBackground = ":/Skin/themes/account/card_header_bg.svg";

using InstalledObserverOf = InstalledHook<struct ObserverOfTag, UserCenterDlg::ObserverOf>;

bool loggedIn()
{
    // UserManager sets status 1 after a login or a restored one and 0 on logout.
    return UserManager::GetInstance()->GetLoginStatus() == 1;
}

}  // namespace

UserCenterDlg::UserCenterDlg(QWidget *parent) : UserCard(parent)
{
    m_rootWidget->setStyleSheet(QStringLiteral("#rootWidget { background-color: #FFFFFF}"));
    m_clientWidget->setStyleSheet(QStringLiteral("#clientWidget { background-color: #FFFFFF; }"));
    m_clientLayout->setContentsMargins(0, 0, 0, 0);
    m_clientLayout->setSpacing(0);

    m_header = new QWidget(m_clientWidget);
    m_header->setObjectName(QStringLiteral("cardHeader"));
    // Lets the style paint the border image of this plain QWidget; without it the background may
    // not be drawn.
    m_header->setAttribute(Qt::WA_StyledBackground);
    m_header->setFixedHeight(201);
    m_header->setStyleSheet(QStringLiteral("#cardHeader { border-image: url(%1); }").arg(kHeaderBackground));
    auto *headerLayout = new QVBoxLayout(m_header);
    headerLayout->setContentsMargins(10, 10, 10, 10);
    headerLayout->setSpacing(0);

    m_avatar = new SvgLabel(UserFaceButton::defaultAvatarPath(), m_header);
    m_avatar->setFixedSize(48, 48);
    m_avatar->setAutoScaleEnabled(true);
    // The nickname comes from the web service: shown as text, never as markup.
    m_name = new QLabel(m_header);
    m_name->setTextFormat(Qt::PlainText);
    m_name->setStyleSheet(QStringLiteral("font-family: Microsoft YaHei;font-size: 16px; color: #333333;"));
    // The limit keeps the row inside the card: 300 pixels less two shadow margins and two header
    // margins of 10 leave 260, and 40 + 48 + 10 + 110 + 10 + 35 = 253 fit in. A wider name or
    // button has to stay within the remaining 7.
    m_name->setMaximumWidth(kNameWidth);
    m_btnCopy = new QPushButton(QStringLiteral("复制"), m_header);
    m_btnCopy->setFixedSize(35, 20);
    m_btnCopy->setCursor(Qt::PointingHandCursor);
    m_btnCopy->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: #FFFFFF; color: #666666; border: 1px solid #666666; border-radius: 10px; "
        "font-family: 'Microsoft YaHei'; font-size: 12px; padding: 0px; outline: none; }"
        "QPushButton:hover, QPushButton:pressed { background-color: #F3EEEE; }"));

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addSpacing(40);
    row->addWidget(m_avatar, 0, Qt::AlignVCenter);
    row->addSpacing(10);
    row->addWidget(m_name, 0, Qt::AlignVCenter);
    row->addSpacing(10);
    row->addWidget(m_btnCopy, 0, Qt::AlignVCenter);
    row->addStretch();
    headerLayout->addSpacing(10);
    headerLayout->addLayout(row);
    headerLayout->addSpacing(20);
    headerLayout->addStretch();

    // The button spans the card inside its shadow margin (the card's 300 pixels include that margin).
    m_btnLogout = new QPushButton(QStringLiteral("退出"), m_clientWidget);
    m_btnLogout->setFixedHeight(40);
    m_btnLogout->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_btnLogout->setCursor(Qt::PointingHandCursor);
    m_btnLogout->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: #F7F7F7; color: #666666; border: none; font-weight: bold; font-size: 14px; "
        "font-family: 'Microsoft YaHei'; padding: 8px; }"
        "QPushButton:hover, QPushButton:pressed { background-color: #E7E6E6; }"));

    m_clientLayout->addWidget(m_header);
    m_clientLayout->addStretch();
    m_clientLayout->addWidget(m_btnLogout);

    connect(m_btnCopy, &QPushButton::clicked, this, &UserCenterDlg::onBtnCopyUID);
    connect(m_btnLogout, &QPushButton::clicked, this, &UserCenterDlg::onBtnLogout);
    // Needs m_avatar and m_name, so it comes after both exist. It gives the card and shownName a
    // defined state before the first showDlg.
    showLoggedOut();
}

UserCenterDlg::~UserCenterDlg() = default;

void UserCenterDlg::setObserverOf(ObserverOf lookup)
{
    InstalledObserverOf::install(std::move(lookup));
}

void UserCenterDlg::setMainWindow(MainWindow *window)
{
    m_mainWindow = window;
    const ObserverOf &observerOf = InstalledObserverOf::get();
    // The lookup runs once, here: one installed later takes effect at the next setMainWindow. A
    // null window or an empty lookup clears the observer, and onBtnLogout then tells nobody.
    m_observer = window && observerOf ? observerOf(window) : nullptr;
}

void UserCenterDlg::showDlg()
{
    // Refreshed first, so that the card never appears with the name from its last showing.
    updateUserInfo();
    show();
}

void UserCenterDlg::updateUserInfo()
{
    // The card always shows the default avatar, also when the title bar shows the user's own picture.
    m_avatar->setSvgFilePath(UserFaceButton::defaultAvatarPath());
    if (!loggedIn()) {
        showLoggedOut();
        return;
    }
    const QString name = QString::fromStdWString(UserManager::GetInstance()->GetCurLoginUserInfo()->nickname);
    // A logged-in user without a nickname gets "User", which keeps this case apart from the
    // "Unknow" of the logged-out card.
    showName(name.isEmpty() ? QStringLiteral("User") : name);
}

void UserCenterDlg::showName(const QString &name)
{
    // A nickname longer than the row's room between the avatar and "复制" is shortened with "…" (the whole
    // name in the tool tip) rather than cut at the card's edge.
    m_fullName = name;
    // The 16-pixel font comes from the style sheet, which Qt applies only when the widget is
    // polished, normally at its first showing. Without this call the first name could be measured
    // in the default font and shortened at the wrong place.
    m_name->ensurePolished();
    const QString shown = m_name->fontMetrics().elidedText(name, Qt::ElideRight, kNameWidth);
    m_name->setText(shown);
    // A name that fits clears the tool tip, so that none is left over from a longer name before
    // it.
    m_name->setToolTip(shown == name ? QString() : name);
}

void UserCenterDlg::showLoggedOut()
{
    m_avatar->setSvgFilePath(UserFaceButton::defaultAvatarPath());
    showName(QStringLiteral("Unknow"));
}

void UserCenterDlg::onBtnCopyUID()
{
    if (!loggedIn())
        return;
    const QString onlyId = QString::fromStdWString(UserManager::GetInstance()->GetCurLoginUserInfo()->onlyId);
    if (!onlyId.isEmpty())
        QGuiApplication::clipboard()->setText(onlyId, QClipboard::Clipboard);
}

// The card is hidden and reset first, then LoginOut clears the user, and the observer comes last,
// so that it finds the logout already done when it asks UserManager.
void UserCenterDlg::onBtnLogout()
{
    if (!loggedIn())
        return;
    hide();
    showLoggedOut();
    UserManager::GetInstance()->LoginOut();
    if (m_observer)
        m_observer->updateLoginStatus(false);
}

// Gives the placeholder "Unknow" or "User" when that is what the card shows.
QString UserCenterDlg::shownName() const
{
    return m_fullName;
}

void registerUserCard(UserCenterDlg::ObserverOf observerOf)
{
    UserCenterDlg::setObserverOf(std::move(observerOf));
    // The first function creates a card without a parent, so its caller has to take ownership. The
    // second asks UserManager at each call, so the status it gives is current and not the one at
    // registration.
    setUserCardServices({[] { return new UserCenterDlg; }, [] { return UserManager::GetInstance()->GetLoginStatus(); }});
}
