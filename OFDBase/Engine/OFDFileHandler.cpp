#include "Engine/OFDFileHandler.h"

#include <cassert>
#include <exception>
#include <map>
#include <utility>

#include "DirPath.h"
#include "Document/Document.h"
#include "Engine/OperationBudget.h"
#include "package/PackageLocator.h"
#include "Font/FontsManager.h"
#include "Generate/PackageGeneration.h"
#include "NanoLog.h"
#include "Navigation/OutlineSplitter.h"
#include "StrC.h"
#include "Render/SealPictureCache.h"
#include "Signatures/SealStamps.h"
#include "Signatures/Signatures.h"
#include "basicStructure/OFDUitls.h"
#include "basicStructure/PartWeight.h"
#include "package/OFD.h"
#include "package/OFDArchive.h"
#include "package/ZipArchive.h"

namespace ofd {

IFileHandler *GetOFDObject()
{
    return new OFDFileHandler();
}

IFileHandler *GetOFDDocFilePtr()
{
    return new OFDFileHandler();
}

OFDFileHandler::OFDFileHandler()
    : _zip(OFDArchive::getOFDArchive()), _sealPictures(std::make_shared<SealPictureCache>())
{
}

OFDFileHandler::~OFDFileHandler()
{
    // Documents point into the package root and read the archive: they go first.
    _documents.clear();
    _stamps.reset();
    _signatures.reset();
    _ofd.reset();
    _zip.reset();
    // Also after a failed open: reading the pages' text may have made glyph fonts of embedded files.
    releaseSharedResources();
}

void OFDFileHandler::releaseSharedResources()
{
    FontsManager::getInstance()->releaseDocumentFonts(this);
    {
        std::lock_guard<std::mutex> lock(_fontFilesMutex);
        _fontFiles.clear();
    }
    std::lock_guard<std::mutex> lock(_resourceLookupsMutex);
    _resourceLookups.clear();
}

bool OFDFileHandler::openFile(const std::string &path)
{
    if (!_zip)
        return false;
    _filePath = path;
    // Read only: opening a document never writes to the user's file.
    return openPackage([this, &path] { return _zip->openZip(path, ZipArchive::ReadOnly); });
}

bool OFDFileHandler::openFile(const std::vector<unsigned char> &bytes)
{
    if (!_zip || bytes.empty())
        return false;
    _filePath.clear();
    // The archive keeps a copy of the bytes, so the caller may release its buffer at once.
    return openPackage([this, &bytes] { return _zip->openZipStream(bytes, ZipArchive::ReadOnly); });
}

template <typename OpenArchive>
bool OFDFileHandler::openPackage(OpenArchive openArchive)
{
    // One budget for reading the package's frame, which its parts' reads ask between pieces (openHasTime).
    // The open reads no page and no resource file: each is read when first needed, by the thread that needs
    // it (the page-size reader, a render, a text read), within a budget of its own.
    OperationBudget budget(OperationBudget::Kind::Open);
    _openBudget = &budget;
    if (!_keepingLargeBlocks)
        _keepingLargeBlocks.emplace();
    try {
        if (!openArchive()) {
            _openBudget = nullptr;
            return false;
        }
        fromByOFD();
        fromByDocument();
        _openBudget = nullptr;
        if (_documents.empty())
            return false;
        _opened = true;
        return true;
    } catch (const std::exception &error) {
        LOG_CRIT << "open package failed: " << error.what();
    } catch (...) {
        LOG_CRIT << "open package failed";
    }
    _openBudget = nullptr;
    return false;
}

bool OFDFileHandler::openHasTime()
{
    OperationBudget *budget = _openBudget.load();
    if (budget == nullptr)
        return true;
    const bool saidSo = budget->timedOut();
    if (!budget->exhausted())
        return true;
    if (!saidSo)
        LOG_CRIT << "the open stops reading parts: it has used " << budget->usedSeconds() << " s of processor time";
    return false;
}

namespace {

// A document root read in pieces for the open: what lies outside its outline is kept (OutlineSplitter) and
// weighed as it arrives, the outline only scanned. False, with nothing kept, when the root is missing or
// damaged, or once what is kept passes the model bound or hasTime says no.
bool readDocumentRoot(ZipArchive &zip, const std::string &name, const std::function<bool()> &hasTime,
                      largepages::Text &rest, OutlineText::Places &outline)
{
    OutlineSplitter splitter;
    PartWeigher weigher;
    size_t weighed = 0;
    bool over = false;
    const auto weighTo = [&](const largepages::Text &kept, size_t end) {
        weigher.add(std::string_view(kept.data() + weighed, end - weighed));
        weighed = end;
    };
    const ZipArchive::ReadResult read =
        zip.readInPieces(name, ZipArchive::kMaxPartBytes, [&](const unsigned char *data, std::size_t size) {
            splitter.add(std::string_view(reinterpret_cast<const char *>(data), size));
            weighTo(splitter.kept(), splitter.settled());
            over = weigher.sofar().modelBytes > PartWeights::modelByteLimit();
            // Past a zero byte the text has ended: nothing more is wanted.
            return !over && !splitter.ended() && hasTime();
        });
    const bool endedAtZero = read == ZipArchive::ReadResult::Stopped && splitter.ended() && !over;
    if (read != ZipArchive::ReadResult::Read && !endedAtZero) {
        if (over)
            xmlObject::logOverModelBound(splitter.kept().size(), weigher.sofar());
        return false;
    }
    outline = splitter.finish(rest);
    weighTo(rest, rest.size());
    const PartWeight weight = weigher.finish();
    if (weight.modelBytes <= PartWeights::modelByteLimit())
        return true;
    xmlObject::logOverModelBound(rest.size(), weight);
    return false;
}

// The part read again, a piece at a time, for the outline when first asked for.
OutlineText::Source partPieces(const OFDFileHandler *handler, const std::string &name)
{
    return [handler, name](const std::function<bool(std::string_view)> &piece) {
        ZipArchive *zip = handler->getZip();
        if (zip == nullptr)
            return false;
        const ZipArchive::ReadResult read =
            zip->readInPieces(name, ZipArchive::kMaxPartBytes, [&piece](const unsigned char *data, std::size_t size) {
                return piece(std::string_view(reinterpret_cast<const char *>(data), size));
            });
        return read == ZipArchive::ReadResult::Read || read == ZipArchive::ReadResult::Stopped;
    };
}

}  // namespace

largepages::Text OFDFileHandler::readFramePart(const std::string &name)
{
    largepages::Text text;
    PartWeight weight;
    const ZipArchive::ReadResult read = _zip->fetchWeighed(name, text, weight, [this](const PartWeight &sofar) {
        return sofar.modelBytes <= PartWeights::modelByteLimit() && openHasTime();
    });
    if (read == ZipArchive::ReadResult::Read)
        return text;
    if (read == ZipArchive::ReadResult::Stopped && weight.modelBytes > PartWeights::modelByteLimit())
        xmlObject::logOverModelBound(text.size(), weight);
    return {};
}

bool OFDFileHandler::fromByOFD()
{
    LOG_INFO << "parser ofd start ";
    _ofd = std::make_shared<OFD>();
    return _ofd->loadWeighed(readFramePart(_ofd->getXmlFileName()));
}

bool OFDFileHandler::fromByDocument()
{
    if (!_ofd)
        return false;
    LOG_INFO << "parser document";
    const std::vector<DocBody *> bodies = _ofd->getDocBodies();
    // Bodies naming one root part share the one document read from it: a root is never read twice.
    std::map<std::string, std::shared_ptr<Document>> byRoot;
    for (DocBody *body : bodies) {
        if (body == nullptr)
            continue;
        // A document whose reading throws is dropped; the package's other documents are still read.
        try {
            const std::string path = body->getDocRoot().getOriginalLocPath();
            const std::string root = StrC::ToUpper(StrC::normalizePath(path));
            largepages::Text text;
            OutlineText::Places outline;
            if (const auto known = byRoot.find(root); known != byRoot.end()) {
                if (known->second)
                    _documents.push_back(known->second);
            } else if (!readDocumentRoot(*_zip, path, [this] { return openHasTime(); }, text, outline) ||
                       text.empty()) {
                LOG_WARN << "parser document faild,doc body is empty";
                byRoot.emplace(root, nullptr);
            } else {
                LOG_INFO << "parser document" << path;
                auto document = std::make_shared<Document>(this);
                document->setDocBody(body);
                const bool loaded =
                    document->readRoot(std::move(text), OutlineText(std::move(outline), partPieces(this, path)));
                if (loaded) {
                    LOG_INFO << "parser document" << path << "finish";
                    _documents.push_back(document);
                }
                byRoot.emplace(root, loaded ? document : nullptr);
            }
        } catch (const std::exception &error) {
            LOG_INFO << "parser document exception " << error.what();
        }
        try {
            fromBySignatures(body);
        } catch (const std::exception &error) {
            LOG_INFO << "parser signatures exception " << error.what();
        }
    }
    return true;
}

bool OFDFileHandler::fromBySignatures(DocBody *body)
{
    if (body == nullptr || !body->getSignatures().isValid())
        return true;
    const std::string written = body->getSignatures().getOriginalLocPath();
    // The search for an entry containing the location asks the open's budget between pieces.
    const ZipArchive::SearchGate hasTime = [this](std::uint64_t) { return openHasTime(); };
    // A search the open's time ended names no entry: the list is not read, as any part the open has no time for.
    std::string name;
    if (PackageLocator::findEntry(_zip.get(), written, hasTime, name) == PackageLocator::SearchResult::None) {
        if (OFDUitls::isValidSignsFullPath(written))
            name = written;
        else if (currentDocument() != nullptr)
            PackageLocator::resolveInFolder(_zip.get(), written, currentRootFolder(), "Signs", false, hasTime, name);
    }
    // With several document bodies, the last one that names a signature list wins; one named again is the
    // list already read.
    const std::string entry = StrC::ToUpper(StrC::normalizePath(name));
    if (_signatures && !entry.empty() && entry == _signaturesEntry)
        return true;
    _signaturesEntry = entry;
    _signatures = std::make_shared<Signatures>(this);
    const largepages::Text text = readFramePart(name);
    if (text.empty())
        LOG_WARN << "signature list " << name << " cannot be read: the document shows no signatures";
    else if (_signatures->loadStream(std::string(text.begin(), text.end())))
        LOG_INFO << "parser signatures" << name << "finish";
    _stamps = std::make_shared<SealStamps>(_signatures);
    _sealPictures = std::make_shared<SealPictureCache>();
    return true;
}

std::string OFDFileHandler::currentRootFolder() const
{
    const Document *document = currentDocument();
    return document != nullptr ? document->getRootPagePath() : std::string();
}

// A new package is written at the path (replacing what was there) and then opened like any other file.
bool OFDFileHandler::generateEmptyFile(const std::string &path)
{
    return writeEmptyPackage(path) && DirPath::fileExists(path) && openFile(path);
}

bool OFDFileHandler::generateImageFile(const std::string &path, const std::vector<std::string> &images)
{
    return writeImagePackage(path, images) && DirPath::fileExists(path) && openFile(path);
}

bool OFDFileHandler::isOpened() const
{
    return _opened.load();
}

Document *OFDFileHandler::currentDocument() const
{
    if (_currentDoc < 0 || static_cast<size_t>(_currentDoc) >= _documents.size())
        return nullptr;
    return _documents[static_cast<size_t>(_currentDoc)].get();
}

IDocument *OFDFileHandler::getCurrDoc() const
{
    return currentDocument();
}

int OFDFileHandler::getDocCount() const
{
    return static_cast<int>(_documents.size());
}

IDocument *OFDFileHandler::getDocByIndex(int index)
{
    if (index < 0 || index >= getDocCount())
        return nullptr;
    return _documents[static_cast<size_t>(index)].get();
}

void OFDFileHandler::setCurDoc(int index)
{
    if (index >= 0 && index != _currentDoc && index < getDocCount())
        _currentDoc = index;
}

bool OFDFileHandler::hasSignature() const
{
    return _signatures && _signatures->hasSignature();
}

void OFDFileHandler::closeFile()
{
    if (!_opened)
        return;
    _opened = false;
    _currentDoc = 0;
    // Documents first: they point into the package root and read the archive.
    while (!_documents.empty())
        _documents.pop_back();
    _filePath.clear();
    _stamps.reset();
    _sealPictures = std::make_shared<SealPictureCache>();
    _signatures.reset();
    _ofd.reset();
    _zip.reset();
    releaseSharedResources();
    _keepingLargeBlocks.reset();
}

void OFDFileHandler::setSignatures(const std::shared_ptr<Signatures> &signatures)
{
    assert(_signatures == nullptr && "Warning: _signatures should be NULL.");
    OFDArchive::generateSignaturesFile(signatures);
    _signatures = signatures;
    _stamps = std::make_shared<SealStamps>(_signatures);
    _sealPictures = std::make_shared<SealPictureCache>();
}

ST_Loc OFDFileHandler::getDefaultDocSignaturesPath() const
{
    const DocBody *body = _ofd ? _ofd->getDocBody() : nullptr;
    return body != nullptr ? body->getSignatures() : ST_Loc();
}

}  // namespace ofd
