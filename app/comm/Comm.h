#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QString>

class QDate;
class QFontMetrics;
class QImage;
class QKeyEvent;
class QSize;

// Small user-interface functions shared across the program: application paths, file names and sizes as
// text, shortened texts, times as text, the clipboard, opening links, programs and folders, images and the
// highlight colours. Every function is static and runs on the GUI thread.
class Comm : public QObject
{
public:
    // Paths and files.
    static QString getFilePath(const QString &name);  // application folder + "/" + name
    static QString getDesktopPath();
    static QString extractFilePath(const QString &path);                      // absolute folder of a file
    static QString getFileNameWithExtension(const QString &path);             // "a.tar.gz"
    static QString getFileNameWithoutExtension(const QString &path);          // up to the first dot: "a"
    static QString getLowercaseFileExtensionWithoutDot(const QString &path);  // "Report.OFD" -> "ofd"
    static bool isFileExists(const QString &path);
    static qint64 getFileSize(const QString &path);  // 0 for a missing file
    // True when the folder exists afterwards; false when the file system refuses (say a file of that name).
    static bool createDirectoryIfNotExists(const QString &path);
    // The whole file, its bytes taken as Latin-1; empty when it cannot be read.
    static QString readQssFile(const QString &path);
    static void setCurrentFilePath(QString path);

    // File sizes as text. FormatFileSizeStr: "1023 B", "1.5 KB", "1.0 MB" (one decimal, a space before the
    // unit). getFileSizeString(bytes): "999B", "0.97KB", "120KB": at most three significant places, and the
    // unit changes on reaching 1000 of the smaller one.
    static QString FormatFileSizeStr(const qint64 &bytes);
    static QString getFileSizeString(const QString &path);  // FormatFileSizeStr of the file's size
    static QString getFileSizeString(qint64 bytes);

    // Texts.
    // Keeps both ends and puts "..." in the middle so the result is n characters; below 3 the text is cut.
    static QString ellipsisMiddle(const QString &text, int n);
    // The first n - 3 characters and "..." when the name is longer than n.
    static QString processFileName(const QString &name, int n);
    // The longest start of the text that, with "..." behind it, fits the box when wrapped at any character.
    static QString getElidedText(const QFontMetrics &fm, const QSize &box, const QString &text,
                                 Qt::Alignment flags);
    static QString timestampToString(qint64 time, bool inMilliseconds, const QString &format);
    static int dateToYYYYMMDD(const QDate &date);
    // "Ctrl+Alt+Meta+Shift+Key" for the modifiers held and the key pressed.
    static QString getKeyshortcut(QKeyEvent *event);
    static void copyText(const QString &text);

    // Links, programs and folders. openBrowserURL opens only web and mail links (http, https, mailto):
    // links come from documents and messages, and other schemes could open local files or programs.
    static bool openBrowserURL(const QString &url);
    static bool openProcess(const QString &program);  // started detached, no arguments, never a shell
    static bool openDirectory(const QString &path);
    static bool isWayland();

    // Images.
    static QPixmap loadImage(const QString &path);
    static QPixmap renderSvgToPixmap(const QString &path, const QSize &size);
    static QPixmap scaledPixmap(const QPixmap &pixmap, int width, int height = 0);
    // A round picture 2 * radius across with transparent corners.
    static QPixmap generatePixmap(const QPixmap &pixmap, const int &radius);
    // The rectangle of the image; parts outside the image come out white.
    static QImage copyImage(const QImage &image, int x, int y, int w, int h);

    // Highlight colours and widgets.
    static QList<QColor> getHiglightColorList();
    static void setHiglightColorIndex(int index);
    static QColor getCurHiglightColor();
    static void setObjectNoFocusPolicy(QObject *root);
    static QPoint getLargerPointByX(const QPoint &a, const QPoint &b);

private:
    static int _colorIndex;
    static QString _currenFilePath;
};
