#pragma once
// The work budget of one page render. Every drawing step charges what it costs in work units (about a
// microsecond of drawing each): page objects, pattern cells, average tiles, seals and glyphs by the piece,
// fills and pictures by their device pixels, and each call to the painter by the rasterising it makes Qt do
// (QTRender prices it before Qt runs it). When the budget is spent, or the caller aborts the render, every
// later charge says stop and the rest of the page is left undrawn: a crafted page cannot keep a render busy
// however it multiplies its work. A real page spends a small part of the budget.
//
// The charge is an addition and a comparison; the caller's abort flag and the thread's processor clock are read
// once kUnitsBetweenLooks units have been charged since the last look (or kChargesBetweenLooks charges, for work
// priced too low), and around steps that can be long in one call. A painter call dearer than kUnitsBetweenLooks
// is drawn in pieces with a look before each (QTRender), so an abort is seen within about two looks' worth of
// units. Past its processor time limit a render ends as when its budget is spent: a backstop for work the charges
// price wrong.

#include <cstdint>
#include <functional>

#include "Engine/OperationClock.h"

namespace ofd {

class RenderControl;

class RenderMeter {
public:
    using Units = std::int64_t;

    // The budget of a page render, seal pictures and pattern averages included, before what its page image's
    // area adds: a render at printing resolution fills more pixels for the same page. A unit is about a
    // microsecond on a quiet machine: a dense real page (150,000 small lines, about 1.3 million units) draws
    // whole.
    static constexpr Units kPageBudget = 1'500'000;
    // Page image areas of fills and pictures a render may paint beyond kPageBudget (about 0.04 s a megapixel on
    // a quiet machine): a drawing's rows and pixels grow with the resolution, so a dense line drawing that takes
    // 2.6 s at 600 dpi (80,000 page-high segments a millimetre wide) still draws whole when printed. A real page
    // paints at most about 1.2 areas and spends at most about 300,000 units at any resolution from 96 to 600 dpi
    // (ofd_page_hashes --units over the corpus): at 600 dpi an A4 page's budget is 2.9 million units, about 10
    // times that, and a crafted page that spends it ends within about 3 s.
    static constexpr int kPageAreas = 10;
    // What the steps cost, measured with Qt drawing inline (ofd_small_paths_bench --units): a small stroked path
    // 7-13 us in all (kObjectCost and about one unit of area), a small glyph 4-6 us (kGlyphCost and its area),
    // a small picture of its own about 60 us (reading and decoding it: kPictureCost, its object and area).
    static constexpr Units kObjectCost = 8;       // a page object, before its area
    static constexpr Units kGlyphCost = 2;        // one glyph outline filled or stroked
    static constexpr Units kCellCost = 2;         // setting up one pattern cell, before its objects
    static constexpr Units kPatternCost = 20;     // cutting a pattern's area to its clip, before its cells
    static constexpr Units kStampCost = 20;       // placing one seal picture, before its area
    static constexpr Units kPictureCost = 40;     // reading and decoding one picture, before its pixels
    static constexpr Units kSegmentsPerUnit = 16;  // outline elements (moves, lines, curve points) for one unit
    static constexpr double kPixelsPerUnit = 256;  // device pixels filled or painted for one unit
    // Work, and charges, between two looks at the caller's abort flag and the processor clock.
    static constexpr Units kUnitsBetweenLooks = 10'000;
    static constexpr unsigned kChargesBetweenLooks = 256;
    // The most a clip may cost to build (0.1 s): Qt builds a clip in one step, which cannot be cut into pieces
    // with looks at the abort between them, so a dearer clip is taken by its bounding box.
    static constexpr Units kMostUnitsPerClip = 100'000;

