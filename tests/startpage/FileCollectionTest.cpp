/*
 * Checks the search for PDF and OFD files at three levels, on real files written below a temporary
 * home. The first tests call a searcher directly and compare what its walk returns. The next ones
 * load a collection, wait for its signal and only then read the data, since the results arrive
 * through the event loop. The last ones delete a collection or a runner while its search may still
 * be going and check that nothing is left behind.
 */
#include <QFileInfo>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <unistd.h>

#include "FileCollection.h"
#include "StartpageFixtures.h"

namespace {

// Cuts base and the slash after it from each path, so with base "/h/Desktop" the file
// "/h/Desktop/x/Up.PDF" becomes "x/Up.PDF". base must therefore have no trailing slash. Sorting
// makes the comparison independent of the order in which the walk meets files; capitals sort
// before small letters, which puts "x/Up.PDF" ahead of "x/y/z/deep.pdf".
QStringList names(const QList<FileInfo> &files, const QString &base)
{
    QStringList out;
    for (const FileInfo &f : files)
        out << f.absoluteFilePath.mid(base.size() + 1);
    out.sort();
    return out;
}

class FileSearchTest : public TempHome {};

// Lower-case patterns must also match "b.OFD" and "Up.PDF", while "notes.ofd.txt" must fail
// because the pattern has to fit the end of the name.
TEST_F(FileSearchTest, WalkFindsNestedAndUpperCaseAndSkipsHiddenAndFileLinks)
{
    const QString d = desktop();
    for (const char *f : {"a.pdf", "b.OFD", "c.txt", "x/y/z/deep.pdf", "x/Up.PDF", ".hidden.pdf", ".secret/in.pdf",
                          "other/notes.ofd.txt", "文档/报告.pdf"})
        writeFile(d + QLatin1Char('/') + QString::fromUtf8(f));
    ASSERT_TRUE(QFile::link(d + QStringLiteral("/a.pdf"), d + QStringLiteral("/alias.pdf")));
    // This folder lies outside the desktop, so far.ofd can be found only through the link. A link
    // to a folder is followed and its files keep the link's path, whereas alias.pdf, a link to a
    // file, is left out.
    const QString outside = path(QStringLiteral("outside"));
    writeFile(outside + QStringLiteral("/far.ofd"));
    ASSERT_TRUE(QFile::link(outside, d + QStringLiteral("/linked")));

    FileSearcher searcher(d);
    const QList<FileInfo> found = searcher.searchFiles({QStringLiteral("*.pdf"), QStringLiteral("*.ofd")});
    EXPECT_EQ(names(found, d),
              (QStringList{"a.pdf", "b.OFD", "linked/far.ofd", "x/Up.PDF", "x/y/z/deep.pdf", "文档/报告.pdf"}));
    // Looks the file up by name because the order of the results is not fixed. The loop would pass
    // without a.pdf; the list comparison above is what proves it is there.
    for (const FileInfo &f : found) {
        if (f.fileName == QStringLiteral("a.pdf")) {
            EXPECT_EQ(f.size, 4);
            EXPECT_EQ(f.lastModified, QFileInfo(f.absoluteFilePath).lastModified());
        }
    }
    EXPECT_EQ(searcher.type(), FileSearcher::Unknown);
}

// The link makes a cycle: desktop, sub, back, desktop again. A walk that followed it blindly would
// also report "sub/back/top.pdf" and deeper repeats, so the expected list holds only the direct
// paths.
TEST_F(FileSearchTest, LinkToAnAncestorEndsTheWalkWithEachFileOnce)
{
    const QString d = desktop();
    writeFile(d + QStringLiteral("/top.pdf"));
    writeFile(d + QStringLiteral("/sub/low.ofd"));
    ASSERT_TRUE(QFile::link(d, d + QStringLiteral("/sub/back")));
    FileSearcher searcher(d);
    EXPECT_EQ(names(searcher.searchFiles({QStringLiteral("*.pdf"), QStringLiteral("*.ofd")}), d),
              (QStringList{"sub/low.ofd", "top.pdf"}));
}

TEST_F(FileSearchTest, UnreadableFolderIsSkipped)
{
    // Permission bits do not stop root from reading a folder, so the case cannot be set up there.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    const QString d = desktop();
    writeFile(d + QStringLiteral("/ok.pdf"));
    writeFile(d + QStringLiteral("/locked/no.pdf"));
    QFile::setPermissions(d + QStringLiteral("/locked"), QFileDevice::Permissions());
    FileSearcher searcher(d);
    EXPECT_EQ(names(searcher.searchFiles({QStringLiteral("*.pdf")}), d), QStringList{"ok.pdf"});
    // Gives the owner access again so that the folder can be emptied and removed afterwards. The
    // check above is an EXPECT, not an ASSERT, so this line runs even when it fails.
    QFile::setPermissions(d + QStringLiteral("/locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                             QFileDevice::ExeOwner);
}

TEST_F(FileSearchTest, KindsReadTheirFolders)
{
    EXPECT_EQ(DesktopFileSearcher().folder(), QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    EXPECT_EQ(DesktopFileSearcher().type(), FileSearcher::Desktop);
    EXPECT_EQ(DownloadsFileSearcher().type(), FileSearcher::Downloads);
    EXPECT_EQ(DocumentsFileSearcher().type(), FileSearcher::Documents);
    // Guards the other tests too: the desktop folder must lie in the temporary home, not in that
    // of the user running them.
    EXPECT_TRUE(DesktopFileSearcher().folder().startsWith(home()));
}

TEST_F(FileSearchTest, CollectionAnnouncesDesktopFilesAndReloadReplacesThem)
{
    writeFile(desktop() + QStringLiteral("/one.pdf"));
    FileCollection collection;
    QSignalSpy spy(&collection, &FileCollection::updateListView);
    collection.load();
    // wait() counts only signals that arrive after it is called, so this also requires load() to
    // return before the result is announced.
    ASSERT_TRUE(spy.wait(10000));
    EXPECT_EQ(spy.at(0).at(0).value<FileSearcher::SearcherType>(), FileSearcher::Desktop);
    EXPECT_EQ(names(collection.findData(FileSearcher::Desktop), desktop()), QStringList{"one.pdf"});
    EXPECT_TRUE(collection.findData(FileSearcher::Downloads).isEmpty());

    writeFile(desktop() + QStringLiteral("/two.ofd"));
    collection.load();
    ASSERT_TRUE(spy.wait(10000));
    // Had the second load added to the first, the list would hold one.pdf twice.
    EXPECT_EQ(names(collection.findData(FileSearcher::Desktop), desktop()), (QStringList{"one.pdf", "two.ofd"}))
        << "a reload shows the folder as it is now, each file once";
    collection.destory();
}

// No file is written first. The signal must come even with nothing to show, or a view waiting for
// it would never learn that the search is over.
TEST_F(FileSearchTest, MissingDesktopIsStillAnnounced)
{
    FileCollection collection;
    QSignalSpy spy(&collection, &FileCollection::updateListView);
    collection.load();
    ASSERT_TRUE(spy.wait(10000));
    EXPECT_TRUE(collection.findData(FileSearcher::Desktop).isEmpty());
    collection.destory();
}

// The process-wide collection is released at exit without destory(): its search runner and thread go with it.
TEST_F(FileSearchTest, ACollectionReleasedWithoutDestoryTakesItsSearchAlong)
{
    auto collection = std::make_unique<FileCollection>();
    collection->load();
    const QList<LocalFileSearch *> runners = collection->findChildren<LocalFileSearch *>();
    ASSERT_EQ(runners.size(), 1);
    // A QPointer becomes null when its object is deleted, so it can be tested after the reset
    // where a plain pointer would dangle. No events are processed by the test in between, so a
    // deletion merely scheduled for later would not do.
    const QPointer<LocalFileSearch> runner = runners.first();
    collection.reset();
    EXPECT_TRUE(runner.isNull());
}

// A searcher that reports when its walk has begun, so destory() meets a walk in progress.
class SlowTreeSearcher : public FileSearcher {
public:
    // Keeps references to the caller's variables, which must outlive the walk. They are atomic
    // because the search thread writes them while the test thread reads.
    SlowTreeSearcher(const QString &folder, std::atomic_bool &started, std::atomic_int &rounds)
        : FileSearcher(folder), m_started(started), m_rounds(rounds)
    {
    }
    QList<FileInfo> searchFiles(const QList<QString> &patterns) override
    {
        m_started = true;
        QList<FileInfo> all;
        // The same tree many times over: far longer than the test waits for.
        for (int i = 0; i < 100000; ++i) {
            // The loop has no stop check of its own. Once stopped, this call returns an empty
            // list, so the remaining turns pass quickly and leave the round count alone.
            const QList<FileInfo> found = searchByExtensions(folder(), patterns);
            if (!found.isEmpty())  // a stopped walk finds nothing
                ++m_rounds;
            all += found;
        }
        return all;
    }

private:
    std::atomic_bool &m_started;
    std::atomic_int &m_rounds;
};

TEST_F(FileSearchTest, DestroyingDuringAWalkStopsItBeforeItsEnd)
{
    for (int i = 0; i < 200; ++i)
        writeFile(desktop() + QStringLiteral("/f%1/d.pdf").arg(i));
    std::atomic_bool started{false};
    std::atomic_int rounds{0};
    auto *runner = new LocalFileSearch;
    bool completed = false;
    QObject::connect(runner, &LocalFileSearch::searchCompleted, [&] { completed = true; });
    runner->startSearch(new SlowTreeSearcher(desktop(), started, rounds), {QStringLiteral("*.pdf")});
    // Deleting the runner before the walk has begun would prove nothing about stopping one in
    // progress.
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }, 10000));
    delete runner;  // stops the walk and returns only after its thread has ended
    const int atDeletion = rounds.load();
    // An undisturbed run would count all 100000 rounds, each finding the 200 files; a lower number
    // shows that the walk was cut short.
    EXPECT_LT(atDeletion, 100000);
    EXPECT_EQ(rounds.load(), atDeletion) << "nothing runs on after the runner is gone";
}

}  // namespace
