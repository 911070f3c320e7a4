/*
 * Builds the two long input files in a folder the caller supplies, each under a fixed name, so a
 * second call with the same folder targets the same path. The PDF comes from an external qpdf
 * process, while the OFD's XML parts are composed in memory and zipped in one go.
 */
#pragma once
// Long documents for the benchmarks: a 1000-page PDF (qpdf --pages over the corpus's four_pages.pdf) and a
// 1000-page OFD built with the test helpers (a line of text per page, A4). Each returns the file's path, or an
// empty text when it could not be made.

#include <string>

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "TestSupport.h"

namespace bench {

inline QString makeThousandPagePdf(const QString &folder)
{
    const QString source = marvane::test::corpusPath("pdf/four_pages.pdf");
    QStringList arguments{"--empty", "--pages"};
    // 250 mentions of a four-page file give 250 × 4 = 1000 pages; a source with another page count
    // would change the total.
    for (int i = 0; i < 250; ++i)
        arguments << source;
    const QString target = QDir(folder).filePath("thousand_pages.pdf");
    arguments << "--" << target;
    // Blocks until qpdf ends. A qpdf that cannot be started or crashes gives a negative result, so
    // it ends in the empty text just like a non-zero exit code.
    return QProcess::execute("qpdf", arguments) == 0 ? target : QString();
}

inline QString makeThousandPageOfd(const QString &folder)
{
    const std::string ns = R"( xmlns:ofd="http://www.ofdspec.org/2016")";
    marvane::test::ZipEntries entries;
    entries["OFD.xml"] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:OFD" + ns +
                         R"( Version="1.1" DocType="OFD"><ofd:DocBody><ofd:DocInfo><ofd:DocID>bench</ofd:DocID>)"
                         R"(</ofd:DocInfo><ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot></ofd:DocBody></ofd:OFD>)";
    entries["Doc_0/PublicRes.xml"] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Res" + ns +
                                     R"( BaseLoc="Res"><ofd:Fonts><ofd:Font ID="1" FontName="宋体" FamilyName="宋体"/>)"
                                     R"(</ofd:Fonts></ofd:Res>)";
    std::string pages;
    for (int page = 0; page < 1000; ++page) {
        const std::string number = std::to_string(page + 1);
        // IDs start at 10 to stay clear of the font (1), layer (2) and text object (3): page 0
        // gets ID 10 and folder Page_1, page 999 gets ID 1009 and Page_1000. The path must match
        // the entry key below, less its Doc_0/ prefix.
        pages += "<ofd:Page ID=\"" + std::to_string(page + 10) + "\" BaseLoc=\"Pages/Page_" + number + "/Content.xml\"/>";
        entries["Doc_0/Pages/Page_" + number + "/Content.xml"] =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Page" + ns +
            R"(><ofd:Content><ofd:Layer ID="2"><ofd:TextObject ID="3" Boundary="20 20 170 10" Font="1" Size="5">)"
            R"(<ofd:TextCode X="0" Y="6">第)" + number + R"(页 page )" + number +
            "</ofd:TextCode></ofd:TextObject></ofd:Layer></ofd:Content></ofd:Page>";
    }
    // Written after the loop because it embeds the finished page list. MaxUnitID 2000 must stay at
    // or above the highest ID used, 1009.
    entries["Doc_0/Document.xml"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Document" + ns +
        R"(><ofd:CommonData><ofd:MaxUnitID>2000</ofd:MaxUnitID><ofd:PageArea><ofd:PhysicalBox>0 0 210 297)"
        R"(</ofd:PhysicalBox></ofd:PageArea><ofd:PublicRes>PublicRes.xml</ofd:PublicRes></ofd:CommonData><ofd:Pages>)" +
        pages + "</ofd:Pages></ofd:Document>";
    const QString target = QDir(folder).filePath("thousand_pages.ofd");
    return marvane::test::writeZip(target, entries) ? target : QString();
}

}  // namespace bench
