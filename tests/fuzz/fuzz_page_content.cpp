// One page's content part (the Content.xml of a page) read by the page-object reader and drawn by the renderer
// into a small image, with the resources of a fixed package made here: system and embedded fonts, colour
// spaces, drawing parameters (one relative to another), pictures, a composite graphic unit and a template page,
// under the small IDs that real pages use.

#include <memory>
#include <string>

#include <QImage>

#include "Document/Page.h"
#include "Engine/OFDFileHandler.h"
#include "FuzzSupport.h"
#include "package/ZipArchive.h"
#include "TestSupport.h"

namespace {

// Goes first in each XML part of the package below. The namespace text starts with a space, so it
// can directly follow an element name such as "<ofd:Page".
const char *const kHeader = R"(<?xml version="1.0" encoding="UTF-8"?>)";
const char *const kNamespace = R"( xmlns:ofd="http://www.ofdspec.org/2016")";

// The colours alternate like a chessboard: pixel (0, 0) has an even sum and is opaque blue, (1, 0)
// is half-transparent red. A grayscale format keeps only their brightness, so the same loop serves
// the mask.
std::string picture(int width, int height, QImage::Format format)
{
    // QImage leaves new pixels uninitialised. The loops set each one, which keeps the PNG bytes
    // the same from run to run.
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, (x + y) % 2 ? qRgba(255, 0, 0, 128) : qRgba(0, 0, 255, 255));
    }
    return marvane::test::pngBytes(image);
}

// Element IDs are unique across the parts and stay below MaxUnitID. References must keep matching:
// drawing parameter 9 builds on 8, the template's text uses font 2, and both Res parts put their
// files under Doc_0/Res. The page's own part is an empty element, because each input brings its
// content.
marvane::test::ZipEntries fixedPackage()
{
    using marvane::test::ZipEntries;
    // As a std::string it lets the chains below join literals with +, which two plain literals
    // cannot do.
    const std::string open = std::string(kHeader);
    ZipEntries entries = {
        {"OFD.xml", open + "<ofd:OFD" + kNamespace +
                        R"( Version="1.1" DocType="OFD"><ofd:DocBody><ofd:DocInfo><ofd:DocID>fuzz</ofd:DocID>)"
                        "</ofd:DocInfo><ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot></ofd:DocBody></ofd:OFD>"},
        {"Doc_0/Document.xml",
         open + "<ofd:Document" + kNamespace + "><ofd:CommonData><ofd:MaxUnitID>100</ofd:MaxUnitID>" +
             "<ofd:PageArea><ofd:PhysicalBox>0 0 100 70</ofd:PhysicalBox></ofd:PageArea>" +
             "<ofd:PublicRes>PublicRes.xml</ofd:PublicRes><ofd:DocumentRes>DocumentRes.xml</ofd:DocumentRes>" +
             R"(<ofd:TemplatePage ID="14" BaseLoc="Tpls/Tpl_0/Content.xml"/></ofd:CommonData>)" +
             R"(<ofd:Pages><ofd:Page ID="1" BaseLoc="Pages/Page_0/Content.xml"/></ofd:Pages></ofd:Document>)"},
        {"Doc_0/PublicRes.xml",
         open + "<ofd:Res" + kNamespace + R"( BaseLoc="Res"><ofd:Fonts>)" +
             R"(<ofd:Font ID="2" FontName="宋体" FamilyName="宋体"/>)"
             R"(<ofd:Font ID="3" FontName="VBEFUL+SimSun" FamilyName="VBEFUL+SimSun"><ofd:FontFile>font_1.otf</ofd:FontFile></ofd:Font>)"
             R"(<ofd:Font ID="4" FontName="Times New Roman" Bold="true" Italic="true"/></ofd:Fonts>)"
             R"(<ofd:ColorSpaces><ofd:ColorSpace ID="5" Type="RGB"/><ofd:ColorSpace ID="6" Type="GRAY" BitsPerComponent="8"/>)"
             R"(<ofd:ColorSpace ID="7" Type="CMYK"><ofd:Palette><ofd:CV>0 255 0 0</ofd:CV><ofd:CV>0 0 0 255</ofd:CV>)"
             "</ofd:Palette></ofd:ColorSpace></ofd:ColorSpaces>"
             R"(<ofd:DrawParams><ofd:DrawParam ID="8" LineWidth="0.5" Join="Round" Cap="Square" DashPattern="1 1">)"
             R"(<ofd:FillColor Value="0 128 0"/><ofd:StrokeColor Value="255 0 0"/></ofd:DrawParam>)"
             R"(<ofd:DrawParam ID="9" Relative="8" MiterLimit="4"/></ofd:DrawParams></ofd:Res>)"},
        {"Doc_0/DocumentRes.xml",
         open + "<ofd:Res" + kNamespace + R"( BaseLoc="Res"><ofd:MultiMedias>)" +
             R"(<ofd:MultiMedia ID="10" Type="Image" Format="PNG"><ofd:MediaFile>picture.png</ofd:MediaFile></ofd:MultiMedia>)"
             R"(<ofd:MultiMedia ID="11" Type="Image" Format="PNG"><ofd:MediaFile>mask.png</ofd:MediaFile></ofd:MultiMedia>)"
             "</ofd:MultiMedias>"
             R"(<ofd:CompositeGraphicUnits><ofd:CompositeGraphicUnit ID="13" Width="10" Height="10"><ofd:Content>)"
             R"(<ofd:PathObject ID="15" Boundary="0 0 10 10" LineWidth="1" Fill="true"><ofd:FillColor Value="0 0 255"/>)"
             "<ofd:AbbreviatedData>M 0 5 L 10 5 B 10 10 0 10 0 5 C</ofd:AbbreviatedData></ofd:PathObject>"
             "</ofd:Content></ofd:CompositeGraphicUnit></ofd:CompositeGraphicUnits></ofd:Res>"},
        {"Doc_0/Res/picture.png", picture(4, 3, QImage::Format_ARGB32)},
        {"Doc_0/Res/mask.png", picture(2, 2, QImage::Format_Grayscale8)},
        {"Doc_0/Tpls/Tpl_0/Content.xml",
         open + "<ofd:Page" + kNamespace + R"(><ofd:Content><ofd:Layer ID="16">)" +
             R"(<ofd:TextObject ID="17" Font="2" Size="5" Boundary="0 0 50 10"><ofd:TextCode X="1" Y="5">模板</ofd:TextCode>)"
             "</ofd:TextObject></ofd:Layer></ofd:Content></ofd:Page>"},
        {"Doc_0/Pages/Page_0/Content.xml", open + "<ofd:Page" + kNamespace + "/>"},
    };
    // An embedded font subset of a real package, for glyph outlines read by index.
    ofd::ZipArchive corpus;
    // The font moves from Doc_1 in the corpus file to Doc_0 here, the place where font 3 looks for
    // font_1.otf. If the corpus file does not open, the package is built without this entry.
    if (corpus.openZip((marvane::test::corpusDir() + "/ofd/eleven_pages_font.ofd").toStdString(),
                       ofd::ZipArchive::ReadOnly))
        entries["Doc_0/Res/font_1.otf"] = corpus.fetchString("Doc_1/Res/font_1.otf");
    return entries;
}

