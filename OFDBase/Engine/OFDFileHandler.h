#pragma once
// The OFD engine's file handler: opens one OFD package (from a path or from bytes), reads it completely -
// the package root, every document with its pages, the signature list - and serves the documents. The
// engine's own readers (documents, pages, renderer, seal validator) reach the package and its resources
// through it: resources by ID in the current document (document resource files before public ones), and
// the bytes of images and embedded fonts.
//
// Nothing is thrown out of the handler: a damaged package fails the open, a damaged part loses only itself.

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Annotation/AnnotationSources.h"
#include "IFileHandler.h"
#include "LargePages.h"
#include "basicStructure/ST_Base.h"
#include "basicStructure/ST_Loc.h"
#include "package/PartFetch.h"

namespace ofd {

class CT_ColorSpace;
class CT_DrawParam;
class CT_Font;
class CT_Image;
class CT_MultiMedia;
class CT_VectorG;
class Document;
class DocBody;
class OFD;
class OperationBudget;
class PageAnnot;
class SealPictureCache;
class SealStamps;
class ResourceLookup;
class Signatures;
class StampAnnotEntity;
class ZipArchive;

class OFDFileHandler : public IFileHandler, public PackageSource {
public:
    OFDFileHandler();
    ~OFDFileHandler() override;

    bool openFile(const std::string &path) override;
    // Reads a copy of the bytes: the caller may release its buffer at once.
    bool openFile(const std::vector<unsigned char> &bytes) override;
    bool generateEmptyFile(const std::string &path) override;
    bool generateImageFile(const std::string &path, const std::vector<std::string> &images) override;
    bool isOpened() const override;
    bool isSuced() const { return isOpened(); }
    IDocument *getCurrDoc() const override;
    int getDocCount() const override;
    IDocument *getDocByIndex(int index) override;
    void setCurDoc(int index) override;
    void setPassword(IPassword *password) override { _password = password; }
    void save() override {}
    void saveAs(const std::string &) override {}
    bool hasSignature() const override;
    void closeFile() override;

    // The current document as the engine's own class; null when nothing was read.
    Document *currentDocument() const;

    // A copy of the current document's page annotation files (page ID -> file), for drawing annotation
    // appearances; false, with out unchanged, when there is no current document.
    bool getAnnotationEntities(std::map<ST_TID, std::shared_ptr<PageAnnot>> &out) const;
    // The seal picture of every signature whose signed value can be read, with where its stamps go, one
    // entity shared by the signatures naming one description; each signed value is read once per open
    // package (see SealStamps). Empty for a package without signatures. Reads within the file's operation
    // control.
    std::vector<std::shared_ptr<StampAnnotEntity>> getStampAnnots();
    // The same for the signatures whose stamps name the page; `control` is the caller's (may be null). Each
    // signature's reading is paid from its own bound, not from the caller's budget (SealStamps).
    std::vector<std::shared_ptr<StampAnnotEntity>> stampsOnPage(const ST_TID &page, RenderControl *control);
    // The seal pictures the package's renders decoded, kept from one render to the next; never null.
    SealPictureCache &sealPictures() { return *_sealPictures; }

    // Shared objects of the open package.
    ZipArchive *getZip() const override { return _zip.get(); }
    // While the package opens, false once the open's processor time is spent: the parts the open reads ask
    // between pieces, so that crafted parts end the open, not the reader. True outside the open.
    bool openHasTime();
    std::weak_ptr<OFD> getOfdObject() const { return _ofd; }
    std::weak_ptr<Signatures> getSignaturesObject() { return _signatures; }
    // Installs a signature list on a handler that has none yet (for tools that sign a package).
    void setSignatures(const std::shared_ptr<Signatures> &signatures);
    // The signatures location of the package's first document body; empty without one.
    ST_Loc getDefaultDocSignaturesPath() const;

    // Resources of the current document by ID: the first match in its document resource files, else in
    // its public resource files. The first lookup reads the document's resource files for the operation whose
    // control (may be null) it is given (Document::readResources): when that control is aborted first, the
    // lookup finds nothing and the files are read by a later one.
    CT_MultiMedia getMultiMedia(const ST_TID &id, RenderControl *control = nullptr);
    bool getFont(const ST_TID &id, CT_Font &out, RenderControl *control = nullptr);
    bool getColorSpace(const ST_TID &id, CT_ColorSpace &out, RenderControl *control = nullptr);
    bool getCompositeGraphicUnit(const ST_TID &id, CT_VectorG &out, RenderControl *control = nullptr);
    // Appends every drawing parameter with that ID, in search order; false when out stays empty.
    bool getDrawParam(const ST_TID &id, std::vector<CT_DrawParam> &out, RenderControl *control = nullptr);

