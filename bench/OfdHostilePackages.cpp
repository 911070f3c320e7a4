// Writes crafted packages that once kept the open busy for seconds or minutes, or took gigabytes, as OFD files
// into a folder, to time any build's open on them (ofd_open_bench --first-page FILE, under farm-bench or
// /usr/bin/time -v):
//
//   build/test/bin/ofd_hostile_packages FOLDER [NAME...]
//
// With names, only the packages of those names are written.
// Entries whose directory declares 256 MB over a few stored bytes, parts of hundreds of megabytes of resources,
// custom tags, annotations, attributes, path data or DeltaX lists that compress to a few hundred kilobytes
// (one path's data or one list of hundreds of megabytes is refused, as no node may be that long; those of
// 60 MB are read in pieces and drawn), outlines of a million entries (side by side, and under one entry), a page list of a million entries naming
// one content part and many document bodies naming one document; and the seal checks that cost more than the
// file holds: a thousand signatures over the same 4 MB of parts, one signature naming one part 500,000 times,
// sixty signatures listed before a real one, each naming 100 MB of parts of its own, three signed values of
// 20,000 certificates each (and forty descriptions naming one such value), a real seal over a page padded
// after signing with a megabyte of blanks, the two seals of tests/corpus/ofd/two_seals.ofd after signatures
// that spend one signature's bytes (one part of 65,535 KiB) or the whole check's (20, 60 and 120 signatures of 100 MB, the page changed under the last), one
// signature over 22 MB that do not deflate and 2 GB of zeros, and sixty signatures naming forty long
// locations no entry has before a real seal; the same two seals after signatures each filling a bound of its
// own (a description of 64 MiB of blanks, 8,192 descriptions of 8 KiB, 560 signatures of 975,786 bytes and
// 1,000 of 2,000,000 bytes of zeros), 100,000 signatures naming missing descriptions (time their checks with seal_verify_bench --once FILE,
// and --abort-after), 2,000 and 5,000 seals of one signer and 2,000 each with certificates of its own, each with
// its own signed value, and 8,000 seals stamped on page 1 (and 8,000 junk signatures stamping page 1 before the two
// seals, with pictures of their own, values of zeros or the second seal's value: time first renders with ofd_render_bench --first-render
// FILE); composite units whose one text has a DeltaX of 63 MB,
// read with the document's resources by the first render. Besides: locations that name no entry, searched
// for in entries of 65,000 characters; 100,000 entry names chosen to share one run of slots under
// std::hash; comments of 70 MB in a page and in a document root; DeltaX lists of 200 and 60 MB after a
// DOCTYPE with an internal subset; names of two letters searched for 1,000 missing fonts, pictures or pages, 100,000
// pages found only by a search inside the names (and as many found by their names), a page naming 100,000
// templates and a page of 20,000 fonts.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <QDir>

#include "SignatureFixtures.h"
#include "TestSupport.h"

