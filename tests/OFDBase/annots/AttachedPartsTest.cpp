// Attachment lists, custom tag lists and extension lists, on small parts and on the real documents.
#include "Attachment/Attachments.h"
#include "Attachment/CustomTags.h"
#include "Attachment/Extensions.h"

#include "package/ZipArchive.h"

#include <gtest/gtest.h>

#include "AnnotsTestSupport.h"
#include "LogLines.h"
#include "TestSupport.h"

namespace {

using ofd::ST_TID;

// Wraps body in a complete part. The root name is passed without its prefix, which is added here
// to both tags; elements inside body must carry "ofd:" themselves.
std::string part(const char *root, const std::string &body)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:") + root +
           " xmlns:ofd=\"http://www.ofdspec.org/2016\">" + body + "</ofd:" + root + ">";
}

TEST(Attachments, RecordsInFileOrderWithTheirDefaults)
{
    ofd::Attachments::List list;
    // The reader fills the list it was constructed with, so the results are checked on list and
    // not on the reader.
    ofd::Attachments reader(list);
    // Three records from full to bare: the first leaves out Visible and Usage, the second has no
    // location or ModDate, and the third has an empty FileLoc and no attributes at all.
    ASSERT_TRUE(reader.loadStream(part("Attachments", R"(
        <ofd:Attachment ID="1" Name="Gao" Format="jpg" CreationDate="2020-05-20" ModDate="2020/04/23 16:02:18"
                        Size="35.638671875"><ofd:FileLoc>/Doc_0/Res/eg_tulip.jpg</ofd:FileLoc></ofd:Attachment>
        <ofd:Attachment Name="hidden" Visible="false" Usage="Original" CreationDate="1589932800"/>
        <ofd:Attachment><ofd:FileLoc></ofd:FileLoc></ofd:Attachment>)")));
    ASSERT_EQ(list.size(), 3u);

    const ofd::Attachment &first = *list[0];
    EXPECT_EQ(first.getID(), "1");
    EXPECT_EQ(first.getAttachmentName(), "Gao");
    EXPECT_EQ(first.getFormat(), "jpg");
    // A date without a time counts as midnight UTC. This is 1589932800, the same instant the
    // second record writes as a plain number.
    EXPECT_EQ(first.getCreationDate(), annotstest::utcSeconds(2020, 5, 20));
    EXPECT_EQ(first.getModDate(), annotstest::utcSeconds(2020, 4, 23, 16, 2, 18));
    EXPECT_DOUBLE_EQ(first.getSize(), 35.638671875);
    // Visible and Usage are not written on this record, so these two lines check the defaults:
    // visible, and the text "none".
    EXPECT_TRUE(first.getVisible());
    EXPECT_EQ(first.getUsage(), "none");
    EXPECT_EQ(first.getFileLoc().getOriginalLocPath(), "/Doc_0/Res/eg_tulip.jpg");

    EXPECT_FALSE(list[1]->getVisible());
    EXPECT_EQ(list[1]->getUsage(), "Original");
    EXPECT_EQ(list[1]->getCreationDate(), 1589932800u);
    // A date that is not written reads as 0, and so does a missing size.
    EXPECT_EQ(list[1]->getModDate(), 0u);
    EXPECT_DOUBLE_EQ(list[1]->getSize(), 0);

    EXPECT_EQ(list[2]->getAttachmentName(), "");
    // An empty FileLoc element gives an invalid location, yet the record itself is kept.
    EXPECT_FALSE(list[2]->getFileLoc().isValid());
}

TEST(Attachments, AppendsToTheListItWasGivenAndReadsNothingWithoutTheListElement)
{
    // The list starts with one record, so a reader that cleared it before reading would leave one
    // entry instead of two.
    ofd::Attachments::List list{std::make_shared<ofd::Attachment>()};
    ofd::Attachments reader(list);
    EXPECT_TRUE(reader.loadStream(part("Attachments", R"(<ofd:Attachment Name="a"/>)")));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1]->getAttachmentName(), "a");

    ofd::Attachments::List none;
    ofd::Attachments other(none);
    // A well-formed part with another root counts as read although it adds nothing, while empty
    // text is a failure. Neither may touch the list.
    EXPECT_TRUE(other.loadStream(part("CustomTags", R"(<ofd:Attachment Name="a"/>)")));
    EXPECT_FALSE(other.loadStream(""));
    EXPECT_TRUE(none.empty());
}

