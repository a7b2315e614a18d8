/*
 * Edits the users and their rights in a recordset in memory and saves the changes once the window
 * has closed. Execute loads the file, keeps the rows as read, fills the list and runs the dialog,
 * then saves against those rows. Selecting a user filters ADODataSet1 to that record and copies it
 * into the fields; the save button copies the fields back. NewUser decides whether that inserts or
 * changes a record. Saving and deleting leave the filter on one user, so their handlers switch it
 * off before the list is rebuilt.
 */
#include "vexmain/shell/TUsersDlg.h"

#include "vexmain/shell/UserPasswords.h"
#include "vexmain/shell/UsersFile.h"
#include "vexmain/shell/UsersList.h"
#include "vexmain/shell/helptopics.h"

#include "platform/ado/Error.h"
#include "platform/win/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <stdexcept>

using namespace vx::win;

namespace {

QToolButton* flatButton(QToolBar* bar, const char* name, const QString& text)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setAutoRaise(true);
    bar->addWidget(button);
    return button;
}

QLineEdit* edit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

} // namespace

TUsersDlg::TUsersDlg(const QString& usersFile, QWidget* parent) : QDialog(parent), UsersFile(usersFile)
{
    setObjectName(QStringLiteral("UsersDlg"));
    setWindowTitle(QStringLiteral("Přístupová práva"));
    SetHelpContext(this, HelpUsers);
    setWindowFlags(windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint);
    resize(620, 431);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("CoolBar1"));
    SpeedButton1 = flatButton(bar, "SpeedButton1", QStringLiteral("Zavřít"));
    SpeedButton2 = flatButton(bar, "SpeedButton2", QStringLiteral("Vložit"));
    SpeedButton3 = flatButton(bar, "SpeedButton3", QStringLiteral("Uložit"));
    SpeedButton4 = flatButton(bar, "SpeedButton4", QStringLiteral("Smazat"));
    layout->addWidget(bar);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* grid = new QGridLayout(panel);
    auto* fields = new QFormLayout;
    Edit1 = edit(panel, "Edit1");
    Edit2 = edit(panel, "Edit2");
    Edit3 = edit(panel, "Edit3");
    Edit3->setEchoMode(QLineEdit::Password);
    // Code 35 is the character #, shown for each typed character of the password.
    Edit3->setStyleSheet(QStringLiteral("lineedit-password-character: 35;"));
    fields->addRow(QStringLiteral("Jméno"), Edit1);
    fields->addRow(QStringLiteral("Popis"), Edit2);
    fields->addRow(QStringLiteral("Heslo"), Edit3);
    // The fields span RightCount - 1 = 8 rows, the same rows that hold the agenda check boxes.
    grid->addLayout(fields, 0, 0, RightCount - 1, 1);
    for (int i = 0; i < RightCount; ++i) {
        auto* box = new QCheckBox(QString::fromUtf8(RightCaptions[static_cast<size_t>(i)]), panel);
        // The object names count from 1: i = 0 gives "CheckBox1" for adf, i = 8 gives "CheckBox9"
        // for gr.
        box->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        CheckBoxes[static_cast<size_t>(i)] = box;
        // The eight agenda rights in one column, the users right beside them.
        if (i < RightCount - 1)
            grid->addWidget(box, i, 1);
        else
            grid->addWidget(box, 0, 2);
    }
    grid->setColumnStretch(0, 1);
    layout->addWidget(panel);

    ListView1 = makeUsersList(this, 200);
    layout->addWidget(ListView1, 1);

    connect(SpeedButton1, &QToolButton::clicked, this, &TUsersDlg::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TUsersDlg::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TUsersDlg::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TUsersDlg::SpeedButton4Click);
    // Fires for the mouse, the keyboard and setCurrentItem alike; current is null when no item is
    // left selected.
    connect(ListView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { ListView1SelectItem(current); });
}

TUsersDlg::~TUsersDlg() = default;

