#pragma once
// Expressions of report elements and group bands.
//
// The language: numbers (a decimal point), texts in apostrophes ('' for one), TRUE and FALSE;
// fields by name ("cislo", "roztrasy.klic", "ADODataSet1.spz"); + (sum, or the joined texts when
// either side is a text), - * /, = <> < > <= >=, AND OR NOT, parentheses; functions IF(c, a, b),
// STR(x), UPPER(s), LOWER(s), COPY(s, from, count) with from counted from 1, and PAGENUMBER,
// PAGECOUNT (the job's pages, filled in when the job is done), DATE, TIME, written with or
// without "()"; the aggregates SUM(x), COUNT, MAX(x), MIN(x) and
// AVERAGE(x), which gather a value at every row of their master and give what they gathered.
// Names of functions are read without letter case and win over fields of the same name.
// Nesting is bounded; a division by zero, a type clash or a field that cannot be read is a
// fault of the evaluation, never an exception.

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace vx::report {

// What an expression reads from the run.
class ExpressionEnvironment {
public:
    virtual ~ExpressionEnvironment();
    // The value of a field (NULL as the field type's empty value); nullopt with the reason when
    // there is no such field or its data object is closed.
    virtual std::optional<QVariant> FieldValue(const QString& name, QString* error) = 0;
    virtual int PageNumber() const = 0;
};

class ReportExpression {
public:
    ~ReportExpression();
    ReportExpression(ReportExpression&&) noexcept;
    ReportExpression& operator=(ReportExpression&&) noexcept;

    // Null, with the reason, when the text does not parse.
    static std::unique_ptr<ReportExpression> Parse(const QString& text, QString* error);

    bool HasAggregates() const;
    // The aggregates take the row's values; false, with the reason, when one cannot be read
    // (the aggregate then keeps what it had).
    bool Gather(ExpressionEnvironment& env, QString* error);
    // The aggregates start again.
    void Reset();
    // The value: a double for numbers, a QString, a bool or a QDateTime; nullopt with the reason.
    std::optional<QVariant> Evaluate(ExpressionEnvironment& env, QString* error) const;

    struct Node;

private:
    ReportExpression();
    std::unique_ptr<Node> root_;
};

// The value as an element shows it under its mask (DisplayText without one); nullopt when the
// mask does not fit.
std::optional<QString> ExpressionText(const QVariant& value, const QString& mask);

} // namespace vx::report
