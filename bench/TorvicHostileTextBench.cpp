// The text of crafted PDF pages whose text would take minutes to read, through a libtorvic.so given by path, so
// that two builds' libraries can be timed on the same files as whole processes, in turns.
//
//   build/test/bin/torvic_hostile_text_bench --write DIR
//   build/test/bin/torvic_hostile_text_bench LIBTORVIC FILE.pdf
//
// --write writes the files of the text budget's tests at full size: a page drawing forms that draw forms, ten a
// level and six levels deep, with a word at each of the million leaves (nested_text.pdf), with a small rectangle
// at each (nested_rectangles.pdf), and one Type 3 glyph whose procedure draws such forms (nested_glyph.pdf).
// Given a library and a file, it opens the file through the library's interface, reads the text of every page
// as the program's search does (the document's text pages) and prints the characters read, the process's
// processor time and its peak resident memory.
#include <sys/resource.h>

#include <cstdio>
#include <string>

#include <QDir>
#include <QString>

#include "IFileHandler.h"
#include "ITextContainer.h"
#include "PdfFixtures.h"
#include "TorvicLibrary.h"

namespace {

int writeFiles(const QString &folder)
{
    using torvic::test::FormLeaf;
    const struct {
        const char *name;
        std::string bytes;
    } files[] = {
        {"nested_text.pdf", torvic::test::nestedFormsPdf(10, 6, FormLeaf::Text)},
        {"nested_rectangles.pdf", torvic::test::nestedFormsPdf(10, 6, FormLeaf::Rectangles)},
        {"nested_glyph.pdf", torvic::test::nestedFormsPdf(10, 6, FormLeaf::Text, true)},
    };
    QDir().mkpath(folder);
    for (const auto &file : files) {
        if (!torvic::test::writeBytes(QDir(folder).filePath(file.name), file.bytes))
            return 1;
    }
    return 0;
}

int readText(const char *library, const char *file)
{
    const bench::PdfHandlerFactory factory = bench::pdfHandlerFactory(library);
    if (!factory)
        return 2;
    ofd::IFileHandler *handler = factory();
    if (!handler->openFile(file)) {
        std::fprintf(stderr, "%s does not open\n", file);
        return 3;
    }
    size_t chars = 0;
    for (const std::shared_ptr<ofd::ITextContainer> &page : handler->getCurrDoc()->getTextPages()) {
        for (const auto &run : page->getTextElements())
            chars += run.text.size();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%zu characters, processor %.2f s, peak %.0f MB\n", chars,
                usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6,
                usage.ru_maxrss / 1024.0);
    handler->closeFile();
    delete handler;
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::string(argv[1]) == "--write")
        return writeFiles(QString::fromLocal8Bit(argv[2]));
    if (argc == 3)
        return readText(argv[1], argv[2]);
    std::fprintf(stderr, "usage: %s --write DIR | %s LIBTORVIC FILE.pdf\n", argv[0], argv[0]);
    return 2;
}