bool TUsersDlg::Execute()
{
    NewUser = false;
    ListView1->clear();
    try {
        // A missing file is no error: the dialog starts with an empty recordset that has the
        // users' fields, so a first user can be entered.
        if (QFileInfo::exists(UsersFile))
            LoadUsersFile(ADODataSet1, UsersFile);
        else
            ADODataSet1.openWith(UsersFileFields(), {});
    } catch (const vx::ado::Error& e) {
        // A file that cannot be read is left as it is rather than replaced by an empty one.
        messageBox(this, e.message(), CaptionError, MB_OK | MB_ICONERROR);
        return false;
    }
    // Must be taken before the dialog runs, since it stands for the state before editing when the
    // changes are saved.
    const vx::ado::KeyedRows asRead = vx::ado::keyedRows(ADODataSet1);
    FillUsers();
    // The result is ignored: the close button, Esc and the title bar all lead on to the save, so
    // edits made in the dialog cannot be dropped by leaving it.
    exec();
    // Only a raised error makes this false; messages returned by SaveUsersChanges are shown, but
    // the result stays true.
    bool written = true;
    try {
        // Another administrator's changes saved meanwhile stay.
        if (const QStringList both = SaveUsersChanges(ADODataSet1, asRead, UsersFile); !both.isEmpty())
            messageBox(this, both.join(QLatin1Char('\n')), CaptionError, MB_OK | MB_ICONERROR);
    } catch (const vx::ado::Error& e) {
        messageBox(this, e.message(), CaptionError, MB_OK | MB_ICONERROR);
        written = false;
    }
    ADODataSet1.close();
    return written;
}

void TUsersDlg::FillUsers()
{
    {
        // Without the blocker, a change of the current item during filling would call
        // ListView1SelectItem, and through ShowUser filter the recordset the list is being filled
        // from.
        const QSignalBlocker blocker(ListView1);
        fillUsersList(ListView1, ADODataSet1);
    }
    ClearFields();
    if (ListView1->topLevelItemCount() == 0) {
        // With no users there is nothing to edit; the insert button switches the fields on again.
        EnableFields(false);
        return;
    }
    // The first item may already have become current while signals were blocked. Going through
    // null makes the next line a real change, so the signal comes and ShowUser fills the fields.
    ListView1->setCurrentItem(nullptr);
    ListView1->setCurrentItem(ListView1->topLevelItem(0));
    EnableFields(true);
}

void TUsersDlg::ShowUser(int key)
{
    // Cleared first, so a user who is not found leaves no data of the one before. The password box
    // stays empty, which StoreFields takes as no change of password.
    ClearFields();
    if (!ADODataSet1.active() || !filterToUser(ADODataSet1, key))
        return;
    // filterToUser has narrowed the recordset to this user, and the filter stays on after the
    // return.
    Edit1->setText(ADODataSet1.asString(QStringLiteral("name")));
    Edit2->setText(ADODataSet1.asString(QStringLiteral("popis")));
    const TUserRights rights = RightsFromRecord(ADODataSet1);
    for (size_t i = 0; i < CheckBoxes.size(); ++i)
        CheckBoxes[i]->setChecked(rights.Granted[i]);
}

void TUsersDlg::ClearFields()
{
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    // Ticked is the starting state for a new user, who gets all nine rights unless boxes are
    // unticked before saving.
    for (QCheckBox* box : CheckBoxes)
        box->setChecked(true);
}

void TUsersDlg::EnableFields(bool flag)
{
    for (QLineEdit* e : {Edit1, Edit2, Edit3}) {
        e->setEnabled(flag);
        QPalette palette = e->palette();
        const QPalette standard = QApplication::palette(e);
        // Disabled edits take the button colour as background. Both colours come from the
        // application's palette, so enabling brings the standard one back.
        palette.setColor(QPalette::Base, standard.color(flag ? QPalette::Base : QPalette::Button));
        e->setPalette(palette);
    }
    for (QCheckBox* box : CheckBoxes)
        box->setEnabled(flag);
}

int TUsersDlg::NextKey()
{
    return NextUserKey(ADODataSet1);
}

void TUsersDlg::SpeedButton1Click()
{
    reject();
}

void TUsersDlg::SpeedButton2Click()
{
    // Nothing is inserted yet; the record is made only on saving. Selecting a user in the list
    // before that resets the flag and replaces what was typed.
    NewUser = true;
    ClearFields();
    EnableFields(true);
}

