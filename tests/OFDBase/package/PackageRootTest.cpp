/*
 * Feeds the text of a package's root part to `ofd::OFD::loadStream` and checks what the getters
 * then give, with no archive or file involved. The parsing tests share a fixture that moves the
 * process to another time zone, and each root is loaded before its bodies are asked for. A full
 * text checks the values read, while bare, foreign and cut-off texts check the defaults and
 * refusals. The `DocumentValues` tests parse nothing: they build the value types directly and
 * check their labels, defaults and setters.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>

#include "PosixTime.h"
#include "basicStructure/CT_DocInfo.h"
#include "basicStructure/CT_Permission.h"
#include "basicStructure/Version.h"
#include "package/OFD.h"

namespace {

using ofd::DocInfo::Usage;

// The first body fills in nearly everything, with traps: a repeated `CustomData` name, one without
// a name, and a `Version` without attributes. The second has only a `DocRoot` and an empty
// `Signatures`, so it shows what absent elements give. The expected counts and values in
// ReadsEveryDocumentBody depend on this text.
const char *const kTwoBodies = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:OFD xmlns:ofd="http://www.ofdspec.org/2016" Version="1.1" DocType="OFD-A">
  <ofd:DocBody>
    <ofd:DocInfo>
      <ofd:DocID>6f1e1c8a</ofd:DocID>
      <ofd:Title>标题</ofd:Title>
      <ofd:Author>Author A</ofd:Author>
      <ofd:Subject>Subject S</ofd:Subject>
      <ofd:Abstract>Abstract B</ofd:Abstract>
      <ofd:CreationDate>2023-05-01</ofd:CreationDate>
      <ofd:ModDate>2023-06-02T08:00:00</ofd:ModDate>
      <ofd:DocUsage>EBook</ofd:DocUsage>
      <ofd:Cover>/Doc_0/Res/cover.png</ofd:Cover>
      <ofd:Keywords><ofd:Keyword>one</ofd:Keyword><ofd:Keyword>二</ofd:Keyword><ofd:Keyword>three</ofd:Keyword></ofd:Keywords>
      <ofd:Creator>Maker</ofd:Creator>
      <ofd:CreatorVersion>2.0</ofd:CreatorVersion>
      <ofd:CustomDatas>
        <ofd:CustomData Name="k">first</ofd:CustomData>
        <ofd:CustomData Name="other">x</ofd:CustomData>
        <ofd:CustomData Name="k">second</ofd:CustomData>
        <ofd:CustomData>no name</ofd:CustomData>
      </ofd:CustomDatas>
    </ofd:DocInfo>
    <ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot>
    <ofd:Versions>
      <ofd:Version ID="7" Index="0" Current="no" BaseLoc="Versions/Version_0.xml"/>
      <ofd:Version ID="8" Index="1" Current="yes" BaseLoc="Versions/Version_1.xml"/>
      <ofd:Version/>
    </ofd:Versions>
    <ofd:Signatures>/Doc_0/Signs/Signatures.xml</ofd:Signatures>
  </ofd:DocBody>
  <ofd:DocBody>
    <ofd:DocRoot>Doc_1/Document.xml</ofd:DocRoot>
    <ofd:Signatures></ofd:Signatures>
  </ofd:DocBody>
</ofd:OFD>)";

// Dates are read and printed in UTC: a zone far east of UTC must not move them by a day.
class PackageRoot : public ::testing::Test {
protected:
    void SetUp() override
    {
        // POSIX writes the offset with its sign reversed, so CST-8 is eight hours ahead of UTC.
        setenv("TZ", "CST-8", 1);
        // The C library takes up the changed variable here; without this call, conversions that do
        // not reread TZ could keep the earlier zone.
        tzset();
    }
    void TearDown() override
    {
        // The zone belongs to the whole process, so it is removed again lest it reach the tests
        // that run afterwards.
        unsetenv("TZ");
        tzset();
    }
};

TEST_F(PackageRoot, ReadsEveryDocumentBody)
{
    ofd::OFD root;
    ASSERT_TRUE(root.loadStream(kTwoBodies));
    EXPECT_EQ(root.getVersion(), "1.1");
    EXPECT_EQ(root.getDocType(), "OFD-A");
    EXPECT_EQ(root.getNamespace(), "http://www.ofdspec.org/2016");
    // Stops the test unless there are two bodies, since the pointers to bodies 0 and 1 are
    // dereferenced below without a null check.
    ASSERT_EQ(root.getDocBodies().size(), 2u);
    EXPECT_EQ(root.getDocBody(), root.getDocBody(0));

    ofd::DocBody *first = root.getDocBody(0);
    const ofd::CT_DocInfo info = first->getDocInfo();
    EXPECT_EQ(info.getDocID(), "6f1e1c8a");
    // `getTile` gives the text of the `Title` element.
    EXPECT_EQ(info.getTile(), "标题");
    EXPECT_EQ(info.getAuthor(), "Author A");
    EXPECT_EQ(info.getSubject(), "Subject S");
    EXPECT_EQ(info.getAbstract(), "Abstract B");
    EXPECT_EQ(info.getCreator(), "Maker");
    EXPECT_EQ(info.getCreatorVersion(), "2.0");
    // A date without a time shows a zone mistake best: midnight of 2023-05-01 taken as local time
    // is 16:00 UTC on 2023-04-30, and would print as the day before. The modification time of
    // 08:00 would stay on its day.
    EXPECT_EQ(PosixTime::int64_t2date(static_cast<long long>(info.getCreationDate())), "2023-05-01");
    EXPECT_EQ(PosixTime::int64_t2date(static_cast<long long>(info.getModDate())), "2023-06-02");
    EXPECT_EQ(info.getDocUsage(), Usage::EBook);
    EXPECT_EQ(info.getCover().getOriginalLocPath(), "/Doc_0/Res/cover.png");
    // The keywords are read from a copy that is not const, so the list must also survive copying.
    ofd::CT_DocInfo copy = info;
    EXPECT_EQ(copy.getKeywords(), (std::vector<std::string>{"one", "二", "three"}));
    const auto datas = info.getCustomDatas();
    // Four entries give three keys: "k" occurs twice, "other" once, and the entry without a name
    // is kept under the empty string.
    EXPECT_EQ(datas.size(), 3u);
    EXPECT_EQ(datas.at("k"), "second") << "a later entry of the same name wins";
    EXPECT_EQ(datas.at(""), "no name");

    EXPECT_EQ(first->getDocRoot().getOriginalLocPath(), "Doc_0/Document.xml");
    EXPECT_EQ(first->getSignatures().getOriginalLocPath(), "/Doc_0/Signs/Signatures.xml");
    const std::vector<ofd::Version> &versions = first->getVersions();
    ASSERT_EQ(versions.size(), 3u);
    EXPECT_EQ(versions[0].getID(), 7u);
    EXPECT_FALSE(versions[0].getCurrent());
    EXPECT_EQ(versions[1].getIndex(), 1);
    EXPECT_TRUE(versions[1].getCurrent());
    EXPECT_EQ(versions[1].getBaseLoc().getOriginalLocPath(), "Versions/Version_1.xml");
    // The element without attributes still counts as a version, but is not current and has no
    // valid location.
    EXPECT_FALSE(versions[2].getCurrent());
    EXPECT_FALSE(versions[2].getBaseLoc().isValid());

    ofd::DocBody *second = root.getDocBody(1);
    EXPECT_EQ(second->getDocRoot().getOriginalLocPath(), "Doc_1/Document.xml");
    EXPECT_FALSE(second->getSignatures().isValid()) << "an empty signatures element names no list";
    EXPECT_TRUE(second->getVersions().empty());
    const ofd::CT_DocInfo none = second->getDocInfo();
    EXPECT_EQ(none.getDocID(), "");
    // A missing date reads as 0, not as an error.
    EXPECT_EQ(none.getCreationDate(), 0u);
    EXPECT_EQ(none.getDocUsage(), Usage::Normal);
    EXPECT_TRUE(none.getCustomDatas().empty());

    // With two bodies the valid indexes are 0 and 1; one step outside either end gives null.
    EXPECT_EQ(root.getDocBody(-1), nullptr);
    EXPECT_EQ(root.getDocBody(2), nullptr);
}

TEST_F(PackageRoot, MissingPiecesKeepTheirDefaults)
{
    ofd::OFD bare;
    // The prefix is not bound to a namespace here, yet the text loads, while the same elements
    // without the prefix are refused below.
    ASSERT_TRUE(bare.loadStream("<ofd:OFD><ofd:DocBody/></ofd:OFD>"));
    EXPECT_EQ(bare.getVersion(), "1.2");
    EXPECT_EQ(bare.getDocType(), "OFD");
    ASSERT_NE(bare.getDocBody(), nullptr);
    EXPECT_FALSE(bare.getDocBody()->getDocRoot().isValid());

    struct Case {
        const char *text;
        const char *why;
    };
    for (const Case &c : {Case{"", "empty part"}, Case{"<OFD><DocBody/></OFD>", "no ofd: prefix"},
                          Case{"<other:OFD xmlns:other=\"x\"/>", "another prefix"}, Case{"\x01\x02 not xml", "binary"}}) {
        // A new root for each text, so that no body can be left from an earlier case.
        ofd::OFD root;
        EXPECT_FALSE(root.loadStream(c.text)) << c.why;
        EXPECT_EQ(root.getDocBody(), nullptr) << c.why;
    }
    ofd::OFD opened;
    // The result of the load is not checked; what counts is that no body appears.
    opened.loadStream("<ofd:OFD");
    EXPECT_EQ(opened.getDocBody(), nullptr) << "cut off in the root element";
    // A part cut off after its first body still gives that body (the parser keeps what it read).
    ofd::OFD cut;
    EXPECT_TRUE(cut.loadStream("<ofd:OFD><ofd:DocBody><ofd:DocRoot>a.xml</ofd:DocRoot></ofd:DocBody><ofd:Doc"));
    ASSERT_NE(cut.getDocBody(), nullptr);
    EXPECT_EQ(cut.getDocBody()->getDocRoot().getOriginalLocPath(), "a.xml");
}

TEST(DocumentValues, UsageLabelsAreExact)
{
    // Matching is exact, including case: "EMagzine" is the accepted spelling, and both "emagzine"
    // and "EMagazine" fall back to `Normal`, as the empty label does.
    const std::pair<const char *, Usage> labels[] = {{"Normal", Usage::Normal},   {"EBook", Usage::EBook},
                                                     {"ENewsPaper", Usage::ENewsPaper}, {"EMagzine", Usage::EMagzine},
                                                     {"emagzine", Usage::Normal}, {"", Usage::Normal},
                                                     {"EMagazine", Usage::Normal}};
    for (const auto &[label, usage] : labels)
        EXPECT_EQ(ofd::DocInfo::getLabelToUsage(label), usage) << label;
    EXPECT_EQ(ofd::DocInfo::getUsageToLabel(Usage::EMagzine), "EMagzine");
    // A value outside the enumeration gives an empty label, not that of `Normal`, so the two
    // directions fall back differently.
    EXPECT_EQ(ofd::DocInfo::getUsageToLabel(static_cast<Usage>(7)), "");
}

TEST(DocumentValues, DefaultsGrantEverythingAndSayNothing)
{
    const ofd::CT_Permission permission;
    EXPECT_TRUE(permission.getEdit() && permission.getAnnot() && permission.getExport() &&
                permission.getSignature() && permission.getWatermark() && permission.getPrintScreen());
    EXPECT_TRUE(permission.getPrint().Printable);
    EXPECT_EQ(permission.getPrint().Copies, -1);
    EXPECT_EQ(permission.getValidPeriod().StartDate, 0);
    EXPECT_EQ(permission.getValidPeriod().EndDate, 0);

    ofd::CT_DocInfo info;
    EXPECT_EQ(info.getQualifiedName(), "ofd:DocInfo");
    EXPECT_TRUE(info.getKeywords().empty());
    EXPECT_FALSE(info.getCover().isValid());
    info.randomDocID();
    // The form of a random (version 4) UUID in lower case: the third group starts with 4 and the
    // fourth with 8, 9, a or b. The whole string must match, so braces or spaces around it would
    // fail.
    EXPECT_TRUE(std::regex_match(info.getDocID(), std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << info.getDocID();

    const ofd::Version version;
    EXPECT_FALSE(version.getCurrent());
    EXPECT_FALSE(version.getBaseLoc().isValid());

    ofd::DocBody body;
    EXPECT_EQ(body.getQualifiedName(), "ofd:DocBody");
    body.setVersions({version, version});
    // A setter that emptied its list before copying from a reference to that same list would leave
    // 0 versions instead of 2.
    body.setVersions(body.getVersions());
    EXPECT_EQ(body.getVersions().size(), 2u) << "assigning the list to itself changes nothing";
}

}  // namespace
