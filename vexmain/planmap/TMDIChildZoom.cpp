// The distribution window's view commands: whole map, detail, one step in or out, the fixed
// scales, centring on a request, the scale label that follows the view, the layer menu's
// toggles and the map-layer settings.

#include "vexmain/planning/TMDIChild.h"

#include "vexmain/engine/TDistribution.h"
#include "vexmain/planmap/TNastaveniMapy.h"
#include "vexmain/planmap/mapmenus.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/database/TKartoviControl.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTreeWidget>

using namespace vx::planning;

// Zobrazit2, MeritkoMenu, PopupMenu1 and Label15 must exist before this runs. The submenu's own
// action serves as the anchor, so both new items stand directly above it.
void TMDIChild::BuildViewMenus()
{
    QAction* layers = Zobrazit2->menuAction();
    Minzoom1 = AddItem(nullptr, "Minzoom1", QStringLiteral("Zobrazit celou mapu"), &TMDIChild::Minzoom1Click);
    Zobrazitdetail1 = AddItem(nullptr, "Zobrazitdetail1", QStringLiteral("Zobrazit detail"),
                              &TMDIChild::Zobrazitdetail1Click);
    PopupMenu1->insertAction(layers, Minzoom1);
    PopupMenu1->insertAction(layers, Zobrazitdetail1);

    for (const TLayerItem& layer : LayerItems()) {
        // The lambda below keeps this pointer, not a copy of the text, so the strings of the layer
        // table must outlive the menu items.
        const char* name = layer.name;
        QAction* item = Zobrazit2->addAction(QString::fromUtf8(layer.caption));
        item->setObjectName(QString::fromLatin1(name));
        item->setCheckable(true);
        // The handler toggles the check mark itself: the item's own toggle is undone first.
        connect(item, &QAction::triggered, this, [this, item, name] {
            // With the mark off, a click makes Qt set it on before this runs; this line sets it
            // back to off, and ToggleLayerItem then turns it on and switches the layer. Without
            // this the two toggles would cancel out.
            item->setChecked(!item->isChecked());
            ToggleLayerItem(name);
        });
    }

    using Handler = void (TMDIChild::*)(QObject*);
    // Handlers and scale table are matched by position alone. A new scale needs its handler at the
    // same index, and a table longer than these eleven entries would read past the array.
    static constexpr Handler scaleHandlers[] = {
        &TMDIChild::N1320001Click,   &TMDIChild::N1470001Click,   &TMDIChild::N1690001Click,
        &TMDIChild::N11000001Click,  &TMDIChild::N11500001Click,  &TMDIChild::N12200001Click,
        &TMDIChild::N13300001Click,  &TMDIChild::N14800001Click,  &TMDIChild::N17000001Click,
        &TMDIChild::N110000001Click, &TMDIChild::N115000001Click,
    };
    size_t i = 0;
    for (const TScaleItem& scale : ScaleItems())
        AddItem(MeritkoMenu, scale.name, QString::fromLatin1(scale.caption), scaleHandlers[i++]);
    Label15->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives the position within the label, while popup wants screen coordinates.
    connect(Label15, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { MeritkoMenu->popup(Label15->mapToGlobal(at)); });
}

// Has an effect only once the map control exists. From then on the control calls back into this
// window when its position changes.
void TMDIChild::ConnectPosChanged()
{
    if (KartoviControl1)
        KartoviControl1->OnPosChanged = [this] { KartoviControl1PosChanged(this); };
}

// Uses the label and the two menu items unchecked, so BuildViewMenus has to come first. The
// whole-map and detail items are disabled while the map is already at their zoom.
void TMDIChild::KartoviControl1PosChanged(QObject*)
{
    if (!KartoviControl1)
        return;
    Label15->setText(QStringLiteral("1 : ") + ScaleText(KartoviControl1->Zoom()));
    Minzoom1->setEnabled(KartoviControl1->Zoom() != WholeMapZoom);
    Zobrazitdetail1->setEnabled(KartoviControl1->Zoom() != DetailZoom);
}

void TMDIChild::SetMapZoom(short Zoom)
{
    if (KartoviControl1)
        KartoviControl1->SetZoom(Zoom);
}

void TMDIChild::Zobrazitceloumapu1Click(QObject*)
{
    SetMapZoom(WholeMapZoom);
}

void TMDIChild::Minzoom1Click(QObject*)
{
    SetMapZoom(WholeMapZoom);
}

void TMDIChild::Zobrazitdetail2Click(QObject*)
{
    SetMapZoom(DetailZoom);
}

void TMDIChild::Zobrazitdetail1Click(QObject*)
{
    SetMapZoom(DetailZoom);
}

