// The resource files of the real documents: every part whose root is ofd:Res.
#include "Res/Res.h"

#include <map>
#include <set>

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <zip.h>

#include <QDir>

#include "TestSupport.h"

namespace {

// Entry name -> text of every part of a package whose root element is "ofd:Res".
std::map<std::string, std::string> resourceParts(const QString &package)
{
    std::map<std::string, std::string> parts;
    int error = 0;
    zip_t *archive = zip_open(package.toStdString().c_str(), ZIP_RDONLY, &error);
    // A package that can't be opened gives an empty map, the same as one without resource parts.
    if (archive == nullptr)
        return parts;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        // Entries without bytes, such as directories, have no root element to look at.
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0 || stat.size == 0)
            continue;
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (file == nullptr)
            continue;
        // The string keeps a terminating null after its bytes, which load_string relies on to find
        // the end of the text.
        std::string bytes(stat.size, '\0');
        const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
        pugi::xml_document document;
        // The root's name is compared exactly, prefix and case included. The entry's name is
        // copied into the map's key here, while the archive that owns it is still open.
        if (read > 0 && document.load_string(bytes.c_str()) &&
            std::string(document.document_element().name()) == "ofd:Res")
            parts[stat.name] = bytes;
    }
    zip_close(archive);
    return parts;
}

// The sizes of a resource file's four lists, compared as one value so that a mismatch reports all
// four together.
struct Counts {
    size_t colorSpaces, drawParams, fonts, multiMedias;
    bool operator==(const Counts &other) const
    {
        return colorSpaces == other.colorSpaces && drawParams == other.drawParams && fonts == other.fonts &&
            multiMedias == other.multiMedias;
    }
};

// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Counts. Without it a failed comparison would print raw bytes.
void PrintTo(const Counts &counts, std::ostream *out)
{
    *out << counts.colorSpaces << " colour spaces, " << counts.drawParams << " draw params, " << counts.fonts
         << " fonts, " << counts.multiMedias << " multimedia";
}

// Loads each resource part of each package and checks three things: whether loading succeeds, the
// list sizes where they are pinned below, and that fonts have an ID and media a file.
TEST(ResCorpus, EveryResourceFileReads)
{
    // Files without any section answer false by design: the document reader then leaves them out.
    const std::set<std::string> withoutSections = {
        "embedded_fonts_annots.ofd:Doc_0/DocumentRes.xml",
        "eleven_pages_font.ofd:Doc_1/DocumentRes.xml",
        "jpeg_images.ofd:Doc_0/PublicRes.xml",
    };
    // Keyed by package, colon and entry name. The numbers follow the order of the fields in
    // Counts: {1, 0, 3, 1} is one colour space, no draw params, three fonts and one multimedia.
    const std::map<std::string, Counts> expected = {
        {"embedded_fonts_annots.ofd:Doc_0/PublicRes.xml", {0, 0, 9, 0}},
        {"jbig2_attachment.ofd:Doc_0/DocumentRes.xml", {1, 0, 3, 1}},
        {"seal_v1_outlines.ofd:Doc_0/PublicRes.xml", {3, 3, 3, 0}},
        {"seal_v4_annots_attachments.ofd:Doc_0/PublicRes.xml", {1, 0, 3, 0}},
        {"jpeg_images.ofd:Doc_0/DocumentRes.xml", {0, 0, 0, 2}},
        {"annotations.ofd:Doc_0/DocumentRes.xml", {0, 1, 0, 1}},
        {"helloworld.ofd:Doc_0/PublicRes.xml", {0, 0, 1, 0}},
    };
    size_t read = 0, checked = 0;
    const QStringList packages = QDir(marvane::test::corpusDir() + "/ofd").entryList({"*.ofd"}, QDir::Files);
    // With no packages the loop below would run no checks of its own, so the test stops here.
    ASSERT_FALSE(packages.isEmpty());
    for (const QString &package : packages) {
        for (const auto &[entry, text] : resourceParts(marvane::test::corpusDir() + "/ofd/" + package)) {
            const std::string name = package.toStdString() + ":" + entry;
            SCOPED_TRACE(name);
            ofd::DocumentRes res;
            const bool loaded = res.loadStream(text);
            // Checked both ways: a file listed as having no sections fails the test if it loads,
            // and an unlisted one fails if it doesn't.
            EXPECT_EQ(loaded, withoutSections.count(name) == 0);
            const Counts counts{res.getColorSpaces().size(), res.getDrawParams().size(), res.getFonts().size(),
                                res.getMultiMedias().size()};
            if (loaded) {
                ++read;
                EXPECT_GT(counts.colorSpaces + counts.drawParams + counts.fonts + counts.multiMedias, 0u);
            }
            // Parts without pinned numbers still go through the general checks; only the pinned
            // ones count as checked.
            const auto wanted = expected.find(name);
            if (wanted != expected.end()) {
                EXPECT_EQ(counts, wanted->second);
                ++checked;
            }
            for (const ofd::Font &font : res.getFonts())
                EXPECT_NE(font.getID().value, 0u);
            for (const ofd::MultiMedia &media : res.getMultiMedias())
                EXPECT_TRUE(media.getMediaFile().isValid());
        }
    }
    // Catches a pinned part that was renamed or is gone from the corpus, which the loop would pass
    // over in silence.
    EXPECT_EQ(checked, expected.size());
    // A lower bound, so packages can be added to the corpus without a change here.
    EXPECT_GE(read, 25u);
}

TEST(ResCorpus, FontsOfTheEmbeddedFontsDocument)
{
    const auto parts = resourceParts(marvane::test::corpusPath("ofd/embedded_fonts_annots.ofd"));
    // Stops before the at() below, which throws for a missing entry.
    ASSERT_EQ(parts.count("Doc_0/PublicRes.xml"), 1u);
    ofd::PublicRes res;
    ASSERT_TRUE(res.loadStream(parts.at("Doc_0/PublicRes.xml")));
    EXPECT_EQ(res.getBaseLoc().getOriginalLocPath(), "Res");
    const std::vector<ofd::Font> &fonts = res.getFonts();
    // The indexes below go up to 8, so a shorter list must end the test here.
    ASSERT_EQ(fonts.size(), 9u);
    // Two sections; the second holds a font without a file.
    EXPECT_EQ(fonts[0].getID().value, 84u);
    EXPECT_EQ(fonts[1].getFontName(), "宋体");
    // The path comes back as the file gives it, without the base location "Res" in front.
    EXPECT_EQ(fonts[1].getFontFile().getOriginalLocPath(), "font_91_91.ttf");
    EXPECT_EQ(fonts[5].getFamilyName(), "Arial");
    EXPECT_TRUE(fonts[5].getBold());
    EXPECT_EQ(fonts[8].getID().value, 13134u);
    EXPECT_FALSE(fonts[8].getFontFile().isValid());
}

}  // namespace
