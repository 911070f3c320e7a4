#pragma once

#include <QString>
#include <QStringList>

// Finds the skin pictures that source text names, so a test can check that each one is in the resources.
namespace marvane::test {

struct SkinReference
{
    QString path;   // ":/Skin/..." as the code will load it
    QString where;  // "file:line" of the naming text
};

// The skins that one file's text names: every complete string literal ":/Skin/..." (a folder ending in "/" is
// skipped), every style-sheet url(:/Skin/...), and for each skinStates(":/Skin/...") call the four state files
// of its stem. Comments are left out: a path shown as an example names no picture. fileName only labels the
// results.
QList<SkinReference> skinReferencesIn(const QString &text, const QString &fileName);

// skinReferencesIn over every .cpp, .h, .qss and .qrc file below root, leaving out tests/, build folders and
// hidden folders.
QList<SkinReference> skinReferencesBelow(const QString &root);

}  // namespace marvane::test
