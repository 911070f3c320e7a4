// The package's signatures model: the signatures list, the signature descriptions, the kind labels and the
// seal picture for the renderer.

#include "SES/VersionParser.h"
#include "SignatureFixtures.h"
#include "Signatures/DescriptionLocations.h"
#include "Signatures/StampAnnotEntity.h"

#include <gtest/gtest.h>

using namespace validatetest;

namespace {

// A failed parse is recorded as a test failure, but the object is still returned, so the caller
// goes on with whatever was read. The text must make loadStream return true, which even a foreign
// root such as <Other/> does.
std::shared_ptr<ofd::Signature> description(const std::string &xml)
{
    auto signature = std::make_shared<ofd::Signature>();
    EXPECT_TRUE(signature->loadStream(xml));
    return signature;
}

// Only opens the root element: each text built on it has to end with </ofd:Signature>.
const std::string kOpen = "<ofd:Signature xmlns:ofd=\"http://www.ofdspec.org/2016\">";

TEST(SignaturesList, MaxSignIdNumberRule)
{
    // An optional s or S followed by digits alone is taken and padded to three digits, so "7"
    // gives s007, while "1234" keeps all four. Any other text falls back to s000 instead of
    // keeping its leading digits, as "12a" shows. The number has to fit a signed 32-bit int:
    // 2147483647 is kept and 2147483648 gives s000.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"0", "s001"},   {"7", "s007"},  {"s12", "s012"}, {"S12", "s012"},   {"s0", "s000"},
        {"s", "s000"},   {"x5", "s000"}, {"12a", "s000"}, {"", "s000"},      {"1234", "s1234"},
        {"2147483648", "s000"}, {"s2147483647", "s2147483647"},
    };
    for (const auto &[text, expected] : cases) {
        // A new list for each case, so that an s000 comes from the text under test and not from a
        // value set before it. No package is needed to set or read the number.
        ofd::Signatures list(nullptr);
        list.setMaxSignId(text);
        EXPECT_EQ(list.getMaxSignId(), expected) << "MaxSignId \"" << text << "\"";
    }
}

TEST(SignaturesList, KindLabels)
{
    // The match is exact in case, and a missing kind counts as a seal: "" gives 0, the same as
    // "Seal". Unknown text gives -1, which turns back into an empty label, so a label does not
    // always survive the way there and back.
    EXPECT_EQ(ofd::getLabelSigType("Seal"), 0);
    EXPECT_EQ(ofd::getLabelSigType(""), 0);
    EXPECT_EQ(ofd::getLabelSigType("Sign"), 1);
    EXPECT_EQ(ofd::getLabelSigType("sign"), -1);
    EXPECT_EQ(ofd::getLabelSigType("SEAL"), -1);
    EXPECT_EQ(ofd::getSigTypeLabel(0), "Seal");
    EXPECT_EQ(ofd::getSigTypeLabel(1), "Sign");
    EXPECT_EQ(ofd::getSigTypeLabel(-1), "");
    EXPECT_EQ(ofd::getSigTypeLabel(2), "");
}

