/*
 * Edits the open firm's own record: the constructor builds the form, Load fills it from the first
 * row of "firma" and Save writes it back on Ok. Both work through one named data set, which
 * openFirmRows creates anew and the caller deletes when done. AsRead ties the two together: Load
 * keeps the row as it was read, and Save posts through AsRead and acts on the outcome. The
 * constructor does not call Load; whoever opens the dialog must, or the fields start empty.
 */
#include "vexmain/shell/TNastaveniFirmy.h"

#include "vexmain/database/FirmSchema.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/firmconnection.h"
#include "vexmain/shell/helptopics.h"
#include "vexmain/shell/wizardlook.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

const QString DataSet = QStringLiteral("Open");

// Opens "Open" on the open firm's table; its record count (0 when it cannot be read).
int openFirmRows()
{
    // A data set left under this name by an earlier use is dropped first, so every call starts
    // from a fresh one. The command text is set before "Active", since opening runs the query.
    MainManager->DataVexlor->DeleteDataSet(DataSet);
    MainManager->DataVexlor->CreateDataSet(DataSet);
    MainManager->DataVexlor->SetDataSetConnection(DataSet, FirmConnection, 1);
    MainManager->DataVexlor->SetDataSetProperty(DataSet, QStringLiteral("CommandText"),
                                                QStringLiteral("select * from firma"));
    MainManager->DataVexlor->SetDataSetProperty(DataSet, QStringLiteral("Active"), QStringLiteral("1"));
    bool ok = false;
    const int n = MainManager->DataVexlor->RecordCount(DataSet).toInt(&ok);
    return ok ? n : 0;
}

} // namespace

// The order is shared by index with Edits: Load, Save and the length limits pair Columns[i] with
// Edits[i]. Columns[2] is "psc", so its edit is Edits[2], named "Edit3". Changing the order here
// means changing the layout in the constructor too.
const char* const TNastaveniFirmy::Columns[15] = {"nazev", "ulice", "psc", "obec", "ulice2",
                                                  "psc2",  "obec2", "tel", "mob",  "fax",
                                                  "email", "www",   "dic", "ico",  "registr"};

TNastaveniFirmy::TNastaveniFirmy(TInOutManager* inOut, QWidget* parent) : QDialog(parent), InOut(inOut)
{
    setObjectName(QStringLiteral("TNastaveniFirmy"));
    setWindowTitle(QStringLiteral("Nastavení firmy"));
    SetHelpContext(this, HelpOwnFirm);
    const TWizardFrame frame = BuildWizardFrame(this, QStringLiteral("Nastavení firmy"));
    Panel2 = frame.Panel2;
    Button2 = frame.Button2;
    Button1 = frame.Button1;

    // The edits take no more than their columns hold: a longer text would fail the whole save.
    const vx::schema::FirmTable* table = vx::schema::findFirmTable(QStringLiteral("firma"));
    // Only text columns limit their edit; a column missing from the schema table, or a missing
    // table, leaves the edit at Qt's default length.
    for (int i = 0; i < 15; ++i) {
        Edits[i] = new QLineEdit(this);
        Edits[i]->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        if (table)
            for (const vx::schema::FirmColumn& column : table->columns)
                if (qstrcmp(column.column, Columns[i]) == 0 && column.kind == vx::schema::ColumnKind::Text)
                    Edits[i]->setMaxLength(column.size);
    }
    const auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };

    // The two address pages; the delivery address has no name row.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setTabPosition(QTabWidget::South);
    auto* billing = new QWidget;
    billing->setObjectName(QStringLiteral("TabSheet1"));
    auto* b = new QGridLayout(billing);
    b->addWidget(label("Název"), 0, 0);
    b->addWidget(Edits[0], 0, 1, 1, 2);
    b->addWidget(label("Ulice"), 1, 0);
    b->addWidget(Edits[1], 1, 1, 1, 2);
    b->addWidget(label("PSČ/Obec"), 2, 0);
    b->addWidget(Edits[2], 2, 1);
    b->addWidget(Edits[3], 2, 2);
    auto* delivery = new QWidget;
    delivery->setObjectName(QStringLiteral("TabSheet2"));
    auto* d = new QGridLayout(delivery);
    d->addWidget(label("Ulice"), 0, 0);
    d->addWidget(Edits[4], 0, 1, 1, 2);
    d->addWidget(label("PSČ/Obec"), 1, 0);
    d->addWidget(Edits[5], 1, 1);
    d->addWidget(Edits[6], 1, 2);
    d->setRowStretch(2, 1);
    // The post code gets one part of the spare width and the town three; the edits that span both
    // columns take all of it.
    for (QGridLayout* page : {b, d}) {
        page->setColumnStretch(1, 1);
        page->setColumnStretch(2, 3);
    }
    PageControl1->addTab(billing, QStringLiteral("Fakturační"));
    PageControl1->addTab(delivery, QStringLiteral("Dodací"));

    auto* rest = new QGridLayout;
    rest->addWidget(label("Telefon"), 0, 0);
    rest->addWidget(Edits[7], 0, 1);
    rest->addWidget(label("Mobil"), 0, 2);
    rest->addWidget(Edits[8], 0, 3);
    rest->addWidget(label("Fax"), 1, 0);
    rest->addWidget(Edits[9], 1, 1);
    rest->addWidget(label("Email"), 1, 2);
    rest->addWidget(Edits[10], 1, 3);
    rest->addWidget(label("WWW"), 2, 0);
    rest->addWidget(Edits[11], 2, 1, 1, 3);
    rest->addWidget(label("DIČ"), 3, 0);
    rest->addWidget(Edits[12], 3, 1);
    rest->addWidget(label("IČO"), 3, 2);
    rest->addWidget(Edits[13], 3, 3);
    rest->addWidget(label("Rejstřík"), 4, 0);
    rest->addWidget(Edits[14], 4, 1, 1, 3);
    frame.Content->addWidget(PageControl1);
    frame.Content->addLayout(rest);
    // The keyboard goes top to bottom: "Název" first, the buttons last.
    // The page tabs lie below the addresses.
    QList<QWidget*> order(std::begin(Edits), std::begin(Edits) + 7);
    if (auto* tabs = PageControl1->findChild<QTabBar*>())
        order << tabs;
    order << QList<QWidget*>(std::begin(Edits) + 7, std::end(Edits)) << Button2 << Button1;
    // Seven address edits, the tab bar, eight more edits and two buttons make 18 stops, which the
    // loop links in 17 pairs.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    Edits[0]->setFocus();

    connect(Button2, &QPushButton::clicked, this, &TNastaveniFirmy::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TNastaveniFirmy::Button1Click);
    FormCreate();
}

