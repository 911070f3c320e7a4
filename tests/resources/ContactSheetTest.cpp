// Draws every skin onto one contact sheet (a PNG in the build's test output) for people to look over, each
// control's four states side by side at the size the control shows them.
#include <gtest/gtest.h>

#include <iostream>

#include <QDir>
#include <QDirIterator>
#include <QFont>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

#include "MarvaneResources.h"

namespace {

// Pictures show at their own size; larger ones are scaled down to fit this box, keeping their shape.
const QSize kLargest(240, 120);
const int kMargin = 4;      // around each picture, in its backdrop
const int kGap = 8;
const int kLabel = 22;
const int kSheetWidth = 1400;

// The product marks are also shown at the small sizes title bars and window icons use: "path@16".
const QMap<QString, QList<int>> kSmallSizes = {
    {QStringLiteral(":/Skin/logo"), {16, 32}},
    {QStringLiteral(":/Skin/themes/logo_60.svg"), {16}},
};

QString fileOf(const QString &entry)
{
    return entry.section(QLatin1Char('@'), 0, 0);
}

// Pictures drawn for the blue title bar are white: show them on its colour.
bool sitsOnTitleBar(const QString &path)
{
    static const QRegularExpression titleBar(QStringLiteral(
        "^:/Skin/themes/(white_logo|main/(min|max|restore|close|btn_ecode|btn_online|btn_userface|tab_btn_prev|"
        "tab_btn_next|tab_new)_)"));
    return titleBar.match(path).hasMatch();
}

// Groups the files by control: a stem's state pictures in state order, other pictures alone.
QList<QStringList> groupedSkins()
{
    static const QRegularExpression state(QStringLiteral("^(.*)_(normal|hover|pressed|disabled)\\.svg$"));
    static const QStringList order = {QStringLiteral("normal"), QStringLiteral("hover"), QStringLiteral("pressed"),
                                      QStringLiteral("disabled")};
    QMap<QString, QStringList> groups;
    QDirIterator it(QStringLiteral(":/Skin"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const auto m = state.match(file);
        groups[m.hasMatch() ? m.captured(1) : file] << file;
    }
    QList<QStringList> result;
    for (QStringList files : groups) {
        std::sort(files.begin(), files.end(), [&](const QString &a, const QString &b) {
            auto rank = [&](const QString &f) {
                const auto m = state.match(f);
                return m.hasMatch() ? order.indexOf(m.captured(2)) : -1;
            };
            return rank(a) < rank(b);
        });
        for (int side : kSmallSizes.value(files.first()))
            files << files.first() + QLatin1Char('@') + QString::number(side);
        result << files;
    }
    return result;
}

QSize shownSize(const QString &entry)
{
    const QString file = fileOf(entry);
    if (entry.contains(QLatin1Char('@'))) {
        const int side = entry.section(QLatin1Char('@'), 1).toInt();
        return QSize(side, side);
    }
    QSize size = file.endsWith(QLatin1String("/shadow")) ? QSize(48, 48) : QSvgRenderer(file).defaultSize();
    if (size.width() > kLargest.width() || size.height() > kLargest.height())
        size.scale(kLargest, Qt::KeepAspectRatio);
    return size;
}

// Draws the picture on its backdrop with its top-left corner at `at`; returns the backdrop's size.
QSize drawPicture(QPainter &painter, const QString &entry, const QPoint &at)
{
    const QString file = fileOf(entry);
    const QSize size = shownSize(entry);
    const QRect box(at, size + QSize(2 * kMargin, 2 * kMargin));
    painter.fillRect(box, sitsOnTitleBar(file) ? QColor(0x23, 0x71, 0xF3) : QColor(0xF4, 0xF6, 0xF7));
    const QImage image(file);
    if (!file.endsWith(QLatin1String("/shadow"))) {
        QSvgRenderer renderer(file);
        if (renderer.isValid())
            renderer.render(&painter, QRect(at + QPoint(kMargin, kMargin), size));
        else
            painter.fillRect(box, Qt::red);
        return box.size();
    }
    // the page shadow: shown around a white page, as the canvas paints it
    if (image.isNull()) {
        painter.fillRect(box, Qt::red);
        return box.size();
    }
    const QRect page = box.adjusted(12, 12, -12, -12);
    painter.drawImage(page.adjusted(-5, -5, 5, 5), image);
    painter.fillRect(page, Qt::white);
    return box.size();
}

QSize cellSize(const QStringList &files)
{
    int width = 0;
    int height = 0;
    for (const QString &file : files) {
        const QSize size = shownSize(file) + QSize(2 * kMargin, 2 * kMargin);
        width += size.width() + 4;
        height = qMax(height, size.height());
    }
    return QSize(qMax(width - 4, 150), height + kLabel);
}

}  // namespace

TEST(ContactSheet, ShowsEverySkin)
{
    initMarvaneResources();
    const QList<QStringList> groups = groupedSkins();
    ASSERT_FALSE(groups.isEmpty());

    // Lay the groups out in rows first to know the sheet's height.
    struct Placed
    {
        QStringList files;
        QRect cell;
    };
    QList<Placed> placed;
    QPoint cursor(kGap, kGap);
    int rowHeight = 0;
    for (const QStringList &files : groups) {
        const QSize size = cellSize(files);
        if (cursor.x() + size.width() > kSheetWidth - kGap) {
            cursor = QPoint(kGap, cursor.y() + rowHeight + kGap);
            rowHeight = 0;
        }
        placed.append({files, QRect(cursor, size)});
        cursor.rx() += size.width() + 2 * kGap;
        rowHeight = qMax(rowHeight, size.height());
    }
    QImage sheet(kSheetWidth, cursor.y() + rowHeight + kGap, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    for (const Placed &p : placed) {
        QPoint at = p.cell.topLeft();
        for (const QString &file : p.files)
            at.rx() += drawPicture(painter, file, at).width() + 4;
        QString label = p.files.first().mid(int(qstrlen(":/Skin/")));
        if (p.files.first().endsWith(QLatin1String("_normal.svg")))
            label = label.section(QLatin1Char('_'), 0, -2) + QStringLiteral("_*");
        label.remove(QStringLiteral("themes/"));
        const QRect labelRect(p.cell.left(), p.cell.bottom() - kLabel + 3, p.cell.width(), kLabel);
        painter.setPen(QColor(0x55, 0x5B, 0x66));
        painter.drawText(labelRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere, label);
    }
    painter.end();

    const QString folder = QStringLiteral(MARVANE_TEST_OUTPUT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/skins-contact-sheet.png");
    ASSERT_TRUE(sheet.save(path)) << path.toStdString();
    std::cout << "contact sheet: " << path.toStdString() << std::endl;
}
