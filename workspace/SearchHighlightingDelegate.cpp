/*
 * Draws string cells through a QTextDocument so that the hit can be bold, and leaves other values
 * to QStyledItemDelegate. paint() draws the style's panel, has layoutShownText() fill the document
 * and its highlighter, then draws the text and the focus frame. sizeHint() goes through
 * layoutText() and so measures the whole text. The hit's place comes from the model where it gives
 * one, otherwise from matching the stored substring, which is the only state kept between calls.
 */
#include "SearchHighlightingDelegate.h"

#include <algorithm>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QTextDocument>

#include "SearchResult.h"
#include "csSubstringHighlighter.h"

namespace {

QStyle *styleOf(const QStyleOptionViewItem &option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}

QColor textColour(const QStyleOptionViewItem &option)
{
    // Tested first, so a selected cell gets black text even when disabled, whatever its palette
    // says.
    if (option.state.testFlag(QStyle::State_Selected))
        return QColor(QStringLiteral("#000000"));
    QPalette::ColorGroup group = QPalette::Inactive;
    if (!option.state.testFlag(QStyle::State_Enabled))
        group = QPalette::Disabled;
    else if (option.state.testFlag(QStyle::State_Active))
        group = QPalette::Active;
    return option.palette.color(group, QPalette::Text);
}

// How much of the text after the hit stays in view at most, as a share of the cell's width.
constexpr qreal kShareAfterHit = 0.25;

// A text shortened at its start, and where its hit now starts.
struct ShortenedText {
    QString text;
    int hitStart = 0;
};

// `text` with the part before the hit (first character `hitStart`, `hitLength` characters, drawn in bold)
// shortened from its start, so that the hit and a little after it fit `width` pixels in `font`.
ShortenedText keepHitInView(const QString &text, int hitStart, int hitLength, const QFont &font, qreal width)
{
    // The hit is measured in bold because it is drawn so; plain metrics could make it too narrow
    // and the room too large.
    QFont bold(font);
    bold.setBold(true);
    const QFontMetricsF plain(font);
    const QString before = text.left(hitStart);
    const qreal hitWidth = QFontMetricsF(bold).horizontalAdvance(text.mid(hitStart, hitLength));
    const qreal afterWidth = std::min(plain.horizontalAdvance(text.mid(hitStart + hitLength)), width * kShareAfterHit);
    // With a width of 192, a hit of 40 and 300 pixels of text after it, the share caps that text
    // at 48, leaving 192 - 40 - 48 = 104 for the text before. A hit wider than the cell makes the
    // room negative.
    const qreal room = width - hitWidth - afterWidth;
    if (plain.horizontalAdvance(before) <= room)
        return {text, hitStart};
    const QString ellipsis(QChar(0x2026));
    QString shortBefore;
    // Without room for even the mark, the text before the hit is dropped altogether and the hit
    // starts at 0.
    if (room >= plain.horizontalAdvance(ellipsis)) {
        shortBefore = plain.elidedText(before, Qt::ElideLeft, room);
        if (!shortBefore.startsWith(ellipsis))  // no room left for a character: the mark alone
            shortBefore = ellipsis;
    }
    // Only the front is cut; the text after the hit stays whole and paint()'s clip ends it. When
    // "abcdefgh" before the hit becomes "…gh", the hit's start moves from 8 to 3.
    return {shortBefore + text.mid(hitStart), int(shortBefore.size())};
}

}  // namespace

SearchHighlightingDelegate::SearchHighlightingDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void SearchHighlightingDelegate::setSubstring(const QString &text)
{
    _substring = text;
}

// The text is taken from the option, not from an index, so paint() and sizeHint() run
// initStyleOption() first.
void SearchHighlightingDelegate::layoutText(QTextDocument *document, csSubstringHighlighter *highlighter,
                                            const QStyleOptionViewItem &option) const
{
    document->setDefaultFont(option.font);
    highlighter->setFont(option.font);
    highlighter->setBold(true);
    // Plain text: a result holding "<b>x</b>" shows its brackets.
    document->setPlainText(option.text);
    highlighter->setSubstring(_substring);
}

