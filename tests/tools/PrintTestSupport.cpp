/*
 * Writes small test documents whose pages can be told apart by where a black square sits, and
 * later recognises those pages in a printed PDF. Writing and recognition both go through
 * markPlace, so the two ends agree on positions without sharing any other state. On the way back,
 * a PDF is rendered page by page onto white, the dark pixels are boxed, and the box's centre is
 * matched to the closest mark. Positions are fractions of the page, which makes the result
 * independent of paper size and rendering width.
 */
#include "PrintTestSupport.h"

#include <cmath>

#include <QPainter>

#include "Engineer.h"
#include "TestSupport.h"

namespace marvane::test {

namespace {
const char *const kNamespace = R"( xmlns:ofd="http://www.ofdspec.org/2016")";
const double kMarkSide = 16.0;
}  // namespace

// Gives the centre of the mark, not its corner. Indices 0 to 6 keep the whole 16 mm square on an
// A4 page in either orientation; index 7 would already be at x = 1.06, past the edge.
QPointF markPlace(int index)
{
    // Along a diagonal, far enough apart that a few millimetres of printer margin cannot confuse them.
    return QPointF(0.15 + 0.13 * index, 0.12 + 0.14 * index);
}

std::string workBeyondAnyBudget()
{
    // Each level's 2.5 mm cell is filled with the next level's pattern: the cells multiply at every level.
    std::string fill = R"(<ofd:FillColor Value="255 0 0"/>)";
    // Builds from the inside out: plain red ends up innermost and level 59 outermost. Each pass
    // embeds the previous text once, so the string grows only linearly with depth.
    for (int level = 0; level < 60; ++level)
        fill = R"(<ofd:FillColor><ofd:Pattern Width="2.5" Height="2.5"><ofd:CellContent><ofd:PathObject ID=")" +
               std::to_string(1000 + level) +
               R"(" Boundary="0 0 2.5 2.5" Fill="true" Stroke="false"><ofd:AbbreviatedData>M 0 0 L 2.5 0 L 2.5 2.5 )"
               "L 0 2.5 C</ofd:AbbreviatedData>" +
               fill + "</ofd:PathObject></ofd:CellContent></ofd:Pattern></ofd:FillColor>";
    return R"(<ofd:PathObject ID="999" Boundary="10 10 150 150" Fill="true" Stroke="false"><ofd:AbbreviatedData>)"
           "M 0 0 L 150 0 L 150 150 L 0 150 C</ofd:AbbreviatedData>" +
           fill + "</ofd:PathObject>";
}

bool writeMarkedOfd(const QString &path, int pages, bool landscape, const std::map<int, std::string> &extraObjects)
{
    const double width = landscape ? 297 : 210;
    const double height = landscape ? 210 : 297;
    // The casts keep the box free of the six decimals that std::to_string gives a double.
    const std::string box = "0 0 " + std::to_string(int(width)) + " " + std::to_string(int(height));
    std::string pageList;
    ZipEntries entries;
    for (int index = 0; index < pages; ++index) {
        const QPointF place = markPlace(index);
        // Boundary wants the top left corner, so half a side comes off the centre: page 0 upright
        // gives 0.15 * 210 - 8 = 23.5 mm.
        const double x = place.x() * width - kMarkSide / 2;
        const double y = place.y() * height - kMarkSide / 2;
        const std::string boundary = std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(kMarkSide) +
                                     " " + std::to_string(kMarkSide);
        const std::string side = std::to_string(kMarkSide);
        // Relative to Doc_0, as BaseLoc needs it; the archive entry below adds that folder itself.
        const std::string location = "Pages/Page_" + std::to_string(index) + "/Content.xml";
        const auto extra = extraObjects.find(index);
        // Page, layer and square IDs start at 10, 100 and 200, so they stay distinct for up to 90
        // pages.
        pageList += "<ofd:Page ID=\"" + std::to_string(index + 10) + "\" BaseLoc=\"" + location + "\"/>";
        entries["Doc_0/" + location] =
            std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Page") + kNamespace +
            "><ofd:Area><ofd:PhysicalBox>" + box + "</ofd:PhysicalBox></ofd:Area><ofd:Content><ofd:Layer ID=\"" +
            std::to_string(index + 100) + "\"><ofd:PathObject ID=\"" + std::to_string(index + 200) +
            "\" Boundary=\"" + boundary + "\" Fill=\"true\" Stroke=\"false\"><ofd:FillColor Value=\"0 0 0\"/>" +
            "<ofd:AbbreviatedData>M 0 0 L " + side + " 0 L " + side + " " + side + " L 0 " + side +
            " C</ofd:AbbreviatedData></ofd:PathObject>" + (extra != extraObjects.end() ? extra->second : "") +
            "</ofd:Layer></ofd:Content></ofd:Page>";
    }
    entries["OFD.xml"] = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:OFD") + kNamespace +
                         R"( Version="1.1" DocType="OFD"><ofd:DocBody><ofd:DocInfo><ofd:DocID>marks</ofd:DocID>)"
                         R"(</ofd:DocInfo><ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot></ofd:DocBody></ofd:OFD>)";
    entries["Doc_0/Document.xml"] =
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Document") + kNamespace +
        "><ofd:CommonData><ofd:MaxUnitID>500</ofd:MaxUnitID><ofd:PageArea><ofd:PhysicalBox>" + box +
        "</ofd:PhysicalBox></ofd:PageArea></ofd:CommonData><ofd:Pages>" + pageList + "</ofd:Pages></ofd:Document>";
    return writeZip(path, entries);
}

