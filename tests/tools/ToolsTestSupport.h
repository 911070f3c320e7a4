#pragma once
// What the dialog tests of this folder share.
#include <ctime>

#include <QByteArray>
#include <QLabel>
#include <QString>
#include <QWidget>

namespace tools::test {

// The text of the dialog's label with that object name (a marker when there is none).
inline QString labelText(const QWidget &dialog, const char *name)
{
    auto *label = dialog.findChild<QLabel *>(name);
    return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
}

// The validity texts are local time: the tests fix the zone.
class UtcZone {
public:
    UtcZone() : old_(qgetenv("TZ")) { qputenv("TZ", "UTC"); tzset(); }
    ~UtcZone() { qputenv("TZ", old_); tzset(); }
    UtcZone(const UtcZone &) = delete;
    UtcZone &operator=(const UtcZone &) = delete;

private:
    QByteArray old_;
};

}  // namespace tools::test
