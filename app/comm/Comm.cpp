/*
 * Turns paths, sizes, times and key presses into text, and handles desktop services, pictures and
 * highlight colours for the user interface. The functions keep no object: what lasts between calls
 * is the highlight index and the current file path, both static and without a lock. Size texts
 * start from getFileSize or a given byte count. copyImage works on raw scan lines, with fillWhite
 * for the uncovered area and bitAt and setBit for one-bit pixels. Unreadable input gives empty
 * text from readQssFile and a null pixmap from loadImage, so callers must test the result.
 */
#include "Comm.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QUrl>
#include <QWidget>

#include "SkinLoader.h"

// Position in kHighlightColors, kept between calls and changed through setHiglightColorIndex.
int Comm::_colorIndex = 0;
QString Comm::_currenFilePath;

namespace {

const char *const kHighlightColors[] = {"#FFA503", "#FF1C49", "#9023FC", "#3468FF",
                                        "#00C7E1", "#05EA6B", "#FEF144", "#D5D5D1"};
// Must equal the length of the array above: the index is bounded by this count, while
// getHiglightColorList walks the array itself.
constexpr int kHighlightColorCount = 8;

}  // namespace

QString Comm::getFilePath(const QString &name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

QString Comm::getDesktopPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString Comm::extractFilePath(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

QString Comm::getFileNameWithExtension(const QString &path)
{
    return QFileInfo(path).fileName();
}

QString Comm::getFileNameWithoutExtension(const QString &path)
{
    return QFileInfo(path).baseName();
}

QString Comm::getLowercaseFileExtensionWithoutDot(const QString &path)
{
    // suffix() starts after the last dot while baseName() stops at the first, so "a.tar.GZ" gives
    // "gz" here and "a" there; the two do not add up to the full name.
    return QFileInfo(path).suffix().toLower();
}

bool Comm::isFileExists(const QString &path)
{
    return QFile::exists(path);
}

qint64 Comm::getFileSize(const QString &path)
{
    const QFileInfo info(path);
    // A missing file and an empty one both give 0; use isFileExists to tell them apart.
    return info.exists() ? info.size() : 0;
}

bool Comm::createDirectoryIfNotExists(const QString &path)
{
    if (QFileInfo(path).isDir())
        return true;
    // With an error_code the refusal lands in the variable instead of being thrown. The return
    // value of create_directories only says whether something new was made, so success is read
    // from the error.
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::u8path(path.toStdString()), error);
    return !error;
}

QString Comm::readQssFile(const QString &path)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromLatin1(file.readAll());
}

void Comm::setCurrentFilePath(QString path)
{
    _currenFilePath = std::move(path);
}

QString Comm::FormatFileSizeStr(const qint64 &bytes)
{
    constexpr qint64 kKiB = 1024, kMiB = kKiB * 1024, kGiB = kMiB * 1024;
    if (bytes <= 1023)
        return QStringLiteral("%1 B").arg(bytes);
    if (bytes < kMiB)
        return QString::number(double(bytes) / kKiB, 'f', 1) + QStringLiteral(" KB");
    if (bytes < kGiB)
        return QString::number(double(bytes) / kMiB, 'f', 1) + QStringLiteral(" MB");
    return QString::number(double(bytes) / kGiB, 'f', 1) + QStringLiteral(" GB");
}

QString Comm::getFileSizeString(const QString &path)
{
    return FormatFileSizeStr(getFileSize(path));
}

QString Comm::getFileSizeString(qint64 bytes)
{
    if (bytes <= 999)
        return QString::number(bytes) + QStringLiteral("B");
    double value;
    QString unit;
    // The limits are 1000 * 1024 - 1 and 1000 * 1048576 - 1, so a KB or MB value stays below 1000
    // and has at most three digits before the point.
    if (bytes <= 1023999) {
        value = double(bytes) / 1024;
        unit = QStringLiteral("KB");
    } else if (bytes <= 1048575999) {
        value = double(bytes) / (1024.0 * 1024);
        unit = QStringLiteral("MB");
    } else {
        value = double(bytes) / (1024.0 * 1024 * 1024);
        unit = QStringLiteral("GB");
    }
    // Three significant places at most: "0.97", "1.50", "120"; the decimals are cut, not rounded.
    QString text = QString::number(value, 'f', 3);
    // The position equals the number of digits before the point. Below 3, four characters stay:
    // 1000 bytes give "0.977" and then "0.97". From 3 on the point goes too: 122880 bytes give
    // "120.000" and then "120".
    const int point = text.indexOf(QLatin1Char('.'));
    if (point >= 0)
        text.truncate(point < 3 ? 4 : point);
    return text + unit;
}

