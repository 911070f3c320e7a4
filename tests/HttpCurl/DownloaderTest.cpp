/*
 * Runs the download facade against a local HTTP server and checks three things: what the callbacks
 * reported, what is on disk and what requests the server saw. A test attaches a shared Reports
 * record with watch, creates tasks, waits on an event or polls the recorded outcomes, then
 * compares. watch has to come before the first task, because some refusals are reported inside the
 * creating call itself. The callbacks write Reports from another thread, so its mutex guards the
 * fields while tasks run. Exact request lists show whether a download resumed, started over or
 * skipped the fetch, which the finished file alone can't tell.
 */
#include "HttpDownloader.h"

#include <ctime>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include "Event.h"
#include "TempDir.h"
#include "TestCertificates.h"
#include "TestHttpServer.h"

using namespace std::chrono_literals;
using marvane::test::ServerReply;
using marvane::test::ServerRequest;
using marvane::test::TestHttpServer;
using network::DownloadEntryHandler;
using network::DownloadHandler;
using network::DownloaderOptions;
using network::ResultMessage;

namespace {

// Fills a string with bytes that repeat after 251 positions, as 31 and 251 share no factor: index
// 0 gives 7, index 1 gives 38, index 8 gives 255 % 251 = 4. Data appended at a wrong offset, say
// 400 bytes off, therefore fails a comparison, where a constant filling would hide it.
std::string makeContent(size_t size)
{
    std::string content(size, '\0');
    for (size_t i = 0; i < size; ++i)
        content[i] = static_cast<char>((i * 31 + 7) % 251);
    return content;
}

// Returns an empty string both for an empty file and for one that can't be opened, so a test that
// must tell these apart also calls exists or checks the size. Binary mode keeps the bytes free of
// line-end conversion.
std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
// before the caller starts a download on it. Folders in the path must exist already.
void writeFile(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Tests by opening for reading, so a file that is there but can't be read counts as missing.
bool exists(const std::string &path)
{
    return std::ifstream(path).good();
}

const std::string kContent = makeContent(1000);
// Twenty pieces of 1000 bytes: about two seconds at 100 ms a piece and about five at 250 ms, which
// leaves time to pause, stop or compete with a transfer that is still running.
const std::string kSlowContent = makeContent(20000);

// "/file": 1000 bytes with ranges; "/noranges": the same, Range ignored; "/slow": 20000 bytes in 1000-byte
// pieces every 100 ms ("/long": every 250 ms); "/steps": 1000 bytes in pieces of 455 every 1500 ms; anything
// else 404.
ServerReply route(const ServerRequest &request)
{
    if (request.path == "/file")
        return TestHttpServer::serveContent(request, kContent);
    if (request.path == "/noranges")
        return TestHttpServer::serveContent(request, kContent, false);
    // rfind with position 0 can match at the start alone, so this is a prefix test. "/slow",
    // "/slow/a" and "/slow/3" share the behaviour, while the suffix lets a test tell the requests
    // apart.
    if (request.path.rfind("/slow", 0) == 0) {
        // Goes through serveContent so that a Range header is honoured on the slow path too; the
        // test that resumes a stopped download depends on it.
        ServerReply reply = TestHttpServer::serveContent(request, kSlowContent);
        reply.chunkSize = 1000;
        reply.chunkDelayMs = 100;
        return reply;
    }
    if (request.path.rfind("/long", 0) == 0) {
        ServerReply reply = TestHttpServer::serveContent(request, kSlowContent);
        reply.chunkSize = 1000;
        reply.chunkDelayMs = 250;
        return reply;
    }
    if (request.path == "/steps") {
        ServerReply reply = TestHttpServer::serveContent(request, kContent);
        // 1000 bytes split into 455, 455 and 90, so the running totals are 455, 910 and 1000, the
        // values the progress test expects.
        reply.chunkSize = 455;
        reply.chunkDelayMs = 1500;  // one report (every 1000 ms) falls between two pieces
        return reply;
    }
    ServerReply reply;
    reply.status = 404;
    reply.body = "not here";
    return reply;
}

// What the facade reported, shared with its callbacks (which run on the timer thread).
struct Reports {
    // Held by the callbacks for their whole body, so the counters, the map and the vectors change
    // together.
    std::mutex mutex;
    int successes = 0;
    int errors = 0;
    int errorCode = 0;
    int errorCodeInternal = 0;
    std::string message;
    // The key is a bare address used for identity. It keeps no handle alive, and an entry stays
    // after its handle is gone.
    std::map<const DownloadHandler *, int> outcomeOf;  // each reported handle's error code (0: success)
    std::vector<int64_t> received;  // totalBytesReceived of every progress report
    std::vector<double> speeds;
    // Waited for before a test pauses, stops or destroys something, so that the action hits a
    // transfer already under way.
    network::Event progressed{false};
    network::Event finished{false};
    // Takes the mutex itself, so it must not be called by code that already holds it: std::mutex
    // is not recursive. Tests poll it while callbacks are still arriving.
    int outcomes()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return successes + errors;
    }
};

// Installs recorders as the facade's three callbacks. The lambdas share ownership of the record,
// so it stays valid for a callback that runs after the test has dropped its own pointer.
std::shared_ptr<Reports> watch(DownloadEntryHandler &facade)
{
    auto reports = std::make_shared<Reports>();
    facade.onFileTaskSuccess = [reports](const DownloadHandler &handler) {
        std::lock_guard<std::mutex> lock(reports->mutex);
        ++reports->successes;
        reports->outcomeOf[&handler] = 0;
        // Set after the fields are written, so a test woken by it finds the outcome already
        // stored.
        reports->finished.set();
    };
    facade.onTaskError = [reports](const DownloadHandler &handler, int code, int internal,
                                   const ResultMessage &message) {
        std::lock_guard<std::mutex> lock(reports->mutex);
        ++reports->errors;
        // Stored per handle as well, because errorCode and message keep just the latest failure
        // when several tasks share a facade.
        reports->outcomeOf[&handler] = code;
        reports->errorCode = code;
        reports->errorCodeInternal = internal;
        reports->message = message.getErrorMessage();
        reports->finished.set();
    };
    // Keeps the running total and the speed in order of arrival, so a test can compare the whole
    // sequence of reports.
    facade.onTaskProgress = [reports](const DownloadHandler &, int64_t, int64_t total, int64_t, double, double speed,
                                      double) {
        std::lock_guard<std::mutex> lock(reports->mutex);
        reports->received.push_back(total);
        reports->speeds.push_back(speed);
        reports->progressed.set();
    };
    return reports;
}

// Fixture with its own server and scratch folder. gtest builds a new one for each test, so the
// request log starts empty and can be compared as a whole. A facade declared in a test body is
// destroyed before these members, while the server still runs.
class Downloads : public testing::Test {
protected:
    // gtest calls this once per suite, and the derived fixtures inherit it, so Initialize runs
    // more than once in the process and has to allow for that.
    static void SetUpTestSuite() { DownloadEntryHandler::Initialize(); }

