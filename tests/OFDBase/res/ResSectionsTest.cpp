// Resource files read from small texts: which sections count, the entries of each list and their defaults.
#include "Res/Res.h"
#include "basicStructure/CT_CommonData.h"

#include <gtest/gtest.h>

namespace {

// Builds the text that most tests here load: an XML declaration and an ofd:Res root around the
// given body. rootAttributes is pasted directly after the quoted namespace, so it has to begin
// with a space, as " BaseLoc=\"Res\"" does. Neither argument is escaped, so a body must already be
// valid XML text.
std::string resFile(const std::string &body, const std::string &rootAttributes = "")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ofd:Res xmlns:ofd=\"http://www.ofdspec.org/2016\"" +
        rootAttributes + ">" + body + "</ofd:Res>";
}

TEST(ResSections, WhichFilesCount)
{
    // Section names match in any letter case, even the prefix (OFD:FONTS), but they need that
    // prefix: a bare Fonts does not count. One recognised section is enough, even an empty one.
    // The wrong roots are written out by hand because resFile can produce only ofd:Res.
    const struct {
        const char *name;
        std::string text;
        bool loaded;
    } cases[] = {
        {"fonts section", resFile("<ofd:Fonts><ofd:Font ID=\"1\"/></ofd:Fonts>"), true},
        {"section name in other case", resFile("<OFD:FONTS><ofd:Font ID=\"1\"/></OFD:FONTS>"), true},
        {"empty section", resFile("<ofd:DrawParams/>"), true},
        {"images only", resFile("<ofd:Images><ofd:Image ID=\"1\"/></ofd:Images>"), true},
        {"no section", resFile("\n  "), false},
        {"unknown sections only", resFile("<ofd:Things/><Fonts/><ofd:Font ID=\"1\"/>"), false},
        {"root in other case", "<ofd:res><ofd:Fonts/></ofd:res>", false},
        {"root without prefix", "<Res><ofd:Fonts/></Res>", false},
        {"other root", "<ofd:Document><ofd:Fonts/></ofd:Document>", false},
        {"empty text", "", false},
        {"not XML", "%PDF-1.7 garbage", false},
    };
    for (const auto &c : cases) {
        // Each row gets its own object because loading adds to what an object already holds.
        ofd::PublicRes res;
        EXPECT_EQ(res.loadStream(c.text), c.loaded) << c.name;
    }
}

TEST(ResSections, FileNamesAndBaseLocation)
{
    // The two document-wide kinds report a fixed name without loading anything; a page's file
    // reports the path its constructor was given.
    EXPECT_EQ(ofd::PublicRes().getFileName(), "PublicRes.xml");
    EXPECT_EQ(ofd::DocumentRes().getFileName(), "DocumentRes.xml");
    EXPECT_EQ(ofd::PageRes("Pages/Page_0/Res.xml").getFileName(), "Pages/Page_0/Res.xml");

    ofd::DocumentRes res;
    // The empty Fonts section is there only so that the load succeeds: a root with no known
    // section makes loadStream return false, whatever its attributes say.
    ASSERT_TRUE(res.loadStream(resFile("<ofd:Fonts/>", " BaseLoc=\"Res\"")));
    EXPECT_EQ(res.getBaseLoc().getOriginalLocPath(), "Res");
    ofd::DocumentRes withoutBase;
    ASSERT_TRUE(withoutBase.loadStream(resFile("<ofd:Fonts/>")));
    EXPECT_EQ(withoutBase.getBaseLoc().getOriginalLocPath(), "");
}

