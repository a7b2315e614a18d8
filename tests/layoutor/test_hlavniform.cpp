// The editor's main window: grips, resizing with its size debts, moving against the edges,
// inserting by tool, deleting, zoom, the commands with their questions, and layouts opened
// from files.
#include "layoutor/TVlLabelDlg.h"
#include "layoutor/TNDlg.h"
#include "layoutor/layouthook.h"
#include "layoutor/layoutorhelp.h"

#include "platform/report/Bands.h"
#include "platform/report/DataObjects.h"
#include "platform/report/Elements.h"
#include "platform/report/ReportErrors.h"
#include "platform/report/TQuickRep.h"
#include "platform/win/HelpWindow.h"

#include "tests/layoutor/editorsupport.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QToolButton>

using namespace vx::report;
using namespace vx::win;
using vx::test::EditorTest;
using vx::test::whenShown;

namespace {

using Editor = EditorTest;

// Drives the editor's main window as a user would and checks the outcome in several places at
// once: the model's pixel bounds, the widgets, the registered elements and the Modified flag. The
// fixture gives each test a fresh form with one new layout, and PressAt moves the pointer before
// it presses, so later moves count from that point. Dialogs and message boxes are answered from
// inside the call that opens them, so whenShown and Answers must be prepared before the click.
// Several tests delete objects and afterwards use the old pointers as addresses to compare.
QRect boundsOf(const QWidget* w)
{
    return w->geometry();
}

TEST_F(Editor, SelectingPlacesTheEightGripsAroundTheElement)
{
    auto* shape = AddElement<TQRShape>(Radky, QRect(10, 10, 40, 20));
    PressAt(ScreenOf(shape));
    EXPECT_EQ(Form->SelectedElement, WidgetOf(shape));
    EXPECT_TRUE(Form->Dragging);
    EXPECT_EQ(Form->Label1->text(), QStringLiteral("x=10  y=10 (40×20)"));
    // A grip is 5 pixels wide and sits 2 pixels before its point of the outline: left 10 - 2 = 8,
    // middle 10 + 20 - 2 = 28, right 10 + 40 - 2 = 48, and likewise 8, 18 and 28 downwards.
    const std::pair<TGrip*, QPoint> expected[] = {
        {Form->PointLT, {8, 8}},  {Form->PointT, {28, 8}},   {Form->PointRT, {48, 8}},
        {Form->PointL, {8, 18}},  {Form->PointR, {48, 18}},  {Form->PointLB, {8, 28}},
        {Form->PointB, {28, 28}}, {Form->PointRB, {48, 28}},
    };
    for (const auto& [grip, corner] : expected) {
        // The grips must be children of the band, as the element is; otherwise the same
        // coordinates would mean another place on the screen.
        EXPECT_EQ(grip->parentWidget(), WidgetOf(Radky)) << grip->objectName().toStdString();
        EXPECT_EQ(grip->geometry(), QRect(corner, QSize(5, 5))) << grip->objectName().toStdString();
        EXPECT_TRUE(grip->isVisible());
    }
    // Releasing ends the drag but not the selection, wherever the pointer is.
    Form->MouseUpAt(0, 0);
    EXPECT_FALSE(Form->Dragging);

    // A press beside every element selects nothing and hides the grips.
    PressAt(Window->Surface()->mapToGlobal(QPoint(Window->Surface()->width() - 2, 2)));
    EXPECT_EQ(Form->SelectedElement, nullptr);
    EXPECT_FALSE(Form->PointLT->isVisible());
}

TEST_F(Editor, EachGripResizesFromItsSide)
{
    struct Row {
        TGrip* THlavniForm::*grip;
        QRect bounds; // after the pointer moved by (5, 3)
    };
    // The side opposite the grip stays put. PointLT moves left and top to 15 and 13 and shrinks
    // the size to 35×17, so the lower right corner stays at (50, 30); PointT ignores the
    // horizontal 5.
    const Row rows[] = {
        {&THlavniForm::PointLT, QRect(15, 13, 35, 17)}, {&THlavniForm::PointT, QRect(10, 13, 40, 17)},
        {&THlavniForm::PointRT, QRect(10, 13, 45, 17)}, {&THlavniForm::PointL, QRect(15, 10, 35, 20)},
        {&THlavniForm::PointR, QRect(10, 10, 45, 20)},  {&THlavniForm::PointLB, QRect(15, 10, 35, 23)},
        {&THlavniForm::PointB, QRect(10, 10, 40, 23)},  {&THlavniForm::PointRB, QRect(10, 10, 45, 23)},
    };
    for (const Row& row : rows) {
        // A new shape at the same start bounds for each row keeps the rows independent of the size
        // the previous grip left.
        auto* shape = AddElement<TQRShape>(Radky, QRect(10, 10, 40, 20));
        const QPoint p = ScreenOf(shape);
        PressAt(p);
        // The grips act on the selected element, so the shape is pressed and released first;
        // without the release the following move would belong to a drag of the shape.
        Form->MouseUpAt(p.x(), p.y());
        // The table holds pointers to members, and unique_ptr has no operator for them, hence the
        // dereference first.
        TGrip* grip = (*Form).*row.grip;
        // One pair of handlers serves the eight grips; the grip passed in tells which sides move
        // through its Code.
        Form->PointLTMouseDown(grip);
        EXPECT_EQ(Form->GripMode, grip->Code);
        Form->MouseMoveAt(p.x() + 5, p.y() + 3);
        Form->PointLTMouseUp(grip);
        const std::string name = grip->objectName().toStdString();
        EXPECT_EQ(boundsOf(WidgetOf(shape)), row.bounds) << name;
        EXPECT_EQ(shape->PixelBounds(), row.bounds) << name;
        EXPECT_EQ(Form->Label1->text(), QStringLiteral("x=%1  y=%2 (%3×%4)")
                                            .arg(row.bounds.left())
                                            .arg(row.bounds.top())
                                            .arg(row.bounds.width())
                                            .arg(row.bounds.height()))
            << name;
        // QRect::bottomRight() lies one pixel inside the true edge, so 1 is added before the
        // grip's offset of 2 is taken off. For PointRB this gives 10 + 45 - 2 = 53 across.
        EXPECT_EQ(Form->PointRB->pos(), row.bounds.bottomRight() + QPoint(1, 1) - QPoint(2, 2)) << name;
        // After the release the pointer moves the element no more.
        Form->MouseMoveAt(p.x() + 20, p.y() + 20);
        EXPECT_EQ(shape->PixelBounds(), row.bounds) << name;
    }
    EXPECT_TRUE(Form->Modified);
}

TEST_F(Editor, ASizePushedBelowOnePixelGrowsOnlyAfterThePointerCameBack)
{
    auto* shape = AddElement<TQRShape>(Radky, QRect(10, 10, 40, 20));
    const QPoint p = ScreenOf(shape);
    PressAt(p);
    Form->MouseUpAt(p.x(), p.y());
    // The lower right grip changes the size alone, so the top left corner must stay at (10, 10)
    // through the steps below.
    Form->PointLTMouseDown(Form->PointRB);
    struct Step {
        int dx, dy; // pointer from the press
        QSize size;
    };
    // The minimum is reached at dx = -39 and dy = -19.
    const Step steps[] = {
        {-50, -30, {1, 1}}, {-45, -25, {1, 1}}, {-39, -19, {1, 1}}, {-38, -18, {2, 2}}, {-30, -10, {10, 10}},
    };
    for (const Step& step : steps) {
        Form->MouseMoveAt(p.x() + step.dx, p.y() + step.dy);
        EXPECT_EQ(WidgetOf(shape)->size(), step.size) << step.dx;
        EXPECT_EQ(shape->PixelBounds(), QRect(QPoint(10, 10), step.size)) << step.dx;
    }
    Form->PointLTMouseUp(Form->PointRB);
    // A new press starts without debts.
    Form->PointLTMouseDown(Form->PointRB);
    // The pointer still stands at (-30, -10) from the first drag, so this step is (+5, +5) and
    // 10×10 becomes 15×15.
    Form->MouseMoveAt(p.x() - 25, p.y() - 5);
    EXPECT_EQ(shape->PixelBounds().size(), QSize(15, 15));
}

TEST_F(Editor, AMoveStopsAtTheBandsEdgesAndFollowsThePointerBackAtOnce)
{
    auto* text = AddElement<TQRLabel>(Radky, QRect(10, 10, 40, 20));
    const QPoint p = ScreenOf(text);
    PressAt(p);
    // From (10, 10) this step reaches x = 0 exactly, which is still allowed.
    Form->MouseMoveAt(p.x() - 10, p.y() - 4);
    EXPECT_EQ(text->PixelBounds(), QRect(0, 6, 40, 20));
    Form->MouseMoveAt(p.x() - 15, p.y() - 4); // past the left edge: the step is dropped
    EXPECT_EQ(text->PixelBounds(), QRect(0, 6, 40, 20));
    Form->MouseMoveAt(p.x() - 20, p.y() - 10); // past the left edge again, also upwards
    // The step is (-5, -6). Its vertical part alone would fit, 6 - 6 = 0, but a step past an edge
    // is dropped whole, so y stays 6.
    EXPECT_EQ(text->PixelBounds(), QRect(0, 6, 40, 20));
    Form->MouseMoveAt(p.x() - 17, p.y() - 10); // back: the element follows at once
    // The step counts from the last pointer position, -20 to -17, and gives 0 + 3 = 3. Unlike a
    // resize, a move keeps no debt for the dropped steps; with one, the element would still stand
    // at the edge.
    EXPECT_EQ(text->PixelBounds(), QRect(3, 6, 40, 20));
    EXPECT_EQ(boundsOf(WidgetOf(text)), QRect(3, 6, 40, 20));
    EXPECT_EQ(Form->PointLT->pos(), QPoint(1, 4));
    EXPECT_EQ(Form->Label1->text(), QStringLiteral("x=3  y=6 (40×20)"));
    Form->MouseUpAt(p.x() - 17, p.y() - 10);
    // After the release this move must have no effect, so the position below is still the one from
    // the drag.
    Form->MouseMoveAt(p.x(), p.y());
    EXPECT_EQ(text->PixelBounds().topLeft(), QPoint(3, 6));
    // The zoom-free bounds follow the pixels.
    EXPECT_NEAR(text->Bounds().left(), PixelsToTenthsMm(3), 0.01);
}

TEST_F(Editor, TheReportMovesOnScreenOnly)
{
    // Taken before the press, since the widget is compared with the start position and the model
    // with its unchanged value.
    const QRect stored = Report->PixelBounds();
    const QPoint p = ScreenOf(Report, QPoint(5, 5));
    PressAt(p);
    EXPECT_EQ(Form->SelectedElement, WidgetOf(Report));
    Form->MouseMoveAt(p.x() + 7, p.y() + 3);
    EXPECT_EQ(WidgetOf(Report)->pos(), stored.topLeft() + QPoint(7, 3));
    EXPECT_EQ(Report->PixelBounds(), stored);
    // As the model keeps its bounds, dragging the report gives nothing to save and must not lead
    // to a question about changes.
    EXPECT_FALSE(Form->Modified);
}

TEST_F(Editor, ToolsInsertIntoThePressedElementAndOpenTheProperties)
{
    auto* table = dynamic_cast<TADOTable*>(Layout->FindComponent(QStringLiteral("ADOTable1")));
    ASSERT_NE(table, nullptr);
    struct Row {
        QToolButton* THlavniForm::*tool;
        ComponentKind kind;
        QRect bounds;
        QString title;
    };
    // The label's bounds are left empty because its size comes from its font and caption and is
    // compared with AutoSizeExtent further down.
    const Row rows[] = {
        {&THlavniForm::SpeedButton2, ComponentKind::Label, QRect(),
         QStringLiteral("Vlastnosti objektu Textové pole")},
        {&THlavniForm::SpeedButton5, ComponentKind::DBText, QRect(10, 10, 70, 14),
         QStringLiteral("Vlastnosti objektu Databázové pole")},
        {&THlavniForm::SpeedButton9, ComponentKind::Shape, QRect(10, 10, 70, 30),
         QStringLiteral("Vlastnosti objektu obrazec")},
    };
    for (const Row& row : rows) {
        // Cleared for each row, or the flag set by the previous insertion would hide a tool that
        // fails to set it.
        Form->Modified = false;
        ((*Form).*row.tool)->click();
        const int before = Form->Elements.Count();
        const size_t children = Titul->Children().size();
        QString title;
        // The press below opens the dialog modally and returns after it is closed, so the answer
        // has to be queued before it.
        whenShown<TVlLabelDlg>([&](TVlLabelDlg& dialog) {
            title = dialog.windowTitle();
            // Button1 cancels the dialog. The checks after the press show that this drops the
            // dialog's edits and not the element, which stays inserted, registered and counted as
            // a change.
            dialog.Button1->click();
        });
        // The pressed point selects the parent, not the position: the new element lands at (10,
        // 10). At x = 200 the press clears the fields and shapes of the earlier rows, which end at
        // x = 80, and so hits the band itself.
        PressAt(ScreenOf(Titul, QPoint(200, 20)));
        ASSERT_EQ(Titul->Children().size(), children + 1);
        auto* made = static_cast<TReportControl*>(Titul->Children().back());
        EXPECT_EQ(made->Kind(), row.kind);
        // Parent and owner differ: the band holds the element as a child, while the layout owns
        // it.
        EXPECT_EQ(made->Owner(), Layout);
        EXPECT_EQ(title, row.title) << "the properties dialog is opened for the new element";
        // An insertion uses the tool up: SpeedButton4 is checked again, so the next press selects
        // instead of inserting a second element.
        EXPECT_TRUE(Form->SpeedButton4->isChecked());
        EXPECT_EQ(Form->Elements.Count(), before + 1);
        EXPECT_EQ(Form->FindElement(WidgetOf(made)), made);
        EXPECT_TRUE(Form->Modified);
        EXPECT_EQ(made->Left(), 10);
        EXPECT_EQ(made->Top(), 10);
        if (row.kind == ComponentKind::Label) {
            auto* label = static_cast<TQRLabel*>(made);
            EXPECT_EQ(label->Caption(), QStringLiteral("Zde napište text..."));
            EXPECT_TRUE(label->AutoSize());
            EXPECT_TRUE(label->Transparent());
            EXPECT_EQ(label->Font().Size(), 10);
            EXPECT_EQ(label->PixelBounds().size(), vx::layoutor::AutoSizeExtent(*label));
        } else {
            EXPECT_EQ(made->PixelBounds(), row.bounds);
        }
        if (row.kind == ComponentKind::DBText) {
            auto* text = static_cast<TQRDBText*>(made);
            // The field gets the catalogue's table without the dialog being confirmed.
            EXPECT_EQ(text->DataSet(), table);
            EXPECT_FALSE(text->AutoSize());
            EXPECT_TRUE(text->Transparent());
            EXPECT_EQ(text->Font().Size(), 10);
        }
    }
}

TEST_F(Editor, AToolPressedOutsideTheElementsInsertsNothing)
{
    const size_t components = Layout->Components().size();
    for (QToolButton* tool : {Form->SpeedButton2, Form->SpeedButton5, Form->SpeedButton9}) {
        tool->click();
        // Two misses are tried: the free surface at the right edge of the layout window, and a
        // label of the main window, which lies outside the layout altogether.
        PressAt(Window->Surface()->mapToGlobal(QPoint(Window->Surface()->width() - 2, 2)));
        PressAt(Form->Label1->mapToGlobal(QPoint(2, 2)));
        EXPECT_EQ(Layout->Components().size(), components);
        EXPECT_TRUE(tool->isChecked()) << "the tool stays down";
    }
    EXPECT_TRUE(Answers.calls().empty());
    EXPECT_FALSE(Form->Modified);
}

TEST_F(Editor, DeleteRemovesTextsAndShapesOnly)
{
    auto* text = AddElement<TQRLabel>(Radky, QRect(10, 10, 40, 20));
    auto* inner = AddElement<TQRShape>(text, QRect(2, 2, 5, 5)); // placed on the text
    auto* keep = AddElement<TQRShape>(Radky, QRect(100, 10, 40, 20));
    auto pressDelete = [this] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        // Calls the handler directly, which leaves keyboard focus out of this part; the end of the
        // test sends a real key.
        Form->FormKeyDown(&press);
    };
    for (TComponent* c : std::initializer_list<TComponent*>{Report, Titul, Radky}) {
        // The point (3, 3) misses the children: the bands start further inside the report, and the
        // text in Radky starts at (10, 10). The assertion on the selected element guards this
        // assumption.
        PressAt(ScreenOf(c, QPoint(3, 3)));
        ASSERT_EQ(Form->FindElement(Form->SelectedElement), c) << c->Name().toStdString();
        Form->MouseUpAt(0, 0);
        pressDelete();
        // The report and the bands ignore the key: component, widget and Modified stay as they
        // were.
        const auto& all = Layout->Components();
        EXPECT_NE(std::find(all.begin(), all.end(), c), all.end());
        EXPECT_NE(WidgetOf(c), nullptr);
        EXPECT_FALSE(Form->Modified);
    }
    const int before = Form->Elements.Count();
    // The inner shape covers 2 to 6 in both directions, so (30, 15) hits the text itself.
    PressAt(ScreenOf(text, QPoint(30, 15)));
    Form->MouseUpAt(0, 0);
    QWidget* widget = WidgetOf(text);
    pressDelete();
    const auto& children = Radky->Children();
    // The text is gone from the model by now; its pointer serves as an address to search for and
    // must not be dereferenced.
    EXPECT_EQ(std::find(children.begin(), children.end(), text), children.end());
    EXPECT_EQ(Form->Elements.Count(), before - 2) << "the text and the shape on it";
    EXPECT_EQ(Form->Elements.WindowOf(keep), WidgetOf(keep));
    EXPECT_EQ(Form->SelectedElement, nullptr);
    EXPECT_EQ(Window->FindWidget(inner), nullptr);
    // A leftover pair would lead later lookups to a widget that no longer belongs to the layout,
    // so the registry is searched by the old widget too.
    for (int i = 0; i < Form->Elements.Count(); ++i)
        EXPECT_NE(Form->Elements.At(i).first, widget);
    EXPECT_TRUE(Form->Modified);
    // The key reaches the handler from the layout window too.
    PressAt(ScreenOf(keep));
    Form->MouseUpAt(0, 0);
    // Without a focused child the window itself receives the key.
    QWidget* focus = Window->focusWidget() ? Window->focusWidget() : Window;
    QTest::keyClick(focus, Qt::Key_Delete);
    EXPECT_EQ(Form->Elements.WindowOf(keep), nullptr);
    // Radky held the text and the second shape; with both deleted nothing remains.
    EXPECT_TRUE(Radky->Children().empty());
}