    // Lists the requests in the order the server recorded them, with the range appended where
    // there was one: "GET" for a whole fetch, "GET bytes=400-" for a resumed one.
    std::vector<std::string> methodsAndRanges() const
    {
        std::vector<std::string> seen;
        for (const ServerRequest &request : server.requests())
            seen.push_back(request.method + (request.header("range").empty() ? "" : " " + request.header("range")));
        return seen;
    }

    TestHttpServer server{route};
    marvane::test::TempDir dir;
};

TEST_F(Downloads, FreshDownloadLandsOnTheTargetThroughTheTemporaryFile)
{
    DownloadEntryHandler facade;
    auto reports = watch(facade);
    // Nothing here creates new/folder, so the download has to make both levels before it can open
    // its temporary file.
    const std::string target = dir.file("new/folder/b.bin");
    auto handle = facade.createDownloadFileTask(server.url("/file"), target);
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->url, server.url("/file"));
    ASSERT_TRUE(reports->finished.wait(10000));
    EXPECT_EQ(reports->successes, 1);
    EXPECT_EQ(readFile(target), kContent);
    EXPECT_FALSE(exists(target + ".tmp"));
    // Comparing the full list also rules out a repeated or ranged request, which would leave the
    // same file behind.
    EXPECT_EQ(methodsAndRanges(), (std::vector<std::string>{"HEAD", "GET"}));
    // 8 is the state expected after success; the pause test expects 6 while paused and 5 after
    // resuming.
    EXPECT_EQ(handle->GetState(), 8);
    EXPECT_FLOAT_EQ(handle->progress_, 100.0f);
}

