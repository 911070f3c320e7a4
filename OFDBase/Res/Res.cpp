/*
 * Turns the pugixml tree of a resource file into typed lists of entries. xmlAnalyzer takes the
 * root's base location, then hands each child element whose name it knows to a section reader
 * through a table of member pointers. The readers that collect entries share one template, which
 * makes room for them, appends a blank entry and lets a lambda fill it in place. Composite graphic
 * units go one level deeper, into readContentBlock, for their page objects. The reading's stop can
 * cut a long section short; its reader still answers true and the entries read so far stay in the
 * list.
 */
#include "Res/Res.h"

#include "CNumeric.h"
#include "Content/PageObjectReader.h"
#include "StrC.h"

namespace ofd {

namespace {

// pugixml gives an empty string for a missing attribute, so an entry without ID is still kept,
// with the ID that ST_TID makes of empty text.
ST_TID idOf(const pugi::xml_node &node)
{
    return ST_TID(std::string(node.attribute("ID").value()));
}

// Entries of a section: its children bearing exactly the entry's prefixed name.
template <typename Read>
void forEachEntry(const pugi::xml_node &section, const element::Name &entry, Read read)
{
    for (pugi::xml_node node = section.child(entry.c_str()); node; node = node.next_sibling(entry.c_str()))
        read(node);
}

// Appends an entry to the list for each of the section's entries, read in place: a section of hundreds of
// thousands of entries is neither copied entry by entry nor copied again each time the list grows.
template <typename Entry, typename Read>
void readEntries(const pugi::xml_node &section, const element::Name &entry, std::vector<Entry> &list, Read read)
{
    // Siblings form a linked list, so the count costs a walk of its own; it pays for itself by
    // letting the vector grow at most once. The entries already held are added in because a file
    // may repeat a section: with 3 fonts held and 5 to come, room is made for 8.
    size_t count = 0;
    forEachEntry(section, entry, [&count](const pugi::xml_node &) { ++count; });
    list.reserve(list.size() + count);
    // The reading's stop is heard every few hundred entries: it ends the file's reading with what was read.
    size_t entries = 0;
    for (pugi::xml_node node = section.child(entry.c_str()); node; node = node.next_sibling(entry.c_str())) {
        // The counter rises before the test, so the first question comes at entry 256, before that
        // entry is appended: a stop there leaves 255 entries of this section. Shorter sections
        // never ask.
        if (++entries % Res::kObjectsPerStop == 0 && PageObjectReader::stopNow())
            break;
        // The reference from emplace_back is good only until the list next grows, so a reader must
        // fill the entry and not append to the same list.
        read(list.emplace_back(), node);
    }
}

}  // namespace

Res::Res(const std::string &fileName) : fileName(fileName) {}

Res::~Res() = default;

void Res::destory() {}

bool Res::xmlAnalyzer(const pugi::xml_node &root)
{
    // The node passed in is the parent of the resource element, not that element itself.
    const pugi::xml_node res = root.child(element::Name("Res").c_str());
    if (!res)
        return false;
    // Set before any section is looked at, so it changes even when the answer turns out to be
    // false.
    baseLoc = ST_Loc(res.attribute("BaseLoc").value());

    using Reader = bool (Res::*)(const pugi::xml_node &);
    // Sections are read in document order; the order of this table only decides which name is
    // compared first. The names carry their prefix because they are compared with the whole node
    // name.
    static const std::pair<const char *, Reader> sections[] = {
        {"ofd:ColorSpaces", &Res::parseColorSpaces},
        {"ofd:DrawParams", &Res::parseDrawParams},
        {"ofd:Fonts", &Res::parseFonts},
        {"ofd:Images", &Res::parseImages},
        {"ofd:MultiMedias", &Res::parseMultiMedias},
        {"ofd:CompositeGraphicUnits", &Res::parseCompositeGraphicUnits},
    };
    // True means a section was recognised, not that it held entries: an empty Fonts section is
    // enough.
    bool found = false;
    for (pugi::xml_node node = res.first_child(); node; node = node.next_sibling()) {
        for (const auto &[name, read] : sections) {
            if (StrC::Equal(node.name(), name, true)) {
                (this->*read)(node);
                found = true;
                break;
            }
        }
    }
    return found;
}

bool Res::parseColorSpaces(const pugi::xml_node &section)
{
    readEntries(section, "ColorSpace", colorSpaces, [](ColorSpace &colorSpace, const pugi::xml_node &node) {
        colorSpace.setID(idOf(node));
        colorSpace.setType(OFD_ColorSpace::getColorSpaceLabelToType(node.attribute("Type").value()));
        // A missing attribute gives 0, and the number is cast as it stands, so the result need not
        // be one of the enumeration's named values.
        colorSpace.setBitsPerComponent(static_cast<BitsPerComponent>(node.attribute("BitsPerComponent").as_int()));
        colorSpace.setProfile(ST_Loc(node.attribute("Profile").value()));
        // The format's form is a Palette child with one CV element per colour; some producers write the
        // values into a Palette attribute instead, read as a single colour.
        Palette palette;
        // The child element wins when both forms are present, even if it has no CV. Two CV
        // children "255 0 0" and "0 255 0" give two colours; the attribute "255 0 0" gives one.
        if (const pugi::xml_node paletteNode = node.child(element::Name("Palette").c_str())) {
            forEachEntry(paletteNode, "CV",
                         [&palette](const pugi::xml_node &cv) { palette.addCV(CV(cv.child_value(), " ")); });
        } else if (const pugi::xml_attribute values = node.attribute("Palette")) {
            palette.addCV(CV(values.value(), " "));
        }
        // Set in every case: a colour space with neither form gets an empty palette.
        colorSpace.setPalette(palette);
    });
    return true;
}

bool Res::parseDrawParams(const pugi::xml_node &section)
{
    readEntries(section, "DrawParam", drawParams, [](DrawParam &drawParam, const pugi::xml_node &node) {
        drawParam.setID(idOf(node));
        // A missing Relative is read as 0.
        drawParam.setRelative(ST_TID(node.attribute("Relative").as_ullong()));
        drawParam.setLineWidth(cnumeric::readDouble(node.attribute("LineWidth").value()));
        drawParam.setJoin(GraphicUnit::GetGraphicUnitLabelToJoin(node.attribute("Join").value()));
        drawParam.setCap(GraphicUnit::GetGraphicLabelToCap(node.attribute("Cap").value()));
        drawParam.setDashOffset(cnumeric::readDouble(node.attribute("DashOffset").value()));
        drawParam.setDashPattern(ST_Array(node.attribute("DashPattern").value(), " "));
        drawParam.setMiterLimit(cnumeric::readDouble(node.attribute("MiterLimit").value()));
        // The colours are set only when their element is present, so a drawing parameter without
        // one keeps the state it was constructed with. The attributes above are set even when
        // missing.
        if (const pugi::xml_node color = node.child(element::Name("StrokeColor").c_str()))
            drawParam.setStrokeColor(parserCT_Color(color));
        if (const pugi::xml_node color = node.child(element::Name("FillColor").c_str()))
            drawParam.setFillColor(parserCT_Color(color));
    });
    return true;
}

bool Res::parseFonts(const pugi::xml_node &section)
{
    readEntries(section, "Font", fonts, [](Font &font, const pugi::xml_node &node) {
        // Font IDs are read as signed numbers; a negative one names nothing.
        const int id = node.attribute("ID").as_int();
        font.setID(ST_TID(id > 0 ? static_cast<unsigned long long>(id) : 0));
        font.setFontName(node.attribute("FontName").value());
        font.setFamilyName(node.attribute("FamilyName").value());
        font.setCharset(Charset::getCharsetLabelToType(node.attribute("Charset").value()));
        font.setItalic(node.attribute("Italic").as_bool());
        font.setBold(node.attribute("Bold").as_bool());
        font.setSerif(node.attribute("Serif").as_bool());
        font.setFixedWidth(node.attribute("FixedWidth").as_bool());
        if (const pugi::xml_node file = node.child(element::Name("FontFile").c_str()))
            font.setFontFile(std::string(file.child_value()));
    });
    return true;
}

bool Res::parseImages(const pugi::xml_node &)
{
    // Answering without reading still lets xmlAnalyzer count the section as known, so a file with
    // nothing but Images is accepted.
    return true;
}

bool Res::parseMultiMedias(const pugi::xml_node &section)
{
    readEntries(section, "MultiMedia", multiMedias, [](MultiMedia &multiMedia, const pugi::xml_node &node) {
        multiMedia.setID(idOf(node));
        multiMedia.setType(OFD_MultiMedia::getMultiMediaLabelToType(node.attribute("Type").value()));
        multiMedia.setFormat(node.attribute("Format").value());
        // The path is stored as written; BaseLoc is not joined to it here.
        if (const pugi::xml_node file = node.child(element::Name("MediaFile").c_str()))
            multiMedia.setMediaFile(ST_Loc(file.child_value()));
    });
    return true;
}

bool Res::parseCompositeGraphicUnits(const pugi::xml_node &section)
{
    const auto read = [](CompositeGraphicUnit &unit, const pugi::xml_node &node) {
        unit.setID(idOf(node));
        unit.setWidth(cnumeric::readDouble(node.attribute("Width").value()));
        unit.setHeight(cnumeric::readDouble(node.attribute("Height").value()));
        unit.setThumbnail(ST_TID(node.attribute("Thumbnail").as_ullong()));
        unit.setSubstitution(ST_TID(static_cast<unsigned long long>(node.attribute("Substitution").as_int())));
        // A unit without Content gets no block set, while an empty Content element gives it a
        // block with no objects. The objects inside are counted apart from the units, so one very
        // large unit also hears the stop.
        if (const pugi::xml_node content = node.child(element::Name("Content").c_str()))
            unit.setContent(readContentBlock(content));
    };
    readEntries(section, "CompositeGraphicUnit", compositeGraphicUnits, read);
    return true;
}

}  // namespace ofd
