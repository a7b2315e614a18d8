// The accounting writer over copies of agendas written by tools/accfixture/accfixture.py
// (tests/data/accounting/agenda.json and empty.json); what it writes is read back by the layer and
// by the independent reader against golden tables.
#include "vexmain/exchange/TCigFun.h"

#include "platform/accounting/BFTable.h"
#include "platform/win/MessageBox.h"

#include "AccountingFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

#include <map>
#include <memory>

using namespace vx::accounting;

namespace {

// The defaults describe an ordinary invoice: a zero-filled series, a customer found in the full
// agenda's address book and 1000 at the standard rate. Tests override single members or list them
// in this order, so reordering them would silently change the positional initialisers below.
struct Invoice {
    QString series = QStringLiteral("102");
    QString ico = QStringLiteral("25596641");
    double baseZero = 0;
    double baseReduced = 0;
    double baseStandard = 1000;
};

// Rates are fixed at 5 and 22 per cent, and the sum due is computed from the same bases, so the
// total handed over agrees with them. With the default invoice that is 1000 + 220 = 1220. The
// agenda folder is passed with a trailing slash and the year folder with a trailing backslash, so
// the writer has to cope with both. Items are not written here.
void writeInvoice(TCigFun& writer, const QString& root, const Invoice& invoice = {})
{
    writer.WriteInvoice(
        root + QStringLiteral("/Agenda/"), QStringLiteral("ROK.2003\\"), invoice.series, invoice.ico,
        QStringLiteral("Přeprava – leden 2003"), QStringLiteral("19Ř01,02"), QStringLiteral("311000"),
        QStringLiteral("3FV"), invoice.baseZero, invoice.baseReduced, invoice.baseStandard, 5, 22,
        InvoiceAmounts(invoice.baseZero, invoice.baseReduced, invoice.baseStandard, 5, 22).due,
        QStringLiteral("31.1.2003"), QStringLiteral("14.2.2003"));
}

// The record of the table whose field has the value (the first in table order), as field → value.
std::map<QString, QVariant> record(const QString& file, const QString& field, const QVariant& value)
{
    // The result is empty both when the table cannot be opened and when no record matches. Callers
    // therefore either assert that it is not empty or read it with at(), which throws for a
    // missing field.
    BFTable bf;
    std::map<QString, QVariant> values;
    if (bf.Open(file) != OpenDone)
        return values;
    for (bf.Top(); !bf.Eof(); bf.Next()) {
        // The comparison is between QVariants, so the wanted value is given in the field's own
        // kind: a number for Cislo, text for ICO or Rada.
        if (bf.Value(field) == value) {
            for (int i = 0; i < bf.FieldCount(); ++i)
                values[bf.FieldName(i)] = bf.Value(bf.FieldName(i));
            break;
        }
    }
    return values;
}

// "Rada:Cislo" of every record of the table, in table order.
QStringList seriesNumbers(const QString& file)
{
    BFTable bf;
    QStringList rows;
    // A marker instead of an empty list, so that a table that cannot be opened is not mistaken for
    // one without records.
    if (bf.Open(file) != OpenDone)
        return {QStringLiteral("cannot open")};
    for (bf.Top(); !bf.Eof(); bf.Next())
        rows << bf.Value(QStringLiteral("Rada")).toString() + QLatin1Char(':') +
                    bf.Value(QStringLiteral("Cislo")).toString();
    return rows;
}

// The two agendas are generated once for the whole suite and are not written to afterwards. Tests
// work on copies of them, which lets each begin from the same counters, free numbers and addresses
// whatever ran before.
class AccountingWriter : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, hence the static member. A failed ASSERT
    // leaves this function early, with the generator's error text in the report.
    static void SetUpTestSuite()
    {
        generated = new QTemporaryDir;
        QString error;
        ASSERT_TRUE(vx::test::makeAgenda(QStringLiteral("agenda.json"),
                                         generated->filePath(QStringLiteral("full")), &error))
            << error.toStdString();
        ASSERT_TRUE(vx::test::makeAgenda(QStringLiteral("empty.json"),
                                         generated->filePath(QStringLiteral("empty")), &error))
            << error.toStdString();
    }
    // Destroying the QTemporaryDir also removes both generated agendas from disk.
    static void TearDownTestSuite() { delete generated; }

