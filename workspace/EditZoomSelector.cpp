/*
 * Turns typed percentages and picked steps into the same pair of signals: first the zoom mode,
 * then, for free zoom alone, the factor. The typed path runs through keyPressEvent and parseInput,
 * the picked one through showDrop and setZoomFactor.
 */
#include "EditZoomSelector.h"

#include <QAction>
#include <QKeyEvent>
#include <QRegularExpressionValidator>

#include "ShadowMenu.h"
#include "ZoomScaleInfo.h"

EditZoomSelector::EditZoomSelector(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignCenter);
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d+(?:%)?$")), this));
}

void EditZoomSelector::showDrop()
{
    // The menu lives on the stack and owns its actions, so the slot must run while exec is still
    // waiting: it finds its step through sender().
    ShadowMenu menu(nullptr, true);
    for (const ZoomScaleItem &step : ZoomScaleInfo::getInstance()->getZoomScales()) {
        auto *action = new QAction(step.label, &menu);
        // The action carries its own copy of the step, released with the menu.
        action->setData(QVariant::fromValue(step));
        menu.addAction(action);
        connect(action, &QAction::triggered, this, &EditZoomSelector::setZoomFactor);
    }
    menu.exec(mapToGlobal(QPoint(0, height())));
}

void EditZoomSelector::reset()
{
    clear();
}

void EditZoomSelector::setZoomFactor()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action || !action->data().canConvert<ZoomScaleItem>())
        return;
    const ZoomScaleItem step = action->data().value<ZoomScaleItem>();
    setText(step.label);
    // Steps of the other modes send no factor, only the mode.
    emit zoomModeChanged(Canvas::ZoomMode(step.zoomMode));
    if (step.zoomMode == Canvas::FreeZoom)
        emit zoomFactorChanged(step.scale);
}

int EditZoomSelector::parseInput(const QString &text)
{
    QString digits = text;
    digits.remove(QLatin1Char('%'));
    bool ok = false;
    const int value = digits.toInt(&ok, 10);
    return ok ? value : -1;
}

void EditZoomSelector::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // "150%" gives 150 and a factor of 1.5. Empty or overflowing text gives -1, emits nothing
        // and falls through to the base class.
        const int percent = parseInput(text());
        if (percent == 0)
            return;  // no zoom of nothing; the typing stays for the user to correct
        if (percent > 0) {
            // The canvas keeps the factor inside the range it can lay out.
            const double factor = percent / 100.0;
            emit zoomModeChanged(Canvas::FreeZoom);
            emit zoomFactorChanged(factor);
            setText(ZoomScaleInfo::zoomText(factor));
        }
    }
    QLineEdit::keyPressEvent(event);
}
