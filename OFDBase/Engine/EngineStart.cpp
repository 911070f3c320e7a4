#include "Engine/EngineStart.h"

#include "Font/FontsManager.h"
#include "common/OpenSSLInitializer.h"

namespace ofd::start {

bool initOFD()
{
    // The initializer loads its providers once; later calls find it started and do nothing.
    Singleton<OpenSSLInitializer>::getInstance()->initializer();
    // Returns at once when the map is already filled.
    Singleton<FontsManager>::getInstance()->loadSysFontFiles();
    return true;
}

void releseOFD()
{
    Singleton<OpenSSLInitializer>::getInstance()->unitializer();
}

}  // namespace ofd::start