TEST_F(Editor, TheZoomTakesTextsEndingInAPercentSign)
{
    QWidget* band = WidgetOf(Radky);
    const int width = Radky->Width();
    struct Row {
        QString text;
        int zoom;
    };
    // The rows build on each other: a rejected text keeps the zoom before it. "80" lacks the sign
    // and leaves 100, while "400%", "x%" and "0%" leave the 80 set by "80%".
    const Row rows[] = {{QStringLiteral("80"), 100},  {QStringLiteral("80%"), 80},
                        {QStringLiteral("400%"), 80}, {QStringLiteral("x%"), 80},
                        {QStringLiteral("0%"), 80},   {QStringLiteral("200%"), 200},
                        {QStringLiteral("100%"), 100}};
    for (const Row& row : rows) {
        Form->ComboBox1->setEditText(row.text);
        EXPECT_EQ(Report->Zoom(), row.zoom) << row.text.toStdString();
        // The expected width is computed from the one measured at 100 %, not from the previous
        // step, so rounding cannot add up over the rows.
        EXPECT_EQ(band->width(), int(std::lround(width * row.zoom / 100.0))) << row.text.toStdString();
    }
    EXPECT_EQ(Radky->Width(), width) << "the zoom came back to 100 %";
    // Zooming counts as a change of the layout, though the sizes are back where they began.
    EXPECT_TRUE(Form->Modified);
}