namespace {

using marvane::test::ZipEntries;

const char *const kNamespace = R"( xmlns:ofd="http://www.ofdspec.org/2016")";

std::string part(const char *root, const std::string &body)
{
    return std::string(R"(<?xml version="1.0" encoding="UTF-8"?><ofd:)") + root + kNamespace + ">" + body + "</ofd:" +
           root + ">";
}

std::string ofdRoot(int bodies, const std::string &signatures = "")
{
    std::string text;
    for (int body = 0; body < bodies; ++body) {
        text += "<ofd:DocBody><ofd:DocInfo><ofd:DocID>id" + std::to_string(body) +
                "</ofd:DocID></ofd:DocInfo><ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot>";
        if (!signatures.empty())
            text += "<ofd:Signatures>" + signatures + "</ofd:Signatures>";
        text += "</ofd:DocBody>";
    }
    return part("OFD", text);
}

// A document of `pages` pages, each its own content part, with the common data and root children given.
std::string documentRoot(int pages, const std::string &commonData = "", const std::string &rootChildren = "")
{
    std::string list;
    for (int page = 0; page < pages; ++page)
        list += "<ofd:Page ID=\"" + std::to_string(page + 1) + "\" BaseLoc=\"Pages/Page_" + std::to_string(page) +
                "/Content.xml\"/>";
    return part("Document", "<ofd:CommonData><ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox>"
                            "</ofd:PageArea><ofd:MaxUnitID>100</ofd:MaxUnitID>" +
                                commonData + "</ofd:CommonData><ofd:Pages>" + list + "</ofd:Pages>" + rootChildren);
}

std::string pageOf(const std::string &objects)
{
    return part("Page", "<ofd:Content><ofd:Layer ID=\"2\">" + objects + "</ofd:Layer></ofd:Content>");
}

std::string onePath()
{
    return R"(<ofd:PathObject ID="3" Boundary="10 10 100 100"><ofd:AbbreviatedData>M 0 0 L 100 100)"
           R"(</ofd:AbbreviatedData></ofd:PathObject>)";
}

// Pages each holding one path.
ZipEntries pagesOfOnePath(int pages, ZipEntries entries)
{
    for (int page = 0; page < pages; ++page)
        entries["Doc_0/Pages/Page_" + std::to_string(page) + "/Content.xml"] = pageOf(onePath());
    return entries;
}

// Text of `bytes` bytes, `unit` repeated (its "#" replaced by a running number).
std::string repeated(const std::string &unit, std::size_t bytes)
{
    std::string text;
    text.reserve(bytes + unit.size() + 16);
    const std::size_t mark = unit.find('#');
    for (std::uint64_t number = 1; text.size() < bytes; ++number) {
        if (mark == std::string::npos) {
            text += unit;
            continue;
        }
        text.append(unit, 0, mark);
        text += std::to_string(number);
        text.append(unit, mark + 1, std::string::npos);
    }
    return text;
}

// Overwrites the sizes the named entries declare, in their local headers and the central directory: the
// uncompressed size, and a stored size a deflate stream of that size could have (a thousandth of it).
void declareSize(std::string &zip, const std::vector<std::string> &names, std::uint32_t size)
{
    const std::uint32_t stored = size / 1000;
    for (const auto &[signature, sizeOffset, nameOffset] :
         {std::tuple<std::uint32_t, size_t, size_t>{0x04034b50, 22, 30}, {0x02014b50, 24, 46}}) {
        for (size_t at = 0; at + nameOffset <= zip.size(); ++at) {
            std::uint32_t found;
            std::memcpy(&found, zip.data() + at, 4);
            if (found != signature)
                continue;
            for (const std::string &name : names) {
                if (zip.compare(at + nameOffset, name.size(), name) == 0 &&
                    (at + nameOffset + name.size() >= zip.size() || zip[at + nameOffset + name.size()] != '/'))
                {
                    std::memcpy(zip.data() + at + sizeOffset, &size, 4);
                    std::memcpy(zip.data() + at + sizeOffset - 4, &stored, 4);
                }
            }
        }
    }
}

const std::uint32_t kClaim = std::uint32_t(256) << 20;

std::string signatureDescriptions(int count)
{
    ZipEntries entries = pagesOfOnePath(5, {{"OFD.xml", ofdRoot(1, "Doc_0/Signs/Signatures.xml")},
                                            {"Doc_0/Document.xml", documentRoot(5)}});
    std::string list = "<ofd:MaxSignId>" + std::to_string(count) + "</ofd:MaxSignId>";
    std::vector<std::string> names;
    for (int sign = 0; sign < count; ++sign) {
        const std::string name = "Doc_0/Signs/Sign_" + std::to_string(sign) + "/Signature.xml";
        list += "<ofd:Signature ID=\"" + std::to_string(sign + 1) + "\" Type=\"Seal\" BaseLoc=\"/" + name + "\"/>";
        entries[name] = part("Signature", "<ofd:SignedInfo><ofd:Provider ProviderName=\"p\"/><ofd:StampAnnot ID=\"1\" "
                                          "PageRef=\"" + std::to_string(sign % 5 + 1) + "\" Boundary=\"10 10 40 40\"/>"
                                          "</ofd:SignedInfo>");
        names.push_back(name);
    }
    entries["Doc_0/Signs/Signatures.xml"] = part("Signatures", list);
    std::string zip = marvane::test::buildZip(entries);
    declareSize(zip, names, kClaim);
    return zip;
}

std::string pagesDeclaring256MB()
{
    std::string zip = marvane::test::buildZip(
        pagesOfOnePath(5, {{"OFD.xml", ofdRoot(1)}, {"Doc_0/Document.xml", documentRoot(5)}}));
    std::vector<std::string> names;
    for (int page = 0; page < 5; ++page)
        names.push_back("Doc_0/Pages/Page_" + std::to_string(page) + "/Content.xml");
    declareSize(zip, names, kClaim);
    return zip;
}

std::string publicResOfDrawParams(std::size_t bytes)
{
    const std::string params = repeated(R"(<ofd:DrawParam ID="#" LineWidth="0.5"/>)", bytes);
    return marvane::test::buildZip(pagesOfOnePath(
        1, {{"OFD.xml", ofdRoot(1)},
            {"Doc_0/Document.xml", documentRoot(1, "<ofd:PublicRes>PublicRes.xml</ofd:PublicRes>")},
            {"Doc_0/PublicRes.xml", part("Res", "<ofd:DrawParams>" + params + "</ofd:DrawParams>")}}));
}

// A page whose path names a drawing parameter of the public resources, which hold it after a comment of
// `bytes` dashes.
std::string publicResCommentOfDashes(std::size_t bytes)
{
    const std::string path = R"(<ofd:PathObject ID="3" Boundary="10 10 100 100" DrawParam="1">)"
                             R"(<ofd:AbbreviatedData>M 0 0 L 100 100</ofd:AbbreviatedData></ofd:PathObject>)";
    return marvane::test::buildZip(
        {{"OFD.xml", ofdRoot(1)},
         {"Doc_0/Document.xml", documentRoot(1, "<ofd:PublicRes>PublicRes.xml</ofd:PublicRes>")},
         {"Doc_0/Pages/Page_0/Content.xml", pageOf(path)},
         {"Doc_0/PublicRes.xml", part("Res", "<!--" + std::string(bytes, '-') + "--><ofd:DrawParams>"
                                             R"(<ofd:DrawParam ID="1" LineWidth="2"/></ofd:DrawParams>)")}});
}

// `files` pages, each with an annotation file of `bytes` of the annotation `annot`.
std::string annotationFiles(int files, std::size_t bytes,
                            const std::string &annot = R"(<ofd:Annot ID="#" Type="Highlight"><ofd:Appearance )"
                                                       R"(Boundary="0 0 10 10"/></ofd:Annot>)")
{
    ZipEntries entries = pagesOfOnePath(files, {{"OFD.xml", ofdRoot(1)},
                                                {"Doc_0/Document.xml",
                                                 documentRoot(files, "", "<ofd:Annotations>Annots/Annotations.xml"
                                                                         "</ofd:Annotations>")}});
    std::string list;
    const std::string annots = repeated(annot, bytes);
    for (int file = 0; file < files; ++file) {
        const std::string name = "Page_" + std::to_string(file) + "/Annotation.xml";
        list += "<ofd:Page PageID=\"" + std::to_string(file + 1) + "\"><ofd:FileLoc>" + name +
                "</ofd:FileLoc></ofd:Page>";
        entries["Doc_0/Annots/" + name] = part("PageAnnot", annots);
    }
    entries["Doc_0/Annots/Annotations.xml"] = part("Annotations", list);
    return marvane::test::buildZip(entries);
}

std::string customTags(std::size_t bytes)
{
    const std::string tags = repeated(R"(<ofd:CustomTag TypeID="#"><ofd:FileLoc>t.xml</ofd:FileLoc></ofd:CustomTag>)", bytes);
    return marvane::test::buildZip(pagesOfOnePath(
        1, {{"OFD.xml", ofdRoot(1)},
            {"Doc_0/Document.xml", documentRoot(1, "", "<ofd:CustomTags>Tags/CustomTags.xml</ofd:CustomTags>")},
            {"Doc_0/Tags/CustomTags.xml", part("CustomTags", tags)}}));
}

std::string outlineOf(int entries)
{
    const std::string outline =
        repeated(R"(<ofd:OutlineElem Title="#"><ofd:Actions><ofd:Action Event="CLICK"><ofd:Goto><ofd:Dest Type="Fit" )"
                 R"(PageID="1"/></ofd:Goto></ofd:Action></ofd:Actions></ofd:OutlineElem>)",
                 std::size_t(entries) * 150);
    return marvane::test::buildZip(pagesOfOnePath(
        1, {{"OFD.xml", ofdRoot(1)},
            {"Doc_0/Document.xml", documentRoot(1, "", "<ofd:Outlines>" + outline + "</ofd:Outlines>")}}));
}

// One entry holding `children` entries.
std::string outlineOfOneEntry(int children)
{
    std::string outline;
    for (int child = 1; child <= children; ++child)
        outline += "<ofd:OutlineElem Title=\"" + std::to_string(child) + "\"/>";
    return marvane::test::buildZip(pagesOfOnePath(
        1, {{"OFD.xml", ofdRoot(1)},
            {"Doc_0/Document.xml", documentRoot(1, "", "<ofd:Outlines><ofd:OutlineElem Title=\"parent\">" + outline +
                                                       "</ofd:OutlineElem></ofd:Outlines>")}}));
}

std::string attributesOfOneElement(std::size_t bytes)
{
    const std::string attributes = repeated(R"( a#="1")", bytes);
    return marvane::test::buildZip(
        {{"OFD.xml", ofdRoot(1)},
         {"Doc_0/Document.xml", documentRoot(2)},
         {"Doc_0/Pages/Page_0/Content.xml", pageOf("<ofd:PathObject ID=\"3\"" + attributes + "/>")},
         {"Doc_0/Pages/Page_1/Content.xml", pageOf(onePath())}});
}

// A first page of one object whose one list (`unit` repeated to `bytes`) is long, and a small second page.
std::string oneLongList(const std::string &before, const std::string &unit, std::size_t bytes,
                        const std::string &after, const std::string &doctype = "")
{
    std::string first = pageOf(before + repeated(unit, bytes) + after);
    first.insert(first.find("?>") + 2, doctype);
    return marvane::test::buildZip(
        {{"OFD.xml", ofdRoot(1)},
         {"Doc_0/Document.xml", documentRoot(2)},
         {"Doc_0/Pages/Page_0/Content.xml", first},
         {"Doc_0/Pages/Page_1/Content.xml", pageOf(onePath())}});
}

// A page list of `entries` entries, all naming one content part.
std::string pageListNamingOnePart(int entries)
{
    std::string list;
    for (int entry = 1; entry <= entries; ++entry)
        list += "<ofd:Page ID=\"" + std::to_string(entry) + "\" BaseLoc=\"Pages/Page_0/Content.xml\"/>";
    return marvane::test::buildZip(pagesOfOnePath(
        1, {{"OFD.xml", ofdRoot(1)},
            {"Doc_0/Document.xml",
             part("Document", "<ofd:CommonData><ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox>"
                              "</ofd:PageArea></ofd:CommonData><ofd:Pages>" + list + "</ofd:Pages>")}}));
}

std::string bodiesNamingOneDocument(int bodies, std::size_t firstPageBytes)
{
    const std::string paths = repeated(R"(<ofd:PathObject ID="#" Boundary="10 10 100 100"><ofd:AbbreviatedData>)"
                                       R"(M 0 0 L 10 10</ofd:AbbreviatedData></ofd:PathObject>)",
                                       firstPageBytes);
    ZipEntries entries = pagesOfOnePath(2, {{"OFD.xml", ofdRoot(bodies)}, {"Doc_0/Document.xml", documentRoot(2)}});
    entries["Doc_0/Pages/Page_0/Content.xml"] = pageOf(paths);
    return marvane::test::buildZip(entries);
}

ZipEntries entriesOf(const validatetest::MemoryPackage &package)
{
    ZipEntries entries;
    for (const auto &[name, bytes] : package.entries)
        entries[name] = std::string(bytes.begin(), bytes.end());
    return entries;
}

// `signatures` real seals, each with a signed value of its own; of one signer (its keys and certificates) or
// each with its own.
std::string distinctSeals(int signatures, bool oneSigner)
{
    validatetest::SealFixture options;
    options.sameCertificates = oneSigner;
    return marvane::test::buildZip(entriesOf(*validatetest::sealPackage(options, nullptr, signatures)));
}

// `signatures` real seals, each protecting the document and the same `parts` parts that do not compress, of
// 4 MB together.
std::string sealsOverSharedParts(int signatures, int parts)
{
    validatetest::SealFixture options;
    std::uint32_t random = 12345;
    for (int index = 0; index < parts; ++index) {
        validatetest::Bytes bytes((std::size_t(4) << 20) / std::size_t(parts));
        for (unsigned char &byte : bytes) {
            random = random * 1103515245u + 12345u;
            byte = static_cast<unsigned char>(random >> 24);
        }
        const std::string name = "Doc_0/Res/part_" + std::to_string(index) + ".bin";
        options.moreParts.emplace_back(name, std::move(bytes));
        options.moreReferences.push_back(name);
    }
    return marvane::test::buildZip(entriesOf(*validatetest::sealPackage(options, nullptr, signatures)));
}

// A page of one path whose data is `bytes` long.
std::string pathDataOfOnePath(std::size_t bytes)
{
    return oneLongList(R"(<ofd:PathObject ID="3" Boundary="0 0 200 200"><ofd:AbbreviatedData>M 0 0)", " L 1 1 L 2 0",
                       bytes, "</ofd:AbbreviatedData></ofd:PathObject>");
}

// A page of one three-character text code whose DeltaX is `bytes` long.
std::string deltaXOfOneText(std::size_t bytes)
{
    return oneLongList(R"(<ofd:TextObject ID="3" Boundary="0 0 200 20" Font="1" Size="5">)"
                       R"(<ofd:TextCode X="0" Y="5" DeltaX=")",
                       "1 ", bytes, R"(">abc</ofd:TextCode></ofd:TextObject>)");
}

// One real seal that protects one part of 1 MB of zeros `times` times over.
std::string sealNamingOnePart(int times)
{
    validatetest::SealFixture options;
    options.moreParts.emplace_back("z.bin", validatetest::Bytes(std::size_t(1) << 20));
    options.moreReferences.assign(std::size_t(times), "z.bin");
    return marvane::test::buildZip(entriesOf(*validatetest::sealPackage(options, nullptr, 1)));
}

// The heavy signatures' descriptions, each protecting `parts` parts of its own of `partBytes` zeros (with
// check values that match none) over `signedValue`, added to `entries` with `zeros`; their list entries.
std::string heavyDescriptions(ZipEntries &entries, std::map<std::string, std::uint64_t> &zeros, int heavy, int parts,
                              std::uint64_t partBytes, const std::string &signedValue)
{
    std::string list;
    for (int signature = 0; signature < heavy; ++signature) {
        const std::string folder = "Doc_0/Signs/Heavy_" + std::to_string(signature) + "/";
        std::string references;
        for (int part = 0; part < parts; ++part) {
            const std::string name = folder + "part_" + std::to_string(part) + ".bin";
            zeros[name] = partBytes;
            references += "<ofd:Reference FileRef=\"/" + name + "\"><ofd:CheckValue>AAAA</ofd:CheckValue></ofd:Reference>";
        }
        entries[folder + "Signature.xml"] =
            part("Signature", "<ofd:SignedInfo><ofd:Provider ProviderName=\"heavy\"/><ofd:SignatureMethod>"
                              "1.2.156.10197.1.501</ofd:SignatureMethod><ofd:References CheckMethod=\"SM3\">" +
                                  references + "</ofd:References></ofd:SignedInfo><ofd:SignedValue>" + signedValue +
                                  "</ofd:SignedValue>");
        list += "<ofd:Signature ID=\"h" + std::to_string(signature) + "\" Type=\"Seal\" BaseLoc=\"/" + folder +
                "Signature.xml\"/>";
    }
    return list;
}

// `heavy` signatures listed before one real seal, each protecting `parts` parts of its own of 10 MB of
// zeros (with check values that match none), over the real seal's signed value.
std::string heavySignaturesFirst(int heavy, int parts)
{
    ZipEntries entries = entriesOf(*validatetest::sealPackage());
    std::map<std::string, std::uint64_t> zeros;
    std::string list = heavyDescriptions(entries, zeros, heavy, parts, std::uint64_t(10) << 20,
                                         "/Doc_0/Signs/Sign_0/SignedValue.dat");
    list += R"(<ofd:Signature ID="1" Type="Seal" BaseLoc="/Doc_0/Signs/Sign_0/Signature.xml"/>)";
    entries["Doc_0/Signs/Signatures.xml"] = part("Signatures", "<ofd:MaxSignId>1</ofd:MaxSignId>" + list);
    return marvane::test::buildZip(entries, zeros);
}

// tests/corpus/ofd/two_seals.ofd (a seal that fails and one that verifies) with `heavy` signatures listed
// before its seals, each protecting `parts` parts of its own of `partBytes` zeros and its description ending
// with `blanks` blanks, and page 1's protected content changed by one blank when asked: the seals are to keep
// the verdicts they have alone.
std::string twoSealsAfterHeavySignatures(int heavy, int parts, std::uint64_t partBytes, bool pageChanged,
                                         std::size_t blanks = 0)
{
    validatetest::TwoSealsEdit edit = validatetest::junkOfZeros(heavy, partBytes, blanks);
    edit.partsEach = parts;
    edit.pageChanged = pageChanged;
    return validatetest::twoSealsZip(edit);
}

// A list of `entries` signatures naming descriptions no entry holds, before one real seal.
std::string missingDescriptions(int entries)
{
    ZipEntries package = entriesOf(*validatetest::sealPackage());
    std::string list;
    for (int entry = 0; entry < entries; ++entry)
        list += "<ofd:Signature ID=\"m" + std::to_string(entry) + "\" Type=\"Seal\" BaseLoc=\"/Doc_0/Signs/Missing_" +
                std::to_string(entry) + "/Signature.xml\"/>";
    list += R"(<ofd:Signature ID="1" Type="Seal" BaseLoc="/Doc_0/Signs/Sign_0/Signature.xml"/>)";
    package["Doc_0/Signs/Signatures.xml"] = part("Signatures", "<ofd:MaxSignId>1</ofd:MaxSignId>" + list);
    return marvane::test::buildZip(package);
}

// A PNG of one pixel.
std::string onePixelPng()
{
    static const unsigned char kPixel[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00,
        0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00,
        0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05,
        0x00, 0x01, 0xFF, 0x89, 0x99, 0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42,
        0x60, 0x82};
    return std::string(reinterpret_cast<const char *>(kPixel), sizeof kPixel);
}

// A page of one path with `seals` seals of one signer stamped on it, each picture a PNG of one pixel of its own
// followed by `padding` bytes, so that each signed value is read, parsed and decoded on its own.
std::string sealsOnOnePage(int seals, std::size_t padding)
{
    validatetest::SealFixture options;
    options.sameCertificates = true;
    options.pictureData = onePixelPng() + validatetest::noise(padding, 7);
    ZipEntries entries = pagesOfOnePath(1, entriesOf(*validatetest::sealPackage(options, nullptr, seals)));
    entries["OFD.xml"] = ofdRoot(1, "Doc_0/Signs/Signatures.xml");
    entries["Doc_0/Document.xml"] = documentRoot(1);
    for (auto &[name, text] : entries) {
        const std::size_t stamp = name.size() > 13 && name.compare(name.size() - 13, 13, "Signature.xml") == 0
                                      ? text.find("PageRef=\"3\"")
                                      : std::string::npos;
        if (stamp != std::string::npos)
            text.replace(stamp, 11, "PageRef=\"1\"");
    }
    return marvane::test::buildZip(entries);
}

// tests/corpus/ofd/two_seals.ofd after `junk` signatures that each stamp page 1 with a signed value: `valueBytes`
// zeros of its own (which hold no seal) when not 0; the second seal's value when `secondSeal`; else a seal of its
// own that does not verify, whose picture is a PNG of one pixel followed by `padding` bytes and the signature's
// number (each read, parsed and decoded on its own). The two genuine stamps, listed last, are to show.
std::string twoSealsAfterStampingJunk(int junk, std::uint64_t valueBytes, bool secondSeal, std::size_t padding)
{
    validatetest::TwoSealsEdit edit = validatetest::junkOfZeros(junk, 1024);
    edit.stampedValueBytes = valueBytes;
    edit.stampedWithSecondSeal = secondSeal;
    if (valueBytes == 0 && !secondSeal)
        edit.stampedPicture = onePixelPng() + validatetest::noise(padding, 7);
    return validatetest::twoSealsZip(edit);
}

// One signature over a package of `noiseBytes` that do not deflate, protecting them and `zeroParts` parts of
// 1 MB of zeros: far more than the package's size allows a check to inflate.
std::string signatureOverNoiseAndZeros(std::size_t noiseBytes, int zeroParts)
{
    ZipEntries entries = entriesOf(*validatetest::sealPackage());
    std::map<std::string, std::uint64_t> zeros;
    std::string list = heavyDescriptions(entries, zeros, 1, zeroParts, std::uint64_t(1) << 20,
                                         "/Doc_0/Signs/Sign_0/SignedValue.dat");
    std::string noise(noiseBytes, '\0');
    std::uint32_t random = 12345;
    for (char &byte : noise) {
        random = random * 1103515245u + 12345u;
        byte = static_cast<char>(random >> 24);
    }
    entries["Doc_0/Signs/Heavy_0/noise.bin"] = noise;
    std::string &description = entries.at("Doc_0/Signs/Heavy_0/Signature.xml");
    description.insert(description.find("<ofd:Reference "),
                        "<ofd:Reference FileRef=\"/Doc_0/Signs/Heavy_0/noise.bin\"><ofd:CheckValue>AAAA"
                        "</ofd:CheckValue></ofd:Reference>");
    entries["Doc_0/Signs/Signatures.xml"] = part("Signatures", "<ofd:MaxSignId>1</ofd:MaxSignId>" + list);
    return marvane::test::buildZip(entries, zeros);
}

// `signatures` signatures listed before one real seal, each protecting `locations` locations of its own that
// no entry has, 2,000 'A's and a number, in a package of 16 entries named with 65,000 'A's: each location is
// searched for among all the names.
std::string signaturesNamingLongMissingLocations(int signatures, int locations)
{
    ZipEntries entries = entriesOf(*validatetest::sealPackage());
    for (int entry = 0; entry < 16; ++entry)
        entries["Doc_0/Res/" + std::string(65000 - std::size_t(entry), 'A')] = "x";
    std::string list;
    for (int signature = 0; signature < signatures; ++signature) {
        const std::string folder = "Doc_0/Signs/Missing_" + std::to_string(signature) + "/";
        std::string references;
        for (int location = 0; location < locations; ++location)
            references += "<ofd:Reference FileRef=\"" + std::string(2000, 'A') + "B" +
                          std::to_string(signature * locations + location) +
                          "\"><ofd:CheckValue>AAAA</ofd:CheckValue></ofd:Reference>";
        entries[folder + "Signature.xml"] =
            part("Signature", "<ofd:SignedInfo><ofd:Provider ProviderName=\"missing\"/><ofd:SignatureMethod>"
                              "1.2.156.10197.1.501</ofd:SignatureMethod><ofd:References CheckMethod=\"SM3\">" +
                                  references + "</ofd:References></ofd:SignedInfo><ofd:SignedValue>"
                                               "/Doc_0/Signs/Sign_0/SignedValue.dat</ofd:SignedValue>");
        list += "<ofd:Signature ID=\"m" + std::to_string(signature) + "\" Type=\"Seal\" BaseLoc=\"/" + folder +
                "Signature.xml\"/>";
    }
    list += R"(<ofd:Signature ID="1" Type="Seal" BaseLoc="/Doc_0/Signs/Sign_0/Signature.xml"/>)";
    entries["Doc_0/Signs/Signatures.xml"] = part("Signatures", "<ofd:MaxSignId>1</ofd:MaxSignId>" + list);
    return marvane::test::buildZip(entries, marvane::test::ZipMethod::Store);
}

// A package of 16 entries named with about 65,000 'A's beside a one-page document whose picture, font or
// signature list (`missing`) names the missing "B" followed by 31,999 'A's: found in no entry, the location
// goes to the search for an entry containing it.
std::string longNamesAndAMissingName(const std::string &missing)
{
    const std::string name = "B" + std::string(31999, 'A');
    ZipEntries entries;
    for (int entry = 0; entry < 16; ++entry)
        entries[std::string(65000 - std::size_t(entry), 'A')] = "x";
    entries["OFD.xml"] = ofdRoot(1, missing == "signatures" ? name : "");
    entries["Doc_0/Document.xml"] = documentRoot(1, "<ofd:DocumentRes>DocumentRes.xml</ofd:DocumentRes>");
    entries["Doc_0/DocumentRes.xml"] =
        part("Res", "<ofd:Fonts><ofd:Font ID=\"6\" FontName=\"Missing\"><ofd:FontFile>" + name +
                        "</ofd:FontFile></ofd:Font></ofd:Fonts><ofd:MultiMedias><ofd:MultiMedia ID=\"5\" "
                        "Type=\"Image\"><ofd:MediaFile>" + name + "</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>");
    std::string objects = onePath();
    if (missing == "picture")
        objects += R"(<ofd:ImageObject ID="7" Boundary="10 10 50 50" CTM="50 0 0 50 0 0" ResourceID="5"/>)";
    if (missing == "font")
        objects += R"(<ofd:TextObject ID="8" Boundary="0 0 200 20" Font="6" Size="5">)"
                   R"(<ofd:TextCode X="0" Y="5">abc</ofd:TextCode></ofd:TextObject>)";
    entries["Doc_0/Pages/Page_0/Content.xml"] = pageOf(objects);
    return marvane::test::buildZip(entries, marvane::test::ZipMethod::Store);
}

// Text of `count` random 'A's and 'B's (the same text for the same seed).
std::string twoLetters(std::size_t count, std::uint64_t &seed)
{
    std::string text(count, 'A');
    for (char &c : text) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        c = (seed >> 62) & 1 ? 'B' : 'A';
    }
    return text;
}

// 1,000 entries of 2,016 random 'A's and 'B's beside a one-page document whose page names 1,000 different
// missing fonts (texts) or pictures, each at a location of 2,000 such letters: every lookup searches the names.
std::string twoLetterNamesAndMissing(const std::string &missing)
{
    std::uint64_t seed = 1;
    ZipEntries entries = {{"OFD.xml", ofdRoot(1)}};
    for (int entry = 0; entry < 1000; ++entry)
        entries[twoLetters(2016, seed)] = "x";
    std::string resources, objects;
    for (int i = 0; i < 1000; ++i) {
        const std::string id = std::to_string(1000 + i), location = twoLetters(2000, seed);
        const std::string box = std::to_string(i % 40 * 5) + " " + std::to_string(i / 40 * 10) + " 5 10";
        const std::string object = std::to_string(5000 + i);
        if (missing == "fonts") {
            resources += R"(<ofd:Font ID=")" + id + R"(" FontName="Missing"><ofd:FontFile>)" + location +
                         "</ofd:FontFile></ofd:Font>";
            objects += R"(<ofd:TextObject ID=")" + object + R"(" Boundary=")" + box + R"(" Font=")" + id +
                       R"(" Size="4"><ofd:TextCode X="0" Y="4">a</ofd:TextCode></ofd:TextObject>)";
        } else {
            resources += R"(<ofd:MultiMedia ID=")" + id + R"(" Type="Image"><ofd:MediaFile>)" + location +
                         "</ofd:MediaFile></ofd:MultiMedia>";
            objects += R"(<ofd:ImageObject ID=")" + object + R"(" Boundary=")" + box +
                       R"(" CTM="5 0 0 10 0 0" ResourceID=")" + id + R"("/>)";
        }
    }
    resources = missing == "fonts" ? "<ofd:Fonts>" + resources + "</ofd:Fonts>"
                                   : "<ofd:MultiMedias>" + resources + "</ofd:MultiMedias>";
    entries["Doc_0/Document.xml"] = documentRoot(1, "<ofd:DocumentRes>DocumentRes.xml</ofd:DocumentRes>");
    entries["Doc_0/DocumentRes.xml"] = part("Res", resources);
    entries["Doc_0/Pages/Page_0/Content.xml"] = pageOf(objects);
    return marvane::test::buildZip(entries, marvane::test::ZipMethod::Store);
}

