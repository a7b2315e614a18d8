/*
 * Checks how user passwords are stored and verified, which rights a login hands over, and how the
 * login and users dialogs read and rewrite the users file. A typical test writes rows to a file in
 * a temporary directory, drives a dialog's widgets while it is shown, then reads the file back as
 * rows or raw bytes. The widget steps run from a timer that fires inside the modal loop, so they
 * must be queued before Execute is called. A ScriptedAnswerer replies to message boxes from a
 * queue and records the calls. The password cost and login delay handler belong to no single
 * dialog, so the fixture changes and restores them.
 */
#include "vexmain/shell/THesloDlg.h"
#include "vexmain/shell/TUserRights.h"
#include "vexmain/shell/TUsersDlg.h"
#include "vexmain/shell/UserPasswords.h"
#include "vexmain/shell/UsersFile.h"

#include "platform/ado/Recordset.h"
#include "platform/text/Cp1250.h"
#include "platform/win/MessageBox.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace vx::win;

namespace {

// One user as plain values, so a test can state a whole file as a literal. The initializer
// supplies nine rights, each 1, so a row that names only the first four members has full rights.
struct UserRow {
    int key;
    QString name;
    QString heslo; // stored value as written in the file
    QString popis;
    std::array<int, RightCount> rights{1, 1, 1, 1, 1, 1, 1, 1, 1};
};

// A users file written straight from rows, as an older program left it.
void writeUsersFile(const QString& path, const std::vector<UserRow>& users)
{
    std::vector<std::vector<QVariant>> rows;
    for (const UserRow& u : users) {
        // Values are matched to UsersFileFields() by position: four fixed columns, then the rights
        // in the order of their array. A change to the field order must be repeated here and in
        // the damaged-file test.
        std::vector<QVariant> row{u.key, u.name, u.heslo, u.popis};
        for (int r : u.rights)
            row.push_back(r);
        rows.push_back(row);
    }
    vx::ado::Recordset rs;
    rs.openWith(UsersFileFields(), rows);
    rs.saveToFile(path);
}

// Reads through LoadUsersFile and keeps the recordset's order, which lets tests address users by
// index. Columns are fetched by name, so unlike the writer this does not depend on their position.
std::vector<UserRow> readUsersFile(const QString& path)
{
    vx::ado::Recordset rs;
    LoadUsersFile(rs, path);
    std::vector<UserRow> out;
    for (rs.first(); !rs.eof(); rs.next()) {
        UserRow u{rs.asInteger("klic"), rs.asString("name"), rs.asString("heslo"), rs.asString("popis")};
        for (size_t i = 0; i < RightFieldNames.size(); ++i)
            u.rights[i] = rs.asInteger(QString::fromLatin1(RightFieldNames[i]));
        out.push_back(u);
    }
    return out;
}

// True when the owner can both read and write and no group or other bit is set. The owner's
// execute bit is not looked at.
bool ownerOnly(const QString& path)
{
    const QFile::Permissions p = QFile::permissions(path);
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    return (p & (QFile::ReadOwner | QFile::WriteOwner)) == (QFile::ReadOwner | QFile::WriteOwner) &&
           !(p & others);
}

// The older, reversible form of a stored password: every character code moved by PasswordShift.
// Shifting back by the same amount recovers the text.
QString legacy(const QString& password)
{
    return ScramblePassword(password, PasswordShift);
}

// Gives each test its own directory and an initially absent users file. Failure delays are
// collected in a vector instead of being waited for, so a test can click again at once and compare
// the delays afterwards.
class UsersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        file = UsersFilePath(dir.path());
        // Both setters return the setting they replace; it is kept for TearDown, since later tests
        // in the same process would otherwise inherit the minimum cost.
        previousCost = SetPasswordCost(MinimumPasswordCost());
        // The handler captures this fixture, so it must be taken out again before the fixture is
        // destroyed.
        previousDelay = THesloDlg::SetDelayHandler([this](THesloDlg&, int ms) { delays.push_back(ms); });
    }
    void TearDown() override
    {
        SetPasswordCost(previousCost);
        THesloDlg::SetDelayHandler(previousDelay);
    }

    // Runs the steps while the modal dialog is shown; closes it afterwards whatever happened.
    static void whileShown(QDialog* dialog, std::function<void()> steps)
    {
        // The zero timer fires once an event loop runs, which here is the dialog's own modal loop.
        // The steps are copied into the lambda because this function returns before they run;
        // whatever they capture by reference must live until Execute returns.
        QTimer::singleShot(0, dialog, [dialog, steps] {
            // A failed ASSERT inside the steps returns from the steps alone, so the reject below
            // still runs and Execute cannot hang.
            steps();
            if (dialog->isVisible())
                dialog->reject();
        });
    }

    QTemporaryDir dir;
    QString file;
    std::vector<int> delays;
    PasswordCost previousCost{};
    THesloDlg::DelayHandler previousDelay;
};

