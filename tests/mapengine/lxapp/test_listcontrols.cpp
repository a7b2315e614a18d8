// The edit list, the tree list with its frame and the colour combo.

#include "mapengine/lxapp/CColorComboBoxEx.h"
#include "mapengine/lxapp/CEditListCtrl.h"
#include "mapengine/lxapp/CTreeListCtrl.h"

#include "common/TestSupport.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Presses and releases the left button at a point in viewport coordinates. Item views take mouse
// input through their viewport, so the events go there and not to the view. sendEvent delivers
// them at once, and the final processEvents runs what the click has queued, so the caller can
// check the result straight away.
void click(QAbstractItemView* view, const QPoint& at)
{
    QWidget* target = view->viewport();
    const QPointF global = target->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    // The last button argument is the state after the event: nothing is held once the left button
    // is up.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
    QApplication::processEvents();
}

// Sends a key press without a release. The widget is not touched after the event, so the key may
// close it, as Return does with an in-place editor.
void key(QWidget* w, int code)
{
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::processEvents();
}

// A dialog that answers the list's questions as a test sets them and records the notices.
class ListParent : public QWidget, public CEditListHandler {
public:
    // Builds rows 0 to 2 with the speeds 50, 51 and 52 and leaves column 2 empty. The object name
    // serves as the control number: "2037" comes back as m_ControlID 2037 in the notices.
    ListParent()
    {
        resize(420, 240);
        list = new CEditListCtrl(this);
        list->setObjectName("2037");
        list->setGeometry(5, 5, 410, 230);
        list->InsertColumn(0, "Typ silnice", 0, 150);
        list->InsertColumn(1, "Rychlost", 1, 100);
        list->InsertColumn(2, "Jiné", 0, 100);
        for (int row = 0; row < 3; ++row) {
            list->InsertItem(row, QString("Silnice %1").arg(row));
            list->SetItemText(row, 1, QString::number(50 + row));
        }
        show();
        QApplication::processEvents();
    }
    // Column 0 refuses editing, column 2 gets a drop-down list and the rest a line edit. Each
    // question is recorded, so a test can tell a click that only selected a row from one that
    // tried to edit.
    int OnAskEditType(CEditListCtrl*, int row, int column) override
    {
        asked.push_back({row, column});
        return column == 0 ? EditTypeNone : column == 2 ? EditTypeCombo : EditTypeEdit;
    }
    // Each entry pairs a text with a number that comes back as m_ItemData. m_Selected is an index,
    // so 1 preselects "druhá".
    bool OnGetComboStringList(CEditListCtrl*, TComboRequest* request) override
    {
        request->m_pList->append({"první", 11});
        request->m_pList->append({"druhá", 22});
        request->m_Selected = 1;
        return true;
    }
    // The notice is recorded before the answer, so refused edits are seen as well. The returned
    // value decides whether the list takes the new text into the cell.
    bool OnEndLabelEdit(CEditListCtrl*, const TListEditNotice& notice) override
    {
        notices.push_back(notice);
        return accept;
    }
    // visualRect answers in viewport coordinates, the same ones that click expects.
    QPoint cell(int row, int column) const
    {
        return list->visualRect(list->model()->index(row, column)).center();
    }

    // A child of this widget, so Qt deletes it together with the dialog.
    CEditListCtrl* list;
    bool accept = true;
    // Row and column of each OnAskEditType call, in the order of the calls.
    std::vector<std::pair<int, int>> asked;
    std::vector<TListEditNotice> notices;
};

