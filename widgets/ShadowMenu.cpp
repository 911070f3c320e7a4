/*
 * Turns a QMenu into one of two looks, chosen once at construction. Both constructors store the
 * choice and then call initMenuStyle(), which reads it, so the member must be set first. The plain
 * look is a style sheet alone; the shadowed look also changes window flags, adds an effect and
 * relies on matching sizes in its style sheet.
 */
#include "ShadowMenu.h"

#include <QGraphicsDropShadowEffect>

namespace {

const char *const kPlainStyle =
    "QMenu { background-color: #FFFFFF; border: 1px solid #DDDDDD; }"
    "QMenu::item { font-family: 'Microsoft YaHei'; font-size: 14px; color: #333333; height: 30px;"
    " padding: 0px 40px; text-align: center; }"
    "QMenu::item:selected { background-color: #DBE8FF; color: #333333; }"
    "QMenu::separator { height: 1px; background: #DDDDDD; margin: 0px 20px; }"
    "QMenu::right-arrow { image: url(:/Skin/themes/menu/menu_icon_item_right_arrow.svg); width: 10px;"
    " height: 10px; margin-right: 15px; }";

// The 20px margin is the room the shadow is painted in; it matches the blur radius in
// initMenuStyle(), so change both together or the shadow is cut off.
const char *const kShadowedStyle =
    "QMenu { background-color: #FFFFFF; margin: 20px 20px 20px 20px; }"
    "QMenu::item { font-family: 'Microsoft YaHei'; font-size: 14px; color: #333333; padding-left: 40px;"
    " padding-right: 40px; height: 40px; background-color: #FFFFFF; }"
    "QMenu::item:selected { background-color: #DBE8FF; color: #333333; }"
    "QMenu::icon { width: 16px; height: 16px; margin-left: 20px; margin-right: 9px; }"
    "QMenu::separator { height: 1px; background: #DDDDDD; margin: 0px 20px; }"
    "QMenu::right-arrow { image: url(:/Skin/themes/menu/menu_icon_item_right_arrow.svg); width: 10px;"
    " height: 10px; margin-right: 15px; }";

}  // namespace

ShadowMenu::ShadowMenu(QWidget *parent, bool plainStyle) : QMenu(parent), m_plainStyle(plainStyle)
{
    initMenuStyle();
}

ShadowMenu::ShadowMenu(const QString &title, QWidget *parent) : QMenu(title, parent), m_plainStyle(false)
{
    initMenuStyle();
}

ShadowMenu::~ShadowMenu() = default;

void ShadowMenu::initMenuStyle()
{
    if (m_plainStyle) {
        setStyleSheet(QString::fromLatin1(kPlainStyle));
        return;
    }
    // Or-ing keeps the popup type QMenu has set. The system shadow is turned off because it would
    // follow the window's outer edge, transparent margin included.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    // Without an alpha channel the margin around the menu would be opaque.
    setAttribute(Qt::WA_TranslucentBackground);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setOffset(0, 0);
    shadow->setColor(QColor(0x44, 0x44, 0x44));
    shadow->setBlurRadius(20);
    setGraphicsEffect(shadow);
    setStyleSheet(QString::fromLatin1(kShadowedStyle));
}
