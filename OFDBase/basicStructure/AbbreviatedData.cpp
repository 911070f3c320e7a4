/*
 * Turns path text into a sequence of drawing operations, builds such a sequence call by call, and
 * prints it back as text. Both readers share one tokenizer loop: parse stores each operator with
 * all its numbers in a list, while readOperations hands them to a callback and keeps only those
 * the operator uses. The drawing methods, long and one-letter alike, end in add, which appends to
 * the same list that the text constructor fills. One table of operand counts decides how many
 * numbers are padded, printed or kept.
 */
#include "basicStructure/AbbreviatedData.h"

#include <cstdint>

#include "CNumeric.h"
#include "NanoLog.h"
#include "StrC.h"
#include "basicStructure/OFDUitls.h"

namespace ofd {
namespace {

// How many numbers an operator takes. C, CM and unknown text all give 0, so a caller that must
// tell them apart checks the name itself, as OptVal::toString does for C.
int expectedCount(std::string_view opt)
{
    if (opt == "S" || opt == "M" || opt == "L")
        return 2;
    if (opt == "Q")
        return 4;
    if (opt == "B")
        return 6;
    if (opt == "A")
        return 7;
    return 0;
}

// The most numbers any operator uses (an arc's seven).
constexpr std::size_t kMostNumbers = 7;

// Whole tokens are compared, case included, so "M10" without a blank is read as a number and
// starts no operation.
bool isOperator(std::string_view token)
{
    return token == "L" || token == "M" || token == "S" || token == "Q" || token == "B" || token == "A" ||
           token == "C" || token == "CM";
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A token as a number: a plain decimal directly, anything else as the C library reads it (0 for a token that
// is no number).
double readNumber(std::string_view token)
{
    double value = 0;
    return cnumeric::readPlainDecimal(token, value) ? value : StrC::Convert2Double(std::string(token));
}

bool isArcFlag(int flag)
{
    return flag == 0 || flag == 1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------- OptVal

OptVal::OptVal(const std::string &opt) : opt(opt) {}

OptVal::OptVal(const std::string &opt, std::vector<double> values) : opt(opt), values(std::move(values)) {}

OptVal::OptVal(const std::string &opt, std::vector<std::string> tokens) : opt(opt)
{
    values.reserve(tokens.size());
    for (const std::string &token : tokens)
        values.push_back(StrC::Convert2Double(token));
}

// Pads but does not cut: {5} with count 2 becomes {5, 0}, while {1, 2, 3} with count 2 comes back
// with all three. A zero or negative count gives a plain copy.
std::vector<double> OptVal::filling(const std::vector<double> &values, int count)
{
    std::vector<double> filled(values);
    if (count > 0 && filled.size() < static_cast<size_t>(count))
        filled.resize(static_cast<size_t>(count), 0.0);
    return filled;
}

std::vector<double> OptVal::expectValues() const
{
    const int count = expectedCount(opt);
    return count == 0 ? std::vector<double>() : filling(values, count);
}

OptVal *OptVal::clone() const
{
    return new OptVal(opt);
}

std::string OptVal::toString() const
{
    const int count = expectedCount(opt);
    if (count == 0)
        return opt == "C" ? "C" : "";
    const std::vector<double> numbers = filling(values, count);
    std::string text = opt;
    // Stops at count because filling may return more numbers than the operator uses; it returns at
    // least count, so the index stays in range.
    for (int i = 0; i < count; ++i)
        text += " " + OFDUitls::fmt(numbers[static_cast<size_t>(i)]);
    return text;
}

// ---------------------------------------------------------------------------------------------- AbbreviatedData

AbbreviatedData::AbbreviatedData() : OptVal("") {}

// The whole text also becomes the inherited opt, which later changes to the operations do not
// update; toString prints from the operations.
AbbreviatedData::AbbreviatedData(const std::string &text) : OptVal(text)
{
    if (!text.empty())
        operations = parse(text);
}

std::list<OptVal> AbbreviatedData::parse(const std::string &text)
{
    std::list<OptVal> parsed;
    // The name is a view into text and the numbers sit in a buffer reused for the next operator,
    // so both are copied into the stored OptVal.
    readPath(text, NumbersKept::All, [&parsed](std::string_view name, const std::vector<double> &numbers) {
        parsed.emplace_back(std::string(name), numbers);
    });
    return parsed;
}

void AbbreviatedData::readOperations(std::string_view text, const OperationReader &operation)
{
    readPath(text, NumbersKept::Used, operation);
}

// Collects numbers until the next operator shows that the current one is complete, then hands it
// over. For example, "1 2 3 M 4 5" gives M with 1 2 3 4 5 when all are kept, but M with 1 2 when
// only the used ones are: the three early numbers are cut to two, and 4 and 5 find no room.
void AbbreviatedData::readPath(std::string_view text, NumbersKept kept, const OperationReader &operation)
{
    std::string_view current;  // empty until the first operator
    // An operator's numbers are read as they come; numbers before the first operator are its first ones.
    std::vector<double> numbers;
    // How many numbers are kept for the current operator: before the first one, as many as any operator
    // uses. A drawing needs no more, and a text of one operator and a million numbers keeps seven.
    std::size_t room = kept == NumbersKept::All ? SIZE_MAX : kMostNumbers;
    const auto take = [&](std::string_view token) {
        if (!isOperator(token)) {
            if (numbers.size() < room)
                numbers.push_back(readNumber(token));
            return;
        }
        if (!current.empty()) {
            operation(current, numbers);
            numbers.clear();
        }
        current = token;
        // The limit follows the new operator, and early numbers may already exceed it. C and CM
        // get a limit of 0, so numbers after them are dropped without being converted.
        if (kept == NumbersKept::Used) {
            room = std::size_t(expectedCount(current));
            if (numbers.size() > room)
                numbers.resize(room);
        }
    };
    // Tokens are what lies between runs of blanks (space, tab, line feed, vertical tab, form feed, carriage
    // return). Blanks before the first token or after the last one separate nothing: a text indented on a
    // line of its own starts at its first operator.
    const std::size_t size = text.size();
    std::size_t start = 0;
    while (start < size && isBlank(text[start]))
        ++start;
    // start is on a non-blank character here, so each token has at least one character and each
    // round moves forward.
    while (start < size) {
        std::size_t end = start;
        while (end < size && !isBlank(text[end]))
            ++end;
        take(text.substr(start, end - start));
        while (end < size && isBlank(text[end]))
            ++end;
        start = end;
    }
    // No further operator comes to trigger the hand-over of the last one, so it happens here.
    if (!current.empty())
        operation(current, numbers);
}

void AbbreviatedData::add(const std::string &op, std::vector<double> numbers)
{
    operations.emplace_back(op, numbers);
}

void AbbreviatedData::defineStart(double x, double y)
{
    add("S", {x, y});
}

void AbbreviatedData::S(double x, double y)
{
    defineStart(x, y);
}

void AbbreviatedData::s(ST_Pos point)
{
    defineStart(point.x, point.y);
}

void AbbreviatedData::moveTo(double x, double y)
{
    add("M", {x, y});
}

void AbbreviatedData::M(double x, double y)
{
    moveTo(x, y);
}

void AbbreviatedData::M(ST_Pos point)
{
    moveTo(point.x, point.y);
}

void AbbreviatedData::lineTo(double x, double y)
{
    add("L", {x, y});
}

void AbbreviatedData::L(double x, double y)
{
    lineTo(x, y);
}

void AbbreviatedData::L(ST_Pos point)
{
    lineTo(point.x, point.y);
}

void AbbreviatedData::quadraticBezier(double x1, double y1, double x2, double y2)
{
    add("Q", {x1, y1, x2, y2});
}

void AbbreviatedData::Q(double x1, double y1, double x2, double y2)
{
    quadraticBezier(x1, y1, x2, y2);
}

void AbbreviatedData::Q(ST_Pos control, ST_Pos end)
{
    quadraticBezier(control.x, control.y, end.x, end.y);
}

void AbbreviatedData::cubicBezier(double x1, double y1, double x2, double y2, double x3, double y3)
{
    add("B", {x1, y1, x2, y2, x3, y3});
}

void AbbreviatedData::B(double x1, double y1, double x2, double y2, double x3, double y3)
{
    cubicBezier(x1, y1, x2, y2, x3, y3);
}

void AbbreviatedData::B(ST_Pos control1, ST_Pos control2, ST_Pos end)
{
    cubicBezier(control1.x, control1.y, control2.x, control2.y, end.x, end.y);
}

void AbbreviatedData::arc(double rx, double ry, double angle, int large, int sweep, double x, double y)
{
    if (!isArcFlag(large))
        LOG_INFO << "large 只接受 0 或 1";
    if (!isArcFlag(sweep))
        LOG_INFO << "sweep 只接受 0 或 1";
    // The flags need the cast because a braced list of doubles does not accept an int variable as
    // it is.
    add("A", {rx, ry, angle, static_cast<double>(large), static_cast<double>(sweep), x, y});
}

void AbbreviatedData::A(double rx, double ry, double angle, int large, int sweep, double x, double y)
{
    arc(rx, ry, angle, large, sweep, x, y);
}

void AbbreviatedData::A(double rx, double ry, double angle, int large, int sweep, ST_Pos end)
{
    arc(rx, ry, angle, large, sweep, end.x, end.y);
}

void AbbreviatedData::close()
{
    add("C", {});
}

void AbbreviatedData::C()
{
    close();
}

void AbbreviatedData::undo()
{
    // pop_back on an empty std::list is undefined behaviour, hence the check.
    if (!operations.empty())
        operations.pop_back();
}

int AbbreviatedData::size() const
{
    return static_cast<int>(operations.size());
}

void AbbreviatedData::flush() {}

std::list<OptVal> AbbreviatedData::getRawOptVal() const
{
    return operations;
}

void AbbreviatedData::append(AbbreviatedData other)
{
    operations = other.operations;
}

std::string AbbreviatedData::toString() const
{
    if (operations.empty()) {
        LOG_INFO << "AbbreviatedData 不能为空";
        return std::string();
    }
    std::string text;
    // An operation that prints as "" still gets its separating blank; parse reads the resulting
    // run of blanks as one separator.
    for (auto it = operations.begin(); it != operations.end(); ++it)
        text += (it == operations.begin() ? "" : " ") + it->toString();
    return text;
}

}  // namespace ofd
