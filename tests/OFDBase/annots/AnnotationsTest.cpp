// Annotation lists and page annotation files: the type labels, every attribute's default, parameters,
// appearance boxes, and the annotation parts of the real documents.
#include "Annotation/Annotation.h"
#include "Annotation/Annotations.h"
#include "Annotation/PageAnnot.h"

#include <gtest/gtest.h>

#include "AnnotsTestSupport.h"
#include "TestSupport.h"
#include "package/ZipArchive.h"

namespace {

using ofd::Annotation::Type;
using ofd::ST_TID;

// Wraps annotation elements in a complete part. The text is inserted as it is, so special
// characters must already be escaped by the caller.
std::string pageAnnotPart(const std::string &annots)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?><ofd:PageAnnot xmlns:ofd="http://www.ofdspec.org/2016">)" + annots +
           "</ofd:PageAnnot>";
}

TEST(AnnotationType, LabelsBothWays)
{
    const struct {
        const char *label;
        Type type;
    } table[] = {{"Link", Type::Link},   {"Path", Type::Path},           {"Highlight", Type::Highlight},
                 {"Stamp", Type::Stamp}, {"Watermark", Type::Watermark}};
    // Each row is checked in both directions, so a label and its type cannot drift apart
    // unnoticed.
    for (const auto &row : table) {
        EXPECT_EQ(ofd::Annotation::getLabelAnnotationType(row.label), row.type) << row.label;
        EXPECT_EQ(ofd::Annotation::getAnnotationTypeLabel(row.type), row.label);
    }
    // Labels are compared exactly: other case, a trailing blank, empty text or an unknown word all
    // give None.
    for (const char *other : {"stamp", "STAMP", "", "Stamp ", "Note"})
        EXPECT_EQ(ofd::Annotation::getLabelAnnotationType(other), Type::None) << other;
    // A value without a label gives empty text, and so does None; a caller that writes the label
    // out has to expect that.
    EXPECT_EQ(ofd::Annotation::getAnnotationTypeLabel(static_cast<Type>(5)), "");
    EXPECT_EQ(ofd::Annotation::getAnnotationTypeLabel(Type::None), "");
}

TEST(Annot, ParametersKeepTheFirstValueAndNeedAName)
{
    ofd::Annot annot;
    annot.addParameter("fp.NativeSign", "first");
    annot.addParameter("fp.NativeSign", "second");
    // An empty name drops the parameter, while an empty value, as in the next call, is kept. The
    // four calls thus leave two entries.
    annot.addParameter("", "nameless");
    annot.addParameter("other", "");
    const auto parameters = annot.getParameters();
    ASSERT_EQ(parameters.size(), 2u);
    EXPECT_EQ(parameters.at("fp.NativeSign"), "first");
    EXPECT_EQ(parameters.at("other"), "");
}