// 1,000 entries of 2,016 random 'A's and 'B's beside a document of 1,000 pages whose locations are 2,000 such
// letters that no entry has: every page's size searches the names for its location.
std::string twoLetterNamesAndMissingPages()
{
    std::uint64_t seed = 2;
    ZipEntries entries = {{"OFD.xml", ofdRoot(1)}};
    for (int entry = 0; entry < 1000; ++entry)
        entries[twoLetters(2016, seed)] = "x";
    std::string list;
    for (int page = 0; page < 1000; ++page)
        list += "<ofd:Page ID=\"" + std::to_string(page + 1) + "\" BaseLoc=\"" + twoLetters(2000, seed) + "\"/>";
    std::string root = documentRoot(0);
    root.insert(root.find("</ofd:Pages>"), list);
    entries["Doc_0/Document.xml"] = root;
    return marvane::test::buildZip(entries, marvane::test::ZipMethod::Store);
}

// `pages` pages of one path, each found only by a search inside the entry names: written "Page_N/Content.xml"
// for entries "Doc_0/Pages/Page_N/Content.xml"; or, `exactly`, found in the name table.
std::string pagesFoundByTheirNamesInside(int pages, bool exactly = false)
{
    ZipEntries entries = pagesOfOnePath(pages, {{"OFD.xml", ofdRoot(1)}});
    std::string root = documentRoot(pages);
    const std::string written = "BaseLoc=\"Pages/";
    for (std::size_t at = root.find(written); !exactly && at != std::string::npos; at = root.find(written, at))
        root.erase(at + 9, 6);
    entries["Doc_0/Document.xml"] = root;
    return marvane::test::buildZip(entries, marvane::test::ZipMethod::Store);
}

