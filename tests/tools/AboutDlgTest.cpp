/*
 * Checks the about dialog by its texts and by what its links set off, with no browser started. The
 * fixture puts a site address in the shared profile service and replaces the dialog's URL opener
 * with one that records into opened; the tests then emit linkActivated on the labels, as a click
 * would, and read what was recorded. Both replacements are process-wide, so they must be in place
 * before a dialog is used and are taken back after each test.
 */
#include "AboutDlg.h"

#include "BoxAnswerer.h"
#include "GuiTestSupport.h"
#include "ProfileService.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QRegularExpression>

namespace {

// A main window stand-in that records the update checks it is asked for.
class FakeMainWindow : public QWidget {
    Q_OBJECT
public:
    QList<bool> checks;
public slots:
    // The dialog cannot know this test class, so it can reach the slot only through Qt's
    // meta-object: the name and the bool parameter must stay as they are.
    void executeUpdateChecked(bool manual) { checks << manual; }
};

class AboutDlgTest : public testing::Test {
protected:
    void SetUp() override
    {
        AboutDlg::registerSettings();
        ProfileService::getInstance()->setValue(profiles::kGroupAppParam, AboutDlg::kProductSiteKey,
                                                "https://site.example/");
        AboutDlg::setUrlOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
    }
    void TearDown() override
    {
        // The opener captures the fixture, which is destroyed after the test, so it must not stay
        // installed. The setting goes too, because the profile service outlives the test.
        AboutDlg::setUrlOpener({});
        ProfileService::getInstance()->setValue(profiles::kGroupAppParam, AboutDlg::kProductSiteKey, QString());
    }
    QList<QUrl> opened;
};

}  // namespace

TEST_F(AboutDlgTest, ShowsTheVersionAndTheUpdateLinkAsksTheMainWindow)
{
    FakeMainWindow window;
    AboutDlg dlg(&window);
    EXPECT_EQ(dlg.versionText(), "版本:1.1.7.1952");
    auto *link = dlg.findChild<QLabel *>("updateLink");
    ASSERT_NE(link, nullptr);
    emit link->linkActivated("#");
    // One click makes exactly one request, flagged as manual.
    EXPECT_EQ(window.checks, QList<bool>{true});

    AboutDlg orphan(nullptr);
    emit orphan.findChild<QLabel *>("updateLink")->linkActivated("#");  // nothing to ask, no crash
}

TEST_F(AboutDlgTest, LinkRowOpensTheSitePagesAndTheLicencesFile)
{
    AboutDlg dlg;
    const QString row = dlg.linkRowText();
    // The page names are appended to the site address, which already ends in a slash. "#licenses"
    // is no web address but a marker the dialog turns into a local file.
    for (const char *href : {"https://site.example/", "https://site.example/agree.html",
                             "https://site.example/privacy.html", "#licenses"})
        EXPECT_TRUE(row.contains(QString("href='%1'").arg(href))) << href << " in " << row.toStdString();

    auto *linkRow = dlg.findChild<QLabel *>("linkRow");
    emit linkRow->linkActivated("#licenses");
    emit linkRow->linkActivated("https://site.example/agree.html");
    emit linkRow->linkActivated("file:///etc/passwd");  // not one of ours: ignored
    // Three links were activated and the file link must leave no trace, so two remain. The
    // assertion stops the test here, before the indexing below could run past the end.
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + "/third_party_licenses.txt"));
    EXPECT_EQ(opened[1], QUrl("https://site.example/agree.html"));
}

TEST_F(AboutDlgTest, AnUnsetOrPlainHttpSiteOffersNoWebLinks)
{
    // The dialog is built after the setting changes, so each pass sees its own value. The list of
    // opened addresses is not cleared between passes: one wrongly opened link fails the later
    // passes as well.
    for (const char *site : {"", "http://site.example", "javascript:alert(1)"}) {
        SCOPED_TRACE(site);
        ProfileService::getInstance()->setValue(profiles::kGroupAppParam, AboutDlg::kProductSiteKey, site);
        AboutDlg dlg;
        EXPECT_FALSE(dlg.linkRowText().contains("site.example"));
        EXPECT_FALSE(dlg.linkRowText().contains("javascript"));
        emit dlg.findChild<QLabel *>("linkRow")->linkActivated("");
        EXPECT_TRUE(opened.isEmpty());
    }
}

// Without a site each of its links says which setting holds the address, instead of doing nothing.
TEST_F(AboutDlgTest, SiteLinksWithoutASiteNameTheMissingSetting)
{
    ProfileService::getInstance()->setValue(profiles::kGroupAppParam, AboutDlg::kProductSiteKey, QString());
    AboutDlg dlg;
    auto *linkRow = dlg.findChild<QLabel *>("linkRow");
    for (const char *caption : {"官网", "许可协议", "隐私政策"}) {
        SCOPED_TRACE(caption);
        // Takes the href from the anchor with this caption, so the test does not depend on which
        // marker the dialog puts there.
        const QRegularExpressionMatch anchor =
            QRegularExpression(QString("<a href='([^']*)'>%1</a>").arg(caption)).match(linkRow->text());
        ASSERT_TRUE(anchor.hasMatch()) << linkRow->text().toStdString();
        marvane::test::BoxAnswerer answerer;
        emit linkRow->linkActivated(anchor.captured(1));
        ASSERT_EQ(answerer.boxes.size(), 1);
        EXPECT_TRUE(answerer.boxes[0].text.contains(AboutDlg::kProductSiteKey))
            << answerer.boxes[0].text.toStdString();
    }
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(AboutDlgTest, WindowShowsItsBackgroundAndTexts)
{
    AboutDlg dlg;
    dlg.show();
    const QImage image = marvane::test::grabImage(dlg);
    // A high-density screen gives a larger image; dividing by the ratio brings it back to the
    // window's logical size.
    ASSERT_EQ(image.size() / image.devicePixelRatio(), QSize(560, 420));
    // The title and the product name draw dark text over the background.
    auto darkPixels = [&](QRect area) {
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (qGray(image.pixel(x, y)) < 110)
                    ++dark;
        return dark;
    };
    // The area covers x 110 to 208 and y 67 to 98, 3168 pixels, of which more than 20 must have a
    // grey value below 110. That shows text is drawn there without tying the test to a font's
    // exact shapes.
    EXPECT_GT(darkPixels(QRect(110, 40 + 27, 99, 32)), 20);  // "Marvane OFD" inside the frame and title bar
}

#include "AboutDlgTest.moc"
