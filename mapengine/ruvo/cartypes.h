#pragma once
// Car types: named average speeds per speed category of the route network, a fuel kind and three
// consumptions; kept in memory by the application object and stored in the current user's
// "CarTypes" key, one numbered sub-key per car type.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

class CRegistry;
class CSpeedCategoriesArray;

// Bytes of the stored "CarDefinition" record.
inline constexpr std::uint32_t CarDefinitionSize = 272;

struct TCarType {
    char m_Name[256] = {};              // Windows-1250, zero-terminated
    std::int32_t m_FuelKind = -1;       // 0 "Natural" .. 5 other; -1 none chosen
    std::int32_t m_TownConsumption = 0; // litres per 100 km x 1000
    std::int32_t m_MotorwayConsumption = 0;
    std::int32_t m_OutOfTownConsumption = 0;
    std::vector<std::uint32_t> m_Speeds; // km/h, one per speed category of the engine

    QString Name() const;
    // Cut to 255 bytes in Windows-1250.
    void SetName(const QString& name);
};

// The stored record of a car type (terminator forced, the rest of the name field zero) and the
// car type read from one (its name always terminated; speeds left empty). Reading needs exactly
// 272 bytes.
QByteArray CarDefinitionRecord(const TCarType& car);
bool ReadCarDefinition(const QByteArray& record, TCarType* car);

// Rebuilds the list from the "CarTypes" key of the accessor's base path: one entry per sub-key
// with a readable "CarDefinition", in the store's order, each with one speed per category of the
// table (a missing value 0).
void LoadCarTypes(CRegistry& store, const CSpeedCategoriesArray* categories, std::vector<TCarType>* list);
// Writes the list: sub-keys whose record names no car of the list (or that have none) are
// deleted; each car goes into the sub-key that holds its name, else into the lowest-numbered one
// without a readable record, with one value per category of the table.
void SaveCarTypes(CRegistry& store, const CSpeedCategoriesArray* categories,
                  const std::vector<TCarType>& list);

// The first car of the list whose name equals the name without regard to case; null when none.
TCarType* FindCarType(std::vector<TCarType>& list, const QString& name);

// Display conversions of the cars page (units format 0 metric, 1 British).
std::int32_t SpeedShown(std::uint32_t stored, std::int32_t unitsFormat);
std::uint32_t SpeedEntered(double typed, std::int32_t unitsFormat);
QString ConsumptionShown(std::int32_t stored, std::int32_t unitsFormat);
std::int32_t ConsumptionEntered(double typed, std::int32_t unitsFormat);