// A page naming `templates` template pages, each its own ID, all over one small template part.
std::string pageOfManyTemplates(int templates)
{
    std::string list, references;
    for (int i = 1; i <= templates; ++i) {
        list += "<ofd:TemplatePage ID=\"" + std::to_string(i) + "\" BaseLoc=\"Tpls/Tpl_0/Content.xml\"/>";
        references += "<ofd:Template TemplateID=\"" + std::to_string(i) + "\"/>";
    }
    ZipEntries entries = {{"OFD.xml", ofdRoot(1)},
                          {"Doc_0/Document.xml", documentRoot(1, list)},
                          {"Doc_0/Tpls/Tpl_0/Content.xml", pageOf(onePath())}};
    entries["Doc_0/Pages/Page_0/Content.xml"] =
        part("Page", references + "<ofd:Content><ofd:Layer ID=\"2\">" + onePath() + "</ofd:Layer></ofd:Content>");
    return marvane::test::buildZip(entries);
}

// A page of `fonts` texts, each in a font resource of its own with a family name of its own.
std::string pageOfManyFonts(int fonts)
{
    std::string resources, objects;
    for (int i = 0; i < fonts; ++i) {
        const std::string id = std::to_string(1000 + i);
        const std::string family = "Family" + std::to_string(i);
        resources += "<ofd:Font ID=\"" + id + "\" FontName=\"" + family + "\" FamilyName=\"" + family + "\"/>";
        objects += "<ofd:TextObject ID=\"" + std::to_string(100000 + i) + "\" Boundary=\"" + std::to_string(i % 40 * 5) +
                   " " + std::to_string(i / 40 % 28 * 10) + " 5 10\" Font=\"" + id +
                   "\" Size=\"4\"><ofd:TextCode X=\"0\" Y=\"4\">a</ofd:TextCode></ofd:TextObject>";
    }
    return marvane::test::buildZip(
        {{"OFD.xml", ofdRoot(1)},
         {"Doc_0/Document.xml", documentRoot(1, "<ofd:DocumentRes>DocumentRes.xml</ofd:DocumentRes>")},
         {"Doc_0/DocumentRes.xml", part("Res", "<ofd:Fonts>" + resources + "</ofd:Fonts>")},
         {"Doc_0/Pages/Page_0/Content.xml", pageOf(objects)}});
}

