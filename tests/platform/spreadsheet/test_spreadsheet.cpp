/*
 * Tests the spreadsheet code from single cell addresses up to whole xlsx files on disk. Workbooks
 * saved by the code are read by a separate test reader, and files from a separate test writer are
 * loaded, so a mistake made alike in saving and loading does not cancel out. The last tests look
 * at the folder around a save: data goes to a hidden, locked temporary file first, and a later
 * save clears away what killed ones left. Positions are {row, column} counted from zero, so {4, 1}
 * is B5.
 */
#include "platform/spreadsheet/Workbook.h"

#include "common/XlsxTestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <zip.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace vx::spreadsheet;

namespace {

// Keeps the order of the file, so comparing the result also checks the order of the sheets.
QStringList sheetNames(const QJsonObject& book)
{
    QStringList names;
    for (const QJsonValue s : book.value("sheets").toArray())
        names << s.toObject().value("name").toString();
    return names;
}

// A package with the given parts, written with minizip's zip side.
void writeZip(const QString& path, const std::vector<std::pair<QString, QByteArray>>& parts)
{
    // The ASSERT macros return from this function only, which is why it returns void; a caller
    // carries on after a failure here.
    zipFile z = zipOpen(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, data] : parts) {
        ASSERT_EQ(zipOpenNewFileInZip(z, name.toUtf8().constData(), nullptr, nullptr, 0, nullptr, 0, nullptr,
                                      Z_DEFLATED, Z_DEFAULT_COMPRESSION),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(z, data.constData(), unsigned(data.size())), ZIP_OK);
        // A part has to be closed before the next one is opened.
        zipCloseFileInZip(z);
    }
    // Closing writes the central directory, without which the file could not be read as a ZIP.
    zipClose(z, nullptr);
}

} // namespace

TEST(SpreadsheetAddress, CellsRangesAndColumns)
{
    // Letters count as base 26 digits from A = 1, less one at the end: AB is 1*26 + 2 - 1 = 27.
    // Case does not matter, and -1 stands for anything that is not a column, including XFE, the
    // first one past the limit.
    EXPECT_EQ(parseColumn(u"A"), 0);
    EXPECT_EQ(parseColumn(u"z"), 25);
    EXPECT_EQ(parseColumn(u"AB"), 27);
    EXPECT_EQ(parseColumn(u"XFD"), MaxColumns - 1);
    EXPECT_EQ(parseColumn(u"XFE"), -1);
    EXPECT_EQ(parseColumn(u"A1"), -1);
    EXPECT_EQ(columnName(0), "A");
    EXPECT_EQ(columnName(27), "AB");
    EXPECT_EQ(columnName(MaxColumns - 1), "XFD");

    struct Row {
        QString text;
        bool valid;
        CellRange range;
    };
    // Corners given in the wrong order are sorted, so J20:B16 gives {15, 1} to {19, 9}. A column
    // without a row number covers all rows, and $ signs are dropped. Row numbers start at 1 and
    // may not have a leading zero, and an address with a sheet name is not accepted here.
    const Row rows[] = {
        {"B16", true, {{15, 1}, {15, 1}}},
        {"B16:J16", true, {{15, 1}, {15, 9}}},
        {"J20:B16", true, {{15, 1}, {19, 9}}},
        {"$B$5", true, {{4, 1}, {4, 1}}},
        {"A", true, {{0, 0}, {MaxRows - 1, 0}}},
        {"A:C", true, {{0, 0}, {MaxRows - 1, 2}}},
        {"A1048576", true, {{MaxRows - 1, 0}, {MaxRows - 1, 0}}},
        {"A1048577", false, {}},
        {"A0", false, {}},
        {"B05", false, {}},
        {"1B", false, {}},
        {"B16:", false, {}},
        {"B16:J", false, {}},
        {"", false, {}},
        {"List1!B1", false, {}},
    };
    for (const Row& r : rows) {
        const auto got = parseRange(r.text);
        // Has to be fatal: the lines below read the optional, which is empty when parsing failed.
        ASSERT_EQ(got.has_value(), r.valid) << qPrintable(r.text);
        if (r.valid) {
            EXPECT_EQ(got->first, r.range.first) << qPrintable(r.text);
            EXPECT_EQ(got->last, r.range.last) << qPrintable(r.text);
        }
    }
}

