/*
 * Checks that translations are found, replaced and uninstalled, and that registered objects are
 * retranslated in order until they are destroyed. The translation tests load files from kQmDir and
 * look texts up either on a translator directly or through tr(), which asks the translators
 * installed on the application. The retranslation tests share the static list
 * retranslatableWidgets, so objects of one test must be gone before the next one counts entries.
 */
#include "CTranslations.h"
#include "Retranslatable.h"

#include <memory>
#include <vector>

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

const QString kQmDir = QStringLiteral(MARVANE_TEST_QM_DIR);

// When no installed translator knows the text, Qt returns the text itself, which is how the tests
// recognise that nothing is installed.
QString tr(const char *context, const char *text)
{
    return QCoreApplication::translate(context, text);
}

TEST(Translations, PoTranslatorFallsBackToTheMessageWithoutContext)
{
    CPoTranslator po;
    ASSERT_TRUE(po.load("marvane_de", kQmDir));
    EXPECT_EQ(po.translate("Dialog", "Open"), QStringLiteral("Öffnen"));
    EXPECT_EQ(po.translate("Dialog", "Save"), "Speichern");
    EXPECT_EQ(po.translate("Elsewhere", "Save"), "Speichern");
    // An unknown message gives an empty string, not the source text, so that Qt can go on to the
    // next translator.
    EXPECT_TRUE(po.translate("Dialog", "Unknown").isEmpty());

    // A plain translator does not find it under the context: the fallback is what makes the difference.
    QTranslator plain;
    ASSERT_TRUE(plain.load("marvane_de", kQmDir));
    EXPECT_TRUE(plain.translate("Dialog", "Save").isEmpty());
}

TEST(Translations, LoadingReplacesTheInstalledTranslator)
{
    CTranslations translations;
    translations.LoadTranslation("marvane", kQmDir, "de");
    EXPECT_EQ(translations.translatorCount(), 1);
    EXPECT_EQ(tr("Dialog", "Open"), QStringLiteral("Öffnen"));
    EXPECT_EQ(tr("Toolbar", "Save"), "Speichern");

    translations.LoadTranslation("marvane", kQmDir, "fr");
    // Opening "Save" in French is the telling case: the French file lacks it, so a German
    // translator left behind would still answer "Speichern".
    EXPECT_EQ(translations.translatorCount(), 1);
    EXPECT_EQ(tr("Dialog", "Open"), "Ouvrir");
    EXPECT_EQ(tr("Toolbar", "Save"), "Save") << "the first translation is no longer installed";

    // A file that does not load leaves no translator.
    translations.LoadTranslation("marvane", kQmDir, "xx");
    // The failed load has also taken away the French translator that was installed before.
    EXPECT_EQ(translations.translatorCount(), 0);
    EXPECT_EQ(tr("Dialog", "Open"), "Open");

    // Without a prefix the locale alone names the file.
    translations.LoadTranslation("", kQmDir, "marvane_de");
    EXPECT_EQ(tr("Dialog", "Open"), QStringLiteral("Öffnen"));
    translations.removeTranslation();
    EXPECT_EQ(tr("Dialog", "Open"), "Open");
}

TEST(Translations, DestroyingTheTranslationsUninstallsThem)
{
    {
        CTranslations translations;
        translations.LoadTranslation("marvane", kQmDir, "de");
        ASSERT_EQ(tr("Dialog", "Open"), QStringLiteral("Öffnen"));
    }
    EXPECT_EQ(tr("Dialog", "Open"), "Open");
}

class Recorder : public Retranslatable {
public:
    // Only a reference to the log is kept, so the log must be declared before the recorders and
    // outlive them.
    Recorder(std::vector<int> &log, int id) : m_log(log), m_id(id) {}
    void retranslate() override { m_log.push_back(m_id); }

private:
    std::vector<int> &m_log;
    int m_id;
};

TEST(Retranslatable, RunsInRegistrationOrderAndForgetsDestroyedObjects)
{
    std::vector<int> log;
    auto first = std::make_unique<Recorder>(log, 1);
    auto second = std::make_unique<Recorder>(log, 2);
    auto third = std::make_unique<Recorder>(log, 3);
    Retranslatable::retranslateAll();
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));

    // Destroying the middle object must remove its entry instead of leaving a null one, and must
    // keep the order of the others.
    second.reset();
    EXPECT_FALSE(Retranslatable::retranslatableWidgets.contains(nullptr));
    EXPECT_EQ(Retranslatable::retranslatableWidgets.size(), 2);
    log.clear();
    Retranslatable::retranslateAll();
    EXPECT_EQ(log, (std::vector<int>{1, 3}));

    first.reset();
    third.reset();
    EXPECT_TRUE(Retranslatable::retranslatableWidgets.isEmpty());
}

// An object whose retranslate destroys a later one: the destroyed object is not called.
TEST(Retranslatable, AnObjectDestroyedDuringTheRunIsSkipped)
{
    std::vector<int> log;
    std::unique_ptr<Recorder> victim;
    class Destroyer : public Retranslatable {
    public:
        explicit Destroyer(std::unique_ptr<Recorder> &target) : m_target(target) {}
        void retranslate() override { m_target.reset(); }

    private:
        // Refers to the caller's pointer, which is still empty when the destroyer is built and is
        // filled afterwards.
        std::unique_ptr<Recorder> &m_target;
    } destroyer(victim);
    // Created after the destroyer and therefore later in the run; a 9 in the log would mean that
    // it was still called.
    victim = std::make_unique<Recorder>(log, 9);
    Retranslatable::retranslateAll();
    EXPECT_TRUE(log.empty());
}

}  // namespace
