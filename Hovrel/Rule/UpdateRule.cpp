/*
 * Turns the XML text of an update rule into the fields of CRuleBase. BuilderRule copies the
 * buffer, lets TinyXML parse the copy, then walks the version, download and mode sections in turn.
 * The helpers accept absent elements or attributes, so an optional part needs little checking
 * where it is read. Each failing return comes before the first field is written, so a rejected
 * text leaves the rule at its defaults.
 */
#include "Rule/UpdateRule.h"

#include "StrC.h"
#include "utils/Buffer.h"

#include <cstdlib>
#include <string>
#include <tinyxml.h>

namespace {

// The element's text, or null when it has none.
const char *textOf(const TiXmlElement *element)
{
    // Null is accepted so that the result of FirstChildElement can be passed straight in.
    if (element == nullptr)
        return nullptr;
    const char *text = element->GetText();
    return text != nullptr && *text != '\0' ? text : nullptr;
}

std::wstring wide(const char *utf8)
{
    // An absent attribute arrives as null and becomes an empty string, so callers that must tell
    // absent from empty test the pointer first.
    return utf8 == nullptr ? std::wstring() : StrC::FromUTF8Str(utf8);
}

// The first child named firstName, then every later sibling whatever its name.
template <typename Visit>
void forEachListed(const TiXmlElement *parent, const char *firstName, Visit visit)
{
    if (parent == nullptr)
        return;
    // The name picks the starting point and no longer filters after that: with children A, Url, B,
    // a search for "Url" visits Url and B but not A.
    for (const TiXmlElement *child = parent->FirstChildElement(firstName); child != nullptr;
         child = child->NextSiblingElement())
        visit(child);
}

// "n/d": a run of "/" is one separator and a leading "/" is skipped; a missing piece is 0.
void readProbability(const char *text, int64_t &numerator, int64_t &denominator)
{
    std::string pieces[2];
    int count = 0;
    // Stops after two pieces, so "1/2/3" reads as 1 and 2, and "3//10" as 3 and 10. A lone "5"
    // gives 5/0; a denominator of 0 leaves 0 as the single possible draw, so that rule passes
    // every time.
    for (const char *p = text; *p != '\0' && count < 2;) {
        while (*p == '/')
            ++p;
        if (*p == '\0')
            break;
        const char *start = p;
        while (*p != '\0' && *p != '/')
            ++p;
        pieces[count++].assign(start, p);
    }
    numerator = count > 0 ? std::atoi(pieces[0].c_str()) : 0;
    denominator = count > 1 ? std::atoi(pieces[1].c_str()) : 0;
}

// Builds one exclusion, or returns null when the type is unknown or a required attribute is
// absent. The unique_ptr frees the half-filled item on those early returns; on success release()
// hands it to the caller, which passes it to AppendExclude.
EXCLUDEINFO *readExclude(const TiXmlElement *item)
{
    const char *type = item->Attribute("Type");
    if (type == nullptr)
        return nullptr;
    const int kind = CRuleBase::GetExcludeType(wide(type));
    auto info = std::make_unique<EXCLUDEINFO>();
    info->type = kind;
    switch (kind) {
    case CRuleBase::kSoftExclude: {
        const char *keyName = item->Attribute("WinRegKeyName");
        const char *processName = item->Attribute("ProcessName");
        // Both attributes must be present, though they may be empty; the name alone is optional.
        if (keyName == nullptr || processName == nullptr)
            return nullptr;
        info->name = wide(item->Attribute("Name"));  // a missing name is the empty name
        info->keyName = wide(keyName);
        info->processName = wide(processName);
        break;
    }
    case CRuleBase::kVersionExclude: {
        const char *maxVer = item->Attribute("MaxVer");
        const char *minVer = item->Attribute("MinVer");
        if (maxVer == nullptr || minVer == nullptr)
            return nullptr;
        info->maxVer = wide(maxVer);
        info->minVer = wide(minVer);
        break;
    }
    case CRuleBase::kSpreaderExclude: {
        const char *spreader = item->Attribute("SpreaderName");
        if (spreader == nullptr)
            return nullptr;
        info->spreaderName = wide(spreader);
        break;
    }
    default:
        return nullptr;
    }
    return info.release();
}

}  // namespace