// The step starts from the map's present zoom, so there is nothing to do without a map control.
void TMDIChild::P5ib96it1Click(QObject*)
{
    if (KartoviControl1)
        SetMapZoom(ZoomedIn(KartoviControl1->Zoom()));
}

void TMDIChild::Oddlit1Click(QObject*)
{
    if (KartoviControl1)
        SetMapZoom(ZoomedOut(KartoviControl1->Zoom()));
}

// Each scale item sets the zoom of its entry in the scale table.
#define VX_SCALE_ITEM(Name, Index)                                                                           \
    void TMDIChild::Name##Click(QObject*)                                                                    \
    {                                                                                                        \
        SetMapZoom(ScaleItems()[Index].zoom);                                                                \
    }
// The index is the entry's place in the scale table, 0 to 10, in the same order as scaleHandlers
// in BuildViewMenus. Reordering the table means changing both.
VX_SCALE_ITEM(N1320001, 0)
VX_SCALE_ITEM(N1470001, 1)
VX_SCALE_ITEM(N1690001, 2)
VX_SCALE_ITEM(N11000001, 3)
VX_SCALE_ITEM(N11500001, 4)
VX_SCALE_ITEM(N12200001, 5)
VX_SCALE_ITEM(N13300001, 6)
VX_SCALE_ITEM(N14800001, 7)
VX_SCALE_ITEM(N17000001, 8)
VX_SCALE_ITEM(N110000001, 9)
VX_SCALE_ITEM(N115000001, 10)
#undef VX_SCALE_ITEM

void TMDIChild::ToggleLayerItem(const char* Name)
{
    // The name has to be in the layer table and also be the object name of an item in Zobrazit2;
    // otherwise nothing happens.
    for (const TLayerItem& layer : LayerItems()) {
        if (qstrcmp(layer.name, Name) != 0)
            continue;
        QAction* item = Zobrazit2->findChild<QAction*>(QLatin1String(Name));
        if (!item)
            return;
        item->setChecked(!item->isChecked());
        // The item is toggled first, so its new state is what the map receives.
        SwitchMapLayer(QLatin1String(layer.layerId), item->isChecked() ? 1 : 0, 1);
        return;
    }
}

// The macro turns the handler's name into the text to look up, so it must match the name in the
// layer table letter for letter.
#define VX_LAYER_ITEM(Name)                                                                                  \
    void TMDIChild::Name##Click(QObject*)                                                                    \
    {                                                                                                        \
        ToggleLayerItem(#Name);                                                                              \
    }
VX_LAYER_ITEM(Sdla1)
VX_LAYER_ITEM(Komunikace1)
VX_LAYER_ITEM(Sidla1)
VX_LAYER_ITEM(eleznice1)
VX_LAYER_ITEM(Crekolo1)
VX_LAYER_ITEM(Vodstvo1)
VX_LAYER_ITEM(Hranice1)
VX_LAYER_ITEM(zemnlenn1)
VX_LAYER_ITEM(Lesy1)
#undef VX_LAYER_ITEM

void TMDIChild::Zobrazitnamap21Click(QObject*)
{
    const QTreeWidgetItem* row = FirstSelectedRow(ListView1);
    if (!row || !RowHasData(row) || !Distribution)
        return;
    // The row holds only an id, so the coordinates come from the request in the plan.
    const TRouteStop* request = Distribution->Requests.FindById(RowId(row));
    if (!request)
        return;
    if (KartoviControl1) {
        KartoviControl1->SetZoom(200);
        KartoviControl1->SetXPos(request->idx);
        KartoviControl1->SetYpos(request->idy);
    }
    PageControl2->setCurrentIndex(1);
}

void TMDIChild::ApplyStoredLayers(const QString& AtlasCode)
{
    TNastaveniMapy layers(AtlasCode);
    layers.Load();
    for (int i = 0; i < layers.Count; ++i) {
        const TMapLayer& layer = layers.Layers[size_t(i)];
        // The last argument is 1 for the final layer only: with three layers the calls pass 0, 0,
        // 1. ToggleLayerItem switches a single layer and therefore passes 1 straight away.
        SwitchMapLayer(layer.LayerId, layer.Visible, i == layers.Count - 1 ? 1 : 0);
        // Keeps the menu's check marks in step with the stored visibility, which the next toggle
        // starts from.
        CheckLayerMenu(layer.LayerId, layer.Visible);
    }
}

void TMDIChild::Nastaven2Click(QObject*)
{
    TInOutManager* io = InOut();
    if (!io)
        return;
    io->ShowMapLayerSettings();
    // Whatever the dialog's outcome, the map and the menu show what is stored.
    ApplyStoredLayers(io->AtlasCode);
}

void TMDIChild::Nastaven3Click(QObject* Sender)
{
    Nastaven2Click(Sender);
}
