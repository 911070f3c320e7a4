// Every label table of the model, both ways, with the fallbacks of each.
#include "basicStructure/CT_Action.h"
#include "basicStructure/CT_ColorSpace.h"
#include "basicStructure/CT_Dest.h"
#include "basicStructure/CT_Font.h"
#include "basicStructure/CT_GraphicUnit.h"
#include "basicStructure/CT_MultiMedia.h"
#include "basicStructure/CT_VPreferences.h"

#include <cctype>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace {

// One table as integers: its rows, the labels that must miss, the value a miss gives, the values outside
// the table and the label those give.
struct Table {
    // Shown through SCOPED_TRACE, so a failed check says which table it belongs to.
    const char *name;
    std::vector<std::pair<int, std::string>> rows;
    std::function<int(const std::string &)> toValue;
    std::function<std::string(int)> toLabel;
    // The lookup's result for an unlisted label, as an integer. It is -1 for the tables from
    // colour space to movie operator, and 0 for page mode, page layout and title display. In those
    // three, 0 is also the first row's value, so the number alone cannot tell a miss from the
    // first label.
    int missValue;
    std::vector<int> outside;
    std::string outsideLabel;
};

// Enum is deduced from the function pointer, so callers pass just the lookup. Casting the result
// to int lets tables of unrelated enums share one Table type.
template <typename Enum>
std::function<int(const std::string &)> valueOf(Enum (*lookup)(const std::string &))
{
    return [lookup](const std::string &label) { return static_cast<int>(lookup(label)); };
}

// Only Arg can be deduced from the pointer. Enum must be named by the caller, which leaves the
// lookup free to declare its parameter in whatever form accepts that enum.
template <typename Enum, typename Arg>
std::function<std::string(int)> labelOf(std::string (*lookup)(Arg))
{
    // The cast also forms values that have no row, such as 3 for the colour space, which is how
    // the fallback labels are reached.
    return [lookup](int value) { return lookup(static_cast<Enum>(value)); };
}

std::vector<Table> tables()
{
    using namespace ofd;
    // A new label needs a row here, and its value must leave the outside list if it stands there.
    // Page mode has a gap: its rows jump from 2 to 4, so 3 is listed as outside together with 8
    // and -1.
    return {
        {"colour space", {{0, "GRAY"}, {1, "RGB"}, {2, "CMYK"}},
         valueOf(&OFD_ColorSpace::getColorSpaceLabelToType),
         labelOf<OFD_ColorSpace::Type>(&OFD_ColorSpace::getColorSpaceTypeToLabel), -1, {-1, 3}, "UNKNOWN"},
        {"line join", {{0, "Miter"}, {1, "Round"}, {2, "Bevel"}}, valueOf(&GraphicUnit::GetGraphicUnitLabelToJoin),
         labelOf<GraphicUnit::Join>(&GraphicUnit::GetGraphicUnitJoinToLabel), -1, {-1, 3}, ""},
        {"line cap", {{0, "Butt"}, {1, "Round"}, {2, "Square"}}, valueOf(&GraphicUnit::GetGraphicLabelToCap),
         labelOf<GraphicUnit::Cap>(&GraphicUnit::GetGraphicCapToLabel), -1, {-1, 3}, ""},
        {"charset",
         {{0, "symbol"}, {1, "prc"}, {2, "big5"}, {3, "shift_jis"}, {4, "wansung"}, {5, "johab"}, {6, "unicode"}},
         valueOf(&Charset::getCharsetLabelToType), labelOf<Charset::Type>(&Charset::getCharsetTypeToLabel), -1,
         {-1, 7}, ""},
        {"multimedia", {{0, "Image"}, {1, "Audio"}, {2, "Video"}},
         valueOf(&OFD_MultiMedia::getMultiMediaLabelToType),
         labelOf<OFD_MultiMedia::Type>(&OFD_MultiMedia::getMultiMediaTypeToLabel), -1, {-1, 3}, ""},
        {"destination", {{0, "XYZ"}, {1, "Fit"}, {2, "FitH"}, {3, "FitV"}, {4, "FitR"}},
         valueOf(&Dest::getDestLabelToType), labelOf<Dest::Type>(&Dest::getDestTypeToLabel), -1, {-1, 5}, ""},
        {"action event", {{0, "DO"}, {1, "PO"}, {2, "CLICK"}}, valueOf(&eAction::getActionLabelEvent),
         labelOf<eAction::Event>(&eAction::getActionEventLabel), -1, {-1, 3}, ""},
        {"movie operator", {{0, "Play"}, {1, "Stop"}, {2, "Pause"}, {3, "Resume"}},
         valueOf(&eAction::Movie::getLabelOperator), labelOf<eAction::Movie::Operator>(&eAction::Movie::getOperatorLabel),
         -1, {-1, 4}, ""},
        {"page mode",
         {{0, "None"}, {1, "FullScreen"}, {2, "UseOutlines"}, {4, "UseCustomTags"}, {5, "UseLayers"},
          {6, "UseAttatchs"}, {7, "UseBookmarks"}},
         valueOf(&getPageLabelToMode), labelOf<PageMode>(&getPageModeToLabel), 0, {3, 8, -1}, "Unknow"},
        {"page layout",
         {{0, "OnePage"}, {1, "OneColumn"}, {2, "TwoPageL"}, {3, "TwoColumnL"}, {4, "TwoPageR"}, {5, "TwoColumnR"}},
         valueOf(&getPageLabelToLayout), labelOf<PageLayout>(&getPageLayoutToLabel), 0, {6, -1}, ""},
        {"title display", {{0, "DocTitle"}, {1, "FileName"}}, valueOf(&getLabelToTabDisplay),
         labelOf<TabDisplay>(&getTabDisplayToLabel), 0, {2, -1}, ""},
    };
}

std::string lowerCase(std::string text)
{
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, which a signed char may hold.
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string upperCase(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

TEST(LabelTables, EveryRowMapsBothWays)
{
    for (const Table &table : tables()) {
        SCOPED_TRACE(table.name);
        for (const auto &[value, label] : table.rows) {
            EXPECT_EQ(table.toValue(label), value) << label;
            EXPECT_EQ(table.toLabel(value), label) << value;
        }
    }
}

TEST(LabelTables, LookupsAreExactAndCaseSensitive)
{
    for (const Table &table : tables()) {
        SCOPED_TRACE(table.name);
        // An empty label counts as a miss like any other unknown text.
        EXPECT_EQ(table.toValue(""), table.missValue);
        EXPECT_EQ(table.toValue("NoSuchLabel"), table.missValue);
        for (const auto &[value, label] : table.rows) {
            // Four variants per label: changed case in both directions, and one blank before or
            // after. The blanks show that the lookup does not trim its input.
            for (const std::string &variant : {lowerCase(label), upperCase(label), " " + label, label + " "}) {
                // Some variants equal the label itself and would rightly be found: "GRAY" is
                // already upper case and "symbol" already lower case. "Miter" differs from both of
                // its case variants, so all four are checked.
                if (variant != label) {
                    EXPECT_EQ(table.toValue(variant), table.missValue) << "'" << variant << "'";
                }
            }
        }
    }
}

TEST(LabelTables, ValuesOutsideATableHaveItsFallbackLabel)
{
    for (const Table &table : tables()) {
        SCOPED_TRACE(table.name);
        for (int value : table.outside)
            EXPECT_EQ(table.toLabel(value), table.outsideLabel) << value;
    }
}

}  // namespace
