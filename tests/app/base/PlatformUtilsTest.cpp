// Registry emulation, file-type descriptors and the DPI aids.
#include "AppRegisterInfo.h"
#include "CFARegHandler.h"
#include "DPIMonitor.h"
#include "QtDpi.h"

#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "TestEnv.h"

namespace {

// Each test runs with a fresh temporary folder as home and as configuration folder, so what one
// test records is not there for the next, and the user's real settings stay untouched.
class RegistryTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body, so no test goes on without its own
    // folder.
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        m_env.set("HOME", m_tmp.path().toUtf8());
        m_env.set("XDG_CONFIG_HOME", m_tmp.filePath("config").toUtf8());
    }

    // Declared before m_env and so destroyed after it: the folder still exists while the
    // environment object goes away.
    QTemporaryDir m_tmp;
    ScopedEnv m_env;
};

TEST_F(RegistryTest, AppInfoIsRecordedUnderTheRootPathInTheConfigurationFolder)
{
    EXPECT_EQ(AppRegisterInfo::GetRootPath(), "Software\\Kelbrin\\Marvane");
    // This must come before SetAppInfo: it shows that the values read further down were written by
    // that call and not left over.
    EXPECT_TRUE(AppRegisterInfo::GetAppVersion().isEmpty()) << "nothing recorded yet";

    AppRegisterInfo::SetAppInfo();
    EXPECT_EQ(AppRegisterInfo::GetAppVersion(), "1.1.7.1952");
    EXPECT_EQ(AppRegisterInfo::GetMainExeName(), QCoreApplication::applicationFilePath());
    EXPECT_EQ(AppRegisterInfo::GetAppPath(), QCoreApplication::applicationDirPath());
    // Backslashes of the key path are folders; nothing lands in the working folder.
    EXPECT_TRUE(QFileInfo(m_tmp.filePath("config/Software/Kelbrin/Marvane.ini")).isFile());
    // On Linux a backslash is an ordinary character in a file name, so a key path used unconverted
    // would create one oddly named file here.
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath("Software\\Kelbrin\\Marvane.ini")));
}

TEST_F(RegistryTest, ValuesRoundTripAndMissingOnesAreEmptyOrZero)
{
    // The key is opened by its full path, while the queries after the close name only "Tests" and
    // still find the values: they look below Software\Kelbrin by themselves.
    RegistryKey key = AppRegisterInfo::OpenRegistryKey("Software\\Kelbrin\\Tests");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(AppRegisterInfo::QueryRegistryDWORDValue(key, "Missing"), 0u);
    EXPECT_TRUE(AppRegisterInfo::QueryRegistryStringValue(key, "Missing").isEmpty());
    // 4294967295 is the largest unsigned 32-bit number; a detour through a signed int would not
    // bring it back unchanged.
    EXPECT_TRUE(AppRegisterInfo::SetRegistryValue(key, "Count", 4294967295ul));
    EXPECT_TRUE(AppRegisterInfo::SetRegistryValue(key, "Name", QStringLiteral("文档")));
    CloseRegistryKey(key);

    EXPECT_EQ(AppRegisterInfo::QueryStringInt("Count", "Tests"), 4294967295u);
    EXPECT_EQ(AppRegisterInfo::QueryStringValue("Name", "Tests"), QStringLiteral("文档"));
    EXPECT_EQ(AppRegisterInfo::QueryStringInt("Missing", "Tests"), 0u);

    // A null handle answers nothing and refuses writes.
    EXPECT_FALSE(AppRegisterInfo::SetRegistryValue(nullptr, "Name", QStringLiteral("x")));
    EXPECT_FALSE(AppRegisterInfo::SetRegistryValue(nullptr, "Count", 1ul));
    EXPECT_EQ(AppRegisterInfo::QueryRegistryDWORDValue(nullptr, "Count"), 0u);
    EXPECT_TRUE(AppRegisterInfo::QueryRegistryStringValue(nullptr, "Name").isEmpty());
    // There is nothing to compare: the test passes this step when closing a null handle simply
    // returns.
    CloseRegistryKey(nullptr);
}

// A folder in the file's place blocks the write for root too, which plain permission bits would
// not do.
TEST_F(RegistryTest, SetRegistryValueIsFalseWhenTheFileCannotBeWritten)
{
    // A folder where the key's file would be.
    ASSERT_TRUE(QDir().mkpath(m_tmp.filePath("config/Software/Kelbrin/Blocked.ini")));
    RegistryKey key = AppRegisterInfo::OpenRegistryKey("Software\\Kelbrin\\Blocked");
    EXPECT_FALSE(AppRegisterInfo::SetRegistryValue(key, "Version", QStringLiteral("1")));
    EXPECT_FALSE(AppRegisterInfo::SetRegistryValue(key, "Count", 1ul));
    CloseRegistryKey(key);
}

// The position counts as well as the content: index 0 is PDF and index 1 is OFD.
TEST(FileTypes, CompressExtensionsDescribePdfThenOfd)
{
    ASSERT_EQ(CompressExtensions.size(), 2);
    const CFARegHandler::FileTypeEntry &pdf = CompressExtensions.at(0);
    EXPECT_EQ(pdf.kind, 1);
    EXPECT_EQ(pdf.typeName, "PDF");
    EXPECT_EQ(pdf.filter, "*.pdf");
    EXPECT_EQ(pdf.extensions, QStringList{".pdf"});
    EXPECT_EQ(CompressExtensions.at(1).typeName, "OFD");
    EXPECT_EQ(CompressExtensions.at(1).extensions, QStringList{".ofd"});

    // The stray commas test the splitting: ",ofd,,pdf," has five pieces, three of them empty. The
    // empty ones are dropped, and the two left become "*.ofd;*.pdf" for the filter and ".ofd",
    // ".pdf" for the extensions.
    const CFARegHandler::FileTypeEntry several(1, "Docs", "Documents", ",ofd,,pdf,");
    EXPECT_EQ(several.filter, "*.ofd;*.pdf");
    EXPECT_EQ(several.extensions, (QStringList{".ofd", ".pdf"}));
}