void SearchHighlightingDelegate::layoutText(QTextDocument *document, csSubstringHighlighter *highlighter,
                                            const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    layoutText(document, highlighter, option);
    // Where the search knows the matched text's place, only that is bold: a word that merely resembles the
    // search text elsewhere in the context stays as it is.
    const QVariant hit = index.data(kSearchHitRangeRole);
    if (hit.canConvert<QPoint>() && hit.toPoint().y() > 0)
        highlighter->setHitRange(hit.toPoint().x(), hit.toPoint().y());
}

void SearchHighlightingDelegate::layoutShownText(QTextDocument *document, csSubstringHighlighter *highlighter,
                                                 const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    layoutText(document, highlighter, option, index);
    const QString text = option.text;
    const QVariant range = index.data(kSearchHitRangeRole);
    const bool placeKnown = range.canConvert<QPoint>() && range.toPoint().y() > 0;
    int hitStart = -1;
    int hitLength = 0;
    if (placeKnown) {
        hitStart = range.toPoint().x();
        hitLength = range.toPoint().y();
    } else if (!_substring.isEmpty()) {
        // Only the first match is kept in view; later ones may lie beyond the cell's edge.
        const QRegularExpressionMatch match = highlighter->pattern().match(text);
        if (match.hasMatch()) {
            hitStart = match.capturedStart();
            hitLength = match.capturedLength();
        }
    }
    // With no match, or a place reaching past the text's end, the full text laid out above stays.
    if (hitStart < 0 || hitStart + hitLength > text.size())
        return;
    // The document has a margin on both sides: at Qt's default of 4, a cell 200 pixels wide leaves
    // 192.
    const qreal width = option.rect.width() - 2 * document->documentMargin();
    const ShortenedText shown = keepHitInView(text, hitStart, hitLength, option.font, width);
    if (shown.hitStart == hitStart)
        return;
    document->setPlainText(shown.text);
    // The hit has moved within the new text, so a known place must be set again, or the old one
    // would point at the wrong characters.
    if (placeKnown)
        highlighter->setHitRange(shown.hitStart, hitLength);
    else
        highlighter->rehighlight();
}

void SearchHighlightingDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    const QVariant value = index.data(Qt::DisplayRole);
    if (value.typeId() != QMetaType::QString) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    QStyle *style = styleOf(cell);

    painter->save();
    // The document has no width set, so a long line would run into the neighbouring cells without
    // this clip. restore() brings back the clip it replaces.
    painter->setClipRect(cell.rect, Qt::ReplaceClip);
    // Background, selection and hover.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, cell.widget);

    if (!cell.text.isEmpty()) {
        const QColor colour = textColour(cell);
        QTextDocument document;
        csSubstringHighlighter highlighter(&document, Qt::CaseInsensitive);
        highlighter.setBackground(QBrush(Qt::NoBrush));
        highlighter.setForeground(QBrush(colour));
        layoutShownText(&document, &highlighter, cell, index);

        // The layout draws from the origin, so the origin moves to the cell's corner, and back
        // afterwards because the focus rectangle is in the view's coordinates.
        painter->translate(cell.rect.topLeft());
        QAbstractTextDocumentLayout::PaintContext context;
        context.cursorPosition = -1;
        context.palette = cell.palette;
        // Text without a format colour of its own takes this one, the same colour the highlighter
        // was given.
        context.palette.setColor(QPalette::Text, colour);
        document.documentLayout()->draw(painter, context);
        painter->translate(-cell.rect.topLeft());
    }

    if (cell.state.testFlag(QStyle::State_HasFocus)) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(cell);
        focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &cell, cell.widget);
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        const QPalette::ColorGroup group = cell.state.testFlag(QStyle::State_Enabled) ? QPalette::Active
                                                                                      : QPalette::Disabled;
        focus.backgroundColor = cell.palette.color(
            group, cell.state.testFlag(QStyle::State_Selected) ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, cell.widget);
    }
    painter->restore();
}

QSize SearchHighlightingDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.data(Qt::DisplayRole).typeId() != QMetaType::QString)
        return QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    QTextDocument document;
    csSubstringHighlighter highlighter(&document, Qt::CaseInsensitive);
    // Measured unshortened, so the hint does not depend on the width the cell has at the moment.
    layoutText(&document, &highlighter, cell, index);
    const QSizeF size = document.size();
    return QSize(qRound(size.width()), qRound(size.height()));
}
