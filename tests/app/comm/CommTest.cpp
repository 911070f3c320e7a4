/*
 * Runs the helpers of Comm, and skinStates, mostly against tables of inputs and expected results.
 * Effects that would leave the program are observed through two helpers: MessageCapture collects
 * log messages, and UrlRecorder stands in for the desktop for the schemes it is given. Environment
 * variables are saved and restored by hand around the tests that change them, because a later test
 * in the same process would otherwise see the changed values.
 */
#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QUrl>

#include "Comm.h"
#include "SkinStates.h"

namespace {

// Collects warnings and debug lines written while it lives (and passes them on).
class MessageCapture
{
public:
    // Only one capture may live at a time: a second one would store handle() as its own
    // predecessor, and handle() would then call itself without end.
    MessageCapture() { s_previous = qInstallMessageHandler(&MessageCapture::handle); }
    ~MessageCapture() { qInstallMessageHandler(s_previous); }
    static QStringList &lines()
    {
        // The list is static and outlives the capture, so it still holds lines from earlier tests;
        // the tests that read it clear it first.
        static QStringList captured;
        return captured;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        lines() << message;
        if (s_previous)
            s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
};

// Records the links that reach the desktop instead of opening them.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    explicit UrlRecorder(const QStringList &schemes)
        : m_schemes(schemes)
    {
        // Qt calls the handler by its name, so "open" must stay a slot that takes a QUrl.
        for (const QString &scheme : m_schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~UrlRecorder() override
    {
        // The handlers must go before the object does, or a later link would be sent to a
        // destroyed receiver.
        for (const QString &scheme : m_schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened << url; }

private:
    QStringList m_schemes;
};

TEST(CommFileSize, BothRulesAsText)
{
    // The spaced form changes its unit at 1024 and rounds to one decimal; the compact form changes
    // at 1000 and cuts digits off. So 1000 bytes are "1000 B" but 1000 / 1024 = 0.976, "0.97KB",
    // and 123456 bytes are 120.56 KB, shown as "120.6 KB" and "120KB".
    const struct {
        qint64 bytes;
        const char *spaced;   // FormatFileSizeStr
        const char *compact;  // getFileSizeString(qint64)
    } cases[] = {
        {0, "0 B", "0B"},
        {999, "999 B", "999B"},
        {1000, "1000 B", "0.97KB"},
        {1023, "1023 B", "0.99KB"},
        {1024, "1.0 KB", "1.00KB"},
        {1536, "1.5 KB", "1.50KB"},
        {123456, "120.6 KB", "120KB"},
        {1023999, "1000.0 KB", "999KB"},
        {1024000, "1000.0 KB", "0.97MB"},
        {1048576, "1.0 MB", "1.00MB"},
        {1048576000, "1000.0 MB", "0.97GB"},
        {1073741824, "1.0 GB", "1.00GB"},
        {5LL * 1073741824 + 536870912, "5.5 GB", "5.50GB"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Comm::FormatFileSizeStr(c.bytes).toStdString(), c.spaced) << c.bytes;
        EXPECT_EQ(Comm::getFileSizeString(c.bytes).toStdString(), c.compact) << c.bytes;
    }
}

TEST(CommFileSize, OfAFileAndOfAMissingFile)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("a.bin"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1536, 'x'));
    // Closing writes out the buffered bytes, so the size read from disk below is complete.
    file.close();
    // The overload that takes a path answers in the spaced form, unlike the one that takes a
    // number.
    EXPECT_EQ(Comm::getFileSizeString(file.fileName()), "1.5 KB");
    EXPECT_EQ(Comm::getFileSize(file.fileName()), 1536);
    EXPECT_EQ(Comm::getFileSizeString(dir.filePath("missing.bin")), "0 B");
    EXPECT_EQ(Comm::getFileSize(dir.filePath("missing.bin")), 0);
}

TEST(CommText, EllipsisMiddleAndProcessFileName)
{
    const QString letters = "abcdefghijklmnopqrstuvwxyz";
    // The limit includes the three dots. 12 leaves 9 letters, 4 in front and 5 behind, so the odd
    // one goes to the end; 13 leaves 5 and 5. Below 3 there is no room for dots and the text is
    // simply cut.
    const struct {
        int n;
        const char *middle;
    } middles[] = {{12, "abcd...vwxyz"}, {13, "abcde...vwxyz"}, {26, "abcdefghijklmnopqrstuvwxyz"},
                   {40, "abcdefghijklmnopqrstuvwxyz"}, {3, "..."}, {2, "ab"}, {0, ""}};
    for (const auto &c : middles) {
        EXPECT_EQ(Comm::ellipsisMiddle(letters, c.n).toStdString(), c.middle) << c.n;
        // Only in this range is the text shortened with dots, and then the limit must be used up
        // exactly.
        if (c.n >= 3 && c.n < letters.size()) {
            EXPECT_EQ(Comm::ellipsisMiddle(letters, c.n).size(), c.n);
        }
    }

    const struct {
        const char *name;
        // Here too the dots count: 8 leaves five letters, and a name of exactly 10 characters
        // passes a limit of 10 unchanged.
        int n;
        const char *expected;
    } names[] = {{"abcdefghij", 8, "abcde..."}, {"abcdefghij", 3, "..."}, {"abcdefghij", 10, "abcdefghij"},
                 {"abcdefghij", 4, "a..."}, {"", 0, ""}};
    for (const auto &c : names)
        EXPECT_EQ(Comm::processFileName(c.name, c.n).toStdString(), c.expected) << c.name << " " << c.n;
}

TEST(CommText, ElidedTextFitsTheBox)
{
    QFont font("DejaVu Sans");
    font.setPixelSize(12);
    const QFontMetrics fm(font);
    const QString text = "The quick brown fox jumps over the lazy dog again and again";
    // Box heights are derived from the font's own metrics, so they fit whichever font Qt really
    // picks.
    const int line = fm.height();

    // Enough room: unchanged, even though "..." is measured behind the whole text.
    EXPECT_EQ(Comm::getElidedText(fm, QSize(2000, line), text, Qt::AlignLeft), text);
    EXPECT_EQ(Comm::getElidedText(fm, QSize(100, line), QString(), Qt::AlignLeft), QString());
    // Too low for even one character: only the dots.
    EXPECT_EQ(Comm::getElidedText(fm, QSize(100, line - 2), text, Qt::AlignLeft), "...");

    // Two lines of 80 pixels: a shortened start that fits, one more character would not.
    const QSize box(80, 2 * line);
    const QString elided = Comm::getElidedText(fm, box, text, Qt::AlignLeft);
    ASSERT_TRUE(elided.endsWith("..."));
    const QString start = elided.chopped(3);
    ASSERT_TRUE(text.startsWith(start));
    ASSERT_LT(start.size(), text.size());
    // Wrapping anywhere breaks inside words, so the text height grows by a line as soon as one
    // character no longer fits.
    const int flags = Qt::AlignLeft | Qt::TextWrapAnywhere;
    // The two checks together prove that the start is as long as possible: it fits with its dots,
    // and one more character needs a third line.
    EXPECT_LE(fm.boundingRect(QRect(QPoint(), box), flags, elided).height(), box.height());
    EXPECT_GT(fm.boundingRect(QRect(QPoint(), box), flags, text.left(start.size() + 1) + "...").height(),
              box.height());
}

TEST(CommText, KeyShortcutNamesModifiersInFixedOrder)
{
    // Modifier flags carry no order, so the names always come as Ctrl, Alt, Meta, Shift. Key 0 and
    // Key_unknown add no key name and no trailing plus sign.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char *expected;
    } cases[] = {
        {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+S"},
        {Qt::Key_F5, Qt::ShiftModifier | Qt::MetaModifier | Qt::AltModifier | Qt::ControlModifier,
         "Ctrl+Alt+Meta+Shift+F5"},
        {Qt::Key_A, Qt::NoModifier, "A"},
        {0, Qt::ControlModifier, "Ctrl"},
        {Qt::Key_unknown, Qt::AltModifier, "Alt"},
        {Qt::Key_PageDown, Qt::AltModifier, "Alt+PgDown"},
    };
    for (const auto &c : cases) {
        QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(Comm::getKeyshortcut(&event).toStdString(), c.expected);
    }
}

TEST(CommText, TimestampInAFixedTimeZone)
{
    const QByteArray previous = qgetenv("TZ");
    // POSIX offsets count westwards, which is why a zone east of UTC has a minus sign.
    qputenv("TZ", "CST-8");  // eight hours east of UTC, no daylight saving
    // Makes the C library read TZ again; it is needed after the change here and after the
    // restoring below.
    tzset();
    const QString format = "yyyy-MM-dd HH:mm:ss";
    // Only EXPECT is used until TZ is restored, since a failing ASSERT would leave the function
    // before that.
    EXPECT_EQ(Comm::timestampToString(0, false, format), "1970-01-01 08:00:00");
    // The second argument tells whether the number counts milliseconds. 1700000000 seconds is
    // 22:13:20 UTC on 14 November, and eight hours more reach the next day.
    EXPECT_EQ(Comm::timestampToString(1700000000, false, format), "2023-11-15 06:13:20");
    EXPECT_EQ(Comm::timestampToString(1700000000123, true, format + ".zzz"), "2023-11-15 06:13:20.123");
    if (previous.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", previous);
    tzset();

    // The date becomes one number, 2024 * 10000 + 2 * 100 + 9, so single-digit months and days
    // keep their leading zero.
    EXPECT_EQ(Comm::dateToYYYYMMDD(QDate(2024, 2, 9)), 20240209);
}

TEST(CommEnvironment, IsWayland)
{
    // Either variable is enough. The session type must match in lower case, while the display name
    // is recognised in upper case as well.
    const struct {
        const char *sessionType;  // nullptr: unset
        const char *display;
        bool expected;
    } cases[] = {
        {"wayland", nullptr, true},      {"Wayland", nullptr, false}, {"x11", "wayland-0", true},
        {nullptr, "WAYLAND-1", true},    {"x11", ":0", false},        {nullptr, nullptr, false},
    };
    const QByteArray savedType = qgetenv("XDG_SESSION_TYPE"), savedDisplay = qgetenv("WAYLAND_DISPLAY");
    // Each row sets or removes both variables, so it depends neither on the row before nor on the
    // session the tests run in.
    for (const auto &c : cases) {
        c.sessionType ? qputenv("XDG_SESSION_TYPE", c.sessionType) : qunsetenv("XDG_SESSION_TYPE");
        c.display ? qputenv("WAYLAND_DISPLAY", c.display) : qunsetenv("WAYLAND_DISPLAY");
        EXPECT_EQ(Comm::isWayland(), c.expected)
            << (c.sessionType ? c.sessionType : "-") << " " << (c.display ? c.display : "-");
    }
    savedType.isNull() ? qunsetenv("XDG_SESSION_TYPE") : qputenv("XDG_SESSION_TYPE", savedType);
    savedDisplay.isNull() ? qunsetenv("WAYLAND_DISPLAY") : qputenv("WAYLAND_DISPLAY", savedDisplay);
}

TEST(CommOpeners, OnlyWebAndMailLinksReachTheDesktop)
{
    // The refused schemes are registered too: a link that slipped through would be counted here
    // instead of being opened on the machine.
    UrlRecorder desktop({"http", "https", "mailto", "file", "smb", "ftp", "javascript", "marvane"});
    MessageCapture capture;
    MessageCapture::lines().clear();

    const char *allowed[] = {"https://example.com/a?b=1", "http://example.com", "mailto:someone@example.com",
                             "HTTPS://EXAMPLE.COM/UPPER"};
    for (const char *url : allowed)
        EXPECT_TRUE(Comm::openBrowserURL(url)) << url;
    // An ASSERT, because the next line reads the first entry. The upper-case link is among the
    // four, as QUrl turns the scheme into lower case.
    ASSERT_EQ(desktop.opened.size(), 4);
    EXPECT_EQ(desktop.opened[0], QUrl("https://example.com/a?b=1"));

    // The last two have no scheme at all and are refused like the foreign schemes.
    const char *refused[] = {"file:///etc/passwd", "smb://server/share", "marvane:run", "javascript:alert(1)",
                             "ftp://example.com/x", "/usr/bin/xterm", "www.example.com"};
    for (const char *url : refused) {
        EXPECT_FALSE(Comm::openBrowserURL(url)) << url;
        EXPECT_TRUE(MessageCapture::lines().contains(QString("Failed to open URL: ") + url)) << url;
    }
    // The count is unchanged, so none of the refused links was passed on before the function
    // returned false.
    EXPECT_EQ(desktop.opened.size(), 4);
    EXPECT_FALSE(Comm::openBrowserURL(QString()));
    EXPECT_EQ(desktop.opened.size(), 4);
}

TEST(CommOpeners, DirectoryOfAFolderOrOfAFile)
{
    UrlRecorder desktop({"file"});
    MessageCapture capture;
    MessageCapture::lines().clear();
    QTemporaryDir dir;
    QFile file(dir.filePath("doc.ofd"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    EXPECT_TRUE(Comm::openDirectory(dir.path()));
    EXPECT_TRUE(Comm::openDirectory(file.fileName()));
    ASSERT_EQ(desktop.opened.size(), 2);
    // Both entries are the folder: for a file, the folder that holds it is opened, not the file.
    EXPECT_EQ(desktop.opened[0], QUrl::fromLocalFile(dir.path()));
    EXPECT_EQ(desktop.opened[1], QUrl::fromLocalFile(dir.path()));

    // Neither the file nor its folder exists, and the message names the folder, not the path that
    // was passed in.
    const QString missing = dir.filePath("gone/doc.ofd");
    EXPECT_FALSE(Comm::openDirectory(missing));
    EXPECT_TRUE(MessageCapture::lines().contains("The specified directory does not exist: " + dir.filePath("gone")));
    EXPECT_FALSE(Comm::openDirectory(QString()));
    EXPECT_EQ(desktop.opened.size(), 2);
}

TEST(CommOpeners, ProcessNeedsAName)
{
    EXPECT_FALSE(Comm::openProcess(QString()));
    // A start that fails still answers true: the caller learns only that a program was named.
    EXPECT_TRUE(Comm::openProcess("/nonexistent/marvane-no-such-program"));
}

TEST(CommFiles, NamesAndFolders)
{
    EXPECT_EQ(Comm::getFileNameWithExtension("/x/y/a.tar.gz"), "a.tar.gz");
    // The name is cut at the first dot, so "a.tar.gz" gives "a" and not "a.tar".
    EXPECT_EQ(Comm::getFileNameWithoutExtension("/x/y/a.tar.gz"), "a");
    EXPECT_EQ(Comm::getLowercaseFileExtensionWithoutDot("/x/Report.OFD"), "ofd");
    EXPECT_EQ(Comm::extractFilePath("/x/y/a.pdf"), "/x/y");
    // Relative names are resolved against the program's folder, not the current one; an empty name
    // gives that folder with a closing slash.
    EXPECT_EQ(Comm::getFilePath(QString()), QCoreApplication::applicationDirPath() + "/");
    EXPECT_EQ(Comm::getFilePath("logs"), QCoreApplication::applicationDirPath() + "/logs");

    QTemporaryDir dir;
    const QString nested = dir.filePath("a/b/c");
    EXPECT_TRUE(Comm::createDirectoryIfNotExists(nested));
    EXPECT_TRUE(QFileInfo(nested).isDir());
    // An existing folder counts as success, so callers need not check first.
    EXPECT_TRUE(Comm::createDirectoryIfNotExists(nested));
    // A plain file in the way must make the call fail, both for its own path and for a folder
    // below it.
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(Comm::createDirectoryIfNotExists(blocker.fileName()));
    EXPECT_FALSE(Comm::createDirectoryIfNotExists(blocker.fileName() + "/below"));

    QFile qss(dir.filePath("style.qss"));
    ASSERT_TRUE(qss.open(QIODevice::WriteOnly));
    // The single byte 0xE9 is not valid UTF-8, so the comparison below holds only if the file is
    // read as Latin-1.
    qss.write("QLabel { color: #333; } /* \xe9 */");
    qss.close();
    EXPECT_EQ(Comm::readQssFile(qss.fileName()), QString::fromLatin1("QLabel { color: #333; } /* \xe9 */"));
    EXPECT_EQ(Comm::readQssFile(dir.filePath("missing.qss")), QString());
}

TEST(CommWidgets, HighlightColoursFocusAndPoints)
{
    const QList<QColor> colors = Comm::getHiglightColorList();
    ASSERT_EQ(colors.size(), 8);
    EXPECT_EQ(colors.front(), QColor("#FFA503"));
    EXPECT_EQ(colors.back(), QColor("#D5D5D1"));

    Comm::setHiglightColorIndex(3);
    EXPECT_EQ(Comm::getCurHiglightColor(), QColor("#3468FF"));
    // 8 is one past the last colour and -1 is below the first; both are ignored and the colour of
    // index 3 stays.
    Comm::setHiglightColorIndex(8);
    Comm::setHiglightColorIndex(-1);
    EXPECT_EQ(Comm::getCurHiglightColor(), QColor("#3468FF"));
    // The index is kept inside Comm beyond this test, so it is set to the first colour again.
    Comm::setHiglightColorIndex(0);

    QWidget root;
    auto *plain = new QLineEdit(&root);
    auto *named = new QLineEdit(&root);
    named->setObjectName("keepsFocus");
    // Sits one level deeper, under a plain QWidget, to show that the whole tree is visited and not
    // only direct children.
    auto *deep = new QLineEdit(new QWidget(&root));
    Comm::setObjectNoFocusPolicy(&root);
    EXPECT_EQ(plain->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(deep->focusPolicy(), Qt::NoFocus);
    // A line edit starts with StrongFocus. The object name is all that sets this one apart from
    // the first, and it keeps its policy.
    EXPECT_EQ(named->focusPolicy(), Qt::StrongFocus);

    EXPECT_EQ(Comm::getLargerPointByX({5, 1}, {4, 9}), QPoint(5, 1));
    // With equal x values the second point is returned.
    EXPECT_EQ(Comm::getLargerPointByX({4, 1}, {4, 9}), QPoint(4, 9));
}

TEST(CommClipboard, CopiesText)
{
    Comm::copyText("marvane clipboard text");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "marvane clipboard text");
}

TEST(SkinStatesTest, JoinsTheFourSuffixes)
{
    // The argument is the path without state and suffix; skinStates adds both, as in "btn_close" +
    // "_hover.svg".
    const SkinStates states = skinStates(":/Skin/themes/comm/btn_close");
    EXPECT_EQ(states.normal, ":/Skin/themes/comm/btn_close_normal.svg");
    EXPECT_EQ(states.hover, ":/Skin/themes/comm/btn_close_hover.svg");
    EXPECT_EQ(states.pressed, ":/Skin/themes/comm/btn_close_pressed.svg");
    EXPECT_EQ(states.disabled, ":/Skin/themes/comm/btn_close_disabled.svg");
}

}  // namespace

#include "CommTest.moc"
