/*
 * Drives the spreadsheet wrapper TKV_Excel through its order of calls: an instance, then a new or
 * opened workbook, then sheets and cells, then a target file and Show. Calls answer with a number
 * or a text and explain a refusal in a message box, so the tests check the two together. The
 * fixture catches the boxes and what would be opened on the desktop, so no test waits for a person
 * or starts a program. Caught boxes pile up until they are cleared, which is why each expected one
 * is checked and cleared before the next step. Cell contents are read from the workbook in memory,
 * and the tests of Show also read the written file back.
 */
#include "vexmain/printing/TKV_Excel.h"

#include "vexmain/shell/shellservices.h"

#include "common/TestSupport.h"
#include "common/XlsxTestSupport.h"
#include "platform/win/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace vx::spreadsheet;

namespace {

const QString NoInstance = "Instance Excelu již není aktivní.";
const QString NoWorkbook = "Není vytvořen Workbook.";

// Records the boxes and what would go to the desktop's opener.
class Excel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handlers are shared by the whole program and the new one captures this fixture.
        // TearDown must put the saved ones back, or a later call would reach a destroyed object.
        m_saved = vx::shell::CurrentShellHandlers();
        vx::shell::CurrentShellHandlers().OpenUrl = [this](const QUrl& url) {
            m_opened << url.toLocalFile();
            return true;
        };
    }
    void TearDown() override { vx::shell::CurrentShellHandlers() = m_saved; }

    // The one box shown since the last call, as text and icon.
    void expectBox(const QString& text, unsigned icon)
    {
        // This must stop the helper, as the lines below read the first box. The flags are compared
        // as a whole, so an additional button or another icon fails as well.
        ASSERT_EQ(m_boxes.calls().size(), 1u) << qPrintable(text);
        EXPECT_EQ(m_boxes.calls()[0].text, text);
        EXPECT_EQ(m_boxes.calls()[0].flags, vx::win::MB_OK | icon);
        m_boxes.clear();
    }
    void expectNoBox()
    {
        // The message after << is evaluated only when the check fails, so the first box is read
        // only if there is one.
        EXPECT_TRUE(m_boxes.calls().empty()) << qPrintable(m_boxes.calls()[0].text);
        m_boxes.clear();
    }
    // Sheets count from 0 here, while GetSheetName counts from 1. The result is null for a cell
    // nothing was written to, so a test that goes on to read the cell relies on it having been
    // set.
    const Cell* cell(TKV_Excel& x, int sheet, const QString& at)
    {
        return x.Workbook()->sheet(sheet)->find(*parseCell(at));
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    vx::shell::ShellHandlers m_saved;
    QStringList m_opened;
    QTemporaryDir m_dir;
    vx::win::ScriptedAnswerer m_boxes;
};

} // namespace

