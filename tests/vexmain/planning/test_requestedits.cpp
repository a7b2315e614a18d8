// Widget-free request edits: the request dialog's values of a stop and their way back, and the
// post-office assignment.

#include "vexmain/engine/TRouteStop.h"
#include "vexmain/planmap/requestedits.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

using namespace vx::planning;

namespace {

// Checks the conversion between a stop's stored values and the texts a request dialog shows, in
// both directions, and the assignment of a post office by code. Each test starts from one filled
// stop, so a field that must stay as it was can be compared with a known value. The way back runs
// in a fixed order: texts are made from the stop, some are overwritten, and then they are applied
// to the same stop.
void Fill(TRouteStop& s)
{
    s.firma = QStringLiteral("Pekárna");
    s.ulice = QStringLiteral("Dlouhá 5");
    s.name = QStringLiteral("Brno");
    s.psc = QStringLiteral("60200");
    s.idx = QStringLiteral("10");
    s.idy = QStringLiteral("20");
    s.g = 12999;
    s.objem = 40;
    s.cislo = QStringLiteral("FA-7");
    s.kccelkem = 1250.5;
    s.zplatby = 2;
    // Dates are stored as a count of days from 30 December 1899, so 5 March 2026 is 46086.
    s.datrozvozu = double(QDate(1899, 12, 30).daysTo(QDate(2026, 3, 5)));
}

TEST(RequestDialogArgs, TheStopsFieldsAsTextsWithWholeKilograms)
{
    TRouteStop s;
    Fill(s);
    // The 12999 g are cut to 12 kg, not rounded to 13, and the amount is written with a decimal
    // comma.
    const TRequestArgs a = RequestDialogArgs(s);
    EXPECT_EQ(
        QStringList(
            {a.Firm, a.Street, a.Town, a.PostCode, a.X, a.Y, a.Weight, a.Volume, a.Number, a.Amount, a.Kind}),
        QStringList({"Pekárna", "Dlouhá 5", "Brno", "60200", "10", "20", "12", "40", "FA-7", "1250,5", "2"}));
    EXPECT_EQ(a.Date.date(), QDate(2026, 3, 5));
}

// Weight and volume drop their fraction towards zero: "12,7" becomes 12000 g and "-2,9" becomes
// -2000 g. The kind must be a whole number, so "1,5" leaves the old 2. 3000000 kg would be
// 3000000000 g, more than a 32-bit int holds.
TEST(RequestDialogArgs, NumbersComeBackCutAndTextsThatAreNoNumbersKeepTheirFields)
{
    const struct {
        const char* weight;
        const char* volume;
        const char* amount;
        const char* kind;
        int g, objem;
        double kc;
        int zplatby;
    } cases[] = {
        {"12,7", "12,5", "99.5", "0", 12000, 12, 99.5, 0},
        {"3", "7", "10", "1", 3000, 7, 10, 1},
        {"abc", "", "x", "1,5", 12999, 40, 1250.5, 2},
        // Kilograms whose grams overflow, a volume beyond its range.
        {"3000000", "1e12", "", "99999999999", 12999, 40, 1250.5, 2},
        {"-2,9", "-3,9", "-1", "-4", -2000, -3, -1, -4},
    };
    for (const auto& c : cases) {
        TRouteStop s;
        // Filling anew for each case keeps the expected old values 12999, 40, 1250.5 and 2
        // independent of the case before.
        Fill(s);
        TRequestArgs a = RequestDialogArgs(s);
        a.Firm = QStringLiteral("Nová");
        a.Town.clear();
        a.Weight = QString::fromUtf8(c.weight);
        a.Volume = QString::fromUtf8(c.volume);
        a.Amount = QString::fromUtf8(c.amount);
        a.Kind = QString::fromUtf8(c.kind);
        a.Date = QDateTime(QDate(2026, 4, 1), QTime(0, 0));
        ApplyRequestDialogArgs(a, s);
        EXPECT_EQ(s.g, c.g) << c.weight;
        EXPECT_EQ(s.objem, c.objem) << c.volume;
        EXPECT_DOUBLE_EQ(s.kccelkem, c.kc) << c.amount;
        EXPECT_EQ(s.zplatby, c.zplatby) << c.kind;
        EXPECT_EQ(s.firma, QStringLiteral("Nová"));
        EXPECT_TRUE(s.name.isEmpty());
        EXPECT_EQ(s.datrozvozu, double(QDate(1899, 12, 30).daysTo(QDate(2026, 4, 1))));
    }
}

TEST(PostOffice, OnlyAKnownOfficeChangesFirmAndZone)
{
    const auto office = [](const QString& code) {
        return code == QLatin1String("530 02")  ? QStringLiteral("Pardubice 2")
               : code == QLatin1String("53009") ? QStringLiteral("Pardubice 9")
                                                : QString();
    };
    // The zone is unknown for 53009 although the office is known; the firm then changes and the
    // old zone is emptied.
    const auto zone = [](const QString& code) {
        return code == QLatin1String("530 02") ? QStringLiteral("II") : QString();
    };
    const struct {
        const char* code;
        bool changed;
        const char* firma;
        const char* pasmo;
    } cases[] = {
        {"530 02", true, "Pardubice 2", "II"},
        {"53009", true, "Pardubice 9", ""},
        {"1234", false, "Pekárna", "I"},
        {"", false, "Pekárna", "I"},
    };
    for (const auto& c : cases) {
        TRouteStop s;
        Fill(s);
        s.pasmo = QStringLiteral("I");
        EXPECT_EQ(AssignPostOffice(s, QString::fromUtf8(c.code), office, zone), c.changed) << c.code;
        EXPECT_EQ(s.firma, QString::fromUtf8(c.firma)) << c.code;
        EXPECT_EQ(s.pasmo, QString::fromUtf8(c.pasmo)) << c.code;
    }
}

} // namespace