TEST(PageAnnot, AttributesAndTheirDefaults)
{
    ofd::PageAnnot part;
    // The three annotations cover attributes left out, all attributes given, and values that
    // cannot be read as their type.
    ASSERT_TRUE(part.loadStream(pageAnnotPart(
        R"(<ofd:Annot Type="Stamp"/>)"
        R"(<ofd:Annot ID="12" Type="Highlight" Subtype="Mark" Creator="R&amp;W" LastModDate="2020-05-15" Visible="false"
                      Print="false" NoZoom="true" NoRotate="1" ReadOnly="true" Remark="note"/>)"
        R"(<ofd:Annot ID="x7" Type="stamp" LastModDate="1589500800"/>)")));
    const auto &annots = part.getAnnots();
    ASSERT_EQ(annots.size(), 3u);

    // Only Type is given, so the rest are defaults: visible and print start as true and the other
    // flags as false. Code that adds a flag has to tell a missing attribute from one that says
    // false.
    const ofd::Annot &bare = *annots[0];
    EXPECT_EQ(bare.getID(), ST_TID(0));
    EXPECT_EQ(bare.getType(), Type::Stamp);
    EXPECT_TRUE(bare.getVisible());
    EXPECT_TRUE(bare.getPrint());
    EXPECT_FALSE(bare.getNoZoom());
    EXPECT_FALSE(bare.getNoRotate());
    EXPECT_FALSE(bare.getReadOnly());
    EXPECT_EQ(bare.getLastModDate(), 0u);
    EXPECT_EQ(bare.getCreator(), "");
    EXPECT_TRUE(bare.getParameters().empty());
    // Without an Appearance element the pointer is null; an element without a usable Boundary
    // gives an object with a zero box instead.
    EXPECT_EQ(bare.getAppearance(), nullptr);

    const ofd::Annot &full = *annots[1];
    EXPECT_EQ(full.getID(), ST_TID(12));
    EXPECT_EQ(full.getType(), Type::Highlight);
    EXPECT_EQ(full.getSubtype(), "Mark");
    // The entity is decoded on reading: the file holds R&amp;W, the getter gives R&W.
    EXPECT_EQ(full.getCreator(), "R&W");
    EXPECT_EQ(full.getLastModDate(), annotstest::utcSeconds(2020, 5, 15));
    EXPECT_FALSE(full.getVisible());
    EXPECT_FALSE(full.getPrint());
    EXPECT_TRUE(full.getNoZoom());
    // The file says "1" here, which counts as true just like the word.
    EXPECT_TRUE(full.getNoRotate());
    EXPECT_TRUE(full.getReadOnly());
    EXPECT_EQ(full.getRemark(), "note");

    // "x7" does not start with a digit and reads as 0, the same as a missing ID, so an ID of 0
    // does not identify an annotation.
    EXPECT_EQ(annots[2]->getID(), ST_TID(0));
    // Lower-case "stamp" is no label. The type becomes None, but the annotation stays in the list.
    EXPECT_EQ(annots[2]->getType(), Type::None);
    // Digits alone are taken as seconds since 1970: 1589500800 is 18397 days of 86400 s, the start
    // of 2020-05-15 in UTC, the day that the second annotation gives as a date.
    EXPECT_EQ(annots[2]->getLastModDate(), 1589500800u);
}