TEST(SpreadsheetTypedInput, NumbersTimesDatesAndTexts)
{
    struct Row {
        QString input;
        Cell::Kind kind;
        double number;
        QString format;
    };
    // Numbers take a decimal comma, so "3.25" stays text. Times become a fraction of a day, 23:59
    // being 1439 / 1440, and dates a day count in which 1.3.1900 is 61, because the xlsx calendar
    // includes a 29 February 1900. Times or dates that do not exist stay text, and so does typed
    // input starting with "=": only setFormula makes a formula.
    const Row rows[] = {
        {"42", Cell::Kind::Number, 42, ""},
        {"-7", Cell::Kind::Number, -7, ""},
        {"3,25", Cell::Kind::Number, 3.25, ""},
        {"007", Cell::Kind::Number, 7, ""},
        {"3.25", Cell::Kind::Text, 0, ""},
        {"1 000", Cell::Kind::Text, 0, ""},
        {"3,", Cell::Kind::Text, 0, ""},
        {",5", Cell::Kind::Text, 0, ""},
        {"23:59", Cell::Kind::Number, (23 * 60 + 59) / 1440.0, "hh:mm"},
        {"00:00", Cell::Kind::Number, 0, "hh:mm"},
        {"7:05", Cell::Kind::Number, (7 * 60 + 5) / 1440.0, "hh:mm"},
        {"24:00", Cell::Kind::Text, 0, ""},
        {"12:60", Cell::Kind::Text, 0, ""},
        {"16.12.2026", Cell::Kind::Number, 46372, "dd.mm.yyyy"},
        {"1.3.1900", Cell::Kind::Number, 61, "dd.mm.yyyy"},
        {"31.02.2026", Cell::Kind::Text, 0, ""},
        {"16.12.26", Cell::Kind::Text, 0, ""},
        {"=1+1", Cell::Kind::Text, 0, ""},
        {"=List1!D7", Cell::Kind::Text, 0, ""},
        {"", Cell::Kind::Text, 0, ""},
        {"Smluvní roznáška", Cell::Kind::Text, 0, ""},
    };
    for (const Row& r : rows) {
        const TypedValue v = convertTypedInput(r.input);
        EXPECT_EQ(v.kind, r.kind) << qPrintable(r.input);
        EXPECT_NEAR(v.number, r.number, 1e-9) << qPrintable(r.input);
        EXPECT_EQ(v.numberFormat, r.format) << qPrintable(r.input);
        // Text has to come back exactly as typed, also when it nearly was a number or a date.
        if (r.kind == Cell::Kind::Text)
            EXPECT_EQ(v.text, r.input);
    }
}

TEST(SpreadsheetWorkbook, SheetNames)
{
    Workbook wb;
    EXPECT_EQ(wb.nextSheetName(), "List1");
    ASSERT_NE(wb.addSheet(), nullptr);
    ASSERT_NE(wb.addSheet("Data"), nullptr);
    ASSERT_NE(wb.addSheet("List7"), nullptr);
    ASSERT_NE(wb.addSheet("Listopad"), nullptr);
    // The next name follows the highest number in use, not the count of sheets: after List7 comes
    // List8, although there are only four sheets. "Listopad" starts the same way but has no
    // number, so it is passed over.
    EXPECT_EQ(wb.nextSheetName(), "List8");
    EXPECT_EQ(wb.addSheet()->name(), "List8");
    EXPECT_EQ(wb.sheet(4)->name(), "List8");
    EXPECT_EQ(wb.indexOf("data"), 1);

    QString why;
    // In turn: a name already taken apart from its case, two with forbidden characters, one with a
    // leading apostrophe, and one of 32 characters, one more than xlsx allows.
    for (const QString& bad : QStringList{"data", "a/b", "Seznam[1]", "'x", QString(32, u'x')}) {
        EXPECT_EQ(wb.addSheet(bad, &why), nullptr) << qPrintable(bad);
        EXPECT_FALSE(why.isEmpty());
    }
    // Four sheets added by name and List8; the refused names left nothing behind.
    EXPECT_EQ(wb.sheetCount(), 5);
}