TEST(ResSections, EntriesNeedTheirExactNameAndDuplicatesStayInOrder)
{
    // Matching is looser for sections than for entries. The section ofd:fonts is accepted, but
    // inside it only the exact name ofd:Font counts, so IDs 8, 9 and 10 are skipped. The second
    // Fonts section adds to the same list, which leaves IDs 7, 7 and 11.
    ofd::PublicRes res;
    ASSERT_TRUE(res.loadStream(resFile("<ofd:fonts>"
                                       "<ofd:Font ID=\"7\" FontName=\"A\"/>"
                                       "<Font ID=\"8\"/><ofd:font ID=\"9\"/><OFD:Font ID=\"10\"/>"
                                       "<ofd:Font ID=\"7\" FontName=\"B\"/>"
                                       "</ofd:fonts>"
                                       "<ofd:Fonts><ofd:Font ID=\"11\"/></ofd:Fonts>")));
    const std::vector<ofd::Font> &fonts = res.getFonts();
    // ASSERT ends the test on a wrong size, so the indexing below cannot run past the end of the
    // vector.
    ASSERT_EQ(fonts.size(), 3u);
    EXPECT_EQ(fonts[0].getFontName(), "A");
    // A repeated ID neither replaces nor hides the earlier entry, so code that looks a font up by
    // ID has to decide which one wins.
    EXPECT_EQ(fonts[1].getID().value, 7u);
    EXPECT_EQ(fonts[1].getFontName(), "B");
    EXPECT_EQ(fonts[2].getID().value, 11u);

    // Nothing clears the lists: a second load appends again.
    ASSERT_TRUE(res.loadStream(resFile("<ofd:Fonts><ofd:Font ID=\"12\"/></ofd:Fonts>")));
    // Three fonts from the first load and ID 12 make four. Loading a different file into the same
    // object therefore mixes the entries of both.
    EXPECT_EQ(res.getFonts().size(), 4u);
}

TEST(ResSections, Fonts)
{
    ofd::PublicRes res;
    // The three fonts run from complete to bare: all attributes with a font file, then a negative
    // ID with a charset label in the wrong case, then no attributes at all.
    ASSERT_TRUE(res.loadStream(resFile(
        "<ofd:Fonts>"
        "<ofd:Font ID=\"3\" FontName=\"宋体\" FamilyName=\"SimSun\" Charset=\"prc\" Italic=\"true\" Bold=\"1\""
        " Serif=\"true\" FixedWidth=\"true\"><ofd:FontFile>Res/font_3.ttf</ofd:FontFile></ofd:Font>"
        "<ofd:Font ID=\"-4\" Charset=\"PRC\"/>"
        "<ofd:Font/>"
        "</ofd:Fonts>")));
    const std::vector<ofd::Font> &fonts = res.getFonts();
    ASSERT_EQ(fonts.size(), 3u);
    EXPECT_EQ(fonts[0].getID().value, 3u);
    EXPECT_EQ(fonts[0].getFontName(), "宋体");
    EXPECT_EQ(fonts[0].getFamilyName(), "SimSun");
    EXPECT_EQ(fonts[0].getCharset(), ofd::Charset::Type::prc);
    EXPECT_TRUE(fonts[0].getItalic());
    // Both spellings of a true flag are covered: Bold is written as 1, the other flags as true.
    EXPECT_TRUE(fonts[0].getBold());
    EXPECT_TRUE(fonts[0].getSerif());
    EXPECT_TRUE(fonts[0].getFixedWidth());
    EXPECT_EQ(fonts[0].getFontFile().getOriginalLocPath(), "Res/font_3.ttf");

    EXPECT_EQ(fonts[1].getID().value, 0u);  // a negative ID names nothing
    // The label PRC differs from prc only in case and still gives Unknown, the same result as a
    // missing Charset, so the two cannot be told apart afterwards.
    EXPECT_EQ(fonts[1].getCharset(), ofd::Charset::Type::Unknown);
    // Missing attributes: ID 0, empty names, Charset -1 (not the record's default), no font file.
    EXPECT_EQ(fonts[2].getID().value, 0u);
    EXPECT_EQ(fonts[2].getFontName(), "");
    EXPECT_EQ(fonts[2].getCharset(), ofd::Charset::Type::Unknown);
    EXPECT_FALSE(fonts[2].getBold());
    EXPECT_FALSE(fonts[2].getFontFile().isValid());
}

