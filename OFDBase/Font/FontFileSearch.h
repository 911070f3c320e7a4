#pragma once
// The installed fonts, as fontconfig knows them: every face with its file, its index inside a collection
// and every family name it declares (a Chinese font often declares a Latin and a Chinese name).

#include <string>
#include <vector>

#include <QString>
#include <QStringList>

namespace ofd {

struct InstalledFace {
    QString file;
    int index = 0;           // face inside a .ttc collection
    QStringList families;    // every family name the face declares, the primary one first
    int weight = 0;          // fontconfig's weight scale (80 regular, 200 bold)
    int slant = 0;           // 0 roman
};

// Every installed scalable face; empty when fontconfig cannot be initialised.
std::vector<InstalledFace> installedFaces();
// How far a face is from the regular one of its family; lower is better: upright before slanted, then the
// weight nearest to regular, then the lower face index.
int distanceFromRegular(const InstalledFace &face);

namespace wrl {
// The file of the installed font that declares exactly this family name (letter case included), its
// regular face preferred; empty when no installed font declares it. The name and the result hold one Unicode
// code point per element.
std::wstring GetFontFilePath(const std::wstring &familyName);
}  // namespace wrl

}  // namespace ofd
