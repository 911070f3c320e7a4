// The document facade over the real engines: choosing the engine, the order of what a load reports, the
// error codes of every failure, passwords, new documents and page images.
#include <atomic>
#include <optional>
#include <utility>

#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>

#include "BackgroundReaders.h"
#include "Engineer.h"
#include "IDocument.h"
#include "TestSupport.h"
#include "WaitFor.h"

using marvane::test::corpusPath;

namespace {

// Installs fake program hooks for one test: a history that records its entries and a password prompt that
// answers from a list (a missing answer cancels). Removes them afterwards.
class EngineerTest : public testing::Test {
protected:
    // Both hooks are static on Engineer and so apply to every engineer in the process, whichever
    // test made it. They capture this fixture, which ties their use to its lifetime.
    void SetUp() override
    {
        // History entries go into the same list as the signals, so a test can check where the
        // entry falls among the status and page count changes.
        Engineer::setHistoryEntry([this](const QString &path, const QString &format, bool faved) {
            events << QStringLiteral("history %1 %2 %3").arg(path, format).arg(faved);
        });
        Engineer::setPasswordPrompt([this](QString &password, bool lastWasWrong) {
            ++prompts;
            saidWrong << lastWasWrong;
            // An empty list stands for the user cancelling. The call is counted and its flag
            // recorded before this, so a cancelled prompt shows up in both.
            if (answers.isEmpty())
                return false;
            password = answers.takeFirst();
            return true;
        });
    }
    void TearDown() override
    {
        // The hooks hold a pointer to this fixture, which is destroyed after the test. Left
        // installed, they would write through a dangling pointer as soon as a later test loaded a
        // file.
        Engineer::setHistoryEntry({});
        Engineer::setPasswordPrompt({});
    }

    // Records the engineer's signals into `events`; cancel flags are recorded with each status.
    void watch(const std::shared_ptr<Engineer> &engineer)
    {
        // The connections capture the raw pointer. A captured shared_ptr would be held by the
        // engineer's own connection and keep the engineer alive for ever.
        Engineer *e = engineer.get();
        // The cancel flag is read while the signal is being delivered, so an entry such as "status
        // 4 cancelled" also proves that the flag was set before the status changed.
        QObject::connect(e, &Engineer::statusChanged, [this, e](Engineer::Status status) {
            events << QStringLiteral("status %1%2").arg(int(status)).arg(e->passwordCancelled() ? " cancelled" : "");
        });
        QObject::connect(e, &Engineer::pageCountChanged,
                         [this](int count) { events << QStringLiteral("pages %1").arg(count); });
    }

    // A copy of a corpus file under another name, in this test's folder.
    QString copyAs(const QString &corpusFile, const QString &name)
    {
        const QString target = folder.filePath(name);
        // QFile::copy does not overwrite an existing file, so a copy left under the same name has
        // to go first.
        QFile::remove(target);
        // EXPECT and not ASSERT, because the fatal assertions return without a value and cannot be
        // used in a function that returns a QString.
        EXPECT_TRUE(QFile::copy(corpusPath(corpusFile), target)) << name.toStdString();
        return target;
    }

