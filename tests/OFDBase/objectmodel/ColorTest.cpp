// Colours, palettes and colour spaces.
#include "basicStructure/CT_Color.h"
#include "basicStructure/CT_ColorSpace.h"

#include <limits>

#include <gtest/gtest.h>

namespace {

using ofd::CT_Color;
using ofd::ST_Array;
using ofd::ST_TID;
using Tokens = std::vector<std::string>;

// Gives the components as text, so the tests compare the tokens as written and not their numeric
// values.
Tokens tokensOf(ST_Array array)
{
    return array.getArray();
}

TEST(Color, DefaultsAndComponentConstructors)
{
    // A colour with nothing given has index -1, because 0 would name a real palette entry, and is
    // opaque at alpha 255.
    const CT_Color none;
    EXPECT_TRUE(none.isNull());
    EXPECT_EQ(none.getIndex(), -1);
    EXPECT_EQ(none.getColorSpace(), ST_TID(0));
    EXPECT_EQ(none.getAlpha(), 255);
    EXPECT_EQ(none.getColor(), nullptr);

    const CT_Color pink = CT_Color::rgb(255, 0, 128);
    EXPECT_FALSE(pink.isNull());
    EXPECT_EQ(tokensOf(pink.getValue()), (Tokens{"255", "0", "128"}));
    EXPECT_EQ(pink.getIndex(), -1);
    EXPECT_EQ(pink.getAlpha(), 255);
    // The pointer form reads three components in order. Given a null pointer it yields a null
    // colour instead of reading through it.
    const int values[] = {1, 2, 3};
    EXPECT_EQ(tokensOf(CT_Color::rgb(values).getValue()), (Tokens{"1", "2", "3"}));
    EXPECT_TRUE(CT_Color::rgb(nullptr).isNull());

    // Built from component values, a colour names palette index 0 rather than none.
    const CT_Color fromValues(ST_Array("10 20 30", " "));
    EXPECT_EQ(fromValues.getIndex(), 0);
    EXPECT_EQ(tokensOf(fromValues.getValue()), (Tokens{"10", "20", "30"}));

    // Only the component values decide whether a colour is null.
    CT_Color indexOnly;
    // Index, colour space and alpha are set, yet the colour stays null since it has no components.
    // Code that asks isNull() therefore also gets true for a colour given by palette index alone.
    indexOnly.setIndex(2);
    indexOnly.setColorSpace(ST_TID(5));
    indexOnly.setAlpha(0);
    EXPECT_TRUE(indexOnly.isNull());
}

TEST(Color, SettersStoreWithoutChecks)
{
    CT_Color color;
    // 300 is kept as it is, with no clamping to 255; CT_GraphicUnit::setAlpha differs and turns
    // 300 into 255. Users of a colour have to expect values outside 0 to 255.
    color.setAlpha(300);
    color.setIndex(-7);
    EXPECT_EQ(color.getAlpha(), 300);
    EXPECT_EQ(color.getIndex(), -7);
}

TEST(Color, ClustersAreSharedAndTheFirstIsTheColour)
{
    EXPECT_EQ(CT_Color(std::shared_ptr<ofd::ColorClusterType>()).getColor(), nullptr);

    auto first = std::make_shared<ofd::ColorClusterType>();
    auto second = std::make_shared<ofd::ColorClusterType>();
    CT_Color color(first);
    // Neither the null nor the second cluster displaces the first: despite its name, setColor()
    // does not replace what getColor() returns.
    color.setColor(nullptr);
    color.setColor(second);
    EXPECT_EQ(color.getColor(), first);

    // A copy reaches the same clusters; dropping the colours releases them.
    std::weak_ptr<ofd::ColorClusterType> watch = first;
    {
        const CT_Color copy = color;
        EXPECT_EQ(copy.getColor(), first);
        // After this assignment and the reset of first, copy is the only holder left. The cluster
        // survives until copy goes out of scope, which shows shared ownership and not a borrowed
        // pointer.
        color = CT_Color();
        first.reset();
        EXPECT_FALSE(watch.expired());
    }
    EXPECT_TRUE(watch.expired());
}

TEST(Palette, IndexesNameEntriesCountedFromZeroAndNothingElse)
{
    // Three entries, so the valid indexes are 0 to 2, and 3, equal to the size, is the first one
    // past the end.
    ofd::Palette palette;
    palette.addCV(ST_Array("255 0 0", " "));
    palette.addCV(ST_Array("0 255 0", " "));
    palette.addCV(ST_Array("0 0 255", " "));
    ASSERT_EQ(palette.getCVs().size(), 3u);

    const struct {
        int index;
        Tokens entry;
    } cases[] = {
        // Counted from 0: the first entry is reachable.
        {0, {"255", "0", "0"}},
        {1, {"0", "255", "0"}},
        {2, {"0", "0", "255"}},
        // -1 is what a colour without "Index" carries.
        {-1, {}},
        // Past the last entry: nothing, never a read outside the palette.
        {3, {}},
        {4, {}},
        {1000000, {}},
        {std::numeric_limits<int>::max(), {}},
    };
    // Both lookups run on the same rows, as they have to agree on valid and invalid indexes alike.
    // An empty token list stands for no entry.
    for (const auto &c : cases) {
        EXPECT_EQ(tokensOf(palette.getCVByIndex(c.index)), c.entry) << c.index;
        EXPECT_EQ(tokensOf(palette.getColorByIndex(c.index)), c.entry) << c.index;
    }

    // The smallest cases: with one entry, index 1 is already past the end, and an empty palette
    // answers with an empty array too.
    ofd::Palette single;
    single.addCV(ST_Array("9 9 9", " "));
    EXPECT_EQ(tokensOf(single.getCVByIndex(0)), (Tokens{"9", "9", "9"}));
    EXPECT_EQ(tokensOf(single.getCVByIndex(1)), Tokens{});
    EXPECT_EQ(tokensOf(ofd::Palette().getCVByIndex(1)), Tokens{});
}

TEST(ColorSpace, DefaultsIdentifiersAndCopies)
{
    using Type = ofd::OFD_ColorSpace::Type;
    ofd::ColorSpace resource;
    EXPECT_EQ(resource.getType(), Type::UNKNOWN);
    EXPECT_EQ(resource.getBitsPerComponent(), ofd::BitsPerComponent::Bits8);
    EXPECT_EQ(resource.getID(), ST_TID(0));
    EXPECT_FALSE(resource.getProfile().isValid());
    EXPECT_TRUE(resource.getPalette().getCVs().empty());

    // The resource ID is its own field: the ObjID stays 0.
    resource.setID(ST_TID(12));
    EXPECT_EQ(resource.getID(), ST_TID(12));
    EXPECT_EQ(resource.getObjID(), ST_TID(0));
    // Seen through the base class, getID() gives 0 while the derived class gives 12. The result
    // depends on the static type, so code holding a CT_ColorSpace reference does not see the
    // resource ID.
    EXPECT_EQ(static_cast<const ofd::CT_ColorSpace &>(resource).getID(), ST_TID(0));

    // The second argument becomes the object ID. Bits per component is not passed and stays at 8,
    // as in the constructor with the type alone.
    const ofd::CT_ColorSpace rgb(Type::RGB, 5);
    EXPECT_EQ(rgb.getObjID(), ST_TID(5));
    EXPECT_EQ(rgb.getType(), Type::RGB);
    EXPECT_EQ(rgb.getBitsPerComponent(), ofd::BitsPerComponent::Bits8);
    EXPECT_EQ(ofd::CT_ColorSpace(Type::CMYK).getBitsPerComponent(), ofd::BitsPerComponent::Bits8);

    ofd::Palette palette;
    palette.addCV(ST_Array("1 2 3", " "));
    palette.addCV(ST_Array("4 5 6", " "));
    // The values set from here differ from the defaults, CMYK against UNKNOWN and 16 bits against
    // 8, so a field lost in copying would show up as its default.
    resource.setType(Type::CMYK);
    resource.setBitsPerComponent(ofd::BitsPerComponent::Bits16);
    resource.setProfile(ofd::ST_Loc("Res/sRGB.icc"));
    resource.setPalette(palette);
    const ofd::ColorSpace copy = resource;
    EXPECT_EQ(copy.getType(), Type::CMYK);
    EXPECT_EQ(copy.getBitsPerComponent(), ofd::BitsPerComponent::Bits16);
    EXPECT_EQ(copy.getProfile().getOriginalLocPath(), "Res/sRGB.icc");
    EXPECT_EQ(tokensOf(copy.getPalette().getCVByIndex(1)), (Tokens{"4", "5", "6"}));
    EXPECT_EQ(copy.getID(), ST_TID(12));
}

}  // namespace
