// The lookups and combo fillers of the controller over the open firm database.

#include "vexmain/masterdata/lookupdataset.h"
#include "vexmain/shell/TInOutManager.h"

#include <QComboBox>

#include <algorithm>
#include <cmath>

namespace {

const QString Data11 = QStringLiteral("Data11");
const QString Data112 = QStringLiteral("Data112");
const QString D1 = QStringLiteral("D1");
// GetUnitBase walks a set named D12 and, inside the walk, calls GetUnitNameByKey, which opens D1.
// The two names keep the inner set apart from the outer one, so a lookup that runs inside a walk
// needs a name of its own.
const QString D12 = QStringLiteral("D12");

// The label is both what FillCarsCombo shows and the key that byVehicleLabel searches by, so its
// form must be the same in both. Plate "ABC 12" and name "Van" give "ABC 12 Van"; an empty name
// leaves a trailing blank that also has to match.
QString vehicleLabel(const TLookupDataSet& ds)
{
    return ds.Text(QStringLiteral("spz")) + QLatin1Char(' ') + ds.Text(QStringLiteral("name"));
}

// Units match without regard to case, "kg" like "KG", but blanks count.
bool sameUnitName(const QString& a, const QString& b)
{
    return a.toUpper() == b.toUpper();
}

QVariantMap keyParameter(int key)
{
    return {{QStringLiteral("klic"), key}};
}

// Adds the persons of the role that are not deleted.
void addPersons(QComboBox* combo, const QString& role)
{
    // `role` is the name of a flag column. The combo is not cleared here, so the caller decides
    // whether earlier items stay.
    TLookupDataSet ds(Data11, QStringLiteral("select * from drivers"));
    ds.ForEachRow([&] {
        if (ds.Flag(role) && !ds.Flag(QStringLiteral("smazan")))
            combo->addItem(ds.Text(QStringLiteral("zkratka")));
    });
}

// Adds `nazev` of the favourite routes that the filter leaves and the combo lacks.
void addFavourites(QComboBox* combo, const QString& filter)
{
    TLookupDataSet ds(Data112, QStringLiteral("select * from ot"));
    ds.SetFilter(filter);
    ds.ForEachRow([&] {
        const QString name = ds.Text(QStringLiteral("nazev"));
        // The test also sees names added by earlier rows, so a name that repeats in the table is
        // added once.
        if (TInOutManager::ComboLacksItem(combo, name))
            combo->addItem(name);
    });
}

// The value of the last vehicle row whose label is the text.
template <typename Read, typename Value> Value byVehicleLabel(const QString& label, Value none, Read read)
{
    // There is no early exit: a later row with the same label overwrites the result of an earlier
    // one. Vehicles that FillCarsCombo leaves out are searched too, so the label of a withdrawn
    // vehicle still finds its data.
    Value result = none;
    TLookupDataSet ds(Data11, QStringLiteral("select * from cars"));
    ds.ForEachRow([&] {
        if (vehicleLabel(ds) == label)
            result = read(ds);
    });
    return result;
}

} // namespace

void TInOutManager::FillCarsCombo(QComboBox* combo)
{
    combo->clear();
    TLookupDataSet ds(Data11, QStringLiteral("select * from cars"));
    ds.ForEachRow([&] {
        if (ds.Flag(QStringLiteral("prorozvoz")) && !ds.Flag(QStringLiteral("vyrazeno")))
            combo->addItem(vehicleLabel(ds));
    });
}

void TInOutManager::FillDriversCombo(QComboBox* combo)
{
    combo->clear();
    addPersons(combo, QStringLiteral("ridic"));
}

// Appends without clearing, so items already in the combo stay in front; a caller that refills it
// has to clear it first.
void TInOutManager::FillCrewCombo(QComboBox* combo)
{
    addPersons(combo, QStringLiteral("zavoznik"));
}

void TInOutManager::FillCustomersCombo(QComboBox* combo)
{
    combo->clear();
    addPersons(combo, QStringLiteral("zakaznik"));
}

void TInOutManager::FillNumberSeriesCombo(QComboBox* combo)
{
    TLookupDataSet ds(Data11, QStringLiteral("select * from cisrady"));
    ds.ForEachRow([&] { combo->addItem(ds.Text(QStringLiteral("popis"))); });
}

// Returns 0 when no description equals the text exactly; of several equal ones the last row gives
// the key.
int TInOutManager::GetNumberSeriesKey(const QString& text)
{
    int key = 0;
    TLookupDataSet ds(Data11, QStringLiteral("select * from cisrady"));
    ds.ForEachRow([&] {
        if (ds.Text(QStringLiteral("popis")) == text)
            key = ds.Integer(QStringLiteral("klic"));
    });
    return key;
}