bool CUpdateRule::BuilderRule(RefBuffer *buffer)
{
    if (buffer == nullptr || buffer->GetTotalBufferLen() <= 0)
        return false;
    // The buffer holds no terminator: hand the parser a terminated copy. TinyXML steps over a UTF-8 sequence
    // by the length its first byte announces, also where the text ends inside it; the terminators behind the
    // text keep such a step inside the copy, on a terminator.
    std::string text(reinterpret_cast<const char *>(buffer->GetDataBuffer()),
                     static_cast<size_t>(buffer->GetTotalBufferLen()));
    text.append(4, '\0');
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    // Leaves before any field is set, as does the check for the Rule element below.
    if (document.Error())
        return false;
    const TiXmlElement *rule = document.FirstChildElement("Rule");
    if (rule == nullptr)
        return false;

    if (const TiXmlElement *version = rule->FirstChildElement("Version")) {
        const char *maxVer = textOf(version->FirstChildElement("MaxVer"));
        const char *minVer = textOf(version->FirstChildElement("MinVer"));
        // The version is replaced as a pair or not at all, so one given part is never joined to a
        // default one. "1.1" and "7.1952" become "1.1.7.1952" in GetNewVersion.
        if (maxVer != nullptr && minVer != nullptr)
            SetNewVersion(wide(maxVer), wide(minVer));
    }

    const TiXmlElement *param = rule->FirstChildElement("Param");
    // A rule without Param still counts as read: it has a version but no URL, no exclusions and a
    // wait of 0.
    if (param == nullptr)
        return true;
    if (const TiXmlElement *download = param->FirstChildElement("Download")) {
        // A missing FileType becomes an empty text, which GetUpdateFileType takes as the plain
        // installer type.
        fileType_ = GetUpdateFileType(wide(download->Attribute("FileType")));
        fileHash_ = wide(download->Attribute("FileHash"));
        const char *size = download->Attribute("FileSize");
        // The null test is needed because atoi must not be given a null pointer; text without a
        // leading number gives 0.
        fileSize_ = size != nullptr ? std::atoi(size) : 0;
        fileName_ = wide(download->Attribute("FileName"));
        runParam_ = wide(download->Attribute("RunParam"));
        // The lambda may capture this because forEachListed calls it before returning and does not
        // keep it. Elements without text add no URL.
        forEachListed(download, "Url", [this](const TiXmlElement *url) {
            if (const char *text = textOf(url))
                AppendUrl(wide(text));
        });
    }
    if (const TiXmlElement *mode = param->FirstChildElement("UpModeParam")) {
        if (const char *silent = textOf(mode->FirstChildElement("SilentMode")))
            silentMode_ = StrC::Equal(std::string(silent), std::string("yes"), true) ? 1 : 0;
        // Without this element both numbers stay 0, and 0/0 passes the probability check, so the
        // update is offered to everyone.
        if (const char *probability = textOf(mode->FirstChildElement("Probability")))
            readProbability(probability, numerator_, denominator_);
        if (const char *timer = textOf(mode->FirstChildElement("NewUserUpdateTimer")))
            newUserTimer_ = std::atoi(timer);
        upLogDiscript_ = wide(textOf(mode->FirstChildElement("UpLogDiscript")));
        // A missing Exclude element is passed on as null, which forEachListed treats as an empty
        // list.
        forEachListed(mode->FirstChildElement("Exclude"), "Item", [this](const TiXmlElement *item) {
            AppendExclude(readExclude(item));
        });
    }
    return true;
}
