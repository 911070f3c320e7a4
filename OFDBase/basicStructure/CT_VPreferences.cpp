/*
 * Translates page modes, page layouts and title choices to and from their labels. One table per
 * enum serves both directions, so an entry added there is known to reading and writing alike.
 */
#include "basicStructure/CT_VPreferences.h"

#include "basicStructure/LabelTable.h"

namespace ofd {
namespace {

const detail::LabelTable<PageMode> &pageModeLabels()
{
    // Built on the first call and kept for the program's life, so returning a reference to it is
    // sound.
    static const detail::LabelTable<PageMode> table{
        {PageMode::None, "None"},           {PageMode::FullScreen, "FullScreen"},
        {PageMode::UseOutlines, "UseOutlines"}, {PageMode::UseCustomTags, "UseCustomTags"},
        {PageMode::UseLayers, "UseLayers"}, {PageMode::UseAttatchs, "UseAttatchs"},
        {PageMode::UseBookmarks, "UseBookmarks"}};
    return table;
}

const detail::LabelTable<PageLayout> &pageLayoutLabels()
{
    static const detail::LabelTable<PageLayout> table{
        {PageLayout::OnePage, "OnePage"},   {PageLayout::OneColumn, "OneColumn"},
        {PageLayout::TwoPageL, "TwoPageL"}, {PageLayout::TwoColumnL, "TwoColumnL"},
        {PageLayout::TwoPageR, "TwoPageR"}, {PageLayout::TwoColumnR, "TwoColumnR"}};
    return table;
}

const detail::LabelTable<TabDisplay> &tabDisplayLabels()
{
    static const detail::LabelTable<TabDisplay> table{{TabDisplay::DocTitle, "DocTitle"},
                                                      {TabDisplay::FileName, "FileName"}};
    return table;
}

}  // namespace

PageMode getPageLabelToMode(const std::string &label)
{
    // "UseLayers" gives 5, while "uselayers" is outside the table and gives None.
    return pageModeLabels().valueOf(label, PageMode::None);
}

PageLayout getPageLabelToLayout(const std::string &label)
{
    // The fallback differs from the initial layout of a CT_VPreferences, which is OneColumn.
    return pageLayoutLabels().valueOf(label, PageLayout::OnePage);
}

TabDisplay getLabelToTabDisplay(const std::string &label)
{
    return tabDisplayLabels().valueOf(label, TabDisplay::DocTitle);
}

std::string getPageModeToLabel(const PageMode &mode)
{
    // A value cast from 3 gives "Unknow", which getPageLabelToMode turns into None, so 3 does not
    // survive a round trip.
    return pageModeLabels().labelOf(mode, "Unknow");
}

std::string getPageLayoutToLabel(const PageLayout &layout)
{
    return pageLayoutLabels().labelOf(layout);
}

std::string getTabDisplayToLabel(const TabDisplay &display)
{
    return tabDisplayLabels().labelOf(display);
}

}  // namespace ofd