// A file already at the target is neither taken as finished nor continued: its 16 old bytes must
// be gone and the new content complete. Resuming looks at the ".tmp" file instead.
TEST_F(Downloads, ExistingTargetIsReplaced)
{
    DownloadEntryHandler facade;
    auto reports = watch(facade);
    const std::string target = dir.file("b.bin");
    writeFile(target, "an older package");
    auto handle = facade.createDownloadFileTask(server.url("/file"), target);
    ASSERT_TRUE(reports->finished.wait(10000));
    EXPECT_EQ(reports->successes, 1);
    EXPECT_EQ(readFile(target), kContent);
}

// What a download does with the temporary file an earlier run left.
struct TempCase {
    // Also becomes part of the gtest test name, so it must be unique and made of letters, digits
    // or underscores.
    const char *name;
    std::string tempBytes;
    const char *path;
    // Requests in the order they are expected, written the way methodsAndRanges writes them.
    std::vector<std::string> expectedRequests;
};

// gtest finds this by argument-dependent lookup and prints the case name in messages instead of
// dumping the struct's bytes.
void PrintTo(const TempCase &c, std::ostream *out)
{
    *out << c.name;
}

class TemporaryFile : public Downloads, public testing::WithParamInterface<TempCase> {};

// Plants a leftover temporary file, then runs one download. The cases end alike, with the full
// content in the target and no ".tmp", so the request list is what shows which way the download
// took.
TEST_P(TemporaryFile, IsResumedReusedOrStartedOver)
{
    const TempCase &c = GetParam();
    const std::string target = dir.file("b.bin");
    writeFile(target + ".tmp", c.tempBytes);
    DownloadEntryHandler facade;
    auto reports = watch(facade);
    auto handle = facade.createDownloadFileTask(server.url(c.path), target);
    ASSERT_TRUE(reports->finished.wait(10000));
    EXPECT_EQ(reports->successes, 1) << reports->message;
    EXPECT_EQ(readFile(target), kContent);
    EXPECT_FALSE(exists(target + ".tmp"));
    EXPECT_EQ(methodsAndRanges(), c.expectedRequests);
}

// With 400 of 1000 bytes present, the download asks for bytes=400- and appends the rest. With 1000
// present, the HEAD is enough and the file is just renamed. An empty or a 1500-byte leftover can't
// be continued, so one whole GET follows. If the server answers the ranged GET with the full body,
// a second GET without a range starts from nothing. The runs of x differ from the real content, so
// keeping them would fail the comparison.
INSTANTIATE_TEST_SUITE_P(
    Downloads, TemporaryFile,
    testing::Values(
        TempCase{"PartialIsResumed", kContent.substr(0, 400), "/file", {"HEAD", "GET bytes=400-"}},
        TempCase{"CompleteIsRenamedWithoutFetching", kContent, "/file", {"HEAD"}},
        TempCase{"EmptyIsDeletedAndFetchedWhole", "", "/file", {"HEAD", "GET"}},
        TempCase{"ServerIgnoringTheRangeStartsOver", std::string(400, 'x'), "/noranges",
                 {"HEAD", "GET bytes=400-", "GET"}},
        TempCase{"LongerThanTheResourceStartsOver", std::string(1500, 'x'), "/file", {"HEAD", "GET"}}),
    [](const testing::TestParamInfo<TempCase> &info) { return info.param.name; });

