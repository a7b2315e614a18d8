/*
 * Packs a row of typed fields into one block of raw bytes: a slot for each field, placed by width,
 * then one null bit per field. The constructor works out the offsets once, and the other methods
 * apply them to whatever row they are given. A row has to go through construct before it is read
 * or stored to, and through destroy before its memory is released. Values come in and go out as
 * QVariant, or directly through the typed store methods.
 */
#include "platform/ado/RowLayout.h"

#include "platform/ado/Currency.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <algorithm>
#include <new>

namespace vx::ado {

namespace {

// Bytes taken by a slot of the kind. It has to match the C++ type that construct, value and store
// use for the same kind, or neighbouring slots would overlap. Other keeps a whole QVariant.
size_t slotSize(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Integer:
        return sizeof(int);
    case ValueKind::LargeInt:
        return sizeof(qlonglong);
    case ValueKind::Boolean:
        return sizeof(bool);
    case ValueKind::Double:
        return sizeof(double);
    case ValueKind::Currency:
        return sizeof(Currency);
    case ValueKind::DateTime:
        return sizeof(QDateTime);
    case ValueKind::Text:
        return sizeof(QString);
    case ValueKind::Bytes:
        return sizeof(QByteArray);
    case ValueKind::Other:
        break;
    }
    return sizeof(QVariant);
}

// The type a QVariant of the kind holds.
int heldType(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Integer:
        return QMetaType::Int;
    case ValueKind::LargeInt:
        return QMetaType::LongLong;
    case ValueKind::Boolean:
        return QMetaType::Bool;
    case ValueKind::Double:
        return QMetaType::Double;
    case ValueKind::Currency:
        return qMetaTypeId<Currency>();
    case ValueKind::DateTime:
        return QMetaType::QDateTime;
    case ValueKind::Text:
        return QMetaType::QString;
    case ValueKind::Bytes:
        return QMetaType::QByteArray;
    case ValueKind::Other:
        break;
    }
    // Other has no fixed type; store lets that kind past before it compares types.
    return QMetaType::UnknownType;
}

} // namespace

