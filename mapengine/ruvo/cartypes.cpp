/*
 * Converts car types between TCarType, a fixed little-endian record and the registry, and
 * translates speeds and consumptions between stored and displayed units. Loading and saving walk
 * sub-keys through a CRegistry accessor whose current path is shared state: opening a sub-key
 * moves it, so the walks return to the parent key before listing and again when they finish.
 * Speeds lie outside the record, one value per category under the category's name, so both
 * directions depend on the category table passed in.
 */
#include "mapengine/ruvo/cartypes.h"

#include "mapengine/lxapp/CRegistry.h"
#include "mapengine/routes/CSpeedCategoriesArray.h"
#include "platform/text/Cp1250.h"
#include "platform/text/CzechText.h"

#include <QtEndian>

#include <cstring>

namespace {

const QString CarTypesKey = QStringLiteral("CarTypes");
const QString CarDefinitionValue = QStringLiteral("CarDefinition");

QString CategoryName(const CSpeedCategoriesArray* categories, std::uint32_t i)
{
    return categories->GetAt(i).m_Name;
}

// The record of the current key, or nothing.
bool ReadCurrentRecord(CRegistry& store, TCarType* car)
{
    QByteArray record(int(CarDefinitionSize), '\0');
    // The size is passed by address and compared afterwards, so a value of any length other than
    // the full record counts as unreadable.
    std::uint32_t size = CarDefinitionSize;
    if (!store.GetValue(CarDefinitionValue, record.data(), &size) || size != CarDefinitionSize)
        return false;
    return ReadCarDefinition(record, car);
}

// The names are collected up front because the callers move the current path, and SaveCarTypes
// deletes sub-keys, while they work through them.
QStringList SubKeys(CRegistry& store)
{
    QStringList names;
    char name[256];
    for (int ok = store.GetFirstSubKey(name, sizeof name); ok; ok = store.GetNextSubKey(name, sizeof name))
        names.append(vx::text::fromCp1250(name, qsizetype(std::strlen(name))));
    return names;
}

} // namespace

QString TCarType::Name() const
{
    return vx::text::fromCp1250(m_Name, qsizetype(strnlen(m_Name, sizeof m_Name)));
}

void TCarType::SetName(const QString& name)
{
    const QByteArray bytes = vx::text::toCp1250(name).left(int(sizeof m_Name) - 1);
    // Clearing the whole field removes the tail of a longer old name; with at most 255 bytes
    // copied, the last byte stays the terminator.
    std::memset(m_Name, 0, sizeof m_Name);
    std::memcpy(m_Name, bytes.constData(), std::size_t(bytes.size()));
}

QByteArray CarDefinitionRecord(const TCarType& car)
{
    QByteArray record(int(CarDefinitionSize), '\0');
    const std::size_t length = strnlen(car.m_Name, sizeof car.m_Name - 1);
    std::memcpy(record.data(), car.m_Name, length);
    auto put = [&record](int offset, std::int32_t value) { qToLittleEndian(value, record.data() + offset); };
    // The numbers follow the 256-byte name without gaps, 256 + 4 x 4 = 272; ReadCarDefinition must
    // use the same offsets.
    put(256, car.m_FuelKind);
    put(260, car.m_TownConsumption);
    put(264, car.m_MotorwayConsumption);
    put(268, car.m_OutOfTownConsumption);
    return record;
}

bool ReadCarDefinition(const QByteArray& record, TCarType* car)
{
    if (record.size() != int(CarDefinitionSize))
        return false;
    *car = TCarType();
    // Whatever follows the name's terminator is ignored; a name without one is cut at 255 bytes.
    std::memcpy(car->m_Name, record.constData(), sizeof car->m_Name - 1);
    const std::size_t length = strnlen(car->m_Name, sizeof car->m_Name - 1);
    std::memset(car->m_Name + length, 0, sizeof car->m_Name - length);
    auto get = [&record](int offset) { return qFromLittleEndian<std::int32_t>(record.constData() + offset); };
    car->m_FuelKind = get(256);
    car->m_TownConsumption = get(260);
    car->m_MotorwayConsumption = get(264);
    car->m_OutOfTownConsumption = get(268);
    return true;
}

// Speeds are indexed by category position in memory but stored by category name, so reordering the
// table keeps them matched, while a renamed category reads as 0. Without a table the cars load
// with no speeds; if the key cannot be opened the list ends up empty.
void LoadCarTypes(CRegistry& store, const CSpeedCategoriesArray* categories, std::vector<TCarType>* list)
{
    list->clear();
    if (!store.SetCurrentPath(CarTypesKey, CRegistry::Base))
        return;
    const std::uint32_t n = categories ? categories->GetSize() : 0;
    for (const QString& key : SubKeys(store)) {
        store.SetCurrentPath(CarTypesKey + QLatin1Char('\\') + key, CRegistry::Base);
        TCarType car;
        if (ReadCurrentRecord(store, &car)) {
            car.m_Speeds.assign(n, 0);
            for (std::uint32_t i = 0; i < n; ++i) {
                std::uint32_t speed = 0;
                std::uint32_t size = 4;
                if (store.GetValue(CategoryName(categories, i), &speed, &size) && size == 4)
                    car.m_Speeds[i] = qFromLittleEndian(speed);
            }
            list->push_back(std::move(car));
        }
    }
    store.SetCurrentPath(CarTypesKey, CRegistry::Base);
}