    // A fresh copy of a generated agenda ("full" or "empty"); its root folder.
    QString copy(const char* agenda = "full")
    {
        // Assigning the new folder destroys the previous one, so a root returned earlier is no
        // longer valid after the next call. In the loops below the writer belongs to the round and
        // is gone before the following copy is made.
        work = std::make_unique<QTemporaryDir>();
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(vx::test::copyTree(generated->filePath(QString::fromLatin1(agenda)), work->path()));
        return work->path();
    }
    static QString year(const QString& root, const char* file)
    {
        return root + QStringLiteral("/Agenda/ROK.2003/") + QString::fromLatin1(file);
    }
    static QString addressBook(const QString& root) { return root + QStringLiteral("/Agenda/AdresarF.DAT"); }

    static QTemporaryDir* generated;
    std::unique_ptr<QTemporaryDir> work;
};
QTemporaryDir* AccountingWriter::generated = nullptr;

TEST(DocumentNumber, FillsZerosUpToThePlacesOnly)
{
    // The number is filled to five places, 17 becoming 00017, and the series is put in front.
    // Without filling, as in the next check, the places have no effect and the result is 10217.
    EXPECT_EQ(FormatDocumentNumber(QStringLiteral("102"), true, QStringLiteral("5"), 17),
              QStringLiteral("10200017"));
    EXPECT_EQ(FormatDocumentNumber(QStringLiteral("102"), false, QStringLiteral("5"), 17),
              QStringLiteral("10217"));
    // A number longer than its places is kept whole, not cut: 12345 with three places stays 12345.
    EXPECT_EQ(FormatDocumentNumber(QStringLiteral("102"), true, QStringLiteral("3"), 12345),
              QStringLiteral("10212345"));
    EXPECT_EQ(FormatDocumentNumber(QStringLiteral("102"), true, QStringLiteral("5"), 12345),
              QStringLiteral("10212345"));
    // The blank in the series is kept as part of the text, while the blank in the places does not
    // stop them from being read as 4.
    EXPECT_EQ(FormatDocumentNumber(QStringLiteral(" 102"), true, QStringLiteral(" 4"), 7),
              QStringLiteral(" 1020007"));
    // Places that are not a number give no filling, so 7 is appended as it is.
    EXPECT_EQ(FormatDocumentNumber(QStringLiteral("FV"), true, QStringLiteral("x"), 7),
              QStringLiteral("FV7"));
}

TEST_F(AccountingWriter, DrawsTheNumberFromFreeNumbersCounterAndCollisions)
{
    // In table order, which matters: for 201 the record 7 comes before 8 and is taken, and for 202
    // the record 9 comes first and decides that the counter is used, although 202:3 follows.
    const QStringList freeBefore{"201:7", "202:9", "201:8", "204:5", "202:3", "205:7"};
    // The counter moves to the drawn number plus one when that number has reached it, and
    // otherwise stays. So 201 draws 7 and keeps 40, 204 goes from 5 to 6 and keeps 60, but 205
    // climbs from 7 to 9 and leaves 10.
    const struct {
        const char* series;
        const char* document;
        int number;
        int counter;          // the series' Cislo afterwards
        const char* usedFree; // the free-number record deleted, "" for none
    } cases[] = {
        {"102", "10200017", 17, 18, ""},       // " 102" comes first and is another series
        {"103", "10317", 17, 18, ""},          // no zero filling
        {"104", "10412345", 12345, 12346, ""}, // longer than its places
        {"201", "2017", 7, 40, "201:7"},       // the first free number only; counter unchanged
        {"202", "20250", 50, 51, ""},          // its first free number is not to be used
        {"203", "20332", 32, 33, ""},          // counter raised past two existing documents
        {"204", "2046", 6, 60, "204:5"},       // free number raised, below the counter
        {"205", "2059", 9, 10, "205:7"},       // free number raised up to and past the counter
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.series);
        // Drawing uses up counters and free numbers, so the cases would influence one another on a
        // shared copy.
        const QString root = copy();
        TCigFun writer;
        Invoice invoice;
        invoice.series = QString::fromLatin1(c.series);
        writeInvoice(writer, root, invoice);
        // Finish ends the writing and returns the outcome, so the tables are read back after it.
        const TCigFunOutcome outcome = writer.Finish();
        ASSERT_EQ(outcome.status, TCigFunStatus::Written) << outcome.message.toStdString();
        EXPECT_EQ(outcome.invoiceRecordNumber, 13); // highest Cislo 12 + 1, not the last record's
        EXPECT_EQ(outcome.documentNumber, QString::fromLatin1(c.document));

        const auto stored = record(year(root, "VFaktury.DAT"), QStringLiteral("Cislo"), 13);
        // The variable symbol repeats the document number, while the series and the bare number
        // are stored separately as well.
        EXPECT_EQ(stored.at(QStringLiteral("Doklad")).toString(), QString::fromLatin1(c.document));
        EXPECT_EQ(stored.at(QStringLiteral("VarSymbol")).toString(), QString::fromLatin1(c.document));
        EXPECT_EQ(stored.at(QStringLiteral("Rada")).toString(), QString::fromLatin1(c.series));
        EXPECT_EQ(stored.at(QStringLiteral("CisRada")).toInt(), c.number);
        EXPECT_EQ(record(year(root, "CisRady.DAT"), QStringLiteral("Rada"), invoice.series)
                      .at(QStringLiteral("Cislo"))
                      .toInt(),
                  c.counter);
        QStringList freeAfter = freeBefore;
        // For cases that use no free number this removes an empty string, which is not in the
        // list, so the list stays complete. That also proves that free numbers of other series are
        // left alone.
        freeAfter.removeOne(QString::fromLatin1(c.usedFree));
        EXPECT_EQ(seriesNumbers(year(root, "VolneCis.DAT")), freeAfter);
    }
}

