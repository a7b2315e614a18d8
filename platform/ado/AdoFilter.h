#pragma once
// The recordset filter language: comparisons of a field with a value joined by AND and OR, with
// parentheses, as in klic=5, klic = 5, idinex=-1, (idcar=3) and (mesic=3),
// (datum>=#1/5/2026#) AND (zakaznik LIKE 'Nov*'), x = NULL, x IS NOT NULL.
// Operators = <> != < > <= >= LIKE; values are numbers, texts in apostrophes (an apostrophe
// doubled inside), dates between # signs (m/d/yyyy [h:mm[:ss]] or yyyy-mm-dd), NULL, TRUE, FALSE.
// Texts compare without regard to letter case; LIKE takes * or % for any run of characters.

#include "platform/ado/RecordsetField.h"

#include <QString>
#include <QVariant>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace vx::ado {

class RowLayout;

class AdoFilter {
public:
    AdoFilter();
    ~AdoFilter();
    AdoFilter(AdoFilter&&) noexcept;
    AdoFilter& operator=(AdoFilter&&) noexcept;

    // Parses the text for the fields (names matched without regard to letter case). An empty or
    // blank text gives a filter that passes every row. Throws Error on a syntax error, an
    // unknown field or a value that does not fit the field.
    static AdoFilter compile(const QString& text, const std::vector<Field>& fields);

    // A row's values by field number, NULL as an invalid QVariant.
    class RowValues {
    public:
        virtual QVariant value(int field) const = 0;

    protected:
        ~RowValues() = default;
    };

    bool passesAll() const;
    // The row's values, one per field, NULL as an invalid QVariant.
    bool matches(const std::vector<QVariant>& values) const;
    bool matches(const RowValues& row) const;
    // A row block of the layout (of the fields compiled for) whose values all stand in its
    // slots.
    bool matches(const RowLayout& layout, const std::byte* row) const;

    // For a filter that is exactly "<integer field> = <whole number>": the field and the number.
    struct KeyTest {
        int field;
        qint64 key;
    };
    std::optional<KeyTest> keyTest() const;
    // For a filter that no row passes unless such an equality holds (the filter itself, or an
    // operand of its AND, however deep in ANDs): the first of them.
    std::optional<KeyTest> requiredKeyTest() const;
    // Every such equality, in the order of the text.
    std::vector<KeyTest> requiredKeyTests() const;

    struct Node;

private:
    std::unique_ptr<Node> root_;
};

} // namespace vx::ado
