#include "FloatingBarPlacement.h"

#include <QWidget>

#include "Comm.h"
#include "InstalledHook.h"
#include "ProfileService.h"

namespace floatingbar {
namespace {

constexpr int kClosedForToday = 2;
constexpr int kClosedForEver = 3;

using InstalledClock = InstalledHook<struct ClockTag, std::function<QDate()>>;

// Compared as numbers, so a value stored as text ("3") counts the same as the number.
int settingAsInt(const QString &key)
{
    return ProfileService::getInstance()->getValue(profiles::kGroupAppParam, key).toInt();
}

}  // namespace

void setClock(std::function<QDate()> today)
{
    InstalledClock::install(std::move(today));
}

QDate today()
{
    const std::function<QDate()> &clock = InstalledClock::get();
    return clock ? clock() : QDate::currentDate();
}

void place(QWidget *bar, const QWidget *canvas, bool closedForThisRun)
{
    if (!bar)
        return;
    if (closedForThisRun) {
        bar->hide();
        return;
    }
    const int status = settingAsInt(profiles::kConvertFloatToolbarStatus);
    if (status == kClosedForEver) {
        bar->hide();
        return;
    }
    if (status == kClosedForToday) {
        if (Comm::dateToYYYYMMDD(today()) == settingAsInt(profiles::kConvertFloatToolbarLastDate)) {
            bar->hide();
            return;
        }
        // The day of the close has passed: the button is back for good.
        ProfileService *settings = ProfileService::getInstance();
        settings->setValue(profiles::kGroupAppParam, profiles::kConvertFloatToolbarStatus, 0);
        settings->setValue(profiles::kGroupAppParam, profiles::kConvertFloatToolbarLastDate, 0);
    }
    if (canvas)
        bar->move(canvas->width() - bar->width() - kRightGap, 0);
}

}  // namespace floatingbar
