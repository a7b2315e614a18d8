// "Vlastnosti objektu": the pages and caption by element class, what "Ok", "Použít" and "Storno"
// write into the element, the data-field choice, and the written layout read back by the
// independent reader tools/kprtool/kprfile.py.
#include "layoutor/TVlLabelDlg.h"
#include "layoutor/dialogparts.h"
#include "layoutor/layoutfiles.h"

#include "platform/report/Bands.h"
#include "platform/report/DataObjects.h"
#include "platform/report/Elements.h"
#include "platform/report/TQuickRep.h"

#include "common/TestSupport.h"
#include "tests/layoutor/dialogsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace vx::report;
using vx::test::whenShown;

namespace {

// Opens the object-properties dialog on the elements of a small report built in memory and checks
// what it writes into them. SetUp makes the form, the bands, a table, three elements and the
// record of offered data fields. run() registers an action and calls Execute, which performs the
// action while the dialog is open and returns true when Ok closed it. Elements keep their values
// between runs of one test, so a later run starts from what an earlier one wrote. Most checks read
// the elements directly; one test saves the layout and inspects the file.
class VlLabelDlg : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = State.NewLayoutForm();
        // The first argument of Create builds the tree: the report goes under the form, the bands
        // under the report and the elements under a band. The report gets no name, which matters
        // when it is looked up in the dump later.
        Report = Form->Create<TQuickRep>(Form);
        State.CurrentReport = Report;
        Band = Form->Create<TQRBand>(Report, QStringLiteral("Titul"));
        Group = Form->Create<TQRGroup>(Report, QStringLiteral("Skupina"));
        Rows = Form->Create<TQRSubDetail>(Report, QStringLiteral("Radky"));
        Table = Form->Create<TADOTable>(nullptr, QStringLiteral("ADOTable1"));
        Table->SetTableName(QStringLiteral("adf"));
        Rows->SetDataSet(Table);
        Label = Form->Create<TQRLabel>(Band, QStringLiteral("QRLabel1"));
        Label->SetCaption(QStringLiteral("Zde napište text..."));
        Text = Form->Create<TQRDBText>(Rows, QStringLiteral("QRDBText1"));
        // The record's fields are listed under this table's name, ADOTable1.
        Text->SetDataSet(Table);
        Text->SetCaption(QStringLiteral("QRDBText1"));
        Shape = Form->Create<TQRShape>(Band, QStringLiteral("QRShape1"));

        Record.NTS = QStringLiteral("Adresář firem");
        // Each entry gives the data object, the field and the description shown to the user. The
        // last two share the description "Obec" so that a test can see which of them is written.
        Record.DataFields = {
            {QStringLiteral("ADOTable1"), QStringLiteral("firma"), QStringLiteral("Firma")},
            {QStringLiteral("ADOTable1"), QStringLiteral("ulice"), QStringLiteral("Ulice")},
            {QStringLiteral("ADOTable1"), QStringLiteral("obec"), QStringLiteral("Obec")},
            {QStringLiteral("ADOTable1"), QStringLiteral("obec2"), QStringLiteral("Obec")},
        };
    }

    // Runs the dialog for the element with the action, which presses a button or leaves the
    // dialog to be closed as by "Storno".
    bool run(TComponent* element, std::function<void(TVlLabelDlg&)> action)
    {
        TVlLabelDlg dialog;
        // Registered before Execute, which does not return until the dialog has closed.
        whenShown<TVlLabelDlg>(std::move(action));
        return dialog.Execute(element, Record);
    }

    TLayoutorState State;
    // The pointers below are borrowed: the objects are made through State and Form, and the
    // fixture deletes none of them.
    LayoutForm* Form = nullptr;
    TQuickRep* Report = nullptr;
    TQRBand* Band = nullptr;
    TQRGroup* Group = nullptr;
    TQRSubDetail* Rows = nullptr;
    TADOTable* Table = nullptr;
    TQRLabel* Label = nullptr;
    TQRDBText* Text = nullptr;
    TQRShape* Shape = nullptr;
    VlastnostiSestavy Record;
};