// Gives each test a temporary folder of its own, removed together with the fixture. Tests that
// compare the full folder listing rely on nothing else being written there.
class SpreadsheetFile : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }
};

TEST_F(SpreadsheetFile, WrittenWorkbookReadByIndependentReader)
{
    Workbook wb;
    Sheet* data = wb.addSheet();
    Sheet* second = wb.addSheet("Data");
    // Named List2, since "Data" does not count towards the number. The pointers to the earlier
    // sheets are used further down, so adding a sheet must not move the ones already there.
    Sheet* third = wb.addSheet();
    ASSERT_TRUE(data && second && third);
    data->setText({0, 1}, "Firma s.r.o.");
    data->cell({0, 1}).style.bold = true;
    data->cell({0, 1}).style.fontSize = 12;
    data->cell({0, 1}).style.fontColour = 0x0000FF;
    data->cell({0, 1}).style.alignment = HorizontalAlignment::Right;
    data->setTyped({4, 1}, "23:59");
    data->setTyped({4, 2}, "16.12.2026");
    data->setTyped({4, 3}, "12,5");
    // Typed, so it stays a string in the file, unlike the setFormula cells after it.
    data->setTyped({4, 4}, "=1+1");
    data->setText({4, 5}, "Firma s.r.o."); // shared with B1
    data->setFormula({4, 6}, "=D5*2");
    // Joins a text, a number and a literal. In the result the number shows a decimal comma and
    // each doubled quote becomes one: Firma s.r.o., 12,5 "x".
    data->setFormula({4, 7}, "=List1!B1 & \", \" & D5 & \" \"\"x\"\"\"");
    // The cell it points to is filled only further down, yet 1 is expected in the file, so the
    // result cannot be fixed at the moment the formula is set.
    data->setFormula({4, 8}, "='Data'!A1");
    data->setFormula({4, 9}, "=J5");
    data->setColumnWidth(0, 3);
    data->setColumnWidth(10, 3);
    // B52 to J52 get a border, and all but C52 have no content. Cells that carry only a style must
    // be written too.
    for (int c = 1; c <= 9; ++c)
        third->cell({51, c}).style.top = {LineStyle::Thin, 0};
    third->setText({51, 2}, "nad čarou");
    third->cell({51, 2}).style.italic = true;
    second->setNumber({0, 0}, 1);

    const QString file = path("out.xlsx");
    QString why;
    ASSERT_TRUE(wb.save(file, &why)) << qPrintable(why);
    // An empty object means that reading failed, with the reason in why.
    const QJsonObject book = vx::test::readXlsx(file, &why);
    ASSERT_FALSE(book.isEmpty()) << qPrintable(why);

    EXPECT_EQ(sheetNames(book), (QStringList{"List1", "Data", "List2"}));
    using vx::test::xlsxCell;
    const QJsonObject b1 = xlsxCell(book, "List1", "B1");
    EXPECT_EQ(b1.value("type").toString(), "s");
    EXPECT_EQ(b1.value("value").toString(), "Firma s.r.o.");
    EXPECT_TRUE(b1.value("bold").toBool());
    EXPECT_EQ(b1.value("size").toDouble(), 12);
    EXPECT_EQ(b1.value("colour").toString(), "0000FF");
    EXPECT_EQ(b1.value("align").toString(), "right");
    EXPECT_EQ(xlsxCell(book, "List1", "F5").value("value").toString(), "Firma s.r.o.");

    const QJsonObject time = xlsxCell(book, "List1", "B5");
    EXPECT_EQ(time.value("type").toString(), "n");
    EXPECT_NEAR(time.value("value").toDouble(), 0.999305555, 1e-8);
    EXPECT_EQ(time.value("format").toString(), "hh:mm");
    const QJsonObject date = xlsxCell(book, "List1", "C5");
    EXPECT_EQ(date.value("value").toDouble(), 46372);
    EXPECT_EQ(date.value("format").toString(), "dd.mm.yyyy");
    EXPECT_EQ(xlsxCell(book, "List1", "D5").value("value").toDouble(), 12.5);
    const QJsonObject typedFormula = xlsxCell(book, "List1", "E5");
    EXPECT_EQ(typedFormula.value("type").toString(), "s");
    EXPECT_EQ(typedFormula.value("value").toString(), "=1+1");
    const QJsonObject formula = xlsxCell(book, "List1", "G5");
    EXPECT_EQ(formula.value("type").toString(), "f");
    EXPECT_EQ(formula.value("formula").toString(), "D5*2");
    // A product is beyond what the code works out, so it is stored with 0 as its result; only
    // references and joined texts carry a real value.
    EXPECT_EQ(formula.value("result").toDouble(), 0); // not worked out
    // The simple formulas carry the value they show.
    EXPECT_EQ(xlsxCell(book, "List1", "H5").value("result").toString(), "Firma s.r.o., 12,5 \"x\"");
    EXPECT_EQ(xlsxCell(book, "List1", "I5").value("result").toDouble(), 1);
    EXPECT_EQ(xlsxCell(book, "List1", "J5").value("result").toDouble(), 0); // refers to itself
    const QJsonObject widths = book.value("sheets").toArray()[0].toObject().value("widths").toObject();
    // Three characters of 7 pixels and 5 pixels of padding make 26 pixels, and 26 / 7 is 3.71.
    EXPECT_NEAR(widths.value("A").toDouble(), 3.71, 0.01); // the stored width includes the padding
    EXPECT_NEAR(widths.value("K").toDouble(), 3.71, 0.01);
    EXPECT_FALSE(widths.contains("B"));

    // Both ends of the bordered row and the one cell with text; the checks after the loop make
    // sure that the border does not spill over to the neighbours.
    for (const char* c : {"B52", "C52", "J52"}) {
        const QJsonObject top = xlsxCell(book, "List2", c).value("top").toObject();
        EXPECT_EQ(top.value("style").toString(), "thin") << c;
    }
    EXPECT_TRUE(xlsxCell(book, "List2", "A52").value("top").isUndefined());
    EXPECT_TRUE(xlsxCell(book, "List2", "K52").isEmpty());
    EXPECT_TRUE(xlsxCell(book, "List2", "C52").value("italic").toBool());
    EXPECT_TRUE(xlsxCell(book, "List2", "B53").isEmpty());
}

