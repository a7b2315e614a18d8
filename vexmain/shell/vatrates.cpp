/*
 * Keeps the invoice defaults as decimal text in one settings section. Reads go through
 * StoredNumber, which accepts only a whole number within the given range and otherwise returns the
 * default. The writers make no such test, so a value outside the range is stored and then read
 * back as the default: 400 due days come back as 14.
 */
#include "vexmain/shell/vatrates.h"

#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/settingsections.h"

#include "platform/registry/Registry.h"

namespace {

int StoredNumber(TSetingManager& Settings, const QString& Name, int Default, int Highest)
{
    if (!Settings.ValueExists(Name))
        return Default;
    bool ok = false;
    const int number = Settings.ReadString(Name).trimmed().toInt(&ok);
    return ok && number >= 0 && number <= Highest ? number : Default;
}

} // namespace

TVatRates ReadVatRates()
{
    TVatRates rates;
    try {
        TSetingManager settings(ProgramSection, 1);
        // The rates are read one after the other, so if the store fails at the second, the first
        // keeps its stored value.
        rates.Reduced = StoredNumber(settings, QStringLiteral("SazbaDPH1"), rates.Reduced, 99);
        rates.Standard = StoredNumber(settings, QStringLiteral("SazbaDPH2"), rates.Standard, 99);
    } catch (const vx::registry::Error&) {
        // An unreadable store gives the defaults.
    }
    return rates;
}

void WriteVatRates(const TVatRates& Rates)
{
    TSetingManager settings(ProgramSection, 1);
    settings.WriteString(QStringLiteral("SazbaDPH1"), QString::number(Rates.Reduced));
    settings.WriteString(QStringLiteral("SazbaDPH2"), QString::number(Rates.Standard));
}

int ReadDueDays()
{
    try {
        TSetingManager settings(ProgramSection, 1);
        return StoredNumber(settings, QStringLiteral("SplatnostDni"), DefaultDueDays, 365);
    } catch (const vx::registry::Error&) {
        return DefaultDueDays;
    }
}

void WriteDueDays(int Days)
{
    TSetingManager settings(ProgramSection, 1);
    settings.WriteString(QStringLiteral("SplatnostDni"), QString::number(Days));
}