RowLayout::RowLayout(const std::vector<Field>& fields)
{
    // Done first, so the Currency type is registered before values of it pass through a QVariant.
    registerCurrencyType();
    slots_.resize(fields.size());
    // The kinds have to be known before the sort, which takes the widths from them.
    for (size_t i = 0; i < fields.size(); ++i)
        slots_[i].kind = valueKindOf(fields[i].type);
    // The widest slots first: every slot then stands at a multiple of its alignment.
    std::vector<size_t> order(fields.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // The sort moves only the order of placing; slots_ stays indexed by field. Being stable, it
    // keeps fields of equal width in their given order.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return slotSize(slots_[a].kind) > slotSize(slots_[b].kind); });
    size_t offset = 0;
    for (size_t i : order) {
        const size_t size = slotSize(slots_[i].kind);
        const size_t align = std::min<size_t>(size, alignof(std::max_align_t) / 2);
        // Rounds the offset up to a multiple of align: 13 with an align of 4 gives 16, and 16
        // stays 16.
        offset = (offset + align - 1) / align * align;
        slots_[i].offset = offset;
        offset += size;
    }
    nulls_ = offset;
    // Adds one byte per eight fields begun, then rounds up to a multiple of 8, so rows laid end to
    // end stay aligned. Boolean, Integer and Double give offsets 12, 8 and 0, the null bits at 13
    // and a size of 16.
    size_ = (offset + (fields.size() + 7) / 8 + 7) / 8 * 8;
}

// Turns raw memory into a row with all fields null. row has to point to size_ bytes aligned for
// the widest slot. Objects with constructors are made in place, since later stores assign to them
// and assignment needs a living object; number slots stay zeroed.
void RowLayout::construct(std::byte* row) const
{
    std::fill(row, row + size_, std::byte{0});
    for (size_t f = 0; f < slots_.size(); ++f) {
        std::byte* p = row + slots_[f].offset;
        switch (slots_[f].kind) {
        case ValueKind::DateTime:
            new (p) QDateTime();
            break;
        case ValueKind::Text:
            new (p) QString();
            break;
        case ValueKind::Bytes:
            new (p) QByteArray();
            break;
        case ValueKind::Other:
            new (p) QVariant();
            break;
        default:
            break;
        }
        // Field 10 has bit 2 of the second null byte: 10 / 8 is 1 and 10 % 8 is 2.
        row[nulls_ + f / 8] |= std::byte(1u << (f % 8));
    }
}

// Ends the objects construct made, null fields included, because setNull leaves an empty but
// living object behind. It does not free the row's memory, and a second call would destroy the
// same objects twice.
void RowLayout::destroy(std::byte* row) const
{
    for (size_t f = 0; f < slots_.size(); ++f) {
        std::byte* p = row + slots_[f].offset;
        switch (slots_[f].kind) {
        case ValueKind::DateTime:
            std::launder(reinterpret_cast<QDateTime*>(p))->~QDateTime();
            break;
        case ValueKind::Text:
            std::launder(reinterpret_cast<QString*>(p))->~QString();
            break;
        case ValueKind::Bytes:
            std::launder(reinterpret_cast<QByteArray*>(p))->~QByteArray();
            break;
        case ValueKind::Other:
            std::launder(reinterpret_cast<QVariant*>(p))->~QVariant();
            break;
        default:
            break;
        }
    }
}

// Changes one bit and keeps the other seven fields of the byte. It does not touch the slot, so
// callers set the value separately.
void RowLayout::setNullBit(std::byte* row, int field, bool null) const
{
    const size_t f = static_cast<size_t>(field);
    std::byte& bits = row[nulls_ + f / 8];
    const std::byte bit = std::byte(1u << (f % 8));
    bits = null ? (bits | bit) : (bits & ~bit);
}

// Gives a copy of the field's value, or an invalid QVariant for a null field whatever its kind.
QVariant RowLayout::value(const std::byte* row, int field) const
{
    if (isNull(row, field))
        return {};
    switch (kind(field)) {
    case ValueKind::Integer:
        return QVariant(slot<int>(row, field));
    case ValueKind::LargeInt:
        return QVariant(slot<qlonglong>(row, field));
    case ValueKind::Boolean:
        return QVariant(slot<bool>(row, field));
    case ValueKind::Double:
        return QVariant(slot<double>(row, field));
    case ValueKind::Currency:
        return QVariant::fromValue(slot<Currency>(row, field));
    case ValueKind::DateTime:
        return QVariant(slot<QDateTime>(row, field));
    case ValueKind::Text:
        return QVariant(slot<QString>(row, field));
    case ValueKind::Bytes:
        return QVariant(slot<QByteArray>(row, field));
    case ValueKind::Other:
        break;
    }
    return slot<QVariant>(row, field);
}

// Number slots keep their old bytes: after 7 is set to null the slot still holds 7, and the null
// bit alone says it does not count.
void RowLayout::setNull(std::byte* row, int field) const
{
    // Texts and bytes let go of their data.
    switch (kind(field)) {
    case ValueKind::DateTime:
        at<QDateTime>(row, field) = QDateTime();
        break;
    case ValueKind::Text:
        at<QString>(row, field) = QString();
        break;
    case ValueKind::Bytes:
        at<QByteArray>(row, field) = QByteArray();
        break;
    case ValueKind::Other:
        at<QVariant>(row, field) = QVariant();
        break;
    default:
        break;
    }
    setNullBit(row, field, true);
}

// Stores a value whose type is exactly that of the slot and converts nothing; false means the row
// is unchanged and the caller has to deal with the value. An invalid QVariant stores null.
bool RowLayout::store(std::byte* row, int field, const QVariant& value) const
{
    if (!value.isValid()) {
        setNull(row, field);
        return true;
    }
    const ValueKind k = kind(field);
    // A null value of a type (as drivers give NULL) keeps its type: it is no slot's value.
    if (k != ValueKind::Other && (value.isNull() || value.typeId() != heldType(k)))
        return false;
    switch (k) {
    case ValueKind::Integer:
        at<int>(row, field) = *static_cast<const int*>(value.constData());
        break;
    case ValueKind::LargeInt:
        at<qlonglong>(row, field) = *static_cast<const qlonglong*>(value.constData());
        break;
    case ValueKind::Boolean:
        at<bool>(row, field) = *static_cast<const bool*>(value.constData());
        break;
    case ValueKind::Double:
        at<double>(row, field) = *static_cast<const double*>(value.constData());
        break;
    case ValueKind::Currency:
        at<Currency>(row, field) = *static_cast<const Currency*>(value.constData());
        break;
    case ValueKind::DateTime:
        at<QDateTime>(row, field) = *static_cast<const QDateTime*>(value.constData());
        break;
    case ValueKind::Text:
        at<QString>(row, field) = *static_cast<const QString*>(value.constData());
        break;
    case ValueKind::Bytes:
        at<QByteArray>(row, field) = *static_cast<const QByteArray*>(value.constData());
        break;
    case ValueKind::Other:
        at<QVariant>(row, field) = value;
        break;
    }
    setNullBit(row, field, false);
    return true;
}

// Skips the QVariant and the type test of store. The method itself does not check the kind, so the
// caller has to know that the field is an Integer; storeDouble and storeText ask the same for
// theirs.
void RowLayout::storeInteger(std::byte* row, int field, int value) const
{
    at<int>(row, field) = value;
    setNullBit(row, field, false);
}

void RowLayout::storeDouble(std::byte* row, int field, double value) const
{
    at<double>(row, field) = value;
    setNullBit(row, field, false);
}

void RowLayout::storeText(std::byte* row, int field, QString value) const
{
    // The text was taken by value, so a caller that gives up its string has it moved into the slot
    // without a copy.
    at<QString>(row, field) = std::move(value);
    setNullBit(row, field, false);
}

} // namespace vx::ado
