/*
 * Builds the XML parts of small OFD packages as strings, zips them and opens the bytes in a file
 * handler. The builders nest: a layer page goes through the page content builder, and entries
 * opened from a map go through the zip opener. Arguments are inserted without escaping, so callers
 * pass markup and can make a part malformed on purpose. One way of opening records a test failure,
 * the other only returns the result, which suits packages expected to fail.
 */
#include "EngineFixtures.h"

#include <gtest/gtest.h>

namespace marvane::test {

namespace {
// Kept as a pointer to a literal because constants in other files call these builders during
// static initialisation, when a std::string here might not be constructed yet.
const char *const kNamespace = R"( xmlns:ofd="http://www.ofdspec.org/2016")";
}

std::string ofdRoot(const std::vector<std::string> &docRoots, const std::vector<std::string> &signatures)
{
    std::string bodies;
    for (size_t index = 0; index < docRoots.size(); ++index) {
        bodies += "<ofd:DocBody><ofd:DocInfo><ofd:DocID>id" + std::to_string(index) +
                  "</ofd:DocID></ofd:DocInfo><ofd:DocRoot>" + docRoots[index] + "</ofd:DocRoot>";
        // The list may be shorter than docRoots, and an empty string skips a body: roots {a, b}
        // with signatures {"", s} give only the second body a list.
        if (index < signatures.size() && !signatures[index].empty())
            bodies += "<ofd:Signatures>" + signatures[index] + "</ofd:Signatures>";
        bodies += "</ofd:DocBody>";
    }
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:OFD") + kNamespace +
           R"( Version="1.1" DocType="OFD">)" + bodies + "</ofd:OFD>";
}

std::string documentRoot(const std::string &commonData, const std::vector<std::string> &pageLocations)
{
    std::string pages;
    for (size_t index = 0; index < pageLocations.size(); ++index)
        pages += "<ofd:Page ID=\"" + std::to_string(index + 1) + "\" BaseLoc=\"" + pageLocations[index] + "\"/>";
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Document") + kNamespace +
           "><ofd:CommonData><ofd:MaxUnitID>100</ofd:MaxUnitID>" + commonData +
           "</ofd:CommonData><ofd:Pages>" + pages + "</ofd:Pages></ofd:Document>";
}

std::string pageContent(const std::string &children)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Page") + kNamespace + ">" + children +
           "</ofd:Page>";
}

std::string layerPage(const std::string &objects)
{
    return pageContent(R"(<ofd:Area><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:Area>)"
                       R"(<ofd:Content><ofd:Layer ID="2">)" +
                       objects + "</ofd:Layer></ofd:Content>");
}

std::unique_ptr<ofd::OFDFileHandler> openEntries(const ZipEntries &entries)
{
    return openZip(buildZip(entries));
}

std::unique_ptr<ofd::OFDFileHandler> openZip(const std::string &zip)
{
    auto handler = std::make_unique<ofd::OFDFileHandler>();
    // ASSERT_TRUE cannot be used in a function returning a value, so the handler comes back even
    // after a failed open.
    EXPECT_TRUE(handler->openFile(std::vector<unsigned char>(zip.begin(), zip.end())));
    return handler;
}

bool opens(const ZipEntries &entries)
{
    const std::string zip = buildZip(entries);
    ofd::OFDFileHandler handler;
    return handler.openFile(std::vector<unsigned char>(zip.begin(), zip.end()));
}

}  // namespace marvane::test
