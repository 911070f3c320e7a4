/*
 * Formats stretches of a text document block by block, from one of two sources: a pattern built
 * from search words, or an explicit character range. While the range has a length above 0 it wins
 * and the pattern is not consulted. The format and case setters only store their value;
 * setSubstring and setHitRange store theirs and run the highlighting again, so set the look first.
 */
#include "csSubstringHighlighter.h"

#include <algorithm>

#include <QRegularExpressionMatchIterator>
#include <QTextBlock>

csSubstringHighlighter::csSubstringHighlighter(QTextDocument *document, Qt::CaseSensitivity cs)
    : QSyntaxHighlighter(document)
{
    setCaseSensitivity(cs);
    _format.setBackground(Qt::NoBrush);
    _format.setFontWeight(700);
    _format.setForeground(QBrush(Qt::black));
}

void csSubstringHighlighter::setBackground(const QColor &color)
{
    _format.setBackground(color.isValid() ? QBrush(color) : QBrush(Qt::NoBrush));
}

void csSubstringHighlighter::setBackground(const QBrush &brush)
{
    _format.setBackground(brush);
}

void csSubstringHighlighter::setForeground(const QColor &color)
{
    _format.setForeground(QBrush(color.isValid() ? color : QColor(Qt::black)));
}

void csSubstringHighlighter::setForeground(const QBrush &brush)
{
    _format.setForeground(brush);
}

void csSubstringHighlighter::setBold(bool bold)
{
    _format.setFontWeight(bold ? 700 : 400);
}

void csSubstringHighlighter::setFont(const QFont &font)
{
    // Replaces all font properties, weight included, so a setBold made earlier is lost; call it
    // after this.
    _format.setFont(font, QTextCharFormat::FontPropertiesAll);
}

void csSubstringHighlighter::setCaseSensitivity(Qt::CaseSensitivity cs)
{
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (cs != Qt::CaseSensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    _pattern.setPatternOptions(options);
}

void csSubstringHighlighter::setSubstring(const QString &substring)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    QStringList words = substring.split(whiteSpace, Qt::SkipEmptyParts);
    // Each word is literal text; only white space between words is a pattern.
    for (QString &word : words)
        word = QRegularExpression::escape(word);
    // "3.5 mm" becomes 3\.5\s+mm. Empty or all-blank input leaves an empty pattern, which
    // highlightBlock skips. The case option set earlier stays in force.
    _pattern.setPattern(words.join(QStringLiteral("\\s+")));
    rehighlight();
}

void csSubstringHighlighter::setHitRange(int start, int length)
{
    _hitStart = std::max(start, 0);
    _hitLength = std::max(length, 0);
    rehighlight();
}

void csSubstringHighlighter::highlightBlock(const QString &text)
{
    if (_hitLength > 0) {
        // The place is given in the whole document's text; this block starts somewhere in it.
        const int blockStart = currentBlock().position();
        // Clips the range to this block, since it may span several. With a block at 10 holding 5
        // characters and a hit at 12 of length 6, from is 12 and to is 15, so 3 characters from
        // offset 2 are formatted; the next block, at 16, gets its first 2.
        const int from = std::max(_hitStart, blockStart);
        const int to = std::min(_hitStart + _hitLength, blockStart + int(text.size()));
        if (from < to)
            setFormat(from - blockStart, to - from, _format);
        return;
    }
    if (_pattern.pattern().isEmpty() || !_pattern.isValid())
        return;
    QRegularExpressionMatchIterator matches = _pattern.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (match.capturedLength() > 0)
            setFormat(int(match.capturedStart()), int(match.capturedLength()), _format);
    }
}
