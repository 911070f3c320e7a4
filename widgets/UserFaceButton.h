#pragma once

#include <QPixmap>

#include "FloatingButtonBase.h"

class MainWindow;
class UserCard;

// The circular avatar button of the title bar. Its popup is the user card, shown under the button while
// a user is logged in; logged out it is an ordinary button.
class UserFaceButton : public FloatingButtonBase
{
    Q_OBJECT
public:
    UserFaceButton(const QString &normal, const QString &hover, const QString &pressed, const QString &disabled,
                   QWidget *parent = nullptr);
    ~UserFaceButton() override;

    // Loads the avatar and clips it to a circle 2 x radius pixels across; a path that is empty or does not
    // load gives the default avatar.
    void setOriginalAvatarPath(const QString &path, const int &radius);
    void setAvatarPosition(int x, int y);
    void setMainWindow(MainWindow *window);
    // Drops the avatar; it disappears at the next repaint.
    void resetAvatar();

    QString avatarPath() const { return m_avatarPath; }
    QPixmap avatar() const { return m_avatar; }
    UserCard *card() const { return m_card; }

    // Centres the card under the button and shows it.
    void onMovePopupPostion(QEvent *event) override;
    bool isShowDrop() const override;

    static QString defaultAvatarPath();

protected:
    void paintEvent(QPainter &painter, QStyleOptionButton &option) override;
    using SvgButton::paintEvent;

private:
    UserFaceButton(UserCard *card, QWidget *parent);

    QString m_avatarPath;
    QPixmap m_avatar;
    int m_avatarX = 0;
    int m_avatarY = 0;
    MainWindow *m_mainWindow = nullptr;
    QPointer<UserCard> m_card;  // also the base's popup, which owns it
};