// The shift works on Windows-1250 bytes, not on Unicode values. For "Z" shifted by 200: 0x5A is
// 90, 90 + 200 = 290, and 290 - 256 = 34, which is 0x22.
TEST_F(UsersTest, ScrambleShiftsEachCodeModulo256)
{
    struct Case {
        QString password;
        int shift;
        QByteArray expected; // Windows-1250 bytes
    } cases[] = {
        {QStringLiteral("abc"), 1, QByteArray("bcd")},
        {QStringLiteral(""), 13, QByteArray()},
        {QString::fromUtf8("\xcb\x99"), 1, QByteArray(1, '\0')},          // 0xFF wraps to 0x00
        {QString::fromUtf8("\xc5\xbe"), 13, QByteArray(1, '\xab')},       // ž 0x9E + 13 = 0xAB
        {QString::fromUtf8("Z\xc5\x99"), 200, QByteArray("\x22\xc0", 2)}, // ř 0xF8 + 200 = 0xC0
    };
    for (const Case& c : cases) {
        const QString scrambled = ScramblePassword(c.password, c.shift);
        EXPECT_EQ(vx::text::toCp1250(scrambled).toHex(), c.expected.toHex()) << c.password.toStdString();
        // The way back must wrap below zero as well: 34 - 200 = -166, and adding 256 gives 90, the
        // "Z" again.
        EXPECT_EQ(ScramblePassword(scrambled, -c.shift), c.password);
    }
}

// Verification has to accept a hash and a scrambled value alike, and tell apart letter case,
// accents, a missing last letter and a single space from nothing.
TEST_F(UsersTest, PasswordsVerifyExactlyInBothForms)
{
    const QString hash = HashPassword(QStringLiteral("Tajné1"));
    EXPECT_TRUE(IsPasswordHash(hash));
    EXPECT_FALSE(hash.contains(QStringLiteral("Tajné1")));
    // Two hashes of one password differ, so stored values cannot be compared as text;
    // VerifyPassword has to do it.
    EXPECT_NE(HashPassword(QStringLiteral("Tajné1")), hash) << "hashes are salted";
    const QString empty = HashPassword(QString());
    struct Case {
        QString stored;
        QString typed;
        bool ok;
    } cases[] = {
        {hash, QStringLiteral("Tajné1"), true},
        {hash, QStringLiteral("tajné1"), false},
        {hash, QStringLiteral("Tajne1"), false},
        {hash, QString(), false},
        {empty, QString(), true},
        {empty, QStringLiteral(" "), false},
        {legacy(QStringLiteral("Heslo")), QStringLiteral("Heslo"), true},
        {legacy(QStringLiteral("Heslo")), QStringLiteral("HESLO"), false},
        {legacy(QStringLiteral("Heslo")), QStringLiteral("Hesl"), false},
        {QString(), QString(), true}, // a legacy empty password
    };
    for (const Case& c : cases)
        EXPECT_EQ(VerifyPassword(c.typed, c.stored), c.ok) << c.typed.toStdString();

    // The upgrade needs no typed password, because the scrambled form can be turned back into the
    // original text before it is hashed.
    const QString upgraded = HashedStoredPassword(legacy(QStringLiteral("Heslo")));
    EXPECT_TRUE(IsPasswordHash(upgraded));
    EXPECT_TRUE(VerifyPassword(QStringLiteral("Heslo"), upgraded));
    // A value that is already a hash must come back unchanged. Hashing it again would make the
    // hash text the password and lock the user out.
    EXPECT_EQ(HashedStoredPassword(hash), hash);
}

