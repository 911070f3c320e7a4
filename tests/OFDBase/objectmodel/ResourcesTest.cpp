// Fonts, multimedia, common data with its template pages, template references and viewer preferences.
#include "basicStructure/CT_CommonData.h"
#include "basicStructure/CT_Font.h"
#include "basicStructure/CT_MultiMedia.h"
#include "basicStructure/CT_VPreferences.h"

#include <gtest/gtest.h>

namespace {

using ofd::ST_Loc;
using ofd::ST_TID;

TEST(Font, DefaultsAndLocations)
{
    ofd::Font font;
    // A font without a charset reads as unicode. That differs from Unknown, which has to be set
    // explicitly, as further down.
    EXPECT_EQ(font.getCharset(), ofd::Charset::Type::unicode);
    EXPECT_FALSE(font.getItalic());
    EXPECT_FALSE(font.getBold());
    EXPECT_FALSE(font.getSerif());
    EXPECT_FALSE(font.getFixedWidth());
    EXPECT_EQ(font.getFontName(), "");
    EXPECT_EQ(font.getFamilyName(), "");
    EXPECT_FALSE(font.getFontFile().isValid());
    EXPECT_EQ(font.getID(), ST_TID(0));

    // An empty path is accepted, but the location stays invalid, just as if no file had been
    // given.
    font.setFontFile(std::string());
    EXPECT_FALSE(font.getFontFile().isValid());
    font.setFontFile("Res/font_13.ttf");
    EXPECT_EQ(font.getFontFile().getOriginalLocPath(), "Res/font_13.ttf");
    font.setFontFile(ST_Loc("/Doc_0/Res/f.otf"));
    EXPECT_EQ(font.getFontFile().getOriginalLocPath(), "/Doc_0/Res/f.otf");
    // For "/Doc_0/Res/f.otf" the root name is "Res", the folder directly holding the file, and not
    // the leading "Doc_0".
    EXPECT_EQ(font.getFontFile().getRootName(), "Res");

    // The resource ID is separate from the ObjID that CT_Font's own setID reaches.
    font.setID(ST_TID(13));
    EXPECT_EQ(font.getID(), ST_TID(13));
    EXPECT_EQ(font.getObjID(), ST_TID(0));
    ofd::CT_Font described;
    // Called on a plain CT_Font, setID fills the ObjID. On an ofd::Font the same call name sets
    // the resource ID and leaves the ObjID at 0, so the static type decides which one is meant.
    described.setID(21L);
    EXPECT_EQ(described.getObjID(), ST_TID(21));

    // The resource lookup copies a found font into the caller's description.
    font.setFontName("宋体");
    font.setBold(true);
    font.setCharset(ofd::Charset::Type::Unknown);
    // Only the CT_Font part is copied. Names, flags, charset and file location must therefore
    // belong to that part to reach the caller.
    const ofd::CT_Font copy = font;
    EXPECT_EQ(copy.getFontName(), "宋体");
    EXPECT_TRUE(copy.getBold());
    EXPECT_EQ(copy.getCharset(), ofd::Charset::Type::Unknown);
    EXPECT_EQ(copy.getFontFile().getOriginalLocPath(), "/Doc_0/Res/f.otf");
}

TEST(MultiMedia, ValidOnlyWithAKnownKind)
{
    using Type = ofd::OFD_MultiMedia::Type;
    ofd::MultiMedia media;
    EXPECT_FALSE(media.isVaild());
    EXPECT_EQ(media.getFormat(), "");
    EXPECT_FALSE(media.getMediaFile().isValid());
    // Validity follows the type alone at this point: format and media file are still empty, yet
    // Video makes the object valid and None makes it invalid again.
    media.setType(Type::Video);
    EXPECT_TRUE(media.isVaild());
    media.setType(Type::None);
    EXPECT_FALSE(media.isVaild());
    // A label outside the table makes a resource that reads like one not found.
    media.setType(ofd::OFD_MultiMedia::getMultiMediaLabelToType("image"));
    EXPECT_FALSE(media.isVaild());

    media.setType(Type::Image);
    media.setFormat("GBIG2");
    media.setMediaFile(ST_Loc("Res/image_5.jb2"));
    media.setID(ST_TID(5));
    const ofd::CT_MultiMedia found = media;
    EXPECT_TRUE(found.isVaild());
    EXPECT_EQ(found.getFormat(), "GBIG2");
    EXPECT_EQ(found.getMediaFile().getOriginalLocPath(), "Res/image_5.jb2");
    EXPECT_EQ(media.getID(), ST_TID(5));
    // The copy keeps type, format and file but not the resource ID: 5 is read from the original
    // and 0 from the copy. A caller that needs the ID must take it before copying down to
    // CT_MultiMedia.
    EXPECT_EQ(found.getID(), ST_TID(0));
}

TEST(CommonData, ListsKeepOrderAndDuplicates)
{
    ofd::CommonData common;
    EXPECT_EQ(common.getMaxUnitID(), ST_TID(0));
    EXPECT_EQ(common.getDefaultCS(), ST_TID(0));
    EXPECT_TRUE(common.getPageArea().getPhysicalBox().isZero());
    EXPECT_TRUE(common.getPublicResList().empty());
    EXPECT_TRUE(common.getPublicRess().empty());
    EXPECT_TRUE(common.getDocumentRess().empty());
    EXPECT_TRUE(common.getPageRes().empty());

    // The same location twice and then an invalid one: the list neither merges nor filters, so it
    // holds three entries, and readers of the list must check isValid themselves.
    common.addPublicRes(ST_Loc("PublicRes.xml"));
    common.addPublicRes(ST_Loc("PublicRes.xml"));
    common.addPublicRes(ST_Loc());
    common.addDocumentRes(ST_Loc("DocumentRes.xml"));
    ASSERT_EQ(common.getPublicResList().size(), 3u);
    EXPECT_EQ(common.getPublicResList()[1].getOriginalLocPath(), "PublicRes.xml");
    EXPECT_FALSE(common.getPublicResList()[2].isValid());
    // The document resources have a list of their own, which the three public entries do not
    // touch.
    EXPECT_EQ(common.getDocumentResList().size(), 1u);

    // The IDs are added in falling order, so a list sorted by ID would fail. Index 0 must be 7 and
    // index 1 must be 3, with "Tpls/Tpl_3/Content.xml" as its location.
    for (unsigned long long id : {7ULL, 3ULL}) {
        ofd::CT_TemplatePage page;
        page.setID(ST_TID(id));
        page.setBaseLoc(ST_Loc("Tpls/Tpl_" + std::to_string(id) + "/Content.xml"));
        page.setTemplatePageName("tpl" + std::to_string(id));
        common.addTemplatePage(page);
    }
    // Stops the test before the indexing below if a template page was lost.
    ASSERT_EQ(common.getTemplatePages().size(), 2u);
    EXPECT_EQ(common.getTemplatePages()[0].getID(), ST_TID(7));
    EXPECT_EQ(common.getTemplatePages()[1].getBaseLoc().getOriginalLocPath(), "Tpls/Tpl_3/Content.xml");
    EXPECT_EQ(common.getTemplatePages()[1].getTemplatePageName(), "tpl3");

    // The loaded-file lists skip null pointers (their shared entries are covered with the resource files).
    common.addPublicResPtr(nullptr);
    common.addDocumentResPtr(nullptr);
    common.addPageResPtr(nullptr);
    EXPECT_TRUE(common.getPublicRess().empty());
    EXPECT_TRUE(common.getDocumentRess().empty());
    EXPECT_TRUE(common.getPageRes().empty());

    ofd::CT_PageArea area;
    // The arguments are x, y, width and height. Each box has its own numbers and is checked
    // through a different member, so boxes stored in each other's place would show.
    area.setPhysicalBox(0, 0, 210, 297);
    area.setApplicationBox(1, 1, 208, 295);
    area.setContentBox(2, 2, 206, 293);
    // The bleed box may begin at negative coordinates; -3 must come back unclamped.
    area.setBleedBox(-3, -3, 216, 303);
    common.setPageArea(area);
    // The highest unit ID can be set from a plain number and is read back as an ST_TID.
    common.setMaxUnitID(42L);
    common.setDefaultCS(ST_TID(9));
    const ofd::CT_PageArea back = common.getPageArea();
    EXPECT_DOUBLE_EQ(back.getPhysicalBox().height, 297);
    EXPECT_DOUBLE_EQ(back.getApplicationBox().width, 208);
    EXPECT_DOUBLE_EQ(back.getContentBox().x, 2);
    EXPECT_DOUBLE_EQ(back.getBleedBox().y, -3);
    EXPECT_EQ(common.getMaxUnitID(), ST_TID(42));
    EXPECT_EQ(common.getDefaultCS(), ST_TID(9));
}

TEST(Templates, Defaults)
{
    const ofd::CT_TemplatePage page;
    EXPECT_EQ(page.getID(), ST_TID(0));
    EXPECT_FALSE(page.getBaseLoc().isValid());
    // A template page and a reference to one each hold their own z-order, and both start as
    // Background.
    EXPECT_EQ(page.getZOrder(), ofd::ZOrder::Background);
    EXPECT_EQ(page.getTemplatePageName(), "");

    ofd::Template reference;
    EXPECT_EQ(reference.getTemplateID(), ST_TID(0));
    EXPECT_EQ(reference.getZOrder(), ofd::ZOrder::Background);
    reference.setTemplateID(ST_TID(7));
    reference.setZOrder(ofd::ZOrder::Foreground);
    EXPECT_EQ(reference.getTemplateID(), ST_TID(7));
    EXPECT_EQ(reference.getZOrder(), ofd::ZOrder::Foreground);
}

TEST(ViewerPreferences, Defaults)
{
    ofd::CT_VPreferences preferences;
    EXPECT_EQ(preferences.getPageMode(), ofd::PageMode::None);
    // An unset layout is OneColumn, whereas looking up an unknown layout label gives 0, the value
    // of "OnePage". Storing a failed lookup therefore does not restore this default.
    EXPECT_EQ(preferences.getPageLayout(), ofd::PageLayout::OneColumn);
    EXPECT_EQ(preferences.getTabDisplay(), ofd::TabDisplay::DocTitle);
    EXPECT_FALSE(preferences.getHideToolbar());
    EXPECT_FALSE(preferences.getHideMenubar());
    EXPECT_FALSE(preferences.getHideWindowUI());
    EXPECT_EQ(static_cast<int>(preferences.getZoomMode()), 0);
    EXPECT_DOUBLE_EQ(preferences.getZoomScale(), 1.0);

    // The label must be spelled exactly as in the page mode table, where "UseAttatchs" has the
    // value 6. A corrected spelling would miss and give 0.
    preferences.setPageMode(ofd::getPageLabelToMode("UseAttatchs"));
    preferences.setZoomMode(static_cast<ofd::VPreferencesZoomMode>(3));
    // A zoom of 0 is stored as given and does not turn back into the default of 1.0. Setting it
    // also leaves the zoom mode at 3.
    preferences.setZoom(0);
    preferences.setHideMenubar(true);
    EXPECT_EQ(static_cast<int>(preferences.getPageMode()), 6);
    EXPECT_EQ(static_cast<int>(preferences.getZoomMode()), 3);
    EXPECT_DOUBLE_EQ(preferences.getZoomScale(), 0);
    EXPECT_TRUE(preferences.getHideMenubar());
}

}  // namespace
