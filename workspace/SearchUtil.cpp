#include "SearchUtil.h"

#include <algorithm>
#include <optional>

namespace {

// Stands for the gap between two runs in a page's joined text; never part of a run's own text.
constexpr char16_t kRunGap = 0x1F;

QString runText(const ofd::TextElement &run)
{
    return QString::fromStdString(run.text);
}

bool phraseAt(const SearchUtil::Runs &runs, const QStringList &words, int i, Qt::CaseSensitivity cs)
{
    const int n = int(words.size());
    if (!runText(runs[size_t(i)]).endsWith(words.first(), cs))
        return false;
    for (int k = 1; k <= n - 2; ++k) {
        if (runText(runs[size_t(i + k)]).compare(words[k], cs) != 0)
            return false;
    }
    return runText(runs[size_t(i + n - 1)]).startsWith(words.last(), cs);
}

// A word as a pattern: its characters escaped, and where runs may meet without a space, an optional gap
// between every two characters.
QString wordPattern(const QString &word, SearchUtil::RunBoundary boundary)
{
    if (boundary == SearchUtil::SpaceBoundary)
        return QRegularExpression::escape(word);
    QString pattern;
    const QList<uint> codePoints = word.toUcs4();
    for (int i = 0; i < codePoints.size(); ++i) {
        if (i > 0)
            pattern += QStringLiteral("\\x{1F}?");
        const char32_t c = char32_t(codePoints[i]);
        pattern += QRegularExpression::escape(QString::fromUcs4(&c, 1));
    }
    return pattern;
}

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber();
}

// The first match at or after `offset`, looked for one piece of the text at a time so that the stop is asked
// between pieces however long the page. A piece whose end may cut a match is widened, doubling, until the
// match is decided. Nothing once stopped. The text was made from UTF-8 and is valid UTF-16: PCRE is spared
// checking all of it again at every call.
std::optional<QRegularExpressionMatch> nextMatch(const QString &text, qsizetype offset,
                                                 const QRegularExpression &expression, const SearchUtil::Stop &stopped)
{
    qsizetype from = offset;
    qsizetype piece = SearchUtil::kPieceCharacters;
    for (;;) {
        if (stopped && stopped())
            return std::nullopt;
        const qsizetype end = std::min(text.size(), from + piece);
        const bool last = end == text.size();
        QRegularExpressionMatch match = expression.match(
            QStringView(text).left(end), from,
            last ? QRegularExpression::NormalMatch : QRegularExpression::PartialPreferFirstMatch,
            QRegularExpression::DontCheckSubjectStringMatchOption);
        if (match.hasMatch() || last)
            return match;
        if (match.hasPartialMatch()) {
            from = match.capturedStart();
            piece *= 2;
        } else {
            from = end;
            piece = SearchUtil::kPieceCharacters;
        }
    }
}

}  // namespace

QStringList SearchUtil::csPdfPrepareSearch(const QString &text)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    return text.split(whiteSpace, Qt::SkipEmptyParts);
}

QList<int> SearchUtil::csPdfFindAll(const Runs &runs, const QString &word, Qt::CaseSensitivity cs)
{
    QList<int> found;
    if (runs.empty() || word.isEmpty())
        return found;
    for (int i = 0; i < int(runs.size()); ++i) {
        if (runText(runs[size_t(i)]).indexOf(word, 0, cs) != -1)
            found.append(i);
    }
    return found;
}

int SearchUtil::csPdfFind(const Runs &runs, const QString &word, int from, Qt::CaseSensitivity cs)
{
    if (runs.empty() || word.isEmpty() || from < 0 || from >= int(runs.size()))
        return -1;
    for (int i = from; i < int(runs.size()); ++i) {
        if (runText(runs[size_t(i)]).indexOf(word, 0, cs) != -1)
            return i;
    }
    return -1;
}