// The dialog hides the pages that do not apply and keeps them in the tab control, so the count
// alone would include them. The titles come in tab order.
std::vector<QString> shownPages(const TVlLabelDlg& d)
{
    std::vector<QString> pages;
    for (int i = 0; i < d.PageControl1->count(); ++i)
        if (d.PageControl1->isTabVisible(i))
            pages.push_back(d.PageControl1->tabText(i));
    return pages;
}

// Button2 is Ok. Button4 writes without closing and Button1 cancels.
void pressOk(TVlLabelDlg& d)
{
    d.Button2->click();
}

// Sets the value directly, without key events. QSpinBox clamps a number outside its range.
void typeIn(QSpinBox* spin, int value)
{
    spin->setValue(value);
}

} // namespace

TEST_F(VlLabelDlg, PagesAndCaptionFollowTheElementsClass)
{
    struct Row {
        const char* what;
        TComponent* element;
        std::vector<QString> pages;
        QString caption;
        // Whether GroupBox5 and GroupBox6, the type and the pen, are offered; of these rows only
        // the shape has them.
        bool typeAndPen;
    };
    const std::vector<Row> rows = {
        {"text", Label, {"Text", "Písmo", "Rámeček", "Data"}, "Vlastnosti objektu Textové pole", false},
        {"data-bound text", Text, {"Písmo", "Rámeček", "Data"}, "Vlastnosti objektu Databázové pole", false},
        {"shape", Shape, {"Rámeček"}, "Vlastnosti objektu obrazec", true},
        {"report", Report, {"Text", "Písmo", "Rámeček", "Stránka"}, "Nastavení stránky", false},
        {"sub-detail band", Rows, {"Písmo", "Rámeček"}, "Nastavení sekce", false},
        {"band", Band, {}, "Vlastnosti objektu", false},
        {"group band", Group, {}, "Vlastnosti objektu", false},
    };
    for (const Row& row : rows) {
        // A copy taken before the dialog opens, for the elements that show no page and must come
        // out of Ok unchanged.
        const std::vector<Property> before = row.element->Properties();
        // The checks sit in a callback, so a dialog that never appeared would skip them unnoticed
        // without this flag.
        bool checked = false;
        const bool ok = run(row.element, [&](TVlLabelDlg& d) {
            checked = true;
            EXPECT_EQ(shownPages(d), row.pages) << row.what;
            EXPECT_EQ(d.windowTitle(), row.caption) << row.what;
            // isVisibleTo asks whether the group would show if its page did, so the answer holds
            // even when another page is in front.
            EXPECT_EQ(d.GroupBox5->isVisibleTo(d.TabSheet3), row.typeAndPen) << row.what;
            EXPECT_EQ(d.GroupBox6->isVisibleTo(d.TabSheet3), row.typeAndPen) << row.what;
            if (std::find(row.pages.begin(), row.pages.end(), QStringLiteral("Rámeček")) != row.pages.end()) {
                EXPECT_EQ(d.PageControl1->currentWidget(), d.TabSheet3) << row.what << ": opens on Rámeček";
            }
            EXPECT_EQ(d.size(), QSize(497, 359));
            pressOk(d);
        });
        EXPECT_TRUE(checked) << row.what;
        EXPECT_TRUE(ok) << row.what;
        if (row.pages.empty()) {
            EXPECT_EQ(row.element->Properties(), before) << row.what << ": Ok changes nothing";
        }
    }
}

