// The panel's rules without widgets or data: number and cell texts, line breaks, date ranges,
// connection texts, column widths and the layout on resize.

#include "ivexlor/InfoVexlor.h"
#include "ivexlor/ivexlormodule.h"
#include "ivexlor/paneltexts.h"
#include "platform/text/Clock.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Compares the functions that turn sums, cells, dates, firm paths and widths into texts and
// positions with tables of expected results. The tests call these functions directly, without
// widgets or a fixture. The date ranges are the exception to this plain pattern, as they depend on
// the current day: their test holds a ScopedToday, which pins the clock to 9:15 of a chosen day
// until its scope ends. Expected texts hold Czech letters, so the source must stay UTF-8.
class ScopedToday {
public:
    explicit ScopedToday(const QDate& day) { vx::clock::setFixedNow(QDateTime(day, QTime(9, 15))); }
    // A null QDateTime replaces the pinned moment, so later tests in the same process do not
    // inherit this day.
    ~ScopedToday() { vx::clock::setFixedNow(QDateTime()); }
};

QDateTime at(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

} // namespace

TEST(PanelTexts, SumPattern)
{
    // The first character is the sign's place, a space or a minus. One gap stands before the last
    // three whole digits and none further left: 1234567.5 gives "1234 567,50". The sign follows
    // the rounded value, so -0.001 shows as plain zero.
    const struct {
        double value;
        const char* text;
    } rows[] = {
        {12345.5, " 12 345,50"},
        {1234567.5, " 1234 567,50"},
        {999, " 999,00"},
        {1000, " 1 000,00"},
        {5, " 5,00"},
        {0, " 0,00"},
        {0.005, " 0,01"},
        {4000.5, " 4 000,50"},
        {-12345.5, "- 12 345,50"},
        {-0.001, " 0,00"},
        {0.1 + 0.2, " 0,30"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(ivexlor::formatSum(r.value), QString::fromUtf8(r.text)) << r.value;
    // NaN has no digits to show and gives an empty text; Qt treats a null and an empty QString as
    // equal here.
    EXPECT_EQ(ivexlor::formatSum(std::nan("")), QString());
}

TEST(PanelTexts, CellsAndLineBreaks)
{
    // Two dots stand for one line-break character, so "\r\n" becomes four and the text grows.
    EXPECT_EQ(InfoVexlor::FlattenLineBreaks("a\r\nb"), "a....b");
    EXPECT_EQ(InfoVexlor::FlattenLineBreaks(""), "");
    EXPECT_EQ(InfoVexlor::FlattenLineBreaks("\ra\n"), "..a..");

    // Zero and a missing value both leave the cell blank, whether the zero is an integer or a
    // double.
    EXPECT_EQ(ivexlor::numberCell(QVariant(0)), "");
    EXPECT_EQ(ivexlor::numberCell(QVariant(0.0)), "");
    EXPECT_EQ(ivexlor::numberCell(QVariant()), "");
    EXPECT_EQ(ivexlor::numberCell(QVariant(125000)), "125000");
    EXPECT_EQ(ivexlor::numberCell(QVariant(12.5)), "12,5");
    EXPECT_EQ(ivexlor::numberCell(QVariant(-3)), "-3");

    // The flag asks for the time, but a time of midnight is left out even then.
    EXPECT_EQ(ivexlor::dateCell(QVariant(at(2003, 3, 5, 10, 30)), true), "5.3.2003 10:30:00");
    EXPECT_EQ(ivexlor::dateCell(QVariant(at(2003, 3, 5)), true), "5.3.2003");
    EXPECT_EQ(ivexlor::dateCell(QVariant(at(2003, 3, 5, 10, 30)), false), "5.3.2003");
    EXPECT_EQ(ivexlor::dateCell(QVariant(), true), "");
}

TEST(PanelTexts, RangesAroundTheTurnOfTheYear)
{
    // Two days before the year ends, "Tento týden" must run into January (30.12. to 6.1.), while
    // "Tento měsíc" must compare the year as well as the month.
    const ScopedToday today(QDate(2003, 12, 30));
    const struct {
        const char* range;
        QDateTime date;
        bool in;
    } rows[] = {
        {"Dnes", at(2003, 12, 30, 23, 59), true},
        {"Dnes", at(2003, 12, 31), false},
        {"Včera", at(2003, 12, 29, 8), true},
        {"Zítra", at(2003, 12, 31), true},
        {"Zítra", at(2003, 12, 30), false},
        {"Za poslední týden", at(2003, 12, 23), true},
        {"Za poslední týden", at(2003, 12, 22, 23, 59), false},
        {"Za poslední týden", at(2003, 12, 31), false},
        {"Tento týden", at(2004, 1, 6, 22), true},
        {"Tento týden", at(2004, 1, 7), false},
        {"Tento týden", at(2003, 12, 29), false},
        {"Tento měsíc", at(2003, 12, 1), true},
        {"Tento měsíc", at(2003, 12, 31, 23), true},
        {"Tento měsíc", at(2004, 1, 1), false},
        {"Tento měsíc", at(2002, 12, 30), false},
        {"tento měsíc", at(2003, 12, 30), false},
        {"", at(2003, 12, 30), false},
        {"Dnes", QDateTime(), false},
    };
    for (const auto& r : rows)
        EXPECT_EQ(InfoVexlor::DateInRange(QString::fromUtf8(r.range), r.date), r.in)
            << r.range << " " << r.date.toString(Qt::ISODate).toStdString();
    // Both weeks hold eight days, today in both.
    int last = 0, next = 0;
    // Noon of 21 days is tried, 20.12. to 9.1.; the bool results add up to the number of days
    // inside. 23.12. to 30.12. and 30.12. to 6.1. make eight each.
    for (int i = -10; i <= 10; ++i) {
        const QDateTime d(QDate(2003, 12, 30).addDays(i), QTime(12, 0));
        last += InfoVexlor::DateInRange("Za poslední týden", d);
        next += InfoVexlor::DateInRange("Tento týden", d);
    }
    EXPECT_EQ(last, 8);
    EXPECT_EQ(next, 8);
}

TEST(PanelTexts, ConnectionTexts)
{
    // The extension picks the form regardless of case. A semicolon or apostrophe puts the path in
    // double quotes, a double quote in single ones; with both kinds, double quotes are used and
    // the inner one is doubled. An earlier ".udl" in the path also causes quoting.
    const struct {
        const char* path;
        const char* text;
    } rows[] = {
        {"/data/Firma1.mdb",
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/data/Firma1.mdb;Mode=Read;Persist Security "
         "Info=False"},
        {"/data/F.MdB",
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/data/F.MdB;Mode=Read;Persist Security Info=False"},
        {"/data/a;b.mdb", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"/data/a;b.mdb\";Mode=Read;Persist "
                          "Security Info=False"},
        {"/data/it's.mdb", "Provider=Microsoft.Jet.OLEDB.4.0;Data "
                           "Source=\"/data/it's.mdb\";Mode=Read;Persist Security Info=False"},
        {"/data/\"x\".mdb", "Provider=Microsoft.Jet.OLEDB.4.0;Data "
                            "Source='/data/\"x\".mdb';Mode=Read;Persist Security Info=False"},
        {"/data/Firma1.udl", "FILE NAME=/data/Firma1.udl;"},
        {"/data/F.UDL", "FILE NAME=/data/F.UDL;"},
        {"/data/a;b.udl", "FILE NAME=\"/data/a;b.udl\";"},
        {"/data/x.udl.d/F.udl", "FILE NAME=\"/data/x.udl.d/F.udl\";"},
        {"/data/both'\".udl", "FILE NAME=\"/data/both'\"\".udl\";"},
        {"/data/Firma1.txt", ""},
        {"mdb", ""},
        {"", ""},
    };
    for (const auto& r : rows)
        EXPECT_EQ(ivexlor::firmConnectionString(QString::fromUtf8(r.path)), QString::fromUtf8(r.text))
            << r.path;
}

TEST(PanelTexts, ColumnWidthsAndLayout)
{
    using A = std::array<int, 5>;
    // The fourth column takes what is left: 7455 - 4100 = 3355, or 7455 - 1400 = 6055 with three
    // columns hidden. At 1760 the rest would be negative, so the floor of 300 applies.
    EXPECT_EQ(ivexlor::columnWidths(false, 7455), (A{800, 500, 500, 3355, 700}));
    EXPECT_EQ(ivexlor::columnWidths(true, 7455), (A{800, 0, 0, 6055, 0}));
    // Narrow lists keep a readable description.
    EXPECT_EQ(ivexlor::columnWidths(false, 1760), (A{800, 500, 500, 300, 700}));
    EXPECT_EQ(ivexlor::columnWidths(true, 1500), (A{800, 0, 0, 300, 0}));

    const ivexlor::Layout wide = ivexlor::layoutFor(2000, 5805, 1215, 1935);
    EXPECT_EQ(wide.buttonLeft, 2000 - 1215 - 10);
    EXPECT_EQ(wide.listWidth, 1760);
    EXPECT_EQ(wide.listHeight, 5805 - 3240 - 120);
    EXPECT_EQ(wide.comboLeft, 2000 - 1935 - 200);
    EXPECT_EQ(ivexlor::sumLabelLeft(1760), 60);
    EXPECT_EQ(ivexlor::currencyLabelLeft(1760), 1410);

    // 3000 - 3240 - 120 is below zero and the height stops at 0, whereas the button's left edge
    // may go negative, here to -1025.
    const ivexlor::Layout tiny = ivexlor::layoutFor(200, 3000, 1215, 1935);
    EXPECT_FALSE(tiny.listWidth) << "a negative width is not set";
    EXPECT_EQ(tiny.listHeight, 0);
    EXPECT_EQ(tiny.buttonLeft, 200 - 1215 - 10);
}

TEST(PanelTexts, Identity)
{
    EXPECT_EQ(ivexlor::versionText(), "1.0.1");
    // EXPECT_STREQ compares the characters; EXPECT_EQ on C strings would compare the pointers.
    EXPECT_STREQ(InfoVexlorFileVersion(), "1.00.0001");
    EXPECT_STREQ(InfoVexlorClassId(), "{5E3C1A72-8B0D-4F6E-9A21-3C7D0B4E6F18}");
}
