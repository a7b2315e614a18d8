// Mileage rates and fuel prices by date from the recordset files beside the program.

#include "platform/ado/RecordsetField.h"
#include "vexmain/database/TADODataSetsList.h"
#include "vexmain/database/TDataVexlor.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/shell/TInOutManager.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <optional>

namespace {

// The value of the kind's column in the row valid on the day: the latest `datum` on or before
// the day and after the base date, the first row of such a date in the file. The dates are
// compared as days, so a row applies from its own day on.
std::optional<double> valueOnDay(const QString& fileName, const QDate& baseDate, const QString& day, int kind,
                                 const std::array<const char*, 9>& columns, int columnCount)
{
    const QString path = QDir(GetProgramDirectory()).filePath(fileName);
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    const QString handle = QStringLiteral("Sazby");
    if (MainManager->DataVexlor->CreateDataSet(handle) != 1)
        return std::nullopt;
    std::optional<double> result;
    // Failures to read the file are reported by the data layer.
    if (MainManager->DataVexlor->LoadDataSetFromFile(handle, path) == 1) {
        const int count = MainManager->DataVexlor->RecordCount(handle).toInt();
        const QDate date = vx::ado::parseDateTimeText(day).date();
        if (count > 0 && !date.isValid()) {
            MainManager->DataVexlor->ReportError(QStringLiteral("Datum nelze přečíst: ") + day);
        } else if (count > 0) {
            QDate base = baseDate;
            const bool hasColumn = kind >= 0 && kind < columnCount;
            MainManager->DataVexlor->First(handle);
            for (int i = 0; i < count; ++i) {
                const QDate rowDate = MainManager->DataVexlor->GetFieldValue(handle, QStringLiteral("datum"))
                                          .toDateTime()
                                          .date();
                if (rowDate.isValid() && rowDate <= date && rowDate > base) {
                    base = rowDate;
                    result.reset();
                    if (hasColumn) {
                        // An empty cell is no figure; the variant access would give 0 for it.
                        const QString column = QString::fromLatin1(columns[static_cast<size_t>(kind)]);
                        const TADODataSet* rows = MainManager->DataVexlor->DataSetsList->GetDataSet(handle);
                        const int field = rows ? rows->fieldIndex(column) : -1;
                        const QVariant value = MainManager->DataVexlor->GetFieldValue(handle, column);
                        if (field < 0 || !rows->value(field).isNull())
                            result = value.toDouble();
                    }
                }
                MainManager->DataVexlor->Next(handle);
            }
        }
    }
    MainManager->DataVexlor->DeleteDataSet(handle);
    return result;
}

constexpr std::array<const char*, 9> RateColumns = {"motocykl", "auto", "nakladni", "ostatni", "prives"};
constexpr std::array<const char*, 9> FuelColumns = {"na91", "na95",    "sp91",   "su96", "na98",
                                                    "naf",  "nafplus", "nafbio", "jine"};

} // namespace

std::optional<double> TInOutManager::FindMileageRate(const QString& day, int vehicleKind)
{
    return valueOnDay(QStringLiteral("Sazby.xml"), QDate(1990, 1, 1), day, vehicleKind, RateColumns, 5);
}

std::optional<double> TInOutManager::FindFuelPrice(const QString& day, int fuelKind)
{
    return valueOnDay(QStringLiteral("PHM.xml"), QDate(1900, 1, 1), day, fuelKind, FuelColumns, 9);
}

double TInOutManager::GetMileageRate(const QString& day, int vehicleKind)
{
    return FindMileageRate(day, vehicleKind).value_or(0);
}

double TInOutManager::GetFuelPrice(const QString& day, int fuelKind)
{
    return FindFuelPrice(day, fuelKind).value_or(0);
}