TEST(FileTypes, HandlerKnowsTheProgramAndLeavesAssociationsAlone)
{
    CFARegHandler handler;
    // A copy is needed because replace changes the string in place. The handler reports its path
    // with backslashes even here, so /a/b is expected as \a\b.
    QString expected = QCoreApplication::applicationFilePath();
    EXPECT_EQ(handler.appFilePath(), expected.replace('/', '\\'));
    EXPECT_EQ(handler.appFileName(), QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    // Starts as true so that a call which cleared the flag would show.
    bool changed = true;
    handler.regFileExtAssocs("ofd", "OFD", "OFD documents", true, changed);
    EXPECT_TRUE(changed);
}

TEST(Dpi, ScalingIsTheIdentity)
{
    EXPECT_EQ(QtDpi::dpiScaled(7), 7);
    EXPECT_EQ(QtDpi::dpiScaled(QSize(3, 4)), QSize(3, 4));
    EXPECT_EQ(QtDpi::dpiScaled(QRectF(1, 2, 3, 4)), QRectF(1, 2, 3, 4));
    // The offscreen screen has 96 logical dpi.
    EXPECT_EQ(QtDpi::defaultDpi(), 96);
    EXPECT_DOUBLE_EQ(QtDpi::defaultDpiScale(), 1.0);
}

// The factor comes from the smaller of width and height ratio. For 2560 x 1600 these are 2.03 and
// 2.05, giving 2.0; for 1920 x 1080 they are 1.52 and 1.38, lifted to 1.75; for 5120 x 2880 they
// are 4.06 and 3.69, giving 3.0. A zero base size must not lead to a division and yields the lower
// limit.
TEST(DpiMonitor, MaximumScalingFollowsTheAvailableArea)
{
    struct Case {
        QSize base;
        QRect available;
        double expected;
    } const cases[] = {
        {{1260, 780}, {0, 0, 2560, 1600}, 2.0},   // 2560 / 1260 counts as 2, not 2.03
        {{1260, 780}, {0, 0, 1920, 1080}, 1.75},  // never below 1.75
        {{1260, 780}, {0, 0, 5120, 2880}, 3.0},   // the smaller direction decides
        {{0, 0}, {0, 0, 2560, 1600}, 1.75},       // no base size
    };
    // A new monitor for each case keeps the factor of the previous one from leaking in.
    for (const Case &c : cases) {
        DPIMonitor monitor;
        monitor.setOriginalWindowSize(c.base);
        EXPECT_EQ(monitor.getOriginalWindowSize(), c.base);
        monitor.onAvailableGeometryChanged(c.available);
        EXPECT_DOUBLE_EQ(monitor.getMaxScalingFactor(), c.expected) << c.available.width();
    }
}

TEST(DpiMonitor, ListenersHearTheCappedFactorAndAtRegistrationTheUncappedOne)
{
    DPIMonitor monitor;
    // 144 / 96 gives the 1.5 that both listeners receive at once, during their registration.
    monitor.setDpiSource([] { return 144.0; });
    std::vector<double> first, second;
    EXPECT_TRUE(monitor.registMonitoredObj("first", [&](double f) { first.push_back(f); }));
    EXPECT_TRUE(monitor.registMonitoredObj("second", [&](double f) { second.push_back(f); }));
    EXPECT_EQ(first, std::vector<double>{1.5});

    // 192 / 96 would be 2.0, but the maximum has not been raised yet, so both listeners hear 1.75.
    monitor.onLogicalDpiChanged(192);
    EXPECT_EQ(first, (std::vector<double>{1.5, 1.75}));
    EXPECT_EQ(second, (std::vector<double>{1.5, 1.75}));

    monitor.setMaxScalingFactor(3.0);
    monitor.setDpiSource([] { return 288.0; });
    // The new listener writes negated values into the other listener's vector, so the sign tells
    // which of the two was called. Registration reports 288 / 96 = 3.0, stored as -3.0.
    EXPECT_TRUE(monitor.registMonitoredObj("first", [&](double f) { second.push_back(-f); }));  // replaces
    EXPECT_EQ(second.back(), -3.0);
    monitor.unregistMonitoredObj("second");
    monitor.unregistMonitoredObj("none");
    // The factor follows the argument, 240 / 96 = 2.5, and not the source, which still says 288. A
    // listener left under "second" would add a positive 2.5.
    monitor.onLogicalDpiChanged(240);
    EXPECT_EQ(first.size(), 2u) << "the replaced listener is not called";
    EXPECT_EQ(second, (std::vector<double>{1.5, 1.75, -3.0, -2.5}));

    // An empty listener would fail whenever it is called: refused at once.
    EXPECT_FALSE(monitor.registMonitoredObj("empty", DPIMonitor::Listener()));
    monitor.onLogicalDpiChanged(96);
}

TEST(DpiMonitor, OneInstanceForAllThreads)
{
    // The vector has its full size before the threads start and each thread writes only its own
    // slot, so no lock is needed.
    std::vector<DPIMonitor *> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = DPIMonitor::GetInstance(); });
    // Joining comes before the comparison: only then are all slots written and visible to this
    // thread.
    for (std::thread &thread : threads)
        thread.join();
    for (DPIMonitor *instance : seen)
        EXPECT_EQ(instance, seen.front());
    // Eight null pointers would also be equal to each other, so one is checked on its own.
    ASSERT_NE(seen.front(), nullptr);
}

}  // namespace