TEST(SignaturesList, EntriesAndTheirDescriptionFiles)
{
    // The second description is put in with no bytes, so a lookup by name finds it but there is
    // nothing to parse. The list then mixes a relative location, a location from the root and a
    // kind in the wrong case.
    auto package = sealPackage();
    package->put("Doc_0/Signs/Sign_1/Signature.xml", std::string());  // present but empty
    package->put("Doc_0/Signs/Signatures.xml",
                 std::string("<ofd:Signatures xmlns:ofd=\"x\"><ofd:MaxSignId>s003</ofd:MaxSignId>"
                             "<ofd:Signature ID=\"1\" BaseLoc=\"Sign_0/Signature.xml\" Relative=\"r\"/>"
                             "<ofd:Signature ID=\"2\" Type=\"Sign\" BaseLoc=\"/Doc_0/Signs/Sign_1/Signature.xml\"/>"
                             "<ofd:Signature ID=\"3\" Type=\"sign\" BaseLoc=\"/Doc_0/Signs/Sign_0/Signature.xml\"/>"
                             "</ofd:Signatures>"));
    // The ofd prefix is bound to "x" in this list and the entries still load, so the namespace
    // address itself is not compared.
    auto list = loadSignatures(package, "Doc_0/Signs/Signatures.xml");
    EXPECT_EQ(list->getMaxSignId(), "s003");
    // The two collections differ on purpose: the infos hold all three entries as written, the
    // signatures only those whose description could be loaded. Entry 2 is dropped from the second,
    // so an index into one must not be used for the other: signatures[1] is entry 3.
    ASSERT_EQ(list->getSignatureInfos().size(), 3u);
    EXPECT_EQ(list->getSignatureInfos()[0].getRelative(), "r");
    EXPECT_EQ(list->getSignatureInfos()[1].getType(), 1);
    // An unknown kind does not keep an entry out: entry 3 has type -1 and its description is still
    // loaded below.
    EXPECT_EQ(list->getSignatureInfos()[2].getType(), -1);
    ASSERT_EQ(list->getSignatures().size(), 2u) << "the empty description file loads no signature";
    EXPECT_EQ(list->getSignatures()[0].second.getID(), "1");
    EXPECT_EQ(list->getSignatures()[0].second.getBaseLoc().getOriginalLocPath(), "Sign_0/Signature.xml")
        << "the entry keeps its location as written; the file was found by containment";
    EXPECT_EQ(list->getSignatures()[1].second.getID(), "3");
    EXPECT_TRUE(list->hasSignature());
    EXPECT_EQ(list->descriptionPath(ofd::ST_Loc("Sign_9/Signature.xml")), "Doc_0/Signs/Sign_9/Signature.xml")
        << "not in the package: joined below the current document's Signs folder";
    // A location with a leading slash is returned as written, slash included, and nothing of the
    // current document's folder is put in front of it.
    EXPECT_EQ(list->descriptionPath(ofd::ST_Loc("/Signs/Sign_9/Signature.xml")), "/Signs/Sign_9/Signature.xml");
}

TEST(SignaturesList, EmptyOrForeignTextLoadsNothing)
{
    ofd::Signatures empty(nullptr);
    // The return value tells whether the text could be parsed, not whether it listed anything.
    // Empty text gives false; well-formed XML with unprefixed elements gives true and no entries,
    // so a caller has to ask hasSignature as well.
    EXPECT_FALSE(empty.loadStream(""));
    ofd::Signatures foreign(nullptr);
    EXPECT_TRUE(foreign.loadStream("<Signatures><Signature BaseLoc=\"x\"/></Signatures>"));
    EXPECT_TRUE(foreign.getSignatureInfos().empty());
    EXPECT_FALSE(foreign.hasSignature());
}

