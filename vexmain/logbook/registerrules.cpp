/*
 * Turns what is typed or chosen on the register pages into the values to be stored, and checks it
 * beforehand. Number texts pass through CommaText and then ReadNumber, so a point and a comma both
 * serve as the decimal sign. The functions keep no changing state, and input that they cannot
 * interpret gives a neutral value in place of an error.
 */
#include "vexmain/logbook/registerrules.h"

#include "vexmain/logbook/tripvalues.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vx::logbook {

TNumberText NumberRule(const QString& Text)
{
    TNumberText number;
    number.Text = CommaText(Text);
    ReadNumber(number.Text, number.Value);
    return number;
}

int OwnershipValue(const QString& Text)
{
    return Text == QStringLiteral("Firemní") ? 0 : 1;
}

QString OwnershipText(int Value)
{
    // A stored value other than 0 and 1 does not survive a round trip: 5 shows "Firemní", which
    // OwnershipValue reads back as 0.
    return Value == 1 ? QStringLiteral("Soukromé") : QStringLiteral("Firemní");
}

int VolumeCapacityCm3(double UnitCm3, const QString& Count)
{
    double count = 0;
    if (!ReadNumber(CommaText(Count), count))
        return 0;
    // With a unit of 16.387 and the count "3" the product 49.161 becomes 49.
    const double product = std::trunc(UnitCm3 * count);
    // NaN has to go before the clamp, which would let it through to the cast.
    if (std::isnan(product))
        return 0;
    constexpr double Lowest = std::numeric_limits<qint32>::min();
    constexpr double Highest = std::numeric_limits<qint32>::max();
    // Clamped while still a double, because casting a value outside the int range is undefined.
    return int(std::clamp(product, Lowest, Highest));
}

bool HasConsumption(const QString& Text)
{
    double value = 0;
    return ReadNumber(CommaText(Text), value) && value > 0;
}

QString TooLongText(const std::vector<TTextField>& Fields)
{
    // A text of exactly the limit passes; size() counts UTF-16 units.
    for (const TTextField& field : Fields)
        if (field.Text.size() > field.Limit)
            return QStringLiteral(
                       "Text v poli \u201E%1\u201C je delší než %2 znaků (má jich %3). Záznam nebyl "
                       "uložen.")
                .arg(field.Caption)
                .arg(field.Limit)
                .arg(field.Text.size());
    return {};
}

QString PersonKindFlag(int Kind)
{
    // The order must match the groups in PersonKindGroup, because the kind indexes both arrays.
    static const char* const flags[PersonKindCount] = {"ridic", "zavoznik", "mechanik", "zakaznik",
                                                       "ostatni"};
    return Kind >= 0 && Kind < PersonKindCount ? QString::fromLatin1(flags[Kind]) : QString();
}

TGroup PersonKindGroup(int Kind)
{
    static const TGroup groups[PersonKindCount] = {TGroup::Drivers, TGroup::Crew, TGroup::Mechanics,
                                                   TGroup::Customers, TGroup::Others};
    return Kind >= 0 && Kind < PersonKindCount ? groups[Kind] : TGroup::None;
}

} // namespace vx::logbook