// The third argument of NextDocumentNumber says whether the number is consumed. With false the
// same number must be found as in a real draw, but neither the counter nor the free-number record
// may change.
TEST_F(AccountingWriter, DrawingWithoutConsumingChangesNothing)
{
    const QString root = copy();
    const auto before = vx::test::snapshotTree(root);
    {
        // The writer and the open table live in an inner block, so anything they write on closing
        // is on disk before the trees are compared.
        TCigFun writer;
        BFTable invoices;
        // The caller hands in the open invoice table and the name of its document field; existing
        // documents are looked up there, which is how 205 gets from 7 to 9.
        ASSERT_EQ(invoices.Open(year(root, "VFaktury.DAT")), OpenDone);
        const CisRady location(root + QStringLiteral("/Agenda"), QStringLiteral("ROK.2003"));
        int number = 0;
        QString document;
        // Both series draw from a free number. 205 is the harder case, as a real draw would also
        // raise its counter.
        for (const auto& [series, expected] : {std::pair{"201", "2017"}, std::pair{"205", "2059"}}) {
            EXPECT_TRUE(writer.NextDocumentNumber(location, QString::fromLatin1(series), false, invoices,
                                                  QStringLiteral("Doklad"), number, document));
            EXPECT_EQ(document, QString::fromLatin1(expected));
        }
    }
    EXPECT_EQ(vx::test::snapshotTree(root), before);
}