TEST(EditList, AClickSelectsTheRowAndTheNextOneEditsTheCellTheParentChooses)
{
    ListParent parent;
    // Row 1 does not have the focus yet, so this click only selects it, and the parent is not even
    // asked for an edit type.
    click(parent.list, parent.cell(1, 1));
    EXPECT_EQ(parent.list->GetFocusedItem(), 1);
    EXPECT_TRUE(parent.list->topLevelItem(1)->isSelected());
    EXPECT_EQ(parent.list->InPlaceEditor(), nullptr);
    EXPECT_TRUE(parent.asked.empty());

    // Column 0 is not editable for this parent.
    click(parent.list, parent.cell(1, 0));
    EXPECT_EQ(parent.list->InPlaceEditor(), nullptr);
    ASSERT_EQ(parent.asked.size(), 1u);
    EXPECT_EQ(parent.asked[0], std::make_pair(1, 0));

    // The row already has the focus from the first click, so this one goes on to the question, and
    // column 1 answers with a line edit.
    click(parent.list, parent.cell(1, 1));
    auto* edit = qobject_cast<QLineEdit*>(parent.list->InPlaceEditor());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->objectName(), "1");
    EXPECT_EQ(edit->text(), "51");
    // The whole text starts out selected, so typing replaces the old value.
    EXPECT_EQ(edit->selectedText(), "51");
    edit->setText("77");
    key(edit, Qt::Key_Return);
    // Exactly one notice: closing the editor after Return must not report the same edit again.
    ASSERT_EQ(parent.notices.size(), 1u);
    const TListEditNotice& n = parent.notices[0];
    EXPECT_EQ(n.m_ControlID, 2037);
    EXPECT_EQ(n.m_Row, 1);
    EXPECT_EQ(n.m_Column, 1);
    EXPECT_EQ(n.m_Text, std::optional<QString>("77"));
    // The parent accepted, so the list itself has written the text into the cell; the handler
    // never does.
    EXPECT_EQ(parent.list->GetItemText(1, 1), "77");
    // The check for a null editor waits for one more pass of the event loop, which leaves room for
    // a deferred removal.
    QApplication::processEvents();
    EXPECT_EQ(parent.list->InPlaceEditor(), nullptr);
}

TEST(EditList, EscapeAndARefusingParentKeepTheCell)
{
    ListParent parent;
    for (bool escape : {true, false}) {
        SCOPED_TRACE(escape);
        parent.notices.clear();
        // Comes to the same as accept = escape. In the Escape round the parent would agree, so
        // only the key can save the old text; in the Return round only the refusal can.
        parent.accept = !escape ? false : true;
        parent.list->setCurrentItem(parent.list->topLevelItem(2));
        ASSERT_TRUE(parent.list->EditLabel(2, 1));
        auto* edit = qobject_cast<QLineEdit*>(parent.list->InPlaceEditor());
        ASSERT_NE(edit, nullptr);
        edit->setText("abc");
        key(edit, escape ? Qt::Key_Escape : Qt::Key_Return);
        ASSERT_EQ(parent.notices.size(), 1u);
        // A cancelled edit is reported too, but without a text. An empty optional therefore means
        // "cancelled", which differs from an edit that ended with an empty string.
        EXPECT_EQ(parent.notices[0].m_Text.has_value(), !escape);
        EXPECT_EQ(parent.list->GetItemText(2, 1), "52");
    }
}

TEST(EditList, TheDropDownListOffersTheParentsEntriesAndReportsTheChosenData)
{
    ListParent parent;
    // EditLabel opens the editor directly, without the selecting click that the mouse needs first.
    ASSERT_TRUE(parent.list->EditLabel(0, 2));
    auto* combo = qobject_cast<QComboBox*>(parent.list->InPlaceEditor());
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentText(), "druhá");
    combo->setCurrentIndex(0);
    // Taking the focus away from the combo ends the edit and reports it; no key is needed.
    parent.list->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(parent.notices.size(), 1u);
    EXPECT_EQ(parent.notices[0].m_Text, std::optional<QString>("první"));
    // 11 is the number that OnGetComboStringList gave to "první", so the parent can identify the
    // choice without comparing texts.
    EXPECT_EQ(parent.notices[0].m_ItemData, 11);
    EXPECT_EQ(parent.list->GetItemText(0, 2), "první");
}