void TUsersDlg::SpeedButton3Click()
{
    if (Edit1->text().isEmpty()) {
        messageBox(this, QStringLiteral("Je nutné zadat jméno uživatele."), CaptionInformation,
                   MB_OK | MB_ICONINFORMATION);
        // NewUser keeps its value, so a new user can still be saved once the name is filled in.
        return;
    }
    if (ADODataSet1.active())
        StoreFields(NewUser);
    // The filter may still hold a single user, and the list must show them all.
    ADODataSet1.setFiltered(false);
    NewUser = false;
    FillUsers();
}

// Inserts a new user or changes the selected one from the fields; false when nothing was saved.
bool TUsersDlg::StoreFields(bool newUser)
{
    int key = 0;
    if (newUser) {
        key = NextKey();
        // The filter may still be set to the user shown last.
        ADODataSet1.setFiltered(false);
        ADODataSet1.insert();
    } else {
        QTreeWidgetItem* item = ListView1->currentItem();
        // An item without a valid key does not stand for a stored user.
        if (!item || !item->data(0, KeyRole).isValid())
            return false;
        key = item->data(0, KeyRole).toInt();
        // Brings the recordset to the selected user's record, which edit() then changes.
        if (!filterToUser(ADODataSet1, key))
            return false;
        ADODataSet1.edit();
    }
    // From the insert or edit up to post() the record is only half filled. Any standard exception
    // cancels it, so no unfinished record stays open in the recordset.
    try {
        ADODataSet1.setValue(QStringLiteral("klic"), key);
        ADODataSet1.setValue(QStringLiteral("name"), Edit1->text());
        // An existing user's empty box keeps the stored password.
        if (newUser || !Edit3->text().isEmpty())
            ADODataSet1.setValue(QStringLiteral("heslo"), HashPassword(Edit3->text()));
        ADODataSet1.setValue(QStringLiteral("popis"), Edit2->text());
        // The index ties check box, field and right together: box i = 1 left unticked writes 0
        // into "obj".
        for (size_t i = 0; i < CheckBoxes.size(); ++i)
            ADODataSet1.setValue(QString::fromLatin1(RightFieldNames[i]), CheckBoxes[i]->isChecked() ? 1 : 0);
        ADODataSet1.post();
    } catch (const std::exception& e) {
        ADODataSet1.cancel();
        messageBox(this, QString::fromUtf8(e.what()), CaptionError, MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

void TUsersDlg::SpeedButton4Click()
{
    QTreeWidgetItem* item = ListView1->currentItem();
    if (!item || !item->data(0, KeyRole).isValid())
        return;
    // The key is taken before the question is asked, so the deletion does not depend on the list
    // item afterwards.
    const int key = item->data(0, KeyRole).toInt();
    // The order of the conditions matters: the recordset is filtered only after a yes, and the
    // record is deleted only if the user was found.
    if (messageBox(this, QStringLiteral("Opravdu si přejete smazat aktuálního uživatele?"), CaptionQuestion,
                   MB_YESNO | MB_ICONEXCLAMATION) == IDYES &&
        filterToUser(ADODataSet1, key))
        ADODataSet1.deleteRecord();
    ADODataSet1.setFiltered(false);
    // Runs after a no as well, so the selection then goes back to the first user.
    FillUsers();
}

void TUsersDlg::ListView1SelectItem(QTreeWidgetItem* item)
{
    // The item is null when FillUsers clears the selection; the fields are then switched off and
    // keep their contents.
    EnableFields(item != nullptr);
    // Choosing a user gives up an unsaved new one, so the next save changes the chosen record.
    NewUser = false;
    if (item && item->data(0, KeyRole).isValid())
        ShowUser(item->data(0, KeyRole).toInt());
}

bool ShowUsersDialog(const TUserRights& rights, const QString& usersFile, QWidget* parent)
{
    // Checked before the dialog is built, so without the right the users file is not even read.
    // False also stands for a failed load or save, and the caller cannot tell these apart.
    if (!CheckRight(rights, TRight::gr))
        return false;
    TUsersDlg dialog(usersFile, parent);
    return dialog.Execute();
}
