/*
 * Maps document usage values to labels and back through one shared table, and gives a document its
 * random identifier.
 */
#include "basicStructure/CT_DocInfo.h"

#include "UUID.h"
#include "basicStructure/LabelTable.h"

namespace ofd {

namespace DocInfo {

namespace {

const detail::LabelTable<Usage> &usageLabels()
{
    // Built on the first call and then shared by both lookups, so the two directions cannot
    // disagree.
    static const detail::LabelTable<Usage> table{{Usage::Normal, "Normal"},
                                                 {Usage::EBook, "EBook"},
                                                 {Usage::ENewsPaper, "ENewsPaper"},
                                                 {Usage::EMagzine, "EMagzine"}};
    return table;
}

}  // namespace

Usage getLabelToUsage(const std::string &label)
{
    // "ebook" differs in case from "EBook" and so gives Normal.
    return usageLabels().valueOf(label, Usage::Normal);
}

std::string getUsageToLabel(const Usage &usage)
{
    return usageLabels().labelOf(usage);
}

}  // namespace DocInfo

void CT_DocInfo::randomDocID()
{
    DocID = UUID().text();
}

}  // namespace ofd