TEST(EditList, SortTextItemsMovesWholeRowsWithoutRegardToCase)
{
    ListParent parent;
    const QStringList names{"b", "A", "c"};
    for (int row = 0; row < 3; ++row) {
        parent.list->SetItemText(row, 0, names[row]);
        parent.list->SetItemData(row, row);
    }
    // Joins both texts and the item data of a row, so a sort that moved only the key column would
    // show. "A/51/1" is the former row 1 with its speed 51 and its data 1.
    auto column0 = [&] {
        QStringList out;
        for (int row = 0; row < 3; ++row)
            out << parent.list->GetItemText(row, 0) + "/" + parent.list->GetItemText(row, 1) + "/" +
                       QString::number(parent.list->GetItemData(row));
        return out;
    };
    EXPECT_TRUE(parent.list->SortTextItems(0, true));
    EXPECT_EQ(column0(), QStringList({"A/51/1", "b/50/0", "c/52/2"}));
    EXPECT_TRUE(parent.list->SortTextItems(0, false));
    EXPECT_EQ(column0(), QStringList({"c/52/2", "b/50/0", "A/51/1"}));
    // Sorting reports failure for a column that the list does not have, and for a range that
    // starts and ends at row 2 and so has nothing to order.
    EXPECT_FALSE(parent.list->SortTextItems(5, true));
    EXPECT_FALSE(parent.list->SortTextItems(0, true, 2, 2));
}

TEST(EditList, AnEmptyListShowsItsText)
{
    ListParent parent;
    parent.list->DeleteAllItems();
    // Both pictures are taken with the list empty, so the warning text is the only thing that can
    // make them differ.
    const QImage plain = parent.list->grab().toImage();
    parent.list->SetEmptyListWarning("Seznam je prázdný");
    const QImage withText = parent.list->grab().toImage();
    EXPECT_NE(plain, withText);
    vx::test::saveScreenshot(parent.list, "lxapp_editlist_empty");
}

// A frame in a dialog, with the release function counting its calls.
struct TreeFixture {
    // Static, because Release is called without a fixture object. All fixtures share this record
    // and each constructor clears it, so creating a second fixture in a test wipes what the first
    // one has collected.
    static inline std::vector<std::uintptr_t> released;
    static void Release(std::uintptr_t data) { released.push_back(data); }

    // Puts a plain widget named "2002" into the dialog and lets the frame take over its place, as
    // a dialog template with a custom control would. The release function is set before any item
    // exists, so no deletion can go unrecorded.
    explicit TreeFixture(bool sortable = true)
    {
        dialog.resize(500, 300);
        auto* placeholder = new QWidget(&dialog);
        placeholder->setObjectName("2002");
        placeholder->setGeometry(10, 10, 480, 280);
        frame = new CTreeListFrame(&dialog);
        EXPECT_TRUE(frame->SubclassDlgItem(2002, &dialog, sortable));
        frame->m_pReleaseFunction = &Release;
        tree = &frame->Tree();
        tree->InsertColumn(0, "Čas", 0, 80);
        tree->InsertColumn(1, "Vzdálenost", 1, 90);
        tree->InsertColumn(2, "Popis nalezené trasy", 0, 200);
        released.clear();
        dialog.show();
        QApplication::processEvents();
    }
    // Reads the top level only; children have to be checked through their parent.
    QStringList topTexts(int column) const
    {
        QStringList out;
        for (int row = 0; row < tree->topLevelItemCount(); ++row)
            out << tree->GetItemText(row, column);
        return out;
    }
    // Owns the frame, which is created as its child. The tree belongs to the frame, so both
    // pointers below are valid as long as the dialog lives.
    QWidget dialog;
    CTreeListFrame* frame;
    CTreeListCtrl* tree;
};

