/*
 * Turns the values of service and cost records into the forms the user reads and the record keeps:
 * one-line descriptions, a total as Czech currency text, line breaks converted between editing and
 * storing, and the labels of the record dialog for a mode. The functions share no state and work
 * on copies, so no order of calls is needed between them.
 */
#include "vexmain/logbook/costrules.h"

#include <cstdint>

namespace vx::logbook {

QString OneLineText(const QString& Text)
{
    if (Text.size() < 2)
        return Text;
    QString line;
    line.reserve(Text.size() + 8);
    for (const QChar c : Text) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            line += QLatin1String("..");
        else
            line += c;
    }
    return line;
}

QString ServiceTotalText(vx::ado::Currency Total)
{
    // Ten-thousandths to hundredths, half away from zero.
    const bool negative = Total.scaled < 0;
    // The lowest signed value has no positive counterpart, so one is added before negating and
    // given back once the number is unsigned.
    const std::uint64_t magnitude =
        negative ? std::uint64_t(-(Total.scaled + 1)) + 1 : std::uint64_t(Total.scaled);
    // With the sign set aside, adding 50 before the division rounds halves away from zero: a
    // scaled value of -12350 gives 12400 / 100 = 124, shown as "-1,24 Kč".
    const std::uint64_t hundredths = (magnitude + 50) / 100;
    const QString digits = QString::number(hundredths / 100);
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A blank precedes a digit when the digits left are a multiple of three: "1234567" is
        // parted at positions 1 and 4.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += QLatin1Char(' ');
        grouped += digits.at(i);
    }
    // The sign is dropped when rounding leaves nothing, so -49 ten-thousandths show as "0,00 Kč".
    const QString sign = negative && hundredths > 0 ? QStringLiteral("-") : QString();
    return sign + grouped + QStringLiteral(",%1 Kč").arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

QString EditedLineBreaks(const QString& Text)
{
    QString text = Text;
    // CR LF pairs must go first; the next replacement would otherwise make two line breaks of each
    // pair.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString StoredLineBreaks(const QString& Text)
{
    // Reducing to LF first keeps a CR LF already in the text from becoming CR CR LF.
    return EditedLineBreaks(Text).replace(QLatin1String("\n"), QLatin1String("\r\n"));
}

QString NewRecordDescription(int Mode)
{
    return IsVehicleMode(Mode) ? QStringLiteral("Zde bude popis závady...")
                               : QStringLiteral("Zde bude popis nákladu...");
}

TServiceModeTexts ServiceModeTexts(int Mode)
{
    switch (Mode) {
    case PlannedVehicleService:
        return {QStringLiteral("Záznam o budoucím servisu"),
                QStringLiteral("Mezní datum"),
                QStringLiteral("Mezní stav km"),
                QStringLiteral("Mezní stav motohodin"),
                QStringLiteral("Předpokládaná cena"),
                true};
    case PlannedPersonCost:
        return {QStringLiteral("Záznam o budoucím nákladu"), QStringLiteral("Mezní datum"),
                QStringLiteral("Stav tachometru"),           QStringLiteral("Stav motohodin"),
                QStringLiteral("Předpokládaná cena"),        false};
    case DonePersonCost:
        return {
            QStringLiteral("Záznam o nákladu"), QStringLiteral("Datum"), QStringLiteral("Stav tachometru"),
            QStringLiteral("Stav motohodin"),   QStringLiteral("Cena"),  false};
    default:
        return {
            QStringLiteral("Záznam o servisu"), QStringLiteral("Datum"), QStringLiteral("Stav tachometru"),
            QStringLiteral("Stav motohodin"),   QStringLiteral("Cena"),  true};
    }
}

} // namespace vx::logbook
