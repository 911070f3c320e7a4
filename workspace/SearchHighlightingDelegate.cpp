#include "SearchHighlightingDelegate.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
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
    if (option.state.testFlag(QStyle::State_Selected))
        return QColor(QStringLiteral("#000000"));
    QPalette::ColorGroup group = QPalette::Inactive;
    if (!option.state.testFlag(QStyle::State_Enabled))
        group = QPalette::Disabled;
    else if (option.state.testFlag(QStyle::State_Active))
        group = QPalette::Active;
    return option.palette.color(group, QPalette::Text);
}

}  // namespace

SearchHighlightingDelegate::SearchHighlightingDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void SearchHighlightingDelegate::setSubstring(const QString &text)
{
    _substring = text;
}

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
    painter->setClipRect(cell.rect, Qt::ReplaceClip);
    // Background, selection and hover.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, cell.widget);

    if (!cell.text.isEmpty()) {
        const QColor colour = textColour(cell);
        QTextDocument document;
        csSubstringHighlighter highlighter(&document, Qt::CaseInsensitive);
        highlighter.setBackground(QBrush(Qt::NoBrush));
        highlighter.setForeground(QBrush(colour));
        layoutText(&document, &highlighter, cell, index);

        painter->translate(cell.rect.topLeft());
        QAbstractTextDocumentLayout::PaintContext context;
        context.cursorPosition = -1;
        context.palette = cell.palette;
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
    layoutText(&document, &highlighter, cell, index);
    const QSizeF size = document.size();
    return QSize(qRound(size.width()), qRound(size.height()));
}