TEST(TreeList, ColumnTextsArePartsOfOneText)
{
    TreeFixture f;
    EXPECT_EQ(f.frame->geometry(), QRect(10, 10, 480, 280));
    EXPECT_EQ(f.frame->objectName(), "2002");
    HTREEITEM item = f.tree->InsertItem("7:05");
    ASSERT_TRUE(f.tree->SetItemText(item, 2, "Praha"));
    // A record keeps all its columns in one string, split by the character U+00B6. Setting column
    // 2 of an item that has only column 0 adds the missing separators, so column 1 exists and is
    // empty.
    EXPECT_EQ(f.tree->Record(item)->m_Text, QString("7:05") + QChar(0xB6) + QChar(0xB6) + "Praha");
    EXPECT_EQ(f.tree->GetItemText(item, 1), "");
    EXPECT_EQ(f.tree->GetItemText(item, 2), "Praha");
    EXPECT_EQ(f.tree->GetItemText(item, 7), "");
    // A text with separators fills several columns.
    f.tree->SetItemText(item, 0, QString("a") + QChar(0xB6) + "b");
    // Column 0 was "7:05" and is now two parts, so the record has become a, b, an empty part and
    // "Praha". The later texts move one column to the right, and "Praha" is found in column 3
    // although the tree shows only columns 0 to 2.
    EXPECT_EQ(f.tree->GetItemText(item, 1), "b");
    EXPECT_EQ(f.tree->GetItemText(item, 3), "Praha");
    EXPECT_EQ(QString::fromUtf16(f.tree->GetColumnText(1)), "Vzdálenost");
    EXPECT_EQ(f.tree->GetColumnAlign(1), 1);
    // The sum of the column widths: 80 + 90 + 200.
    EXPECT_EQ(f.tree->GetColumnsWidth(), 370);
    EXPECT_FALSE(f.tree->SetItemText(nullptr, 0, "x"));
}

TEST(TreeList, NaturalOrderAndHeaderMarks)
{
    // Runs of digits compare as numbers: "item 10" follows "item 2" because 10 > 2, although the
    // character 1 comes before 2. Letters compare without regard to case, so "a" precedes "B", and
    // in "Item 3" against "item 2" the digits decide. A text that is the beginning of another
    // comes first.
    const struct {
        const char* first;
        const char* second;
        int order;
    } cases[] = {
        {"item 1", "item 2", -1},
        {"item 10", "item 2", 1},
        {"item 2", "item 2", 0},
        {"a", "B", -1},
        {"B", "a", 1},
        {"x", "x5", -1},
        {"A2", "b1", -1},
        {"Item 3", "item 2", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.second);
        EXPECT_EQ(CTreeListCtrl::CompareFunc(c.first, c.second, true), c.order);
        // Descending order is the exact negation, so equal texts still give 0.
        EXPECT_EQ(CTreeListCtrl::CompareFunc(c.first, c.second, false), -c.order);
    }

    TreeFixture f;
    // Neither the items nor their children are inserted in order, so each sort has something to
    // move on both levels.
    for (const char* text : {"item 2", "item 10", "item 1"}) {
        HTREEITEM item = f.tree->InsertItem(text);
        f.tree->InsertItem("B", item);
        f.tree->InsertItem("a", item);
    }
    // SortMark gives 0 for ascending, 1 for descending and -1 for a column that does not carry the
    // mark.
    EXPECT_EQ(f.tree->SortMark(0), 0);
    // The first column carries the ascending mark: a click sorts descending.
    emit f.tree->header()->sectionClicked(0);
    EXPECT_EQ(f.topTexts(0), QStringList({"item 10", "item 2", "item 1"}));
    EXPECT_EQ(f.tree->SortMark(0), 1);
    emit f.tree->header()->sectionClicked(0);
    EXPECT_EQ(f.topTexts(0), QStringList({"item 1", "item 2", "item 10"}));
    // Sorting reaches the children as well: they went in as "B", "a" and now stand in ascending
    // order like their parents.
    EXPECT_EQ(f.tree->GetItemText(f.tree->GetTreeItem(0)->child(0), 0), "a");
    EXPECT_EQ(f.tree->GetItemText(f.tree->GetTreeItem(0)->child(1), 0), "B");
    // A click on another column moves the mark there and starts with ascending; only a repeated
    // click on the marked column turns the order round.
    emit f.tree->header()->sectionClicked(2);
    EXPECT_EQ(f.tree->SortMark(0), -1);
    EXPECT_EQ(f.tree->SortMark(2), 0);

    // A frame that is not sortable ignores clicks.
    TreeFixture fixed(false);
    fixed.tree->InsertItem("b");
    fixed.tree->InsertItem("a");
    emit fixed.tree->header()->sectionClicked(0);
    EXPECT_EQ(fixed.topTexts(0), QStringList({"b", "a"}));
}

