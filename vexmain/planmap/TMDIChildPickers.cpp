// Pick lists of the distribution window: the route-place list over the route list, and the
// address-book reads behind the request import.

#include "vexmain/planning/TMDIChild.h"

#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TObec.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/requestreading.h"
#include "vexmain/masterdata/lookupdataset.h"
#include "vexmain/planmap/postweight.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TSetingManager.h"

#include <QDateTime>
#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QTreeWidget>

namespace {

constexpr int PickWidth = 170;
constexpr int PickHeight = 100;

// Enter and Escape as key presses, focus loss as the exit of a pick list.
class TPickListFilter : public QObject {
public:
    TPickListFilter(QObject* parent, std::function<void(QChar&)> keyPress, std::function<void()> exit)
        : QObject(parent), KeyPress(std::move(keyPress)), Exit(std::move(exit))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            QChar c;
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                c = QChar(13);
            else if (key->key() == Qt::Key_Escape)
                c = QChar(27);
            if (!c.isNull()) {
                KeyPress(c);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            Exit();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QChar&)> KeyPress;
    std::function<void()> Exit;
};

} // namespace

void TMDIChild::WirePickList(QListWidget* List, void (TMDIChild::*DblClick)(QObject*),
                             void (TMDIChild::*Exit)(QObject*), void (TMDIChild::*KeyPress)(QObject*, QChar&))
{
    if (!List || List->property("vxWired").toBool())
        return;
    List->setProperty("vxWired", true);
    List->setSortingEnabled(true);
    connect(List, &QListWidget::itemDoubleClicked, this, [this, List, DblClick] { (this->*DblClick)(List); });
    List->installEventFilter(new TPickListFilter(
        List, [this, List, KeyPress](QChar& c) { (this->*KeyPress)(List, c); },
        [this, List, Exit] { (this->*Exit)(List); }));
}

double TMDIChild::HouseholdRatio()
{
    TSetingManager settings(QStringLiteral("\\ProgramSeting"), 0);
    const QString name = QStringLiteral("DeliciPomer");
    return vx::planning::HouseholdRatioOf(
        settings.ValueExists(name) ? std::optional(settings.ReadString(name)) : std::nullopt);
}

void TMDIChild::Dojezd1Click(QObject*)
{
    RoutePlaceKind = 1;
    ShowRoutePlacePicker(1);
}

void TMDIChild::ShowRoutePlacePicker(int PlaceKind)
{
    QTreeWidgetItem* row = FirstSelectedRow(ListView2);
    if (!row || !ObecList2)
        return;
    RoutePlaceTarget = RowId(row);
    RoutePlaceKind = PlaceKind;
    WirePickList(ObecList2, &TMDIChild::ObecList2DblClick, &TMDIChild::ObecList2Exit,
                 &TMDIChild::ObecList2KeyPress);
    if (ObecList2->count() == 0)
        if (TInOutManager* io = InOut())
            io->FillMunicipalityList(ObecList2);
    int left = ListView2->columnWidth(0) + ListView2->columnWidth(1);
    if (PlaceKind == 1)
        left += ListView2->columnWidth(2);
    const QRect cell = ListView2->visualItemRect(row);
    const QPoint origin = ListView2->viewport()->mapTo(ObecList2->parentWidget(), QPoint(left, cell.top()));
    ObecList2->setGeometry(origin.x(), origin.y(), PickWidth, PickHeight);
    ObecList2->show();
    ObecList2->raise();
    ObecList2->setFocus();
}

void TMDIChild::ObecList2DblClick(QObject*)
{
    QListWidgetItem* entry = ObecList2->currentItem();
    if (!entry || !entry->isSelected())
        return;
    TRoute* route = Distribution ? Distribution->Routes.FindById(RoutePlaceTarget) : nullptr;
    if (route) {
        TInOutManager* io = InOut();
        const TObec* town = io ? io->FindMunicipalityByLabel(entry->text()) : nullptr;
        QString& label = RoutePlaceKind == 1 ? route->mistodo : route->mistood;
        QString& postcode = RoutePlaceKind == 1 ? route->pscdo : route->pscod;
        QString& x = RoutePlaceKind == 1 ? route->idxdo : route->idxod;
        QString& y = RoutePlaceKind == 1 ? route->idydo : route->idyod;
        label = town ? entry->text() : QString();
        postcode = town ? town->PSC : QString();
        x = town ? town->X : QString();
        y = town ? town->Y : QString();
        FillRouteList(0, 0, 0);
    }
    ObecList2->hide();
}

void TMDIChild::ObecList2Exit(QObject*)
{
    ObecList2->hide();
}

void TMDIChild::ObecList2KeyPress(QObject* Sender, QChar& Key)
{
    if (Key == QChar(13))
        ObecList2DblClick(Sender);
    else if (Key == QChar(27))
        ObecList2->hide();
}

int TMDIChild::ReadFirm(const QString& ExternalKey, QString& X, QString& Y, int& Key, double& ServiceTime,
                        std::array<QString, 7>& FavouriteRoutes, QString& Firm, QString& Street,
                        QString& PostalCode, QString& Town)
{
    static const char* const favourites[7] = {"otpo", "otut", "otst", "otct", "otpa", "otso", "otne"};
    int found = 0;
    TLookupDataSet ds(QStringLiteral("DataADF"), QStringLiteral("select * from adf where exklic = :exklic"),
                      {{QStringLiteral("exklic"), ExternalKey}});
    ds.ForEachRow([&] {
        if (found || ds.Text(QStringLiteral("exklic")) != ExternalKey)
            return;
        found = 1;
        const auto fill = [&](QString& target, const char* column) {
            if (target.isEmpty())
                target = ds.Text(QString::fromLatin1(column));
        };
        fill(Firm, "firma");
        fill(Street, "ulice");
        fill(PostalCode, "psc");
        fill(Town, "obec");
        X = ds.Text(QStringLiteral("x"));
        Y = ds.Text(QStringLiteral("y"));
        Key = ds.Integer(QStringLiteral("klic"));
        const QVariant service = ds.Field(QStringLiteral("zdrzeni"));
        ServiceTime = service.isNull() ? 0.0 : vx::engine::dayCount(service.toDateTime()).value_or(0.0);
        for (int i = 0; i < 7; ++i)
            FavouriteRoutes[i] = ds.Text(QString::fromLatin1(favourites[i]));
    });
    return found;
}