// Opened once at start and shared by all inputs. It is not deleted, and this pointer keeps it
// reachable until the process ends.
ofd::OFDFileHandler *handler = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Has to run before the package is opened, as the engine relies on the services started here.
    marvane::fuzz::startEngines();
    const std::string bytes = marvane::test::buildZip(fixedPackage());
    // A fixture that fails to open stops the run at once. Otherwise the inputs would run against a
    // missing document and test nothing.
    handler = new ofd::OFDFileHandler();
    if (!handler->openFile(std::vector<unsigned char>(bytes.begin(), bytes.end())) || !handler->currentDocument())
        abort();
    return 0;
}

// The page is a local object built anew for each input, while the document behind it is shared.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ofd::Page page(handler, handler->currentDocument());
    // ID and location repeat the page entry of Document.xml, with the location relative to Doc_0.
    // The content comes from the input instead of that entry.
    page.setID(ofd::ST_TID(1));
    page.setBaseLoc(ofd::ST_Loc("Pages/Page_0/Content.xml"));
    page.setCurPageNo(0);
    // Only std::exception counts as an ordinary refusal of damaged content. Anything else thrown
    // escapes and ends the run as a finding.
    try {
        page.loadStream(marvane::fuzz::toText(data, size));
    } catch (const std::exception &) {
        // The document reader drops a page whose reading throws; nothing to draw then.
        return 0;
    }
    RenderOptions options;
    // The rotation, 0 to 3, follows from the input's length, so an input replays identically: 10
    // bytes give 2.
    options.rotation = size % 4;
    options.renderFlags = RenderOptions::DrawAnnotations;
    (void)page.render(QSize(160, 120), options);
    return 0;
}