TEST(SignatureDescription, ReadsEveryPart)
{
    // The text holds two references and two stamps so that the order of each can be checked, a
    // file name outside ASCII, and a Clip that is one number short.
    auto signature = description(
        kOpen + "<ofd:SignedInfo><ofd:Provider ProviderName=\"P\" Company=\"C\" Version=\"2.0\"/>"
                "<ofd:SignatureMethod>1.2.156.10197.1.501</ofd:SignatureMethod>"
                "<ofd:SignatureDateTime>20201010151120</ofd:SignatureDateTime>"
                "<ofd:References CheckMethod=\"1.2.156.10197.1.401\"><ofd:Reference FileRef=\"/Doc_0/文档.xml\">"
                "<ofd:CheckValue>AAAA</ofd:CheckValue></ofd:Reference><ofd:Reference FileRef=\"/OFD.xml\">"
                "<ofd:CheckValue>BBBB</ofd:CheckValue></ofd:Reference></ofd:References>"
                "<ofd:StampAnnot ID=\"7\" PageRef=\"12\" Boundary=\"1 2 3 4\" Clip=\"0 0 3\"/>"
                "<ofd:StampAnnot ID=\"8\" PageRef=\"13\" Boundary=\"5 6 7 8\"/>"
                "<ofd:Seal><ofd:ImageLoc>seal.png</ofd:ImageLoc></ofd:Seal></ofd:SignedInfo>"
                "<ofd:SignedValue>/Doc_0/Signs/Sign_0/SignedValue.dat</ofd:SignedValue></ofd:Signature>");
    const ofd::SignedInfo *info = signature->getSignedInfo();
    EXPECT_EQ(info->getProvider().getProviderName(), "P");
    EXPECT_EQ(info->getProvider().getCompany(), "C");
    EXPECT_EQ(info->getProvider().getVersion(), "2.0");
    EXPECT_EQ(info->getSignatureMethod(), "1.2.156.10197.1.501");
    EXPECT_EQ(info->getReferences().getCheckMethod(), "1.2.156.10197.1.401");
    ASSERT_EQ(info->getReferences().getReferences().size(), 2u);
    EXPECT_EQ(info->getReferences().getReferences()[0].getFileRef().getOriginalLocPath(), "/Doc_0/文档.xml");
    EXPECT_EQ(info->getReferences().getReferences()[1].getCheckValue(), "BBBB");
    // The list holds /OFD.xml and the lookup finds it in another case and without its slash;
    // doubled slashes and "." steps are dropped as well. The whole path has to agree, so a
    // different file in the same folder is not found.
    EXPECT_TRUE(info->getReferences().hasFile(ofd::ST_Loc("/ofd.XML")));
    EXPECT_TRUE(info->getReferences().hasFile(ofd::ST_Loc("OFD.xml"))) << "package paths compare in their plain form";
    EXPECT_TRUE(info->getReferences().hasFile(ofd::ST_Loc("//Doc_0/./文档.xml")));
    EXPECT_FALSE(info->getReferences().hasFile(ofd::ST_Loc("Doc_0/Other.xml")));
    ASSERT_EQ(info->getStampAnnots().size(), 2u);
    EXPECT_EQ(info->getStampAnnots()[0].getPageRef().value, 12u);
    // The third number of a box is its width, hence 3 from "1 2 3 4". A box with too few numbers
    // is not filled in part: "0 0 3" reads as zero throughout.
    EXPECT_DOUBLE_EQ(info->getStampAnnots()[0].getBoundary().width, 3.0);
    EXPECT_TRUE(info->getStampAnnots()[0].getClip().isZero()) << "three numbers give 0 0 0 0";
    // A seal that is not empty may still have no BaseLoc, so code that wants the seal file must
    // test that location by itself.
    EXPECT_FALSE(info->getSeal().isEmpty()) << "an ImageLoc alone is a seal";
    EXPECT_FALSE(info->getSeal().getBaseLoc().isValid());
    EXPECT_EQ(signature->getSignedValue().getOriginalLocPath(), "/Doc_0/Signs/Sign_0/SignedValue.dat");
}

TEST(SignatureDescription, MissingPartsStayEmpty)
{
    // With a root that is no Signature the parts stay empty, but getSignedInfo still gives an
    // object that can be asked.
    auto noSignature = description("<Other/>");
    EXPECT_FALSE(noSignature->getSignedValue().isValid());
    EXPECT_TRUE(noSignature->getSignedInfo()->getSignatureMethod().empty());

    // The method and the reference are both present in this text, yet neither is kept: without a
    // Provider the rest of SignedInfo is left unread.
    auto noProvider = description(kOpen + "<ofd:SignedInfo><ofd:SignatureMethod>X</ofd:SignatureMethod>"
                                          "<ofd:References CheckMethod=\"SM3\"><ofd:Reference FileRef=\"/a\"/>"
                                          "</ofd:References></ofd:SignedInfo></ofd:Signature>");
    EXPECT_TRUE(noProvider->getSignedInfo()->getSignatureMethod().empty());
    EXPECT_TRUE(noProvider->getSignedInfo()->getReferences().getReferences().empty());

    // A CheckMethod element of its own, placed after the References, replaces the one in their
    // attribute: SM3 is read first and MD5 is what remains.
    auto override = description(kOpen + "<ofd:SignedInfo><ofd:Provider ProviderName=\"P\"/>"
                                        "<ofd:References CheckMethod=\"SM3\"/><ofd:CheckMethod>MD5</ofd:CheckMethod>"
                                        "</ofd:SignedInfo></ofd:Signature>");
    EXPECT_EQ(override->getSignedInfo()->getReferences().getCheckMethod(), "MD5");
    EXPECT_TRUE(override->getSignedInfo()->getSeal().isEmpty());
}