// A path without a folder is refused through the error callback, yet the caller still gets a
// handle, unlike with empty arguments, where the result is null. The refusal comes before any
// request is sent.
TEST_F(Downloads, TargetWithoutFolderIsRefused)
{
    DownloadEntryHandler facade;
    auto reports = watch(facade);
    auto handle = facade.createDownloadFileTask(server.url("/file"), "b.bin");
    ASSERT_TRUE(handle);
    ASSERT_TRUE(reports->finished.wait(10000));
    EXPECT_EQ(reports->errorCode, -1);
    // The internal code is 0 because no curl error lies behind this refusal.
    EXPECT_EQ(reports->errorCodeInternal, 0);
    EXPECT_EQ(reports->message, "Can't find dirname in storagePath.");
    EXPECT_TRUE(server.requests().empty());
}

// The errors are counted right after the calls without waiting, so they must be delivered before
// createDownloadFileTask returns. With a null result there is no handle for the caller to ask
// later.
TEST_F(Downloads, EmptyUrlOrPathIsReportedAtOnce)
{
    DownloadEntryHandler facade;
    auto reports = watch(facade);
    EXPECT_EQ(facade.createDownloadFileTask("", dir.file("b.bin")), nullptr);
    EXPECT_EQ(facade.createDownloadFileTask(server.url("/file"), ""), nullptr);
    EXPECT_EQ(reports->errors, 2);
    EXPECT_EQ(reports->errorCode, -1);
    EXPECT_EQ(reports->errorCodeInternal, 0);
    EXPECT_EQ(reports->message, "URL or storage path is empty.");
    EXPECT_FALSE(exists(dir.file("b.bin")));
    EXPECT_FALSE(exists(dir.file("b.bin.tmp")));
}

// A failed transfer is reported as -3, with the curl result as the internal code and curl's own
// text as the message. The temporary file stays for a later attempt, and the target is not
// created.
TEST_F(Downloads, NotFoundReportsTheHttpErrorAndKeepsTheTemporaryFile)
{
    DownloadEntryHandler facade;
    auto reports = watch(facade);
    const std::string target = dir.file("b.bin");
    auto handle = facade.createDownloadFileTask(server.url("/gone"), target);
    ASSERT_TRUE(reports->finished.wait(10000));
    EXPECT_EQ(reports->successes, 0);
    EXPECT_EQ(reports->errorCode, -3);
    EXPECT_EQ(reports->errorCodeInternal, CURLE_HTTP_RETURNED_ERROR);
    EXPECT_EQ(reports->message, curl_easy_strerror(CURLE_HTTP_RETURNED_ERROR));
    EXPECT_TRUE(exists(target + ".tmp"));
    EXPECT_FALSE(exists(target));
}