// Three files count as having no users: a missing one, one with no records and one that cannot be
// parsed.
TEST_F(UsersTest, HasUsersOnlyForALoadableFileWithRecords)
{
    EXPECT_FALSE(HasUsers(file));
    writeUsersFile(file, {});
    EXPECT_FALSE(HasUsers(file));
    {
        // The inner block closes the file, so the bytes are on disk before HasUsers reads them.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<xml>not a recordset");
    }
    EXPECT_FALSE(HasUsers(file));
    writeUsersFile(file, {{1, "Jan", HashPassword("a"), ""}});
    EXPECT_TRUE(HasUsers(file));

    // A default-constructed TUserRights grants every right, which is the state when no login takes
    // place.
    const TUserRights nobodyLoggedIn;
    for (size_t i = 0; i < RightCount; ++i)
        EXPECT_TRUE(CheckRight(nobodyLoggedIn, static_cast<TRight>(i)));
}

// The next key is the highest plus one, or 1 for an empty set. The keys 2, 7, 1 are out of order,
// so taking the last row's key would give 2 instead of 8.
TEST_F(UsersTest, NextKeyFollowsTheHighest)
{
    vx::ado::Recordset rs;
    rs.openWith(UsersFileFields(), {});
    EXPECT_EQ(NextUserKey(rs), 1);
    writeUsersFile(file, {{2, "B", "", ""}, {7, "C", "", ""}, {1, "A", "", ""}});
    LoadUsersFile(rs, file);
    // With this filter left on, only key 2 would be visible and the result would be 3, a key that
    // could collide with later ones.
    rs.setFilter("klic=2");
    rs.setFiltered(true);
    EXPECT_EQ(NextUserKey(rs), 8) << "the filter is switched off first";
}

TEST_F(UsersTest, LoginRefusesWrongPasswordsWithGrowingDelay)
{
    UserRow clerk{5, "Petra", HashPassword("Tajné1"), "dispečer"};
    // Zeros at positions 0, 4 and 8 give a pattern that a fully granted or fully denied result
    // cannot match by accident.
    clerk.rights = {0, 1, 1, 1, 0, 1, 1, 1, 0};
    writeUsersFile(file, {{1, "Jan", HashPassword("jan"), "vedoucí"}, clerk});

    THesloDlg dialog(file);
    ScriptedAnswerer answers;
    bool stayedOpen = false;
    whileShown(&dialog, [&] {
        vx::test::saveScreenshot(&dialog, "login_dialog");
        ASSERT_EQ(dialog.ListView1->topLevelItemCount(), 2);
        // The first user is preselected, so the test has to move to the second one before typing.
        EXPECT_EQ(dialog.ListView1->currentItem(), dialog.ListView1->topLevelItem(0));
        EXPECT_EQ(dialog.ListView1->topLevelItem(1)->text(1), QStringLiteral("dispečer"));
        dialog.ListView1->setCurrentItem(dialog.ListView1->topLevelItem(1));
        // Wrong in the first letter's case, wrong in all capitals, and empty: three refusals,
        // hence three messages and three delays below.
        for (const char* wrong : {"tajné1", "TAJNÉ1", ""}) {
            dialog.Edit1->setText(QString::fromUtf8(wrong));
            dialog.Button1->click();
        }
        // A refusal leaves the dialog open and clears the password box.
        stayedOpen = dialog.isVisible() && dialog.Edit1->text().isEmpty();
        dialog.Edit1->setText(QStringLiteral("Tajné1"));
        dialog.Button1->click();
    });
    EXPECT_EQ(dialog.Execute(), 1);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(answers.calls().size(), 3u);
    EXPECT_EQ(answers.calls()[0].text, QStringLiteral("Chybné heslo!"));
    EXPECT_EQ(answers.calls()[0].caption, CaptionError);
    EXPECT_EQ(answers.calls()[0].flags & MB_ICONMASK, MB_ICONSTOP);
    // The delay doubles with each failure, 1000, 2000, 4000 ms, and the next check shows that it
    // stops growing at 30000 ms.
    EXPECT_EQ(delays, (std::vector<int>{1000, 2000, 4000}));
    EXPECT_EQ(THesloDlg::FailureDelay(20), 30000);

    const std::array<bool, RightCount> expected{false, true, true, true, false, true, true, true, false};
    EXPECT_EQ(dialog.Rights.Granted, expected);
    EXPECT_FALSE(CheckRight(dialog.Rights, TRight::adf));
    EXPECT_FALSE(CheckRight(dialog.Rights, TRight::gr));
}

