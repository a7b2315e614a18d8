/*
 * Builds a modal dialog in which the user ticks the map layers to show. The constructor creates
 * the widgets and wires the buttons and the view menu, but the list stays empty until FillLayers
 * makes a new layer table and a row for each entry, so FillLayers belongs before Exec. From then
 * on the ticks live in the rows alone. Button2Click carries them back into the table by layer name
 * and saves it, while Button3Click discards both and starts from a fresh table.
 */
#include "vexmain/planmap/TNastaveniMapDlg.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/masterdata/TAgendaListView.h"
#include "vexmain/planmap/TNastaveniMapy.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/helptopics.h"
#include "vexmain/shell/wizardlook.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The rows' picture: three sheets of a map laid one over another.
QPixmap LayerPicture(int size)
{
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    const qreal unit = size / 16.0;
    const QColor sheets[] = {QColor(40, 110, 200), QColor(60, 160, 80), QColor(230, 200, 90)};
    // The sheets are drawn from the lowest up, so a later one covers part of the one before. At
    // size 16 a unit is one pixel and y runs 9, 6, 3.
    for (int i = 0; i < 3; ++i) {
        const qreal y = (9 - 3 * i) * unit;
        const QPointF corners[] = {{1 * unit, y + 2 * unit},
                                   {8 * unit, y - 1.5 * unit},
                                   {15 * unit, y + 2 * unit},
                                   {8 * unit, y + 5.5 * unit}};
        // The outline never gets thinner than one pixel: at size 16 the 0.75 is raised to 1, at
        // size 96 it is 4.5.
        p.setPen(QPen(QColor(40, 40, 40), std::max(1.0, unit * 0.75)));
        p.setBrush(sheets[i]);
        p.drawPolygon(corners, 4);
    }
    return picture;
}

QIcon LayerIcon()
{
    QIcon icon;
    // Each size is drawn on its own, so the large picture is not a blown-up small one.
    icon.addPixmap(LayerPicture(16));
    icon.addPixmap(LayerPicture(32));
    return icon;
}

} // namespace