TEST(PageAnnot, ParametersAndAppearanceBoxes)
{
    ofd::PageAnnot part;
    ASSERT_TRUE(part.loadStream(pageAnnotPart(R"(
        <ofd:Annot ID="1" Type="Link">
          <ofd:Parameters>
            <ofd:Parameter Name="a">one</ofd:Parameter>
            <ofd:Parameter Name="a">two</ofd:Parameter>
            <ofd:Parameter>nameless</ofd:Parameter>
            <ofd:Parameter Name="b"/>
          </ofd:Parameters>
          <ofd:Appearance Boundary="70 100 60 60.5"/>
        </ofd:Annot>
        <ofd:Annot ID="2" Type="Path"><ofd:Appearance/></ofd:Annot>
        <ofd:Annot ID="3" Type="Path"><ofd:Appearance Boundary="1 2 3"/></ofd:Annot>)")));
    const auto &annots = part.getAnnots();
    ASSERT_EQ(annots.size(), 3u);

    const auto parameters = annots[0]->getParameters();
    // Four elements leave two entries: the second "a" is ignored, the nameless one is dropped, and
    // "b" without content is kept with empty text. These are the rules of addParameter.
    ASSERT_EQ(parameters.size(), 2u);
    EXPECT_EQ(parameters.at("a"), "one");
    EXPECT_EQ(parameters.at("b"), "");

    ASSERT_NE(annots[0]->getAppearance(), nullptr);
    // The four numbers are taken in the order x, y, width, height, and fractions are kept.
    const ofd::ST_Box box = annots[0]->getAppearance()->getBoundary();
    EXPECT_DOUBLE_EQ(box.x, 70);
    EXPECT_DOUBLE_EQ(box.y, 100);
    EXPECT_DOUBLE_EQ(box.width, 60);
    EXPECT_DOUBLE_EQ(box.height, 60.5);
    // One annotation has no Boundary and the other has three numbers instead of four. Both give a
    // zero box; the values 1, 2 and 3 are not kept as a partial one.
    for (int i : {1, 2}) {
        ASSERT_NE(annots[i]->getAppearance(), nullptr);
        EXPECT_TRUE(annots[i]->getAppearance()->getBoundary().isZero());
    }
}

TEST(PageAnnot, PartsWithoutThePageAnnotElementReadNothing)
{
    // The element name has to be PageAnnot and carry the ofd: prefix. The first text has another
    // root, the second lacks the prefix and the third is no XML.
    for (const char *text : {R"(<ofd:Annotations xmlns:ofd="x"><ofd:Annot ID="1"/></ofd:Annotations>)",
                             R"(<PageAnnot><Annot ID="1"/></PageAnnot>)", "not xml"}) {
        ofd::PageAnnot part;
        // A result of true does not mean that annotations were found; a caller learns that only
        // from the list.
        EXPECT_TRUE(part.loadStream(text));
        EXPECT_TRUE(part.getAnnots().empty()) << text;
    }
    // A part cut short keeps what was read before the cut.
    ofd::PageAnnot cut;
    EXPECT_TRUE(cut.loadStream(R"(<ofd:PageAnnot><ofd:Annot ID="4" Type="Link"/><ofd:Annot ID=)"));
    // Only the first annotation is checked, since the one cut off within its ID may or may not
    // appear in the list.
    ASSERT_FALSE(cut.getAnnots().empty());
    EXPECT_EQ(cut.getAnnots()[0]->getID(), ST_TID(4));

    ofd::PageAnnot empty;
    // Empty input is refused, unlike text that holds nothing usable.
    EXPECT_FALSE(empty.loadStream(""));
}

TEST(Annotations, ListEntriesInFileOrder)
{
    // Reading the list itself needs neither a package nor a keeper. They come into play when page
    // files are loaded, as in the last test.
    ofd::Annotations list(nullptr, nullptr);
    ASSERT_TRUE(list.loadStream(R"(<ofd:Annotations xmlns:ofd="http://www.ofdspec.org/2016">
        <ofd:Page PageID="1"><ofd:FileLoc>/Doc_0/Pages/Page_0/Annotation.xml</ofd:FileLoc></ofd:Page>
        <ofd:Page PageID="59"><ofd:FileLoc>Page_2/Annotation.xml</ofd:FileLoc></ofd:Page>
        <ofd:Page PageID="59"><ofd:FileLoc>Page_2/Later.xml</ofd:FileLoc></ofd:Page>
        <ofd:Page PageID="p9"/>
        <ofd:Page PageID=" 116abc"><ofd:FileLoc>x.xml</ofd:FileLoc></ofd:Page>
      </ofd:Annotations>)"));
    const auto &pages = list.getPages();
    // All five entries are kept, including the repeated page 59 and the one without a file
    // location.
    ASSERT_EQ(pages.size(), 5u);
    EXPECT_EQ(pages[0]->getPageID(), ST_TID(1));
    // The location is returned as written, absolute or relative; it is not resolved at this point.
    EXPECT_EQ(pages[0]->getFileLoc().getOriginalLocPath(), "/Doc_0/Pages/Page_0/Annotation.xml");
    EXPECT_EQ(pages[1]->getFileLoc().getOriginalLocPath(), "Page_2/Annotation.xml");
    // "p9" has no leading number and gives 0.
    EXPECT_EQ(pages[3]->getPageID(), ST_TID(0));
    EXPECT_FALSE(pages[3]->getFileLoc().isValid());
    // Leading blanks are skipped and reading stops at the first character that is no digit, so "
    // 116abc" gives 116.
    EXPECT_EQ(pages[4]->getPageID(), ST_TID(116));

    ASSERT_NE(list.getByPageId(ST_TID(59)), nullptr);
    // Page 59 is listed twice and the lookup returns the first entry, so Later.xml is not reached
    // this way.
    EXPECT_EQ(list.getByPageId(ST_TID(59))->getFileLoc().getOriginalLocPath(), "Page_2/Annotation.xml");
    EXPECT_EQ(list.getByPageId(ST_TID(2)), nullptr);
}

TEST(AnnotationsCorpus, ListsOfTheRealDocuments)
{
    const struct {
        const char *package;
        const char *entry;
        // The expected IDs stand in file order, because the loop below compares them by position.
        std::vector<unsigned long long> pageIds;
        const char *firstLoc;
    } documents[] = {
        {"ofd/annotations.ofd", "Doc_0/Annots/Annotations.xml", {1}, "/Doc_0/Annots/Page_0/Annot_0.xml"},
        {"ofd/watermark_annots.ofd", "Doc_0/Annotations.xml", {1, 59, 116}, "/Doc_0/Pages/Page_0/Annotation.xml"},
        {"ofd/seal_v4_annots_attachments.ofd", "Doc_0/Annots/Annotations.xml", {1}, "Page_0/Annotation.xml"},
    };
    for (const auto &document : documents) {
        // Adds the package's name to any failure in this pass, as the assertions themselves do not
        // show which document was read.
        SCOPED_TRACE(document.package);
        ofd::Annotations list(nullptr, nullptr);
        ASSERT_TRUE(list.loadStream(annotstest::corpusEntry(document.package, document.entry)));
        // Has to stop the test on a mismatch, since the pages are indexed by the expected count
        // below.
        ASSERT_EQ(list.getPages().size(), document.pageIds.size());
        for (size_t i = 0; i < document.pageIds.size(); ++i)
            EXPECT_EQ(list.getPages()[i]->getPageID(), ST_TID(document.pageIds[i]));
        EXPECT_EQ(list.getPages()[0]->getFileLoc().getOriginalLocPath(), document.firstLoc);
    }
}

TEST(AnnotationsCorpus, PageAnnotationFilesOfTheRealDocuments)
{
    ofd::PageAnnot stamps;
    ASSERT_TRUE(stamps.loadStream(annotstest::corpusEntry("ofd/annotations.ofd", "Doc_0/Annots/Page_0/Annot_0.xml")));
    ASSERT_EQ(stamps.getAnnots().size(), 2u);
    const ofd::Annot &stamp = *stamps.getAnnots()[0];
    EXPECT_EQ(stamp.getID(), ST_TID(26));
    EXPECT_EQ(stamp.getType(), Type::Stamp);
    EXPECT_EQ(stamp.getCreator(), "OFD R&W");
    EXPECT_EQ(stamp.getLastModDate(), annotstest::utcSeconds(2026, 8, 15));
    ASSERT_NE(stamp.getAppearance(), nullptr);
    EXPECT_DOUBLE_EQ(stamp.getAppearance()->getBoundary().x, 70);
    EXPECT_DOUBLE_EQ(stamp.getAppearance()->getBoundary().height, 60);
    EXPECT_EQ(stamps.getAnnots()[1]->getType(), Type::Watermark);

    ofd::PageAnnot watermark;
    ASSERT_TRUE(watermark.loadStream(
        annotstest::corpusEntry("ofd/watermark_annots.ofd", "Doc_0/Pages/Page_2/Annotation.xml")));
    ASSERT_EQ(watermark.getAnnots().size(), 1u);
    EXPECT_EQ(watermark.getAnnots()[0]->getType(), Type::Watermark);
    EXPECT_EQ(watermark.getAnnots()[0]->getLastModDate(), annotstest::utcSeconds(2020, 5, 15));

    // This writer puts the parameters without the "ofd:" prefix, so they are not OFD parameters.
    ofd::PageAnnot seal;
    ASSERT_TRUE(seal.loadStream(
        annotstest::corpusEntry("ofd/seal_v4_annots_attachments.ofd", "Doc_0/Annots/Page_0/Annotation.xml")));
    ASSERT_EQ(seal.getAnnots().size(), 1u);
    EXPECT_EQ(seal.getAnnots()[0]->getSubtype(), "SignatureInFile");
    EXPECT_TRUE(seal.getAnnots()[0]->getParameters().empty());
    ASSERT_NE(seal.getAnnots()[0]->getAppearance(), nullptr);
    EXPECT_DOUBLE_EQ(seal.getAnnots()[0]->getAppearance()->getBoundary().y, 104);

    ofd::PageAnnot fonts;
    ASSERT_TRUE(fonts.loadStream(
        annotstest::corpusEntry("ofd/embedded_fonts_annots.ofd", "Doc_0/Pages/Page_0/Annotation.xml")));
    // Checked separately because the loop below would pass on an empty list.
    EXPECT_FALSE(fonts.getAnnots().empty());
    for (const auto &annot : fonts.getAnnots())
        EXPECT_NE(annot->getAppearance(), nullptr);
}

// The package and the document an annotation list reads for, as the engine gives them.
struct PackageOf : ofd::PackageSource {
    // The archive member is initialised before this body runs, so it can be used here. The zip is
    // opened from memory, read-only.
    explicit PackageOf(const std::string &zip) { archive->openZipStream({zip.begin(), zip.end()}, ofd::ZipArchive::ReadOnly); }
    // The caller gets a borrowed pointer, valid as long as this object or another holder of the
    // shared archive lives.
    ofd::ZipArchive *getZip() const override { return archive.get(); }
    std::shared_ptr<ofd::ZipArchive> archive = std::make_shared<ofd::ZipArchive>();
};

// Plays the document's part: it names the root folder and receives each page's annotations once
// they are read, so the map shows what a reading delivered.
struct KeeperOf : ofd::PageAnnotKeeper {
    std::string getRootPagePath() const override { return "Doc_0"; }
    void keepPageAnnot(const ST_TID &pageId, std::shared_ptr<ofd::PageAnnot> annot) override { kept[pageId] = annot; }
    // Admits whatever it is asked about, so a refusal by the keeper cannot be what ends a reading
    // in the test.
    bool admitPart(const ofd::PartWeight &, const std::string &) override { return true; }
    void releasePart(const ofd::PartWeight &) override {}
    ofd::PageAnnotMap kept;
};

TEST(Annotations, AFileWhoseReadingIsAbortedEndsAtThePieceItInflatesAndIsReadAgainWhenNextAsked)
{
    // A page's annotation file of 24 MB: a reading aborted while it inflates inflates one piece of it and
    // keeps nothing; the next reading reads it whole.
    std::string annots;
    for (int id = 1; annots.size() < (size_t(24) << 20); ++id)
        annots += "<ofd:Annot ID=\"" + std::to_string(id) + R"(" Type="Link"><ofd:Appearance Boundary="0 0 1 1"/></ofd:Annot>)";
    const std::string file = pageAnnotPart(annots);
    const PackageOf package(marvane::test::buildZip({{"Doc_0/Annots/A.xml", file}}));
    KeeperOf keeper;
    // The constructor wants a non-const source, hence the cast. The list is declared after package
    // and keeper and is therefore destroyed before them.
    ofd::Annotations list(const_cast<PackageOf *>(&package), &keeper);
    // The list says only A.xml and the keeper only Doc_0, yet the entry to be found is
    // Doc_0/Annots/A.xml.
    ASSERT_TRUE(list.loadStream(R"(<ofd:Annotations xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Page PageID="1">)"
                                "<ofd:FileLoc>A.xml</ofd:FileLoc></ofd:Page></ofd:Annotations>"));
    const auto never = [] { return false; };
    // 1 GiB is over forty times the size of the file, so the room given does not limit the
    // reading.
    const size_t room = size_t(1) << 30;

    // The two loads differ only in the last argument, the question whether to abort: a constant
    // true gives Stopped, a constant false gives Whole.
    EXPECT_EQ(list.loadPageFiles(ST_TID(1), 0, room, never, [] { return true; }), ofd::Annotations::Outcome::Stopped);
    EXPECT_LT(package.archive->committedBytes(), file.size() / 2) << "a piece inflated, not the file";
    EXPECT_TRUE(keeper.kept.empty());

    // The same list is asked again, so an aborted reading must not mark the page as done or
    // failed.
    EXPECT_EQ(list.loadPageFiles(ST_TID(1), 0, room, never, never), ofd::Annotations::Outcome::Whole);
    // Asserted before kept is indexed, because operator[] would insert a null entry for a missing
    // page.
    ASSERT_EQ(keeper.kept.count(ST_TID(1)), 1u);
    // One annotation takes at most 83 bytes while its ID has up to six digits, so 24 MiB hold
    // about 303000 of them. Passing 200000 shows that the reading went well beyond the first
    // piece.
    EXPECT_GT(keeper.kept[ST_TID(1)]->getAnnots().size(), 200000u);
}

}  // namespace