QImage onWhite(const QImage &image)
{
    // A new QImage has undefined pixels, so the fill must come before the drawing. The white also
    // matters to darkBox: qGray ignores alpha, so a transparent black pixel would count as dark.
    QImage paper(image.size(), QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter painter(&paper);
    painter.drawImage(0, 0, image);
    return paper;
}

std::vector<PrintedPage> readPrinted(const QString &pdfPath, int width)
{
    std::vector<PrintedPage> pages;
    std::shared_ptr<Engineer> document = Engineer::makeEngineer(pdfPath);
    // A file that cannot be opened yields an empty list, which callers see as a wrong page count.
    if (!document)
        return pages;
    for (int index = 0; index < document->pageCount(); ++index) {
        PrintedPage page;
        page.size = document->pageSize(index);
        // Keeps the page's proportions: 595 x 842 points at width 150 gives a height of 212.
        const int height = page.size.width() > 0 ? int(std::lround(width * page.size.height() / page.size.width())) : 0;
        page.image = onWhite(document->render(index, QSize(width, height), RenderOptions()));
        if (qEnvironmentVariableIsSet("PRINT_TEST_DUMP"))
            page.image.save(QStringLiteral("/tmp/printed_%1.png").arg(index));
        pages.push_back(page);
    }
    document->close();
    return pages;
}

QPointF darkCentre(const QImage &image)
{
    const QRectF box = darkBox(image);
    return box.isNull() ? QPointF(-1, -1) : box.center();
}

// The default threshold also takes in pure red, whose qGray is 87. One stray dark pixel is enough
// to stretch the box.
QRectF darkBox(const QImage &image, int threshold)
{
    // The extremes start inverted so that the first dark pixel sets all four; right stays -1 if
    // there is none, which also covers an empty image before any division.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < threshold) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0)
        return QRectF();
    // The + 1 counts the last pixel in full: a single dark pixel at x = 10 of 100 gives left 0.10
    // and width 0.01, so a found box is never null.
    return QRectF(double(left) / image.width(), double(top) / image.height(), double(right + 1 - left) / image.width(),
                  double(bottom + 1 - top) / image.height());
}

// Returns -1 only when there are no pages to compare. The (-1, -1) that darkCentre gives for a
// blank image still matches page 0, so a result of 0 alone does not prove that a mark was printed.
int nearestMark(const QPointF &point, int pages)
{
    int best = -1;
    double bestDistance = 1e9;
    for (int index = 0; index < pages; ++index) {
        const QPointF delta = markPlace(index) - point;
        const double distance = std::hypot(delta.x(), delta.y());
        if (distance < bestDistance) {
            bestDistance = distance;
            best = index;
        }
    }
    return best;
}

}  // namespace marvane::test
