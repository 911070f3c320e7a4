// The file handler: opening packages from a path and from bytes, the document list, closing, and the
// broken packages that must fail the open (or lose only the damaged part) without throwing.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "Document/Document.h"
#include "Document/Page.h"
#include "EngineFixtures.h"
#include "IFileHandler.h"
#include "LogLines.h"
#include "Signatures/Signatures.h"

using namespace marvane::test;

namespace {

// Built during static initialisation through a function of another source file, so that function
// may rely only on constants that need no constructor to run.
const std::string kOnePage = layerPage(R"(<ofd:PathObject ID="3" Boundary="0 0 10 10"/>)");

// The smallest package that opens. The document root is named from the package root, but the page
// location is relative to Doc_0. Each call returns a fresh map, so a test can replace or add
// single entries without touching the others.
ZipEntries onePagePackage()
{
    return {{"OFD.xml", ofdRoot()},
            {"Doc_0/Document.xml", documentRoot("", {"Pages/Page_0/Content.xml"})},
            {"Doc_0/Pages/Page_0/Content.xml", kOnePage}};
}

// BaseLoc is relative to the folder of the list itself: with the list at
// Doc_0/Signs/Signatures.xml, the description is read from Doc_0/Signs/Sign_0/Signature.xml.
const std::string kSignatureList = R"(<?xml version="1.0"?><ofd:Signatures xmlns:ofd="http://www.ofdspec.org/2016">
  <ofd:MaxSignId>1</ofd:MaxSignId><ofd:Signature ID="1" Type="Seal" BaseLoc="Sign_0/Signature.xml"/></ofd:Signatures>)";

}  // namespace

TEST(FileHandler, OpensFromAPathAndCannotOpenAgainAfterClosing)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("one.ofd");
    ASSERT_TRUE(writeZip(path, onePagePackage()));
    // GetOFDObject returns a raw pointer that the caller owns, hence the unique_ptr.
    std::unique_ptr<ofd::IFileHandler> handler(ofd::GetOFDObject());
    ASSERT_TRUE(handler->openFile(path.toStdString()));
    EXPECT_TRUE(handler->isOpened());
    ASSERT_NE(handler->getCurrDoc(), nullptr);
    EXPECT_EQ(handler->getDocCount(), 1);
    EXPECT_EQ(handler->getCurrDoc()->getPageCount(), 1);
    EXPECT_FALSE(handler->hasSignature());

    handler->closeFile();
    EXPECT_FALSE(handler->isOpened());
    EXPECT_EQ(handler->getCurrDoc(), nullptr);
    EXPECT_EQ(handler->getDocCount(), 0);
    // The file is still on disk and opened before, so this refusal can only come from the handler
    // having been closed. The overload taking bytes must refuse in the same way.
    EXPECT_FALSE(handler->openFile(path.toStdString()));
    const std::string bytes = buildZip(onePagePackage());
    EXPECT_FALSE(handler->openFile(std::vector<unsigned char>(bytes.begin(), bytes.end())));
}

TEST(FileHandler, IndexesOutsideTheDocumentsChangeNothing)
{
    auto handler = openEntries(onePagePackage());
    ofd::IDocument *current = handler->getCurrDoc();
    // With one document only index 0 is valid: -1 lies below the range, 1 equals the count and 2
    // lies past it.
    for (int index : {-1, 1, 2}) {
        EXPECT_EQ(handler->getDocByIndex(index), nullptr) << index;
        // The call's result is not looked at here, so the current document is compared afterwards
        // to show that a bad index left it alone.
        handler->setCurDoc(index);
        EXPECT_EQ(handler->getCurrDoc(), current) << index;
    }
    EXPECT_EQ(handler->getDocByIndex(0), current);
    for (int page : {-1, 1})
        EXPECT_EQ(current->findPageByNo(page), nullptr) << page;
    ASSERT_NE(current->findPageByNo(0), nullptr);
    EXPECT_EQ(current->findPageByNo(0)->getCurPageNo(), 0);
}

