// The XML parts of the real documents through the part base and the simple types.
#include "basicStructure/AbbreviatedData.h"
#include "basicStructure/OFDUitls.h"
#include "basicStructure/ST_Box.h"
#include "basicStructure/ST_Loc.h"
#include "basicStructure/xmlObject.h"

#include <cmath>
#include <cstring>
#include <map>

#include <gtest/gtest.h>
#include <zip.h>

#include <QDir>

#include "RegexPathParse.h"
#include "TestSupport.h"

namespace {

// Entry name -> bytes of every .xml entry of a package; empty when the file is not a zip archive.
std::map<std::string, std::string> xmlEntries(const QString &package)
{
    std::map<std::string, std::string> entries;
    int error = 0;
    // The file name's temporary string lives until this statement ends, so the pointer taken from
    // it is good for the whole zip_open call.
    zip_t *archive = zip_open(package.toStdString().c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr)
        return entries;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0)
            continue;
        const std::string name = stat.name;
        // The length test has to come first, since size() - 4 on a shorter name would wrap round
        // to a huge offset. The comparison ignores case, so "A.XML" is kept too.
        if (name.size() < 4 || strcasecmp(name.c_str() + name.size() - 4, ".xml") != 0)
            continue;
        zip_file_t *file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (file == nullptr)
            continue;
        // stat.size is the uncompressed size, so one read can take the whole entry.
        std::string bytes(stat.size, '\0');
        const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
        // zip_fread gives the byte count or a negative value on error. A failed entry is left out
        // of the map, while an empty one stays as an empty string and is still handed to the
        // parser.
        if (read >= 0)
            entries[name] = bytes.substr(0, static_cast<size_t>(read));
    }
    zip_close(archive);
    return entries;
}

// The allowance is 0.6% of b but at least 0.0006, so the reference value belongs in b. For b = 297
// a difference of 1.782 passes; for b = 0.05 the floor of 0.0006 applies. NaN on either side
// compares false and counts as different.
bool near(double a, double b)
{
    return std::fabs(a - b) <= std::max(0.0006, 0.006 * std::fabs(b));
}

// Walks every element and reads the attribute and element kinds that use the simple types.
class WalkingPart : public ofd::xmlObject {
public:
    // The result only says whether the document had any content. What the checks find goes to
    // problems, so a caller has to look at both.
    bool xmlAnalyzer(const pugi::xml_node &root) override
    {
        walk(root);
        return root.first_child() != nullptr;
    }

    // Nothing resets these totals, so each XML part needs a WalkingPart of its own.
    int paths = 0, boxes = 0, deltas = 0, locations = 0, elements = 0;
    std::vector<std::string> problems;

private:
    // Depth first, an element before its children. Text and comment nodes are passed over, and the
    // node handed in is not itself counted.
    void walk(const pugi::xml_node &node)
    {
        for (const pugi::xml_node &child : node.children()) {
            if (child.type() != pugi::node_element)
                continue;
            ++elements;
            const std::string name = child.name();
            // Names are compared with their literal "ofd:" prefix. An element written with another
            // prefix still adds to elements and has its attributes checked, but its text is not.
            if (name == "ofd:AbbreviatedData")
                checkPath(child.child_value());
            if (name == "ofd:DocRoot" || name == "ofd:BaseLoc" || name == "ofd:FontFile" || name == "ofd:MediaFile")
                checkLocation(child.child_value());
            if (!child.attribute("BaseLoc").empty())
                checkLocation(child.attribute("BaseLoc").value());
            // empty() on a pugixml attribute means that it is absent, so Boundary="" still goes to
            // checkBox.
            for (const char *attribute : {"Boundary", "PhysicalBox"})
                if (!child.attribute(attribute).empty())
                    checkBox(child.attribute(attribute).value());
            for (const char *attribute : {"DeltaX", "DeltaY"})
                if (!child.attribute(attribute).empty())
                    checkDelta(child.attribute(attribute).value());
            walk(child);
        }
    }

    void checkPath(const std::string &text)
    {
        ++paths;
        const ofd::AbbreviatedData path(text);
        const std::list<ofd::OptVal> first = ofd::AbbreviatedData::parse(text);
        // First check: the reader's own tokens against the reference split, compared exactly.
        if (!marvane::test::sameOperations(first, marvane::test::regexPathParse(text)))
            problems.push_back("path tokens differ from the regular expression split: " + text);
        // Second check: print the parsed path and parse it again. Printing may round, so this
        // comparison goes through near() instead of bit equality.
        const std::list<ofd::OptVal> again = ofd::AbbreviatedData::parse(path.size() ? path.toString() : "");
        if (first.size() != again.size()) {
            problems.push_back("path does not print back: " + text);
            return;
        }
        // The equal sizes established above let b advance without an end test of its own.
        for (auto a = first.begin(), b = again.begin(); a != first.end(); ++a, ++b) {
            const std::vector<double> expected = a->expectValues(), printed = b->expectValues();
            for (size_t i = 0; i < expected.size(); ++i)
                if (!near(printed[i], expected[i]))
                    problems.push_back("path number changed by printing: " + text);
        }
    }

