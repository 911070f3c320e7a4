/*
 * Reads the extensions of a seal structure from parsed ASN.1 and writes them back in the order
 * they were read. The list walks the elements of its sequence and has ExtData::createInstance take
 * three fields from each nested one through a FieldReader. Both classes call shareOriginalDer with
 * the sequence they came from. A std::exception in either createInstance ends in a warning and
 * null.
 */
#include "SES/ExtensionDatas.h"

#include "NanoLog.h"

namespace ofd {

std::shared_ptr<ExtData> ExtData::createInstance(ASN1Sequence *sequence)
{
    try {
        // Each read consumes one element, so the order of these three lines is the order of the
        // fields in the encoding.
        return parseStructure<ExtData>(sequence, [](ExtData &extension, FieldReader &reader) {
            extension.extnID = reader.object();
            extension.critical = reader.boolean();
            extension.extnValue = reader.string(V_ASN1_OCTET_STRING);
        });
    } catch (const std::exception &) {
        LOG_WARN << "ExtData::createInstance exception";
        return nullptr;
    }
}

void ExtData::addASN1Primitive() const
{
    addASN1(extnID);
    addASN1(critical);
    addASN1(extnValue);
}

ExtensionDatas::ExtensionDatas(ASN1Sequence *sequence)
{
    if (sequence != nullptr) {
        addAll(*sequence);
        shareOriginalDer(*sequence);
    }
}

void ExtensionDatas::addAll(const ASN1Sequence &sequence)
{
    for (ASN1_TYPE *element : sequence.getObjects()) {
        // A null element ends the walk, while one of another type is only passed over.
        if (element == nullptr)
            break;
        if (element->type != V_ASN1_SEQUENCE)
            continue;
        std::shared_ptr<ASN1Sequence> parsed = sequence.nested(element);
        // Extensions that are empty or fail to parse are left out, so an index into the list need
        // not match the position in the encoding.
        if (parsed && !parsed->isEmpty())
            if (std::shared_ptr<ExtData> extension = ExtData::createInstance(parsed.get()))
                add(extension);
    }
}

std::shared_ptr<ExtensionDatas> ExtensionDatas::createInstance(ASN1_TYPE *element)
{
    if (element == nullptr || (element->type != V_ASN1_OCTET_STRING && element->type != V_ASN1_SEQUENCE))
        return nullptr;
    try {
        // Both forms carry the DER of the SEQUENCE OF in their string: the content of the OCTET STRING,
        // the full encoding of the SEQUENCE.
        auto list = std::make_shared<ExtensionDatas>();
        if (std::shared_ptr<ASN1Sequence> parsed = parseElement(element)) {
            list->addAll(*parsed);
            list->shareOriginalDer(*parsed);
        }
        return list;
    } catch (const std::exception &) {
        LOG_WARN << "ExtData::createInstance exception";
        return nullptr;
    }
}

ExtData *ExtensionDatas::get(int index) const
{
    if (index < 0 || index >= getSize())
        return nullptr;
    // The list keeps ownership; the pointer is good only while the extension is held.
    return elements[static_cast<size_t>(index)].get();
}

void ExtensionDatas::addASN1Primitive() const
{
    for (const std::shared_ptr<ExtData> &extension : elements)
        addASN1(extension.get());
}

}  // namespace ofd