TEST_F(AccountingWriter, CopiesTheFoundCustomerAndFillsTheInvoice)
{
    const QString root = copy();
    // Kept to show that a customer who is found is read and not rewritten: the address book has to
    // be identical byte for byte.
    const QByteArray addressesBefore = vx::test::snapshotTree(root).at(QStringLiteral("Agenda/AdresarF.DAT"));
    {
        TCigFun writer;
        writeInvoice(writer, root);
        // The status is already Written here, before Finish or the destructor has run.
        EXPECT_EQ(writer.Status(), TCigFunStatus::Written);
        EXPECT_FALSE(writer.PlaceholderCustomer());
    }
    EXPECT_EQ(vx::test::snapshotTree(root).at(QStringLiteral("Agenda/AdresarF.DAT")), addressesBefore);
    auto invoice = record(year(root, "VFaktury.DAT"), QStringLiteral("Cislo"), 13);
    ASSERT_FALSE(invoice.empty());
    // Date fields are read back as a date with a time, so the expected value is midnight of the
    // day; a plain QDate would not compare equal.
    const auto date = [](int d, int m) { return QVariant(QDateTime(QDate(2003, m, d), QTime(0, 0))); };
    // One address record, number 20, supplies three blocks with different values: the O_ fields,
    // their counterparts ending in Ob, and the K_ fields. A mix-up between the blocks would
    // therefore show. The amounts come from 1000 at 22 per cent: VAT 220, and 1220 in each of the
    // three fields for the sum to pay.
    const std::map<QString, QVariant> expected{
        {QStringLiteral("Popis"), QStringLiteral("Přeprava – leden 2003")},
        {QStringLiteral("Odberatel"), 20},
        {QStringLiteral("KonecPrij"), 20},
        {QStringLiteral("O_Nazev"), QStringLiteral("Fakturační Žďár a.s.")},
        {QStringLiteral("O_Ulice"), QStringLiteral("Účetní 3")},
        {QStringLiteral("O_Mesto"), QStringLiteral("Jihlava")},
        {QStringLiteral("O_Psc"), QStringLiteral("586 01")},
        {QStringLiteral("O_Stat"), QStringLiteral("Česko")},
        {QStringLiteral("O_ICO"), QStringLiteral("25596641")},
        {QStringLiteral("O_DIC"), QStringLiteral("CZ25596641")},
        {QStringLiteral("O_NazevOb"), QStringLiteral("Obchodní dům Žďár")},
        {QStringLiteral("O_UliceOb"), QStringLiteral("Náměstí 1")},
        {QStringLiteral("O_MestoOb"), QStringLiteral("Žďár n. S.")},
        {QStringLiteral("O_PscOb"), QStringLiteral("591 02")},
        {QStringLiteral("O_StatOb"), QStringLiteral("ČR")},
        {QStringLiteral("K_Nazev"), QStringLiteral("Dopravní podnik Žďár")},
        {QStringLiteral("K_Ulice"), QStringLiteral("Nádražní 12")},
        {QStringLiteral("K_Mesto"), QStringLiteral("Žďár nad Sázavou")},
        {QStringLiteral("K_Psc"), QStringLiteral("591 01")},
        {QStringLiteral("K_Stat"), QStringLiteral("Česká republika")},
        {QStringLiteral("KPFromOdb"), true},
        {QStringLiteral("Vystaveno"), date(31, 1)},
        {QStringLiteral("DatUcPr"), date(31, 1)},
        {QStringLiteral("PlnenoDPH"), date(31, 1)},
        {QStringLiteral("DatSkPoh"), date(31, 1)},
        {QStringLiteral("Splatno"), date(14, 2)},
        {QStringLiteral("KodDPH"), QStringLiteral("19Ř01,02")},
        {QStringLiteral("Ucet"), QStringLiteral("311000")},
        {QStringLiteral("PredKontac"), QStringLiteral("3FV")},
        {QStringLiteral("Druh"), QStringLiteral("N")},
        {QStringLiteral("ZpDopravy"), QStringLiteral("Vlastní")},
        {QStringLiteral("Uhrada"), QStringLiteral("Převodem")},
        {QStringLiteral("SazbaDPH1"), 5.0},
        {QStringLiteral("SazbaDPH2"), 22.0},
        {QStringLiteral("Zaklad_0"), 0.0},
        {QStringLiteral("Zaklad_1"), 0.0},
        {QStringLiteral("Zaklad_2"), 1000.0},
        {QStringLiteral("DPH_1"), 0.0},
        {QStringLiteral("DPH_2"), 220.0},
        {QStringLiteral("KUhradeSDP"), 1220.0},
        {QStringLiteral("Proplatit"), 1220.0},
        {QStringLiteral("PriUhrZbyv"), 1220.0},
        {QStringLiteral("FlagDel"), false},
    };
    for (const auto& [field, value] : expected)
        EXPECT_EQ(invoice.at(field), value) << field.toStdString();
}