// A one-page document beside 100,000 empty entries: with `crowding`, names whose std::hash (the hash of the
// entry table once) falls in the first 4,096 of its 262,144 slots, so that they share one run of slots.
std::string hundredThousandNames(bool crowding)
{
    ZipEntries entries = pagesOfOnePath(1, {{"OFD.xml", ofdRoot(1)}, {"Doc_0/Document.xml", documentRoot(1)}});
    const std::size_t tableSize = std::size_t(1) << 18;
    for (std::uint64_t candidate = 0; entries.size() < 100003; ++candidate) {
        const std::string name = "DOC_0/RES/" + std::to_string(candidate) + ".BIN";
        if (!crowding || (std::hash<std::string_view>()(name) & (tableSize - 1)) < 4096)
            entries[name] = "";
    }
    return marvane::test::buildZip(entries, marvane::test::ZipMethod::Store);
}

// A first page of one text, with a comment of `bytes` before its content, or the document root with one.
std::string commentOf(std::size_t bytes, bool inDocumentRoot)
{
    const std::string comment = "<!--" + std::string(bytes, 'c') + "-->";
    const std::string text = R"(<ofd:TextObject ID="3" Boundary="0 0 200 20" Size="5">)"
                             R"(<ofd:TextCode X="0" Y="5">abc</ofd:TextCode></ofd:TextObject>)";
    std::string page = pageOf(text), root = documentRoot(1);
    std::string &commented = inDocumentRoot ? root : page;
    commented.insert(commented.find("<ofd:", commented.find("?>")), comment);
    return marvane::test::buildZip(
        {{"OFD.xml", ofdRoot(1)}, {"Doc_0/Document.xml", root}, {"Doc_0/Pages/Page_0/Content.xml", page}});
}

