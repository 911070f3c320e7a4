#pragma once
// Records and helpers shared by the seal dialog and status bar tests.

#include <cstdlib>
#include <ctime>
#include <functional>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include "SignatureStatusInfo.h"

namespace sealtest {

// Dates in these tests are read in China Standard Time (UTC+8, no daylight saving).
inline void useChinaTime()
{
    setenv("TZ", "CST-8", 1);
    tzset();
}

// A seal (sigType 0) or signature (1) record with every shown field set to a recognisable value.
inline ofd::SignatureStatusInfo sampleRecord(int sigType, int status, const std::string &name)
{
    ofd::SignatureStatusInfo r;
    r.sigType = sigType;
    r.status = status;
    r.provider = "provider " + name;
    r.signer = "signer " + name;
    r.signTime = 1600000000;  // 2020-09-13 20:26:40 in UTC+8
    r.dataHash = "ABCDEF0123";
    r.propertyInfo = "property " + name;
    r.signatureValue = std::string(300, 'F') + "END";
    r.signatureAlgorithm = "1.2.156.10197.1.501";
    r.version = 4;
    r.sealId = "id " + name;
    r.sealName = name;
    r.sealType = 7;
    r.sealValidStart = 1577808000;  // 2020-01-01 00:00:00 in UTC+8
    r.sealValidEnd = 1893427200;    // 2030-01-01 00:00:00 in UTC+8
    r.sealCreateDate = 1577894400;  // 2020-01-02 00:00:00 in UTC+8
    r.sealInfoType = 9;
    r.sealVersion = 3;
    r.sealVendorId = "vendor " + name;
    r.sealSignatureAlgorithm = "1.2.156.10197.1.501";
    r.sealSignatureValue = "5EA1";
    return r;
}

// Runs the action on the first modal dialog of type T that becomes active (polled on the event loop), for
// slots that run a dialog with exec(). `seen` tells whether one came.
template <typename T>
void whenModalShown(std::function<void(T &)> action, bool *seen)
{
    *seen = false;
    auto *timer = new QTimer();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action, seen] {
        if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            *seen = true;
            action(*dialog);
        }
    });
    timer->start();
    QTimer::singleShot(10000, timer, [timer] { timer->stop(); timer->deleteLater(); });
}

// Pixels of the image within a small distance of the colour.
inline int pixelsNear(const QImage &image, const QColor &colour, int tolerance = 24)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance &&
                std::abs(c.blue() - colour.blue()) <= tolerance)
                ++count;
        }
    return count;
}

}  // namespace sealtest
