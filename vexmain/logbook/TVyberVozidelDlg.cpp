/*
 * Offers the vehicles as a list with check boxes and returns the ticked ones as a text of keys.
 * Execute reads the list afresh from the database on each call and then runs the dialog. Ok first
 * compares the number of ticks with the limit. Both that check and the result take the ticks from
 * TickedKeys.
 */
#include "vexmain/logbook/TVyberVozidelDlg.h"

#include "vexmain/logbook/statisticsrules.h"
#include "vexmain/masterdata/lookupdataset.h"
#include "vexmain/shell/wizardlook.h"
#include "vexmain/shell/helptopics.h"

#include "platform/win/MessageBox.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TVyberVozidelDlg::TVyberVozidelDlg(QWidget* Owner) : TModalForm(Owner)
{
    setObjectName(QStringLiteral("VyberVozidelDlg"));
    setWindowTitle(QStringLiteral("Výběr vozidel"));
    SetHelpContext(this, HelpLogBookStatistics);
    const TWizardFrame frame = BuildWizardFrame(this, QStringLiteral("Vyberte vozidla"));
    Panel2 = frame.Panel2;
    Image1 = frame.Image1;
    Label1 = frame.Label1;
    Button2 = frame.Button2;
    Button1 = frame.Button1;
    SetPanelColour(Panel2, QColor(19, 41, 85));

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setHeaderLabels({QStringLiteral("SPZ")});
    ListView1->setColumnWidth(0, 150);
    ListView1->setRootIsDecorated(false);
    // Highlighting rows is separate from ticking them; the highlighted rows have no effect on the
    // result.
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    frame.Content->addWidget(ListView1, 1);
    FirstFocus = ListView1;

    connect(Button2, &QPushButton::clicked, this, &TVyberVozidelDlg::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TVyberVozidelDlg::Button1Click);
}

TVyberVozidelDlg::~TVyberVozidelDlg() = default;

void TVyberVozidelDlg::FillVehicles()
{
    ListView1->clear();
    TLookupDataSet cars(QStringLiteral("VyberVozidel"), QStringLiteral("select * from cars"));
    QList<QTreeWidgetItem*> rows;
    cars.ForEachRow([&] {
        // This return leaves the callback for the current row, so a retired vehicle just gets no
        // entry.
        if (cars.Flag(QStringLiteral("vyrazeno")))
            return;
        auto* row = new QTreeWidgetItem(QStringList{cars.Text(QStringLiteral("spz")) + QLatin1Char(' ') +
                                                    cars.Text(QStringLiteral("name"))});
        // The key travels with the row out of sight, so TickedKeys does not depend on the
        // displayed text.
        row->setData(0, Qt::UserRole, cars.Integer(QStringLiteral("klic")));
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        // The flag lets the user toggle the box, but the box is drawn only once a check state is
        // set. Each fill starts with nothing ticked, so an earlier choice is not carried over.
        row->setCheckState(0, Qt::Unchecked);
        rows << row;
    });
    // The rows are added in one call after the query has run, which spares the view an update for
    // each vehicle.
    ListView1->addTopLevelItems(rows);
}

QList<int> TVyberVozidelDlg::TickedKeys() const
{
    QList<int> keys;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        if (const QTreeWidgetItem* row = ListView1->topLevelItem(i); row->checkState(0) == Qt::Checked)
            keys << row->data(0, Qt::UserRole).toInt();
    return keys;
}

void TVyberVozidelDlg::Button2Click()
{
    // A count equal to the limit passes, and so does no tick at all. Above the limit the dialog
    // stays open with its ticks, so the user can remove some.
    if (TickedKeys().size() > vx::logbook::MaxStatisticsVehicles) {
        vx::win::messageBox(this, vx::logbook::TooManyVehiclesText(), vx::win::CaptionInformation,
                            vx::win::MB_OK | vx::win::MB_ICONINFORMATION);
        return;
    }
    Confirm();
}

void TVyberVozidelDlg::Execute(QString& Keys)
{
    FillVehicles();
    // With the vehicles of keys 3 and 7 ticked, Keys becomes "3,7,".
    if (RunModal())
        Keys = vx::logbook::VehicleChoiceText(TickedKeys());
}