// deltaXOfOneText with a DOCTYPE and an empty internal subset before the page's root.
std::string deltaXAfterADoctype(std::size_t bytes)
{
    return oneLongList(R"(<ofd:TextObject ID="3" Boundary="0 0 200 20" Font="1" Size="5">)"
                       R"(<ofd:TextCode X="0" Y="5" DeltaX=")",
                       "1 ", bytes, R"(">abc</ofd:TextCode></ofd:TextObject>)", "<!DOCTYPE ofd:Page []>");
}

// `units` composite units, each one text whose DeltaX is `bytes` long, in `files` public resource files, and a
// page showing each unit.
std::string compositeUnitsOfLongDeltaX(int units, std::size_t bytes, int files)
{
    const std::string deltaX = repeated("1 ", bytes);
    ZipEntries entries = {{"OFD.xml", ofdRoot(1)}};
    std::string resourceFiles, shown;
    std::vector<std::string> bodies(static_cast<std::size_t>(files));
    for (int unit = 0; unit < units; ++unit) {
        const std::string id = std::to_string(10 + unit);
        bodies[std::size_t(unit % files)] +=
            "<ofd:CompositeGraphicUnit ID=\"" + id + "\" Width=\"50\" Height=\"20\"><ofd:Content>"
            "<ofd:TextObject ID=\"" + std::to_string(100 + unit) + "\" Boundary=\"0 0 50 20\" Font=\"1\" Size=\"5\">"
            "<ofd:TextCode X=\"0\" Y=\"5\" DeltaX=\"" + deltaX + "\">abc</ofd:TextCode></ofd:TextObject>"
            "</ofd:Content></ofd:CompositeGraphicUnit>";
        shown += "<ofd:CompositeObject ID=\"" + std::to_string(200 + unit) + "\" ResourceID=\"" + id +
                 "\" Boundary=\"10 " + std::to_string(10 + 25 * unit) + " 50 20\"/>";
    }
    for (int file = 0; file < files; ++file) {
        const std::string name = "Res_" + std::to_string(file) + ".xml";
        entries["Doc_0/" + name] = part("Res", "<ofd:CompositeGraphicUnits>" + bodies[std::size_t(file)] +
                                                   "</ofd:CompositeGraphicUnits>");
        resourceFiles += "<ofd:PublicRes>" + name + "</ofd:PublicRes>";
    }
    entries["Doc_0/Document.xml"] = documentRoot(1, resourceFiles);
    entries["Doc_0/Pages/Page_0/Content.xml"] = pageOf(shown);
    return marvane::test::buildZip(entries);
}

