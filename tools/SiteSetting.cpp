/*
 * Reads a web address from the program's settings, accepting it only as a strictly parsed https
 * URL with a host, and words the warning for an address that fails this.
 */
#include "SiteSetting.h"

#include <QUrl>

#include "MsgBox.h"
#include "ProfileService.h"

QString httpsSiteSetting(const char *key)
{
    const QString site =
        ProfileService::getInstance()->getValue(profiles::kGroupAppParam, QLatin1String(key)).toString().trimmed();
    const QUrl url(site, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return QString();
    QString text = url.toString();
    // A loop, because several slashes may end the address: "a//" becomes "a".
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

void showSiteNotConfigured(QWidget *parent, const QString &what, const char *key)
{
    MsgBox::showWarning(parent, QStringLiteral("提示"),
                        QStringLiteral("%1的地址没有设置或不是 https 地址，无法打开。请在设置项 %2 中填写。")
                            .arg(what, QLatin1String(key)));
}
