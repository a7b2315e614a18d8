#pragma once
// How a recordset holds its rows: each field's value in a slot of its kind (whole numbers,
// numbers, currency and date-times in at most 8 bytes, texts and bytes as their Qt types, other
// fields as a QVariant) and a bit for NULL, one block per row. A value of another type than its
// field's kind holds (a text in a number column of SQLite) fits no slot: the row keeps it beside
// its block (OddValues).

#include "platform/ado/RecordsetField.h"

#include <QVariant>

#include <cstddef>
#include <utility>
#include <vector>

namespace vx::ado {

class RowLayout {
public:
    explicit RowLayout(const std::vector<Field>& fields);

    // Bytes of a row's block, a multiple of 8.
    size_t size() const { return size_; }
    int fieldCount() const { return static_cast<int>(slots_.size()); }
    ValueKind kind(int field) const { return slots_[static_cast<size_t>(field)].kind; }

    // A block made with every field NULL, and its values freed.
    void construct(std::byte* row) const;
    void destroy(std::byte* row) const;

    bool isNull(const std::byte* row, int field) const
    {
        const size_t f = static_cast<size_t>(field);
        return (std::to_integer<unsigned>(row[nulls_ + f / 8]) >> (f % 8)) & 1u;
    }
    // The value as the recordset holds it: NULL as an invalid QVariant.
    QVariant value(const std::byte* row, int field) const;
    // Stores an invalid QVariant as NULL and a value of the type the field's kind holds; false
    // (nothing changed) for any other value.
    bool store(std::byte* row, int field, const QVariant& value) const;
    void setNull(std::byte* row, int field) const;
    // Stores a value of the kind's type straight in (the field must be of that kind).
    void storeInteger(std::byte* row, int field, int value) const;
    void storeDouble(std::byte* row, int field, double value) const;
    void storeText(std::byte* row, int field, QString value) const;

    // The slot of a field holding a value (not NULL) of its kind's type.
    template <typename T> const T& slot(const std::byte* row, int field) const
    {
        return *reinterpret_cast<const T*>(row + slots_[static_cast<size_t>(field)].offset);
    }

private:
    template <typename T> T& at(std::byte* row, int field) const
    {
        return *reinterpret_cast<T*>(row + slots_[static_cast<size_t>(field)].offset);
    }
    void setNullBit(std::byte* row, int field, bool null) const;

    struct Slot {
        ValueKind kind = ValueKind::Other;
        size_t offset = 0;
    };
    std::vector<Slot> slots_;
    size_t nulls_ = 0;
    size_t size_ = 0;
};

// The values of a row that fit no slot, by field number.
using OddValues = std::vector<std::pair<int, QVariant>>;

} // namespace vx::ado
