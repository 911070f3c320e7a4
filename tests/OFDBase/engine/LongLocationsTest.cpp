// Locations of 100,000 characters, as a hostile file may write them, where a package names its signature list,
// a picture and a signature's description. Each names no entry: the part is taken as missing, as any other
// missing part is, and says so, with no crash on the way (the open, the page's render, the seal check and the
// seal pictures).
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "Document/Document.h"
#include "Document/Page.h"
#include "EngineFixtures.h"
#include "LogLines.h"
#include "RenderControl.h"
#include "RenderOptions.h"
#include "Signatures/Signatures.h"
#include "Signatures/StampAnnotEntity.h"

using namespace marvane::test;

namespace {

// Starts as a document's folder does, so that it passes for a location inside the package.
const std::string kLongLocation = "Doc_" + std::string(100000, 'A');

TEST(LongLocations, ALocationOfAHundredThousandCharactersNamesAMissingPart)
{
    const std::string page = layerPage(
        R"(<ofd:PathObject ID="3" Boundary="0 0 10 10" Fill="true"><ofd:FillColor Value="255 0 0"/>)"
        R"(<ofd:AbbreviatedData>M 0 0 L 10 0 L 10 10 L 0 10 C</ofd:AbbreviatedData></ofd:PathObject>)"
        R"(<ofd:ImageObject ID="4" ResourceID="5" Boundary="20 20 40 40" CTM="40 0 0 40 0 0"/>)");
    const std::string signatureList =
        R"(<?xml version="1.0"?><ofd:Signatures xmlns:ofd="http://www.ofdspec.org/2016"><ofd:MaxSignId>1)"
        R"(</ofd:MaxSignId><ofd:Signature ID="1" Type="Seal" BaseLoc=")" + kLongLocation + R"("/></ofd:Signatures>)";
    QByteArray png;
    {
        QImage blue(4, 4, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        blue.save(&buffer, "PNG");
    }
    const struct Case {
        const char *name;
        std::string signatures;  // the signature list's location, if any
        std::string mediaFile;   // the picture's location
        size_t records;          // of the seal check
        std::string logged;      // what the log says of the missing part
    } cases[] = {
        {"the signature list", kLongLocation, "pic.png", 0, "signature list " + kLongLocation + " cannot be read"},
        {"a picture", "", kLongLocation, 0, "picture 5 not drawn: its bytes cannot be read"},
        {"a signature's description", "Doc_0/Signs/Signatures.xml", "pic.png", 1,
         "the signature description is missing or empty"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ZipEntries entries = {
            {"OFD.xml", ofdRoot({"Doc_0/Document.xml"}, {c.signatures})},
            {"Doc_0/Document.xml",
             documentRoot("<ofd:PublicRes>PublicRes.xml</ofd:PublicRes>", {"Pages/Page_0/Content.xml"})},
            {"Doc_0/PublicRes.xml", R"(<ofd:Res xmlns:ofd="http://www.ofdspec.org/2016" BaseLoc="Res">)"
                                    R"(<ofd:MultiMedias><ofd:MultiMedia ID="5" Type="Image"><ofd:MediaFile>)" +
                                        c.mediaFile + "</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias></ofd:Res>"},
            {"Doc_0/Pages/Page_0/Content.xml", page},
        };
        entries["Doc_0/Res/pic.png"] = png.toStdString();
        entries["Doc_0/Signs/Signatures.xml"] = signatureList;
        newLogLines();
        const auto handler = openEntries(entries);
        ofd::Document *document = handler->currentDocument();
        ASSERT_NE(document, nullptr);

        ofd::RenderControl control;
        const QImage image =
            document->getPages()[0]->renderControlled(QSize(210, 297), RenderOptions(), control);
        ASSERT_FALSE(image.isNull());
        EXPECT_FALSE(control.isIncomplete());
        EXPECT_EQ(image.pixelColor(5, 5), QColor(255, 0, 0)) << "the rest of the page is drawn";
        const bool pictureFound = c.mediaFile != kLongLocation;
        EXPECT_EQ(image.pixelColor(40, 40), pictureFound ? QColor(Qt::blue) : QColor(Qt::transparent));

        EXPECT_EQ(handler->hasSignature(), c.records > 0);
        const std::vector<ofd::SignatureStatusInfo> records = document->stampValidator();
        ASSERT_EQ(records.size(), c.records);
        for (const ofd::SignatureStatusInfo &record : records) {
            EXPECT_FALSE(record.verified());
            ASSERT_FALSE(record.findings.empty());
            EXPECT_EQ(record.findings.front().check, ofd::SignatureFinding::Description)
                << record.findings.front().reason;
        }
        EXPECT_TRUE(handler->getStampAnnots().empty());
        const std::string log = newLogLines();
        std::string shown = log;
        for (size_t at = shown.find(kLongLocation); at != std::string::npos; at = shown.find(kLongLocation))
            shown.replace(at, kLongLocation.size(), "<long>");
        EXPECT_NE(log.find(c.logged), std::string::npos) << shown;
    }
}

}  // namespace