TEST_F(Editor, SaveReplacesTheExtensionAndAsksBeforeReplacingAFile)
{
    EXPECT_TRUE(Form->SpeedButton6->isEnabled());
    const QString wanted = Program.filePath(QStringLiteral("plan.txt"));
    const QString written = Program.filePath(QStringLiteral("plan.kpr"));
    {
        // The block closes the file, so its bytes are on disk before the editor looks at it.
        QFile old(written);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    Form->Modified = true;
    // "Ne" keeps the file.
    vx::test::answerFileDialog(wanted);
    // The answer is queued before the click, because the question appears while the save is
    // running.
    Answers.push(IDNO);
    Form->SpeedButton6Click();
    ASSERT_EQ(BoxTexts(), QStringList{QStringLiteral("Soubor již existuje. Přejete si ho přepsat?")});
    EXPECT_EQ(Answers.calls()[0].caption, CaptionQuestion);
    EXPECT_EQ(Answers.calls()[0].flags, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(vx::test::readFileBytes(written), QByteArray("old"));
    // A declined overwrite saves nothing, so the changes must still count as unsaved.
    EXPECT_TRUE(Form->Modified);
    // "Ano" writes the layout under the name with ".kpr".
    Answers.clear();
    vx::test::answerFileDialog(wanted);
    Answers.push(IDYES);
    Form->SpeedButton6Click();
    EXPECT_EQ(BoxTexts().size(), 1);
    // The typed ".txt" is replaced, not extended, and no file appears under the typed name.
    EXPECT_FALSE(QFile::exists(wanted));
    const std::unique_ptr<LayoutForm> read = ReadLayoutFile(written);
    ASSERT_NE(read, nullptr);
    EXPECT_NE(read->FindComponent(QStringLiteral("Radky")), nullptr);
    // The written file carries the marker NTS with the layout's type, while the layout being
    // edited must not gain it; otherwise a second save would start from a changed model.
    EXPECT_NE(read->FindComponent(QStringLiteral("NTS")), nullptr);
    EXPECT_EQ(Layout->FindComponent(QStringLiteral("NTS")), nullptr) << "the edited layout keeps no markers";
    EXPECT_FALSE(Form->Modified);
    // "Uložit jako": a name without an extension gets one; a new file needs no question.
    Answers.clear();
    EXPECT_TRUE(Form->SpeedButton11->isEnabled());
    EXPECT_EQ(Form->SpeedButton11->toolTip(), QStringLiteral("Uložit jako"));
    QString title;
    // Handled here rather than by answerFileDialog because the window title is read as well.
    whenShown<QFileDialog>([&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        dialog.selectFile(Program.filePath(QStringLiteral("druha")));
        static_cast<QDialog&>(dialog).accept();
    });
    Form->SpeedButton11Click();
    EXPECT_EQ(title, QStringLiteral("Uložit jako"));
    EXPECT_TRUE(Answers.calls().empty());
    const QString second = Program.filePath(QStringLiteral("druha.kpr"));
    EXPECT_TRUE(QFile::exists(second));
    EXPECT_EQ(Form->CurrentFileName, second);

    // The save icon then writes that file in place: no dialog, no question.
    ASSERT_TRUE(QFile::remove(second));
    Form->Modified = true;
    bool asked = false;
    // This handler is set once and stays waiting through the saves without a dialog, until the
    // last click of the test opens one and sets the flag. The whole stretch must fit into the ten
    // seconds of whenShown.
    whenShown<QFileDialog>([&](QFileDialog& dialog) {
        asked = true;
        dialog.reject();
    });
    Form->SpeedButton6Click();
    EXPECT_TRUE(QFile::exists(second));
    EXPECT_TRUE(Answers.calls().empty());
    EXPECT_FALSE(Form->Modified);
    // An opened layout too; a new one asks for its name again.
    ASSERT_TRUE(Form->OpenLayout(written));
    ASSERT_TRUE(QFile::remove(written));
    Form->SpeedButton6Click();
    EXPECT_TRUE(QFile::exists(written));
    EXPECT_TRUE(Answers.calls().empty());
    EXPECT_FALSE(asked);
    // NewLayout clears the file name, so the next save has to ask for one; the waiting handler
    // then rejects that dialog.
    ASSERT_TRUE(Form->NewLayout(vx::test::AddressListType));
    EXPECT_TRUE(Form->CurrentFileName.isEmpty());
    Form->SpeedButton6Click();
    EXPECT_TRUE(asked);
}

TEST_F(Editor, ExitAsksAndThenOffersToSaveChanges)
{
    struct Row {
        bool modified;
        std::vector<int> answers;
        QStringList boxes;
        bool closed;
    };
    const QString exit = QStringLiteral("Přejete si ukončit program?");
    const QString save = QStringLiteral("Sestava byla změněna. Přejete si ji uložit?");
    // The question about exit comes first and "no" ends the matter, so the third row shows one box
    // despite the changes. In the second row exit is confirmed, but cancelling the save question
    // keeps the program open. The row that closes the window comes last.
    const Row rows[] = {
        {false, {IDNO}, {exit}, false},
        {true, {IDYES, IDCANCEL}, {exit, save}, false},
        {true, {IDNO}, {exit}, false},
        {false, {IDYES}, {exit}, true},
    };
    for (const Row& row : rows) {
        if (!Form->isVisible())
            Form->show();
        Form->Modified = row.modified;
        Answers.clear();
        for (int answer : row.answers)
            Answers.push(answer);
        Form->SpeedButton10Click();
        EXPECT_EQ(BoxTexts(), row.boxes);
        EXPECT_EQ(Form->isVisible(), !row.closed);
        // The mouse hook lives as long as the window is open; left installed after closing, it
        // would go on receiving the mouse.
        EXPECT_EQ(IsMouseHookInstalled(), !row.closed);
    }
    EXPECT_FALSE(Window->isVisible()) << "the layout window goes with the program";
}

TEST_F(Editor, ExitWithChangesSavesWhenAskedTo)
{
    Form->Modified = true;
    const QString name = Program.filePath(QStringLiteral("konec.kpr"));
    // The answers are used in the order of the questions, so exit must be pushed before save.
    Answers.push(IDYES); // exit
    Answers.push(IDYES); // save
    vx::test::answerFileDialog(name);
    // Closing the window directly asks the same questions as the exit button.
    Form->close();
    EXPECT_FALSE(Form->isVisible());
    EXPECT_TRUE(QFile::exists(name));

    // The layout saved once is saved there again, without a dialog.
    Form->show();
    Form->Modified = true;
    // Removed so that its existence after the close shows a second write to the remembered name.
    ASSERT_TRUE(QFile::remove(name));
    Answers.clear();
    Answers.push(IDYES);
    Answers.push(IDYES);
    Form->close();
    EXPECT_FALSE(Form->isVisible());
    EXPECT_TRUE(QFile::exists(name));

    // A new layout's save dialog closed without a name keeps the program open.
    Form->show();
    ASSERT_TRUE(Form->NewLayout(vx::test::AddressListType));
    // NewLayout leaves the layout unmodified, and without a change there would be no question
    // about saving.
    Form->Modified = true;
    Answers.clear();
    Answers.push(IDYES);
    Answers.push(IDYES);
    whenShown<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    Form->close();
    EXPECT_TRUE(Form->isVisible());
    // A rejected file dialog stops the exit and leaves the changes marked, so they are not lost
    // silently.
    EXPECT_TRUE(Form->Modified);
}

TEST_F(Editor, NewAndOpenAskAboutChangesAndReplaceTheLayout)
{
    const QString save = QStringLiteral("Sestava byla změněna. Přejete si ji uložit?");
    Form->Modified = true;
    // Cancel: nothing else happens.
    Answers.push(IDCANCEL);
    Answers.push(IDCANCEL);
    // Both commands ask about the changes before they open their own dialog; the cancelled
    // question returns at once, so no dialog needs an answer here.
    Form->SpeedButton1Click();
    Form->SpeedButton8Click();
    EXPECT_EQ(BoxTexts(), (QStringList{save, save}));
    EXPECT_EQ(Form->State.CurrentLayout, Layout);

    // "Ne", then a new layout of the type: the earlier layout and its window are gone.
    Answers.clear();
    Answers.push(IDNO);
    // A QPointer turns null when its widget is destroyed, which makes the deletion visible; the
    // fixture's plain Window pointer cannot show it.
    QPointer<TSestava> earlierWindow = Window;
    whenShown<TNDlg>([](TNDlg& dialog) {
        // The catalogue holds one report type, so row 0 is the address list.
        dialog.ListView1->setCurrentRow(0);
        dialog.Button2->click();
    });
    Form->SpeedButton1Click();
    EXPECT_EQ(BoxTexts(), QStringList{save});
    EXPECT_TRUE(earlierWindow.isNull());
    // The layout is replaced, not added to the earlier one.
    EXPECT_EQ(Form->State.Layouts.size(), 1u);
    LayoutForm* made = Form->State.CurrentLayout;
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->FindComponent(QStringLiteral("Radky")), nullptr);
    EXPECT_FALSE(Form->Modified);
    // An entry owned by another layout would point to an object that went with the earlier layout.
    for (int i = 0; i < Form->Elements.Count(); ++i)
        EXPECT_EQ(Form->Elements.At(i).second->Owner(), made);
    EXPECT_EQ(Form->Elements.Count(), 3) << "the report and its two bands";
    TSestava* window = Form->CurrentLayoutWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->width(), Form->State.CurrentReport->Width() + 30);
    // QRect::bottom() is the last row inside the frame, so 1 is added to get the edge and 30 for
    // the gap.
    EXPECT_EQ(window->y(), Form->frameGeometry().bottom() + 1 + 30);
    EXPECT_EQ(window->x(), Form->frameGeometry().left() + 30);

    // The new layout's sub-detail band is bound to the catalogue's table and spans the margins.
    auto* rows = dynamic_cast<TQRSubDetail*>(made->FindComponent(QStringLiteral("Radky")));
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->DataSet(), made->FindComponent(QStringLiteral("ADOTable1")));
    EXPECT_EQ(rows->PixelBounds(), QRect(38, 78, 718, 40));

    // A file that cannot be read leaves the layout as it was.
    std::vector<QString> errors;
    // The sink collects the message in the test; it refers to the local vector, so the earlier
    // sink has to be put back before that vector ends.
    const ErrorSink previous = setErrorSink([&](const QString& m) { errors.push_back(m); });
    EXPECT_FALSE(Form->OpenLayout(Program.filePath(QStringLiteral("neni.kpr"))));
    setErrorSink(previous);
    EXPECT_EQ(errors.size(), 1u);
    // Reading must succeed before the current layout is given up; a failed open changes neither
    // the layout nor the registry.
    EXPECT_EQ(Form->State.CurrentLayout, made);
    EXPECT_EQ(Form->Elements.Count(), 3);
}