TEST_F(UsersTest, WrongPasswordHoldsOkBack)
{
    writeUsersFile(file, {{1, "Jan", HashPassword("jan"), ""}});
    // Removes the recording handler set in SetUp, so the dialog applies its own delay and disables
    // its controls.
    THesloDlg::SetDelayHandler(nullptr);
    THesloDlg dialog(file);
    ScriptedAnswerer answers;
    bool heldBack = false;
    whileShown(&dialog, [&] {
        dialog.Edit1->setText("x");
        dialog.Button1->click();
        heldBack = !dialog.Button1->isEnabled() && !dialog.Edit1->isEnabled();
        // Clicking a disabled button has no effect in Qt, so the message count stays at one. The
        // steps then end and whileShown rejects the dialog, which gives -1.
        dialog.Button1->click(); // ignored while held back
    });
    EXPECT_EQ(dialog.Execute(), -1);
    EXPECT_TRUE(heldBack);
    EXPECT_EQ(answers.calls().size(), 1u);
}

TEST_F(UsersTest, CancelledLoginKeepsRightsAndFails)
{
    UserRow limited{1, "Jan", HashPassword(""), ""};
    limited.rights.fill(0);
    writeUsersFile(file, {limited});
    TUserRights rights;
    // One right is taken away beforehand, so the starting state differs both from the default and
    // from the user's all-zero row. A cancelled login that touched the rights would show.
    rights.Set(TRight::zbo, false);
    const TUserRights before = rights;
    // ShowLoginDialog creates its dialog itself, so the test can reach it only as the active modal
    // widget once the loop is running.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<THesloDlg*>(QApplication::activeModalWidget()))
            dialog->Button2->click();
    });
    EXPECT_EQ(ShowLoginDialog(file, rights), -1);
    EXPECT_EQ(rights.Granted, before.Granted);

    // An empty password is valid, and the login hands the user's rights over.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<THesloDlg*>(QApplication::activeModalWidget()))
            dialog->Button1->click();
    });
    EXPECT_EQ(ShowLoginDialog(file, rights), 1);
    for (size_t i = 0; i < RightCount; ++i)
        EXPECT_FALSE(rights.Granted[i]);
}

// A correct login with a scrambled password rewrites the file at once: the stored value becomes a
// hash of the same password and the file is limited to its owner.
TEST_F(UsersTest, LegacyPasswordIsAcceptedOnceAndReplacedByHash)
{
    writeUsersFile(file, {{3, "Jan", legacy("Heslo"), ""}});
    THesloDlg dialog(file);
    whileShown(&dialog, [&] {
        dialog.Edit1->setText("Heslo");
        dialog.Button1->click();
    });
    EXPECT_EQ(dialog.Execute(), 1);
    const auto users = readUsersFile(file);
    ASSERT_EQ(users.size(), 1u);
    EXPECT_TRUE(IsPasswordHash(users[0].heslo));
    EXPECT_TRUE(VerifyPassword("Heslo", users[0].heslo));
    EXPECT_TRUE(ownerOnly(file));
}

