// Every dialog shows each of its texts whole: no label, option or button whose text is wider than the
// room it is given. The same tests run again at a device-pixel ratio of 2 (see CMakeLists.txt).
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCoreApplication>
#include <QStackedWidget>
#include <QTest>

#include "AboutDlg.h"
#include "DocPropertiesDlg.h"
#include "WaitFor.h"
#include "DownloadProgressDlg.h"
#include "FakeEngine.h"
#include "GuiTestSupport.h"
#include "PasswordDialogs.h"
#include "PasswordInputDlg.h"
#include "PreferencesDlg.h"
#include "ProfileService.h"

namespace {

// Shows the dialog, lets it lay out, and lists what does not fit (empty when everything does).
QStringList clippedWhenShown(QWidget &dialog)
{
    // Texts are measured only after the window is exposed and the pending events are processed,
    // because layouts settle their geometry while those events are handled. The exposure check is
    // an EXPECT since a gtest ASSERT returns without a value, which a function returning a list
    // cannot do.
    dialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QCoreApplication::processEvents();
    QStringList clipped = marvane::test::clippedTexts(dialog);
    // The ratio goes in front of a non-empty list only: an empty list must still join to "" for
    // the callers' comparison to pass.
    if (!clipped.isEmpty())
        clipped.prepend(QStringLiteral("device-pixel ratio %1").arg(dialog.devicePixelRatioF()));
    return clipped;
}

}  // namespace

TEST(NoTextIsCutOff, AboutDialog)
{
    AboutDlg::registerSettings();
    ProfileService::getInstance()->setValue(profiles::kGroupAppParam, AboutDlg::kProductSiteKey,
                                            "https://site.example/");
    AboutDlg dialog;
    EXPECT_EQ(clippedWhenShown(dialog).join(" | ").toStdString(), "");
    // ProfileService is one shared instance, so the address is emptied again for whatever runs
    // later in this process. The check above is an EXPECT, which lets this line run even when a
    // text is clipped.
    ProfileService::getInstance()->setValue(profiles::kGroupAppParam, AboutDlg::kProductSiteKey, QString());
}

TEST(NoTextIsCutOff, DocumentPropertiesBothPages)
{
    auto engine = std::make_shared<marvane::test::FakeEngine>();
    auto doc = marvane::test::openFakeDocument(engine, "ofd");
    ASSERT_TRUE(doc);
    // The dialog gets a plain pointer, so doc is declared first: locals are destroyed in reverse
    // order, and the document outlives the dialog.
    DocPropertiesDlg dialog(doc.get());
    ASSERT_TRUE_WITHIN(!dialog.loading(), 10000);
    EXPECT_EQ(clippedWhenShown(dialog).join(" | ").toStdString(), "");
    auto *pages = dialog.findChild<QStackedWidget *>();
    ASSERT_NE(pages, nullptr);
    // A stacked widget shows one page at a time, so the first measurement does not cover this
    // page. The switch needs its own round of events before its texts are measured.
    pages->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(marvane::test::clippedTexts(dialog).join(" | ").toStdString(), "") << "security page";
}

TEST(NoTextIsCutOff, PreferencesAndDownloadProgress)
{
    PreferencesDlg preferences;
    EXPECT_EQ(clippedWhenShown(preferences).join(" | ").toStdString(), "");
    DownloadProgressDlg progress;
    EXPECT_EQ(clippedWhenShown(progress).join(" | ").toStdString(), "");
}

TEST(NoTextIsCutOff, PasswordDialogs)
{
    PasswordInputDlg prompt;
    EXPECT_EQ(clippedWhenShown(prompt).join(" | ").toStdString(), "");
    PasswordInputDlg again;
    // The wrong-password state is set before the dialog is shown, so its text takes part in the
    // layout that is measured.
    again.setLastPasswordWrong();
    EXPECT_EQ(clippedWhenShown(again).join(" | ").toStdString(), "");
    DocDRMEncryptDlg drm;
    EXPECT_EQ(clippedWhenShown(drm).join(" | ").toStdString(), "");
    DocEncryptDlg encrypt;
    EXPECT_EQ(clippedWhenShown(encrypt).join(" | ").toStdString(), "");
    UnlockDocPasswordDlg unlock;
    EXPECT_EQ(clippedWhenShown(unlock).join(" | ").toStdString(), "");
    UserManuallySignsDlg signs;
    EXPECT_EQ(clippedWhenShown(signs).join(" | ").toStdString(), "");
}