TEST_F(Editor, AnOpenedLayoutRegistersItsEditableElementsOnly)
{
    const QString path = Program.filePath(QStringLiteral("adresar.kpr"));
    // The sample comes from the source tree, so VEXLOR_SOURCE_DIR must be set; the copy keeps the
    // original out of the editor's reach.
    ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(qgetenv("VEXLOR_SOURCE_DIR")) +
                                QStringLiteral("/data/Tisk/adresar.kpr"),
                            path));
    QPointer<TSestava> earlierWindow = Window;
    vx::test::answerFileDialog(path);
    Form->SpeedButton8Click();
    EXPECT_TRUE(earlierWindow.isNull());
    LayoutForm* layout = Form->State.CurrentLayout;
    ASSERT_NE(layout, nullptr);
    ASSERT_NE(layout, Layout);
    EXPECT_EQ(Form->State.Record.NTS, vx::test::AddressListType);
    // WidgetOf and ScreenOf go through the fixture's Window, which pointed to the destroyed window
    // until now.
    Window = Form->CurrentLayoutWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
    int registered = 0;
    for (TComponent* c : layout->Components()) {
        // System data, expressions (the page numbers) and the table are shown, not edited.
        const bool editable = c->Kind() != ComponentKind::SysData && c->Kind() != ComponentKind::Expr &&
                              c->Kind() != ComponentKind::ADOTable;
        EXPECT_EQ(Form->Elements.WindowOf(c) != nullptr, editable) << c->Name().toStdString();
        registered += editable;
    }
    // The loop covers the components of this layout; the equal total also rules out extra entries
    // left from the earlier one.
    EXPECT_EQ(Form->Elements.Count(), registered);

    // A press on system data selects nothing.
    TComponent* dbText = layout->FindComponent(QStringLiteral("QRDBText1"));
    // A field is selected first, so that the press on the system data has a selection to clear.
    PressAt(ScreenOf(dbText));
    EXPECT_EQ(Form->FindElement(Form->SelectedElement), dbText);
    PressAt(ScreenOf(layout->FindComponent(QStringLiteral("QRSysData1"))));
    EXPECT_EQ(Form->SelectedElement, nullptr);
    EXPECT_FALSE(Form->PointLT->isVisible());
}