// Waits until every handle has its outcome; false after twenty seconds.
bool waitForOutcomes(Reports &reports, std::initializer_list<const DownloadHandler *> handles)
{
    for (int waited = 0; waited < 400; ++waited) {
        {
            // Released before the sleep below; holding it through the wait would block the
            // callbacks that fill the map.
            std::lock_guard<std::mutex> lock(reports.mutex);
            bool all = true;
            // count looks without inserting. Reading through operator[] would add a 0 for a
            // missing handle, and 0 means success.
            for (const DownloadHandler *handle : handles)
                all = all && reports.outcomeOf.count(handle) != 0;
            if (all)
                return true;
        }
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

// Two tasks appending to one temporary file would corrupt it: while a target downloads, a second task for
// it, from the same downloader or another, is refused before it touches the file or the network.
TEST_F(Downloads, SecondTaskForATargetBeingDownloadedIsRefused)
{
    DownloadEntryHandler facade;
    DownloadEntryHandler otherFacade;
    auto reports = watch(facade);
    auto otherReports = watch(otherFacade);
    const std::string target = dir.file("b.bin");
    // The "/long" path keeps this transfer going for about five seconds, so the refusals below
    // happen while it still holds the target.
    auto first = facade.createDownloadFileTask(server.url("/long/first"), target);
    // Progress shows that the first task already has its claim on the target before the rivals are
    // created.
    ASSERT_TRUE(reports->progressed.wait(10000));

    auto sameDownloader = facade.createDownloadFileTask(server.url("/long/second"), target);
    // The same file spelled with a doubled slash and a "." part. The claim has to be compared on
    // the resolved path, since the plain strings differ.
    auto otherDownloader = otherFacade.createDownloadFileTask(server.url("/long/third"), dir.path() + "//./b.bin");
    ASSERT_TRUE(waitForOutcomes(*otherReports, {otherDownloader.get()}));
    ASSERT_TRUE(waitForOutcomes(*reports, {sameDownloader.get()}));
    {
        std::lock_guard<std::mutex> lock(reports->mutex);
        EXPECT_EQ(reports->outcomeOf[sameDownloader.get()], network::kDownloadTargetBusy);
        EXPECT_EQ(reports->message, "Already downloading into: " + target);
        EXPECT_EQ(otherReports->outcomeOf[otherDownloader.get()], network::kDownloadTargetBusy);
    }
    // A refused task, once gone, leaves the running one's claim in place.
    sameDownloader.reset();
    otherDownloader.reset();
    // Created after the refused handles are gone: had their destruction dropped the claim, this
    // task would start and show up in the server's log.
    auto again = facade.createDownloadFileTask(server.url("/long/fourth"), target);
    ASSERT_TRUE(waitForOutcomes(*reports, {again.get(), first.get()}));
    std::lock_guard<std::mutex> lock(reports->mutex);
    EXPECT_EQ(reports->outcomeOf[again.get()], network::kDownloadTargetBusy);
    EXPECT_EQ(reports->outcomeOf[first.get()], 0);
    EXPECT_EQ(readFile(target), kSlowContent);
    EXPECT_FALSE(exists(target + ".tmp"));
    std::vector<std::string> paths;
    for (const ServerRequest &request : server.requests())
        paths.push_back(request.method + " " + request.path);
    // Three refused tasks leave nothing in the log; it holds the HEAD and GET of the first one
    // alone.
    EXPECT_EQ(paths, (std::vector<std::string>{"HEAD /long/first", "GET /long/first"}));
}

// Once a task's outcome is reported, success or failure, the target is free for a new task even while the
// caller still holds the old handle.
TEST_F(Downloads, TargetIsFreeOnceItsTaskIsReported)
{
    DownloadEntryHandler facade;
    auto reports = watch(facade);
    const std::string target = dir.file("b.bin");
    auto failed = facade.createDownloadFileTask(server.url("/gone"), target);
    ASSERT_TRUE(waitForOutcomes(*reports, {failed.get()}));
    // The failed task leaves its temporary file behind, so this download has to get past both the
    // old claim and that leftover.
    auto succeeded = facade.createDownloadFileTask(server.url("/file"), target);
    ASSERT_TRUE(waitForOutcomes(*reports, {succeeded.get()}));
    auto replaced = facade.createDownloadFileTask(server.url("/file"), target);
    ASSERT_TRUE(waitForOutcomes(*reports, {replaced.get()}));
    std::lock_guard<std::mutex> lock(reports->mutex);
    EXPECT_EQ(reports->outcomeOf[failed.get()], -3);
    EXPECT_EQ(reports->outcomeOf[succeeded.get()], 0);
    EXPECT_EQ(reports->outcomeOf[replaced.get()], 0);
    EXPECT_EQ(readFile(target), kContent);
}

TEST_F(Downloads, SeventhConcurrentTaskWaitsForASlot)
{
    DownloadEntryHandler facade;
    auto reports = watch(facade);
    std::vector<std::shared_ptr<DownloadHandler>> handles;
    // Distinct targets keep the one-task-per-target rule out of the way, so a task that doesn't
    // start is waiting for a slot.
    for (int i = 0; i < 7; ++i)
        handles.push_back(facade.createDownloadFileTask(server.url("/slow/" + std::to_string(i)),
                                                        dir.file("f" + std::to_string(i) + ".bin")));
    // Counts at the server, where a waiting task leaves no trace, so the number of HEAD requests
    // equals the number of tasks that have started.
    auto count = [this](const std::string &method) {
        int n = 0;
        for (const ServerRequest &request : server.requests())
            n += request.method == method ? 1 : 0;
        return n;
    };
    // Each body takes two seconds; well inside that, six tasks run and the seventh has not started.
    for (int waited = 0; count("GET") < 6 && waited < 200; ++waited)
        std::this_thread::sleep_for(20ms);
    // Reaching six GETs would not prove a limit by itself. The extra half second gives a seventh
    // task time to appear, while the two-second bodies are still being sent.
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(count("HEAD"), 6);
    EXPECT_EQ(count("GET"), 6);
    // With no outcome yet, no slot has been freed, so the six counted above were running at the
    // same time.
    EXPECT_EQ(reports->outcomes(), 0);
    for (int waited = 0; reports->outcomes() < 7 && waited < 300; ++waited)
        std::this_thread::sleep_for(50ms);
    EXPECT_EQ(reports->successes, 7);
    EXPECT_EQ(count("GET"), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(readFile(dir.file("f" + std::to_string(i) + ".bin")), kSlowContent) << i;
}

// On POSIX systems clock counts the processor time of the whole process, so threads that sleep add
// nothing and one that spins adds about a second per second.
double processCpuSeconds()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

TEST_F(Downloads, PauseHoldsTheTransferWithoutSpinningAndResumeFinishesIt)
{
    DownloadEntryHandler facade;
    auto reports = watch(facade);
    const std::string target = dir.file("b.bin");
    auto handle = facade.createDownloadFileTask(server.url("/slow"), target);
    ASSERT_TRUE(reports->progressed.wait(10000));
    EXPECT_TRUE(handle->Pause());
    // 6 is the state of a paused task; Resume takes it to 5.
    EXPECT_EQ(handle->GetState(), 6);
    std::this_thread::sleep_for(1100ms);  // any report of bytes from before the pause has come
    size_t reportsBefore;
    {
        std::lock_guard<std::mutex> lock(reports->mutex);
        reportsBefore = reports->received.size();
    }
    // Measured over a window of 2.5 seconds: a worker polling in a tight loop would use about that
    // much CPU time, far above the 0.5 allowed. The server's threads count too, as they share the
    // process.
    const double cpuBefore = processCpuSeconds();
    std::this_thread::sleep_for(2500ms);
    EXPECT_LT(processCpuSeconds() - cpuBefore, 0.5) << "a paused worker sleeps";
    {
        std::lock_guard<std::mutex> lock(reports->mutex);
        EXPECT_EQ(reports->received.size(), reportsBefore) << "no data arrives while paused";
        EXPECT_EQ(reports->successes + reports->errors, 0);
    }
    EXPECT_TRUE(handle->Resume());
    EXPECT_EQ(handle->GetState(), 5);
    ASSERT_TRUE(reports->finished.wait(15000));
    EXPECT_EQ(reports->successes, 1);
    EXPECT_EQ(readFile(target), kSlowContent);
}

TEST_F(Downloads, StopIsAnErrorAndALaterDownloadResumes)
{
    const std::string target = dir.file("b.bin");
    {
        // The block ends this facade before the second one starts, so the later download can learn
        // how far the first one got from the file on disk alone.
        DownloadEntryHandler facade;
        auto reports = watch(facade);
        auto handle = facade.createDownloadFileTask(server.url("/slow"), target);
        ASSERT_TRUE(reports->progressed.wait(10000));
        EXPECT_TRUE(handle->Stop());
        ASSERT_TRUE(reports->finished.wait(10000));
        EXPECT_EQ(reports->successes, 0);
        // -4 tells a stop asked for by the caller from a failed transfer, which is -3.
        EXPECT_EQ(reports->errorCode, -4);
        EXPECT_EQ(reports->message, "Download stopped.");
        EXPECT_FALSE(exists(target));
    }
    const std::string partial = readFile(target + ".tmp");
    // The file must hold some but not all of the bytes, otherwise the second half of the test
    // would not be a resume.
    ASSERT_FALSE(partial.empty());
    ASSERT_LT(partial.size(), kSlowContent.size());
    // What was saved must be an exact prefix, because the resumed transfer appends to it without
    // fetching those bytes again.
    EXPECT_EQ(partial, kSlowContent.substr(0, partial.size()));

    DownloadEntryHandler facade;
    auto reports = watch(facade);
    auto handle = facade.createDownloadFileTask(server.url("/slow"), target);
    ASSERT_TRUE(reports->finished.wait(15000));
    EXPECT_EQ(reports->successes, 1);
    EXPECT_EQ(readFile(target), kSlowContent);
    // The range starts at the saved size: with 3000 bytes on disk the last request must ask for
    // bytes=3000-.
    EXPECT_EQ(server.requests().back().header("range"), "bytes=" + std::to_string(partial.size()) + "-");
}

// Stop on one handle reaches beyond its own task: the older one is not told to stop, yet it ends
// as an error too. A caller who wants to end a single download has to reckon with the others on
// the same facade.
TEST_F(Downloads, StopOfTheNewestTaskEndsEveryRunningTransferAsStopped)
{
    DownloadEntryHandler facade;
    auto reports = watch(facade);
    auto older = facade.createDownloadFileTask(server.url("/slow/a"), dir.file("a.bin"));
    auto newest = facade.createDownloadFileTask(server.url("/slow/b"), dir.file("b.bin"));
    ASSERT_TRUE(reports->progressed.wait(10000));
    EXPECT_TRUE(newest->Stop());
    // Polls the count, for up to ten seconds, since the finished event is already set by the first
    // of the two outcomes.
    for (int waited = 0; reports->outcomes() < 2 && waited < 200; ++waited)
        std::this_thread::sleep_for(50ms);
    EXPECT_EQ(reports->errors, 2);
    EXPECT_EQ(reports->successes, 0);
    EXPECT_FALSE(exists(dir.file("a.bin")));
    EXPECT_FALSE(exists(dir.file("b.bin")));
}

TEST_F(Downloads, ProgressReportsPercentAndSpeed)
{
    DownloadEntryHandler facade;
    auto reports = watch(facade);
    // The percentages go to standard output, so capturing starts before the task exists and no
    // line is missed.
    testing::internal::CaptureStdout();
    auto handle = facade.createDownloadFileTask(server.url("/steps"), dir.file("b.bin"));
    const bool finished = reports->finished.wait(15000);
    // Fetched before the first ASSERT, because a fatal failure in between would leave the test and
    // keep standard output captured.
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(finished);
    EXPECT_EQ(reports->successes, 1);

    std::ostringstream prefix;
    // The label is compared letter for letter with the printed text, so its spelling here has to
    // follow the program's. The handle's address tells tasks apart in the output.
    prefix << "--task=" << static_cast<const void *>(handle.get()) << "--downloaing:";
    // 455 of 1000 bytes prints as 45.5% and 910 as 91%, without trailing zeros.
    EXPECT_NE(out.find(prefix.str() + "45.5%\n"), std::string::npos) << out;
    EXPECT_NE(out.find(prefix.str() + "91%\n"), std::string::npos) << out;
    EXPECT_NE(out.find(prefix.str() + "100%\n"), std::string::npos) << out;
    std::lock_guard<std::mutex> lock(reports->mutex);
    // Three pieces give three reports: a reporting tick that finds no new bytes must not repeat
    // the last total.
    EXPECT_EQ(reports->received, (std::vector<int64_t>{455, 910, 1000}));
    for (double speed : reports->speeds)
        EXPECT_GT(speed, 0.0);
    EXPECT_DOUBLE_EQ(handle->speed_, reports->speeds.back());
    // The two gaps of 1500 ms between the three pieces already take three seconds, so 2.0 leaves
    // room for timing differences.
    EXPECT_GT(handle->totalTime_, 2.0);
}

// Without a base speed the answer is 0. With a base of 20000 it is the distance in either
// direction, so 25000 and 15000 both give 5000. Differences of 0 and 0.5 give 60 rather than 0.
TEST(DownloadHandler, AccelerateSpeedComparesWithTheFirstFastSpeed)
{
    DownloadHandler handle;
    EXPECT_EQ(handle.getAccelerateSpeed(), 0);
    handle.hasBaseSpeed_ = true;
    handle.baseSpeed_ = 20000;
    struct {
        double speed;
        int expected;
    } cases[] = {{25000, 5000}, {20000, 60}, {20000.5, 60}, {15000, 5000}};
    for (const auto &c : cases) {
        handle.speed_ = c.speed;
        EXPECT_EQ(handle.getAccelerateSpeed(), c.expected) << c.speed;
    }
}

// A handle made without a task must answer false and state 0 instead of reaching for a task.
// setSpeedByte returns nothing to check; the test just needs it to come back.
TEST(DownloadHandler, WithoutATaskEveryOperationAnswersNo)
{
    DownloadHandler handle;
    EXPECT_FALSE(handle.Pause());
    EXPECT_FALSE(handle.Resume());
    EXPECT_FALSE(handle.Stop());
    EXPECT_EQ(handle.GetState(), 0);
    handle.setSpeedByte(100);
}

TEST_F(Downloads, FacadeDestroyedMidDownloadReportsNothingMore)
{
    auto reports = std::make_shared<Reports>();
    {
        DownloadEntryHandler facade;
        reports = watch(facade);
        auto handle = facade.createDownloadFileTask(server.url("/slow"), dir.file("b.bin"));
        ASSERT_TRUE(reports->progressed.wait(10000));
    }
    size_t seen;
    {
        // Counted after the facade is gone, since reports may arrive right up to its destruction.
        std::lock_guard<std::mutex> lock(reports->mutex);
        seen = reports->received.size();
    }
    // Longer than the 1000 ms between reports, so a timer still running would add at least one.
    std::this_thread::sleep_for(1500ms);
    std::lock_guard<std::mutex> lock(reports->mutex);
    EXPECT_EQ(reports->received.size(), seen);
    // Destroying the facade is not reported as an error, unlike Stop, so code must not wait for an
    // outcome after letting the facade go.
    EXPECT_EQ(reports->successes + reports->errors, 0);
}

class SecureDownloads : public Downloads {
protected:
    marvane::test::TestCertificateAuthority authority;
};

TEST_F(SecureDownloads, PeerIsVerified)
{
    // The server gets a raw pointer to this context, so the context is declared first and outlives
    // it.
    auto context = authority.serverContext("IP:127.0.0.1");
    TestHttpServer secure(route, context.get());
    {
        DownloadEntryHandler facade;
        auto reports = watch(facade);
        auto handle = facade.createDownloadFileTask(secure.url("/file"), dir.file("a.bin"));
        ASSERT_TRUE(reports->finished.wait(10000));
        // Without the CA file the handshake fails, and the error shows curl's verification code
        // rather than an HTTP one.
        EXPECT_EQ(reports->errorCode, -3);
        EXPECT_EQ(reports->errorCodeInternal, CURLE_PEER_FAILED_VERIFICATION);
        EXPECT_FALSE(exists(dir.file("a.bin")));
    }
    DownloaderOptions options;
    // The facade takes its options when constructed, so the CA file is written and its path set
    // beforehand.
    options.caFile = dir.file("ca.pem");
    ASSERT_TRUE(authority.writeCaFile(options.caFile));
    DownloadEntryHandler facade(options);
    auto reports = watch(facade);
    // Uses another target than the refused attempt, so nothing that attempt left behind can
    // influence the result.
    auto handle = facade.createDownloadFileTask(secure.url("/file"), dir.file("b.bin"));
    ASSERT_TRUE(reports->finished.wait(10000));
    EXPECT_EQ(reports->successes, 1) << reports->message;
    EXPECT_EQ(readFile(dir.file("b.bin")), kContent);
}

}  // namespace
