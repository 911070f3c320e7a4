#include "LogLines.h"

#include <QTemporaryDir>

#include "NanoLog.h"
#include "TestSupport.h"

namespace marvane::test {

std::string newLogLines()
{
    static QTemporaryDir folder;
    static size_t alreadySeen = 0;
    static const bool started = [] {
        // One file for the whole run, read from where the last call stopped: lines that name parts of tens of
        // kilobytes would soon fill a file of the usual megabyte, and the kit go on in the next.
        nanolog::initialize(nanolog::GuaranteedLogger(), folder.path().toStdString() + "/", "Applog", 1024);
        return true;
    }();
    (void)started;
    nanolog::flush();
    const std::string everything = readFileBytes(folder.filePath("Applog.1.txt"));
    const std::string fresh = everything.size() > alreadySeen ? everything.substr(alreadySeen) : std::string();
    alreadySeen = everything.size();
    return fresh;
}

}  // namespace marvane::test