TEST(FileHandler, KeepsItsOwnCopyOfTheBytes)
{
    ZipEntries entries = onePagePackage();
    entries["Doc_0/Document.xml"] = documentRoot("<ofd:PublicRes>PublicRes.xml</ofd:PublicRes>",
                                                 {"Pages/Page_0/Content.xml"});
    // The picture is found by joining the folder of the resource file, its BaseLoc and the media
    // file name: Doc_0, Res and pic.png give Doc_0/Res/pic.png.
    entries["Doc_0/PublicRes.xml"] = R"(<ofd:Res xmlns:ofd="x" BaseLoc="Res"><ofd:MultiMedias>
        <ofd:MultiMedia ID="5" Type="Image"><ofd:MediaFile>pic.png</ofd:MediaFile></ofd:MultiMedia>
        </ofd:MultiMedias></ofd:Res>)";
    entries["Doc_0/Res/pic.png"] = "picture bytes";
    ofd::OFDFileHandler handler;
    {
        const std::string zip = buildZip(entries);
        std::vector<unsigned char> bytes(zip.begin(), zip.end());
        ASSERT_TRUE(handler.openFile(bytes));
        // The caller's buffer is overwritten and then freed at the end of the block, before the
        // picture is read. A handler that only pointed into it would return zeros or read released
        // memory.
        std::fill(bytes.begin(), bytes.end(), 0);
    }
    const std::vector<unsigned char> image = handler.getImage(ofd::ST_TID(5));
    EXPECT_EQ(std::string(image.begin(), image.end()), "picture bytes");
}

TEST(FileHandler, BrokenPackagesFailTheOpen)
{
    ofd::OFDFileHandler empty;
    EXPECT_FALSE(empty.openFile(std::vector<unsigned char>()));

    const std::string whole = buildZip(onePagePackage());
    // Each case breaks a later stage of the open: the archive, the package root, then the document
    // root. Half a zip fails because its directory of entries stands at the end. The last case is
    // well-formed XML whose root element is not ofd:Document.
    const std::pair<const char *, std::string> cases[] = {
        {"not a zip", "plain text, not an archive"},
        {"truncated zip", whole.substr(0, whole.size() / 2)},
        {"no OFD.xml", buildZip({{"Doc_0/Document.xml", documentRoot("", {})}})},
        {"OFD.xml not XML", buildZip({{"OFD.xml", "<ofd:OFD"}})},
        {"document root missing", buildZip({{"OFD.xml", ofdRoot({"Doc_9/Document.xml"})}})},
        {"document root empty", buildZip({{"OFD.xml", ofdRoot()}, {"Doc_0/Document.xml", ""}})},
        {"document root of another namespace prefix",
         buildZip({{"OFD.xml", ofdRoot()}, {"Doc_0/Document.xml", "<x:Document xmlns:x=\"y\"/>"}})},
    };
    for (const auto &[name, bytes] : cases) {
        ofd::OFDFileHandler handler;
        EXPECT_FALSE(handler.openFile(std::vector<unsigned char>(bytes.begin(), bytes.end()))) << name;
        EXPECT_FALSE(handler.isOpened()) << name;
        EXPECT_EQ(handler.getCurrDoc(), nullptr) << name;
        // Closing after a failed open belongs to the case too, since callers may close without
        // looking at the result.
        handler.closeFile();
    }
    ofd::OFDFileHandler missing;
    EXPECT_FALSE(missing.openFile(std::string("/nonexistent/folder/none.ofd")));
    // The same failures through the interface and the overload taking a path, with files from the
    // corpus.
    for (const char *broken : {"ofd/not_a_zip.ofd", "ofd/missing_ofd_xml.ofd"}) {
        std::unique_ptr<ofd::IFileHandler> handler(ofd::GetOFDObject());
        EXPECT_FALSE(handler->openFile(corpusPath(broken).toStdString())) << broken;
    }
}

TEST(FileHandler, DamagedPartsLoseOnlyThemselves)
{
    const std::string page = layerPage(R"(<ofd:PathObject ID="3"/><ofd:PathObject ID="4"/><ofd:PathObject ID="5"/>)");
    // Page 0 is whole, page 1 has no entry, page 2 is cut off inside the tag of its third object,
    // and page 3 holds a text with a malformed DeltaX followed by a sound path. DefaultCS is not a
    // number either.
    const ZipEntries entries = {
        {"OFD.xml", ofdRoot()},
        {"Doc_0/Document.xml",
         documentRoot("<ofd:DefaultCS>abc</ofd:DefaultCS>",
                      {"Pages/Page_0/Content.xml", "Pages/Missing/Content.xml", "Pages/Page_2/Content.xml",
                       "Pages/Page_3/Content.xml"})},
        {"Doc_0/Pages/Page_0/Content.xml", page},
        {"Doc_0/Pages/Page_2/Content.xml", page.substr(0, page.find("ID=\"5\""))},
        {"Doc_0/Pages/Page_3/Content.xml",
         layerPage(R"(<ofd:TextObject ID="6" Boundary="0 0 1 1" Font="1" Size="2">
             <ofd:TextCode X="0" Y="1" DeltaX="g x 1 zz">abc</ofd:TextCode></ofd:TextObject>
             <ofd:PathObject ID="7"/>)")},
    };
    auto handler = openEntries(entries);
    auto *document = handler->currentDocument();
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->getPageCount(), 4);
    EXPECT_EQ(document->getCommonData()->getDefaultCS().value, 0u);
    // Counts the objects of the first layer. A page that could not be read has no layers, so that
    // is checked before the first one is taken.
    const auto objectsOn = [document](int index) {
        const auto &layers = document->getPages()[static_cast<size_t>(index)]->getContent()->getLayers();
        return layers.empty() ? size_t(0) : layers[0]->getPageBlocks().size();
    };
    EXPECT_EQ(objectsOn(0), 3u);
    EXPECT_EQ(objectsOn(1), 0u);
    // The missing page keeps its place and number, so the pages after it do not move up.
    EXPECT_EQ(document->getPages()[1]->getCurPageNo(), 1);
    // The cut falls just before ID="5", so two objects are complete. The bound is a minimum
    // because the half-written third may or may not be counted.
    EXPECT_GE(objectsOn(2), 2u);
    // The text whose offsets cannot be expanded is kept as read (its layout fails where it is drawn or its
    // text extracted); the path after it is read too.
    EXPECT_EQ(objectsOn(3), 2u);
}