TEST_F(VlLabelDlg, OkWritesTheTextsPagesIntoIt)
{
    TFont font = Label->Font();
    font.SetSize(12);
    Label->SetFont(font);
    Label->SetAlignment(taCenter);
    TQRFrame frame;
    // Set beforehand so that the unreadable width typed later has a value to fall back on.
    frame.Width = 2;
    Label->SetFrame(frame);

    const bool ok = run(Label, [](TVlLabelDlg& d) {
        EXPECT_EQ(d.Memo1->toPlainText(), QStringLiteral("Zde napište text..."));
        EXPECT_EQ(d.Edit3->text(), QStringLiteral("12"));
        EXPECT_TRUE(d.RadioButton2->isChecked());
        d.PageControl1->setCurrentWidget(d.TabSheet1);
        // The memo separates lines by a line feed; the caption is expected to hold a carriage
        // return and line feed instead.
        d.Memo1->setPlainText(QStringLiteral("Řádek 1\nŘádek 2"));
        d.PageControl1->setCurrentWidget(d.TabSheet2);
        vx::test::clickEntry(d.ListBox2, 0); // "8"
        EXPECT_EQ(d.Edit3->text(), QStringLiteral("8"));
        // Row 3 stands for two styles at once and comes back as both Bold and Italic.
        vx::test::clickEntry(d.ListBox3, 3); // "tučné kurziva"
        // Strike-out; the preview label must take it at once, before anything is written to the
        // element.
        d.CheckBox1->setChecked(true);
        d.CheckBox4->setChecked(false);
        d.RadioButton3->setChecked(true);
        // The answer has to be ready before the click, because the colour dialog opens and closes
        // within it.
        vx::test::answerColorDialog(QColor(0x11, 0x22, 0x33));
        d.Button3->click();
        EXPECT_EQ(d.Label5->palette().color(QPalette::WindowText), QColor(0x11, 0x22, 0x33))
            << "the preview takes the font colour";
        EXPECT_TRUE(d.Label5->font().strikeOut());
        EXPECT_EQ(d.Label5->text(), QStringLiteral("Řádek 1\nŘádek 2"));
        d.PageControl1->setCurrentWidget(d.TabSheet3);
        // CheckBox5 is the top line and CheckBox8 the bottom one; the left and right lines must
        // stay off.
        d.CheckBox5->setChecked(true);
        d.CheckBox8->setChecked(true);
        d.ComboBox1->setCurrentIndex(2);
        // A width that cannot be read leaves the width as it was.
        d.Edit2->setFocus();
        // setValue cannot leave a spin box empty, so its text is selected and deleted by keys.
        QTest::keyClick(d.Edit2, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(d.Edit2, Qt::Key_Backspace);
        EXPECT_TRUE(d.Edit2->cleanText().isEmpty());
        vx::test::answerColorDialog(QColor(0xFF, 0xFF, 0xC0));
        // The area colour has no button: a click on the sample itself opens the colour dialog.
        QTest::mouseClick(d.Shape3, Qt::LeftButton);
        pressOk(d);
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(Label->Caption(), QStringLiteral("Řádek 1\r\nŘádek 2"));
    const TFont stored = Label->Font();
    EXPECT_EQ(stored.Size(), 8);
    EXPECT_TRUE(stored.Bold && stored.Italic && stored.StrikeOut && !stored.Underline);
    // TColor keeps red in the lowest byte, so red 11, green 22 and blue 33 are stored as 332211.
    // The area colour FF, FF, C0 becomes C0FFFF in the same way.
    EXPECT_EQ(stored.Color, TColor(0x332211));
    EXPECT_FALSE(Label->AutoSize());
    EXPECT_EQ(Label->Alignment(), taRightJustify);
    const TQRFrame f = Label->Frame();
    EXPECT_TRUE(f.DrawTop && f.DrawBottom && !f.DrawLeft && !f.DrawRight);
    EXPECT_EQ(f.Style, psDot);
    EXPECT_EQ(f.Width, 2) << "an unreadable width keeps the width";
    EXPECT_EQ(Label->Color(), TColor(0xC0FFFF));
}

TEST_F(VlLabelDlg, ASizeThatIsNoWholeNumberAndNoAlignmentButton)
{
    TFont font = Label->Font();
    font.SetSize(14);
    Label->SetFont(font);
    Label->SetAlignment(taCenter);
    ASSERT_TRUE(run(Label, [](TVlLabelDlg& d) {
        d.Edit3->setText(QStringLiteral("x"));
        for (QRadioButton* b : {d.RadioButton1, d.RadioButton2, d.RadioButton3}) {
            // Exclusive radio buttons do not let the checked one be cleared, so exclusivity is
            // switched off first.
            b->setAutoExclusive(false);
            b->setChecked(false);
        }
        pressOk(d);
    }));
    EXPECT_EQ(Label->Font().Size(), 14);
    // The two inputs fall back differently: the unreadable size keeps the old 14, while a missing
    // choice of alignment becomes left and does not keep the centre.
    EXPECT_EQ(Label->Alignment(), taLeftJustify);
}

TEST_F(VlLabelDlg, ADataBoundTextTakesTheFieldNameAndKeepsItsCaption)
{
    // The second entry of the record, so the dialog has to open with "Ulice" shown and child 1 of
    // the tree selected.
    Text->SetDataField(QStringLiteral("ulice"));
    ASSERT_TRUE(run(Text, [](TVlLabelDlg& d) {
        EXPECT_EQ(d.Label12->text(), QStringLiteral("Ulice"));
        // A failed ASSERT inside the action leaves only the lambda. Ok is then not pressed, and
        // the outer ASSERT_TRUE on run() stops the test.
        ASSERT_EQ(d.TreeView1->topLevelItemCount(), 1);
        QTreeWidgetItem* root = d.TreeView1->topLevelItem(0);
        EXPECT_EQ(root->text(0), QStringLiteral("Data"));
        ASSERT_EQ(root->childCount(), 4);
        EXPECT_EQ(d.TreeView1->currentItem(), root->child(1));
        d.PageControl1->setCurrentWidget(d.TabSheet4);
        vx::test::clickNode(d.TreeView1, root);
        EXPECT_EQ(d.Label12->text(), QStringLiteral("Ulice")) << "the root matches no field";
        vx::test::clickNode(d.TreeView1, root->child(0));
        EXPECT_EQ(d.Label12->text(), QStringLiteral("Firma"));
        d.Edit11->setText(QStringLiteral("#,##0.00"));
        pressOk(d);
    }));
    EXPECT_EQ(Text->DataField(), QStringLiteral("firma"));
    EXPECT_EQ(Text->Mask(), QStringLiteral("#,##0.00"));
    // The caption is still the text from SetUp, although the field behind it has changed.
    EXPECT_EQ(Text->Caption(), QStringLiteral("QRDBText1"));
}

TEST_F(VlLabelDlg, OfTwoEqualDescriptionsTheLaterFieldWins)
{
    // Merely opening on the earlier field chooses the later one.
    Text->SetDataField(QStringLiteral("obec"));
    // The description "Obec" fits both obec and obec2, so pressing Ok with nothing touched moves
    // the element from the first to the second.
    ASSERT_TRUE(run(Text, [](TVlLabelDlg& d) {
        EXPECT_EQ(d.Label12->text(), QStringLiteral("Obec"));
        pressOk(d);
    }));
    EXPECT_EQ(Text->DataField(), QStringLiteral("obec2"));

    Text->SetDataField(QStringLiteral("firma"));
    ASSERT_TRUE(run(Text, [](TVlLabelDlg& d) {
        d.PageControl1->setCurrentWidget(d.TabSheet4);
        // Child 2 is obec, yet obec2 is what gets written, so clicking the earlier of the two
        // nodes does not select it either.
        vx::test::clickNode(d.TreeView1, d.TreeView1->topLevelItem(0)->child(2));
        pressOk(d);
    }));
    EXPECT_EQ(Text->DataField(), QStringLiteral("obec2"));

    // A field the record does not offer stays.
    Text->SetDataField(QStringLiteral("jina"));
    ASSERT_TRUE(run(Text, [](TVlLabelDlg& d) { pressOk(d); }));
    EXPECT_EQ(Text->DataField(), QStringLiteral("jina"));
}

TEST_F(VlLabelDlg, ApplyThenCancelKeepsWhatApplyWrote)
{
    // Made here and not through run(), because WasApplied has to be asked after Execute has
    // returned.
    TVlLabelDlg dialog;
    whenShown<TVlLabelDlg>([](TVlLabelDlg& d) {
        d.Memo1->setPlainText(QStringLiteral("Použito"));
        d.Button4->click();
        EXPECT_TRUE(d.isVisible()) << "Použít leaves the dialog open";
        d.Memo1->setPlainText(QStringLiteral("Zahozeno"));
        d.Button1->click();
    });
    // False although the element was changed: the result tells only how the dialog closed. A
    // caller that wants to know about changes must ask WasApplied too.
    EXPECT_FALSE(dialog.Execute(Label, Record));
    EXPECT_TRUE(dialog.WasApplied());
    EXPECT_EQ(Label->Caption(), QStringLiteral("Použito"));

    // Esc closes without writing.
    EXPECT_FALSE(run(Label, [](TVlLabelDlg& d) {
        d.Memo1->setPlainText(QStringLiteral("Esc"));
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    }));
    EXPECT_EQ(Label->Caption(), QStringLiteral("Použito"));
}

TEST_F(VlLabelDlg, AShapesTypePenAndFrame)
{
    ASSERT_TRUE(run(Shape, [](TVlLabelDlg& d) {
        EXPECT_TRUE(d.RadioButton6->isChecked());
        // RadioButton7 is the circle and RadioButton6 the rectangle, which is also what a new
        // shape starts with.
        d.RadioButton7->setChecked(true);
        typeIn(d.Edit4, 3);
        d.ComboBox2->setCurrentIndex(1);
        vx::test::answerColorDialog(QColor(0, 0, 255));
        d.Button7->click();
        d.CheckBox6->setChecked(true);
        pressOk(d);
    }));
    EXPECT_EQ(Shape->Shape(), qrsCircle);
    // Blue is 0xFF0000 with red in the lowest byte, entry 1 of the style list is the dash, and the
    // width is the 3 set in Edit4.
    EXPECT_EQ(Shape->Pen(), (TPen{TColor(0xFF0000), psDash, 3}));
    EXPECT_TRUE(Shape->Frame().DrawLeft);
    EXPECT_FALSE(Shape->HasProperty("Color")) << "a shape's area colour is neither filled nor written";

    // This run opens on the circle just written, so it checks the reading of the type as well as
    // the way back to the rectangle.
    ASSERT_TRUE(run(Shape, [](TVlLabelDlg& d) {
        EXPECT_TRUE(d.RadioButton7->isChecked());
        d.RadioButton6->setChecked(true);
        pressOk(d);
    }));
    EXPECT_EQ(Shape->Shape(), qrsRectangle);

    // A line from a layout made elsewhere stays a line unless a type is chosen.
    Shape->SetShape(qrsHorLine);
    // With a line neither button is checked, and Ok must not take that for a rectangle.
    ASSERT_TRUE(run(Shape, [](TVlLabelDlg& d) {
        EXPECT_FALSE(d.RadioButton6->isChecked() || d.RadioButton7->isChecked());
        pressOk(d);
    }));
    EXPECT_EQ(Shape->Shape(), qrsHorLine);
}

TEST_F(VlLabelDlg, TheReportsOrientationAndMarginsAreWrittenNotItsSize)
{
    TPageValues page;
    page.TopMargin = 127; // 12.7 mm: shown, and written back, as whole millimetres
    Report->SetPage(page);
    Report->SetReportTitle(QStringLiteral("Adresy"));
    ASSERT_TRUE(run(Report, [](TVlLabelDlg& d) {
        EXPECT_TRUE(d.RadioButton4->isChecked());
        EXPECT_EQ(d.Edit7->value(), 12);
        EXPECT_EQ(d.Edit5->value(), 210);
        EXPECT_EQ(d.Edit6->value(), 297);
        EXPECT_EQ(d.Memo1->toPlainText(), QStringLiteral("Adresy"));
        d.PageControl1->setCurrentWidget(d.TabSheet5);
        // Taken before the orientation changes, to be compared with the image taken after it.
        const QImage portrait = d.QuickRep1->grab().toImage();
        d.RadioButton5->setChecked(true);
        typeIn(d.Edit8, 25);
        typeIn(d.Edit10, 0);
        const QImage landscape = d.QuickRep1->grab().toImage();
        // The miniature page turns: the white sheet is wider than high.
        auto sheet = [](const QImage& image) {
            // Grows from an empty rectangle by each pure white pixel, which gives the bounds of
            // the sheet. This relies on the surroundings of the sheet not being pure white.
            QRect r;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixelColor(x, y) == Qt::white)
                        r |= QRect(x, y, 1, 1);
            return r;
        };
        EXPECT_GT(sheet(portrait).height(), sheet(portrait).width());
        EXPECT_GT(sheet(landscape).width(), sheet(landscape).height());
        d.PageControl1->setCurrentWidget(d.TabSheet1);
        d.Memo1->setPlainText(QStringLiteral("Adresy firem"));
        vx::test::answerColorDialog(QColor(0xE0, 0xE0, 0xE0));
        d.Button6->click();
        pressOk(d);
    }));
    EXPECT_EQ(Report->Orientation(), poLandscape);
    const TPageValues written = Report->Page();
    // The margin was never touched, yet Ok changes it: 127 tenths are shown as 12 mm and written
    // as 120.
    EXPECT_EQ(written.TopMargin, 120);
    // Edit8 held 25 mm, written as 250 tenths; the 0 from Edit10 is written as the bottom margin.
    EXPECT_EQ(written.LeftMargin, 250);
    EXPECT_EQ(written.BottomMargin, 0);
    EXPECT_EQ(written.RightMargin, 100);
    // Width and length keep their upright values, 2100 by 2970. The turn is expressed by the
    // orientation alone.
    EXPECT_EQ(written.Width, 2100);
    EXPECT_EQ(written.Length, 2970);
    EXPECT_EQ(Report->ReportTitle(), QStringLiteral("Adresy firem"));
    EXPECT_EQ(Report->PaintColor(), TColor(0xE0E0E0));
    EXPECT_NE(Report->ColorProperty("Color", clWhite), TColor(0xE0E0E0))
        << "the painting colour is not stored";
}

TEST_F(VlLabelDlg, TheWrittenLayoutHoldsTheDialogsValues)
{
    // Five runs, each on a different element, put their values into one form that is then saved
    // once.
    ASSERT_TRUE(run(Label, [](TVlLabelDlg& d) {
        d.Memo1->setPlainText(QStringLiteral("Přehled adres"));
        // Entry 2 of the style list must reach the file as fsBold.
        d.ListBox3->setCurrentRow(2);
        pressOk(d);
    }));
    ASSERT_TRUE(run(Text, [](TVlLabelDlg& d) {
        d.PageControl1->setCurrentWidget(d.TabSheet4);
        vx::test::clickNode(d.TreeView1, d.TreeView1->topLevelItem(0)->child(1));
        d.Edit11->setText(QStringLiteral("@"));
        pressOk(d);
    }));
    ASSERT_TRUE(run(Shape, [](TVlLabelDlg& d) {
        d.RadioButton7->setChecked(true);
        typeIn(d.Edit4, 4);
        pressOk(d);
    }));
    ASSERT_TRUE(run(Report, [](TVlLabelDlg& d) {
        d.RadioButton5->setChecked(true);
        typeIn(d.Edit7, 15);
        pressOk(d);
    }));
    ASSERT_TRUE(run(Rows, [](TVlLabelDlg& d) {
        d.CheckBox8->setChecked(true);
        pressOk(d);
    }));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("adresy.kpr"));
    ASSERT_TRUE(SaveLayoutFile(path, *Form, Report, Record));
    QProcess dump;
    // Needs python3 on the search path and VEXLOR_SOURCE_DIR pointing at the source tree.
    dump.start(QStringLiteral("python3"),
               {qEnvironmentVariable("VEXLOR_SOURCE_DIR") + QStringLiteral("/tools/kprtool/kprfile.py"),
                QStringLiteral("dump"), path});
    // Also false when the process could not be started, so that case fails here and not at the
    // exit code.
    ASSERT_TRUE(dump.waitForFinished(60000));
    ASSERT_EQ(dump.exitCode(), 0) << dump.readAllStandardError().toStdString();
    const QString text = QString::fromUtf8(dump.readAllStandardOutput());

    // The properties of one object of the dump, up to its first child or end.
    auto object = [&text](const QString& head) {
        const qsizetype at = text.indexOf(head);
        EXPECT_GE(at, 0) << head.toStdString();
        const qsizetype next = text.indexOf(QStringLiteral("object "), at + head.size());
        const qsizetype end = text.indexOf(QStringLiteral("end\n"), at);
        return text.mid(at, std::min(next < 0 ? text.size() : next, end < 0 ? text.size() : end) - at);
    };
    const QString label = object(QStringLiteral("object QRLabel1: TQRLabel"));
    // The check goes around the letter ř, so it does not depend on how the dump writes characters
    // outside ASCII.
    EXPECT_TRUE(label.contains(QStringLiteral("Caption = 'P")) &&
                label.contains(QStringLiteral("ehled adres'")))
        << label.toStdString();
    EXPECT_TRUE(label.contains(QStringLiteral("Font.Style = [fsBold]"))) << label.toStdString();
    const QString dbText = object(QStringLiteral("object QRDBText1: TQRDBText"));
    EXPECT_TRUE(dbText.contains(QStringLiteral("DataField = 'ulice'"))) << dbText.toStdString();
    EXPECT_TRUE(dbText.contains(QStringLiteral("Mask = '@'"))) << dbText.toStdString();
    EXPECT_TRUE(dbText.contains(QStringLiteral("Caption = 'QRDBText1'"))) << dbText.toStdString();
    const QString shape = object(QStringLiteral("object QRShape1: TQRShape"));
    EXPECT_TRUE(shape.contains(QStringLiteral("Shape = qrsCircle"))) << shape.toStdString();
    EXPECT_TRUE(shape.contains(QStringLiteral("Pen.Width = 4"))) << shape.toStdString();
    // The report was created without a name, so its class follows the word "object" directly.
    const QString report = object(QStringLiteral("object TQuickRep"));
    EXPECT_TRUE(report.contains(QStringLiteral("Page.Orientation = poLandscape"))) << report.toStdString();
    // The top margin of 15 mm is stored in tenths, 150, which the dump writes in exponent form.
    EXPECT_TRUE(report.contains(QStringLiteral("1.50000000000000000000E+0002"))) << report.toStdString();
    const QString rows = object(QStringLiteral("object Radky: TQRSubDetail"));
    EXPECT_TRUE(rows.contains(QStringLiteral("Frame.DrawBottom = True"))) << rows.toStdString();
}

TEST_F(VlLabelDlg, ScreenshotsOfThePages)
{
    struct Shot {
        TComponent* element;
        // A pointer to member, because the table is built before any dialog exists; each run
        // applies it to its own dialog.
        QWidget* TVlLabelDlg::*page;
        const char* name;
    };
    const Shot shots[] = {
        {Label, &TVlLabelDlg::TabSheet1, "layoutor-vllabeldlg-text"},
        {Label, &TVlLabelDlg::TabSheet2, "layoutor-vllabeldlg-font"},
        {Shape, &TVlLabelDlg::TabSheet3, "layoutor-vllabeldlg-frame"},
        {Text, &TVlLabelDlg::TabSheet4, "layoutor-vllabeldlg-data"},
        {Report, &TVlLabelDlg::TabSheet5, "layoutor-vllabeldlg-page"},
    };
    // Gives the data page a chosen field to show.
    Text->SetDataField(QStringLiteral("firma"));
    for (const Shot& shot : shots)
        run(shot.element, [&](TVlLabelDlg& d) {
            d.PageControl1->setCurrentWidget(d.*shot.page);
            // Lets the newly chosen page be laid out and painted before the picture is taken.
            QApplication::processEvents();
            EXPECT_FALSE(d.grab().isNull());
            vx::test::saveScreenshot(&d, QString::fromLatin1(shot.name));
        });
}