TEST_F(Excel, CallsInTheWrongOrderAreRefused)
{
    TKV_Excel x;
    struct Row {
        const char* call;
        std::function<int()> run;
        int result;
        QString message;
    };
    // The first four calls need an instance and say so. The others report the missing workbook,
    // even though the instance is missing too. ReleaseInstance answers 2 instead of 0 when there
    // is nothing to release.
    const Row withoutInstance[] = {
        {"ReleaseInstance", [&] { return x.ReleaseInstance(); }, 2, NoInstance},
        {"NewWorkbook", [&] { return x.NewWorkbook(); }, 0, NoInstance},
        {"OpenWorkbook", [&] { return x.OpenWorkbook(""); }, 0, NoInstance},
        {"Show", [&] { return x.Show(); }, 0, NoInstance},
        {"AddSheet", [&] { return x.AddSheet(""); }, 0, NoWorkbook},
        {"SetRangeValue", [&] { return x.SetRangeValue("B1", "x"); }, 0, NoWorkbook},
        {"SetRangeFormula", [&] { return x.SetRangeFormula("B1", "=A1"); }, 0, NoWorkbook},
        {"SetColumnWidth", [&] { return x.SetColumnWidth("A", 3); }, 0, NoWorkbook},
        {"FormatRange", [&] { return x.FormatRange("B1", 12, "b", "0", "1"); }, 0, NoWorkbook},
        {"SetRangeBorder", [&] { return x.SetRangeBorder("B1", 3, "1", "0"); }, 0, NoWorkbook},
        {"SetRangeBorders", [&] { return x.SetRangeBorders("B1", "1", "0"); }, 0, NoWorkbook},
        {"GetSheetCount", [&] { return x.GetSheetCount(); }, 0, NoWorkbook},
    };
    for (const Row& r : withoutInstance) {
        EXPECT_EQ(r.run(), r.result) << r.call;
        expectBox(r.message, vx::win::MB_ICONINFORMATION);
    }
    // The name is a text, so the refusal is the text "0" and not the number. A wrong index with a
    // workbook present gives an empty text instead.
    EXPECT_EQ(x.GetSheetName(1), "0");
    expectBox(NoWorkbook, vx::win::MB_ICONINFORMATION);

    // With an instance but no workbook the cell calls are still refused.
    EXPECT_EQ(x.CreateInstance(), 1);
    EXPECT_EQ(x.SetRangeValue("B1", "x"), 0);
    expectBox(NoWorkbook, vx::win::MB_ICONINFORMATION);
    // A second instance is answered with 2 and a box, and changes nothing.
    EXPECT_EQ(x.CreateInstance(), 2);
    expectBox("Instance Excelu již byla vytvořena.", vx::win::MB_ICONINFORMATION);
    EXPECT_EQ(x.NewWorkbook(), 1);
    EXPECT_EQ(x.SetRangeValue("B1", "x"), 1); // the first instance is kept
    EXPECT_EQ(x.ReleaseInstance(), 1);
    expectNoBox();
    EXPECT_EQ(x.ReleaseInstance(), 2);
    expectBox(NoInstance, vx::win::MB_ICONINFORMATION);
    // Releasing the instance drops the workbook as well, so the cell calls are refused again as at
    // the start.
    EXPECT_EQ(x.Workbook(), nullptr);
    EXPECT_EQ(x.SetRangeValue("B1", "x"), 0);
    expectBox(NoWorkbook, vx::win::MB_ICONINFORMATION);
}

TEST_F(Excel, SheetsAndTheirNames)
{
    TKV_Excel x;
    x.CreateInstance();
    ASSERT_EQ(x.NewWorkbook(), 1);
    EXPECT_EQ(x.GetSheetCount(), 1);
    EXPECT_EQ(x.GetSheetName(1), "List1");
    EXPECT_EQ(x.AddSheet(""), 1);
    EXPECT_EQ(x.AddSheet("Data"), 1);
    EXPECT_EQ(x.AddSheet(""), 1);
    EXPECT_EQ(x.GetSheetCount(), 4);
    // The number in a default name does not follow the sheet's position: after List1, List2 and
    // Data the fourth sheet is List3.
    EXPECT_EQ(x.GetSheetName(4), "List3");
    expectNoBox();
    for (int bad : {5, 0, -1}) {
        EXPECT_EQ(x.GetSheetName(bad), "") << bad;
        expectBox("Neplatný index.", vx::win::MB_ICONERROR);
    }
    // The current sheet is the one added last.
    x.SetRangeValue("A1", "poslední");
    EXPECT_EQ(cell(x, 3, "A1")->text, "poslední");

    // A name already in use is refused with an error box, and no sheet is left behind under
    // another name.
    EXPECT_EQ(x.AddSheet("Data"), 0);
    ASSERT_EQ(m_boxes.calls().size(), 1u);
    EXPECT_EQ(m_boxes.calls()[0].caption, vx::win::CaptionError);
    EXPECT_EQ(x.GetSheetCount(), 4);
}