TEST(TreeList, DeletingReleasesEveryRecordOnceAndCopiesRefuseItemsWithChildren)
{
    TreeFixture f;
    // The argument before the parent is the user data, here 1 to 4. These numbers identify the
    // items in the release record below.
    HTREEITEM parent = f.tree->InsertItem(0, "Start", -1, -1, 0, 0, 1, nullptr, TVI_LAST);
    f.tree->InsertItem(0, "a", -1, -1, 0, 0, 2, parent, TVI_LAST);
    f.tree->InsertItem(0, "b", -1, -1, 0, 0, 3, parent, TVI_LAST);
    HTREEITEM leaf = f.tree->InsertItem(0, "Cíl", -1, -1, 0, 0, 4, nullptr, TVI_LAST);
    ASSERT_EQ(f.tree->GetItemCount(), 4);

    // Neither call takes an item with children, and the unchanged count shows that nothing was
    // copied halfway.
    EXPECT_EQ(f.tree->CopyItem(parent), nullptr);
    EXPECT_EQ(f.tree->MoveItem(parent), nullptr);
    EXPECT_EQ(f.tree->GetItemCount(), 4);
    HTREEITEM copy = f.tree->CopyItem(leaf, nullptr, TVI_FIRST);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(f.tree->GetListItem(copy), 0);
    EXPECT_EQ(f.tree->GetItemCount(), 5);
    // The copy carries the user data of its source, so two items now hold 4.
    EXPECT_EQ(f.tree->GetItemData(copy), 4u);
    // Moving hands the user data over: nothing is released.
    HTREEITEM moved = f.tree->MoveItem(copy, parent);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(f.tree->GetItemCount(), 5);
    EXPECT_TRUE(TreeFixture::released.empty());
    // Only top-level items have a list row; the moved one is a child now and gives -1.
    EXPECT_EQ(f.tree->GetListItem(moved), -1);
    // Gives the moved item a number of its own, since its 4 could not be told from that of the
    // leaf in the release record.
    f.tree->SetItemData(moved, 5);

    EXPECT_TRUE(f.tree->DeleteItem(parent));
    EXPECT_EQ(TreeFixture::released.size(), 4u);
    EXPECT_EQ(f.tree->GetItemCount(), 1);
    f.tree->DeleteAllItems();
    // Children are released before their parent: 2, 3 and the moved 5, then 1. The 4 follows from
    // DeleteAllItems, which finds only the leaf left.
    EXPECT_EQ(TreeFixture::released, (std::vector<std::uintptr_t>{2, 3, 5, 1, 4}));
    EXPECT_EQ(f.tree->GetItemCount(), 0);
    EXPECT_EQ(f.tree->GetListItem(nullptr), 0);
    EXPECT_FALSE(f.tree->DeleteItem(0));
}

TEST(TreeList, DeletingAnItemWithTwoChildrenCallsTheReleaseThreeTimes)
{
    TreeFixture f;
    HTREEITEM parent = f.tree->InsertItem("p");
    f.tree->SetItemData(parent, 1);
    f.tree->SetItemData(f.tree->InsertItem("c1", parent), 2);
    f.tree->SetItemData(f.tree->InsertItem("c2", parent), 3);
    // A sibling that must survive, so the count of 1 shows that only the parent's own branch was
    // removed.
    f.tree->InsertItem("other");
    EXPECT_TRUE(f.tree->DeleteItem(parent));
    EXPECT_EQ(TreeFixture::released.size(), 3u);
    EXPECT_EQ(f.tree->GetItemCount(), 1);
}