TEST(FileHandler, DefaultColourSpaceMustBeAWholeNumber)
{
    // Spaces around the number are accepted, but trailing letters void it: "7a" gives 0, not 7.
    // 99999999999999 is more than 32 bits can hold and must give 0 rather than a truncated value.
    // None of these texts stops the document from opening.
    const std::pair<const char *, unsigned long long> cases[] = {{"7", 7}, {" 12 ", 12}, {"", 0},
                                                                 {"7a", 0}, {"99999999999999", 0}, {"-3", 0}};
    for (const auto &[text, expected] : cases) {
        ZipEntries entries = onePagePackage();
        entries["Doc_0/Document.xml"] = documentRoot(std::string("<ofd:DefaultCS>") + text + "</ofd:DefaultCS>",
                                                     {"Pages/Page_0/Content.xml"});
        auto handler = openEntries(entries);
        ASSERT_NE(handler->currentDocument(), nullptr) << text;
        EXPECT_EQ(handler->currentDocument()->getCommonData()->getDefaultCS().value, expected) << text;
    }
}

TEST(FileHandler, ASecondBodyWithoutReadableRootIsSkipped)
{
    ZipEntries entries = onePagePackage();
    // Doc_1 has no entry in the package. A missing root fails the open when it is the only one,
    // but here the first body still gives a document, so the count is 1 and not 2.
    entries["OFD.xml"] = ofdRoot({"Doc_0/Document.xml", "Doc_1/Document.xml"});
    auto handler = openEntries(entries);
    EXPECT_EQ(handler->getDocCount(), 1);
    EXPECT_EQ(handler->getCurrDoc(), handler->getDocByIndex(0));
}

TEST(FileHandler, TheLastBodyNamingASignatureListWins)
{
    ZipEntries entries = onePagePackage();
    entries["Doc_1/Document.xml"] = documentRoot("", {"Pages/Page_0/Content.xml"});
    entries["Doc_1/Pages/Page_0/Content.xml"] = kOnePage;
    entries["Doc_0/Signs/Signatures.xml"] = kSignatureList;
    // A list without any signature, so hasSignature tells which of the two lists was used.
    entries["Doc_1/Signs/Signatures.xml"] = R"(<ofd:Signatures xmlns:ofd="x"/>)";

    // The lists are crossed: the first body names the empty list in Doc_1, the last the filled one
    // in Doc_0. The result therefore depends on the order of the bodies, not on the folder each
    // document lies in.
    entries["OFD.xml"] = ofdRoot({"Doc_0/Document.xml", "Doc_1/Document.xml"},
                                 {"Doc_1/Signs/Signatures.xml", "Doc_0/Signs/Signatures.xml"});
    auto signedLast = openEntries(entries);
    EXPECT_EQ(signedLast->getDocCount(), 2);
    EXPECT_TRUE(signedLast->hasSignature());
    EXPECT_EQ(signedLast->getSignaturesObject().lock()->getSignatureInfos().at(0).getBaseLoc().getOriginalLocPath(),
              "Sign_0/Signature.xml");
    // The default path comes from the first body, although the signatures loaded are those of the
    // last.
    EXPECT_EQ(signedLast->getDefaultDocSignaturesPath().getOriginalLocPath(), "Doc_1/Signs/Signatures.xml");

    // With the order swapped the empty list comes last, and the filled one before it must not show
    // through.
    entries["OFD.xml"] = ofdRoot({"Doc_0/Document.xml", "Doc_1/Document.xml"},
                                 {"Doc_0/Signs/Signatures.xml", "Doc_1/Signs/Signatures.xml"});
    EXPECT_FALSE(openEntries(entries)->hasSignature());
}

