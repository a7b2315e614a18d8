// Dates typed whole into the date field, as a planner types them.

#include "platform/win/DateEdit.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The states the field can be in when typing begins: just focused, all selected by a call, or all
// selected by keys from the end, which leaves the cursor at the start.
enum class Start { FieldFocused, AllSelected, SelectedFromTheEnd };

} // namespace

TEST(DateEdit, TakesADateTypedWhole)
{
    // Every row starts from 5.3.2003, so a lone "7" replaces just the day and gives 7.3.2003, and
    // "abc" leaves the date as it was.
    const struct {
        const char* typed;
        QDate expected;
    } cases[] = {
        {"2.3.2003", QDate(2003, 3, 2)},   {"20.12.2026", QDate(2026, 12, 20)},
        {"05.03.2003", QDate(2003, 3, 5)}, {"31.12.2026", QDate(2026, 12, 31)},
        {"12.1.2027", QDate(2027, 1, 12)}, {"3.11.2026", QDate(2026, 11, 3)},
        {"7", QDate(2003, 3, 7)},          {"abc", QDate(2003, 3, 5)}, // letters change nothing
    };
    for (Start start : {Start::FieldFocused, Start::AllSelected, Start::SelectedFromTheEnd})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.typed) + " start " + std::to_string(int(start)));
            // A new field for each row, so no cursor, selection or half-typed section is left from
            // the row before.
            vx::win::DateEdit edit;
            edit.setDisplayFormat(QStringLiteral("d.M.yyyy"));
            edit.setCalendarPopup(true);
            edit.setDate(QDate(2003, 3, 5));
            edit.show();
            QApplication::setActiveWindow(&edit);
            edit.setFocus();
            // Lets the pending window and focus events arrive before the first key is sent.
            QCoreApplication::processEvents();
            if (start == Start::AllSelected)
                edit.selectAll();
            if (start == Start::SelectedFromTheEnd) {
                QTest::keyClick(&edit, Qt::Key_End);
                // Shift with Home selects backwards from the end.
                QTest::keyClick(&edit, Qt::Key_Home, Qt::ShiftModifier);
            }
            QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
            QTest::keyClick(&edit, Qt::Key_Return);
            EXPECT_EQ(edit.date(), c.expected);
        }
}

// The arrow keys still step the section under the cursor.
TEST(DateEdit, ArrowsStepTheDay)
{
    vx::win::DateEdit edit;
    edit.setDisplayFormat(QStringLiteral("d.M.yyyy"));
    edit.setDate(QDate(2003, 3, 5));
    edit.show();
    edit.setFocus();
    // The day comes first in the format and is the section the newly focused field steps, so 5
    // becomes 6.
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.date(), QDate(2003, 3, 6));
}
