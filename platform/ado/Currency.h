#pragma once
// Currency values: exact amounts in ten-thousandths held in a 64-bit integer. A QVariant holding
// one converts to double, qlonglong and QString ("12.5"), and QVariant doubles, integers and
// number texts convert to it.

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>

namespace vx::ado {

struct Currency {
    static constexpr std::int64_t Scale = 10000;
    std::int64_t scaled = 0;

    // Rounded to ten-thousandths; beyond the range it gives the nearest end, NaN gives 0.
    static Currency fromDouble(double value);
    // Rounded to ten-thousandths; nullopt when not finite or beyond the range.
    static std::optional<Currency> fromDoubleInRange(double value);
    // "12.5", "-0.0001", "12,5"; nullopt when the text is not a number or out of the range
    // -922337203685477.5808 to 922337203685477.5807.
    static std::optional<Currency> fromText(const QString& text);
    double toDouble() const { return static_cast<double>(scaled) / Scale; }
    // Shortest exact form with a point: 12.5, 3, -0.0001.
    QString toText() const;

    friend bool operator==(Currency a, Currency b) { return a.scaled == b.scaled; }
    friend auto operator<=>(Currency a, Currency b) { return a.scaled <=> b.scaled; }
};

// Registers the QVariant conversions; safe to call many times.
void registerCurrencyType();

// A QVariant of any number kind (or number text) as currency; nullopt when it is none.
std::optional<Currency> toCurrency(const QVariant& value);

} // namespace vx::ado

Q_DECLARE_METATYPE(vx::ado::Currency)
