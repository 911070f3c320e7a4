/*
 * Translates character set values to labels and back, with both directions reading one table that
 * is built on first use.
 */
#include "basicStructure/CT_Font.h"

#include "basicStructure/LabelTable.h"

namespace ofd::Charset {
namespace {

const detail::LabelTable<Type> &charsetLabels()
{
    static const detail::LabelTable<Type> table{
        {Type::symbol, "symbol"},       {Type::prc, "prc"},         {Type::big5, "big5"},
        {Type::shift_jis, "shift_jis"}, {Type::wansung, "wansung"}, {Type::johab, "johab"},
        {Type::unicode, "unicode"}};
    return table;
}

}  // namespace

Type getCharsetLabelToType(const std::string &label)
{
    // Unknown has no row in the table, so its label is the empty text.
    return charsetLabels().valueOf(label, Type::Unknown);
}

std::string getCharsetTypeToLabel(const Type &type)
{
    return charsetLabels().labelOf(type);
}

}  // namespace ofd::Charset
