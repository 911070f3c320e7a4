#pragma once
// One hit of a text search, and the list of hits that travels from the search thread to the panel.

#include <QList>
#include <QMetaType>
#include <QtCore/qnamespace.h>
#include <QStringList>

struct SearchResult {
    int page = 0;         // zero-based page number
    int index = 0;        // position, in the page's run list, of the run where the match starts
    QStringList context;  // texts of the runs around the match, the matched runs included
    // The matched text within the context shown as one line (its runs joined by single blanks): its first
    // character and length; -1 when not known.
    int hitStart = -1;
    int hitLength = 0;

    // Hits are listed by page, then by run.
    bool operator<(const SearchResult &other) const
    {
        return page != other.page ? page < other.page : index < other.index;
    }
};

using OfdSearchResults = QList<SearchResult>;

// The model role under which the result table gives, for a context cell, the matched text's place in it as a
// QPoint (first character, length); nothing when the place is not known.
inline constexpr int kSearchHitRangeRole = Qt::UserRole + 1;

Q_DECLARE_METATYPE(SearchResult)
Q_DECLARE_METATYPE(OfdSearchResults)

// Registers the list under its name so that it can be delivered by queued signals; safe to call often.
void registerSearchResultsType();
