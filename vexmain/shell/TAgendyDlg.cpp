/*
 * Lists the .mdb and .udl files of the data folder with the firm name read from each, and lets the
 * user open, create, copy for a new year, delete or rename one. FillFirmList builds the list and
 * clears ChosenPath and ChosenName; Button2Click fills them in just before it accepts, so an empty
 * path after the dialog ends means that nothing was chosen. The commands that change files end by
 * filling the list again from disk. Work outside the dialog goes through InOut and the function
 * members, two of which InstallFirmList connects.
 */
#include "vexmain/shell/TAgendyDlg.h"

#include "platform/text/Clock.h"
#include "platform/text/CzechText.h"
#include "platform/win/MessageBox.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/settingsections.h"
#include "vexmain/shell/firmfiles.h"
#include "vexmain/shell/helptopics.h"
#include "vexmain/shell/wizardlook.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int LocalMachine = 1;

// Rows sort by firm name in Czech order.
class FirmRow : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // The tree calls this while it sorts. The column follows the header, so after a click on the
    // second heading rows compare by file name; a row outside a tree falls back to column 0.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return vx::text::czechCompare(text(column), other.text(column)) < 0;
    }
};

} // namespace

TAgendyDlg::TAgendyDlg(TInOutManager* inOut, QWidget* parent) : QDialog(parent), InOut(inOut)
{
    setObjectName(QStringLiteral("TAgendyDlg"));
    setWindowTitle(QStringLiteral("Otevření firmy"));
    SetHelpContext(this, HelpFirmList);
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    resize(497, 359);

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedWidth(161);
    Panel2->setAutoFillBackground(true);
    auto* Image1 = new QLabel(Panel2);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(64, 64));
    auto* panelLayout = new QVBoxLayout(Panel2);
    panelLayout->addWidget(Image1);

    auto* Label1 = new QLabel(QStringLiteral("Kterou firmu chcete otevřít?"), this);
    Label1->setObjectName(QStringLiteral("Label1"));

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setColumnCount(2);
    ListView1->setHeaderLabels({QStringLiteral("Firma"), QStringLiteral("Soubor")});
    ListView1->header()->setStretchLastSection(false);
    ListView1->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    ListView1->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    ListView1->header()->resizeSection(1, 161);
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With sorting on, a row moves to its place once its text in the sort column is set, so a
    // row's index says nothing about the order of adding.
    ListView1->setSortingEnabled(true);
    ListView1->sortByColumn(0, Qt::AscendingOrder);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto addCommand = [this](const char* name, const QString& text, void (TAgendyDlg::*handler)()) {
        QAction* action = PopupMenu1->addAction(text);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, handler);
    };
    addCommand("Pejmenovatsoubor1", QStringLiteral("Přejmenovat soubor"),
               &TAgendyDlg::Pejmenovatsoubor1Click);
    PopupMenu1->addSeparator();
    addCommand("Velkikony1", QStringLiteral("Velké ikony"), &TAgendyDlg::Velkikony1Click);
    addCommand("Malikony1", QStringLiteral("Malé ikony"), &TAgendyDlg::Malikony1Click);
    addCommand("Seznam1", QStringLiteral("Seznam"), &TAgendyDlg::Seznam1Click);
    addCommand("Podrobnosti1", QStringLiteral("Podrobnosti"), &TAgendyDlg::Podrobnosti1Click);
    // The position arrives in viewport coordinates, since the tree is a scroll area, so the
    // viewport has to do the mapping to the screen.
    connect(ListView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(ListView1->viewport()->mapToGlobal(at)); });
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, &TAgendyDlg::UpdateButtons);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &TAgendyDlg::ListView1DblClick);

    auto makeButton = [this](const char* name, const QString& text, void (TAgendyDlg::*handler)()) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(QLatin1String(name));
        // Buttons in a dialog are autoDefault unless told otherwise and would take Enter when
        // focused; with that off, Enter stays with Button2, the default button set below.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, handler);
        return button;
    };
    Button5 = makeButton("Button5", QStringLiteral("Nová"), &TAgendyDlg::Button5Click);
    Button3 = makeButton("Button3", QStringLiteral("Nový rok"), &TAgendyDlg::Button3Click);
    Button4 = makeButton("Button4", QStringLiteral("Smazat"), &TAgendyDlg::Button4Click);
    Button2 = makeButton("Button2", QStringLiteral("Ok"), &TAgendyDlg::Button2Click);
    Button1 = makeButton("Button1", QStringLiteral("Storno"), &TAgendyDlg::Button1Click);
    Button2->setDefault(true);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {Button5, Button3, Button4, Button2, Button1})
        buttons->addWidget(button);
    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 8, 0, 0);
    right->addWidget(Label1);
    right->addWidget(ListView1, 1);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 8, 8);
    layout->addWidget(Panel2);
    layout->addLayout(right, 1);

    AskNewFileName = [this](QString& name) {
        bool ok = false;
        const QString answer =
            QInputDialog::getText(this, QStringLiteral("Přejmenování souboru"),
                                  QStringLiteral("Zadejte nový název:"), QLineEdit::Normal, name, &ok);
        if (ok)
            name = answer;
    };
    FormCreate();
    // The list is still empty here, so this disables Button2, Button3 and Button4 until a row is
    // selected.
    UpdateButtons();
}