TEST(ResSections, DrawParams)
{
    ofd::DocumentRes res;
    // The second entry leaves out everything but its ID and two labels that are not recognised, so
    // it shows what a reader gets for absent or unknown values.
    ASSERT_TRUE(res.loadStream(resFile(
        "<ofd:DrawParams>"
        "<ofd:DrawParam ID=\"5\" Relative=\"4\" LineWidth=\"0.5\" Join=\"Round\" Cap=\"Square\" DashOffset=\"1.5\""
        " DashPattern=\"2 1\" MiterLimit=\"8\">"
        "<ofd:StrokeColor Value=\"255 0 0\"/><ofd:FillColor Value=\"0 0 255\" ColorSpace=\"9\"/>"
        "</ofd:DrawParam>"
        "<ofd:DrawParam ID=\"6\" Join=\"round\" Cap=\"Flat\"/>"
        "</ofd:DrawParams>")));
    const std::vector<ofd::DrawParam> &params = res.getDrawParams();
    ASSERT_EQ(params.size(), 2u);
    EXPECT_EQ(params[0].getID().value, 5u);
    // The reference is kept as a plain number: the list has no entry with ID 4 and the load still
    // succeeds. Resolving it is left to whoever uses the record.
    EXPECT_EQ(params[0].getRelative().value, 4u);
    EXPECT_DOUBLE_EQ(params[0].getLineWidth(), 0.5);
    EXPECT_EQ(params[0].getJoin(), ofd::GraphicUnit::Join::Round);
    EXPECT_EQ(params[0].getCap(), ofd::GraphicUnit::Cap::Square);
    EXPECT_DOUBLE_EQ(params[0].getDashOffset(), 1.5);
    EXPECT_EQ(params[0].getDashPattern().toString(), "2 1");
    EXPECT_DOUBLE_EQ(params[0].getMiterLimit(), 8);
    EXPECT_EQ(params[0].getStrokeColor().getValue().toString(), "255 0 0");
    // As with Relative, colour space 9 is defined nowhere in this text and is stored as an ID
    // only.
    EXPECT_EQ(params[0].getFillColor().getColorSpace().value, 9u);

    // Labels are exact; missing widths are stored as 0, which the record reports as its defaults.
    EXPECT_EQ(params[1].getJoin(), ofd::GraphicUnit::Join::Unknown);
    EXPECT_EQ(params[1].getCap(), ofd::GraphicUnit::Cap::Unknown);
    EXPECT_DOUBLE_EQ(params[1].getLineWidth(), 0.353);
    EXPECT_DOUBLE_EQ(params[1].getMiterLimit(), 3.528);
    // A missing colour element is visible through isNull, so it need not be confused with a colour
    // that was given.
    EXPECT_TRUE(params[1].getStrokeColor().isNull());
    EXPECT_EQ(params[1].getRelative().value, 0u);
}

TEST(ResSections, ColorSpacesWithTheirPalettes)
{
    ofd::PublicRes res;
    // Covers the three ways an entry may treat its palette: none at all, a Palette element with CV
    // children, and a Palette attribute.
    ASSERT_TRUE(res.loadStream(resFile(
        "<ofd:ColorSpaces>"
        "<ofd:ColorSpace ID=\"1\" Type=\"CMYK\" BitsPerComponent=\"16\" Profile=\"Res/cmyk.icc\"/>"
        "<ofd:ColorSpace ID=\"2\" Type=\"RGB\"><ofd:Palette><ofd:CV>255 0 0</ofd:CV><ofd:CV>0 255 0</ofd:CV>"
        "</ofd:Palette></ofd:ColorSpace>"
        "<ofd:ColorSpace ID=\"3\" Type=\"rgb\" Palette=\"10 20 30\"/>"
        "</ofd:ColorSpaces>")));
    const std::vector<ofd::ColorSpace> &spaces = res.getColorSpaces();
    ASSERT_EQ(spaces.size(), 3u);
    EXPECT_EQ(spaces[0].getID().value, 1u);
    EXPECT_EQ(spaces[0].getType(), ofd::OFD_ColorSpace::Type::CMYK);
    EXPECT_EQ(spaces[0].getBitsPerComponent(), ofd::BitsPerComponent::Bits16);
    EXPECT_EQ(spaces[0].getProfile().getOriginalLocPath(), "Res/cmyk.icc");
    EXPECT_TRUE(spaces[0].getPalette().getCVs().empty());

    // The format's form: one entry per CV element, in order.
    const std::vector<ofd::CV> values = spaces[1].getPalette().getCVs();
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].toString(), "255 0 0");
    EXPECT_EQ(values[1].toString(), "0 255 0");
    // The attribute form: one entry. Type labels are exact.
    EXPECT_EQ(spaces[2].getType(), ofd::OFD_ColorSpace::Type::UNKNOWN);
    // The unknown type label does not cost the entry its place or its palette. The attribute's
    // three numbers form a single CV, not three.
    ASSERT_EQ(spaces[2].getPalette().getCVs().size(), 1u);
    EXPECT_EQ(spaces[2].getPalette().getCVs()[0].toString(), "10 20 30");
}