TEST(TreeList, LongTextsAreCutAndRowsPaintInTheirColoursAndFonts)
{
    const QFontMetrics metrics(QApplication::font());
    const QString text = "Dálnice D1 směr Brno, Vídeň";
    // Just wide enough for "Dálnice D1". The three dots have to fit into the same width, so fewer
    // than these ten characters can remain.
    const int width = metrics.horizontalAdvance("Dálnice D1");
    const QString cut = CTreeListCtrl::FitText(text, metrics, width);
    EXPECT_TRUE(cut.endsWith("..."));
    EXPECT_TRUE(text.startsWith(cut.chopped(3)));
    EXPECT_LT(cut.size() - 3, QString("Dálnice D1").size());
    EXPECT_EQ(CTreeListCtrl::FitText("D1", metrics, width), "D1");

    TreeFixture f;
    f.frame->SetEmptyText("Žádná trasa");
    const QImage empty = f.tree->viewport()->grab().toImage();
    EXPECT_EQ(empty.pixelColor(5, 5), QColor(248, 248, 224));
    HTREEITEM start = f.tree->InsertItem("7:00");
    f.tree->SetItemText(start, 2, "Začátek trasy (Praha)");
    f.tree->SetItemBold(start, true);
    HTREEITEM road = f.tree->InsertItem("7:05", start);
    f.tree->SetItemText(road, 2, text + ", " + text);
    f.tree->SetItemItalic(road, true);
    // Colour values have red in the lowest byte, as in a Windows COLORREF: 0x0000C0 is red 192,
    // and 0xC00000 below is blue 192.
    f.tree->SetItemColor(road, 0x0000C0);
    HTREEITEM end = f.tree->InsertItem("8:10");
    f.tree->SetItemText(end, 2, "Konec trasy");
    f.tree->SetItemColor(end, 0xC00000);
    // The red row is a child of the first item and is painted only when its parent is expanded.
    f.tree->expandAll();
    QApplication::processEvents();
    const QImage rows = f.tree->viewport()->grab().toImage();
    // Looks for at least one pixel of each colour anywhere in the picture, so the check does not
    // depend on the font or the row height. Both colours have 192 in their main channel, well
    // above the limit of 150.
    bool red = false;
    bool blue = false;
    for (int y = 0; y < rows.height(); ++y)
        for (int x = 0; x < rows.width(); ++x) {
            const QColor c = rows.pixelColor(x, y);
            red = red || (c.red() > 150 && c.green() < 60 && c.blue() < 60);
            blue = blue || (c.blue() > 150 && c.red() < 60 && c.green() < 60);
        }
    EXPECT_TRUE(red);
    EXPECT_TRUE(blue);
    vx::test::saveScreenshot(&f.dialog, "lxapp_treelist");

    // The column area scrolls in steps of six pixels.
    f.tree->setColumnWidth(2, 900);
    // The columns now need 80 + 90 + 900 = 1070 pixels, while the frame is 480 wide.
    EXPECT_TRUE(f.frame->HorizontalScrollVisible());
    EXPECT_EQ(f.tree->horizontalScrollBar()->objectName(), "377");
    EXPECT_EQ(f.tree->horizontalScrollBar()->singleStep(), 6);
    // Rounds a width up to a whole number of steps: 7 needs two steps of 6, which is 12.
    EXPECT_EQ(CTreeListFrame::StretchWidth(7, 6), 12);
    // Stands for dragging the slider to 7, which lies between two steps; the bar must settle on a
    // multiple of 6.
    emit f.tree->horizontalScrollBar()->sliderMoved(7);
    EXPECT_EQ(f.tree->horizontalScrollBar()->value() % 6, 0);
}

class ColourParent : public QWidget, public CCtlColorHandler {
public:
    bool OnCtlColor(QWidget* control, QColor* text, QColor* background) override
    {
        // False leaves both colours unset and tells the control to keep its normal palette.
        if (control->objectName() != "2040")
            return false;
        *text = QColor(128, 0, 0);
        *background = QColor(248, 248, 224);
        return true;
    }
};

TEST(ColorCombo, TheParentChoosesTheColours)
{
    ColourParent parent;
    auto* coloured = new CColorComboBoxEx(&parent);
    coloured->setObjectName("2040");
    auto* plain = new CColorComboBoxEx(&parent);
    plain->setObjectName("2041");
    // The object names are set after construction, so a combo cannot have got its colours in the
    // constructor; it has to ask by the time the parent has been shown.
    parent.show();
    QApplication::processEvents();
    EXPECT_EQ(coloured->palette().color(QPalette::Text), QColor(128, 0, 0));
    EXPECT_EQ(coloured->palette().color(QPalette::Base), QColor(248, 248, 224));
    EXPECT_EQ(plain->palette().color(QPalette::Base), QPalette().color(QPalette::Base));
}

} // namespace