QString Comm::ellipsisMiddle(const QString &text, int n)
{
    if (text.size() <= n)
        return text;
    if (n < 3)
        return text.left(std::max(n, 0));  // no room for the dots
    // The dots take three of the n places and an odd remainder favours the end: n = 10 leaves 7,
    // so 3 characters from the start and 4 from the end.
    const int head = (n - 3) / 2;
    const int tail = n - 3 - head;
    return text.left(head) + QStringLiteral("...") + text.right(tail);
}

QString Comm::processFileName(const QString &name, int n)
{
    if (name.size() <= n)
        return name;
    // Unlike ellipsisMiddle, an n below 3 still yields the three dots, which are then longer than
    // n.
    return name.left(std::max(n - 3, 0)) + QStringLiteral("...");
}

QString Comm::getElidedText(const QFontMetrics &fm, const QSize &box, const QString &text, Qt::Alignment flags)
{
    const QRect area(0, 0, box.width(), box.height());
    // Wrapping at any character keeps the lines within the box width, so text that is too long
    // shows up as too much height, the one thing the loop measures.
    const int textFlags = int(flags) | Qt::TextWrapAnywhere;
    const QString dots = QStringLiteral("...");
    QString result;
    for (int i = 1; i <= text.size(); ++i) {
        const QString start = text.left(i);
        // The dots are measured at every length, the full one included, so a text that would fit
        // only without them is still shortened. If not even one character fits, the result is the
        // dots alone.
        if (fm.boundingRect(area, textFlags, start + dots).height() > box.height())
            break;
        result = start;
    }
    if (result.size() < text.size())
        result += dots;
    return result;
}

QString Comm::timestampToString(qint64 time, bool inMilliseconds, const QString &format)
{
    // Seconds are brought to milliseconds first; the text then comes out in the local time zone.
    const qint64 ms = inMilliseconds ? time : time * 1000;
    return QDateTime::fromMSecsSinceEpoch(ms).toString(format);
}

int Comm::dateToYYYYMMDD(const QDate &date)
{
    // 5 March 2024 gives 20240000 + 300 + 5 = 20240305, so the numbers sort as the dates do. An
    // invalid date gives 0.
    return date.year() * 10000 + date.month() * 100 + date.day();
}

QString Comm::getKeyshortcut(QKeyEvent *event)
{
    if (!event)
        return QString();
    // The fixed order of the checks gives one combination the same text however the keys were
    // pressed.
    QStringList parts;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & Qt::ControlModifier)
        parts << QStringLiteral("Ctrl");
    if (modifiers & Qt::AltModifier)
        parts << QStringLiteral("Alt");
    if (modifiers & Qt::MetaModifier)
        parts << QStringLiteral("Meta");
    if (modifiers & Qt::ShiftModifier)
        parts << QStringLiteral("Shift");
    const int key = event->key();
    // Without a usable key only the modifiers remain, as in "Ctrl+Shift". PortableText keeps key
    // names the same in every interface language.
    if (key != 0 && key != Qt::Key_unknown)
        parts << QKeySequence(key).toString(QKeySequence::PortableText);
    return parts.join(QLatin1Char('+'));
}

void Comm::copyText(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Text that is already there is not set again, which spares listeners a needless change
    // signal.
    if (clipboard && clipboard->text() != text)
        clipboard->setText(text);
}

bool Comm::openBrowserURL(const QString &url)
{
    if (url.isEmpty())
        return false;
    const QUrl parsed(url, QUrl::TolerantMode);
    const QString scheme = parsed.scheme().toLower();
    const bool allowed = scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                         scheme == QLatin1String("mailto");
    // A refused scheme never reaches openUrl, and text with no scheme, such as a bare host name,
    // is refused too. The result reports whether the scheme was accepted: a failed launch of an
    // accepted link is logged and still answers true.
    if (!allowed || !QDesktopServices::openUrl(parsed)) {
        qWarning("Failed to open URL: %s", qUtf8Printable(url));
        return allowed;
    }
    return true;
}

