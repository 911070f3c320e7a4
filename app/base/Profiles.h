#pragma once
// Names of the settings kept in "ZADIvevod.ini". Every key lives in the group "AppParam".

#include <QString>

namespace profiles {

inline const QString appSetingINI = QStringLiteral("ZADIvevod.ini");
inline const QString kGroupAppParam = QStringLiteral("AppParam");

// Declared for the themes and never cached, read or written.
inline const QString kThemeName = QStringLiteral("ThemeName");
inline const QString kThemeStyleName = QStringLiteral("ThemeStyleName");

// Default 0; kept as it is.
inline const QString kListDisplayMode = QStringLiteral("ListDisplayMode");
// Start folder of the open-file dialogs; default the desktop folder.
inline const QString kFileDialogDir = QStringLiteral("FileDialogDir");
// Floating conversion bar: 0 shown, 2 closed for today, 3 closed for ever; default 0.
inline const QString kConvertFloatToolbarStatus = QStringLiteral("ConvertFloatToolbarStatus");
// Day of the last close for today as yyyymmdd, 0 when none; default 0.
inline const QString kConvertFloatToolbarLastDate = QStringLiteral("ConvertFloatToolbarLastDate");

}  // namespace profiles