void TAgendyDlg::FormCreate()
{
    SetPanelColour(Panel2, QColor(19, 41, 85));
    ChosenPath.clear();
    ChosenName.clear();
}

// Gives the name stored by SaveLastFileName, or an empty string when there is none or the settings
// throw. An empty name matches no file in addRow, so it selects nothing.
QString TAgendyDlg::GetLastFileName()
{
    try {
        TSetingManager settings(ProgramSection, LocalMachine);
        if (settings.ValueExists(QStringLiteral("LastFileOpen")))
            return settings.ReadString(QStringLiteral("LastFileOpen"));
    } catch (...) {
    }
    return QString();
}

// Stores the bare file name, the form in which addRow compares it. Exceptions are swallowed here
// and in SaveLastFullFileName, so failing to remember a firm does not stop Button2Click from
// opening it.
void TAgendyDlg::SaveLastFileName(QString fileName)
{
    try {
        TSetingManager settings(ProgramSection, LocalMachine);
        settings.WriteString(QStringLiteral("LastFileOpen"), fileName);
    } catch (...) {
    }
}

void TAgendyDlg::SaveLastFullFileName(QString path)
{
    try {
        TSetingManager settings(ProgramSection, LocalMachine);
        settings.WriteString(QStringLiteral("LastFullFileNameOpen"), path);
    } catch (...) {
    }
}

// Adds one file as a row and decides whether it becomes the selected one. dir is joined to file
// with no separator, so it has to end in one already. selected is shared by the calls of one fill
// and records that a row has been picked.
void TAgendyDlg::addRow(const QString& dir, const QString& file, const QString& wanted, const QString& last,
                        bool& selected)
{
    try {
        auto* row = new FirmRow(ListView1);
        row->setIcon(0, style()->standardIcon(QStyle::SP_DriveHDIcon));
        row->setText(1, file);
        // The row is already in the tree at this point. If reading the name throws, it stays there
        // with its file name, and the fill goes on with the next file.
        QString name = InOut ? InOut->ReadFirmName(dir + file) : QString();
        row->setText(0, name.isEmpty() ? QStringLiteral("'...bez názvu...'") : name);
        // The wanted file wins over the last opened one in either order. With last a.mdb and
        // wanted b.mdb, a.mdb is selected first, then b.mdb clears that and takes over; were the
        // wanted file listed first, selected would already be true and the last one would be
        // passed over.
        if (file == wanted || (!selected && file == last)) {
            ListView1->clearSelection();
            row->setSelected(true);
            ListView1->setCurrentItem(row);
            selected = true;
        }
    } catch (...) {
    }
}

// fileName may be a full path, a bare name or empty. It names the file to select, with the last
// opened file and then the top row as fallbacks.
void TAgendyDlg::FillFirmList(QString fileName)
{
    QString wanted = fileName;
    // Takes the last separator of either kind. For "C:\data/firma.mdb" that is the slash at 7, and
    // wanted becomes "firma.mdb"; with no separator the result is -1 and the name is used whole.
    const qsizetype slash =
        std::max(wanted.lastIndexOf(QLatin1Char('/')), wanted.lastIndexOf(QLatin1Char('\\')));
    if (slash >= 0)
        wanted = wanted.mid(slash + 1);
    const QString last = GetLastFileName();
    ChosenPath.clear();
    ChosenName.clear();
    ListView1->clear();
    const QString dir = GetDataDirectory();
    // This changes the working directory of the whole process, not just of the dialog. If the
    // folder cannot be entered, the list stays empty.
    if (!QDir::setCurrent(dir))
        return;
    bool selected = false;
    const QDir folder(dir);
    const QDir::Filters filters = QDir::Files | QDir::Hidden | QDir::System;
    for (const QString& file : folder.entryList({QStringLiteral("*.mdb")}, filters, QDir::Name)) {
        // An .mdb file that its owner may not write is left out of the list; the .udl loop below
        // has no such test.
        if (!(QFileInfo(folder.filePath(file)).permissions() & QFile::WriteOwner))
            continue;
        addRow(dir, file, wanted, last, selected);
    }
    for (const QString& file : folder.entryList({QStringLiteral("*.udl")}, filters, QDir::Name))
        addRow(dir, file, wanted, last, selected);
    if (ListView1->topLevelItemCount() > 0 && !selected) {
        // Index 0 is the top row in the current sort order, not the first file found.
        QTreeWidgetItem* first = ListView1->topLevelItem(0);
        first->setSelected(true);
        ListView1->setCurrentItem(first);
    }
    UpdateButtons();
}