TEST_F(Editor, DoubleClickOpensThePropertiesOfTheSevenClasses)
{
    auto* label = AddElement<TQRLabel>(Radky, QRect(10, 10, 60, 16));
    auto* text = AddElement<TQRDBText>(Radky, QRect(100, 10, 60, 16));
    auto* shape = AddElement<TQRShape>(Radky, QRect(200, 10, 20, 16));
    // Create alone does not make an element editable; the group is registered by hand, while the
    // system data below gets a widget but no registration.
    auto* group = Layout->Create<TQRGroup>(Report, QStringLiteral("Skupina"));
    group->SetPixelBounds(QRect(38, 200, 718, 30));
    Form->RegisterElement(group);
    auto* data = Layout->Create<TQRSysData>(Radky);
    data->SetPixelBounds(QRect(300, 10, 60, 16));
    Window->SyncWidgets();
    struct Row {
        TComponent* component;
        QString title; // empty: no dialog
    };
    const Row rows[] = {
        {label, QStringLiteral("Vlastnosti objektu Textové pole")},
        {text, QStringLiteral("Vlastnosti objektu Databázové pole")},
        {shape, QStringLiteral("Vlastnosti objektu obrazec")},
        {Report, QStringLiteral("Nastavení stránky")},
        {Radky, QStringLiteral("Nastavení sekce")},
        {Titul, QStringLiteral("Vlastnosti objektu")},
        {group, QStringLiteral("Vlastnosti objektu")},
        {data, QString()},
    };
    for (const Row& row : rows) {
        QString title;
        // The handler is set for rows with a dialog; for the system data it would find none and
        // report a failure at its deadline.
        if (!row.title.isEmpty())
            whenShown<TVlLabelDlg>([&](TVlLabelDlg& dialog) {
                title = dialog.windowTitle();
                dialog.Button1->click();
            });
        // Two pixels inside the corner the component itself is hit, as its children start further
        // in.
        const QPoint p = ScreenOf(row.component, QPoint(2, 2));
        Form->DoubleClickAt(p.x(), p.y());
        EXPECT_EQ(title, row.title);
        EXPECT_FALSE(Form->Modified) << "Storno changes nothing";
    }
    // "Ok" marks the layout changed; a text that sizes itself takes its new caption's size.
    label->SetAutoSize(true);
    whenShown<TVlLabelDlg>([](TVlLabelDlg& dialog) {
        dialog.Memo1->setPlainText(QStringLiteral("Delší text štítku"));
        dialog.Button2->click();
    });
    const QPoint p = ScreenOf(label, QPoint(2, 2));
    Form->DoubleClickAt(p.x(), p.y());
    EXPECT_TRUE(Form->Modified);
    EXPECT_EQ(label->Caption(), QStringLiteral("Delší text štítku"));
    EXPECT_EQ(label->PixelBounds().size(), vx::layoutor::AutoSizeExtent(*label));
    EXPECT_EQ(WidgetOf(label)->size(), label->PixelBounds().size());
    // A right press does nothing.
    Form->Modified = false;
    // The shape is selected first, so the right press on the label would show up as a changed
    // selection.
    PressAt(ScreenOf(shape));
    Form->MouseUpAt(0, 0);
    Form->RightDownAt(p.x(), p.y());
    EXPECT_EQ(Form->FindElement(Form->SelectedElement), shape);
    EXPECT_FALSE(Form->Modified);
}