TEST_F(SpreadsheetFile, OwnFilesAndIndependentFilesReadBack)
{
    Workbook wb;
    Sheet* s = wb.addSheet("Přehled");
    // Accented letters, & and angle brackets only survive if the text is escaped and encoded
    // properly in the XML.
    s->setText({0, 0}, "Žluťoučký kůň & <spol>");
    s->cell({0, 0}).style = Style{14, true, true, true, true, 0xFF0000, HorizontalAlignment::Centre};
    s->setTyped({1, 0}, "08:30");
    // Given without the leading "=" that the test above uses. The formula is kept without it
    // either way.
    s->setFormula({2, 0}, "Přehled!A2 & \", \" & A1");
    s->cell({3, 3}).style.top = {LineStyle::Double, 0x00FF00};
    s->setColumnWidth(2, 20);
    QString why;
    ASSERT_TRUE(wb.save(path("own.xlsx"), &why)) << qPrintable(why);
    auto back = Workbook::load(path("own.xlsx"), &why);
    ASSERT_TRUE(back) << qPrintable(why);
    ASSERT_EQ(back->sheetCount(), 1);
    const Sheet* r = back->sheet(0);
    EXPECT_EQ(r->name(), "Přehled");
    const Cell* a1 = r->find({0, 0});
    ASSERT_TRUE(a1);
    EXPECT_EQ(a1->text, "Žluťoučký kůň & <spol>");
    // Compares the whole style at once, so a field lost in saving or loading shows up here.
    EXPECT_EQ(a1->style, s->find({0, 0})->style);
    EXPECT_EQ(r->find({1, 0})->style.numberFormat, "hh:mm");
    // 08:30 is 8.5 of 24 hours.
    EXPECT_NEAR(r->find({1, 0})->number, 8.5 / 24, 1e-12);
    EXPECT_EQ(r->find({2, 0})->kind, Cell::Kind::Formula);
    EXPECT_EQ(r->find({2, 0})->text, "Přehled!A2 & \", \" & A1");
    EXPECT_EQ(r->find({3, 3})->style.top, (Border{LineStyle::Double, 0x00FF00}));
    EXPECT_NEAR(r->columnWidth(2).value_or(0), 20, 1e-9);

    // Covers what the separate writer may produce: the same text on two sheets, a sheet without
    // cells that must still be loaded, and a column past Z. AA10 is {9, 26}.
    const QJsonObject layout{
        {"sheets",
         QJsonArray{QJsonObject{{"name", "List1"},
                                {"widths", QJsonObject{{"B", 15}}},
                                {"cells", QJsonObject{{"A1", "Nádraží"}, {"B2", 4.5}, {"AA10", "=B2*2"}}}},
                    QJsonObject{{"name", "List2"}, {"cells", QJsonObject{{"A1", "Nádraží"}}}},
                    QJsonObject{{"name", "List3"}}}}};
    ASSERT_TRUE(vx::test::writeXlsx(path("py.xlsx"), layout, &why)) << qPrintable(why);
    auto py = Workbook::load(path("py.xlsx"), &why);
    ASSERT_TRUE(py) << qPrintable(why);
    ASSERT_EQ(py->sheetCount(), 3);
    EXPECT_EQ(py->sheet(2)->name(), "List3");
    EXPECT_EQ(py->nextSheetName(), "List4");
    EXPECT_EQ(py->sheet(0)->find({0, 0})->text, "Nádraží");
    EXPECT_EQ(py->sheet(1)->find({0, 0})->text, "Nádraží");
    EXPECT_EQ(py->sheet(0)->find({1, 1})->number, 4.5);
    EXPECT_EQ(py->sheet(0)->find({9, 26})->text, "B2*2");
    // The reverse of the padding sum above: a stored width of 15 is 15 * 7 = 105 pixels, less 5 of
    // padding leaves 100, and 100 / 7 is about 14.29 characters.
    EXPECT_NEAR(py->sheet(0)->columnWidth(1).value_or(0), 100 / 7.0, 1e-9); // 105 pixels
}