QTreeWidgetItem* TAgendyDlg::selectedRow() const
{
    const QList<QTreeWidgetItem*> rows = ListView1->selectedItems();
    return rows.isEmpty() ? nullptr : rows.first();
}

// Delete and rename ask this before they touch a file. Making both paths absolute lets a relative
// one match a full one; without a controller or an open firm the answer is false.
bool TAgendyDlg::isOpenFirm(const QString& path) const
{
    return InOut && !InOut->FirmDatabasePath.isEmpty() &&
           QFileInfo(InOut->FirmDatabasePath).absoluteFilePath() == QFileInfo(path).absoluteFilePath();
}

void TAgendyDlg::UpdateButtons()
{
    QTreeWidgetItem* row = selectedRow();
    Button2->setEnabled(row != nullptr);
    Button4->setEnabled(row != nullptr);
    // A data link gets no next year's copy (it would empty the live server database); its
    // "Nový rok" says what to do instead.
    Button3->setEnabled(row != nullptr);
}

// Remembers the choice first and checks the file afterwards, so the stored names and InOut's
// FirmFileName are set even when the file has gone. In that case the dialog stays open with an
// empty ChosenPath.
void TAgendyDlg::Button2Click()
{
    QTreeWidgetItem* row = selectedRow();
    if (!row)
        return;
    const QString file = row->text(1);
    SaveLastFileName(file);
    if (InOut)
        InOut->FirmFileName = file;
    const QString path = GetDataDirectory() + file;
    SaveLastFullFileName(path);
    if (QFileInfo::exists(path)) {
        ChosenPath = path;
        ChosenName = row->text(0);
        accept();
    } else {
        ChosenPath.clear();
        vx::win::messageBox(this, QStringLiteral("Soubor ") + file + QStringLiteral(" nelze najít."),
                            vx::win::CaptionError, vx::win::MB_OK);
    }
}

void TAgendyDlg::ListView1DblClick()
{
    Button2Click();
}

void TAgendyDlg::Button1Click()
{
    reject();
}

void TAgendyDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAgendyDlg::Button5Click()
{
    const QString result = CreateFirmDatabase ? CreateFirmDatabase() : QString();
    FillFirmList(result);
}

// Makes next year's database from the selected firm. made stays empty unless the copy succeeded,
// and an empty name sends FillFirmList to its usual fallbacks, so a cancelled or failed attempt
// just refreshes the list.
void TAgendyDlg::Button3Click()
{
    QTreeWidgetItem* row = selectedRow();
    if (!row)
        return;
    const QString path = GetDataDirectory() + row->text(1);
    // A firm on a server has no file to copy: what to do instead.
    if (!TInOutManager::IsMdbFile(path)) {
        vx::win::messageBox(this, ServerNewYearAdvice(path), vx::win::CaptionInformation,
                            vx::win::MB_OK | vx::win::MB_ICONINFORMATION);
        return;
    }
    const QString firm = row->text(0);
    QString made;
    if (QFileInfo::exists(path)) {
        QString newPath = path;
        // The year after the firm's own, whatever day of the old year it is made on.
        QString year = NextYearOf(path, vx::clock::now().date().year());
        // The dialog may change both newPath and year. The last test refuses the source file
        // itself as the target, so MakeNewYearDatabase is not asked to write over the database it
        // reads.
        if (ShowNewYearDialog && ShowNewYearDialog(newPath, year) && !newPath.isEmpty() &&
            QFileInfo(newPath).absoluteFilePath() != QFileInfo(path).absoluteFilePath()) {
            // A failure has been told and leaves no new firm in the list.
            if (MakeNewYearDatabase(path, newPath)) {
                made = newPath;
                vx::win::messageBox(this,
                                    QStringLiteral("Firma „%1“ pro rok %2 byla vytvořena v souboru %3.")
                                        .arg(firm, year, QFileInfo(newPath).fileName()),
                                    vx::win::CaptionInformation,
                                    vx::win::MB_OK | vx::win::MB_ICONINFORMATION);
            }
        }
    }
    // The new firm is the one chosen in the list.
    FillFirmList(made);
}