TEST_F(Editor, PreviewAndSaveNeedALayout)
{
    // Without a firm opened by the program the preview shows the report's pages without data,
    // and says why.
    auto* label = AddElement<TQRLabel>(Titul, QRect(10, 10, 120, 16));
    label->SetCaption(QStringLiteral("Adresy firem"));
    int pages = 0;
    bool finished = false;
    QImage picture;
    whenShown<QPrintPreviewDialog>([&](QPrintPreviewDialog& preview) {
        auto* view = preview.findChild<QPrintPreviewWidget*>();
        // The pages are made while the preview is running, so the handler waits for the count; a
        // missing view ends the condition before it is used.
        finished = view && QTest::qWaitFor([&] { return view->pageCount() > 0; }, 10000);
        pages = view ? view->pageCount() : 0;
        if (view) {
            view->setZoomMode(QPrintPreviewWidget::FitToWidth);
            picture = view->grab().toImage();
        }
        preview.reject();
    });
    // Returns after the handler has rejected the preview, so the values it collected can be
    // checked from here on.
    Form->SpeedButton7Click();
    EXPECT_TRUE(finished);
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(BoxTexts(), QStringList{"Náhled je bez dat: program Vexlor zatím neotevřel žádnou firmu."});
    ASSERT_EQ(Answers.calls().size(), 1u);
    EXPECT_EQ(Answers.calls()[0].caption, CaptionInformation);
    // The title's text is drawn: the page holds more than white paper.
    bool inked = false;
    // The title band is at the top, so the upper quarter is enough; the two outermost pixel
    // columns on each side are skipped, and a grey value below 100 counts as ink. The search ends
    // at the first such pixel.
    for (int y = 0; y < picture.height() / 4 && !inked; ++y)
        for (int x = 2; x < picture.width() - 2 && !inked; ++x)
            inked = qGray(picture.pixel(x, y)) < 100;
    EXPECT_TRUE(inked);
    EXPECT_FALSE(Form->Modified);
    // The fixture's form goes before a second main window is made; the fixture's layout and band
    // pointers must not be used after this. The reset in TearDown then finds nothing to delete.
    Form.reset();
    Answers.clear();
    THlavniForm fresh;
    // A new main window has no layout, and without one there is nothing to save or preview.
    EXPECT_FALSE(fresh.SpeedButton6->isEnabled());
    EXPECT_FALSE(fresh.SpeedButton7->isEnabled());
    EXPECT_EQ(fresh.windowTitle(), QStringLiteral("Editor tiskových sestav"));
    EXPECT_EQ(fresh.ComboBox1->currentText(), QStringLiteral("100%"));
    EXPECT_EQ(fresh.ComboBox1->count(), 9);
    EXPECT_TRUE(fresh.SpeedButton4->isChecked());
    EXPECT_EQ(fresh.SpeedButton2->toolTip(), QStringLiteral("Textové pole"));
    EXPECT_EQ(fresh.SpeedButton5->toolTip(), QStringLiteral("Databázové pole"));
    EXPECT_EQ(fresh.SpeedButton9->toolTip(), QStringLiteral("Rámeček"));
    EXPECT_EQ(fresh.SpeedButton9->geometry(), QRect(308, 1, 32, 32));
    EXPECT_EQ(fresh.ComboBox1->width(), 70);
    fresh.show();
    EXPECT_EQ(fresh.height(), 95);
    // The width is that of the screen's free area, so it is compared with the screen and not with
    // a fixed number.
    EXPECT_EQ(fresh.width(), fresh.screen()->availableGeometry().width());
    EXPECT_TRUE(Answers.calls().empty());
}

} // namespace

