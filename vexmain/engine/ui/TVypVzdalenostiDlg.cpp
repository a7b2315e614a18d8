/*
 * Measures the road distance between towns chosen in three lists and draws the route on an
 * embedded map. "Výpočet" turns the chosen labels into coordinates, hands them to the map control
 * as waypoints, has the route calculated and writes whole kilometres into Label5. That label is
 * also the store of the result: the check box doubles or halves the number in it, and Execute
 * reads it back once "Ok" has closed the dialog. An empty label means that nothing was measured.
 * Without a map control the dialog still opens, but a calculation ends with a message.
 */
#include "vexmain/engine/ui/TVypVzdalenostiDlg.h"

#include "vexmain/database/TKartoviControl.h"
#include "vexmain/database/TObecList.h"
#include "vexmain/engine/ui/TDropDownComboBox.h"
#include "vexmain/shell/TownLoaderWidgets.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/helptopics.h"

#include "platform/win/MessageBox.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

using namespace vx::win;

namespace {

// The whole number a label shows; false when it shows none.
bool LabelNumber(const QLabel* Label, int& Value)
{
    // toInt refuses an empty text, which is how a cleared label is told apart from a measured 0.
    bool ok = false;
    Value = Label->text().toInt(&ok);
    return ok;
}

} // namespace

