#include "csSubstringHighlighter.h"

#include <QRegularExpressionMatchIterator>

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
    // Each word is literal text; only white space is a pattern: any run of it between words, and one blank
    // between two characters of a word, since a result shows its runs joined by blanks and an OFD word may
    // be set one character per run.
    for (QString &word : words) {
        QStringList characters;
        const QList<uint> codePoints = word.toUcs4();
        for (uint codePoint : codePoints) {
            const char32_t c = char32_t(codePoint);
            characters.append(QRegularExpression::escape(QString::fromUcs4(&c, 1)));
        }
        word = characters.join(QStringLiteral("\\s?"));
    }
    _pattern.setPattern(words.join(QStringLiteral("\\s+")));
    rehighlight();
}

void csSubstringHighlighter::highlightBlock(const QString &text)
{
    if (_pattern.pattern().isEmpty() || !_pattern.isValid())
        return;
    QRegularExpressionMatchIterator matches = _pattern.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (match.capturedLength() > 0)
            setFormat(int(match.capturedStart()), int(match.capturedLength()), _format);
    }
}
