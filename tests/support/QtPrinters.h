#pragma once
// Readable GoogleTest output for Qt strings (QStringList and other containers of QString too).

#include <ostream>

#include <QString>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