TEST_F(UsersTest, UsersDialogEditsAndWritesAFileWithoutReversiblePasswords)
{
    ASSERT_FALSE(QFile::exists(file));
    TUsersDlg dialog(file);
    ScriptedAnswerer answers;
    // Answers are used in the order pushed, so they must follow the order in which the steps below
    // raise their questions.
    answers.push(IDOK);  // missing name
    answers.push(IDNO);  // first delete question
    answers.push(IDYES); // second
    whileShown(&dialog, [&] {
        // No file: an empty, disabled form until "Vložit".
        EXPECT_EQ(dialog.ListView1->topLevelItemCount(), 0);
        EXPECT_FALSE(dialog.Edit1->isEnabled());
        EXPECT_FALSE(dialog.CheckBoxes[8]->isEnabled());
        dialog.SpeedButton2->click();
        EXPECT_TRUE(dialog.Edit1->isEnabled());
        // Saving without a name shows a message and adds no user, so the first user saved
        // afterwards still gets key 1.
        dialog.SpeedButton3->click(); // no name
        dialog.Edit1->setText("Jan");
        dialog.Edit2->setText("vedoucí");
        dialog.Edit3->setText("Jan-Heslo");
        dialog.SpeedButton3->click(); // key 1, all rights
        dialog.SpeedButton2->click();
        dialog.Edit1->setText("Petra");
        dialog.Edit3->setText("Petra-Heslo");
        dialog.CheckBoxes[0]->setChecked(false);
        dialog.CheckBoxes[8]->setChecked(false);
        dialog.SpeedButton3->click(); // key 2
        dialog.SpeedButton2->click();
        dialog.Edit1->setText("Host");
        dialog.SpeedButton3->click(); // key 3, empty password
        ASSERT_EQ(dialog.ListView1->topLevelItemCount(), 3);

        // Petra: the password box is never filled; saving without retyping keeps it.
        dialog.ListView1->setCurrentItem(dialog.ListView1->topLevelItem(1));
        EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("Petra"));
        EXPECT_TRUE(dialog.Edit3->text().isEmpty());
        EXPECT_FALSE(dialog.CheckBoxes[0]->isChecked());
        EXPECT_TRUE(dialog.CheckBoxes[1]->isChecked());
        dialog.Edit2->setText("dispečer");
        dialog.SpeedButton3->click();

        // Host: delete refused, then confirmed.
        dialog.ListView1->setCurrentItem(dialog.ListView1->topLevelItem(2));
        dialog.SpeedButton4->click();
        EXPECT_EQ(dialog.ListView1->topLevelItemCount(), 3);
        // The row is selected again after the refused deletion, so the second attempt is sure to
        // concern Host and not whichever row is current.
        dialog.ListView1->setCurrentItem(dialog.ListView1->topLevelItem(2));
        dialog.SpeedButton4->click();
        EXPECT_EQ(dialog.ListView1->topLevelItemCount(), 2);
        dialog.ListView1->setCurrentItem(dialog.ListView1->topLevelItem(1));
        // Deleting Host freed key 3; the highest key left is 2, so 3 is given out again.
        EXPECT_EQ(dialog.NextKey(), 3);
        EXPECT_FALSE(QFile::exists(file)) << "changes reach the file only on close";
        vx::test::saveScreenshot(&dialog, "users_dialog");
        dialog.SpeedButton1->click();
    });
    EXPECT_TRUE(dialog.Execute());

    ASSERT_GE(answers.calls().size(), 3u);
    EXPECT_EQ(answers.calls()[0].text, QStringLiteral("Je nutné zadat jméno uživatele."));
    EXPECT_EQ(answers.calls()[0].caption, CaptionInformation);
    EXPECT_EQ(answers.calls()[1].text, QStringLiteral("Opravdu si přejete smazat aktuálního uživatele?"));
    EXPECT_EQ(answers.calls()[1].flags, MB_YESNO | MB_ICONEXCLAMATION);

    EXPECT_TRUE(ownerOnly(file));
    const auto users = readUsersFile(file);
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[0].key, 1);
    EXPECT_EQ(users[0].rights, (std::array<int, RightCount>{1, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(users[1].key, 2);
    EXPECT_EQ(users[1].popis, QStringLiteral("dispečer"));
    EXPECT_EQ(users[1].rights, (std::array<int, RightCount>{0, 1, 1, 1, 1, 1, 1, 1, 0}));
    EXPECT_TRUE(VerifyPassword("Jan-Heslo", users[0].heslo));
    // Petra was saved a second time with an empty password box, and her first password still has
    // to verify.
    EXPECT_TRUE(VerifyPassword("Petra-Heslo", users[1].heslo));
    EXPECT_FALSE(VerifyPassword("petra-heslo", users[1].heslo));
}

TEST_F(UsersTest, UsersFileHoldsNoReversiblePassword)
{
    // An older file with reversible passwords is rewritten with hashes by the users dialog.
    writeUsersFile(file, {{1, "Jan", legacy("Jan-Heslo"), ""}, {4, "Eva", legacy("Eva-Heslo"), ""}});
    // The file starts out readable by group and others, so the final check shows that rewriting
    // narrows the permissions and does not just keep them.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    TUsersDlg dialog(file);
    // Closing without editing anything is enough to convert the stored passwords.
    whileShown(&dialog, [&] { dialog.SpeedButton1->click(); });
    ASSERT_TRUE(dialog.Execute());

    const QByteArray bytes = vx::test::readFileBytes(file);
    for (const char* password : {"Jan-Heslo", "Eva-Heslo"}) {
        EXPECT_FALSE(bytes.contains(password));
        EXPECT_FALSE(bytes.contains(legacy(password).toUtf8()));
        // The raw bytes are searched for the plain text and for the text shifted in either
        // direction, so a value scrambled the opposite way would be found too.
        EXPECT_FALSE(bytes.contains(ScramblePassword(password, -PasswordShift).toUtf8()));
    }
    for (const UserRow& u : readUsersFile(file)) {
        EXPECT_TRUE(IsPasswordHash(u.heslo)) << u.name.toStdString();
        // The rows were written with passwords of the form name plus "-Heslo", so the expected
        // password can be built from the name.
        EXPECT_TRUE(VerifyPassword(u.name + "-Heslo", u.heslo));
    }
    EXPECT_TRUE(ownerOnly(file));
}

// Removing the last user leaves a file with no records. It still exists, but HasUsers is false for
// it.
TEST_F(UsersTest, DeletingEveryUserEndsTheLogin)
{
    writeUsersFile(file, {{1, "Jan", HashPassword("x"), ""}});
    ASSERT_TRUE(HasUsers(file));
    TUsersDlg dialog(file);
    ScriptedAnswerer answers;
    answers.push(IDYES);
    // No close button is pressed here. The reject in whileShown ends the dialog, and the deletion
    // is written all the same.
    whileShown(&dialog, [&] {
        dialog.SpeedButton4->click();
        EXPECT_FALSE(dialog.Edit1->isEnabled());
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_FALSE(HasUsers(file));
}

TEST_F(UsersTest, LoginStartsOnThePasswordBox)
{
    writeUsersFile(file, {{1, "Jan", HashPassword("a"), ""}});
    THesloDlg dialog(file);
    QWidget* focused = nullptr;
    whileShown(&dialog, [&] {
        // Pending events are handled first, so that showing and focusing have finished. The focus
        // must be read while the dialog is still open.
        QApplication::processEvents();
        focused = QApplication::focusWidget();
    });
    dialog.Execute();
    EXPECT_EQ(focused, dialog.Edit1);
}

// Uses a stored sample file instead of written rows. The login must succeed without any message,
// and the other users' passwords are converted later by the users dialog.
TEST_F(UsersTest, OlderUsersFileLogsInAndIsUpgraded)
{
    ASSERT_TRUE(QFile::copy(vx::test::testDataPath("recordsetxml/User.xml"), file));
    ASSERT_TRUE(HasUsers(file));
    THesloDlg dialog(file);
    ScriptedAnswerer answers;
    whileShown(&dialog, [&] {
        ASSERT_EQ(dialog.ListView1->topLevelItemCount(), 3);
        dialog.ListView1->setCurrentItem(dialog.ListView1->topLevelItem(1));
        dialog.Edit1->setText("Dispecink");
        dialog.Button1->click();
    });
    ASSERT_EQ(dialog.Execute(), 1);
    EXPECT_TRUE(answers.calls().empty());
    EXPECT_FALSE(dialog.Rights.Has(TRight::jiz));
    EXPECT_FALSE(dialog.Rights.Has(TRight::gr));
    EXPECT_TRUE(dialog.Rights.Has(TRight::zbo));

    // The users dialog then replaces the remaining reversible values; user 7 had none (NULL).
    TUsersDlg users(file);
    whileShown(&users, [&] { users.SpeedButton1->click(); });
    ASSERT_TRUE(users.Execute());
    const auto rows = readUsersFile(file);
    ASSERT_EQ(rows.size(), 3u);
    for (const UserRow& u : rows)
        EXPECT_TRUE(IsPasswordHash(u.heslo)) << u.name.toStdString();
    EXPECT_TRUE(VerifyPassword("heslo", rows[0].heslo));
    EXPECT_TRUE(VerifyPassword("Dispecink", rows[1].heslo));
    // The NULL password acts as an empty one: after the conversion it is a hash that an empty
    // entry matches.
    EXPECT_TRUE(VerifyPassword("", rows[2].heslo));
    EXPECT_EQ(rows[1].popis, QStringLiteral("Dispečerka"));
    EXPECT_FALSE(vx::test::readFileBytes(file).contains("olzsv"));
    EXPECT_TRUE(ownerOnly(file));
}

TEST_F(UsersTest, UsersDialogNeedsTheUsersRight)
{
    TUserRights rights;
    rights.Set(TRight::gr, false);
    // Without the right the call returns false before any dialog has to be answered, and no file
    // is created.
    EXPECT_FALSE(ShowUsersDialog(rights, file));
    EXPECT_FALSE(QFile::exists(file));

    rights.Set(TRight::gr, true);
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<TUsersDlg*>(QApplication::activeModalWidget()))
            dialog->SpeedButton1->click();
    });
    EXPECT_TRUE(ShowUsersDialog(rights, file));
    // Closing the dialog writes the file even though no user was added.
    EXPECT_TRUE(QFile::exists(file));
}

TEST_F(UsersTest, UnreadableUsersFileIsLeftAlone)
{
    const QByteArray garbage = "<xml><z:row klic='1'";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(garbage);
    }
    ScriptedAnswerer answers;
    TUsersDlg dialog(file);
    // No steps are queued, because Execute must report the error and return false without waiting
    // in a modal loop. The bytes are compared afterwards to show that nothing was written over the
    // file.
    EXPECT_FALSE(dialog.Execute());
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].caption, CaptionError);
    EXPECT_EQ(vx::test::readFileBytes(file), garbage);
}

} // namespace

