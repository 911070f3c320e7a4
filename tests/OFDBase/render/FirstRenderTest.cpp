// A page's pixels do not depend on what was drawn or read before it: the page drawn first in a process equals
// the same page drawn after its text was read, after it was drawn at another resolution, and after another
// document in the same fonts at other sizes was drawn and read. Its lines step by their glyphs' advances (no
// DeltaX), in an embedded font and in an installed one. Each case runs in a process of its own (this test run
// again with MARVANE_FIRST_RENDER_CASE set), so that the first case's page is the first drawn in its process.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "Document/Page.h"
#include "ITextContainer.h"
#include "RenderFixtures.h"
#include "RenderTestSupport.h"

using marvane::test::layer;
using marvane::test::OpenedPage;
using marvane::test::RenderPackage;

namespace {

const char *const kCaseVariable = "MARVANE_FIRST_RENDER_CASE";
const char *const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const QSize kImageSize(1600, 480);  // 8 pixels a millimetre

// A page of lines of text at the sizes, each in the embedded DejaVu Sans (font 50) and in the installed Noto
// Sans CJK SC (font 51).
RenderPackage linesAt(const std::vector<double> &sizes)
{
    RenderPackage package;
    package.width = 200;
    package.height = 60;
    package.resources = R"(<ofd:Fonts><ofd:Font ID="50" FontName="Embedded" FamilyName="Embedded">)"
                        R"(<ofd:FontFile>font.ttf</ofd:FontFile></ofd:Font>)"
                        R"(<ofd:Font ID="51" FontName="Noto Sans CJK SC" FamilyName="Noto Sans CJK SC"/></ofd:Fonts>)";
    package.files["font.ttf"] = marvane::test::readFileBytes(kDejaVu);
    std::string objects;
    double y = 0;
    int id = 3;
    for (const double size : sizes) {
        for (const char *font : {"50", "51"}) {
            y += size * 1.3;
            objects += "<ofd:TextObject ID=\"" + std::to_string(id++) + "\" Boundary=\"0 0 200 60\" Font=\"" + font +
                       "\" Size=\"" + std::to_string(size) + "\"><ofd:TextCode X=\"2\" Y=\"" + std::to_string(y) +
                       "\">Sphinx of black quartz, judge my vow 0123456789 iiilllWWW</ofd:TextCode></ofd:TextObject>";
        }
    }
    package.content = layer(objects);
    return package;
}

RenderPackage thePage()
{
    return linesAt({3.7041687965393066, 7.5});
}

void readText(const OpenedPage &opened)
{
    if (const auto text = opened.page()->getTextPage())
        text->getTextElements();
}

// What a case does in its process before it draws the page.
struct Case {
    const char *name;
    void (*before)(const OpenedPage &page);
};

const Case kCases[] = {
    {"first in the process", [](const OpenedPage &) {}},
    {"after its text was read", readText},
    {"after it was drawn at another resolution", [](const OpenedPage &page) { page.render(kImageSize / 3); }},
    {"after another document in the same fonts at other sizes was drawn and read",
     [](const OpenedPage &) {
         const OpenedPage other(linesAt({2.5, 11, 5}));
         other.render(kImageSize / 2);
         readText(other);
     }},
    {"after its text was read and it was drawn", [](const OpenedPage &page) {
         readText(page);
         page.render(kImageSize);
     }},
};

// The page drawn in a process of its own after the case's steps.
QImage drawnInItsOwnProcess(int index, const QString &folder)
{
    const QString output = folder + "/case" + QString::number(index) + ".png";
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kCaseVariable, QString::number(index) + " " + output);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=FirstRender.APageIsDrawnTheSameWhateverWasDrawnOrReadBefore"});
    EXPECT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
    return QImage(output);
}

}  // namespace

TEST(FirstRender, APageIsDrawnTheSameWhateverWasDrawnOrReadBefore)
{
    ASSERT_FALSE(marvane::test::readFileBytes(kDejaVu).empty()) << "fonts-dejavu-core is one of the build packages";
    if (qEnvironmentVariableIsSet(kCaseVariable)) {
        const QStringList asked = qEnvironmentVariable(kCaseVariable).split(' ');
        ASSERT_EQ(asked.size(), 2);
        const OpenedPage page(thePage());
        kCases[asked[0].toInt()].before(page);
        ASSERT_TRUE(page.render(kImageSize).save(asked[1]));
        return;
    }
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QImage first = drawnInItsOwnProcess(0, folder.path());
    ASSERT_EQ(first.size(), kImageSize);
    ASSERT_GT(marvane::test::inkedPixels(first), 20000) << "every line is drawn";
    for (int index = 1; index < int(std::size(kCases)); ++index) {
        SCOPED_TRACE(kCases[index].name);
        const QImage image = drawnInItsOwnProcess(index, folder.path());
        ASSERT_EQ(image.size(), first.size());
        int differing = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                differing += image.pixel(x, y) != first.pixel(x, y);
        EXPECT_EQ(differing, 0);
    }
}