// A package opened from the entries given.
std::shared_ptr<ofd::ZipArchive> package(const marvane::test::ZipEntries &entries)
{
    const std::string zip = marvane::test::buildZip(entries);
    auto archive = std::make_shared<ofd::ZipArchive>();
    // EXPECT records a failed open but still returns the archive, as ASSERT cannot be used in a
    // function that returns a value.
    EXPECT_TRUE(archive->openZipStream(std::vector<unsigned char>(zip.begin(), zip.end()),
                                       ofd::ZipArchive::ReadOnly));
    return archive;
}

TEST(Attachments, FilesAreLookedForButOnlyXmlPartsAreRead)
{
    // Later.BIN is not named by the list below; it waits for the direct lookup at the end, where
    // its mixed case matters.
    const auto zip = package({{"Doc_0/Attachs/invoice.xml", "<eInvoice><DocID>01</DocID></eInvoice>"},
                              {"Doc_0/Attachs/empty.xml", ""},
                              {"Doc_0/Res/picture.jpg", "\xff\xd8\xff\xe0 not read"},
                              {"Doc_0/Attachs/Later.BIN", "bytes"}});
    ofd::Attachments::List list;
    ofd::Attachments reader(list, zip.get(), "Doc_0");
    // Drops what was logged so far, so that the next call returns just the lines of this load.
    marvane::test::newLogLines();
    // The locations come in three forms: a bare name, looked for in Doc_0/Attachs; a path with a
    // leading slash; and a full path from the package root without one. The load succeeds although
    // one file is missing and another is empty.
    ASSERT_TRUE(reader.loadStream(part("Attachments", R"(
        <ofd:Attachment Name="invoice"><ofd:FileLoc>invoice.xml</ofd:FileLoc></ofd:Attachment>
        <ofd:Attachment Name="picture"><ofd:FileLoc>/Doc_0/Res/picture.jpg</ofd:FileLoc></ofd:Attachment>
        <ofd:Attachment Name="missing"><ofd:FileLoc>missing.bin</ofd:FileLoc></ofd:Attachment>
        <ofd:Attachment Name="empty"><ofd:FileLoc>Doc_0/Attachs/empty.xml</ofd:FileLoc></ofd:Attachment>)")));
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[2]->getAttachmentName(), "missing");
    // A record whose file is missing stays in the list with its location as written.
    EXPECT_EQ(list[2]->getFileLoc().getOriginalLocPath(), "missing.bin");

    const std::string log = marvane::test::newLogLines();
    // The searched texts repeat the log messages letter for letter, with the double space and
    // "faild", so a change of wording in the reader has to be repeated here.
    EXPECT_NE(log.find("parser xmlAttachmentByFileLoc succ Doc_0/Attachs/invoice.xml"), std::string::npos);
    EXPECT_NE(log.find("parser xmlAttachmentByFileLoc  Doc_0/Attachs/missing.bin faild, is empty"),
              std::string::npos);
    EXPECT_NE(log.find("parser xmlAttachmentByFileLoc  Doc_0/Attachs/empty.xml faild, is empty"),
              std::string::npos);
    // The picture exists, so it gives no failure line, and since its bytes are not read it gives
    // no success line either.
    EXPECT_EQ(log.find("picture.jpg"), std::string::npos) << "a binary attachment was read at open";

    ofd::Attachment found;
    // The path leaves out Doc_0 and is in lower case, while the entry is Doc_0/Attachs/Later.BIN:
    // the lookup starts from the document's directory and ignores case.
    found.setFileLoc(ofd::ST_Loc("attachs/later.bin"));
    EXPECT_TRUE(reader.xmlAttachmentByFileLoc(&found));
    EXPECT_FALSE(reader.xmlAttachmentByFileLoc(nullptr));
    ofd::Attachments withoutPackage(list);
    // The same attachment that was found a moment ago is not found by a reader built without a
    // package.
    EXPECT_FALSE(withoutPackage.xmlAttachmentByFileLoc(&found));
}

TEST(AttachmentsCorpus, AttachmentListsOfTheRealDocuments)
{
    ofd::Attachments::List picture;
    ofd::Attachments pictureReader(picture);
    // corpusEntry gives an empty string for a missing package or entry, and loadStream refuses
    // empty text, so an absent corpus file stops the test here.
    ASSERT_TRUE(pictureReader.loadStream(annotstest::corpusEntry("ofd/attachment.ofd", "Doc_0/Attachments.xml")));
    ASSERT_EQ(picture.size(), 1u);
    EXPECT_EQ(picture[0]->getAttachmentName(), "Gao");
    EXPECT_EQ(picture[0]->getCreationDate(), annotstest::utcSeconds(2020, 5, 20));
    EXPECT_DOUBLE_EQ(picture[0]->getSize(), 35.638671875);
    EXPECT_EQ(picture[0]->getFileLoc().getOriginalLocPath(), "/Doc_0/Res/eg_tulip.jpg");

    ofd::Attachments::List invoice;
    ofd::Attachments invoiceReader(invoice);
    ASSERT_TRUE(
        invoiceReader.loadStream(annotstest::corpusEntry("ofd/jbig2_attachment.ofd", "Doc_0/Attachs/Attachments.xml")));
    ASSERT_EQ(invoice.size(), 1u);
    EXPECT_EQ(invoice[0]->getID(), "119");
    EXPECT_EQ(invoice[0]->getAttachmentName(), "original_invoice");
    EXPECT_EQ(invoice[0]->getFormat(), "xml");
    // This list writes a time as well as a date; losing the time would give midnight, 57738
    // seconds earlier.
    EXPECT_EQ(invoice[0]->getCreationDate(), annotstest::utcSeconds(2020, 4, 23, 16, 2, 18));
    EXPECT_DOUBLE_EQ(invoice[0]->getSize(), 2.4922);
    EXPECT_FALSE(invoice[0]->getVisible());
    EXPECT_EQ(invoice[0]->getFileLoc().getOriginalLocPath(), "original_invoice.xml");
}

TEST(CustomTags, LocationsAsChildElementsOrAttributes)
{
    ofd::CustomTags::List list;
    ofd::CustomTags reader(list);
    // One tag with nothing in it, one with its locations as child elements, one with them as
    // attributes. The empty tag still takes the first place in the list.
    ASSERT_TRUE(reader.loadStream(part("CustomTags", R"(
        <ofd:CustomTag/>
        <ofd:CustomTag TypeID="fp" NameSpace="http://example.org/fp">
          <ofd:SchemaLoc>fp.xsd</ofd:SchemaLoc><ofd:FileLoc>Tag_Invoice.xml</ofd:FileLoc>
        </ofd:CustomTag>
        <ofd:CustomTag TypeID="old" SchemaLoc="a.xsd" FileLoc="a.xml"/>)")));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->getTypeID(), "");
    EXPECT_EQ(list[0]->getNameSpace(), "");
    EXPECT_FALSE(list[0]->getSchemaLoc().isValid());
    EXPECT_FALSE(list[0]->getFileLoc().isValid());
    EXPECT_EQ(list[1]->getTypeID(), "fp");
    EXPECT_EQ(list[1]->getNameSpace(), "http://example.org/fp");
    EXPECT_EQ(list[1]->getSchemaLoc().getOriginalLocPath(), "fp.xsd");
    EXPECT_EQ(list[1]->getFileLoc().getOriginalLocPath(), "Tag_Invoice.xml");
    // Attributes stand in for the child elements, and both forms end up behind the same getters.
    EXPECT_EQ(list[2]->getSchemaLoc().getOriginalLocPath(), "a.xsd");
    EXPECT_EQ(list[2]->getFileLoc().getOriginalLocPath(), "a.xml");
}

TEST(CustomTagsCorpus, TagListsOfTheRealDocuments)
{
    const struct {
        const char *package;
        const char *typeId;
        const char *fileLoc;
    } documents[] = {
        {"ofd/path_unstd.ofd", "cert", "Tag_Certificate.xml"},
        {"ofd/seal_v4_annots_attachments.ofd", "fp", "Tag_Invoice.xml"},
    };
    // An ASSERT that fails leaves the whole test, so the documents after the failing one are not
    // checked in that run.
    for (const auto &document : documents) {
        ofd::CustomTags::List list;
        ofd::CustomTags reader(list);
        ASSERT_TRUE(reader.loadStream(annotstest::corpusEntry(document.package, "Doc_0/Tags/CustomTags.xml")));
        ASSERT_EQ(list.size(), 1u) << document.package;
        EXPECT_EQ(list[0]->getTypeID(), document.typeId);
        EXPECT_EQ(list[0]->getFileLoc().getOriginalLocPath(), document.fileLoc);
    }
}

TEST(Extensions, PropertiesReferencesAndDates)
{
    ofd::Extensions::List list;
    ofd::Extensions reader(list);
    // The first extension has a child of each kind looked at here, and the second has a reference
    // and a date in forms that do not parse as the first one's do.
    ASSERT_TRUE(reader.loadStream(part("Extensions", R"(
        <ofd:Extension AppName="Writer" Company="Maker" AppVersion="2.1" Date="2021-03-04" RefId="42">
          <ofd:Property Name="colour" Type="string">red</ofd:Property>
          <ofd:Property Name="count">3</ofd:Property>
          <ofd:Data>ignored</ofd:Data>
        </ofd:Extension>
        <ofd:Extension RefId="x42" Date="20210304"/>)")));
    ASSERT_EQ(list.size(), 2u);
    const ofd::Extension &first = *list[0];
    EXPECT_EQ(first.getAppName(), "Writer");
    EXPECT_EQ(first.getCompany(), "Maker");
    EXPECT_EQ(first.getAppVersion(), "2.1");
    EXPECT_EQ(first.getDate(), annotstest::utcSeconds(2021, 3, 4));
    EXPECT_EQ(first.getRefId(), ST_TID(42));
    const auto properties = first.getPropertys();
    ASSERT_EQ(properties.size(), 2u);
    EXPECT_EQ(properties[0].getName(), "colour");
    EXPECT_EQ(properties[0].getValue(), "red");
    EXPECT_EQ(properties[0].getType(), "string");
    EXPECT_EQ(properties[1].getName(), "count");
    // A property without a Type is kept, with an empty type.
    EXPECT_EQ(properties[1].getType(), "");
    // The Data child leaves no trace: it is not counted as a property and fills neither of these
    // lists.
    EXPECT_TRUE(first.getDatas().empty());
    EXPECT_TRUE(first.getExtendDatas().empty());

    // A reference that does not start with a number gives 0; the 42 after the "x" is not picked
    // out.
    EXPECT_EQ(list[1]->getRefId(), ST_TID(0));
    // Without separators the digits are a plain number, not 4 March 2021, so they come back
    // unchanged.
    EXPECT_EQ(list[1]->getDate(), 20210304u);
    EXPECT_TRUE(list[1]->getPropertys().empty());

    ofd::Extensions::List none;
    ofd::Extensions other(none);
    // As with attachments, a different root element is no error, but the extension inside it is
    // not taken.
    EXPECT_TRUE(other.loadStream(part("Attachments", "<ofd:Extension AppName=\"x\"/>")));
    EXPECT_TRUE(none.empty());
}

}  // namespace