void TInOutManager::FillRestrictionNamesCombo(QComboBox* combo)
{
    combo->clear();
    // The empty first item lets the user choose no restriction; the names start at index 1.
    combo->addItem(QString());
    TLookupDataSet ds(Data11, QStringLiteral("select * from nazvyomezeni"));
    ds.ForEachRow([&] { combo->addItem(ds.Text(QStringLiteral("nazev"))); });
}

QString TInOutManager::GetRestrictionName(int key)
{
    QString name;
    TLookupDataSet ds(QStringLiteral("Open"), QStringLiteral("select * from nazvyomezeni where klic=:klic"),
                      keyParameter(key));
    ds.FirstRow([&] { name = ds.Text(QStringLiteral("nazev")); });
    return name;
}

// Returns -1 for an unknown label, which keeps "no such vehicle" apart from a stored capacity of
// 0.
float TInOutManager::GetCarCapacity(const QString& vehicleLabel)
{
    return byVehicleLabel(vehicleLabel, -1.0f, [](const TLookupDataSet& ds) {
        return static_cast<float>(ds.Number(QStringLiteral("nosnost")));
    });
}

int TInOutManager::GetCarKeyByName(const QString& vehicleLabel)
{
    return byVehicleLabel(vehicleLabel, 0,
                          [](const TLookupDataSet& ds) { return ds.Integer(QStringLiteral("klic")); });
}

QString TInOutManager::GetCarDriver(const QString& vehicleLabel)
{
    return byVehicleLabel(vehicleLabel, QString(),
                          [](const TLookupDataSet& ds) { return ds.Text(QStringLiteral("driver")); });
}

// Returns 0 both for an unknown key and for a vehicle whose stored volume is 0.
double TInOutManager::GetCarVolume(int key)
{
    double volume = 0;
    TLookupDataSet ds(Data11, QStringLiteral("select * from cars where klic=:klic"), keyParameter(key));
    ds.FirstRow([&] { volume = ds.Number(QStringLiteral("nosobjem")); });
    return volume;
}

QString TInOutManager::GetCarPlate(int key)
{
    QString plate;
    TLookupDataSet ds(Data11, QStringLiteral("select * from cars where klic=:klic"), keyParameter(key));
    ds.FirstRow([&] { plate = ds.Text(QStringLiteral("spz")); });
    return plate;
}

// Deleted persons are searched as well, unlike in the combos, and the last row with the
// abbreviation wins. 0 means that none was found.
int TInOutManager::GetDriverKeyByAbbreviation(const QString& text)
{
    int key = 0;
    TLookupDataSet ds(Data11, QStringLiteral("select * from drivers"));
    ds.ForEachRow([&] {
        if (ds.Text(QStringLiteral("zkratka")) == text)
            key = ds.Integer(QStringLiteral("klic"));
    });
    return key;
}

void TInOutManager::FillUnitsCombo(QComboBox* combo)
{
    combo->clear();
    TLookupDataSet ds(D1, QStringLiteral("select * from mj"));
    ds.ForEachRow([&] { combo->addItem(ds.Text(QStringLiteral("nazev"))); });
}

// Returns -1, not 0, when no unit has the name. TTransformaceForm stores this result as the key of
// the base unit.
int TInOutManager::GetUnitKeyByName(const QString& name)
{
    int key = -1;
    TLookupDataSet ds(D1, QStringLiteral("select * from mj"));
    ds.ForEachRow([&] {
        if (sameUnitName(ds.Text(QStringLiteral("nazev")), name))
            key = ds.Integer(QStringLiteral("klic"));
    });
    return key;
}

QString TInOutManager::GetUnitNameByKey(int key)
{
    QString name;
    TLookupDataSet ds(D1, QStringLiteral("select * from mj"));
    ds.ForEachRow([&] {
        if (ds.Integer(QStringLiteral("klic")) == key)
            name = ds.Text(QStringLiteral("nazev"));
    });
    return name;
}

// Returns false and leaves both outputs untouched when the unit is unknown. True does not promise
// a base: `baseName` is empty when no unit has the key in `idklic`.
bool TInOutManager::GetUnitBase(const QString& name, QString& baseName, double& coefficient)
{
    bool found = false;
    TLookupDataSet ds(D12, QStringLiteral("select * from mj"));
    ds.ForEachRow([&] {
        if (sameUnitName(ds.Text(QStringLiteral("nazev")), name)) {
            baseName = GetUnitNameByKey(ds.Integer(QStringLiteral("idklic")));
            coefficient = ds.Number(QStringLiteral("koeficient"));
            found = true;
        }
    });
    return found;
}