// Takes over the given map control or tries to create one. Control owns it for the dialog's
// lifetime, and KartoviControl1 is a plain pointer to the same object that the other methods test
// for null.
TVypVzdalenostiDlg::TVypVzdalenostiDlg(QWidget* Owner, std::unique_ptr<TKartoviControl> Given)
    : QDialog(Owner), Control(std::move(Given))
{
    setObjectName(QStringLiteral("VypVzdalenostiDlg"));
    setWindowTitle(QStringLiteral("Výpočet vzdálenosti"));
    SetHelpContext(this, HelpTripDialog);
    auto* heading = new QLabel(QStringLiteral("Zadejte cestu"), this);
    heading->setObjectName(QStringLiteral("Label4"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);

    auto makeCombo = [this](const char* Name) {
        auto* combo = new TDropDownComboBox(this);
        combo->setObjectName(QString::fromLatin1(Name));
        // Not editable, so the current text is either an entry of the list or empty; the list
        // itself stays empty until it is first opened.
        combo->setEditable(false);
        combo->setMinimumWidth(220);
        FillOnDropDown(combo);
        return combo;
    };
    ComboBox1 = makeCombo("ComboBox1");
    ComboBox2 = makeCombo("ComboBox2");
    ComboBox3 = makeCombo("ComboBox3");
    CheckBox1 = new QCheckBox(QStringLiteral("Počítat vzdálenost i zpět"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    auto* label7 = new QLabel(QStringLiteral("Vypočtená vzdálenost"), this);
    label7->setObjectName(QStringLiteral("Label7"));
    // The starting "0" is a number to LabelNumber, so ticking the check box before any calculation
    // leaves it at 0.
    Label5 = new QLabel(QStringLiteral("0"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label5->setMinimumWidth(60);
    auto* label6 = new QLabel(QStringLiteral("km"), this);
    label6->setObjectName(QStringLiteral("Label6"));
    Button3 = new QPushButton(QStringLiteral("Výpočet"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    // With auto-default off on all three buttons, Enter starts neither a calculation nor an "Ok".
    Button3->setAutoDefault(false);
    Button2 = new QPushButton(QStringLiteral("Ok"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAutoDefault(false);
    Button1 = new QPushButton(QStringLiteral("Storno"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);

    if (!Control) {
        try {
            Control = TKartoviControl::Create(this);
        } catch (const std::exception&) {
            // no map: "Výpočet" says so
        }
    }
    KartoviControl1 = Control.get();
    // The holder exists even without a map control, so the layout and the context menu need no
    // special case.
    MapPlace = new QWidget(this);
    MapPlace->setObjectName(QStringLiteral("KartoviControl1"));
    MapPlace->setMinimumSize(320, 260);
    auto* mapLayout = new QVBoxLayout(MapPlace);
    mapLayout->setContentsMargins(0, 0, 0, 0);
    if (KartoviControl1 && KartoviControl1->Widget())
        mapLayout->addWidget(KartoviControl1->Widget());
    Celmapa1 = new QAction(QStringLiteral("Celá mapa"), MapPlace);
    Celmapa1->setObjectName(QStringLiteral("Celmapa1"));
    MapPlace->setContextMenuPolicy(Qt::ActionsContextMenu);
    MapPlace->addAction(Celmapa1);

    auto* grid = new QGridLayout;
    grid->addWidget(heading, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Začátek "), this), 1, 0);
    grid->addWidget(ComboBox1, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Průjezdní město"), this), 2, 0);
    grid->addWidget(ComboBox2, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Konec"), this), 3, 0);
    grid->addWidget(ComboBox3, 3, 1);
    grid->addWidget(CheckBox1, 4, 1);
    auto* result = new QHBoxLayout;
    result->addWidget(label7);
    result->addWidget(Label5);
    result->addWidget(label6);
    result->addStretch(1);
    result->addWidget(Button3);
    grid->addLayout(result, 5, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    auto* left = new QVBoxLayout;
    left->addLayout(grid);
    left->addStretch(1);
    left->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(MapPlace, 1);

    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button2, &QPushButton::clicked, this, &TVypVzdalenostiDlg::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TVypVzdalenostiDlg::Button1Click);
    connect(CheckBox1, &QCheckBox::clicked, this, &TVypVzdalenostiDlg::CheckBox1Click);
    connect(Celmapa1, &QAction::triggered, this, &TVypVzdalenostiDlg::Celmapa1Click);
}

// Defined here, where TKartoviControl is a complete type, as the unique_ptr needs for deleting it.
TVypVzdalenostiDlg::~TVypVzdalenostiDlg() = default;

// Fills a list when it is opened and still empty. The count test keeps the chosen town on later
// openings; a list that stayed empty, for instance because there was no controller, is tried again
// next time.
void TVypVzdalenostiDlg::FillOnDropDown(TDropDownComboBox* Combo)
{
    Combo->OnDropDown = [Combo] {
        if (Combo->count() == 0)
            if (TInOutManager* io = Controller()) {
                io->FillMunicipalityCombo(Combo);
                SortInCzechOrder(Combo);
            }
    };
}

// Looks the town up by label first and goes through the list by postal code only when that fails
// and a code was given. An unknown town, a missing controller and an unknown field all give an
// empty string, so callers cannot tell these cases apart.
QString TVypVzdalenostiDlg::MunicipalityField(const QString& Label, const QString& PostCode, int Field)
{
    TInOutManager* io = Controller();
    if (!io)
        return {};
    TObec* town = io->FindMunicipalityByLabel(Label);
    if (!town && !PostCode.isEmpty())
        if (TObecList* list = io->GetMunicipalityList())
            for (TObec* t = list->First(); t; t = list->Next())
                if (t->PSC == PostCode) {
                    town = t;
                    break;
                }
    if (!town)
        return {};
    switch (Field) {
    case 0:
        return town->Nazev;
    case 1:
        return town->PSC;
    case 2:
        return town->X;
    case 3:
        return town->Y;
    default:
        return {};
    }
}

// Description is written only on success and stays as it was when -1 is returned. A trip through a
// town gives "start - town - end", with " (a zpět)" added when the check box is ticked.
int TVypVzdalenostiDlg::Execute(QString& Description, const QString& /*From*/, const QString& /*To*/)
{
    // Cleared before every run, so an "Ok" from an earlier run cannot count for this one.
    Accepted = false;
    exec();
    int km = 0;
    // The second test catches an "Ok" whose calculation failed: Button3Click has emptied the label
    // by then.
    if (!Accepted || !LabelNumber(Label5, km))
        return -1;
    QString text = MunicipalityField(ComboBox1->currentText(), QString(), 0) + QStringLiteral(" - ");
    if (!ComboBox2->currentText().isEmpty())
        text += MunicipalityField(ComboBox2->currentText(), QString(), 0) + QStringLiteral(" - ");
    text += MunicipalityField(ComboBox3->currentText(), QString(), 0);
    if (CheckBox1->isChecked())
        text += QStringLiteral(" (a zpět)");
    Description = text;
    return km;
}

// The map is set up again each time the window becomes active, not only when it is first shown.
// Esc is taken here, before QDialog sees the key, and goes the way of "Storno".
bool TVypVzdalenostiDlg::event(QEvent* Event)
{
    if (Event->type() == QEvent::WindowActivate)
        FormActivate();
    if (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape) {
        Button1Click();
        return true;
    }
    return QDialog::event(Event);
}

// Uses the control without a null test; FormActivate returns early when there is none.
void TVypVzdalenostiDlg::SwitchMapLayer(const QString& Layer, short Draw, short Redraw)
{
    KartoviControl1->SwitchLayer(Layer, Draw, Redraw);
}

void TVypVzdalenostiDlg::FormActivate()
{
    RouteId = -1;
    if (!KartoviControl1)
        return;
    // The map is hidden while its data and layers change and shown again once they are complete.
    MapPlace->setVisible(false);
    if (TInOutManager* io = Controller()) {
        KartoviControl1->SetDataVersion(short(io->MapVersion));
        KartoviControl1->SetAtlas(io->AtlasCode);
    }
    // Of these calls only the last one passes 1 for Redraw, so a layer added to the list belongs
    // before it.
    SwitchMapLayer(QStringLiteral("Hranice"), 1, 0);
    SwitchMapLayer(QStringLiteral("Cr_komun"), 1, 0);
    SwitchMapLayer(QStringLiteral("Sidla"), 0, 0);
    SwitchMapLayer(QStringLiteral("Cr_zelez"), 0, 0);
    SwitchMapLayer(QStringLiteral("Cr_ekolo"), 0, 0);
    SwitchMapLayer(QStringLiteral("Cr_vodst"), 0, 0);
    SwitchMapLayer(QStringLiteral("Cr_hrani"), 0, 0);
    SwitchMapLayer(QStringLiteral("Cr_uzemc"), 0, 0);
    SwitchMapLayer(QStringLiteral("Cr_lesni"), 0, 1);
    KartoviControl1->SetZoom(1000);
    KartoviControl1->SetShowScrollBars(false);
    MapPlace->setVisible(true);
}

// X and Y are taken by value because an empty text or a single space is replaced by "0", each on
// its own. Button3Click passes Kind 0 for the start, 1 for the town passed through and 2 for the
// end.
void TVypVzdalenostiDlg::AddWaypoint(short Kind, QString X, QString Y)
{
    if (X.isEmpty() || X == QLatin1String(" "))
        X = QStringLiteral("0");
    if (Y.isEmpty() || Y == QLatin1String(" "))
        Y = QStringLiteral("0");
    KartoviControl1->RoutingAddWaypoint(Kind, X, Y);
}

// Empties the label first, so each early return leaves "no distance" behind instead of the
// previous result. Execute and CheckBox1Click rely on this.
bool TVypVzdalenostiDlg::Button3Click()
{
    // Without a start and an end there is nothing to measure; the label shows no distance.
    Label5->setText(QString());
    if (ComboBox1->currentText().isEmpty() || ComboBox3->currentText().isEmpty()) {
        messageBox(this, QStringLiteral("Zadejte začátek a konec cesty."), QStringLiteral("Upozornění"),
                   MB_OK | MB_ICONWARNING);
        return false;
    }
    if (!KartoviControl1) {
        messageBox(this, QStringLiteral("Mapa není k dispozici, vzdálenost nelze vypočítat."),
                   QStringLiteral("Upozornění"), MB_OK | MB_ICONWARNING);
        return false;
    }
    const QString x1 = MunicipalityField(ComboBox1->currentText(), QString(), 2);
    const QString y1 = MunicipalityField(ComboBox1->currentText(), QString(), 3);
    const QString x2 = MunicipalityField(ComboBox2->currentText(), QString(), 2);
    const QString y2 = MunicipalityField(ComboBox2->currentText(), QString(), 3);
    const QString x3 = MunicipalityField(ComboBox3->currentText(), QString(), 2);
    const QString y3 = MunicipalityField(ComboBox3->currentText(), QString(), 3);
    // Clears the waypoints of the previous calculation, which would otherwise mix with the ones
    // added now.
    KartoviControl1->RoutingDeleteWaypoints(1, 1, 1);
    AddWaypoint(0, x1, y1);
    // An empty or unknown town in between gives two empty coordinates and is left out; one
    // coordinate is enough to add it, and AddWaypoint replaces the other by "0".
    if (!x2.isEmpty() || !y2.isEmpty())
        AddWaypoint(1, x2, y2);
    AddWaypoint(2, x3, y3);
    if (RouteId != -1)
        KartoviControl1->RoutingDeleteRoute(RouteId);
    const int id = KartoviControl1->RoutingCalculateRoute();
    // -1, -4 and 0 are the router's failures: no route is shown and no distance measured.
    if (id <= 0) {
        // The previous route is already deleted here, so its number must not be kept, or the next
        // calculation would delete it again.
        RouteId = -1;
        messageBox(this, QStringLiteral("Trasu mezi zadanými místy nelze vypočítat."),
                   QStringLiteral("Upozornění"), MB_OK | MB_ICONWARNING);
        return false;
    }
    const int length = KartoviControl1->RoutingGetLength(id);
    KartoviControl1->RoutingHighlightRoute(id);
    RouteId = id;
    KartoviControl1->SetZoom(1000);
    // The length is in metres and the division drops the rest: 12 999 gives 12. Doubling comes
    // after the cut, so there and back shows 24, not 25, and CheckBox1Click can halve it to
    // exactly 12.
    int km = length / 1000;
    if (CheckBox1->isChecked())
        km *= 2;
    Label5->setText(QString::number(km));
    return true;
}

// Works on the shown number without asking the map again: 12 becomes 24 when ticked and 12 again
// when unticked. An empty label stays empty.
void TVypVzdalenostiDlg::CheckBox1Click()
{
    int km = 0;
    if (!LabelNumber(Label5, km))
        return;
    Label5->setText(QString::number(CheckBox1->isChecked() ? km * 2 : km / 2));
}

// Measures again, so towns changed since the last "Výpočet" count. The dialog closes even when
// that fails; the emptied label then makes Execute return -1.
void TVypVzdalenostiDlg::Button2Click()
{
    Button3Click();
    Accepted = true;
    accept();
}

void TVypVzdalenostiDlg::Button1Click()
{
    reject();
}

void TVypVzdalenostiDlg::Celmapa1Click()
{
    if (KartoviControl1)
        KartoviControl1->SetZoom(1000);
}
