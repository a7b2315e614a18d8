/*
 * Lets the user pick an agenda folder under the data root and one of its year folders. Selecting
 * an agenda refills the year list through FillYears, and each refill or change of year ends in
 * UpdateOk, which decides whether the choice can be confirmed. Run wraps the dialog: it reads the
 * last choice from the settings, shows the dialog and stores the new choice.
 */
#include "platform/accounting/ui/AgendaDialog.h"

#include "platform/accounting/ToolsSettings.h"
#include "platform/accounting/ui/dialogbuttons.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vx::accounting {

namespace {

QStringList SubFolders(const QString& folder)
{
    // A folder that does not exist gives an empty list, so a wrong root shows an empty dialog
    // instead of an error.
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

// Selects the row of the text (its exact spelling first, else without letter case), if any.
void SelectText(QListWidget* list, const QString& text)
{
    if (text.isEmpty())
        return;
    for (Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->text().compare(text, cs) == 0) {
                list->setCurrentRow(i);
                return;
            }
        }
    }
}

QString SelectedText(const QListWidget* list)
{
    const QListWidgetItem* item = list->currentItem();
    // An item can be current without being selected, so both are asked before its text counts as
    // the choice.
    return item && item->isSelected() ? item->text() : QString();
}

QListWidget* List(const char* name, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

} // namespace

QStringList YearFolders(const QString& agendaFolder)
{
    QStringList years;
    // The whole folder name is kept: "rok.2024" is listed and later stored as it stands, while
    // "ROK2024" lacks the dot and is left out.
    for (const QString& name : SubFolders(agendaFolder))
        if (name.startsWith(QLatin1String("ROK."), Qt::CaseInsensitive))
            years << name;
    return years;
}

AgendaDialog::AgendaDialog(const QString& root, const QString& agenda, const QString& year, QWidget* parent)
    : QDialog(parent), Root(root)
{
    setObjectName(QStringLiteral("AgendaDialog"));
    setWindowTitle(QStringLiteral("Výběr agendy"));

    Agendas = List("Agendas", this);
    Years = List("Years", this);
    QHBoxLayout* buttons = OkCancelRow(this, Ok, Cancel);

    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("Agenda:"), this), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("Rok:"), this), 0, 1);
    lists->addWidget(Agendas, 1, 0);
    lists->addWidget(Years, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);
    setFixedSize(420, 300);

    Agendas->addItems(SubFolders(root));
    // The agenda must be selected before FillYears, which reads the selection to know whose years
    // to list.
    SelectText(Agendas, agenda);
    FillYears(year);

    // Connected after the preselection, since this handler refills the years with nothing selected
    // and would drop the year just restored.
    connect(Agendas, &QListWidget::itemSelectionChanged, this, [this] { FillYears(QString()); });
    connect(Years, &QListWidget::itemSelectionChanged, this, &AgendaDialog::UpdateOk);
    connect(Years, &QListWidget::itemDoubleClicked, this, [this] {
        // A double click confirms under the same condition as the button.
        if (Ok->isEnabled())
            accept();
    });
}

QString AgendaDialog::Agenda() const
{
    return SelectedText(Agendas);
}

QString AgendaDialog::Year() const
{
    return SelectedText(Years);
}

void AgendaDialog::FillYears(const QString& year)
{
    Years->clear();
    const QString agenda = Agenda();
    if (!agenda.isEmpty())
        Years->addItems(YearFolders(QDir(Root).filePath(agenda)));
    SelectText(Years, year);
    // Called directly, so the button is right even in the constructor, where no signal is
    // connected yet, and when the new list is empty.
    UpdateOk();
}

void AgendaDialog::UpdateOk()
{
    Ok->setEnabled(!Agenda().isEmpty() && !Year().isEmpty());
}

bool AgendaDialog::Run(int kind, const QString& root, QWidget* parent)
{
    AgendaDialog dialog(root, ToolsLastAgend(kind), ToolsLastYear(kind), parent);
    // The selections are checked again after the dialog closes, so an empty agenda or year is not
    // stored. The result is also false when the store refuses the choice.
    if (dialog.exec() != QDialog::Accepted || dialog.Agenda().isEmpty() || dialog.Year().isEmpty())
        return false;
    return SetToolsLastChoice(kind, dialog.Agenda(), dialog.Year());
}

} // namespace vx::accounting
