#pragma once

#include <QString>

// The four pictures of a skin that changes with the control's state. A skin stem (say the close button's
// :/Skin/themes/comm/btn_close) names the files stem + "_normal.svg", "_hover.svg", "_pressed.svg" and
// "_disabled.svg". Join a stem with these suffixes only through skinStates() and give it a string literal:
// the check that every named skin exists reads the stems from these calls.
struct SkinStates
{
    QString normal;
    QString hover;
    QString pressed;
    QString disabled;
};

SkinStates skinStates(const QString &stem);
