#pragma once
// Matching a search text against the text runs of one page.
//
// The csPdf* functions compare whole runs: a word lies inside one run, and a phrase ends one run, fills the
// runs between it exactly and starts the next. That suits the PDF engine, which splits runs at white space.
// `findInRuns` reads a page's runs in order as one text instead, so that a phrase inside one run, or a word
// whose characters sit in separate runs (an OFD text object may be a whole line, or a single character), is
// found too. The search uses `findInRuns`; for a PDF it gives the same hits as the csPdf* functions.

#include <functional>
#include <vector>

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "PageObjects.h"

class SearchUtil {
public:
    using Runs = std::vector<ofd::TextElement>;

    // The text split at every run of white space, empty parts dropped.
    static QStringList csPdfPrepareSearch(const QString &text);

    // Positions of the runs that contain the word, ascending; empty for no runs or an empty word.
    static QList<int> csPdfFindAll(const Runs &runs, const QString &word, Qt::CaseSensitivity cs);
    // The first such position at or after `from`; -1 when none, or when `from` is outside the runs.
    static int csPdfFind(const Runs &runs, const QString &word, int from, Qt::CaseSensitivity cs);
    // Positions where the phrase (two words or more) matches whole runs, ascending.
    static QList<int> csPdfFindAll(const Runs &runs, const QStringList &words, Qt::CaseSensitivity cs);
    static int csPdfFind(const Runs &runs, const QStringList &words, int from, Qt::CaseSensitivity cs);

    // What the gap between two runs stands for when a page's runs are read as one text.
    enum RunBoundary {
        SpaceBoundary,          // PDF: runs are split at white space, so a boundary is a space
        SpaceOrNothingBoundary  // OFD: a boundary may be a space, or nothing (characters set one by one)
    };

    // A compiled search: the words of a search text, its case rule, the boundary rule and whether a hit
    // must stand as whole words (no letter or digit right before or after it).
    class Pattern {
    public:
        Pattern() = default;
        Pattern(const QStringList &words, Qt::CaseSensitivity cs, RunBoundary boundary, bool wholeWords = false);
        bool isValid() const { return _valid; }
        RunBoundary boundary() const { return _boundary; }
        bool wholeWords() const { return _wholeWords; }
        const QRegularExpression &expression() const { return _expression; }

    private:
        QRegularExpression _expression;
        RunBoundary _boundary = SpaceBoundary;
        bool _wholeWords = false;
        bool _valid = false;
    };

    // The runs one match covers, and where the match lies in the runs read as one text (runs joined by one
    // character): from `start` up to, not including, `end`.
    struct RunSpan {
        int first = 0;
        int last = 0;
        int start = 0;
        int end = 0;
        bool operator==(const RunSpan &other) const { return first == other.first && last == other.last; }
    };

    // Whether the search is to stop; asked between pieces of a page.
    using Stop = std::function<bool()>;
    // How many characters of a page's text one piece of the matching covers: the stop is asked before each,
    // so a page of any length hears it within one piece.
    static constexpr int kPieceCharacters = 1 << 16;

    // Every match over the page's runs read in order as one text, at most one per run where a match starts,
    // in ascending order. White space in the search text matches any white space (and, per the boundary
    // rule, a gap between runs). Once `stopped` answers true the search ends with the matches found so far.
    static QList<RunSpan> findInRuns(const QStringList &runTexts, const Pattern &pattern, const Stop &stopped = {});
    static QList<RunSpan> findInRuns(const Runs &runs, const Pattern &pattern);

    // The run texts of a page, converted from UTF-8.
    static QStringList runTexts(const Runs &runs);
};
