/*
 * Helps the rendering tests at both ends: it supplies input bytes, taken from a zip entry or
 * assembled as a JBIG2 file, and measures output by counting inked pixels. The JBIG2 builder first
 * lists all segments and then writes them in the order the chosen organisation needs. The
 * functions share no state.
 */
#include "RenderTestSupport.h"

#include <zip.h>

namespace marvane::test {

int inkedPixels(const QImage &image, const QRect &area)
{
    // Only a null area stands for the whole image. Any other must lie inside the image, as it is
    // not cut to it.
    const QRect counted = area.isNull() ? image.rect() : area;
    int ink = 0;
    // QRect's bottom and right are inclusive, so an area at y = 20 of height 30 covers rows 20 to
    // 49.
    for (int y = counted.top(); y <= counted.bottom(); ++y)
        for (int x = counted.left(); x <= counted.right(); ++x)
            ink += qAlpha(image.pixel(x, y)) > 128;
    return ink;
}

QByteArray readZipEntry(const QString &package, const std::string &entry)
{
    int error = 0;
    zip_t *archive = zip_open(package.toStdString().c_str(), ZIP_RDONLY, &error);
    if (!archive)
        return {};
    QByteArray bytes;
    zip_stat_t stat;
    if (zip_stat(archive, entry.c_str(), 0, &stat) == 0) {
        if (zip_file_t *file = zip_fopen(archive, entry.c_str(), 0)) {
            bytes.resize(qsizetype(stat.size));
            // A short read clears the buffer, so callers get the whole entry or nothing.
            if (zip_fread(file, bytes.data(), stat.size) != zip_int64_t(stat.size))
                bytes.clear();
            zip_fclose(file);
        }
    }
    zip_close(archive);
    return bytes;
}

namespace {

// Most significant byte first, as JBIG2 requires: 100 is written as 00 00 00 64.
void put32(QByteArray &out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xff));
}

struct Segment {
    std::uint32_t number;
    unsigned char type;
    unsigned char page;
    QByteArray data;
};

QByteArray segmentHeader(const Segment &segment)
{
    QByteArray header;
    put32(header, segment.number);
    header.append(char(segment.type));
    header.append(char(0));  // no referred-to segments
    header.append(char(segment.page));
    put32(header, std::uint32_t(segment.data.size()));
    return header;
}

}  // namespace

QByteArray buildJbig2File(const std::vector<Jbig2Page> &pages, bool sequential)
{
    std::vector<Segment> segments;
    std::uint32_t number = 0;
    // Pages count from 1 because 0 marks a segment that belongs to no page. The number has one
    // byte, which limits a file to 255 pages.
    unsigned char pageNumber = 1;
    for (const Jbig2Page &page : pages) {
        QByteArray info;
        put32(info, page.width);
        put32(info, page.height);
        put32(info, 0);  // resolutions unknown
        put32(info, 0);
        info.append(char(page.black ? 0x04 : 0x00));  // default pixel value
        info.append(char(0)).append(char(0));          // not striped
        segments.push_back({number++, 48, pageNumber, info});
        segments.push_back({number++, 49, pageNumber, QByteArray()});  // end of page
        ++pageNumber;
    }
    segments.push_back({number++, 51, 0, QByteArray()});  // end of file

    QByteArray file("\x97\x4A\x42\x32\x0D\x0A\x1A\x0A", 8);
    file.append(char(sequential ? 0x01 : 0x00));
    put32(file, std::uint32_t(pages.size()));
    // Sequential files put each header directly before its data. Random-access files put all
    // headers first, then the data in the same order, which is how a reader matches them.
    if (sequential) {
        for (const Segment &segment : segments)
            file.append(segmentHeader(segment)).append(segment.data);
    } else {
        for (const Segment &segment : segments)
            file.append(segmentHeader(segment));
        for (const Segment &segment : segments)
            file.append(segment.data);
    }
    return file;
}

}  // namespace marvane::test