bool Comm::openProcess(const QString &program)
{
    if (program.isEmpty())
        return false;
    // The program goes in apart from its empty argument list, so a path with spaces stays whole.
    // True means that a start was attempted.
    QProcess::startDetached(program, {});
    return true;
}

bool Comm::openDirectory(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // A path that is not a folder, even one whose file is gone, stands for the folder around it.
    const QString folder = info.isDir() ? path : info.absolutePath();
    if (!QFileInfo(folder).isDir()) {
        qWarning("The specified directory does not exist: %s", qUtf8Printable(folder));
        return false;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder))) {
        qWarning("Failed to open the directory: %s", qUtf8Printable(folder));
        return false;
    }
    return true;
}

bool Comm::isWayland()
{
    // The second test covers sessions that leave XDG_SESSION_TYPE unset, with a display such as
    // "wayland-0". Both look at the session, not at the platform plugin Qt runs on.
    return qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
           qEnvironmentVariable("WAYLAND_DISPLAY").contains(QLatin1String("wayland"), Qt::CaseInsensitive);
}

QPixmap Comm::loadImage(const QString &path)
{
    // Forcing each format in turn reads files whose suffix lies about their content.
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    for (const QByteArray &format : formats) {
        if (format == "icns")
            continue;
        QImageReader reader(path, format);
        reader.setDecideFormatFromContent(false);
        const QImage image = reader.read();
        // The first format that decodes wins, so the order of the list decides; a missing file
        // fails in each one and ends in the null pixmap.
        if (!image.isNull())
            return QPixmap::fromImage(image);
    }
    qDebug("Failed to read image.");
    return QPixmap();
}

