#include "SiteSetting.h"

#include <QUrl>

#include "ProfileService.h"

QString httpsSiteSetting(const char *key)
{
    const QString site =
        ProfileService::getInstance()->getValue(profiles::kGroupAppParam, QLatin1String(key)).toString().trimmed();
    const QUrl url(site, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return QString();
    QString text = url.toString();
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}
