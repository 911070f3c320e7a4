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

const int kBox = 64;        // pictures larger than this are scaled down to fit, keeping their shape
const int kGap = 6;
const int kLabel = 22;
const int kSheetWidth = 1500;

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
        result << files;
    }
    return result;
}

QRect fitted(QSize size)
{
    if (size.width() > kBox || size.height() > kBox)
        size.scale(kBox, kBox, Qt::KeepAspectRatio);
    return QRect(QPoint((kBox - size.width()) / 2, (kBox - size.height()) / 2), size);
}

void drawPicture(QPainter &painter, const QString &file, const QPoint &at)
{
    const QRect box(at, QSize(kBox, kBox));
    painter.fillRect(box, sitsOnTitleBar(file) ? QColor(0x23, 0x71, 0xF3) : QColor(0xF4, 0xF6, 0xF7));
    const QImage image(file);
    if (!file.endsWith(QLatin1String("/shadow"))) {
        QSvgRenderer renderer(file);
        if (renderer.isValid())
            renderer.render(&painter, fitted(renderer.defaultSize()).translated(at));
        else
            painter.fillRect(box, Qt::red);
        return;
    }
    // the page shadow: shown around a white page, as the canvas paints it
    if (image.isNull()) {
        painter.fillRect(box, Qt::red);
        return;
    }
    const QRect page = box.adjusted(14, 14, -14, -14);
    painter.fillRect(box, Qt::white);
    painter.drawImage(page.adjusted(-5, -5, 5, 5), image);
    painter.fillRect(page, Qt::white);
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
        QPoint at;
    };
    QList<Placed> placed;
    QPoint cursor(kGap, kGap);
    const int cellHeight = kBox + kLabel + kGap;
    for (const QStringList &files : groups) {
        const int width = int(files.size()) * (kBox + 4) - 4;
        const int cellWidth = qMax(width, 150);
        if (cursor.x() + cellWidth > kSheetWidth - kGap)
            cursor = QPoint(kGap, cursor.y() + cellHeight);
        placed.append({files, cursor});
        cursor.rx() += cellWidth + 2 * kGap;
    }
    QImage sheet(kSheetWidth, cursor.y() + cellHeight + kGap, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    for (const Placed &p : placed) {
        for (int i = 0; i < p.files.size(); ++i)
            drawPicture(painter, p.files[i], p.at + QPoint(i * (kBox + 4), 0));
        QString label = p.files.first().mid(int(qstrlen(":/Skin/")));
        if (p.files.size() > 1)
            label = label.section(QLatin1Char('_'), 0, -2) + QStringLiteral("_*");
        label.remove(QStringLiteral("themes/"));
        const QRect labelRect(p.at + QPoint(0, kBox + 2), QSize(qMax(int(p.files.size()) * (kBox + 4), 150), kLabel));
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