TEST_F(SpreadsheetFile, BadFilesAreRefusedWithTheReason)
{
    // Points from the package to its workbook part. The three ZIP files all carry it, so loading
    // gets past this step and fails on the fault that the row is about.
    const QByteArray rels =
        R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";
    // The sheet name is an entity built from other entities. The reason must mention the DTD, so
    // the file is refused for having one, however little it would expand to.
    const QByteArray bomb =
        R"(<?xml version="1.0"?><!DOCTYPE lolz [<!ENTITY lol "lol"><!ENTITY lol2 "&lol;&lol;&lol;&lol;">]><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheets><sheet name="&lol2;"/></sheets></workbook>)";
    writeZip(path("dtd.xlsx"), {{"_rels/.rels", rels}, {"xl/workbook.xml", bomb}});
    writeZip(path("nosheet.xlsx"), {{"_rels/.rels", rels}});
    // Stops before the closing tags.
    writeZip(path("broken.xlsx"), {{"_rels/.rels", rels}, {"xl/workbook.xml", "<workbook><sheets>"}});
    QFile junk(path("junk.xlsx"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a zip file at all");
    // Closing flushes the text to disk before the file is loaded.
    junk.close();

    struct Row {
        QString file;
        QString reason;
    };
    const Row rows[] = {
        {"dtd.xlsx", "DTD"},  {"nosheet.xlsx", "xl/workbook.xml"}, {"broken.xlsx", "neúplná"},
        {"junk.xlsx", "ZIP"}, {"missing.xlsx", "neexistuje"},
    };
    for (const Row& r : rows) {
        // Declared inside the loop so that a message from the row before cannot satisfy the
        // checks. Each message must name the file as well as the cause.
        QString why;
        EXPECT_FALSE(Workbook::load(path(r.file), &why)) << qPrintable(r.file);
        EXPECT_TRUE(why.contains(r.file)) << qPrintable(why);
        EXPECT_TRUE(why.contains(r.reason)) << qPrintable(why);
    }
}

TEST_F(SpreadsheetFile, SaveReplacesWholeFileOrTellsWhy)
{
    Workbook wb;
    wb.addSheet()->setText({0, 0}, "první");
    const QString file = path("book.xlsx");
    QString why;
    ASSERT_TRUE(wb.save(file, &why)) << qPrintable(why);
    wb.sheet(0)->setText({0, 0}, "druhý");
    ASSERT_TRUE(wb.save(file, &why)) << qPrintable(why);
    EXPECT_EQ(Workbook::load(file)->sheet(0)->find({0, 0})->text, "druhý");
    // Hidden files are listed too, so a temporary file left by either save would show up.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"book.xlsx"});

    // Saving does not create a missing folder; it fails and names the full path.
    const QString nowhere = path("missing/book.xlsx");
    EXPECT_FALSE(wb.save(nowhere, &why));
    EXPECT_TRUE(why.contains(QDir::toNativeSeparators(nowhere))) << qPrintable(why);
    // A workbook without sheets is refused, and no file may appear for it.
    EXPECT_FALSE(Workbook().save(path("empty.xlsx"), &why));
    EXPECT_FALSE(QFile::exists(path("empty.xlsx")));
}

namespace {

// The hidden temporary files that saves of "book.xlsx" leave in the folder.
QStringList leftovers(const QTemporaryDir& dir)
{
    // The names start with a dot, so without the Hidden filter the list would be empty.
    return QDir(dir.path()).entryList({".book.xlsx.*.tmp"}, QDir::Files | QDir::Hidden);
}

// Saves the workbook in a child process and kills the child once a temporary file of its own is
// there.
void killSave(const Workbook& wb, const QString& file, const QTemporaryDir& dir)
{
    // Leftovers of earlier children stay in the folder, so only a name that is not in this list
    // shows that the new child has begun to write.
    const QStringList before = leftovers(dir);
    // Each child draws its file's name from a copy of this process's generator: moved on here, it
    // gives each child another name.
    QRandomGenerator::global()->generate();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child leaves through _exit, which skips destructors and exit handlers. A normal
        // return would run the rest of the tests a second time and remove the temporary folder
        // that the parent still uses.
        wb.save(file);
        ::_exit(0);
    }
    // Bounds the wait, so a child that never creates its file cannot hang the test.
    const QDeadlineTimer deadline(60000);
    bool exited = false;
    int status = 0;
    const auto started = [&] {
        const QStringList now = leftovers(dir);
        return std::any_of(now.begin(), now.end(),
                           [&](const QString& name) { return !before.contains(name); });
    };
    while (!deadline.hasExpired() && !started()) {
        // Checks without blocking whether the child has already ended. If so it is reaped here,
        // and its process id must not be signalled or waited for again.
        if (::waitpid(child, &status, WNOHANG) == child) {
            exited = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // SIGKILL cannot be caught, so the child gets no chance to tidy up. Waiting for it afterwards
    // makes sure that it is gone, and its file lock with it, before the next save looks at the
    // folder.
    if (!exited) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    EXPECT_FALSE(exited) << "the save ended before it could be killed, status " << status;
}

} // namespace

TEST_F(SpreadsheetFile, SavesKilledMidwayLeaveNothingAfterTheNextSave)
{
    Workbook wb;
    Sheet* sheet = wb.addSheet();
    // 20000 * 15 = 300000 cells make the save long enough for the parent to notice the temporary
    // file and kill the child while it is still writing.
    for (int row = 0; row < 20000; ++row)
        for (int column = 0; column < 15; ++column)
            sheet->setNumber({row, column}, row * 15 + column);
    const QString file = path("book.xlsx");
    killSave(wb, file, m_dir);
    // The second child first removes the file of the first and then leaves its own, so one file
    // remains, not two.
    killSave(wb, file, m_dir);
    // Each save takes away what the saves before it left.
    EXPECT_EQ(leftovers(m_dir).size(), 1) << qPrintable(leftovers(m_dir).join(' '));

    // This save runs to its end, so it has to clear the last leftover and put a complete book.xlsx
    // in place.
    Workbook small;
    small.addSheet()->setText({0, 0}, "celý");
    QString why;
    ASSERT_TRUE(small.save(file, &why)) << qPrintable(why);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"book.xlsx"});
    const auto back = Workbook::load(file, &why);
    ASSERT_TRUE(back) << qPrintable(why);
    EXPECT_EQ(back->sheet(0)->find({0, 0})->text, "celý");
}

TEST_F(SpreadsheetFile, SaveKeepsTheFilesOfRunningSavesAndOfOtherWorkbooks)
{
    // Each name misses the form .book.xlsx.(something).tmp in one point: no middle part, another
    // workbook, an extra ending, or no leading dot. A save of book.xlsx must leave them all alone.
    const QStringList others = {".book.xlsx.tmp", ".other.xlsx.0123abcd.tmp", ".book.xlsx.0123abcd.tmp.bak",
                                "book.xlsx.0123abcd.tmp"};
    // The added name does have the right form, so only the lock taken below can protect it.
    for (const QString& name : others + QStringList{".book.xlsx.89abcdef.tmp"}) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A save that is running holds its file locked.
    const int running = ::open(QFile::encodeName(path(".book.xlsx.89abcdef.tmp")).constData(), O_RDWR);
    ASSERT_GE(running, 0);
    // A flock lock belongs to the open file and not to the process, so the lock held here works
    // against the save below although both run in the same process.
    ASSERT_EQ(::flock(running, LOCK_EX), 0);
    Workbook wb;
    wb.addSheet()->setText({0, 0}, "x");
    ASSERT_TRUE(wb.save(path("book.xlsx")));
    QStringList expected = others + QStringList{".book.xlsx.89abcdef.tmp", "book.xlsx"};
    // Both lists are sorted the same way before they are compared, so the order in which the
    // folder is listed does not matter.
    expected.sort();
    QStringList found = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
    found.sort();
    EXPECT_EQ(found, expected);
    // Once that save has gone, its file is a leftover.
    ::close(running);
    // Closing the descriptor released the lock, so this save may remove the file, while the four
    // other names must still be there.
    ASSERT_TRUE(wb.save(path("book.xlsx")));
    expected.removeAll(".book.xlsx.89abcdef.tmp");
    found = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
    found.sort();
    EXPECT_EQ(found, expected);
}