// Works in two passes: clearing unused sub-keys first frees their numbers for new cars. A car
// renamed since the last save matches no stored name, so its old sub-key goes and it is written as
// a new one.
void SaveCarTypes(CRegistry& store, const CSpeedCategoriesArray* categories,
                  const std::vector<TCarType>& list)
{
    auto inList = [&list](const QString& name) {
        for (const TCarType& car : list)
            if (vx::text::equalsNoCase(car.Name(), name))
                return true;
        return false;
    };
    auto open = [&store](const QString& key) {
        return store.SetCurrentPath(CarTypesKey + QLatin1Char('\\') + key, CRegistry::Base);
    };
    if (!store.SetCurrentPath(CarTypesKey, CRegistry::Base))
        return;
    // Sub-keys that hold no car of the list go; one that cannot be opened or deleted is passed over.
    for (const QString& key : SubKeys(store)) {
        if (!open(key))
            continue;
        TCarType stored;
        if (!ReadCurrentRecord(store, &stored) || !inList(stored.Name()))
            store.DeleteKey();
    }
    const std::uint32_t n = categories ? categories->GetSize() : 0;
    for (const TCarType& car : list) {
        // The search below leaves the path inside a sub-key; without this step SubKeys would list
        // that key's children for the next car.
        store.SetCurrentPath(CarTypesKey, CRegistry::Base);
        QString target;
        for (const QString& key : SubKeys(store)) {
            TCarType stored;
            if (open(key) && ReadCurrentRecord(store, &stored) &&
                vx::text::equalsNoCase(stored.Name(), car.Name())) {
                target = key;
                break;
            }
        }
        if (target.isEmpty()) {
            // With readable records in 1 and 3, the car takes 2.
            for (int number = 1;; ++number) {
                TCarType stored;
                if (!open(QString::number(number)) || !ReadCurrentRecord(store, &stored)) {
                    target = QString::number(number);
                    break;
                }
            }
        }
        if (!open(target))
            continue;
        const QByteArray record = CarDefinitionRecord(car);
        store.SetValue(CarDefinitionValue, REG_BINARY, record.constData(), CarDefinitionSize);
        for (std::uint32_t i = 0; i < n; ++i) {
            // A car with fewer speeds than the table has categories gets 0 for the rest.
            const std::uint32_t speed = qToLittleEndian(i < car.m_Speeds.size() ? car.m_Speeds[i] : 0u);
            store.SetValue(CategoryName(categories, i), REG_DWORD, &speed, 4);
        }
    }
    store.SetCurrentPath(CarTypesKey, CRegistry::Base);
}

// The pointer leads into the vector's own storage, so it must not be kept across an insertion, a
// removal or LoadCarTypes.
TCarType* FindCarType(std::vector<TCarType>& list, const QString& name)
{
    for (TCarType& car : list)
        if (vx::text::equalsNoCase(car.Name(), name))
            return &car;
    return nullptr;
}

std::int32_t SpeedShown(std::uint32_t stored, std::int32_t unitsFormat)
{
    if (unitsFormat != 1)
        return std::int32_t(stored);
    // Adding 0.5 rounds to the nearest whole: 90 km/h gives 55.94 and shows as 56, which
    // SpeedEntered turns back into 90.
    return std::int32_t(stored * 0.6215040397762586 + 0.5);
}

std::uint32_t SpeedEntered(double typed, std::int32_t unitsFormat)
{
    // Metric input is cut, not rounded, so 90.9 becomes 90; the sign is tested first because
    // casting a negative double to unsigned is undefined.
    if (unitsFormat != 1)
        return typed > 0 ? std::uint32_t(typed) : 0;
    const double stored = typed * 1.609 + 0.5;
    return stored > 0 ? std::uint32_t(stored) : 0;
}

QString ConsumptionShown(std::int32_t stored, std::int32_t unitsFormat)
{
    if (stored <= 0)
        return QStringLiteral("0");
    if (unitsFormat != 1)
        return QString::asprintf("%.02f", stored / 1000.0);
    // Inverts litres per distance into distance per gallon: 6500 is 6.5 litres, hence 15.38 km per
    // litre, and the two factors make that 43.47, shown as 43. The check for zero or less above
    // keeps the division valid.
    return QString::asprintf("%d", int(100.0 / (stored / 1000.0) * 0.6215040397762586 * 4.546 + 0.5));
}

std::int32_t ConsumptionEntered(double typed, std::int32_t unitsFormat)
{
    double litres = typed;
    // Whole miles per gallon are coarser than the stored thousandths: 6500 shows as 43, but 43 is
    // read back as 6571. Zero or less gives 0 instead of a division.
    if (unitsFormat == 1)
        litres = typed > 0 ? 100.0 / (typed * 0.21997360316761988 * 1.609) : 0.0;
    return std::int32_t(litres * 1000.0 + 0.5);
}