TEST_F(Excel, ValuesFormulasAndFormats)
{
    TKV_Excel x;
    x.CreateInstance();
    x.NewWorkbook();
    // A time is stored as a number with the format hh:mm, in every cell of the range.
    EXPECT_EQ(x.SetRangeValue("B5:C6", "23:59"), 1);
    // A value beginning with "=" stays text; a formula comes only from SetRangeFormula, which
    // stores it without the equals sign. In a number the comma is the decimal separator, so "12,5"
    // gives 12.5.
    EXPECT_EQ(x.SetRangeValue("D5", "=1+1"), 1);
    EXPECT_EQ(x.SetRangeValue("E5", "12,5"), 1);
    EXPECT_EQ(x.SetRangeFormula("F5", "=List1!D7"), 1);
    for (const char* at : {"B5", "C5", "B6", "C6"}) {
        EXPECT_EQ(cell(x, 0, at)->kind, Cell::Kind::Number) << at;
        EXPECT_EQ(cell(x, 0, at)->style.numberFormat, "hh:mm") << at;
    }
    EXPECT_EQ(cell(x, 0, "D5")->kind, Cell::Kind::Text);
    EXPECT_EQ(cell(x, 0, "D5")->text, "=1+1");
    EXPECT_EQ(cell(x, 0, "E5")->number, 12.5);
    EXPECT_EQ(cell(x, 0, "F5")->kind, Cell::Kind::Formula);
    EXPECT_EQ(cell(x, 0, "F5")->text, "List1!D7");
    expectNoBox();

    struct Row {
        const char* cells;
        int size;
        const char* style;
        const char* colour;
        const char* alignment;
        Style expected;
    };
    Style bi;
    bi.bold = bi.italic = true;
    Style right;
    right.alignment = HorizontalAlignment::Right;
    Style all;
    all.fontSize = 12;
    all.bold = all.underline = all.italic = all.strikeThrough = true;
    // The number has blue in its highest byte and red in its lowest, the reverse of the stored
    // colour: 16711680 is 0xFF0000 and is kept as 0x0000FF, and 255 further down becomes the red
    // 0xFF0000.
    all.fontColour = 0x0000FF; // the colour number 16711680 is blue
    all.alignment = HorizontalAlignment::Centre;
    Style left;
    left.alignment = HorizontalAlignment::Left;
    // The letters s, u, b and i switch on strike-through, underline, bold and italic in any order.
    // An upper-case or unknown letter is passed over without a refusal. With both l and r in the
    // alignment the right side wins, whichever comes first.
    const Row rows[] = {
        {"A10", 0, "bi", "0", "0", bi},     {"A11", 0, "B", "0", "0", Style()},
        {"A12", 0, "0", "0", "lr", right},  {"A13", 12, "subi", "16711680", "c", all},
        {"A14", 0, "x", "0", "1", Style()}, {"A15", 0, "0", "0", "rl", right},
        {"A16", 0, "0", "0", "l", left},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(x.FormatRange(r.cells, r.size, r.style, r.colour, r.alignment), 1) << r.cells;
        EXPECT_EQ(cell(x, 0, r.cells)->style, r.expected) << r.cells;
    }
    // Nothing is switched off, and "0" leaves what is there.
    x.FormatRange("A13", 0, "0", "0", "0");
    EXPECT_EQ(cell(x, 0, "A13")->style, all);
    // Only the size and the colour change. The letters left out of "b" stay switched on and "1"
    // leaves the centring, so the expected style is the former one with two fields replaced.
    x.FormatRange("A13", 10, "b", "255", "1");
    all.fontSize = 10;
    all.fontColour = 0xFF0000;
    EXPECT_EQ(cell(x, 0, "A13")->style, all);
    expectNoBox();

    EXPECT_EQ(x.SetRangeBorders("B52:J52", "1", "0"), 1);
    for (const char* at : {"B52", "F52", "J52"})
        EXPECT_EQ(cell(x, 0, at)->style.top, (Border{LineStyle::Thin, 0})) << at;
    EXPECT_EQ(cell(x, 0, "A52"), nullptr);
    // Edge 9 is the bottom of the range as a whole and not of each cell: B60 in the upper row gets
    // no line, C61 in the lower row does. The style -4119 is the double line.
    EXPECT_EQ(x.SetRangeBorder("B60:C61", 9, "-4119", "255"), 1);
    EXPECT_EQ(cell(x, 0, "B60")->style.bottom.style, LineStyle::None);
    EXPECT_EQ(cell(x, 0, "C61")->style.bottom, (Border{LineStyle::Double, 0xFF0000}));
    EXPECT_EQ(x.SetColumnWidth("A", 3), 1);
    EXPECT_EQ(x.SetColumnWidth("K", 3), 1);
    // Columns count from 0 here, so K is 10.
    EXPECT_EQ(x.Workbook()->sheet(0)->columnWidth(10), 3);
    expectNoBox();

    // What the spreadsheet program would refuse is refused with the reason.
    const std::function<int()> bad[] = {
        [&] { return x.SetRangeValue("B", "x"); },
        [&] { return x.SetRangeValue("B0", "x"); },
        [&] { return x.SetRangeFormula("B1", "="); },
        [&] { return x.SetColumnWidth("B5", 3); },
        [&] { return x.FormatRange("B1", 0, "b", "", "0"); },
        [&] { return x.SetRangeBorder("B1", 5, "1", "0"); },
        [&] { return x.SetRangeBorder("B1", 3, "x", "0"); },
    };
    for (const auto& call : bad) {
        EXPECT_EQ(call(), 0);
        ASSERT_EQ(m_boxes.calls().size(), 1u);
        EXPECT_EQ(m_boxes.calls()[0].caption, vx::win::CaptionError);
        m_boxes.clear();
    }
}