namespace {

// F1 in the editor's main window, its layout window and its dialogs opens the editor's page of
// the program's help, from the program folder's "Help".
TEST_F(Editor, F1InTheEditorsWindowsOpensTheEditorsPage)
{
    InstallLayoutorHelp();
    // Checks the path set by the installation first; the next step points the help to the source
    // tree, where the real pages are.
    EXPECT_EQ(applicationHelpFile(), QDir(Program.path()).filePath(QStringLiteral("Help")));
    setApplicationHelpFile(
        QDir(qEnvironmentVariable("VEXLOR_SOURCE_DIR")).filePath(QStringLiteral("data/Help")));
    TVlLabelDlg label;
    TNDlg chooser;
    for (QWidget* window : std::initializer_list<QWidget*>{Form.get(), Window, &label, &chooser}) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        // A help window left from the previous round would satisfy the check below without F1
        // having worked; deleting a null pointer does nothing.
        delete currentHelpWindow();
        window->show();
        window->activateWindow();
        // The key goes to the focused widget, and focus is settled once the window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, Qt::Key_F1);
        ASSERT_NE(currentHelpWindow(), nullptr);
        EXPECT_EQ(currentHelpWindow()->currentPage(), QString::fromLatin1(LayoutorHelpPage));
        // Hidden so that the next window in the list can become the active one.
        window->hide();
    }
    delete currentHelpWindow();
    // The help key and the help file are shared by the whole program, so they are cleared for the
    // tests that follow.
    installHelpKey({});
    setApplicationHelpFile(QString());
}

} // namespace