    // The bytes of the image resource with that ID; empty when it is no image or its file is missing.
    std::vector<unsigned char> getImage(const ST_TID &id);
    // The same into out, a piece at a time: `gate` (when given) is told each piece's size and stops the read by
    // answering false. Read only with bytes in out; an entry the package holds that cannot be read is logged
    // at WARN with its name.
    PartFetch readImage(const ST_TID &id, std::vector<unsigned char> &out,
                        const std::function<bool(std::size_t)> &gate, RenderControl *control = nullptr);
    // The bytes of the picture an image object shows (not its mask).
    bool getImageBufferByObject(CT_Image *image, std::vector<unsigned char> &out);
    // The bytes of the mask an image object names, for the renderer to apply as alpha; false without one.
    bool getImageMaskBufferByObject(CT_Image *image, std::vector<unsigned char> &out);
    // The bytes of an embedded font's file; empty when the font has none.
    std::vector<unsigned char> fetchFontRaw(const CT_Font &font);
    // The same bytes, read from the package once per open document and shared by every text, page and
    // thread that uses the font (the font manager keys its glyph fonts by them); null when the font has no
    // file or it cannot be read, or when `control` (may be null) was aborted, or `stop` (may be empty) said
    // the asker's budget was spent, while its entry was searched for. A file the package holds that cannot be
    // read is logged at WARN once and marks `control` incomplete. Released when the document closes. Safe
    // to call from several threads.
    std::shared_ptr<const std::vector<unsigned char>> fontFileBytes(const CT_Font &font,
                                                                    RenderControl *control = nullptr,
                                                                    const std::function<bool()> &stop = {});

private:
    template <typename OpenArchive>
    bool openPackage(OpenArchive openArchive);
    bool fromByOFD();
    bool fromByDocument();
    bool fromBySignatures(DocBody *body);
    // A part of the package's frame (its root, a document root, the signature list) read whole, weighed as it
    // inflates against a document's model bound and the open's time; "" when missing or refused (said in the
    // log).
    largepages::Text readFramePart(const std::string &name);
    std::string currentRootFolder() const;
    // Drops what the open document shares among its pages: font files and the glyph fonts made of them, and
    // the resource lookups.
    void releaseSharedResources();
    // The document's resource lookup, made at its first use (OFDFileHandlerResources.cpp) once the document's
    // resource files are read within the control; null when the control was aborted first.
    std::shared_ptr<const ResourceLookup> resourceLookup(Document &document, RenderControl *control);

    std::shared_ptr<ZipArchive> _zip;
    std::shared_ptr<OFD> _ofd;
    std::string _filePath;
    std::shared_ptr<Signatures> _signatures;
    std::shared_ptr<SealStamps> _stamps;  // the seal pictures of _signatures
    std::shared_ptr<SealPictureCache> _sealPictures;  // decoded, made anew with _stamps
    std::string _signaturesEntry;         // the entry _signatures was read from, folded
    std::atomic<bool> _opened{false};
    std::atomic<OperationBudget *> _openBudget{nullptr};  // the open's processor-time budget, while it opens
    int _currentDoc = 0;
    std::vector<std::shared_ptr<Document>> _documents;
    IPassword *_password = nullptr;  // not owned; OFD packages are not encrypted here
    std::mutex _fontFilesMutex;
    // Embedded font files by entry name (null: missing or unreadable), read once per open document.
    std::map<std::string, std::shared_ptr<const std::vector<unsigned char>>> _fontFiles;
    std::mutex _resourceLookupsMutex;
    std::map<const Document *, std::shared_ptr<const ResourceLookup>> _resourceLookups;
    // From the open until the close: page images and parts of megabytes given back meanwhile are kept for
    // the next pages; once no package is open anywhere, none are kept.
    std::optional<largepages::Keeping> _keepingLargeBlocks;
};

// The same as GetOFDObject(): a new handler that the caller owns.
IFileHandler *GetOFDDocFilePtr();

}  // namespace ofd
