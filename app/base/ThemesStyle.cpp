/*
 * Reads each style sheet through Comm::readQssFile and applies the joined text in one
 * setStyleSheet call, so a QApplication must exist before loadThemesStyles runs, and between
 * equally specific rules the later sheet wins.
 */
#include "ThemesStyle.h"

#include <QApplication>
#include <QDebug>

#include "Comm.h"

ThemesStyle::ThemesStyle() : ThemesStyle(QStringList{QStringLiteral(":/Qss/themes/qss/main.qss")}) {}

ThemesStyle::ThemesStyle(const QStringList &qssFiles) : m_qssFiles(qssFiles) {}

void ThemesStyle::loadThemesStyles()
{
    QString styleSheet;
    for (const QString &path : std::as_const(m_qssFiles)) {
        qDebug().noquote() << QStringLiteral("Loading QSS file: %1").arg(path);
        const QString text = Comm::readQssFile(path);
        if (!text.isEmpty())
            styleSheet += text + QLatin1Char('\n');
    }
    if (!styleSheet.isEmpty())
        qApp->setStyleSheet(styleSheet);
}