TEST(InvoiceAmounts, VatPerRateToTheHellerAndBasePlusVatIsDue)
{
    // Rounding is done per rate and before adding up. For 350.5 in both rates the VAT is 42.06 at
    // 12 per cent and 73.605, rounded to 73.61, at 21 per cent, so 701 + 42.06 + 73.61 = 816.67 is
    // due. The two small cases show that halves are rounded for each rate separately: 0.005 twice
    // gives 0.02 of VAT, not 0.01.
    const struct {
        double zero, reduced, standard;
        double reducedRate, standardRate;
        double vatReduced, vatStandard, due;
    } cases[] = {
        {0, 0, 123.45, 5, 22, 0, 27.16, 150.61},           // 27,159 rounded
        {0, 0, 123.45, 12, 21, 0, 25.92, 149.37},          // 25,9245
        {0, 0.5, 0.5, 21, 21, 0.11, 0.11, 1.22},           // half a heller rounds up: 0,105
        {0, 0.05, 0.1, 10, 5, 0.01, 0.01, 0.17},           // 0,005 each
        {10, 99.99, 1000.01, 12, 21, 12.0, 210.0, 1332.0}, // 11,9988 and 210,0021
        {0, 350.5, 350.5, 12, 21, 42.06, 73.61, 816.67},
        {0, 0.1 + 0.2, 0, 12, 21, 0.04, 0, 0.34},    // a base with binary noise: 0,30
        {0, -100.05, 0, 12, 21, -12.01, 0, -112.06}, // a credit rounds away from zero: -12,006
        {0, 0, 0, 12, 21, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const TInvoiceAmounts a =
            InvoiceAmounts(c.zero, c.reduced, c.standard, c.reducedRate, c.standardRate);
        EXPECT_DOUBLE_EQ(a.vatReduced, c.vatReduced) << c.reduced << " at " << c.reducedRate;
        EXPECT_DOUBLE_EQ(a.vatStandard, c.vatStandard) << c.standard << " at " << c.standardRate;
        EXPECT_DOUBLE_EQ(a.due, c.due) << c.reduced << " " << c.standard;
        // base + VAT = due in whole hellers
        EXPECT_EQ(
            std::llround((a.baseZero + a.baseReduced + a.baseStandard + a.vatReduced + a.vatStandard) * 100),
            std::llround(a.due * 100));
    }
}

TEST_F(AccountingWriter, WritesTheVatOfEachRateToTheHeller)
{
    const QString root = copy();
    // The VAT comes to 12.00 and 25.92, so the sum due is 99.99 + 123.45 + 37.92 = 261.36.
    const TInvoiceAmounts amounts = InvoiceAmounts(0, 99.99, 123.45, 12, 21);
    {
        TCigFun writer;
        // The bases, rates and the sum due are passed in, but not the VAT of each rate; the writer
        // has to arrive at those two fields by itself.
        writer.WriteInvoice(root + QStringLiteral("/Agenda/"), QStringLiteral("ROK.2003\\"),
                            QStringLiteral("102"), QStringLiteral("25596641"), QStringLiteral("Přeprava"),
                            QStringLiteral("19Ř01,02"), QStringLiteral("311000"), QStringLiteral("3FV"), 0,
                            99.99, 123.45, 12, 21, amounts.due, QStringLiteral("31.1.2003"),
                            QStringLiteral("14.2.2003"));
        ASSERT_EQ(writer.Finish().status, TCigFunStatus::Written);
    }
    auto invoice = record(year(root, "VFaktury.DAT"), QStringLiteral("Cislo"), 13);
    ASSERT_FALSE(invoice.empty());
    EXPECT_EQ(invoice.at(QStringLiteral("SazbaDPH1")), 12.0);
    EXPECT_EQ(invoice.at(QStringLiteral("SazbaDPH2")), 21.0);
    EXPECT_EQ(invoice.at(QStringLiteral("DPH_1")), 12.0);  // 11,9988
    EXPECT_EQ(invoice.at(QStringLiteral("DPH_2")), 25.92); // 25,9245
    EXPECT_EQ(invoice.at(QStringLiteral("KUhradeSDP")), 261.36);
}

TEST_F(AccountingWriter, UnknownIcoGetsThePlaceholderAddressAndSaysSo)
{
    // In the empty agenda both numberings begin at 1; in the full one the invoice and the new
    // address continue the existing ones.
    const struct {
        const char* agenda;
        int invoice;
        int address;
    } cases[] = {{"empty", 1, 1}, {"full", 13, 21}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.agenda);
        const QString root = copy(c.agenda);
        TCigFun writer;
        Invoice invoice;
        invoice.ico = QStringLiteral("99999999");
        writeInvoice(writer, root, invoice);
        const TCigFunOutcome outcome = writer.Finish();
        ASSERT_EQ(outcome.status, TCigFunStatus::Written) << outcome.message.toStdString();
        EXPECT_TRUE(outcome.placeholderCustomer);
        EXPECT_EQ(outcome.invoiceRecordNumber, c.invoice);
        const auto address = record(addressBook(root), QStringLiteral("ICO"), QStringLiteral("99999999"));
        ASSERT_FALSE(address.empty());
        EXPECT_EQ(address.at(QStringLiteral("Cislo")).toInt(), c.address);
        // The placeholder fills three name fields alike, whereas the address proper, here the
        // street, remains empty.
        for (const char* name : {"Nazev", "ObchNazev", "FaktNazev"})
            EXPECT_EQ(address.at(QString::fromLatin1(name)).toString(), QStringLiteral("Pokusná adresa"))
                << name;
        EXPECT_EQ(address.at(QStringLiteral("Ulice")).toString(), QString());
        const auto stored = record(year(root, "VFaktury.DAT"), QStringLiteral("Cislo"), c.invoice);
        // The invoice refers to the new address by its number and copies its name and IČO, just as
        // it does for a customer who was found.
        EXPECT_EQ(stored.at(QStringLiteral("Odberatel")).toInt(), c.address);
        EXPECT_EQ(stored.at(QStringLiteral("O_Nazev")).toString(), QStringLiteral("Pokusná adresa"));
        EXPECT_EQ(stored.at(QStringLiteral("O_ICO")).toString(), QStringLiteral("99999999"));
    }
    const QString root = copy("empty");
    TCigFun writer;
    // Draws the first number of a series: 1 becomes 0001 behind the series, since in this agenda
    // 102 has four places, not five as in the full one.
    writeInvoice(writer, root, Invoice{QStringLiteral("102"), QStringLiteral("1"), 0, 0, 10});
    EXPECT_EQ(writer.Finish().documentNumber, QStringLiteral("1020001"));
}

