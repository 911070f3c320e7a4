#include "Engine/EngineStart.h"

#include <QThreadPool>

#include "Font/FontsManager.h"
#include "LocalZone.h"
#include "Render/InlineFills.h"
#include "common/OpenSSLInitializer.h"

namespace ofd::start {

bool initOFD()
{
    // Opening a package converts every entry's time to local time: the zone is then read once, not per entry.
    localzone::nameSystemZone();
    // The initializer loads its providers once; later calls find it started and do nothing.
    Singleton<OpenSSLInitializer>::getInstance()->initializer();
    // Returns at once when the map is already filled.
    Singleton<FontsManager>::getInstance()->loadSysFontFiles();
    // A pool thread that drew for a document keeps the glyph fonts and font faces it drew with until it ends
    // (each maps an installed CJK font's file of tens of megabytes anew): once idle a few seconds it ends and
    // they go with it, instead of staying Qt's half minute after the document has closed.
    QThreadPool::globalInstance()->setExpiryTimeout(kPoolThreadIdleMs);
    return true;
}

bool releseOFD(int waitMs)
{
    // Glyph fonts are deleted by the threads that made them, while the application object still exists: the
    // pool threads that drew for other threads end (and their fonts with them), then this thread lets go of its
    // own. A render still going on is waited for as long as the caller allows; its budget bounds it.
    InlineFills::stopServing();
    if (!QThreadPool::globalInstance()->waitForDone(waitMs))
        return false;
    Singleton<FontsManager>::getInstance()->releaseThreadFonts();
    Singleton<OpenSSLInitializer>::getInstance()->unitializer();
    return true;
}

}  // namespace ofd::start