TEST_F(Excel, ShowWritesTheWorkbookAndOpensIt)
{
    TKV_Excel x;
    x.CreateInstance();
    x.NewWorkbook();
    x.SetRangeValue("B1", "Firma");
    x.FormatRange("B1", 12, "b", "0", "1");
    EXPECT_EQ(x.Show(), 0); // no target yet
    ASSERT_EQ(m_boxes.calls().size(), 1u);
    m_boxes.clear();

    x.SetTargetFile(path("Excel/out.xlsx"));
    // The folder Excel does not exist yet, so writing fails. The box must name the target, and
    // nothing may be handed to the desktop.
    EXPECT_EQ(x.Show(), 0);
    ASSERT_EQ(m_boxes.calls().size(), 1u);
    EXPECT_EQ(m_boxes.calls()[0].caption, vx::win::CaptionError);
    EXPECT_TRUE(m_boxes.calls()[0].text.contains(QDir::toNativeSeparators(path("Excel/out.xlsx"))));
    m_boxes.clear();
    EXPECT_TRUE(m_opened.isEmpty());

    ASSERT_TRUE(QDir(m_dir.path()).mkdir("Excel"));
    // The failed attempts leave the workbook usable: once the folder exists, the same object
    // writes it without being filled again. The file is passed on exactly once.
    EXPECT_EQ(x.Show(), 1);
    expectNoBox();
    EXPECT_EQ(m_opened, QStringList{path("Excel/out.xlsx")});
    const QJsonObject b1 = vx::test::xlsxCell(vx::test::readXlsx(path("Excel/out.xlsx")), "List1", "B1");
    EXPECT_EQ(b1.value("value").toString(), "Firma");
    EXPECT_TRUE(b1.value("bold").toBool());
    EXPECT_EQ(b1.value("size").toDouble(), 12);
}

