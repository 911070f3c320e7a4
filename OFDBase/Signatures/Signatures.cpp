/*
 * Keeps the list of signature entries and reads the descriptions they name on first demand.
 * Parsing the list fills the entries; any getter that needs descriptions goes through
 * descriptionsRead, which runs one reading under a mutex and publishes the finished result through
 * an atomic flag. That reading resolves each entry's location to a package path, loads each
 * distinct file once and hands the result to the entries naming it. Loading a list installs a
 * fresh result object, so pointers and references obtained earlier must not be relied on across
 * it.
 */
#include "Signatures/Signatures.h"

#include "Content/PageObjectReader.h"
#include "Signatures/HandlerPackageFiles.h"
#include "RenderControl.h"
#include "basicStructure/OFDUitls.h"
#include "sm2strut/EncrDigest.h"

#include "NanoLog.h"
#include "StrC.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <algorithm>
#include <map>
#include <optional>

namespace ofd {

namespace {

using element::Name;

bool isDigits(const std::string &text)
{
    // An empty text is refused here because the loop would accept it; setMaxSignId relies on this
    // to reject a lone "s".
    if (text.empty())
        return false;
    for (const char c : text) {
        // The cast matters: isdigit is undefined for negative values, which a plain char holding a
        // non-ASCII byte can have.
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

// The digits' value, or nothing beyond a 32-bit signed integer.
std::optional<std::uint32_t> digitsValue(const std::string &digits)
{
    unsigned long long value = 0;
    for (const char c : digits) {
        value = value * 10 + static_cast<unsigned>(c - '0');
        // Tested after every digit, so the next multiplication by ten cannot overflow 64 bits
        // however long the text is. "2147483647" passes; "2147483648" gives nothing at its last
        // digit.
        if (value > static_cast<unsigned long long>(INT32_MAX))
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace

Signatures::Signatures(OFDFileHandler *handler, std::shared_ptr<const PackageFiles> files)
    : handler(handler), package(std::move(files))
{
    // With neither files nor a handler, package stays null, and readings given no files of their
    // own then load no description.
    if (!package && handler != nullptr)
        package = std::make_shared<HandlerPackageFiles>(handler);
}

std::shared_ptr<Signature> Signatures::getDescription(size_t index) const
{
    const Read &read = descriptionsRead();
    return index < read.byEntry.size() ? read.byEntry[index] : nullptr;
}

const std::string *Signatures::descriptionOverBound(size_t index) const
{
    const Read &read = descriptionsRead();
    const auto found = read.overBound.find(index);
    // The pointer leads into the shared result, so it is good only while that result is kept.
    return found != read.overBound.end() ? &found->second : nullptr;
}

Signatures::Signatures(std::shared_ptr<const PackageFiles> package) : package(std::move(package)) {}

void Signatures::setMaxSignId(const std::string &text)
{
    MaxSignId = 0;
    if (isDigits(text)) {
        const std::optional<std::uint32_t> value = digitsValue(text);
        // Bare digits are raised to at least 1, unlike the prefixed form below: "0" gives 1 but
        // "s0" gives 0. Too large a value gives 0 in both.
        MaxSignId = value ? std::max<std::uint32_t>(*value, 1) : 0;
    } else if (text.size() >= 2 && (text[0] == 's' || text[0] == 'S') && isDigits(text.substr(1))) {
        MaxSignId = digitsValue(text.substr(1)).value_or(0);
    }
}

std::string Signatures::getMaxSignId() const
{
    char text[16] = {};
    // Three digits are a minimum, not a limit: 7 gives "s007" and 1234 gives "s1234". The largest
    // value setMaxSignId stores takes 11 characters, so 16 bytes suffice.
    std::snprintf(text, sizeof text, "s%03u", static_cast<unsigned>(MaxSignId));
    return text;
}

bool Signatures::xmlAnalyzer(const pugi::xml_node &root)
{
    const pugi::xml_node list = root.child(Name("Signatures").c_str());
    // A document without the list element is accepted as a list with no entries, not reported as a
    // failure.
    if (!list)
        return true;
    setMaxSignId(list.child(Name("MaxSignId").c_str()).text().as_string());
    const Name entryName("Signature");  // outlives the loop: the range keeps a pointer to its text
    for (const pugi::xml_node entry : list.children(entryName.c_str())) {
        SignatureInfo info;
        info.setID(entry.attribute("ID").as_string());
        info.setBaseLoc(ST_Loc(entry.attribute("BaseLoc").as_string()));
        info.setType(getLabelSigType(entry.attribute("Type").as_string()));
        info.setRelative(entry.attribute("Relative").as_string());
        addSignatureInfo(info);
    }
    return true;
}

std::string Signatures::descriptionPath(const ST_Loc &baseLoc) const
{
    std::string path;
    descriptionPath(baseLoc, package.get(), {}, path);
    return path;
}

bool Signatures::descriptionPath(const ST_Loc &baseLoc, const PackageFiles *files,
                                 const PackageFiles::SearchGate &gate, std::string &path) const
{
    path.clear();
    const std::string written = baseLoc.getOriginalLocPath();
    if (written.empty())
        return true;
    // Stopped is kept apart from not found: an aborted search must not fall through to the guesses
    // below and be recorded as an answer.
    if (files && files->findEntry(written, gate, path) == PackageFiles::SearchResult::Stopped)
        return false;
    if (!path.empty())
        return true;
    // From here the path is derived from the text alone, with no check that such an entry exists;
    // a wrong one shows up when the file is read.
    if (OFDUitls::isValidSignsFullPath(written)) {
        path = written;
        return true;
    }
    const std::string root = files ? files->currentDocumentRoot() : std::string();
    if (!root.empty())
        path = OFDUitls::joinPaths(OFDUitls::joinPaths(root, "Signs"), written);
    return true;
}

bool Signatures::loadStream(const std::string &text)
{
    // Replaced before parsing, so that even a failed load does not leave the previous list's
    // descriptions in place.
    descriptions = std::make_shared<Descriptions>();
    if (!xmlObject::loadStream(text))
        return false;
    LOG_INFO << "load Signatures succ";
    return true;
}

Signatures::Read &Signatures::descriptionsRead() const
{
    // With a null control no abort test can end the reading, so the result is not checked.
    readDescriptions(nullptr);
    return descriptions->read;
}

bool Signatures::readDescriptions(RenderControl *control, const PackageFiles *files, bool withDigests) const
{
    Descriptions &state = *descriptions;
    // Acquire pairs with the release store below: a thread that sees the flag also sees the whole
    // result, without locking. A finished reading is final, so a later call's files and
    // withDigests have no effect.
    if (state.done.load(std::memory_order_acquire))
        return true;
    const std::lock_guard<std::mutex> lock(state.reading);
    // A thread that waited for the mutex may find the work done by the one before it. Relaxed is
    // enough, as the mutex already orders the two.
    if (state.done.load(std::memory_order_relaxed))
        return true;
    // Filled locally and moved into the shared state only when complete, so an aborted reading
    // leaves nothing partial behind.
    Read read;
    if (!readDescriptions(read, files != nullptr ? files : package.get(), control, withDigests))
        return false;
    state.read = std::move(read);
    state.done.store(true, std::memory_order_release);
    return true;
}

bool Signatures::readDescriptions(Read &into, const PackageFiles *files, RenderControl *control,
                                  bool withDigests) const
{
    // One slot per list entry keeps indexes equal to those of signatureInfos, while signatures
    // holds only the loaded ones and is shorter when some fail.
    into.byEntry.assign(signatureInfos.size(), nullptr);
    // A list may name one description file many times (each entry still counts as a signature): the file
    // is read and parsed once, and every entry naming it shares the result, loaded or not.
    struct Outcome {
        std::shared_ptr<Signature> signature;
        bool tooLarge = false;
    };
    std::map<std::string, Outcome> loadedByEntry;
    // A location no entry has as written is searched among the entry names, a piece at a time, the asker's
    // abort heard between pieces.
    const PackageFiles::SearchGate searchGate = [control](std::uint64_t) {
        return control == nullptr || !control->isAborted();
    };
    // Descriptions of one document name its parts again and again: each naming is held once.
    SharedNamings namings;
    // A thousand descriptions of some kilobytes each are inflated, one after another, into the same room.
    largepages::Text text;
    for (size_t index = 0; index < signatureInfos.size(); ++index) {
        if (control != nullptr && control->isAborted())
            return false;
        const SignatureInfo &info = signatureInfos[index];
        std::string path;
        if (!descriptionPath(info.getBaseLoc(), files, searchGate, path))
            return false;
        // Entries written "Signs/a.xml" and "signs/A.XML" get one key and so one load, made with
        // the path of the first.
        const std::string entry = StrC::ToUpper(StrC::normalizePath(path));  // names compare without case
        auto known = loadedByEntry.find(entry);
        if (known == loadedByEntry.end()) {
            Outcome outcome;
            const Loaded loaded = loadDescription(path, files, control, withDigests, namings, text, outcome.signature);
            if (loaded == Loaded::Stopped)
                return false;
            outcome.tooLarge = loaded == Loaded::TooLarge;
            // Failed and oversized outcomes are stored too, so repeated entries do not retry them.
            known = loadedByEntry.emplace(entry, std::move(outcome)).first;
        }
        if (known->second.signature) {
            // The description is shared but the info is the entry's own: three entries naming one
            // file give three pairs with one Signature.
            into.signatures.emplace_back(known->second.signature, info);
            into.byEntry[index] = known->second.signature;
        } else if (known->second.tooLarge) {
            into.overBound.emplace(index, StrC::normalizePath(path));
        }
    }
    std::vector<std::string> entries;
    // Taken from the distinct files, so a description named many times contributes its folder
    // once.
    for (const auto &[entry, outcome] : loadedByEntry) {
        if (outcome.signature)
            entries.push_back(outcome.signature->getEntry());
    }
    into.folders = DescriptionLocations::foldersOf(entries);
    return true;
}

Signatures::Loaded Signatures::loadDescription(const std::string &path, const PackageFiles *files, RenderControl *control, bool withDigest,
                                               SharedNamings &namings, largepages::Text &description,
                                               std::shared_ptr<Signature> &signature) const
{
    LOG_INFO << "load Signatures " << path;
    // Parsed where it lies; one of megabytes is filled in large pages, a few faults instead of one per 4 KB.
    description.clear();
    std::optional<DigestInPieces> digest;
    if (withDigest)
        digest.emplace(EVP_sm3());
    if (files && !path.empty()) {
        // Room is made once for what the entry declares (as far as its stored bytes can give it), not again
        // and again as a description of megabytes arrives.
        const PackageFiles::ReadResult read = files->readSized(
            path, kMaxDescriptionBytes, [&description](std::uint64_t bytes) { description.reserve(std::size_t(bytes)); },
            [&](const unsigned char *data, std::size_t length) {
                // Buffer and digest take the same pieces in the same order, so the digest covers
                // exactly the bytes that are parsed.
                description.append(reinterpret_cast<const char *>(data), length);
                if (digest)
                    digest->add(data, length);
                return control == nullptr || !control->isAborted();
            });
        if (read == PackageFiles::ReadResult::Stopped)
            return Loaded::Stopped;
        if (read == PackageFiles::ReadResult::TooLarge) {
            LOG_WARN << "sign " << path << " not read: a description may hold " << kMaxDescriptionBytes << " bytes";
            description.clear();
            return Loaded::TooLarge;
        }
        // A failed read may have delivered some bytes already; dropping them sends it to the empty
        // case below instead of parsing a fragment.
        if (read != PackageFiles::ReadResult::Read)
            description.clear();
    }
    if (description.empty()) {
        LOG_WARN << "parser sign " << path << " faild,sign is empty";
        return Loaded::Failed;
    }
    auto parsed = std::make_shared<Signature>(handler);
    parsed->setEntry(StrC::normalizePath(path));
    // An empty digest tells that none was asked for.
    parsed->setReadDigest(digest ? digest->finish() : std::vector<unsigned char>(), description.size());
    // A description of megabytes is parsed, and its references read, in pieces, the caller's abort heard between
    // them.
    const PageObjectReader::ScopedStop stop([control] { return control != nullptr && control->isAborted(); });
    const bool loaded = parsed->load(description.data(), description.size(), PageObjectReader::stopNow, &namings);
    // Tested before the load result: a parse cut short by an abort must end the whole reading, not
    // be remembered as a broken description.
    if (control != nullptr && control->isAborted())
        return Loaded::Stopped;
    if (!loaded)
        return Loaded::Failed;
    LOG_INFO << "parser succ " << path;
    signature = std::move(parsed);
    return Loaded::Parsed;
}

DescriptionLocations Signatures::locationsOf(const Signature &signature,
                                             std::shared_ptr<const PackageFiles> files) const
{
    // Asking for the folders reads the descriptions if needed, so this must not be called from
    // within a reading, which holds the non-recursive mutex.
    return DescriptionLocations(files ? std::move(files) : package, signature.getEntry(), descriptionsRead().folders);
}

std::shared_ptr<const SealPicture> Signatures::keepSealPicture(std::shared_ptr<const SealPicture> picture) const
{
    // Null must leave here, because the set's ordering dereferences its pointers.
    if (!picture)
        return picture;
    const std::lock_guard<std::mutex> lock(sealPictures->mutex);
    // When an equal picture is already kept, insert adds nothing and returns the kept one, so
    // callers end up with the same object.
    return *sealPictures->kept.insert(std::move(picture)).first;
}

}  // namespace ofd
