// The whole seal check of a package from bytes, as the program asks it of an open document: every signature
// the package's signature list names, with its protected files' digests, its seal file and its signed value.
// The list is the first entry named Signatures.xml, as the corpus packages keep it.

#include <memory>

#include "FuzzSupport.h"
#include "SigVerify/OFDValidator.h"
#include "Signatures/Signatures.h"
#include "Signatures/ZipPackageFiles.h"
#include "package/OFDArchive.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    marvane::fuzz::startEngines();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::shared_ptr<ofd::ZipArchive> archive = ofd::OFDArchive::getOFDArchive();
    if (!archive->openZipStream(marvane::fuzz::toBytes(data, size), ofd::ZipArchive::ReadOnly))
        return 0;
    auto signatures = std::make_shared<ofd::Signatures>(std::make_shared<ofd::ZipPackageFiles>(archive, "Doc_0"));
    if (signatures->loadStream(archive->fetchString(archive->getRealFile("Signatures.xml")))) {
        ofd::OFDValidator validator(signatures);
        (void)validator.executeOFDVerify();
    }
    return 0;
}