    void checkBox(const std::string &text)
    {
        ++boxes;
        const ofd::ST_Box box(text, " ");
        // A zero box is accepted only when the text consists of zeros, dots and blanks. "0 0 0.0
        // 0" passes, while "10 20 30 40" coming out as zero is reported as unread.
        if (box.width < 0 || box.height < 0 || (box.isZero() && text.find_first_not_of("0. ") != std::string::npos))
            problems.push_back("box not read: " + text);
    }

    void checkDelta(const std::string &text)
    {
        ++deltas;
        // The parsed deltas are thrown away, since the check is only that reading them does not
        // throw. Catching here records the text and lets the walk go on to the remaining elements.
        try {
            ofd::OFDUitls::parseDelta(ofd::ST_Array(text, " "));
        } catch (const std::exception &error) {
            problems.push_back("delta not read: " + text + " (" + error.what() + ")");
        }
    }

    void checkLocation(const std::string &text)
    {
        ++locations;
        const ofd::ST_Loc loc(text);
        // "Doc_0" is just a sample base folder. The resolved path must not be empty, but it is not
        // looked up in the package.
        if (!loc.isValid() || loc.toPath("Doc_0").empty())
            problems.push_back("location not read: " + text);
    }
};

TEST(CorpusParts, EveryXmlPartOfTheRealDocumentsLoads)
{
    const QDir folder(marvane::test::corpusDir() + "/ofd");
    const QStringList packages = folder.entryList({"*.ofd"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(packages.isEmpty()) << folder.path().toStdString();
    int parts = 0, paths = 0, boxes = 0, deltas = 0, locations = 0;
    for (const QString &package : packages) {
        // The map returned by xmlEntries lives as long as the loop, so name and bytes can be
        // references into it.
        for (const auto &[name, bytes] : xmlEntries(folder.filePath(package))) {
            SCOPED_TRACE(package.toStdString() + ": " + name);
            WalkingPart part;
            testing::internal::CaptureStdout();
            const bool analysed = part.loadStream(bytes);
            // Capture ends before the first expectation, because GoogleTest reports failures on
            // standard output and they would otherwise be swallowed.
            const std::string printed = testing::internal::GetCapturedStdout();
            EXPECT_TRUE(analysed);
            EXPECT_EQ(printed, "") << "nothing on the standard output";
            // Comparing with an empty vector, rather than testing empty(), makes a failure print
            // the problem texts.
            EXPECT_EQ(part.problems, std::vector<std::string>{});
            ++parts;
            paths += part.paths, boxes += part.boxes, deltas += part.deltas, locations += part.locations;
        }
    }
    // The walk really met the kinds it checks.
    EXPECT_GT(parts, 50);
    // These totals run over all packages. Without them, a walk that matched no element names would
    // pass with an empty problem list.
    EXPECT_GT(paths, 10);
    EXPECT_GT(boxes, 100);
    EXPECT_GT(deltas, 10);
    EXPECT_GT(locations, 10);
}

TEST(CorpusParts, TruncatedRealPartStillReachesTheAnalyser)
{
    const auto entries = xmlEntries(marvane::test::corpusPath("ofd/path_unstd.ofd"));
    const auto content = entries.find("Doc_0/Pages/Page_0/Content.xml");
    // Also stops the test when the archive could not be opened, as the map is then empty and
    // content must not be dereferenced.
    ASSERT_NE(content, entries.end());
    WalkingPart whole;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(whole.loadStream(content->second));
    WalkingPart cut;
    // Half the bytes end the XML before its root element is closed. pugixml keeps the nodes built
    // before the error, and those are what the walk sees.
    EXPECT_TRUE(cut.loadStream(content->second.substr(0, content->second.size() / 2)));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "");
    // Shows that the parser did report the damage; the two counts after it show that a part of the
    // tree, not all of it, was walked.
    EXPECT_NE(cut.parseResult().status, pugi::status_ok);
    EXPECT_GT(cut.elements, 0);
    EXPECT_LT(cut.elements, whole.elements);
}

}  // namespace