    QTemporaryDir folder;
    QStringList events;
    QStringList answers;
    QList<bool> saidWrong;  // per prompt: whether it said the last password was wrong
    int prompts = 0;
};

// Compares the whole event list, so an extra, missing or misplaced signal fails the test. For
// pdf/four_pages.pdf the list is "status 1", "pages 4", the history entry with the path, "pdf" and
// 0, then "status 2".
TEST_F(EngineerTest, CorpusDocumentsOpenInOrderAndEnterTheHistoryOnce)
{
    struct Case {
        const char *file;
        int pages;
        Engineer::DocumentFormat format;
        const char *ext;
    };
    for (const Case &c : {Case{"ofd/helloworld_two_pages.ofd", 2, Engineer::Ofd, "ofd"},
                          Case{"ofd/multi_page.ofd", 4, Engineer::Ofd, "ofd"},
                          Case{"pdf/four_pages.pdf", 4, Engineer::Pdf, "pdf"},
                          Case{"pdf/two_pages.pdf", 2, Engineer::Pdf, "pdf"}}) {
        SCOPED_TRACE(c.file);
        events.clear();
        const QString path = corpusPath(c.file);
        std::shared_ptr<Engineer> engineer = Engineer::makeEngineer();
        // Connected before the load, or the first status change would be missed. What close()
        // emits further down is not compared, and the next round clears it.
        watch(engineer);
        EXPECT_EQ(engineer->load(path), ErrorHandler::NoError);
        // The page count is announced and the history written before the final status, so a
        // listener that reacts to Ready finds both done. The 0 that ends the history entry is the
        // faved flag, false here.
        EXPECT_EQ(events, (QStringList{"status 1", QStringLiteral("pages %1").arg(c.pages),
                                       QStringLiteral("history %1 %2 0").arg(path, c.ext), "status 2"}));
        EXPECT_EQ(engineer->status(), Engineer::Ready);
        EXPECT_TRUE(engineer->isOpened());
        EXPECT_EQ(engineer->pageCount(), c.pages);
        EXPECT_EQ(engineer->getDocumentFormat(), c.format);
        EXPECT_EQ(engineer->getDocumentFormatExt(), c.ext);
        EXPECT_EQ(engineer->getCurOpenFile(), path);
        engineer->close();
        EXPECT_FALSE(engineer->isOpened());
        EXPECT_EQ(engineer->pageCount(), 0);
        EXPECT_EQ(engineer->getPageByNo(0), nullptr);
    }
}

// Only the file name differs in what it promises: notes.txt holds a genuine OFD document and is
// still refused, so the suffix decides and not the content. A trailing blank, as in "x.pdf ", does
// not hide the suffix.
TEST_F(EngineerTest, SuffixChoosesTheEngineWithoutRegardToCaseOrBlanks)
{
    struct Case {
        const char *corpusFile;
        const char *name;
        ErrorHandler::DocumentError result;
        // An empty list means that the load must fail before it asks for any engine.
        std::vector<Engineer::DocumentFormat> asked;  // what the factory was asked for
    };
    for (const Case &c : {Case{"pdf/four_pages.pdf", "Report.PDF", ErrorHandler::NoError, {Engineer::Pdf}},
                          Case{"pdf/four_pages.pdf", "x.pdf ", ErrorHandler::NoError, {Engineer::Pdf}},
                          Case{"ofd/helloworld.ofd", "a.Ofd", ErrorHandler::NoError, {Engineer::Ofd}},
                          Case{"ofd/helloworld.ofd", "notes.txt", ErrorHandler::InvalidFileFormat, {}},
                          Case{"ofd/helloworld.ofd", "noext", ErrorHandler::InvalidFileFormat, {}}}) {
        SCOPED_TRACE(c.name);
        const QString path = copyAs(c.corpusFile, c.name);
        // Declared before the engineer, so it outlives the factory that holds a reference to it.
        std::vector<Engineer::DocumentFormat> asked;
        std::shared_ptr<Engineer> engineer = Engineer::makeEngineer();
        engineer->setHandlerFactory([&asked](Engineer::DocumentFormat format) -> ofd::IFileHandler * {
            asked.push_back(format);
            return format == Engineer::Pdf ? ofd::GetPDFObject() : ofd::GetOFDObject();
        });
        EXPECT_EQ(engineer->load(path), c.result);
        EXPECT_EQ(engineer->error(), c.result);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(engineer->status(), c.result == ErrorHandler::NoError ? Engineer::Ready : Engineer::Error);
        // The refused names expect no format at all, and front() on an empty vector is undefined.
        if (!c.asked.empty()) {
            EXPECT_EQ(engineer->getDocumentFormat(), c.asked.front());
        }
    }
}

// Starts from an engineer that has a document open, to show what a failed load takes away and what
// it leaves.
TEST_F(EngineerTest, MissingFileReportsNotFoundAndTheErrorStatusOnce)
{
    std::shared_ptr<Engineer> engineer = Engineer::makeEngineer();
    const QString opened = corpusPath("ofd/helloworld.ofd");
    ASSERT_EQ(engineer->load(opened), ErrorHandler::NoError);
    // Watching starts after the good load, but the history hook has already recorded that load, so
    // the list still has to be cleared.
    watch(engineer);
    events.clear();

    EXPECT_EQ(engineer->load(folder.filePath("gone.ofd")), ErrorHandler::FileNotFound);
    EXPECT_EQ(engineer->load(folder.filePath("gone too.pdf")), ErrorHandler::FileNotFound);
    // Two failed loads give one entry: the second finds the status already at Error, and an
    // unchanged status is not signalled again. There is no "status 1" either, so a missing file is
    // noticed before loading is announced.
    EXPECT_EQ(events, QStringList{"status 4"});
    EXPECT_EQ(engineer->error(), ErrorHandler::FileNotFound);
    // The earlier file's handler is released, but the path of the last file that got that far stays.
    EXPECT_FALSE(engineer->isOpened());
    EXPECT_EQ(engineer->getPageByNo(0), nullptr);
    EXPECT_EQ(engineer->getCurOpenFile(), opened);
    EXPECT_EQ(engineer->pageCount(), 0);
}

TEST_F(EngineerTest, FilesTheEngineRefusesAreInvalidFormat)
{
    const QString garbagePdf = folder.filePath("garbage.pdf");
    QFile file(garbagePdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is no PDF at all\n");
    // Closing flushes the text to disk before the engine opens the file.
    file.close();

    // Three ways to be refused after the suffix was accepted: an OFD that is no archive, an OFD
    // without its main entry, and plain text named as a PDF.
    for (const QString &path : {corpusPath("ofd/not_a_zip.ofd"), corpusPath("ofd/missing_ofd_xml.ofd"), garbagePdf}) {
        SCOPED_TRACE(path.toStdString());
        events.clear();
        std::shared_ptr<Engineer> engineer = Engineer::makeEngineer();
        watch(engineer);
        EXPECT_EQ(engineer->load(path), ErrorHandler::InvalidFileFormat);
        // Unlike a missing file, a refused one does reach "status 1". Neither a page count nor a
        // history entry follows, so a file that cannot be opened never enters the history.
        EXPECT_EQ(events, (QStringList{"status 1", "status 4"}));
        EXPECT_EQ(prompts, 0);
        // The overload that takes a path gives no engineer at all on failure, so its callers test
        // for null and not for an error code.
        EXPECT_EQ(Engineer::makeEngineer(path), nullptr);
    }
}

TEST_F(EngineerTest, AWrongPasswordIsAskedForAgainUntilTheRightOneOrACancel)
{
    // A PDF protected with a Chinese user password, made here.
    const QString chinese = folder.filePath("chinese_password.pdf");
    // Needs the qpdf tool on the search path. The arguments after --encrypt are the user password,
    // the owner password and the key length in bits. QProcess::execute returns a negative value
    // when the program cannot start or crashes, which the assertion below also catches.
    const int made = QProcess::execute("qpdf", {"--encrypt", QStringLiteral("密码测试"), "owner-secret", "256", "--",
                                                corpusPath("pdf/four_pages.pdf"), chinese});
    ASSERT_EQ(made, 0) << "qpdf could not encrypt the fixture";

    struct Case {
        QString path;
        QStringList answers;  // the prompt cancels once they are used up
        ErrorHandler::DocumentError result;
        // One entry for each prompt. With the single answer "not it" the first prompt says false
        // and takes it, the second says true and finds the list empty, so the result is {false,
        // true}: one entry more than there were answers.
        QList<bool> saidWrong;
        QStringList statuses;
    };
    const QString aes = corpusPath("pdf/aes256_user_password.pdf");
    for (const Case &c :
         {Case{aes, {"usersecret"}, ErrorHandler::NoError, {false}, {"status 1", "status 2"}},
          Case{aes, {"not it", "nor this", "usersecret"}, ErrorHandler::NoError, {false, true, true},
               {"status 1", "status 2"}},
          Case{aes, {"not it"}, ErrorHandler::IncorrectPassword, {false, true}, {"status 1", "status 4 cancelled"}},
          Case{aes, {}, ErrorHandler::IncorrectPassword, {false}, {"status 1", "status 4 cancelled"}},
          Case{chinese, {QStringLiteral("密码测试")}, ErrorHandler::NoError, {false}, {"status 1", "status 2"}},
          Case{chinese, {QStringLiteral("密码"), QStringLiteral("密码测试")}, ErrorHandler::NoError, {false, true},
               {"status 1", "status 2"}}}) {
        SCOPED_TRACE((c.path + " " + c.answers.join(',')).toStdString());
        events.clear();
        prompts = 0;
        saidWrong.clear();
        answers = c.answers;
        std::shared_ptr<Engineer> engineer = Engineer::makeEngineer();
        watch(engineer);
        EXPECT_EQ(engineer->load(c.path), c.result);
        EXPECT_EQ(saidWrong, c.saidWrong);
        // Leaves out the page count and history entries. Asking again causes no status change, so
        // two wrong answers before the right one still give just "status 1" and "status 2".
        QStringList statuses = events.filter("status");
        EXPECT_EQ(statuses, c.statuses);
        // Every failing case in the table ends by running out of answers, so here failure and
        // cancelling coincide.
        EXPECT_EQ(engineer->passwordCancelled(), c.result != ErrorHandler::NoError);
        if (c.result == ErrorHandler::NoError) {
            // The encrypted copy keeps the four pages of its source; the AES fixture has one.
            EXPECT_EQ(engineer->pageCount(), c.path == chinese ? 4 : 1);
        }
    }
}

TEST_F(EngineerTest, WithoutAnInstalledPromptAPasswordCountsAsCancelled)
{
    // Replaces the prompt that SetUp installed with an empty function, as in a program that never
    // set one.
    Engineer::setPasswordPrompt({});
    std::shared_ptr<Engineer> engineer = Engineer::makeEngineer();
    EXPECT_EQ(engineer->load(corpusPath("pdf/aes256_user_password.pdf")), ErrorHandler::IncorrectPassword);
    EXPECT_TRUE(engineer->passwordCancelled());
    // The next load starts without the mark.
    EXPECT_EQ(engineer->load(corpusPath("pdf/four_pages.pdf")), ErrorHandler::NoError);
    EXPECT_FALSE(engineer->passwordCancelled());
}

// A generated document is opened by the same engineer, with the status changes and the single
// history entry of an ordinary load. The suffix of the name again selects the format.
TEST_F(EngineerTest, NewDocumentsAreWrittenAndOpened)
{
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString imagePath = folder.filePath("picture.png");
    ASSERT_TRUE(picture.save(imagePath));

    for (const char *name : {"new.ofd", "new.pdf"}) {
        SCOPED_TRACE(name);
        events.clear();
        const QString path = folder.filePath(name);
        std::shared_ptr<Engineer> engineer = Engineer::makeEngineer();
        watch(engineer);
        EXPECT_EQ(engineer->generateDocument(path), ErrorHandler::NoError);
        EXPECT_EQ(engineer->pageCount(), 1);
        EXPECT_TRUE(QFile::exists(path));
        // Checked before the image document is made: the second engineer is not watched, but its
        // history entry would land in the same list.
        EXPECT_EQ(events.filter("status"), (QStringList{"status 1", "status 2"}));
        EXPECT_EQ(events.filter("history").size(), 1);
        engineer->close();

        const QString imageDocument = folder.filePath(QStringLiteral("image_") + name);
        std::shared_ptr<Engineer> withImage = Engineer::makeEngineer();
        EXPECT_EQ(withImage->generateImageDocument(imageDocument, imagePath), ErrorHandler::NoError);
        EXPECT_EQ(withImage->pageCount(), 1);
        EXPECT_FALSE(withImage->render(0, QSize(60, 80), RenderOptions()).isNull());
    }
}

// The refusal is only returned. It is not stored in error() and moves no status, so the document
// already open stays usable.
TEST_F(EngineerTest, ImageDocumentWithoutAnImageChangesNothing)
{
    std::shared_ptr<Engineer> engineer = Engineer::makeEngineer();
    ASSERT_EQ(engineer->load(corpusPath("ofd/helloworld.ofd")), ErrorHandler::NoError);
    watch(engineer);
    events.clear();
    EXPECT_EQ(engineer->generateImageDocument(folder.filePath("x.ofd"), QString()), ErrorHandler::UnknownError);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(engineer->error(), ErrorHandler::NoError);
    EXPECT_EQ(engineer->status(), Engineer::Ready);
    EXPECT_TRUE(engineer->isOpened());
    EXPECT_NE(engineer->getPageByNo(0), nullptr);
}

// Codes 6, 7 and -1 fall through to the common fallback text, so a value outside the known ones
// still gives a readable message.
TEST(ErrorHandlerTest, EveryCodeHasItsMessage)
{
    const std::vector<std::pair<int, QString>> cases{{0, "No error occurred."},
                                                     {1, "An unknown error has occurred."},
                                                     {2, "File not found."},
                                                     {3, "Invalid file format."},
                                                     {4, "Incorrect password."},
                                                     {5, "Unsupported security scheme."},
                                                     {6, "Unrecognized error."},
                                                     {7, "Unrecognized error."},
                                                     {-1, "Unrecognized error."}};
    for (const auto &[code, message] : cases)
        EXPECT_EQ(ErrorHandler::getErrorMessage(ErrorHandler::DocumentError(code)), message) << code;
}

TEST_F(EngineerTest, RenderGivesExactlyTheRequestedSize)
{
    for (const char *file : {"ofd/helloworld.ofd", "pdf/four_pages.pdf"}) {
        SCOPED_TRACE(file);
        std::shared_ptr<Engineer> engineer = Engineer::makeEngineer(corpusPath(file));
        ASSERT_NE(engineer, nullptr);
        // Sizes that keep and that break the page's proportions.
        for (const QSize size : {QSize(210, 297), QSize(300, 100), QSize(1, 1), QSize(97, 503)}) {
            const QImage image = engineer->render(0, size, RenderOptions());
            EXPECT_EQ(image.size(), size);
        }
        // The page shows ink somewhere: not one colour all over.
        const QImage page = engineer->render(0, QSize(400, 560), RenderOptions());
        // Samples every second pixel in both directions against the top left one. Both loop
        // conditions test the flag, so the search ends at the first difference.
        bool varied = false;
        for (int y = 0; y < page.height() && !varied; y += 2)
            for (int x = 0; x < page.width() && !varied; x += 2)
                varied = page.pixel(x, y) != page.pixel(0, 0);
        EXPECT_TRUE(varied);
        // The page count is one past the last index, since pages count from 0. An index outside
        // the range gives a null image and, below, a size of (-1, -1).
        EXPECT_TRUE(engineer->render(engineer->pageCount(), QSize(100, 100), RenderOptions()).isNull());
        EXPECT_TRUE(engineer->render(-1, QSize(100, 100), RenderOptions()).isNull());
        const QSizeF size = engineer->pageSize(0);
        EXPECT_GT(size.width(), 1);
        EXPECT_GT(size.height(), 1);
        EXPECT_EQ(engineer->pageSize(99), QSizeF(-1, -1));
        engineer->close();
        EXPECT_TRUE(engineer->render(0, QSize(100, 100), RenderOptions()).isNull());
        EXPECT_EQ(engineer->pageSize(0), QSizeF(-1, -1));
    }
}

// Covers the accessors on a document with text, on a sealed one and on an engineer that never
// loaded anything, where each must give its empty answer.
TEST_F(EngineerTest, AccessorsOfARealDocument)
{
    std::shared_ptr<Engineer> ofd = Engineer::makeEngineer(corpusPath("ofd/eleven_pages_font.ofd"));
    ASSERT_NE(ofd, nullptr);
    const auto texts = ofd->getTextPages();
    ASSERT_TRUE(texts.has_value());
    EXPECT_EQ(int(texts->size()), ofd->pageCount());
    const auto some = ofd->getTextPages(2, 3);
    ASSERT_TRUE(some.has_value());
    // The second argument is a count: three pages from index 2. Read as a last page, 2 to 3 would
    // give two.
    EXPECT_EQ(some->size(), 3u);
    // The outline and the attachments as the window reads them, on the document's worker.
    QObject window;
    // Stays empty until an answer arrives, which tells "no answer yet" apart from an answer of
    // false and 0.
    std::optional<std::pair<bool, size_t>> read;
    // The first function runs on the document's worker and its result is handed to the second. The
    // counter is atomic because the worker raises it while the test reads it.
    const auto readOutlineAndAttachments = [&window, &read](Engineer &engineer, std::atomic<int> &reads) {
        engineer.readForWindow(
            &window,
            [&reads](ofd::IDocument &document, const ofd::RenderControl &) {
                ++reads;
                // Returns plain values and not the nodes, so nothing that belongs to the document
                // leaves its worker.
                return std::make_pair(document.getBookmarkNode() != nullptr, document.getAttachmentNodes().size());
            },
            [&read](std::pair<bool, size_t> answer) { read = answer; });
    };
    std::atomic<int> reads{0};
    readOutlineAndAttachments(*ofd, reads);
    // Fatal on a timeout, because the checks below dereference the optional.
    ASSERT_TRUE(marvane::test::waitFor([&read] { return read.has_value(); }, 10000));
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(read->second, 0u) << "the document has no attachments";

    std::shared_ptr<Engineer> sealed = Engineer::makeEngineer(corpusPath("ofd/seal_v4.ofd"));
    ASSERT_NE(sealed, nullptr);
    EXPECT_TRUE(sealed->hasSignature());
    EXPECT_FALSE(sealed->signValidator().empty());

    std::shared_ptr<Engineer> none = Engineer::makeEngineer();
    EXPECT_FALSE(none->getTextPages().has_value());
    EXPECT_FALSE(none->getTextPages(0, 1).has_value());
    // Without a document nothing is read for the window, and no answer comes.
    read.reset();
    reads = 0;
    readOutlineAndAttachments(*none, reads);
    // Proving that nothing happens takes both steps: first any background reader must have
    // finished, then an answer it had queued must get its chance to be delivered.
    EXPECT_TRUE(BackgroundReaders::waitUntilNoneRun(std::chrono::seconds(10)));
    QCoreApplication::processEvents();
    EXPECT_EQ(reads, 0);
    EXPECT_FALSE(read.has_value());
    EXPECT_EQ(none->getProperies().title, "");
    EXPECT_FALSE(none->getPermission().print);
    EXPECT_TRUE(none->signValidator().empty());
    EXPECT_FALSE(none->createSign());
    EXPECT_FALSE(none->hasSignature());
    EXPECT_EQ(none->pageCount(), 0);
    EXPECT_EQ(none->status(), 0);
    EXPECT_EQ(none->error(), ErrorHandler::NoError);
}

}  // namespace
