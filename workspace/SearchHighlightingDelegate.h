#pragma once
// Paints the content column of the search results: the cell's text as plain text (never markup), with
// every occurrence of the search text in bold whatever its letter case, in the text colour of the cell. A text
// wider than its cell keeps the hit in view: the context before it is shortened.

#include <QStyledItemDelegate>

class QTextDocument;
class csSubstringHighlighter;

class SearchHighlightingDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit SearchHighlightingDelegate(QObject *parent = nullptr);

    // The search text to draw in bold from the next paint on.
    void setSubstring(const QString &text);
    QString substring() const { return _substring; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Prepares a cell's document: the option's font and text, the highlighter in bold on the substring.
    void layoutText(QTextDocument *document, csSubstringHighlighter *highlighter,
                    const QStyleOptionViewItem &option) const;
    // The same for a cell of the result table: when the index gives the matched text's place
    // (kSearchHitRangeRole), only that place is bold.
    void layoutText(QTextDocument *document, csSubstringHighlighter *highlighter, const QStyleOptionViewItem &option,
                    const QModelIndex &index) const;
    // What a cell shows: the same, shortened to the width of option.rect where the text is wider. The context
    // before the hit gives way first, from its start, with "…" in its place, so that the hit and a little of
    // the text after it always show, however long the context before it.
    void layoutShownText(QTextDocument *document, csSubstringHighlighter *highlighter,
                         const QStyleOptionViewItem &option, const QModelIndex &index) const;

private:
    QString _substring;
};