    // The processor time a render may take on its thread, growing with its page image's pixels as its budget
    // does: for an A4 page 6.1 s at 96 dpi, 6.3 s at 150 dpi, 11.4 s at 600 dpi. The work budget is what bounds a
    // page; this is a backstop for work priced wrong, kBackstopFactor times what the budget admits on a quiet
    // machine, so that a page the budget lets draw whole is not cut by a slow or busy one.
    struct TimeLimits {
        double fixedSeconds;
        double secondsPerMegapixel;
    };
    static constexpr double kBackstopFactor = 4;
    static constexpr TimeLimits kDefaultTimeLimits{kBackstopFactor * double(kPageBudget) / 1e6,
                                                   kBackstopFactor * kPageAreas / kPixelsPerUnit};
    // The limits of meters made from now on (tests lower them).
    static void setTimeLimits(TimeLimits limits);
    static TimeLimits timeLimits();

    explicit RenderMeter(RenderControl &control, Units budget = kPageBudget, double pagePixels = 0);
    // A meter for work within a render (a seal's page drawn as its picture): a budget of its own, the outer
    // render's control and processor time limit.
    RenderMeter(RenderMeter &outer, Units budget);

    // The budget of a render into a page image of that many pixels.
    static Units budgetFor(double pagePixels);
    RenderMeter(const RenderMeter &) = delete;
    RenderMeter &operator=(const RenderMeter &) = delete;

    // Adds the work; false when the render is to stop (now or earlier): the budget is spent or the caller
    // aborted. The first stop is logged once; a spent budget marks the control incomplete.
    bool charge(Units units)
    {
        if (stop != Stop::None)
            return false;
        spentUnits += units;
        if (spentUnits > budget)
            return runOut();
        if (spentUnits >= nextLook || ++charges >= kChargesBetweenLooks)
            return checkpoint();
        return true;
    }
    // The same for work that is not begun unless the budget has room for all of it (a painter call or a piece of
    // one): when it has not, the render stops as at a spent budget, and the work is not counted.
    bool chargeWithin(Units units)
    {
        if (stop == Stop::None && units > budget - spentUnits)
            return runOut();
        return charge(units);
    }
    // Reads the abort flag and the processor clock now, around a step that can be long in one call (a picture
    // decode, a package entry read); false when the render is to stop.
    bool checkpoint();
    // Reads the abort flag only, between the pieces of work charged whole before it began (a seal's stamp, drawn
    // whole or not at all): false once the caller aborted.
    bool lookForAbort();
    // Charges an area of device pixels (a fill, a picture drawn or decoded).
    bool chargeArea(double pixels);
    // Notes that that many of the units charged were for pixels painted or decoded (for the benches' figures).
    void notePixels(Units units) { pixelUnits += units; }
    // Of the units spent, those for pixels.
    Units spentOnPixels() const { return pixelUnits; }
    // Called on the drawing thread at every look, before the abort flag is read: a test raises an abort at a
    // known point of the work with it.
    void onLook(std::function<void()> hook) { lookHook = std::move(hook); }

    // True once a charge said stop.
    bool stopped() const { return stop != Stop::None; }
    // True when the caller's abort stopped the render (its image is to be dropped).
    bool aborted() const { return stop == Stop::Aborted; }
    Units spent() const { return spentUnits; }
    // What the budget has left; 0 once stopped.
    Units left() const { return stop != Stop::None || spentUnits >= budget ? 0 : budget - spentUnits; }
    RenderControl &control() const { return renderControl; }

private:
    enum class Stop { None, RunOut, Aborted };
    bool runOut();
    bool outOfTime();
    bool abortNow();

    RenderControl &renderControl;
    const Units budget;
    double allowance;  // processor seconds the render may take
    OperationClock ownClock;
    OperationClock *clock = &ownClock;  // an outer render's, for a meter within it
    Units spentUnits = 0;
    Units pixelUnits = 0;
    std::function<void()> lookHook;
    Units nextLook = 0;     // the spend at which the next look is due
    unsigned charges = 0;   // since the last look
    Stop stop = Stop::None;
};

}  // namespace ofd
