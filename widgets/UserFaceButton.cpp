/*
 * Draws an avatar pixmap over an SVG button and places the user card below it. The public
 * constructor makes the card and delegates to the private one, so the base and m_card get the same
 * object. The login state is asked for at each isShowDrop call, not cached.
 */
#include "UserFaceButton.h"

#include <QPainter>

#include "Comm.h"
#include "UserCard.h"

namespace {

UserCard *makeCard()
{
    const UserCardServices &services = userCardServices();
    // Both an unset function and a null result fall back to the empty card, so the constructor
    // gets a card either way.
    UserCard *card = services.createCard ? services.createCard() : nullptr;
    return card ? card : new UserCard;
}

QPixmap defaultAvatar(int radius)
{
    // A negative radius gives an empty size; a radius of 15 gives 30 x 30.
    const int side = std::max(0, 2 * radius);
    return Comm::renderSvgToPixmap(UserFaceButton::defaultAvatarPath(), QSize(side, side));
}

}  // namespace

UserFaceButton::UserFaceButton(const QString &normal, const QString &hover, const QString &pressed,
                               const QString &disabled, QWidget *parent)
    : UserFaceButton(makeCard(), parent)
{
    setImages(normal, hover, pressed, disabled);
}

UserFaceButton::UserFaceButton(UserCard *card, QWidget *parent) : FloatingButtonBase(card, parent), m_card(card) {}

UserFaceButton::~UserFaceButton() = default;

QString UserFaceButton::defaultAvatarPath()
{
    return QStringLiteral(":/Skin/themes/main/default_avatar.svg");
}

void UserFaceButton::setOriginalAvatarPath(const QString &path, const int &radius)
{
    m_avatarPath = path;
    const QPixmap loaded = path.isEmpty() ? QPixmap() : Comm::loadImage(path);
    m_avatar = loaded.isNull() ? QPixmap() : Comm::generatePixmap(loaded, radius);
    if (m_avatar.isNull())
        m_avatar = Comm::generatePixmap(defaultAvatar(radius), radius);
    update();
}

void UserFaceButton::setAvatarPosition(int x, int y)
{
    m_avatarX = x;
    m_avatarY = y;
    update();
}

void UserFaceButton::setMainWindow(MainWindow *window)
{
    m_mainWindow = window;
    if (m_card)
        m_card->setMainWindow(window);
}

void UserFaceButton::resetAvatar()
{
    if (!m_avatar.isNull())
        m_avatar = QPixmap();
}

void UserFaceButton::onMovePopupPostion(QEvent *)
{
    if (m_popupShown || !m_card)
        return;
    m_popupShown = true;
    const QPoint g = mapToGlobal(QPoint(0, 0));
    // A button 40 x 40 at global (500, 10) puts a card 300 wide at x = 500 + (40 - 300) / 2 = 370
    // and y = 48, overlapping the button by 2 pixels.
    m_card->move(g.x() + (width() - m_card->width()) / 2, g.y() + height() - 2);
    m_card->showDlg();
}

bool UserFaceButton::isShowDrop() const
{
    const UserCardServices &services = userCardServices();
    return services.loginStatus && services.loginStatus() == 1;
}

void UserFaceButton::paintEvent(QPainter &painter, QStyleOptionButton &option)
{
    SvgButton::paintEvent(painter, option);
    if (!m_avatar.isNull())
        painter.drawPixmap(m_avatarX, m_avatarY, m_avatar);
}
