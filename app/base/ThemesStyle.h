#pragma once
// Puts the application-wide style sheets from the resources on the application at start-up.

#include <QObject>
#include <QStringList>

#include "Singleton.h"

class ThemesStyle : public QObject, public Singleton<ThemesStyle> {
    Q_OBJECT
public:
    // The program's one style sheet, ":/Qss/themes/qss/main.qss".
    ThemesStyle();
    // Other sheets, joined in this order (tests).
    explicit ThemesStyle(const QStringList &qssFiles);

    // Joins the sheets (each followed by a line feed) and sets them on the application. A sheet that cannot
    // be read adds nothing; when nothing could be read the application's style sheet stays as it is.
    void loadThemesStyles();

    QStringList qssFiles() const { return m_qssFiles; }

private:
    QStringList m_qssFiles;
};
