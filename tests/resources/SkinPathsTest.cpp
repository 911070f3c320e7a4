// Every skin the code names is in the resources, and every picture in the resources loads.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include "MarvaneResources.h"
#include "SkinScan.h"

using marvane::test::skinReferencesBelow;
using marvane::test::skinReferencesIn;

namespace {

QStringList pathsOf(const QList<marvane::test::SkinReference> &references)
{
    QStringList paths;
    for (const auto &r : references)
        paths << r.path;
    return paths;
}

QStringList allSkinFiles()
{
    QStringList files;
    QDirIterator it(QStringLiteral(":/Skin"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

struct Coverage
{
    bool paintsInside = false;   // some pixel of its own box is not fully transparent
    bool paintsOutside = false;  // it spills onto pixels beyond its box (the renderer does not clip)
};

// Draws the picture at its own size into the middle of a larger transparent image and looks where ink fell.
Coverage coverageOf(QSvgRenderer &renderer)
{
    const int margin = 8;
    const QRect box(QPoint(margin, margin), renderer.defaultSize());
    QImage image(box.size() + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, box);
    painter.end();
    Coverage coverage;
    const QRect tolerated = box.adjusted(-1, -1, 1, 1);  // edge pixels touched by antialiasing
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) {
                if (box.contains(x, y))
                    coverage.paintsInside = true;
                else if (!tolerated.contains(x, y))
                    coverage.paintsOutside = true;
            }
    return coverage;
}

// Messages Qt writes while a picture loads and paints (an SVG feature it drops, a broken file).
QStringList g_qtMessages;

void collectMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_qtMessages << message;
}

class SkinResources : public testing::Test
{
protected:
    static void SetUpTestSuite() { initMarvaneResources(); }
};

}  // namespace

TEST(SkinScan, FindsLiteralsStemsAndStyleUrls)
{
    struct Case
    {
        const char *text;
        QStringList expected;
    };
    const Case cases[] = {
        {R"(SvgLabel(":/Skin/themes/logo_60.svg", this);)", {":/Skin/themes/logo_60.svg"}},
        {R"(setWindowIcon(QIcon(":/Skin/logo"));)", {":/Skin/logo"}},
        // a folder prefix is not a file
        {R"(const QString folder = ":/Skin/themes/comm/";)", {}},
        // a stem stands for its four state files and is not a file itself
        {R"(auto s = skinStates(":/Skin/themes/comm/btn_close");)",
         {":/Skin/themes/comm/btn_close_normal.svg", ":/Skin/themes/comm/btn_close_hover.svg",
          ":/Skin/themes/comm/btn_close_pressed.svg", ":/Skin/themes/comm/btn_close_disabled.svg"}},
        {R"(skinStates( QStringLiteral(":/Skin/themes/main/min") ))",
         {":/Skin/themes/main/min_normal.svg", ":/Skin/themes/main/min_hover.svg",
          ":/Skin/themes/main/min_pressed.svg", ":/Skin/themes/main/min_disabled.svg"}},
        // a stem joined by hand is caught as the (missing) file it spells
        {R"(QString(":/Skin/themes/comm/btn_close_") + "normal.svg")", {":/Skin/themes/comm/btn_close_"}},
        // style sheets inside C++ strings and in .qss files
        {R"("QMenu::right-arrow { image: url(:/Skin/themes/menu/menu_icon_item_right_arrow.svg); }")",
         {":/Skin/themes/menu/menu_icon_item_right_arrow.svg"}},
        {R"(#rootWidget { background-image: url(":/Skin/themes/about/bg.svg"); })", {":/Skin/themes/about/bg.svg"}},
        {R"("#root { background-image: url(\":/Skin/themes/about/bg.svg\"); }")", {":/Skin/themes/about/bg.svg"}},
        {R"(QString(":/Qss/themes/qss/main.qss"))", {}},
        // comments only show examples; a "//" inside a string starts no comment
        {"// the stem \":/Skin/themes/comm/btn_close\" names four files\n", {}},
        {"/* \":/Skin/a.svg\"\n \":/Skin/b.svg\" */ load(\":/Skin/c.svg\");", {":/Skin/c.svg"}},
        {R"(open("http://host/x"); load(":/Skin/d.svg"); // ":/Skin/e.svg")", {":/Skin/d.svg"}},
        {R"x(auto css = R"(QLabel { image: url(:/Skin/f.svg); } /* note */)";)x", {":/Skin/f.svg"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pathsOf(skinReferencesIn(QString::fromUtf8(c.text), QStringLiteral("x.cpp"))), c.expected)
            << c.text;
}

TEST(SkinScan, ReportsWhereAPathIsNamed)
{
    const auto found = skinReferencesIn(QStringLiteral("a\nb\n  load(\":/Skin/shadow\");\n"), QStringLiteral("w.cpp"));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].where, QStringLiteral("w.cpp:3"));
}

TEST_F(SkinResources, EverySkinTheCodeNamesExists)
{
    QStringList missing;
    for (const auto &reference : skinReferencesBelow(QStringLiteral(MARVANE_SOURCE_DIR)))
        if (!QFile::exists(reference.path))
            missing << reference.path + QStringLiteral("  (") + reference.where + QLatin1Char(')');
    EXPECT_TRUE(missing.isEmpty()) << "Skins named in the code but not drawn (add them to "
                                      "resources/skins/skins.list and run make_skins.py):\n"
                                   << missing.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SkinResources, EveryPictureLoadsAndPaintsWithinItsBox)
{
    const QStringList files = allSkinFiles();
    ASSERT_FALSE(files.isEmpty()) << "no skins registered";
    const QtMessageHandler previous = qInstallMessageHandler(collectMessage);
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        g_qtMessages.clear();
        if (file == QLatin1String(":/Skin/shadow")) {
            EXPECT_FALSE(QImage(file).isNull());
            continue;
        }
        QSvgRenderer renderer(file);
        EXPECT_TRUE(renderer.isValid());
        EXPECT_FALSE(renderer.defaultSize().isEmpty());
        const Coverage coverage = coverageOf(renderer);
        EXPECT_TRUE(coverage.paintsInside) << "draws nothing";
        EXPECT_FALSE(coverage.paintsOutside) << "draws outside its own box, over neighbouring controls";
        // The SVG reader warns about what it cannot draw and leaves it out: such a picture is incomplete.
        EXPECT_TRUE(g_qtMessages.isEmpty()) << g_qtMessages.join(QLatin1Char('\n')).toStdString();
    }
    qInstallMessageHandler(previous);
}

TEST_F(SkinResources, TheFourStatesOfAControlShareOneSize)
{
    // A control stretches whichever state picture it shows over the same rectangle: sizes must agree.
    for (const QString &file : allSkinFiles()) {
        if (!file.endsWith(QLatin1String("_normal.svg")))
            continue;
        const QString stem = file.chopped(int(qstrlen("_normal.svg")));
        const QSize size = QSvgRenderer(file).defaultSize();
        for (const char *state : {"_hover.svg", "_pressed.svg", "_disabled.svg"}) {
            const QString other = stem + QLatin1String(state);
            if (QFile::exists(other)) {
                EXPECT_EQ(QSvgRenderer(other).defaultSize(), size) << other.toStdString();
            }
        }
    }
}

TEST_F(SkinResources, NamesWithoutSuffixLoadByTheirContent)
{
    // The window icon and the page shadow are named without a suffix; readers must recognise the data.
    const QIcon logo(QStringLiteral(":/Skin/logo"));
    ASSERT_FALSE(logo.isNull());
    const QImage small = logo.pixmap(16, 16).toImage();
    ASSERT_FALSE(small.isNull());
    EXPECT_GT(qAlpha(small.pixel(8, 8)), 200) << "the mark fills the middle of the icon";
    EXPECT_FALSE(QImage(QStringLiteral(":/Skin/logo")).isNull());

    QImageReader shadowReader(QStringLiteral(":/Skin/shadow"));
    EXPECT_EQ(shadowReader.format(), QByteArray("png"));
}

TEST_F(SkinResources, ShadowFadesOutwardsOverItsFivePixelBorder)
{
    // The page shadow is painted as a nine-patch with 5-pixel borders around the page rectangle: it must
    // be at least two borders and a middle wide, darkest at the page edge and clear at its outer edge.
    const QImage shadow = QImage(QStringLiteral(":/Skin/shadow")).convertToFormat(QImage::Format_ARGB32);
    ASSERT_GE(shadow.width(), 11);
    ASSERT_GE(shadow.height(), 11);
    const int midY = shadow.height() / 2;
    const int midX = shadow.width() / 2;
    for (int x = 1; x < 5; ++x)
        EXPECT_LE(qAlpha(shadow.pixel(x - 1, midY)), qAlpha(shadow.pixel(x, midY))) << "left border, x " << x;
    EXPECT_LE(qAlpha(shadow.pixel(0, midY)), 8);
    EXPECT_LE(qAlpha(shadow.pixel(shadow.width() - 1, midY)), 8);
    EXPECT_LE(qAlpha(shadow.pixel(midX, 0)), 8);
    EXPECT_GT(qAlpha(shadow.pixel(4, midY)), 20);
    EXPECT_GT(qAlpha(shadow.pixel(midX, shadow.height() - 5)), 20);
    EXPECT_EQ(qAlpha(shadow.pixel(0, 0)), 0) << "corners fade to nothing";
}