TEST(ResSections, MultiMedias)
{
    ofd::DocumentRes res;
    // Only the first entry has a recognised type and a media file; the second has the label in
    // lower case and no file.
    ASSERT_TRUE(res.loadStream(resFile(
        "<ofd:MultiMedias>"
        "<ofd:MultiMedia ID=\"20\" Type=\"Image\" Format=\"JB2\"><ofd:MediaFile>image_20.jb2</ofd:MediaFile>"
        "</ofd:MultiMedia>"
        "<ofd:MultiMedia ID=\"21\" Type=\"image\"/>"
        "</ofd:MultiMedias>")));
    const std::vector<ofd::MultiMedia> &media = res.getMultiMedias();
    ASSERT_EQ(media.size(), 2u);
    EXPECT_EQ(media[0].getID().value, 20u);
    EXPECT_EQ(media[0].getType(), ofd::OFD_MultiMedia::Type::Image);
    EXPECT_EQ(media[0].getFormat(), "JB2");
    EXPECT_EQ(media[0].getMediaFile().getOriginalLocPath(), "image_20.jb2");
    EXPECT_EQ(media[1].getType(), ofd::OFD_MultiMedia::Type::None);
    // An unusable entry stays in the list, so callers have to ask before using one. This entry
    // lacks both a known type and a file, so the check does not show which of the two decides.
    EXPECT_FALSE(media[1].isVaild());
    EXPECT_FALSE(media[1].getMediaFile().isValid());
}

}  // namespace

namespace {

// The document's common data keeps the resource files it is handed, in order; null ones are ignored.
TEST(ResSections, CommonDataKeepsLoadedFiles)
{
    // The objects handed over here have loaded nothing: the container takes them as they are and
    // does not need a successful load first.
    ofd::CommonData data;
    auto publicRes = std::make_shared<ofd::PublicRes>();
    auto documentRes = std::make_shared<ofd::DocumentRes>();
    auto secondDocumentRes = std::make_shared<ofd::DocumentRes>();
    data.addPublicResPtr(publicRes);
    data.addPublicResPtr(nullptr);
    data.addDocumentResPtr(documentRes);
    data.addDocumentResPtr(secondDocumentRes);
    // The temporary shared pointer is gone after this statement, so the file name can be read
    // below only because the container shares ownership.
    data.addPageResPtr(std::make_shared<ofd::PageRes>("Pages/Page_0/PageRes.xml"));
    ASSERT_EQ(data.getPublicRess().size(), 1u);
    // Compares pointers, so it shows that the very same object is kept and not a copy of it.
    EXPECT_EQ(data.getPublicRess()[0], publicRes);
    ASSERT_EQ(data.getDocumentRess().size(), 2u);
    EXPECT_EQ(data.getDocumentRess()[1], secondDocumentRes);
    ASSERT_EQ(data.getPageRes().size(), 1u);
    EXPECT_EQ(data.getPageRes()[0]->getFileName(), "Pages/Page_0/PageRes.xml");
}

}  // namespace
