#include "UserCenterDlg.h"

#include <QLabel>
#include <QVBoxLayout>

#include "Comm.h"
#include "UserFaceButton.h"
#include "UserManager.h"

namespace {
constexpr int kAvatarRadius = 30;
}

UserCenterDlg::UserCenterDlg(QWidget *parent) : UserCard(parent), m_avatar(new QLabel), m_name(new QLabel)
{
    m_avatar->setAlignment(Qt::AlignCenter);
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setStyleSheet(QStringLiteral("font-family: Microsoft YaHei; font-size: 14px; color: #333333;"));
    m_clientLayout->addStretch();
    m_clientLayout->addWidget(m_avatar);
    m_clientLayout->addWidget(m_name);
    m_clientLayout->addStretch();
}

UserCenterDlg::~UserCenterDlg() = default;

void UserCenterDlg::setMainWindow(MainWindow *window)
{
    m_mainWindow = window;
}

void UserCenterDlg::showDlg()
{
    UserManager *users = UserManager::GetInstance();
    const QString facePath = QString::fromStdWString(users->getFacePath());
    QPixmap face = facePath.isEmpty() ? QPixmap() : Comm::loadImage(facePath);
    if (face.isNull()) {
        const QSize side(2 * kAvatarRadius, 2 * kAvatarRadius);
        face = Comm::renderSvgToPixmap(UserFaceButton::defaultAvatarPath(), side);
    }
    m_avatar->setPixmap(Comm::generatePixmap(face, kAvatarRadius));
    const QString name = QString::fromStdWString(users->GetCurLoginUserInfo()->nickname);
    m_name->setText(name.isEmpty() ? QStringLiteral("User") : name);
    show();
}

QString UserCenterDlg::shownName() const
{
    return m_name->text();
}

void registerUserCard()
{
    setUserCardServices({[] { return new UserCenterDlg; }, [] { return UserManager::GetInstance()->GetLoginStatus(); }});
}
