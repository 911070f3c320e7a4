/*
 * Checks the element name wrapper and the XML part base class: how a part is parsed, handed to its
 * subclass's analyser and read through the text and integer helpers. The subclasses here copy what
 * xmlAnalyzer() sees into members, so a test loads first and compares those members afterwards.
 * Damaged XML still reaches the analyser, while empty text or a missing file does not. Loading is
 * expected to print nothing, so several tests capture standard output; GoogleTest allows one such
 * capture at a time, and each must be ended before the next begins.
 */
#include "basicStructure/ElementName.h"
#include "basicStructure/xmlObject.h"

#include <fstream>

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

using ofd::element::Name;

TEST(ElementName, AlwaysCarriesTheOfdPrefix)
{
    // The prefix is added unless the text already starts with exactly "ofd:". Letter case and the
    // colon both count, so OFD:x becomes ofd:OFD:x and a bare ofd becomes ofd:ofd.
    const struct {
        Name name;
        const char *qualified;
    } cases[] = {
        {Name("Page"), "ofd:Page"},         {Name("ofd:Page"), "ofd:Page"}, {Name(std::string("Page")), "ofd:Page"},
        {Name(""), "ofd:"},                 {Name(), "ofd:"},               {Name("OFD:x"), "ofd:OFD:x"},
        {Name("ofd"), "ofd:ofd"},           {Name("ofd:"), "ofd:"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.name.toString(), c.qualified);

    Name assigned;
    // Assignment follows the same rule as construction, for a literal and for a std::string.
    assigned = "Action";
    EXPECT_EQ(assigned.toString(), "ofd:Action");
    assigned = std::string("ofd:Res");
    EXPECT_EQ(assigned.toString(), "ofd:Res");
}

// Records what the analyser saw: the root element's name and a child's text.
class RecordingPart : public ofd::xmlObject {
public:
    // The node passed in is the parent of the part's top element, so first_child() is that
    // element. After a failed parse there may be none; pugixml's null nodes then give empty names
    // and children, so no check is needed.
    bool xmlAnalyzer(const pugi::xml_node &root) override
    {
        ++analyses;
        rootName = root.first_child().name();
        docRoot = getEleText(root.first_child().child("ofd:DocBody"), "DocRoot");
        return answer;
    }
    // Counts the calls, which tells an analyser that was never run from one that ran and found
    // nothing.
    int analyses = 0;
    std::string rootName;
    std::string docRoot;
    // Has to be set before loading, because the load passes it on as its own result.
    bool answer = true;
};

// Count has blanks around its number, Empty has no text and Bad starts with a letter; the element
// reader test relies on all three.
const char *kPackageRoot =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<ofd:OFD xmlns:ofd=\"http://www.ofdspec.org/2016\" Version=\"1.0\">"
    "<ofd:DocBody><ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot><ofd:Count> 42 </ofd:Count>"
    "<ofd:Empty/><ofd:Bad>x1</ofd:Bad></ofd:DocBody></ofd:OFD>";

// Both loaders give an element's text the same way, also where the in-place parse keeps it as the element's
// own value: blanks only, plain text, and text followed by more text of another kind.
TEST(XmlObject, KeepsAnElementsTextAsWrittenWhicheverWayItLoads)
{
    class CodePart : public ofd::xmlObject {
    public:
        bool xmlAnalyzer(const pugi::xml_node &root) override
        {
            // The text is read in two ways because pugixml can store it in a child node or in the
            // element itself, and both ways have to find it in either case.
            const pugi::xml_node code = root.first_child().child("ofd:TextCode");
            text = code.text().get();
            value = code.child_value();
            return true;
        }
        // The starting value differs from every expected text, so an analyser that did not run
        // cannot pass.
        std::string text = "unset";
        std::string value = "unset";
    };
    // pugixml drops text made of blanks alone unless told to keep it, so the first row fails if a
    // loader parses with the default options. The last row expects just the a, since the CDATA
    // section is a separate piece of text.
    const struct {
        const char *content;
        const char *expected;
    } cases[] = {{" ", " "}, {"abc", "abc"}, {"M 0 0 L 9 9", "M 0 0 L 9 9"}, {"a<![CDATA[b]]>", "a"}};
    for (const auto &c : cases) {
        const std::string part = std::string("<ofd:TextObject xmlns:ofd=\"http://www.ofdspec.org/2016\">"
                                             "<ofd:TextCode X=\"1\" Y=\"2\">") +
                                 c.content + "</ofd:TextCode></ofd:TextObject>";
        CodePart copied, inPlace;
        // An in-place parse writes into its buffer and leaves the tree pointing into it, so it
        // gets a copy of its own, which must stay alive while the tree is read.
        std::string text = part;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(copied.loadStream(part));
        EXPECT_TRUE(inPlace.loadInPlace(text.data(), text.size()));
        testing::internal::GetCapturedStdout();
        for (const CodePart *loaded : {&copied, &inPlace}) {
            EXPECT_EQ(loaded->text, c.expected) << c.content;
            EXPECT_EQ(loaded->value, c.expected) << c.content;
        }
    }
}

TEST(XmlObject, LoadsFromTextAndFromFile)
{
    RecordingPart fromText;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(fromText.loadStream(kPackageRoot));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(fromText.rootName, "ofd:OFD");
    EXPECT_EQ(fromText.docRoot, "Doc_0/Document.xml");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path file = dir.filePath("OFD.xml").toStdString();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(file) << kPackageRoot;
    RecordingPart fromFile;
    fromFile.answer = false;  // the analyser's answer is the load's answer
    testing::internal::CaptureStdout();
    EXPECT_FALSE(fromFile.loadFile(file));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(fromFile.analyses, 1);
    EXPECT_EQ(fromFile.docRoot, "Doc_0/Document.xml");
}

TEST(XmlObject, NothingToLoadReturnsFalseSilently)
{
    RecordingPart part;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(part.loadStream(""));
    EXPECT_FALSE(part.loadFile("/nonexistent/folder/OFD.xml"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // A false result alone could also come from an analyser; the zero count shows it was never
    // called.
    EXPECT_EQ(part.analyses, 0);
}

TEST(XmlObject, MalformedPartStillReachesTheAnalyser)
{
    const struct {
        const char *text;
        const char *rootName;
        const char *docRoot;
    } cases[] = {
        {"<a", "a", ""},  // unfinished: the element exists in the partial tree
        // Cut off after the DocRoot element: the analyser sees the tree built so far.
        {"<ofd:OFD><ofd:DocBody><ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot><ofd:Doc", "ofd:OFD",
         "Doc_0/Document.xml"},
        {"<ofd:OFD></ofd:Other>", "ofd:OFD", ""},
        {"\xFF\xFE garbage", "", ""},
    };
    for (const auto &c : cases) {
        RecordingPart part;
        testing::internal::CaptureStdout();
        // The result is the analyser's answer, not the parse verdict, so it is true for broken XML
        // too. A caller that cares about the damage has to look at parseResult().
        EXPECT_TRUE(part.loadStream(c.text));
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed, "") << "the verdict goes to the log";
        EXPECT_NE(part.parseResult().status, pugi::status_ok);
        EXPECT_EQ(part.analyses, 1);
        EXPECT_EQ(part.rootName, c.rootName);
        EXPECT_EQ(part.docRoot, c.docRoot);
    }
}

TEST(XmlObject, OtherPrefixesOrDefaultNamespaceReadAsOfd)
{
    // RecordingPart looks for names with the ofd: prefix, so finding the text shows that loading
    // mapped the part's own prefix to it. The fourth part mixes two prefixes bound to the same
    // URI.
    const char *parts[] = {
        "<x:OFD xmlns:x=\"http://www.ofdspec.org/2016\"><x:DocBody><x:DocRoot>a</x:DocRoot></x:DocBody></x:OFD>",
        "<OFD xmlns=\"http://www.ofdspec.org/2016\"><DocBody><DocRoot>a</DocRoot></DocBody></OFD>",
        // A prefix that only starts like "ofd", and one declared further down the tree.
        "<ofdx:OFD xmlns:ofdx=\"http://www.ofdspec.org/2016\"><ofdx:DocBody><ofdx:DocRoot>a</ofdx:DocRoot>"
        "</ofdx:DocBody></ofdx:OFD>",
        "<ofd:OFD xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:DocBody xmlns:y=\"http://www.ofdspec.org/2016\">"
        "<y:DocRoot>a</y:DocRoot></ofd:DocBody></ofd:OFD>",
        // The usual declaration, spaced out: nothing to rename.
        "<ofd:OFD xmlns:ofd = \"http://www.ofdspec.org/2016\"><ofd:DocBody><ofd:DocRoot>a</ofd:DocRoot>"
        "</ofd:DocBody></ofd:OFD>",
    };
    for (const char *text : parts) {
        RecordingPart part;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(part.loadStream(text));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(part.docRoot, "a") << "the OFD namespace is known by its URI, whatever its prefix";
    }
}

TEST(XmlObject, ElementReaders)
{
    RecordingPart part;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(part.loadStream(kPackageRoot));
    testing::internal::GetCapturedStdout();
    // The static readers take any node, so they get one from a document parsed directly with
    // pugixml, independent of how a part loads.
    pugi::xml_document doc;
    doc.load_string(kPackageRoot);
    const pugi::xml_node body = doc.child("ofd:OFD").child("ofd:DocBody");
    // Blanks around the number are skipped. A missing element and one without a number both give
    // 0, so the caller cannot tell them from a real zero.
    EXPECT_EQ(ofd::xmlObject::getEleInt(body, "Count"), 42);
    EXPECT_EQ(ofd::xmlObject::getEleInt(body, "Missing"), 0);
    EXPECT_EQ(ofd::xmlObject::getEleInt(body, "Bad"), 0);
    EXPECT_EQ(ofd::xmlObject::getEleText(body, "Empty"), "");
    EXPECT_EQ(ofd::xmlObject::getEleText(body, "Missing"), "");
    EXPECT_EQ(ofd::xmlObject::getEleText(body, "ofd:DocRoot"), "Doc_0/Document.xml");
    // The root element's own text, looked up by its name.
    EXPECT_EQ(part.getRootEleText("DocBody"), "");
    // OFD is the root here but holds only child elements, so it has no text of its own; DocBody is
    // not the root at all.
    EXPECT_EQ(part.getRootEleText("OFD"), "");
    RecordingPart single;
    testing::internal::CaptureStdout();
    single.loadStream("<ofd:Count>7</ofd:Count>");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(single.getRootEleInt("Count"), 7);
    EXPECT_EQ(single.getRootEleText("Count"), "7");
}

TEST(XmlObject, SecondLoadReplacesTheFirst)
{
    RecordingPart part;
    testing::internal::CaptureStdout();
    part.loadStream("<ofd:A><ofd:DocBody><ofd:DocRoot>one</ofd:DocRoot></ofd:DocBody></ofd:A>");
    // The second part has no DocBody, so an empty docRoot shows that nothing of the first tree is
    // found any more.
    part.loadStream("<ofd:B/>");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(part.analyses, 2);
    EXPECT_EQ(part.rootName, "ofd:B");
    EXPECT_EQ(part.docRoot, "");
}

TEST(XmlObject, IsSharedThroughSharedPointers)
{
    // shared_from_this() needs an object already owned by a shared_ptr and throws
    // std::bad_weak_ptr otherwise. The count of 2 shows that both pointers share one ownership
    // record.
    auto part = std::make_shared<RecordingPart>();
    std::shared_ptr<ofd::xmlObject> base = part->shared_from_this();
    EXPECT_EQ(base.get(), part.get());
    EXPECT_EQ(part.use_count(), 2);
    // Nothing has been loaded into this part, so its file name and its XML text are empty.
    EXPECT_EQ(base->getXmlFileName(), "");
    EXPECT_EQ(base->xmlToString(), "");
}

}  // namespace