// The entry each location written in Doc_0/Signs/Sign_1/Signature.xml means, with a second signature in
// Sign_0: beside the description, from the root, and the loose name search last, which never takes a file of
// the other signature's folder.
TEST(SignatureDescription, LocationsStartFromTheDescriptionsFolder)
{
    auto package = std::make_shared<MemoryPackage>();
    // The content of each entry is its own path, so the bytes read later prove which entry was
    // opened and not merely that one was.
    for (const char *entry : {"Doc_0/Signs/Sign_0/Signature.xml", "Doc_0/Signs/Sign_0/SignedValue.dat",
                              "Doc_0/Signs/Sign_0/Pictures/pic.png", "Doc_0/Signs/Sign_1/Signature.xml",
                              "Doc_0/Signs/Sign_1/Seal.esl", "Doc_0/Signs/Sign_1/Sub/x.dat",
                              "Doc_0/Pages/Page_0/Content.xml", "Doc_0/Res/pic.png"})
        package->put(entry, std::string(entry));
    // The folder list names this description's own folder too. It must not shut that folder out,
    // or Seal.esl beside the description would not be found.
    const ofd::DescriptionLocations locations(
        package, "Doc_0/Signs/Sign_1/Signature.xml",
        ofd::DescriptionLocations::foldersOf({"Doc_0/Signs/Sign_0/Signature.xml", "Doc_0/Signs/Sign_1/Signature.xml"}));
    // An empty second text means that no entry may be found. For pic.png the search meets the copy
    // in Sign_0/Pictures first, passes over it and takes Doc_0/Res/pic.png; SignedValue.dat exists
    // only in Sign_0, so it gives nothing. The path with four ".." climbs above the root from a
    // folder three levels deep, and is refused without falling back to a search for Seal.esl.
    const std::pair<const char *, const char *> cases[] = {
        {"Seal.esl", "Doc_0/Signs/Sign_1/Seal.esl"},
        {"./Sub/x.dat", "Doc_0/Signs/Sign_1/Sub/x.dat"},
        {"Sub\\x.dat", "Doc_0/Signs/Sign_1/Sub/x.dat"},
        {"/Doc_0/Signs/Sign_1/Seal.esl", "Doc_0/Signs/Sign_1/Seal.esl"},
        // Named outright, another signature's file is read: later signatures protect earlier ones.
        {"/Doc_0/Signs/Sign_0/SignedValue.dat", "Doc_0/Signs/Sign_0/SignedValue.dat"},
        {"../Sign_0/SignedValue.dat", "Doc_0/Signs/Sign_0/SignedValue.dat"},
        // Written from the root without the slash.
        {"Doc_0/Pages/Page_0/Content.xml", "Doc_0/Pages/Page_0/Content.xml"},
        // The loose search, last: anywhere but in the other signature's folder.
        {"Page_0/Content.xml", "Doc_0/Pages/Page_0/Content.xml"},
        {"pic.png", "Doc_0/Res/pic.png"},
        {"SignedValue.dat", ""},
        {"/SignedValue.dat", ""},
        {"../../../../Seal.esl", ""},
        {"", ""},
    };
    for (const auto &[written, expected] : cases) {
        SCOPED_TRACE(written);
        EXPECT_EQ(locations.entryOf(ofd::ST_Loc(written)), expected);
        const auto bytes = locations.read(ofd::ST_Loc(written));
        // A location that means no entry has to give no value at all, not an empty run of bytes.
        EXPECT_EQ(bytes.has_value(), *expected != '\0');
        if (bytes)
            EXPECT_EQ(std::string(bytes->begin(), bytes->end()), expected);
    }
    // A description read from no package entry takes every location from the root.
    const ofd::DescriptionLocations fromRoot(package, "",
                                             ofd::DescriptionLocations::foldersOf({"Doc_0/Signs/Sign_0/Signature.xml"}));
    // There is no Seal.esl at the root, so the loose search finds it. Sign_1 may be searched here
    // because only the folder of Sign_0 was listed.
    EXPECT_EQ(fromRoot.entryOf(ofd::ST_Loc("Seal.esl")), "Doc_0/Signs/Sign_1/Seal.esl");
}