TEST_F(AccountingWriter, RefusalsAndFailuresLeaveEveryFileAsItWas)
{
    // Three kinds of trouble are covered: input refused before anything is written, a missing
    // table, and a write that fails midway. The last kind matters most, since records already
    // written have to be taken back. Only a missing series brings up a message box; the others
    // report through the outcome alone. The series is compared exactly, so "102 " is not 102.
    const struct {
        const char* name;
        const char* series;
        const char* ico;
        const char* readOnly; // a year file made read-only first
        const char* removed;  // a file removed first
        TCigFunStatus status;
        bool box;
    } cases[] = {
        {"series with a trailing blank", "102 ", "25596641", "", "", TCigFunStatus::NoSeries, true},
        {"series not there", "999", "25596641", "", "", TCigFunStatus::NoSeries, true},
        {"empty IČO", "102", "", "", "", TCigFunStatus::EmptyIco, false},
        {"blank IČO", "102", "  ", "", "", TCigFunStatus::EmptyIco, false},
        {"no item file", "102", "25596641", "", "Agenda/ROK.2003/VFaktPol.DAT", TCigFunStatus::TableNotOpened,
         false},
        {"no series file", "102", "25596641", "", "Agenda/ROK.2003/CisRady.DAT",
         TCigFunStatus::TableNotOpened, false},
        {"no address book", "102", "25596641", "", "Agenda/AdresarF.DAT", TCigFunStatus::TableNotOpened,
         false},
        // numbered, then refused: the counter and the free numbers stay as they were
        {"read-only invoices", "201", "99999999", "VFaktury.DAT", "", TCigFunStatus::Failed, false},
        // invoice, placeholder and counter written, then the first item refused
        {"read-only items", "102", "99999999", "VFaktPol.DAT", "", TCigFunStatus::Failed, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString root = copy();
        if (*c.readOnly) {
            ASSERT_TRUE(QFile::setPermissions(year(root, c.readOnly), QFile::ReadOwner | QFile::ReadGroup));
        }
        if (*c.removed) {
            ASSERT_TRUE(QFile::remove(QDir(root).filePath(QString::fromLatin1(c.removed))));
        }
        // Taken after the file was removed or made read-only, so it describes the state the writer
        // starts from and not the untouched copy.
        const auto before = vx::test::snapshotTree(root);
        // Receives the message boxes of this round. It is declared before the writer, so it is in
        // place for the first call and is destroyed after the writer.
        vx::win::ScriptedAnswerer answerer;
        TCigFun writer;
        Invoice invoice;
        invoice.series = QString::fromLatin1(c.series);
        invoice.ico = QString::fromUtf8(c.ico);
        writeInvoice(writer, root, invoice);
        // Called even when the invoice was refused, so the writer has to accept an item after a
        // failure without writing it. In the case with read-only items this is the call that
        // fails.
        writer.WriteInvoiceItem(QStringLiteral("Přeprava vozidlem 1A2 3456 ( 3.1.2003)"), 1, 22, 1000, 1, 0);
        const TCigFunOutcome outcome = writer.Finish();
        EXPECT_EQ(outcome.status, c.status);
        // A failed run reports no number, document or placeholder, even where they had been
        // determined before the failure; what remains is the status and a message.
        EXPECT_EQ(outcome.invoiceRecordNumber, 0);
        EXPECT_EQ(outcome.documentNumber, QString());
        EXPECT_FALSE(outcome.placeholderCustomer);
        EXPECT_FALSE(outcome.message.isEmpty());
        EXPECT_EQ(vx::test::snapshotTree(root), before);
        ASSERT_EQ(answerer.calls().size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(answerer.calls()[0].text, QStringLiteral("Nenalezena požadovaná číselná řada!"));
            EXPECT_EQ(answerer.calls()[0].caption, QStringLiteral("Chyba"));
            EXPECT_EQ(answerer.calls()[0].flags, vx::win::MB_OK);
            EXPECT_EQ(outcome.message, QStringLiteral("Nenalezena požadovaná číselná řada!"));
        }
    }
}

TEST_F(AccountingWriter, DestroyingTheWriterCommitsAndTheIndependentReaderSeesTheGoldenTables)
{
    const QString root = copy();
    {
        TCigFun writer;
        // The reduced base 100 gives 5.00 of VAT and the standard base 850.3 gives 187.066,
        // rounded to 187.07, so the sum due is 950.3 + 192.07 = 1142.37.
        writeInvoice(writer, root, Invoice{QStringLiteral("102"), QStringLiteral("87654321"), 0, 100, 850.3});
        // The amounts of the three items, 400 + 350.5 + 99.8, add up to the invoice's standard
        // base of 850.3. Their texts include accented capitals, dashes and Czech quotation marks,
        // so the golden tables also check how characters are encoded.
        writer.WriteInvoiceItem(QStringLiteral("Přeprava vozidlem 1A2 3456 ( 3.1.2003)"), 1, 22, 400, 1, 0);
        writer.WriteInvoiceItem(QStringLiteral("Přeprava vozidlem 4Ž5 6789 ( 17.1.2003)"), 1, 22, 350.5, 1,
                                0);
        writer.WriteInvoiceItem(QStringLiteral("Mýtné – dálnice D1, „úsek Brno“"), 2.5, 22, 99.8, 1, 0);
        // Both numbers can be asked for while the writer is still open. Finish is deliberately not
        // called here: leaving the block has to commit by itself.
        EXPECT_EQ(writer.InvoiceRecordNumber(), 13);
        EXPECT_EQ(writer.DocumentNumber(), QStringLiteral("10200017"));
    }
    // VFaktury is dumped with its index Cislo named; the other tables are dumped without one.
    const struct {
        const char* file;
        const char* index;
        const char* golden;
    } tables[] = {
        {"Agenda/ROK.2003/VFaktury.DAT", "Cislo", "VFaktury.csv"},
        {"Agenda/ROK.2003/VFaktPol.DAT", "", "VFaktPol.csv"},
        {"Agenda/ROK.2003/CisRady.DAT", "", "CisRady.csv"},
        {"Agenda/AdresarF.DAT", "", "AdresarF.csv"},
    };
    for (const auto& t : tables) {
        const QString dump = vx::test::dumpTable(QDir(root).filePath(QString::fromLatin1(t.file)),
                                                 QString::fromLatin1(t.index));
        // An unreadable golden file gives an empty text, which cannot equal the dump of a table
        // with content, so a missing file shows up as a failure.
        const QByteArray golden = [&] {
            QFile f(vx::test::accountingDataPath(QStringLiteral("golden/") + QString::fromLatin1(t.golden)));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        EXPECT_EQ(dump.toStdString(), golden.toStdString()) << t.golden;
    }
}

} // namespace