void TInOutManager::FillFirmsCombo(QComboBox* combo)
{
    combo->clear();
    combo->clearEditText();
    TLookupDataSet ds(QStringLiteral("DataADF"), QStringLiteral("select * from adf"));
    ds.ForEachRow([&] { combo->addItem(ds.Text(QStringLiteral("firma"))); });
}

// Rows with a nonzero `idklic` are offered as routes, those with 0 as groups. Both fillers append,
// so the caller clears the combo when it wants only one kind.
void TInOutManager::FillFavouriteRoutesCombo(QComboBox* combo)
{
    addFavourites(combo, QStringLiteral("idklic<>0"));
}

void TInOutManager::FillFavouriteRouteGroupsCombo(QComboBox* combo)
{
    addFavourites(combo, QStringLiteral("idklic=0"));
}

// `table` and `condition` become part of the SQL text as they stand, so values belong in
// `parameters` and are named in the condition as :name. An empty result means no row or an empty
// field.
QString TInOutManager::LookupField(const QString& table, const QString& condition, const QString& field,
                                   const QVariantMap& parameters)
{
    QString value;
    TLookupDataSet ds(D1, QStringLiteral("select * from ") + table + QStringLiteral(" where ") + condition,
                      parameters);
    ds.FirstRow([&] { value = ds.Text(field); });
    return value;
}

// Trips ending at 1200 and 1850 give 1850. Without a trip reading above 0 the vehicle's `startkm`
// is returned, and 0 if the vehicle is not found either.
int TInOutManager::GetLastOdometer(int vehicleKey)
{
    int best = 0;
    {
        // The database finds the highest reading: the vehicle's years of trips stay where they are.
        TLookupDataSet ds(
            QStringLiteral("Max"),
            QStringLiteral("select top 1 endkm from putovky where idcar=:idcar and endkm is not null "
                           "order by endkm desc"),
            {{QStringLiteral("idcar"), vehicleKey}});
        // A negative reading is raised to 0 and so leads to the fallback below, just like no
        // reading.
        ds.FirstRow([&] { best = std::max(ds.Integer(QStringLiteral("endkm")), 0); });
    }
    // The first set has gone out of scope here, so the name "Max" can be used again.
    if (best == 0) {
        TLookupDataSet ds(QStringLiteral("Max"), QStringLiteral("select * from cars where klic=:klic"),
                          keyParameter(vehicleKey));
        ds.FirstRow([&] { best = ds.Integer(QStringLiteral("startkm")); });
    }
    return best;
}

// Follows the chain of base units until a base is called CM3 and multiplies the coefficients on
// the way: a crate of 12 litres, with the litre at 1000 cm3, gives 12 * 1000 = 12000. The result
// is 1 when a unit on the way is unknown, the chain is too long or the product is out of range.
// Only a base name ends the chain; a start unit named CM3 is looked up like the others.
double TInOutManager::GetUnitVolumeCm3(const QString& unitName)
{
    // Units can refer to each other in a circle, which would never reach CM3; the limit ends such
    // a walk.
    constexpr int MaxLinks = 50;
    double product = 1;
    QString name = unitName;
    for (int links = 1;; ++links) {
        QString baseName;
        double coefficient = 0;
        if (!GetUnitBase(name, baseName, coefficient))
            return 1;
        product *= coefficient;
        if (baseName.toUpper() == QLatin1String("CM3")) {
            // 2^63 is the first value beyond the signed 64-bit range.
            constexpr double Limit = 9223372036854775808.0;
            // NaN and infinity fail the first test. The bounds are those of a signed 64-bit
            // integer: -2^63 passes, 2^63 does not. Zero and negative products within them are
            // returned as they are.
            return std::isfinite(product) && product < Limit && product >= -Limit ? product : 1;
        }
        // Checked after the CM3 test, so a chain that reaches CM3 on exactly the 50th link still
        // counts.
        if (links == MaxLinks)
            return 1;
        name = baseName;
    }
}

// The comparison is exact, including case; an empty combo lacks every text.
bool TInOutManager::ComboLacksItem(const QComboBox* combo, const QString& text)
{
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i) == text)
            return false;
    return true;
}

// In an editable combo the current text is what the user typed, so this tells whether it is one of
// the listed items.
bool TInOutManager::ComboHasOwnText(const QComboBox* combo)
{
    return !ComboLacksItem(combo, combo->currentText());
}