TEST(StampAnnotEntity, CarriesTheSealPicture)
{
    // sealPackage fills parts with the pieces it built, so the signed value can be parsed here
    // without finding it through the package.
    SealParts parts;
    auto package = sealPackage({}, &parts);
    auto list = loadSignatures(package, "Doc_0/Signs/Signatures.xml");
    ASSERT_EQ(list->getSignatures().size(), 1u);
    // A copy, so the entities below do not depend on the list for the stamps they are given.
    const ofd::SignedInfo info = *list->getSignatures()[0].first->getSignedInfo();

    ofd::StampAnnotEntity entity(ofd::VersionParser::parseSES_SignatureVersion(parts.signedValue), info);
    EXPECT_EQ(entity.getImgType(), "PNG");
    // The picture is the plain text "picture", so the type PNG cannot have been worked out from
    // the bytes.
    const std::vector<unsigned char> picture = entity.getImageByte();
    EXPECT_EQ(std::string(picture.begin(), picture.end()), "picture");
    ASSERT_EQ(entity.getStampAnnots().size(), 1u);
    EXPECT_EQ(entity.getStampAnnots()[0].getPageRef().value, 3u);
    ASSERT_NE(entity.getHolder(), nullptr);
    EXPECT_EQ(entity.getHolder()->getVersion(), 4);

    // 30 00 is an empty DER SEQUENCE, so it holds no seal to take a picture from. The entity can
    // still be built and asked, and answers with empty values.
    ofd::StampAnnotEntity noPicture(ofd::VersionParser::parseSES_SignatureVersion({0x30, 0x00}), info);
    EXPECT_TRUE(noPicture.getImageByte().empty());
    EXPECT_TRUE(noPicture.getImgType().empty());
    ofd::StampAnnotEntity empty;
    EXPECT_EQ(empty.getHolder(), nullptr);
}

}  // namespace

// The descriptions of a document sealed again and again name the same parts with the same digests: read
// together, their references hold those texts once, and each its own where they differ.
TEST(SignatureDescription, DescriptionsReadTogetherHoldTheTextsTheyShareOnce)
{
    const auto list = loadSignatures(sealPackage({}, nullptr, 3), "Doc_0/Signs/Signatures.xml");
    ASSERT_EQ(list->getSignatures().size(), 3u);
    // The return type has to be spelled out: a lambda would otherwise return a copy of the vector,
    // and the addresses compared below would belong to copies.
    const auto referencesOf = [&list](size_t index) -> const std::vector<ofd::Reference> & {
        return list->getSignatures()[index].first->getSignedInfo()->getReferences().getReferences();
    };
    const std::vector<ofd::Reference> &first = referencesOf(0);
    for (size_t index = 1; index < 3; ++index) {
        const std::vector<ofd::Reference> &other = referencesOf(index);
        // References are compared by position, so the descriptions must name equally many before
        // the loop indexes both.
        ASSERT_EQ(other.size(), first.size());
        for (size_t at = 0; at < first.size(); ++at) {
            // Path and digest are shared as a pair. Equal addresses mean one stored text, and they
            // are expected exactly when both texts agree; a reference with the same path but
            // another digest holds its own copy of both.
            const bool alike = other[at].getFileRef().text() == first[at].getFileRef().text() &&
                               other[at].getCheckValue() == first[at].getCheckValue();
            EXPECT_EQ(&other[at].getFileRef() == &first[at].getFileRef(), alike) << other[at].getFileRef().text();
            EXPECT_EQ(&other[at].getCheckValue() == &first[at].getCheckValue(), alike);
        }
    }
    // Without this the loop would also pass if no pair agreed and nothing was shared.
    EXPECT_EQ(&referencesOf(2)[0].getFileRef(), &first[0].getFileRef()) << "OFD.xml, unchanged by the seals";
    EXPECT_EQ(referencesOf(2)[0].getFileRef().text(), "/OFD.xml");
}