QList<int> SearchUtil::csPdfFindAll(const Runs &runs, const QStringList &words, Qt::CaseSensitivity cs)
{
    QList<int> found;
    const int n = int(words.size());
    if (runs.empty() || n < 2 || n > int(runs.size()))
        return found;
    for (int i = 0; i + n <= int(runs.size()); ++i) {
        if (phraseAt(runs, words, i, cs))
            found.append(i);
    }
    return found;
}

int SearchUtil::csPdfFind(const Runs &runs, const QStringList &words, int from, Qt::CaseSensitivity cs)
{
    const int n = int(words.size());
    if (runs.empty() || n < 2 || n > int(runs.size()) || from < 0 || from > int(runs.size()) - n)
        return -1;
    for (int i = from; i + n <= int(runs.size()); ++i) {
        if (phraseAt(runs, words, i, cs))
            return i;
    }
    return -1;
}

SearchUtil::Pattern::Pattern(const QStringList &words, Qt::CaseSensitivity cs, RunBoundary boundary, bool wholeWords)
    : _boundary(boundary), _wholeWords(wholeWords)
{
    QStringList parts;
    for (const QString &word : words) {
        if (!word.isEmpty())
            parts.append(wordPattern(word, boundary));
    }
    if (parts.isEmpty())
        return;
    // Between two words: in a PDF the gap between two runs (its runs hold no white space); in an OFD any
    // mix of white space and gaps.
    const QString between = boundary == SpaceBoundary ? QStringLiteral("\\x{1F}") : QStringLiteral("[\\s\\x{1F}]+");
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (cs == Qt::CaseInsensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    _expression = QRegularExpression(parts.join(between), options);
    _expression.optimize();
    _valid = _expression.isValid();
}

QStringList SearchUtil::runTexts(const Runs &runs)
{
    QStringList texts;
    texts.reserve(qsizetype(runs.size()));
    for (const ofd::TextElement &run : runs)
        texts.append(runText(run));
    return texts;
}

QList<SearchUtil::RunSpan> SearchUtil::findInRuns(const Runs &runs, const Pattern &pattern)
{
    return findInRuns(runTexts(runs), pattern);
}

QList<SearchUtil::RunSpan> SearchUtil::findInRuns(const QStringList &runTexts, const Pattern &pattern,
                                                  const Stop &stopped)
{
    QList<RunSpan> spans;
    if (!pattern.isValid() || runTexts.isEmpty())
        return spans;

    // The page as one text, a gap mark between runs; starts[r] is where run r begins.
    QString text;
    std::vector<int> starts;
    starts.reserve(size_t(runTexts.size()));
    for (const QString &run : runTexts) {
        if (!starts.empty())
            text += QChar(kRunGap);
        starts.push_back(int(text.size()));
        QString own = run;
        own.replace(QChar(kRunGap), QLatin1Char(' '));
        text += own;
    }
    auto runAt = [&starts](int position) {
        return int(std::upper_bound(starts.begin(), starts.end(), position) - starts.begin()) - 1;
    };
    // A letter or digit right next to a hit, a gap between runs counting as a space.
    auto wordCharAt = [&text](int position) {
        return position >= 0 && position < text.size() && isWordCharacter(text[position]);
    };

    int offset = 0;
    while (offset < text.size()) {
        const std::optional<QRegularExpressionMatch> found = nextMatch(text, offset, pattern.expression(), stopped);
        if (!found || !found->hasMatch() || found->capturedLength() == 0)
            break;
        const QRegularExpressionMatch &match = *found;
        const int start = int(match.capturedStart());
        const int end = int(match.capturedEnd());
        const int first = runAt(start);
        if (pattern.wholeWords() && (wordCharAt(start - 1) || wordCharAt(end))) {
            offset = start + 1;
            continue;
        }
        spans.append({first, runAt(end - 1), start, end});
        // One hit per run where a match starts: go on at the next run.
        if (first + 1 >= int(starts.size()))
            break;
        offset = starts[size_t(first + 1)];
    }
    return spans;
}