namespace {

TEST_F(UsersTest, AKeyOrRightThatIsNoNumberMakesTheFileDamaged)
{
    // The key, or a right, declared as text and holding no number.
    for (const char* column : {"klic", "adf"}) {
        SCOPED_TRACE(column);
        // A fresh copy of the field list for each pass, so the column damaged in the first pass is
        // sound again in the second.
        std::vector<vx::ado::Field> fields = UsersFileFields();
        std::vector<QVariant> row{1, "Jan", HashPassword("jan"), ""};
        for (int i = 0; i < RightCount; ++i)
            row.push_back(1);
        for (size_t f = 0; f < fields.size(); ++f)
            if (fields[f].name == QLatin1String(column)) {
                // Type and value are changed together: a text column can hold "A1", so the file
                // itself loads and the fault lies in the value.
                fields[f].type = vx::ado::FieldType::String;
                row[f] = QStringLiteral("A1");
            }
        vx::ado::Recordset rs;
        rs.openWith(fields, {row});
        rs.saveToFile(file);
        const QByteArray before = vx::test::readFileBytes(file);

        EXPECT_TRUE(UsersFileError(file).contains(QLatin1String(column))) << qPrintable(UsersFileError(file));
        EXPECT_FALSE(HasUsers(file));
        ScriptedAnswerer answers;
        THesloDlg login(file);
        // Starts at -1 so that 0 proves the steps ran: the login dialog does open, but with an
        // empty list.
        int listed = -1;
        whileShown(&login, [&] { listed = login.ListView1->topLevelItemCount(); });
        EXPECT_EQ(login.Execute(), -1);
        EXPECT_EQ(listed, 0);
        ASSERT_EQ(answers.calls().size(), 1u);
        EXPECT_EQ(answers.calls()[0].caption, CaptionError);
        TUsersDlg users(file);
        EXPECT_FALSE(users.Execute());
        // The count covers both dialogs, one error message from the login and one from the users
        // dialog.
        EXPECT_EQ(answers.calls().size(), 2u);
        EXPECT_EQ(vx::test::readFileBytes(file), before);
    }
}

} // namespace

