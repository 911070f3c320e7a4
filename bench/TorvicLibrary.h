#pragma once
// A build of libtorvic loaded by path, so that a bench can time two builds of the engine side by side.

#include <dlfcn.h>

#include <cstdio>

#include "IFileHandler.h"

namespace bench {

using PdfHandlerFactory = ofd::IFileHandler *(*)();

// The PDF file handler factory (GetPDFObject) of the library at `library`; null, with the reason on standard
// error, when the library or its entry point cannot be loaded. The library stays loaded.
inline PdfHandlerFactory pdfHandlerFactory(const char *library)
{
    void *handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    auto factory = handle ? reinterpret_cast<PdfHandlerFactory>(dlsym(handle, "_ZN3ofd12GetPDFObjectEv")) : nullptr;
    if (!factory)
        std::fprintf(stderr, "cannot load %s: %s\n", library, dlerror());
    return factory;
}

}  // namespace bench
