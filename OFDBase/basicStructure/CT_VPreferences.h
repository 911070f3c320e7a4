#pragma once
// How a viewer should first present a document: page mode, page layout, window title, hidden interface
// parts and zoom. Stored for callers; this viewer does not apply them.

#include <string>

#include "basicStructure/CT_Base.h"

namespace ofd {

// 3 has no label.
enum class PageMode : int {
    None = 0,
    FullScreen = 1,
    UseOutlines = 2,
    UseCustomTags = 4,
    UseLayers = 5,
    UseAttatchs = 6,
    UseBookmarks = 7
};
enum class PageLayout : int { OnePage = 0, OneColumn = 1, TwoPageL = 2, TwoColumnL = 3, TwoPageR = 4, TwoColumnR = 5 };
// What the window title shows.
enum class TabDisplay : int { DocTitle = 0, FileName = 1 };
// The "ZoomMode" integer as read.
enum class VPreferencesZoomMode : int { Default = 0 };

// Exact label lookups; a text outside the table gives 0 (None, OnePage, DocTitle), not -1.
PageMode getPageLabelToMode(const std::string &label);
PageLayout getPageLabelToLayout(const std::string &label);
TabDisplay getLabelToTabDisplay(const std::string &label);
// The label; "Unknow" for a page mode without one, "" for the other two tables.
std::string getPageModeToLabel(const PageMode &mode);
std::string getPageLayoutToLabel(const PageLayout &layout);
std::string getTabDisplayToLabel(const TabDisplay &display);

class CT_VPreferences : public CT_Base {
public:
    CT_VPreferences() = default;

    void setPageMode(PageMode mode) { Mode = mode; }
    PageMode getPageMode() const { return Mode; }
    void setPageLayout(PageLayout layout) { Layout = layout; }
    PageLayout getPageLayout() const { return Layout; }
    void setTabDisplay(TabDisplay display) { Display = display; }
    TabDisplay getTabDisplay() const { return Display; }
    void setHideToolbar(bool hide) { HideToolbar = hide; }
    bool getHideToolbar() const { return HideToolbar; }
    void setHideMenubar(bool hide) { HideMenubar = hide; }
    bool getHideMenubar() const { return HideMenubar; }
    void setHideWindowUI(bool hide) { HideWindowUI = hide; }
    bool getHideWindowUI() const { return HideWindowUI; }
    void setZoomMode(VPreferencesZoomMode mode) { ZoomMode = mode; }
    VPreferencesZoomMode getZoomMode() const { return ZoomMode; }
    void setZoom(double zoom) { Zoom = zoom; }
    double getZoomScale() const { return Zoom; }

private:
    PageMode Mode = PageMode::None;
    PageLayout Layout = PageLayout::OneColumn;
    TabDisplay Display = TabDisplay::DocTitle;
    bool HideToolbar = false;
    bool HideMenubar = false;
    bool HideWindowUI = false;
    VPreferencesZoomMode ZoomMode = VPreferencesZoomMode::Default;
    double Zoom = 1.0;
};

}  // namespace ofd