QPixmap Comm::renderSvgToPixmap(const QString &path, const QSize &size)
{
    QPixmap pixmap(size);
    // A new pixmap has undefined content, so it is cleared first. When the load fails, the caller
    // gets this transparent picture in the requested size.
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer;
    if (skin::load(renderer, path)) {
        QPainter painter(&pixmap);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    return pixmap;
}

QPixmap Comm::scaledPixmap(const QPixmap &pixmap, int width, int height)
{
    // Leaving the height out asks for a square; the aspect ratio is not kept.
    if (height == 0)
        height = width;
    return pixmap.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QPixmap Comm::generatePixmap(const QPixmap &pixmap, const int &radius)
{
    if (pixmap.isNull())
        return pixmap;
    const int side = 2 * radius;
    // A radius of 20 gives a 40 by 40 square, into which a picture that is not square is
    // stretched.
    const QPixmap scaled = pixmap.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPixmap round(side, side);
    round.fill(Qt::transparent);
    QPainter painter(&round);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(0, 0, side, side);
    // The clip must be set before the picture is drawn, or the corners would be painted as well.
    painter.setClipPath(circle);
    painter.drawPixmap(0, 0, scaled);
    return round;
}

namespace {

// White for the new image's area that the source does not cover; indexed images take the colour-table
// entry closest to white.
void fillWhite(QImage &image)
{
    if (image.depth() > 8) {
        image.fill(Qt::white);
        return;
    }
    // Pixels here are positions in the colour table, so fill gets an index and not a colour.
    // Starting at -1 lets even a table of pure black select an entry; the first of equals is kept.
    const QList<QRgb> table = image.colorTable();
    uint best = 0;
    int bestGray = -1;
    for (int i = 0; i < table.size(); ++i) {
        if (qGray(table[i]) > bestGray) {
            bestGray = qGray(table[i]);
            best = uint(i);
        }
    }
    image.fill(best);
}

bool bitAt(const uchar *line, int x, bool lsbFirst)
{
    // Pixel 10 lies in byte 1 (10 >> 3) at place 2 (10 & 7): a shift of 2 when the lowest bit
    // comes first, otherwise 7 - 2 = 5.
    const int shift = lsbFirst ? (x & 7) : 7 - (x & 7);
    return (line[x >> 3] >> shift) & 1;
}

void setBit(uchar *line, int x, bool on, bool lsbFirst)
{
    // The mask touches a single bit, so neighbouring pixels in the same byte, such as the white
    // filled in earlier, survive.
    const uchar mask = uchar(1u << (lsbFirst ? (x & 7) : 7 - (x & 7)));
    if (on)
        line[x >> 3] |= mask;
    else
        line[x >> 3] &= uchar(~mask);
}

}  // namespace

QImage Comm::copyImage(const QImage &image, int x, int y, int w, int h)
{
    if (w < 1 || h < 1)
        return QImage();
    QImage out(w, h, image.format());
    if (out.isNull())
        return out;
    // The table must be in place before fillWhite searches it. The fill is needed only when the
    // rectangle sticks out of the source; otherwise the copy below overwrites every pixel.
    out.setColorTable(image.colorTable());
    if (x < 0 || y < 0 || x + w > image.width() || y + h > image.height())
        fillWhite(out);

    // A negative start moves the destination instead; the copied part is the overlap with the source.
    const int srcX = std::max(x, 0), srcY = std::max(y, 0);
    // With x = -5, w = 20 and a source 100 wide, srcX is 0, dstX is 5 and cols is 15, so columns 0
    // to 4 of the result keep the fill.
    const int dstX = srcX - x, dstY = srcY - y;
    const int cols = std::min(x + w, image.width()) - srcX;
    const int rows = std::min(y + h, image.height()) - srcY;
    // A rectangle wholly outside the source gives zero or negative counts, and nothing is copied.
    if (cols > 0 && rows > 0) {
        const int depth = image.depth();
        // At one bit per pixel a byte copy works only if both starts and the width are multiples
        // of 8: a width of 20 would come to 2 bytes and lose 4 pixels. Such cases go bit by bit.
        const bool wholeBytes = depth != 1 || (dstX % 8 == 0 && srcX % 8 == 0 && cols % 8 == 0);
        const bool lsbFirst = image.format() == QImage::Format_MonoLSB;
        for (int r = 0; r < rows; ++r) {
            // Rows are looked up one at a time because scan lines are padded and the two images
            // may differ in line length.
            const uchar *src = image.constScanLine(srcY + r);
            uchar *dst = out.scanLine(dstY + r);
            if (wholeBytes) {
                std::memcpy(dst + dstX * depth / 8, src + srcX * depth / 8, size_t(cols) * depth / 8);
            } else {
                for (int c = 0; c < cols; ++c)
                    setBit(dst, dstX + c, bitAt(src, srcX + c, lsbFirst), lsbFirst);
            }
        }
    }
    // A new image starts with default resolution and pixel ratio; without these the part would
    // show or print at another scale than its source.
    out.setDotsPerMeterX(image.dotsPerMeterX());
    out.setDotsPerMeterY(image.dotsPerMeterY());
    out.setDevicePixelRatio(image.devicePixelRatio());
    out.setOffset(image.offset());
    return out;
}

QList<QColor> Comm::getHiglightColorList()
{
    // Kept in array order, so a position in this list is the index setHiglightColorIndex takes.
    QList<QColor> colors;
    for (const char *name : kHighlightColors)
        colors << QColor(QLatin1String(name));
    return colors;
}

void Comm::setHiglightColorIndex(int index)
{
    // An index out of range is ignored and the previous colour stays current.
    if (index >= 0 && index < kHighlightColorCount)
        _colorIndex = index;
}

QColor Comm::getCurHiglightColor()
{
    return QColor(QLatin1String(kHighlightColors[std::clamp(_colorIndex, 0, kHighlightColorCount - 1)]));
}

void Comm::setObjectNoFocusPolicy(QObject *root)
{
    if (!root)
        return;
    // The search covers all levels below root but not root itself. Giving a widget an object name
    // exempts it and keeps its focus policy.
    const QList<QWidget *> widgets = root->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (widget->objectName().isEmpty())
            widget->setFocusPolicy(Qt::NoFocus);
    }
}

QPoint Comm::getLargerPointByX(const QPoint &a, const QPoint &b)
{
    // With equal x the second point is returned.
    return a.x() > b.x() ? a : b;
}