// Two programs on one users file: what the other administrator saved while the dialog was open
// stays (other users and fields); a field both changed keeps the stored value and is told; a key
// both gave a new user is given anew.
TEST_F(UsersTest, TwoAdministratorsKeepEachOthersChanges)
{
    writeUsersFile(file, {{1, "Jan", HashPassword("Jan-Heslo"), "vedoucí"},
                          {2, "Petra", HashPassword("Petra-Heslo"), "dispečer"},
                          {3, "Host", HashPassword(""), ""}});
    TUsersDlg dialog(file);
    ScriptedAnswerer answers;
    answers.push(IDYES); // delete Host
    whileShown(&dialog, [&] {
        // The other administrator's save.
        vx::ado::Recordset other;
        // This runs while the dialog is already open, so the dialog's copy of the rows is older
        // than the file saved below.
        LoadUsersFile(other, file);
        for (other.first(); !other.eof(); other.next()) {
            other.edit();
            if (other.asInteger("klic") == 1)
                other.setValue("heslo", HashPassword("Jan-Nové"));
            if (other.asInteger("klic") == 2) {
                other.setValue("popis", "dispečerka Brno");
                other.setValue(QString::fromLatin1(RightFieldNames[0]), 0);
            }
            other.post();
        }
        // Eva gets just a key and a name. Her unset rights read back as 0, which explains the 0 at
        // the end of her expected line.
        other.insert();
        other.setValue("klic", 4);
        other.setValue("name", "Eva");
        other.post();
        SaveUsersFile(other, file);

        const auto pick = [&](int Row) {
            dialog.ListView1->setCurrentItem(dialog.ListView1->topLevelItem(Row));
        };
        // Jan: the dialog changes the description and the other side changed the password. These
        // are different fields, so both changes survive.
        pick(0);
        dialog.Edit2->setText("vedoucí směny");
        dialog.SpeedButton3->click();
        // Petra: both sides changed the description, so the stored text wins and a message says
        // so. The right cleared by the other side stays cleared.
        pick(1);
        dialog.Edit2->setText("dispečerka Žďár");
        dialog.SpeedButton3->click();
        dialog.SpeedButton2->click();
        dialog.Edit1->setText("Karel");
        dialog.SpeedButton3->click(); // key 4 here
        pick(2);
        dialog.SpeedButton4->click();
        dialog.SpeedButton1->click();
    });
    EXPECT_TRUE(dialog.Execute());
    // One call is the question before deleting Host, the other the conflict over Petra's
    // description. Karel's new key causes no message.
    ASSERT_EQ(answers.calls().size(), 2u);
    EXPECT_EQ(
        answers.calls()[1].text,
        QStringLiteral("Záznam mezitím změnil jiný uživatel. Pole „popis“ nyní obsahuje „dispečerka Brno“."));

    QStringList seen;
    for (const UserRow& u : readUsersFile(file))
        seen << QStringLiteral("%1 %2 %3 %4").arg(u.key).arg(u.name, u.popis).arg(u.rights[0]);
    // Eva's key 4 was saved first, so Karel, also 4 in the dialog, becomes 5. Host is gone, and
    // the double spaces come from empty descriptions.
    EXPECT_EQ(seen,
              (QStringList{"1 Jan vedoucí směny 1", "2 Petra dispečerka Brno 0", "4 Eva  0", "5 Karel  1"}));
    const auto users = readUsersFile(file);
    EXPECT_TRUE(VerifyPassword("Jan-Nové", users[0].heslo));
    EXPECT_TRUE(ownerOnly(file));
}
