#include "NanoLog.h"
#include "NanoLogCounters.h"

#include <clocale>
#include <map>
#include <regex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Each test starts the kit in a child process: it starts once per process.
class NanoLogTest : public testing::Test {
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "fast");  // the child shares this test's folder
        ASSERT_TRUE(m_dir.isValid());
    }

    std::string prefix() const { return m_dir.path().toStdString() + "/"; }
    QString logFile(int number) const { return m_dir.path() + QStringLiteral("/Applog.%1.txt").arg(number); }

    QStringList lines(int number) const
    {
        QFile file(logFile(number));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QString all = QString::fromUtf8(file.readAll());
        if (all.endsWith(QLatin1Char('\n')))
            all.chop(1);
        return all.split(QLatin1Char('\n'));
    }

    QTemporaryDir m_dir;
};

void writeSampleLines()
{
    LOG_INFO << "pages: " << 3 << " scale " << 0.5 << " id " << 123456789012LL;
    LOG_WARN << "font missing: " << std::string("宋体");
    LOG_CRIT << "flag " << true << ' ' << 'x';
}

TEST_F(NanoLogTest, WritesLinesInTheExactFormat)
{
    EXPECT_EXIT(
        {
            // A decimal-comma locale must not change how numbers are written.
            std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
            nanolog::initialize(nanolog::GuaranteedLogger(), prefix(), "Applog", 1);
            writeSampleLines();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");

    const QStringList written = lines(1);
    ASSERT_EQ(written.size(), 3);
    const std::string stamp = R"(\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{6}\])";
    const std::string where = R"(\[\d+\]\[NanoLogTest\.cpp:writeSampleLines:\d+\] )";
    const std::vector<std::string> expected = {
        stamp + R"(\[INFO\])" + where + "pages: 3 scale 0.5 id 123456789012",
        stamp + R"(\[WARN\])" + where + "font missing: 宋体",
        stamp + R"(\[CRIT\])" + where + "flag true x",
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(std::regex_match(written[i].toStdString(), std::regex(expected[i]))) << written[i].toStdString();
}

TEST_F(NanoLogTest, TimeIsUtc)
{
    EXPECT_EXIT(
        {
            setenv("TZ", "CST-8", 1);
            nanolog::initialize(nanolog::GuaranteedLogger(), prefix(), "Applog", 1);
            LOG_INFO << "now";
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    const QStringList written = lines(1);
    ASSERT_EQ(written.size(), 1);
    const QDateTime stamp = QDateTime::fromString(written[0].mid(1, 19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QDateTime utc(stamp.date(), stamp.time(), Qt::UTC);
    EXPECT_LT(std::abs(utc.secsTo(QDateTime::currentDateTimeUtc())), 120);
}

TEST_F(NanoLogTest, RollsToTheNextFileAfterTheRollSize)
{
    const std::string filler(1000, 'x');
    EXPECT_EXIT(
        {
            nanolog::initialize(nanolog::GuaranteedLogger(), prefix(), "Applog", 1);
            for (int i = 0; i < 1500; ++i)
                LOG_INFO << i << ' ' << filler;
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");

    const qint64 mib = 1024 * 1024;
    EXPECT_GT(QFileInfo(logFile(1)).size(), mib);
    EXPECT_LT(QFileInfo(logFile(1)).size(), mib + 2000);  // rolled right after passing the size
    ASSERT_TRUE(QFileInfo::exists(logFile(2)));
    EXPECT_FALSE(QFileInfo::exists(logFile(3)));
    EXPECT_EQ(lines(1).size() + lines(2).size(), 1500);
    EXPECT_TRUE(lines(2).constLast().contains(QStringLiteral("] 1499 x")));
}

// A backlog of lines, as the program's end drains it, goes out many lines a write: it costs its bytes, not a
// system call or two a line. The writer is held where every writer opens a file (the lock file's second byte,
// taken here through an open of its own) until all lines are queued: 20,000 lines, about 3.5 MB, make some 60
// writes of 64 KB and the ends of the files they fill.
TEST_F(NanoLogTest, ABacklogGoesOutManyLinesAWrite)
{
    const std::string filler(100, 'x');
    EXPECT_EXIT(
        {
            nanolog::initialize(nanolog::GuaranteedLogger(), prefix(), "Applog", 1);
            const int lockFile = ::open((prefix() + "Applog.lock").c_str(), O_RDWR | O_CLOEXEC);
            struct flock opening {};
            opening.l_type = F_WRLCK;
            opening.l_whence = SEEK_SET;
            opening.l_start = 1;
            opening.l_len = 1;
            if (lockFile < 0 || ::fcntl(lockFile, F_OFD_SETLKW, &opening) != 0)
                std::exit(2);
            for (int i = 0; i < 20000; ++i)
                LOG_INFO << i << ' ' << filler;
            opening.l_type = F_UNLCK;
            ::fcntl(lockFile, F_OFD_SETLKW, &opening);
            nanolog::flush();
            std::exit(nanolog::detail::fileWrites() <= 100 ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");

    int written = 0;
    for (int number = 1; QFileInfo::exists(logFile(number)); ++number) {
        EXPECT_LT(QFileInfo(logFile(number)).size(), 1024 * 1024 + 2000) << "file " << number;
        written += int(lines(number).size());
    }
    EXPECT_EQ(written, 20000);
}

// With a file limit the logs stay within limit x roll size: an earlier run's files beyond the limit go at the
// start, and the run's own oldest file goes each time it rolls to a new one.
TEST_F(NanoLogTest, FileLimitKeepsOnlyTheNewestFiles)
{
    for (int number : {2, 4, 9}) {
        QFile earlier(logFile(number));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier run\n");
    }
    QFile other(m_dir.path() + QStringLiteral("/Other.9.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    const std::string filler(1000, 'x');
    EXPECT_EXIT(
        {
            nanolog::initialize(nanolog::GuaranteedLogger(), prefix(), "Applog", 1, 3);
            nanolog::flush();
            const bool earlierGone = !QFileInfo::exists(logFile(4)) && !QFileInfo::exists(logFile(9));
            const bool withinLimitKept = QFileInfo::exists(logFile(2));
            for (int i = 0; i < 5500; ++i)
                LOG_INFO << i << ' ' << filler;
            std::exit(earlierGone && withinLimitKept ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");

    for (int number = 1; number <= 3; ++number)
        EXPECT_FALSE(QFileInfo::exists(logFile(number))) << number;
    for (int number = 4; number <= 6; ++number)
        EXPECT_TRUE(QFileInfo::exists(logFile(number))) << number;
    EXPECT_FALSE(QFileInfo::exists(logFile(7)));
    EXPECT_TRUE(lines(6).constLast().contains(QStringLiteral("] 5499 x")));
    EXPECT_TRUE(other.exists()) << "files of another name are left alone";
}

TEST_F(NanoLogTest, DebugLinesOnlyWhenAskedFor)
{
    EXPECT_EXIT(
        {
            nanolog::initialize(nanolog::GuaranteedLogger(), prefix(), "Applog", 1);
            LOG_DEBUG << "skipped by default";
            nanolog::set_log_level(nanolog::LogLevel::DEBUG);
            LOG_DEBUG << "asked for";
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    const QStringList written = lines(1);
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(written[0].contains(QStringLiteral("[DEBUG]")));
    EXPECT_TRUE(written[0].endsWith(QStringLiteral("] asked for")));
}

TEST_F(NanoLogTest, KeepsEveryLineFromConcurrentThreads)
{
    constexpr int kThreads = 8;
    constexpr int kLines = 4000;
    EXPECT_EXIT(
        {
            nanolog::initialize(nanolog::GuaranteedLogger(), prefix(), "Applog", 64);
            std::vector<std::thread> threads;
            for (int t = 0; t < kThreads; ++t)
                threads.emplace_back([t] {
                    for (int i = 0; i < kLines; ++i)
                        LOG_INFO << "thread " << t << " line " << i;
                });
            for (auto &thread : threads)
                thread.join();
            std::exit(0);  // the lines still queued are written at exit
        },
        testing::ExitedWithCode(0), "");

    const QStringList written = lines(1);
    ASSERT_EQ(written.size(), kThreads * kLines);
    std::map<int, int> nextLine;  // each thread's lines arrive whole and in order
    const std::regex pattern(R"(^\[[^\]]+\]\[INFO\]\[\d+\]\[[^\]]+\] thread (\d+) line (\d+)$)");
    for (const QString &line : written) {
        std::smatch match;
        const std::string text = line.toStdString();
        ASSERT_TRUE(std::regex_match(text, match, pattern)) << text;
        const int thread = std::stoi(match[1]);
        EXPECT_EQ(std::stoi(match[2]), nextLine[thread]++);
    }
}

// Two processes of one user log at the same time (the program on two displays). The second joins the first's
// files: nothing either wrote is lost or overwritten, every line is whole, and an earlier run's files are
// replaced only once, when the writers reach their numbers.
TEST_F(NanoLogTest, TwoProcessesShareTheFilesWithoutLosingLines)
{
    for (int number : {1, 2, 4}) {
        QFile earlier(logFile(number));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier run\n");
    }
    constexpr int kEarlyLines = 300;
    constexpr int kLines = 1200;  // 2 x 1200 lines of about 1 KiB: the writers share files 1 to 3
    const std::string filler(1000, 'x');
    int ready[2];
    int go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const auto writer = [&](const char *name, int earlyLines) {
        const pid_t pid = ::fork();
        if (pid != 0)
            return pid;
        nanolog::initialize(nanolog::GuaranteedLogger(), prefix(), "Applog", 1, 5);
        for (int i = 0; i < earlyLines; ++i)
            LOG_INFO << name << " early " << i << ' ' << filler;
        nanolog::flush();
        char byte = 0;
        const bool synced = ::write(ready[1], &byte, 1) == 1 && ::read(go[0], &byte, 1) == 1;
        for (int i = 0; i < kLines; ++i)
            LOG_INFO << name << ' ' << i << ' ' << filler;
        std::exit(synced ? 0 : 1);
    };
    char byte = 0;
    const pid_t first = writer("first", kEarlyLines);
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);  // the first has written its early lines
    const pid_t second = writer("second", 0);
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(::write(go[1], "gg", 2), 2);  // both write at once from here
    for (pid_t pid : {first, second}) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int fd : {ready[0], ready[1], go[0], go[1]})
        ::close(fd);

    std::map<std::string, int> nextLine;  // each process's lines arrive whole, once and in order
    const std::regex pattern(R"(^\[[^\]]+\]\[INFO\]\[\d+\]\[[^\]]+\] (first early|first|second) (\d+) x{1000}$)");
    for (int number = 1; number <= 3; ++number) {
        QFile file(logFile(number));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << number;
        EXPECT_FALSE(file.readAll().contains('\0')) << number;
        for (const QString &line : lines(number)) {
            std::smatch match;
            const std::string text = line.toStdString();
            ASSERT_TRUE(std::regex_match(text, match, pattern)) << number << ": " << text.substr(0, 80);
            EXPECT_EQ(std::stoi(match[2]), nextLine[match[1]]++) << text.substr(0, 80);
        }
    }
    EXPECT_EQ(nextLine["first early"], kEarlyLines);
    EXPECT_EQ(nextLine["first"], kLines);
    EXPECT_EQ(nextLine["second"], kLines);
    EXPECT_EQ(lines(4), QStringList{QStringLiteral("earlier run")}) << "not reached, kept";
    EXPECT_FALSE(QFileInfo::exists(logFile(5)));
}

TEST_F(NanoLogTest, ANewRunStartsAtOneAndReplacesTheEarlierFile)
{
    for (const char *run : {"first run", "second run"}) {
        EXPECT_EXIT(
            {
                nanolog::initialize(nanolog::GuaranteedLogger(), prefix(), "Applog", 1);
                LOG_INFO << run;
                std::exit(0);
            },
            testing::ExitedWithCode(0), "");
    }
    const QStringList written = lines(1);
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(written[0].endsWith(QStringLiteral("] second run")));
    EXPECT_FALSE(QFileInfo::exists(logFile(2)));
}

TEST_F(NanoLogTest, LinesBeforeTheStartAreDroppedAndLaterStartsIgnored)
{
    EXPECT_EXIT(
        {
            LOG_CRIT << "too early";
            nanolog::initialize(nanolog::GuaranteedLogger(), prefix(), "Applog", 1);
            nanolog::initialize(nanolog::GuaranteedLogger(), prefix(), "Other", 1);
            LOG_INFO << "started";
            nanolog::flush();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    const QStringList written = lines(1);
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(written[0].endsWith(QStringLiteral("] started")));
    EXPECT_FALSE(QFileInfo::exists(m_dir.path() + QStringLiteral("/Other.1.txt")));
}

TEST_F(NanoLogTest, LevelFilterSkipsLowerLevels)
{
    EXPECT_EXIT(
        {
            nanolog::initialize(nanolog::GuaranteedLogger(), prefix(), "Applog", 1);
            nanolog::set_log_level(nanolog::LogLevel::WARN);
            LOG_INFO << "skipped";
            LOG_WARN << "kept";
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    const QStringList written = lines(1);
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(written[0].contains(QStringLiteral("[WARN]")));
}

}  // namespace
