// The file handler's resource lookups: resources by ID in the current document, and the bytes of the
// package files that resources name.
#include <exception>

#include "Document/Document.h"
#include "Engine/OFDFileHandler.h"
#include "package/PackageLocator.h"
#include "Engine/ResourceLookup.h"
#include "NanoLog.h"
#include "RenderControl.h"
#include "basicStructure/CT_Image.h"
#include "basicStructure/OFDUitls.h"
#include "package/ZipArchive.h"

namespace ofd {

namespace {

// Copies the first entry with that ID into out; false when there is no such entry.
template <typename Entry, typename Out>
bool copyFirst(const std::shared_ptr<const ResourceLookup> &lookup, const ST_TID &id, Out &out)
{
    const Entry *entry = lookup ? lookup->findFirst<Entry>(id) : nullptr;
    if (entry == nullptr)
        return false;
    out = static_cast<const Out &>(*entry);
    return true;
}

}  // namespace

std::shared_ptr<const ResourceLookup> OFDFileHandler::resourceLookup(Document &document, RenderControl *control)
{
    // Before the lookups' lock: another thread may be reading the files while this one holds a page. Once read
    // whole they never change, so one lookup serves the document.
    if (!document.readResources(control))
        return nullptr;
    std::lock_guard<std::mutex> lock(_resourceLookupsMutex);
    std::shared_ptr<const ResourceLookup> &lookup = _resourceLookups[&document];
    if (!lookup)
        lookup = std::make_shared<const ResourceLookup>(*document.getCommonData());
    return lookup;
}

CT_MultiMedia OFDFileHandler::getMultiMedia(const ST_TID &id, RenderControl *control)
{
    CT_MultiMedia media;
    if (Document *document = currentDocument())
        copyFirst<MultiMedia>(resourceLookup(*document, control), id, media);
    return media;
}

bool OFDFileHandler::getFont(const ST_TID &id, CT_Font &out, RenderControl *control)
{
    Document *document = currentDocument();
    return id != ST_TID(0) && document != nullptr && copyFirst<Font>(resourceLookup(*document, control), id, out);
}

bool OFDFileHandler::getColorSpace(const ST_TID &id, CT_ColorSpace &out, RenderControl *control)
{
    Document *document = currentDocument();
    return document != nullptr && copyFirst<ColorSpace>(resourceLookup(*document, control), id, out);
}

bool OFDFileHandler::getCompositeGraphicUnit(const ST_TID &id, CT_VectorG &out, RenderControl *control)
{
    Document *document = currentDocument();
    return id != ST_TID(0) && document != nullptr &&
           copyFirst<CompositeGraphicUnit>(resourceLookup(*document, control), id, out);
}

bool OFDFileHandler::getDrawParam(const ST_TID &id, std::vector<CT_DrawParam> &out, RenderControl *control)
{
    Document *document = currentDocument();
    if (id == ST_TID(0) || document == nullptr)
        return false;
    const std::shared_ptr<const ResourceLookup> lookup = resourceLookup(*document, control);
    if (!lookup)
        return false;
    lookup->forEachWithID<DrawParam>(id, [&out](const DrawParam &entry) {
        out.push_back(entry);
        return true;
    });
    return !out.empty();
}

std::vector<unsigned char> OFDFileHandler::getImage(const ST_TID &id)
{
    std::vector<unsigned char> bytes;
    readImage(id, bytes, nullptr);
    return bytes;
}

PartFetch OFDFileHandler::readImage(const ST_TID &id, std::vector<unsigned char> &out,
                                    const std::function<bool(std::size_t)> &gate, RenderControl *control)
{
    out.clear();
    std::string name;
    try {
        const CT_MultiMedia media = getMultiMedia(id, control);
        if (!media.isVaild() || media.getType() != OFD_MultiMedia::Type::Image || !_zip)
            return PartFetch::Absent;
        const std::string written = media.getMediaFile().getOriginalLocPath();
        // The search for an entry containing the location is charged to the read as bytes it reads.
        const ZipArchive::SearchGate searchGate = [&gate](std::uint64_t bytes) {
            return !gate || gate(static_cast<std::size_t>(bytes));
        };
        // Outside a document only an entry that holds the location is taken.
        const bool inDocument = currentDocument() != nullptr || OFDUitls::isValidResFullPath(written);
        const PackageLocator::SearchResult located =
            inDocument ? PackageLocator::resolveResource(_zip.get(), written, currentRootFolder(), true, searchGate, name)
                       : PackageLocator::findEntry(_zip.get(), written, searchGate, name);
        if (located == PackageLocator::SearchResult::Stopped)
            return PartFetch::Stopped;
        if (name.empty())
            return PartFetch::Absent;
        // Read once, into the buffer the decoder reads.
        const ZipArchive::ReadResult read = _zip->readWhole(name, ZipArchive::kMaxPartBytes, out, gate);
        if (read == ZipArchive::ReadResult::Read && !out.empty())
            return PartFetch::Read;
        out.clear();
        if (read == ZipArchive::ReadResult::Stopped)
            return PartFetch::Stopped;
        // One refused for its size is said where it is refused.
        if (read == ZipArchive::ReadResult::TooLarge || !_zip->hasFiles(name))
            return PartFetch::Absent;
        LOG_WARN << "picture " << id.value << " " << name << " cannot be read: the package holds it damaged or cut short";
    } catch (const std::exception &error) {
        LOG_WARN << "picture " << id.value << " " << name << " cannot be read: " << error.what();
        out.clear();
    }
    return PartFetch::Unreadable;
}

bool OFDFileHandler::getImageBufferByObject(CT_Image *image, std::vector<unsigned char> &out)
{
    if (image == nullptr || image->getResourceID() == ST_TID(0))
        return false;
    out = getImage(image->getResourceID());
    return !out.empty();
}

bool OFDFileHandler::getImageMaskBufferByObject(CT_Image *image, std::vector<unsigned char> &out)
{
    if (image == nullptr || image->getImageMask() == ST_TID(0))
        return false;
    out = getImage(image->getImageMask());
    return !out.empty();
}

std::vector<unsigned char> OFDFileHandler::fetchFontRaw(const CT_Font &font)
{
    const std::shared_ptr<const std::vector<unsigned char>> bytes = fontFileBytes(font);
    return bytes ? *bytes : std::vector<unsigned char>();
}

std::shared_ptr<const std::vector<unsigned char>> OFDFileHandler::fontFileBytes(const CT_Font &font,
                                                                                RenderControl *control,
                                                                                const std::function<bool()> &stop)
{
    const ST_Loc fontFile = font.getFontFile();
    if (!fontFile.isValid() || !_zip)
        return nullptr;
    const std::string written = fontFile.getOriginalLocPath();
    std::lock_guard<std::mutex> lock(_fontFilesMutex);
    // A search the caller's abort or budget ended keeps nothing: the next asker goes on with it.
    const ZipArchive::SearchGate goesOn = [control, &stop](std::uint64_t) {
        return (control == nullptr || !control->isAborted()) && !(stop && stop());
    };
    std::string name;
    if (PackageLocator::resolveResource(_zip.get(), written, currentRootFolder(), false, goesOn, name) ==
        PackageLocator::SearchResult::Stopped)
        return nullptr;
    auto known = _fontFiles.find(name);
    if (known == _fontFiles.end()) {
        if (!_zip->hasFiles(written))
            LOG_INFO << "load fetchFontRaw" << written;
        std::vector<unsigned char> bytes;
        const ZipArchive::ReadResult read = _zip->fetchRaw(name, bytes);
        std::shared_ptr<const std::vector<unsigned char>> shared;
        if (!bytes.empty())
            shared = std::make_shared<const std::vector<unsigned char>>(std::move(bytes));
        else if (read == ZipArchive::ReadResult::TooLarge)
            LOG_WARN << "font file " << name << " not read: refused for its size, it declares "
                     << _zip->declaredBytesOf(name) << " bytes, more than the " << ZipArchive::kMaxPartBytes
                     << " one part may hold";
        else if (!name.empty() && _zip->hasFiles(name))
            LOG_WARN << "font file " << name << " cannot be read: the package holds it damaged or cut short";
        known = _fontFiles.emplace(name, shared).first;
    }
    // A file the package holds and cannot give leaves the texts in that font drawn in another, and says so.
    if (!known->second && control != nullptr && !name.empty() && _zip->hasFiles(name))
        control->markIncomplete();
    return known->second;
}

}  // namespace ofd