TEST(FileHandler, ASignatureListNamedRelativelyIsFoundInTheDocumentFolder)
{
    ZipEntries entries = onePagePackage();
    // Neither "Signatures.xml" as written nor "Doc_0/Signatures.xml" is an entry. The handler has
    // to find the list one folder deeper, in Doc_0/Signs.
    entries["OFD.xml"] = ofdRoot({"Doc_0/Document.xml"}, {"Signatures.xml"});
    entries["Doc_0/Signs/Signatures.xml"] = kSignatureList;
    EXPECT_TRUE(openEntries(entries)->hasSignature());
}

namespace {

size_t occurrencesOf(const std::string &text, const std::string &part)
{
    size_t count = 0;
    // The search moves on by one character, so overlapping matches count: "aa" occurs twice in
    // "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(FileHandler, BodiesNamingOneRootShareOneDocumentReadOnce)
{
    // Five bodies name one document root (and one signature list): the root, its page and the list are each
    // read once, and every body's document is that one.
    ZipEntries entries = onePagePackage();
    entries["OFD.xml"] = ofdRoot(std::vector<std::string>(5, "Doc_0/Document.xml"),
                                 std::vector<std::string>(5, "Doc_0/Signs/Signatures.xml"));
    entries["Doc_0/Signs/Signatures.xml"] = kSignatureList;
    // Drops the lines logged so far, so that the counts below cover this open alone.
    newLogLines();
    auto handler = openEntries(entries);
    ASSERT_EQ(handler->getDocCount(), 5);
    for (int index = 0; index < 5; ++index) {
        // The same pointer is expected for each index, not merely an equal document.
        EXPECT_EQ(handler->getDocByIndex(index), handler->getDocByIndex(0)) << index;
        // Asking for the size five times must not read the page again; the count of its reads
        // below would show it.
        EXPECT_EQ(handler->getDocByIndex(index)->findPageByNo(0)->getPageSize(), QSize(210, 297)) << index;
    }
    // Taken once and kept, because each call hands over only the lines logged since the one
    // before. A second call would leave the later counts with nothing to search.
    const std::string log = newLogLines();
    EXPECT_EQ(occurrencesOf(log, "zip fetchString:Doc_0/Document.xml"), 1u) << log.substr(0, 3000);
    EXPECT_EQ(occurrencesOf(log, "zip fetchString:Doc_0/Pages/Page_0/Content.xml"), 1u);
    EXPECT_EQ(occurrencesOf(log, "zip fetchString:Doc_0/Signs/Signatures.xml"), 1u);
    EXPECT_TRUE(handler->hasSignature());
    // One document stands behind five indexes here, so closing must cope with the repeats.
    handler->closeFile();
    EXPECT_EQ(handler->getDocCount(), 0);
}

TEST(FileHandler, SignatureDescriptionsAreReadOnceWhenFirstNeeded)
{
    // The open reads the signature list; each description is read by the first that needs it, once.
    ZipEntries entries = onePagePackage();
    entries["OFD.xml"] = ofdRoot({"Doc_0/Document.xml"}, {"Doc_0/Signs/Signatures.xml"});
    entries["Doc_0/Signs/Signatures.xml"] = kSignatureList;
    entries["Doc_0/Signs/Sign_0/Signature.xml"] =
        R"(<?xml version="1.0"?><ofd:Signature xmlns:ofd="http://www.ofdspec.org/2016"><ofd:SignedInfo>)"
        R"(<ofd:Provider ProviderName="p"/></ofd:SignedInfo></ofd:Signature>)";
    newLogLines();
    auto handler = openEntries(entries);
    ASSERT_TRUE(handler->hasSignature());
    const std::string description = "zip fetchString:Doc_0/Signs/Sign_0/Signature.xml";
    // This also uses up the lines of the open, so the next count covers only what happens after
    // this point.
    EXPECT_EQ(newLogLines().find(description), std::string::npos) << "read at open";
    // The handler gives out a weak pointer; holding the locked one keeps the signatures alive for
    // the rest of the test.
    const std::shared_ptr<ofd::Signatures> signatures = handler->getSignaturesObject().lock();
    ASSERT_NE(signatures, nullptr);
    ASSERT_EQ(signatures->getSignatures().size(), 1u);
    EXPECT_NE(signatures->getDescription(0), nullptr);
    // One read in total for listing the signatures and asking for the description, whichever of
    // the two caused it.
    EXPECT_EQ(occurrencesOf(newLogLines(), description), 1u);
    // Listing them again, now that the description is loaded, must be served from memory: the log
    // check after it finds no further read.
    EXPECT_EQ(signatures->getSignatures().size(), 1u);
    EXPECT_EQ(newLogLines().find(description), std::string::npos) << "read again";
}

}  // namespace