// `signatures` signatures of GB/T 35275 signed data, each value listing `certificates` distinct certificates
// before its signer's. The descriptions are copies of the first, which all name its value: with
// `valuesOfTheirOwn` the package holds one more value in each signature's folder too.
std::string signaturesOfManyCertificates(int signatures, int certificates, bool valuesOfTheirOwn = true)
{
    validatetest::SignFixture options;
    options.otherCertificates = certificates;
    ZipEntries entries = entriesOf(*validatetest::signPackage(options));
    const std::string description = entries.at("Doc_0/Signs/Sign_0/Signature.xml");
    std::string list;
    for (int signature = 0; signature < signatures; ++signature) {
        const std::string folder = "Doc_0/Signs/Sign_" + std::to_string(signature) + "/";
        if (signature > 0)
            entries[folder + "Signature.xml"] = description;
        if (signature > 0 && valuesOfTheirOwn) {
            const validatetest::Bytes value = validatetest::signedDataValue(
                validatetest::Bytes(description.begin(), description.end()), options);
            entries[folder + "SignedValue.dat"] = std::string(value.begin(), value.end());
        }
        list += "<ofd:Signature ID=\"" + std::to_string(signature + 1) + "\" Type=\"Sign\" BaseLoc=\"/" + folder +
                "Signature.xml\"/>";
    }
    entries["Doc_0/Signs/Signatures.xml"] = part("Signatures", "<ofd:MaxSignId>1</ofd:MaxSignId>" + list);
    return marvane::test::buildZip(entries);
}

