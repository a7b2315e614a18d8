#include "vexmain/shell/vatrates.h"

#include "vexmain/shell/TSetingManager.h"

#include "platform/registry/Registry.h"

namespace {

const QString Section = QStringLiteral("\\ProgramSeting");

int StoredRate(TSetingManager& Settings, const QString& Name, int Default)
{
    if (!Settings.ValueExists(Name))
        return Default;
    bool ok = false;
    const int rate = Settings.ReadString(Name).trimmed().toInt(&ok);
    return ok && rate >= 0 && rate < 100 ? rate : Default;
}

} // namespace

TVatRates ReadVatRates()
{
    TVatRates rates;
    try {
        TSetingManager settings(Section, 1);
        rates.Reduced = StoredRate(settings, QStringLiteral("SazbaDPH1"), rates.Reduced);
        rates.Standard = StoredRate(settings, QStringLiteral("SazbaDPH2"), rates.Standard);
    } catch (const vx::registry::Error&) {
        // An unreadable store gives the defaults.
    }
    return rates;
}

void WriteVatRates(const TVatRates& Rates)
{
    TSetingManager settings(Section, 1);
    settings.WriteString(QStringLiteral("SazbaDPH1"), QString::number(Rates.Reduced));
    settings.WriteString(QStringLiteral("SazbaDPH2"), QString::number(Rates.Standard));
}
