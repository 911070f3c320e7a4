#pragma once
// Abbreviated path data: the outline text of a path object, one-letter operators each followed by their
// numbers ("M 10 10 L 20 10 B 20 15 15 20 10 20 C"). OptVal is one operation, AbbreviatedData a whole path
// that parses from text, builds operation by operation and prints back.

#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "basicStructure/ST_Pos.h"

namespace ofd {

class OptVal {
public:
    explicit OptVal(const std::string &opt);
    OptVal(const std::string &opt, std::vector<double> values);
    // Each token as a number (0 for one that is not a number).
    OptVal(const std::string &opt, std::vector<std::string> tokens);
    virtual ~OptVal() = default;
    OptVal(const OptVal &) = default;
    OptVal &operator=(const OptVal &) = default;

    const std::string &getOpt() const { return opt; }
    void setOpt(const std::string &text) { opt = text; }
    const std::vector<double> &getValues() const { return values; }
    void setValues(const std::vector<double> &numbers) { values = numbers; }

    // values when there are at least count of them, else values padded with zeros to exactly count.
    static std::vector<double> filling(const std::vector<double> &values, int count);
    // The numbers a renderer draws from: S, M, L 2; Q 4; B 6; A 7 (rx ry angle large sweep x y); none for
    // C, CM and unknown operators.
    std::vector<double> expectValues() const;
    // A new operation with the same operator and no numbers; the caller owns it.
    OptVal *clone() const;
    // The operation in path syntax; "" for CM and unknown operators.
    std::string toString() const;

protected:
    std::string opt;
    std::vector<double> values;
};

class AbbreviatedData : public OptVal {
public:
    AbbreviatedData();
    // Keeps the text (as the operator text) and parses it.
    explicit AbbreviatedData(const std::string &text);

    using OperationReader = std::function<void(std::string_view name, const std::vector<double> &numbers)>;

    // The operations of a path text. Tokens are the pieces between runs of white space (blanks before the
    // first token count for nothing); L M S Q B A C and CM are operators, every other token a number of the
    // current operator (numbers before the first operator go to it, numbers with no operator at all are
    // dropped). Lower-case letters are numbers (0). Every number is kept, also past what the operator uses.
    static std::list<OptVal> parse(const std::string &text);
    // The same reading without the list: each operator, with the numbers read for it, is handed to
    // `operation` in order (the numbers are only valid during the call). A render reads tens of thousands
    // of small paths this way. Only the numbers an operator uses are kept (S, M, L 2; Q 4; B 6; A 7; none
    // for C and CM); fewer are handed over when the text has fewer.
    static void readOperations(std::string_view text, const OperationReader &operation);

    void defineStart(double x, double y);
    void S(double x, double y);
    void s(ST_Pos point);
    void moveTo(double x, double y);
    void M(double x, double y);
    void M(ST_Pos point);
    void lineTo(double x, double y);
    void L(double x, double y);
    void L(ST_Pos point);
    void quadraticBezier(double x1, double y1, double x2, double y2);
    void Q(double x1, double y1, double x2, double y2);
    void Q(ST_Pos control, ST_Pos end);
    void cubicBezier(double x1, double y1, double x2, double y2, double x3, double y3);
    void B(double x1, double y1, double x2, double y2, double x3, double y3);
    void B(ST_Pos control1, ST_Pos control2, ST_Pos end);
    // Flags other than 0 or 1 are logged and still stored as given.
    void arc(double rx, double ry, double angle, int large, int sweep, double x, double y);
    void A(double rx, double ry, double angle, int large, int sweep, double x, double y);
    void A(double rx, double ry, double angle, int large, int sweep, ST_Pos end);
    void close();
    void C();

    // Removes the last operation (nothing on an empty path).
    void undo();
    int size() const;
    void flush();
    std::list<OptVal> getRawOptVal() const;
    // Replaces this path's operations with copies of other's.
    void append(AbbreviatedData other);
    // The operations joined by blanks; "" (and a log line) for an empty path.
    std::string toString() const;

private:
    enum class NumbersKept { All, Used };
    static void readPath(std::string_view text, NumbersKept kept, const OperationReader &operation);
    void add(const std::string &op, std::vector<double> numbers);

    std::list<OptVal> operations;
};

}  // namespace ofd