TNastaveniMapDlg::TNastaveniMapDlg(QWidget* Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("NastaveniMapDlg"));
    setWindowTitle(QStringLiteral("Zobrazit"));
    SetHelpContext(this, HelpMapLayers);
    const TWizardFrame frame = BuildWizardFrame(this, QStringLiteral("Co zobrazit na mapě?"));
    Panel2 = frame.Panel2;
    Image1 = frame.Image1;
    Label1 = frame.Label1;
    Button2 = frame.Button2;
    Button1 = frame.Button1;
    Button3 = new QPushButton(QStringLiteral("Výchozí"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    // Push buttons in a QDialog are auto-default; switching it off keeps Enter from choosing this
    // one and resetting the ticks.
    Button3->setAutoDefault(false);
    frame.Buttons->insertWidget(0, Button3);

    ListView1 = new TAgendaListView(this);
    ListView1->setHeaderLabels({QStringLiteral("Název"), QStringLiteral("Popis")});
    ListView1->header()->resizeSection(0, 120);
    ListView1->header()->resizeSection(1, 155);
    frame.Content->addWidget(ListView1, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    AddItem("Velkikony1", QStringLiteral("Velké ikony"), &TNastaveniMapDlg::Velkikony1Click);
    AddItem("Malikony1", QStringLiteral("Malé ikony"), &TNastaveniMapDlg::Malikony1Click);
    AddItem("Seznam1", QStringLiteral("Seznam"), &TNastaveniMapDlg::Seznam1Click);
    AddItem("Podrobnosti1", QStringLiteral("Podrobnosti"), &TNastaveniMapDlg::Podrobnosti1Click);
    // QMenu::popup takes a global position, so the signal has to deliver one.
    connect(ListView1, &TAgendaListView::PopupRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(at); });

    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    // Runs last because it uses Panel2 and Image1, which are set from the frame above.
    FormCreate();
}

// Has to be defined here: the header only forward-declares TNastaveniMapy, and destroying the
// unique_ptr needs the complete type.
TNastaveniMapDlg::~TNastaveniMapDlg()
{
    FormDestroy();
}

// The menu owns the action. The member pointer is captured by value and called on this dialog, so
// one connect serves handlers without arguments.
QAction* TNastaveniMapDlg::AddItem(const char* Name, const QString& Caption,
                                   void (TNastaveniMapDlg::*Handler)())
{
    QAction* item = PopupMenu1->addAction(Caption);
    item->setObjectName(QString::fromLatin1(Name));
    connect(item, &QAction::triggered, this, [this, Handler] { (this->*Handler)(); });
    return item;
}

void TNastaveniMapDlg::FormCreate()
{
    OkFlag = false;
    SetPanelColour(Panel2, QColor(19, 41, 85));
    Image1->setPixmap(LayerPicture(96));
}

void TNastaveniMapDlg::FormDestroy()
{
    Layers.reset();
}

int TNastaveniMapDlg::FillLayers(bool Load)
{
    Layers.reset();
    const TInOutManager* io = Controller();
    // With no controller the code is null and selects no built-in table, which leaves the list
    // empty and the result 0.
    Layers = std::make_unique<TNastaveniMapy>(io ? io->AtlasCode : QString());
    // Skipping this step leaves the built-in flags in place, which is how Button3Click gets the
    // defaults.
    if (Load)
        Layers->Load();
    ListView1->clear();
    const QIcon picture = LayerIcon();
    for (int i = 0; i < Layers->Count; ++i) {
        const TMapLayer& layer = Layers->Layers[size_t(i)];
        // The name in column 0 is also the key by which Button2Click finds the entry again, so it
        // must stay the unaltered layer name.
        auto* row = new TAgendaRow(0, {layer.Name, layer.Description});
        row->setIcon(0, picture);
        row->setCheckState(0, layer.Visible ? Qt::Checked : Qt::Unchecked);
        ListView1->addTopLevelItem(row);
    }
    return Layers->Count;
}

int TNastaveniMapDlg::Exec()
{
    exec();
    return OkFlag ? 1 : 0;
}

void TNastaveniMapDlg::Button2Click()
{
    // Before the first FillLayers there is no table; the dialog then closes as confirmed without
    // writing settings.
    if (Layers) {
        for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = ListView1->topLevelItem(i);
            // Matching by name rather than by row number makes the order of the rows irrelevant.
            // Unticking "Lesy" of CZREP, for example, finds entry 8 and sets its flag to 0.
            const int index = Layers->FindLayer(row->text(0));
            if (index != -1)
                Layers->Layers[size_t(index)].Visible = row->checkState(0) == Qt::Checked ? 1 : 0;
        }
        Layers->Save();
    }
    OkFlag = true;
    accept();
}

void TNastaveniMapDlg::Button1Click()
{
    reject();
}

void TNastaveniMapDlg::Button3Click()
{
    FillLayers(false);
}

void TNastaveniMapDlg::FormKeyPress(char& Key)
{
    if (Key == 27)
        reject();
}

void TNastaveniMapDlg::keyPressEvent(QKeyEvent* Event)
{
    // Returning here keeps QDialog from handling Esc a second time; other keys go on to the base
    // class.
    if (Event->key() == Qt::Key_Escape) {
        char key = 27;
        FormKeyPress(key);
        return;
    }
    QDialog::keyPressEvent(Event);
}

void TNastaveniMapDlg::Velkikony1Click()
{
    ListView1->SetViewStyle(TViewStyle::LargeIcons);
}

void TNastaveniMapDlg::Malikony1Click()
{
    ListView1->SetViewStyle(TViewStyle::SmallIcons);
}

void TNastaveniMapDlg::Seznam1Click()
{
    ListView1->SetViewStyle(TViewStyle::List);
}

void TNastaveniMapDlg::Podrobnosti1Click()
{
    ListView1->SetViewStyle(TViewStyle::Report);
}
