#pragma once
// Where the floating conversion button of a document view goes after its canvas was resized, and whether it
// shows at all. The user's close choice crosses tabs and runs: "closed for this run" is a flag of the
// program, "closed for today" and "closed for ever" are two settings (ProfileService, group "AppParam"):
//   "ConvertFloatToolbarStatus"    0 shown, 2 closed for the day below, 3 closed for ever
//   "ConvertFloatToolbarLastDate"  that day as yyyymmdd, 0 when none
// A close for today expires at the first placement on a later day, which stores 0 in both settings.
// Placement never shows a hidden button: it is visible from construction until a close choice hides it.

#include <functional>

#include <QDate>

class QWidget;

namespace floatingbar {

// Distance kept between the button's right edge and the canvas's right edge.
constexpr int kRightGap = 51;

// Hides `bar`, or moves it to the canvas's top right (x = canvas width - bar width - kRightGap, y = 0), after
// the rules above. Nothing happens without a bar; without a canvas the bar is not moved.
void place(QWidget *bar, const QWidget *canvas, bool closedForThisRun);

// The day the rules compare with; today by default. Tests set another day; an empty function restores it.
void setClock(std::function<QDate()> today);
QDate today();

}  // namespace floatingbar
