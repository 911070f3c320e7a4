#pragma once
// Reads page content elements into the object model: layers, page blocks and the page objects inside them
// (text, path, image and composite objects, nested blocks). Used for page contents and template pages, and
// by readers of annotation appearances, so it keeps no state of its own.
//
// Damage stays local: an object whose reading throws is left out (with a warning) and its neighbours are
// kept, and blocks nested deeper than kMaxBlockDepth are skipped, so a crafted part cannot exhaust the stack.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "basicStructure/ST_Array.h"

namespace ofd {

class CT_Composite;
class CT_GraphicUnit;
class CT_Image;
class CT_PageBlock;
class CT_Path;
class CT_Text;
class Layer;

class PageObjectReader {
public:
    PageObjectReader() = delete;

    static constexpr int kMaxBlockDepth = 64;

    // While one lives, the calling thread's readers ask stop every few hundred objects; once it says true,
    // reading ends with the objects read so far (stopped() tells). Without one nothing is asked.
    class ScopedStop {
    public:
        explicit ScopedStop(std::function<bool()> stop);
        ~ScopedStop();
        ScopedStop(const ScopedStop &) = delete;
        ScopedStop &operator=(const ScopedStop &) = delete;
        bool stopped() const { return ended; }

    private:
        friend class PageObjectReader;
        std::function<bool()> stop;
        ScopedStop *outer;
        size_t objects = 0;
        bool ended = false;
    };

    // A new layer with its ID, type and drawing parameter, and its objects.
    static std::shared_ptr<Layer> readLayer(const pugi::xml_node &element);
    // Appends the objects among element's children to block, each under its type tag.
    static bool readPageBlock(CT_PageBlock *block, const pugi::xml_node &element, int depth = 0);
    static bool readPageBlockObject(CT_PageBlock *block, const pugi::xml_node &element, int depth = 0);
    // The attributes every page object shares: ID, Boundary, LineWidth, Alpha, CTM, DrawParam, and its clips.
    static bool readCommObject(CT_GraphicUnit *unit, const pugi::xml_node &element);
    // The object's "ofd:Clips": each clip with its areas given by paths (outline, Boundary, CTM, Rule) and
    // the areas' drawing parameter and CTM.
    static bool readClips(CT_GraphicUnit *unit, const pugi::xml_node &element);
    static bool readTextObject(CT_Text *text, const pugi::xml_node &element);
    static bool readPathObject(CT_Path *path, const pugi::xml_node &element);
    static bool readImageObject(CT_Image *image, const pugi::xml_node &element);
    static bool readCompositeObject(CT_Composite *composite, const pugi::xml_node &element);

    // Asks the thread's stop now, between pieces of one long object or of a part's parse; true once it has
    // said so (false without a stop).
    static bool stopNow();

    // A blank-separated number list. One long enough to take a while (a DeltaX of a hundred megabytes, say) is
    // read a piece at a time with the thread's stop asked between pieces, and only as far as `enough` (asked
    // for each token in order, when given) says the tokens so far are all that its reader will use. Empty once
    // the stop says so: the reading then ends.
    static ST_Array readNumberList(std::string_view text, const std::function<bool(std::string_view)> &enough = {});
    // A text code's DeltaX or DeltaY list, read as far as `steps` steps (its characters and the glyphs its
    // text's glyph transforms list) use it.
    static ST_Array readDeltas(std::string_view text, size_t steps);

private:
    // The path data of an element's "ofd:AbbreviatedData" child, copied a piece at a time with the thread's
    // stop asked between pieces; empty once the stop says so (the reading then ends with what was read).
    static std::vector<char> readPathData(const pugi::xml_node &element);
};

}  // namespace ofd