TEST_F(Excel, OpenedWorkbookIsExtendedIntoAnotherFile)
{
    const QString chosen = path("Roznáška.xlsx");
    const QJsonObject layout{
        {"sheets",
         QJsonArray{QJsonObject{{"name", "List1"}, {"cells", QJsonObject{{"D7", "Nádražní 5"}}}},
                    QJsonObject{{"name", "List2"}, {"cells", QJsonObject{{"B1", 17}}}},
                    QJsonObject{{"name", "List3"}, {"cells", QJsonObject{{"C3", "=List2!B1*2"}}}}}}};
    QString why;
    ASSERT_TRUE(vx::test::writeXlsx(chosen, layout, &why)) << qPrintable(why);
    // The bytes are kept to prove later that extending the workbook left the chosen file as it
    // was.
    const QByteArray before = vx::test::readFileBytes(chosen);

    TKV_Excel x;
    x.CreateInstance();
    ASSERT_EQ(x.OpenWorkbook(chosen), 1);
    EXPECT_EQ(x.OpenedFile(), chosen);
    // No current sheet until one is added.
    EXPECT_EQ(x.SetRangeValue("A1", "x"), 0);
    m_boxes.clear();
    ASSERT_EQ(x.AddSheet(""), 1);
    EXPECT_EQ(x.GetSheetCount(), 4);
    EXPECT_EQ(x.GetSheetName(4), "List4");
    x.SetRangeValue("B1", "Nový list");
    // The formula refers to the added sheet and to one that came from the file, so its result
    // below shows that both are found together.
    x.SetRangeFormula("B2", "=List4!B1 & \", \" & List1!D7");

    // The chosen file is never written.
    x.SetTargetFile(chosen);
    // Show refuses when the target is the file the workbook was opened from.
    EXPECT_EQ(x.Show(), 0);
    ASSERT_EQ(m_boxes.calls().size(), 1u);
    EXPECT_EQ(m_boxes.calls()[0].caption, vx::win::CaptionError);
    m_boxes.clear();

    x.SetTargetFile(path("Roznáška (1).xlsx"));
    EXPECT_EQ(x.Show(), 1);
    expectNoBox();
    EXPECT_EQ(vx::test::readFileBytes(chosen), before);

    const QJsonObject book = vx::test::readXlsx(path("Roznáška (1).xlsx"), &why);
    ASSERT_FALSE(book.isEmpty()) << qPrintable(why);
    QStringList names;
    for (const QJsonValue s : book.value("sheets").toArray())
        names << s.toObject().value("name").toString();
    EXPECT_EQ(names, (QStringList{"List1", "List2", "List3", "List4"}));
    using vx::test::xlsxCell;
    EXPECT_EQ(xlsxCell(book, "List1", "D7").value("value").toString(), "Nádražní 5");
    EXPECT_EQ(xlsxCell(book, "List2", "B1").value("value").toDouble(), 17);
    EXPECT_EQ(xlsxCell(book, "List3", "C3").value("formula").toString(), "List2!B1*2");
    EXPECT_EQ(xlsxCell(book, "List4", "B1").value("value").toString(), "Nový list");
    EXPECT_EQ(xlsxCell(book, "List4", "B2").value("formula").toString(), "List4!B1 & \", \" & List1!D7");
    // The result is stored beside the formula: B1 of List4, a comma with a space, and D7 of List1.
    EXPECT_EQ(xlsxCell(book, "List4", "B2").value("result").toString(), "Nový list, Nádražní 5");

    // A file that cannot be read is told, and no workbook is taken.
    TKV_Excel y;
    y.CreateInstance();
    EXPECT_EQ(y.OpenWorkbook(path("chybí.xlsx")), 0);
    ASSERT_EQ(m_boxes.calls().size(), 1u);
    EXPECT_TRUE(m_boxes.calls()[0].text.contains("chybí.xlsx"));
    m_boxes.clear();
    // After the failed opening there is an instance but no workbook, so the count is 0 and comes
    // with the usual box.
    EXPECT_EQ(y.GetSheetCount(), 0);
    expectBox(NoWorkbook, vx::win::MB_ICONINFORMATION);
}
