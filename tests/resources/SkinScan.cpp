/*
 * Pulls skin paths out of C++ and style-sheet text with regular expressions instead of a parser.
 * The folder walk reads one source file at a time and hands its text over; comments are removed
 * first, then three searches run over the same cleaned text: state stems, quoted paths,
 * style-sheet urls. Their order matters, because each of the first two records positions that the
 * next one skips. Results come grouped by search, not in text order, and a path named twice gives
 * two results.
 */
#include "SkinScan.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace marvane::test {

namespace {

int lineOf(const QString &text, qsizetype offset)
{
    return int(text.left(offset).count(QLatin1Char('\n'))) + 1;
}

// The text with its comments blanked out (line breaks kept, so line numbers stay right): a comment that shows
// an example path names no picture. String, character and raw string literals are kept whole.
QString withoutComments(const QString &text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < n ? text.at(i + 1) : QChar();
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            // Stops at the line break without consuming it; the next turn copies it like ordinary
            // text.
            while (i < n && text.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            // The search starts past both opening characters, so their star cannot also serve as
            // the closing one. Without an end, the rest of the text counts as comment.
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            for (; i < stop; ++i)
                if (text.at(i) == QLatin1Char('\n'))
                    out += QLatin1Char('\n');
        } else if (c == QLatin1Char('R') && next == QLatin1Char('"') &&
                   (i == 0 || !(text.at(i - 1).isLetterOrNumber() || text.at(i - 1) == QLatin1Char('_')))) {
            // raw string: R"delimiter( ... )delimiter"
            const qsizetype open = text.indexOf(QLatin1Char('('), i + 2);
            // With R"re( the two characters after the quote are the delimiter, so the literal ends
            // at )re" and a plain )" inside it does not close it.
            const QString close = open < 0 ? QString() : QLatin1Char(')') + text.mid(i + 2, open - i - 2) + QLatin1Char('"');
            const qsizetype end = open < 0 ? -1 : text.indexOf(close, open + 1);
            const qsizetype stop = end < 0 ? n : end + close.size();
            out += text.mid(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            out += c;
            // A literal left open ends at the line break, so a stray apostrophe does not swallow
            // the lines after it.
            for (++i; i < n && text.at(i) != c && text.at(i) != QLatin1Char('\n'); ++i) {
                out += text.at(i);
                // Copies the escaped character along with its backslash, so \" does not end the
                // literal.
                if (text.at(i) == QLatin1Char('\\') && i + 1 < n)
                    out += text.at(++i);
            }
            if (i < n) {
                out += text.at(i);
                ++i;
            }
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// Only the first part of the path counts: "build-debug/a.h" is skipped, "src/tests/a.cpp" is not.
bool isSkippedFolder(const QString &relativePath)
{
    const QString first = relativePath.section(QLatin1Char('/'), 0, 0);
    return first == QLatin1String("tests") || first.startsWith(QLatin1String("build")) ||
           first.startsWith(QLatin1Char('.'));
}

}  // namespace

QList<SkinReference> skinReferencesIn(const QString &source, const QString &fileName)
{
    const QString text = withoutComments(source);
    // The stem helper first, so its literal is not also read as a (missing) file of its own.
    static const QRegularExpression stemCall(
        QStringLiteral(R"re(skinStates\s*\(\s*(?:QStringLiteral\s*\(\s*|u)?"(:/Skin/[^"]*)")re"));
    // A backslash may not occur in the path, so an escaped \":/Skin/a.svg\" inside a C++ string
    // does not match here and is left to styleUrl.
    static const QRegularExpression literal(QStringLiteral(R"re("(:/Skin/[^"\\]*)")re"));
    static const QRegularExpression styleUrl(QStringLiteral(R"re(url\(\s*\\?['"]?(:/Skin/[^)'"\s\\]+))re"));

    QList<SkinReference> found;
    QList<qsizetype> stemLiterals;
    QList<qsizetype> literalStarts;
    auto add = [&](const QString &path, qsizetype offset) {
        found.append({path, fileName + QLatin1Char(':') + QString::number(lineOf(text, offset))});
    };

    for (auto it = stemCall.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        // One before the path is its opening quote, which is where a match of literal starts; the
        // next loop compares against that.
        stemLiterals.append(m.capturedStart(1) - 1);
        for (const char *state : {"_normal.svg", "_hover.svg", "_pressed.svg", "_disabled.svg"})
            add(m.captured(1) + QLatin1String(state), m.capturedStart(1));
    }
    for (auto it = literal.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        if (stemLiterals.contains(m.capturedStart(0)) || m.captured(1).endsWith(QLatin1Char('/')))
            continue;
        literalStarts.append(m.capturedStart(1));
        add(m.captured(1), m.capturedStart(1));
    }
    for (auto it = styleUrl.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        // url(":/Skin/...") in a style sheet file is also a complete literal: take it once
        if (!literalStarts.contains(m.capturedStart(1)))
            add(m.captured(1), m.capturedStart(1));
    }
    return found;
}

QList<SkinReference> skinReferencesBelow(const QString &root)
{
    QList<SkinReference> found;
    const QDir base(root);
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.qss"),
                           QStringLiteral("*.qrc")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The folder test needs a relative path: an absolute one starting with "/" has an empty
        // first part, and nothing would be skipped.
        const QString relative = base.relativeFilePath(path);
        if (isSkippedFolder(relative))
            continue;
        QFile file(path);
        // A file that cannot be opened adds no references and raises no error.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        found += skinReferencesIn(QString::fromUtf8(file.readAll()), relative);
    }
    return found;
}

}  // namespace marvane::test