void TNastaveniFirmy::FormCreate()
{
    SetPanelColour(Panel2, QColor(19, 41, 85));
}

void TNastaveniFirmy::ClearFields()
{
    for (QLineEdit* edit : Edits)
        edit->clear();
}

void TNastaveniFirmy::Load()
{
    // Cleared first, because without a row the loop below does not run and the old texts would
    // stay.
    ClearFields();
    const int n = openFirmRows();
    MainManager->DataVexlor->First(DataSet);
    // What an earlier Load kept is dropped even when there is no row now, so no stale record is
    // left for Save.
    AsRead.Clear();
    if (n > 0)
        AsRead.Keep(DataSet);
    if (n > 0)
        for (int i = 0; i < 15; ++i) {
            const QVariant value = MainManager->DataVexlor->GetFieldValue(DataSet, QLatin1String(Columns[i]));
            Edits[i]->setText(value.isNull() ? QString() : value.toString());
        }
    MainManager->DataVexlor->DeleteDataSet(DataSet);
}

bool TNastaveniFirmy::Save()
{
    // The table is opened again here, as it may have changed since Load: a row found is edited,
    // and with none a new one is inserted.
    if (openFirmRows() != 0) {
        MainManager->DataVexlor->First(DataSet);
        const int key = MainManager->DataVexlor->GetFieldValue(DataSet, QStringLiteral("klic")).toInt();
        AsRead.Edit(DataSet, key);
    } else {
        MainManager->DataVexlor->Insert(DataSet);
    }
    // Only the fields changed since the dialog read them are written.
    for (int i = 0; i < 15; ++i)
        MainManager->DataVexlor->SetFieldValue(DataSet, QLatin1String(Columns[i]), Edits[i]->text());
    const TRecordAsRead::TPost posted = AsRead.Post(DataSet);
    // The data set goes before the outcome is looked at, because Load on the refused path opens
    // the same name again, and so that no return below leaves it open.
    MainManager->DataVexlor->DeleteDataSet(DataSet);
    if (posted == TRecordAsRead::TPost::Refused) {
        // Another user changed a field the user changed too: the firm as stored now, with the
        // user's other changes over it; a second Ok writes them.
        Load();
        AsRead.Tell(this);
        return false;
    }
    if (posted == TRecordAsRead::TPost::Gone) {
        // Deleted meanwhile: the next Ok writes the fields as the firm's row anew.
        AsRead.Clear();
        AsRead.Tell(this);
        return false;
    }
    // The data layer has told why.
    if (posted == TRecordAsRead::TPost::Failed)
        return false;
    // Reached only once the row is stored. InOut then gets the new name, or the placeholder when
    // the name is empty.
    if (InOut)
        InOut->SetFirmNameText(Edits[0]->text().isEmpty() ? QStringLiteral("'...bez názvu...'")
                                                          : Edits[0]->text());
    return true;
}

void TNastaveniFirmy::Button2Click()
{
    // The dialog closes only on a stored record; otherwise it stays open for another try.
    if (Save())
        accept();
}

void TNastaveniFirmy::Button1Click()
{
    reject();
}