// One real seal over a page padded after signing with `blanks` blanks: a part that inflates hundreds of times
// what it stores, and was modified.
std::string sealOverPaddedPage(std::size_t blanks)
{
    ZipEntries entries = entriesOf(*validatetest::sealPackage());
    entries.at("Doc_0/Pages/Page_0/Content.xml") += std::string(blanks, ' ');
    return marvane::test::buildZip(entries);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: ofd_hostile_packages FOLDER [NAME...]\n");
        return 2;
    }
    const std::size_t megabyte = std::size_t(1) << 20;
    const struct {
        const char *name;
        std::string (*make)();
    } packages[] = {
        {"signatures_10_declaring_256mb", [] { return signatureDescriptions(10); }},
        {"signatures_100_declaring_256mb", [] { return signatureDescriptions(100); }},
        {"pages_5_declaring_256mb", pagesDeclaring256MB},
        {"publicres_250mb_drawparams", [] { return publicResOfDrawParams(250 * megabyte); }},
        {"publicres_20mb_drawparams", [] { return publicResOfDrawParams(20 * megabyte); }},
        {"publicres_comment_160mb_of_dashes", [] { return publicResCommentOfDashes(160 * megabyte); }},
        {"annotation_files_8_of_100mb", [] { return annotationFiles(8, 100 * megabyte); }},
        // Annotations with remarks: few enough elements for a page to read all eight files.
        {"annotation_files_8_of_100mb_with_remarks",
         [] {
             return annotationFiles(8, 100 * megabyte,
                                    R"(<ofd:Annot ID="#" Type="Highlight" Remark=")" + std::string(200, 'r') +
                                        R"("><ofd:Appearance Boundary="0 0 10 10"/></ofd:Annot>)");
         }},
        {"custom_tags_250mb", [] { return customTags(250 * megabyte); }},
        {"outline_1000000_entries", [] { return outlineOf(1000000); }},
        {"outline_one_entry_of_1000000", [] { return outlineOfOneEntry(1000000); }},
        {"attributes_250mb_one_element", [] { return attributesOfOneElement(250 * megabyte); }},
        {"path_data_250mb_one_path", [] { return pathDataOfOnePath(250 * megabyte); }},
        {"deltax_100mb_one_text", [] { return deltaXOfOneText(100 * megabyte); }},
        // The longest path data and DeltaX list one node may hold, read in pieces and drawn.
        {"path_data_60mb_one_path", [] { return pathDataOfOnePath(60 * megabyte); }},
        {"deltax_60mb_one_text", [] { return deltaXOfOneText(60 * megabyte); }},
        {"page_list_1000000_entries_one_part", [] { return pageListNamingOnePart(1000000); }},
        {"docbodies_20_naming_one_document_2mb", [] { return bodiesNamingOneDocument(20, 2 * megabyte); }},
        {"docbodies_40_naming_one_document_10mb", [] { return bodiesNamingOneDocument(40, 10 * megabyte); }},
        {"seals_1000_over_4mb_of_parts", [] { return sealsOverSharedParts(1000, 4); }},
        {"seals_1000_over_400_parts_of_10kb", [] { return sealsOverSharedParts(1000, 400); }},
        {"seal_naming_1mb_part_500000_times", [] { return sealNamingOnePart(500000); }},
        {"signatures_60_of_100mb_before_a_seal", [] { return heavySignaturesFirst(60, 10); }},
        {"long_names_16_missing_picture", [] { return longNamesAndAMissingName("picture"); }},
        {"long_names_16_missing_font", [] { return longNamesAndAMissingName("font"); }},
        {"long_names_16_missing_signatures", [] { return longNamesAndAMissingName("signatures"); }},
        {"two_letter_names_1000_missing_fonts", [] { return twoLetterNamesAndMissing("fonts"); }},
        {"two_letter_names_1000_missing_pictures", [] { return twoLetterNamesAndMissing("pictures"); }},
        {"two_letter_names_1000_missing_pages", twoLetterNamesAndMissingPages},
        {"pages_100000_found_by_their_names_inside", [] { return pagesFoundByTheirNamesInside(100000); }},
        {"pages_100000_written_exactly", [] { return pagesFoundByTheirNamesInside(100000, true); }},
        {"page_of_100000_templates", [] { return pageOfManyTemplates(100000); }},
        {"page_of_20000_fonts", [] { return pageOfManyFonts(20000); }},
        {"names_100000_crowding_std_hash", [] { return hundredThousandNames(true); }},
        {"names_100000_ordinary", [] { return hundredThousandNames(false); }},
        {"page_comment_70mb", [] { return commentOf(70 * megabyte, false); }},
        {"document_comment_70mb", [] { return commentOf(70 * megabyte, true); }},
        {"deltax_200mb_one_text_doctype", [] { return deltaXAfterADoctype(200 * megabyte); }},
        {"deltax_60mb_one_text_doctype", [] { return deltaXAfterADoctype(60 * megabyte); }},
        {"seal_naming_1mb_part_450000_times", [] { return sealNamingOnePart(450000); }},
        {"signatures_3_of_20000_certificates", [] { return signaturesOfManyCertificates(3, 20000); }},
        {"descriptions_40_of_one_value_of_20000_certificates",
         [] { return signaturesOfManyCertificates(40, 20000, false); }},
        {"seal_over_page_padded_with_1mb_of_blanks", [] { return sealOverPaddedPage(1100000); }},
        // Signatures listed before two real seals, spending the whole check's work or one signature's bytes.
        {"two_seals_after_a_signature_of_65535kib",
         [] { return twoSealsAfterHeavySignatures(1, 1, 65535 * std::uint64_t(1024), false); }},
        {"two_seals_page_changed_after_120_signatures_of_100mb",
         [] { return twoSealsAfterHeavySignatures(120, 100, std::uint64_t(1) << 20, true); }},
        {"two_seals_after_20_signatures_of_100mb",
         [] { return twoSealsAfterHeavySignatures(20, 100, std::uint64_t(1) << 20, false); }},
        {"two_seals_after_60_signatures_of_100mb",
         [] { return twoSealsAfterHeavySignatures(60, 100, std::uint64_t(1) << 20, false); }},
        // Signatures listed before two real seals, each with a bound of its own: a description of 64 MiB of blanks
        // less 1 KiB, 8,192 descriptions of 8 KiB, 560 signatures each naming 975,786 bytes of zeros of its own,
        // and sixteen of 100 MB with page 1 changed (check these on a copy grown after the open too).
        {"two_seals_after_a_description_of_64mib_less_1kib",
         [] { return twoSealsAfterHeavySignatures(1, 1, 1024, false, (std::size_t(64) << 20) - 1024 - 600); }},
        {"two_seals_after_8192_descriptions_of_8kib",
         [] { return twoSealsAfterHeavySignatures(8192, 1, 1024, false, 8192 - 600); }},
        {"two_seals_after_560_signatures_of_975786_bytes",
         [] { return twoSealsAfterHeavySignatures(560, 1, 975786, false); }},
        // Each just within a floor of its own: the most a package of a thousand junk signatures makes the check read.
        {"two_seals_after_1000_signatures_of_2000000_bytes",
         [] { return twoSealsAfterHeavySignatures(1000, 1, 2000000, false); }},
        {"two_seals_page_changed_after_16_signatures_of_100mb",
         [] { return twoSealsAfterHeavySignatures(16, 100, std::uint64_t(1) << 20, true); }},
        {"signatures_100000_naming_missing_descriptions", [] { return missingDescriptions(100000); }},
        {"seals_8000_on_page_1", [] { return sealsOnOnePage(8000, 8 << 10); }},
        {"two_seals_after_8000_junk_stamps_of_their_own_pictures",
         [] { return twoSealsAfterStampingJunk(8000, 0, false, 8 << 10); }},
        {"two_seals_after_8000_junk_stamps_of_64kib_of_zeros",
         [] { return twoSealsAfterStampingJunk(8000, 64 << 10, false, 0); }},
        {"two_seals_after_8000_junk_stamps_of_the_second_seal",
         [] { return twoSealsAfterStampingJunk(8000, 0, true, 0); }},
        // Many seals, each with its own signed value and SM2 signature: what one check keeps of them.
        {"seals_2000_of_one_signer", [] { return distinctSeals(2000, true); }},
        {"seals_5000_of_one_signer", [] { return distinctSeals(5000, true); }},
        {"seals_2000_each_with_its_own_certificates", [] { return distinctSeals(2000, false); }},
        {"signature_over_22mb_and_2000_parts_of_zeros", [] { return signatureOverNoiseAndZeros(21 * megabyte, 2000); }},
        {"signatures_60_naming_40_long_missing_locations_before_a_seal",
         [] { return signaturesNamingLongMissingLocations(60, 40); }},
        {"composite_units_4_of_63mb_deltax", [] { return compositeUnitsOfLongDeltaX(4, 63 * megabyte, 1); }},
        {"composite_units_4_of_63mb_deltax_in_2_files", [] { return compositeUnitsOfLongDeltaX(4, 63 * megabyte, 2); }},
    };
    QDir().mkpath(argv[1]);
    const std::vector<std::string> wanted(argv + 2, argv + argc);
    for (const auto &package : packages) {
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), package.name) == wanted.end())
            continue;
        const std::string bytes = package.make();
        std::ofstream out(std::string(argv[1]) + "/" + package.name + ".ofd", std::ios::binary);
        out << bytes;
        std::fprintf(stderr, "%s.ofd: %zu bytes\n", package.name, bytes.size());
    }
    return 0;
}
