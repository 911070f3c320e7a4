#pragma once
// Gives one character format to every occurrence of a search text in a text document: the words of the
// text, in order, separated by any run of white space. The result table draws its hits with it.

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class csSubstringHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    csSubstringHighlighter(QTextDocument *document, Qt::CaseSensitivity cs);

    // The format setters take effect at the next highlighting pass, which setSubstring starts.
    void setBackground(const QColor &color);  // an invalid colour: no background
    void setBackground(const QBrush &brush);
    void setForeground(const QColor &color);  // an invalid colour: black
    void setForeground(const QBrush &brush);
    void setBold(bool bold);
    void setFont(const QFont &font);
    void setCaseSensitivity(Qt::CaseSensitivity cs);

    const QTextCharFormat &format() const { return _format; }
    const QRegularExpression &pattern() const { return _pattern; }

    // Formats exactly this stretch of the document's text (first character, length) in place of the
    // pattern's matches, and highlights again; a length of 0 goes back to the pattern.
    void setHitRange(int start, int length);

public slots:
    // Builds the pattern from a search text and highlights the whole document again. The words are
    // matched as plain text: "3.5" finds "3.5" only, and "(" finds a parenthesis. Between two words any
    // run of white space matches; inside a word nothing else may come between its characters.
    void setSubstring(const QString &substring);

protected:
    void highlightBlock(const QString &text) override;

private:
    QRegularExpression _pattern;
    QTextCharFormat _format;
    int _hitStart = 0;
    int _hitLength = 0;
};