// Deleting means renaming: firma.mdb becomes firma.mdb.BAK, which neither "*.mdb" nor "*.udl"
// matches, so its row is gone after the refill. The open firm is refused before its file is
// touched.
void TAgendyDlg::Button4Click()
{
    if (vx::win::messageBox(this, QStringLiteral("Opravdu si přejete smazat aktuální firmu?"),
                            vx::win::CaptionQuestion,
                            vx::win::MB_YESNO | vx::win::MB_ICONQUESTION) != vx::win::IDYES)
        return;
    QTreeWidgetItem* row = selectedRow();
    if (!row)
        return;
    const QString path = GetDataDirectory() + row->text(1);
    if (isOpenFirm(path)) {
        vx::win::messageBox(this, QStringLiteral("Otevřenou firmu nelze smazat."), vx::win::CaptionError,
                            vx::win::MB_OK | vx::win::MB_ICONEXCLAMATION);
        return;
    }
    if (QFileInfo::exists(path)) {
        const QString backup = path + QStringLiteral(".BAK");
        // QFile::rename does not overwrite, so an older backup must go first; one backup per file
        // name is kept.
        if (QFileInfo::exists(backup))
            QFile::remove(backup);
        QFile::rename(path, backup);
    }
    FillFirmList(QString());
}

void TAgendyDlg::Pejmenovatsoubor1Click()
{
    QTreeWidgetItem* row = selectedRow();
    if (row) {
        const QString oldName = row->text(1);
        QString answer = oldName;
        if (AskNewFileName)
            AskNewFileName(answer);
        const QString dir = GetDataDirectory();
        const QString newPath = dir + answer;
        const QString oldPath = dir + oldName;
        const QString upper = newPath.toUpper();
        // The first ".MDB" in the upper-cased path must also be its end. "D/firma.mdb" has 11
        // characters and the match at 7, which is 11 - 4, so it passes; "D/a.mdb.mdb" also has 11
        // but matches at 3 and is refused.
        const qsizetype at = upper.indexOf(QLatin1String(".MDB"));
        if (!IsFirmFileName(answer) || at < 0 || at != upper.size() - 4) {
            vx::win::messageBox(this, QStringLiteral("Jméno souboru není platné!"), vx::win::CaptionError,
                                vx::win::MB_OK | vx::win::MB_ICONEXCLAMATION);
        } else if (QFileInfo::exists(newPath)) {
            vx::win::messageBox(this, QStringLiteral("Soubor již existuje!"), vx::win::CaptionError,
                                vx::win::MB_OK | vx::win::MB_ICONEXCLAMATION);
        } else if (isOpenFirm(oldPath)) {
            vx::win::messageBox(this, QStringLiteral("Otevřenou firmu nelze přejmenovat."),
                                vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONEXCLAMATION);
        } else {
            QFile::rename(oldPath, newPath);
        }
    }
    FillFirmList(QString());
}

// The view commands change just the heading row and the icon size; rows and sorting stay as they
// are, so no refill is needed.
void TAgendyDlg::Velkikony1Click()
{
    ListView1->setHeaderHidden(true);
    ListView1->setIconSize(QSize(32, 32));
}

void TAgendyDlg::Malikony1Click()
{
    ListView1->setHeaderHidden(true);
    ListView1->setIconSize(QSize(16, 16));
}

void TAgendyDlg::Seznam1Click()
{
    Malikony1Click();
}

void TAgendyDlg::Podrobnosti1Click()
{
    ListView1->setHeaderHidden(false);
    ListView1->setIconSize(QSize(16, 16));
}

void InstallFirmList(TInOutManager& inOut)
{
    inOut.ChooseFirm = [&inOut](const QString& path, QString& chosenPath, QString& chosenName) {
        TAgendyDlg dialog(&inOut, QApplication::activeWindow());
        dialog.CreateFirmDatabase = [&inOut] { return inOut.CreateFirmDatabase(); };
        dialog.ShowNewYearDialog = [&inOut](QString& file, QString& year) {
            return inOut.ShowNewYearDialog(file, year);
        };
        dialog.FillFirmList(path);
        // The result of exec() need not be looked at: after Storno or Esc both strings are still
        // empty. They are copied out before the dialog, which lives on the stack, is destroyed.
        dialog.exec();
        chosenPath = dialog.ChosenPath;
        chosenName = dialog.ChosenName;
    };
}
