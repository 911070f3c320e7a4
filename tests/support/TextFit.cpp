// Texts that do not fit the control that shows them (GuiTestSupport.h). A library of its own, so that a test
// with a main of its own (the web login's) checks its dialogs the same way.
#include <algorithm>
#include <cmath>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>
#include <QTextDocument>
#include <QWidget>

#include "GuiTestSupport.h"

namespace marvane::test {

namespace {

// The height of the ink of a text's lines drawn with the font: the tops and bottoms of the glyphs, not the
// font's whole line box (a label centres that box and may let it overhang; only cut ink is lost).
int inkHeight(const QFontMetrics &metrics, const QString &text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    int tallest = 0;
    for (const QString &line : lines)
        tallest = std::max(tallest, metrics.tightBoundingRect(line).height());
    return tallest + int(lines.size() - 1) * metrics.lineSpacing();
}

// The size a label's text needs: its widest line as laid out (rich text included) and the height of its
// ink; for a label that wraps, only the height of the text folded to the label's width (width left 0).
QSize labelTextSize(const QLabel &label)
{
    const QString text = label.text();
    const bool rich = label.textFormat() == Qt::RichText ||
                      (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    const QMargins margins = label.contentsMargins();
    if (label.wordWrap())
        return {0, label.heightForWidth(label.width()) - margins.top() - margins.bottom() - 2 * std::max(label.margin(), 0)};
    if (rich) {
        QTextDocument document;
        document.setDefaultFont(label.font());
        document.setDocumentMargin(0);
        document.setHtml(text);
        return {int(std::ceil(document.idealWidth())), inkHeight(label.fontMetrics(), document.toPlainText())};
    }
    int width = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        width = std::max(width, label.fontMetrics().horizontalAdvance(line));
    return {width, inkHeight(label.fontMetrics(), text)};
}

}  // namespace

QStringList clippedTexts(QWidget &root)
{
    QStringList clipped;
    auto report = [&clipped](const QString &text, const char *what, int needed, int room) {
        if (needed > room)
            clipped << QStringLiteral("%1: %2 %3 > %4").arg(text, QLatin1String(what)).arg(needed).arg(room);
    };
    // The part of a control its ancestors leave visible, from its left (top) edge: a control pushed past the
    // edge of a panel is cut there however large it is itself.
    auto visibleExtent = [&root](QWidget *widget, bool across) {
        auto extent = [across](const QRect &rect, const QRect &from) {
            return across ? rect.right() - from.left() + 1 : rect.bottom() - from.top() + 1;
        };
        const QRect inRoot(widget->mapTo(&root, QPoint(0, 0)), widget->size());
        const QRect shown = inRoot & root.rect();
        int visible = shown.isEmpty() ? 0 : extent(shown, inRoot);
        for (QWidget *parent = widget->parentWidget(); parent && parent != &root; parent = parent->parentWidget())
            visible = std::min(visible, extent(QRect(parent->mapTo(&root, QPoint(0, 0)), parent->size()), inRoot));
        return visible;
    };
    auto visibleWidth = [&](QWidget *widget) { return visibleExtent(widget, true); };
    auto visibleHeight = [&](QWidget *widget) { return visibleExtent(widget, false); };
    for (QWidget *widget : root.findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(&root) || !widget->isVisible())
            continue;
        widget->ensurePolished();
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            if (label->text().isEmpty() || !label->pixmap().isNull())
                continue;
            const QSize needed = labelTextSize(*label);
            const int margin = std::max(label->margin(), 0);
            const QRect contents = label->contentsRect();
            if (!label->wordWrap())
                report(label->text(), "wide", needed.width(),
                       std::min(contents.width() - 2 * margin - std::max(label->indent(), 0), visibleWidth(label)));
            // A wrapped label's lines start at the top of its contents; one-line text is centred in the label.
            if (label->wordWrap())
                report(label->text(), "high", needed.height(),
                       std::min(contents.height() - 2 * margin, visibleHeight(label) - contents.top()));
            else
                report(label->text(), "high", needed.height(), std::min(label->height(), visibleHeight(label)));
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            if (button->text().isEmpty())
                continue;
            if (qobject_cast<QRadioButton *>(button) || qobject_cast<QCheckBox *>(button)) {
                // The indicator, its spacing and the text: what the style asks for.
                report(button->text(), "wide", button->sizeHint().width(), std::min(button->width(), visibleWidth(button)));
            } else {
                report(button->text(), "wide", button->fontMetrics().horizontalAdvance(button->text()),
                       std::min(button->contentsRect().width(), visibleWidth(button)));
            }
            report(button->text(), "high", inkHeight(button->fontMetrics(), button->text()),
                   std::min(button->height(), visibleHeight(button)));
        }
    }
    return clipped;
}

}  // namespace marvane::test
