// Mileage rates and fuel prices by date from the recordset files beside the program.

#include "platform/ado/RecordsetField.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/shell/TInOutManager.h"

#include <QDir>
#include <QFileInfo>

#include <array>

namespace {

// The value of the kind's column in the row valid on the day: the latest `datum` strictly
// before the day and strictly after the base date, the first row of such a date in the file.
double valueOnDay(const QString& fileName, const QDate& baseDate, const QString& day, int kind,
                  const std::array<const char*, 9>& columns, int columnCount)
{
    const QString path = QDir(GetProgramDirectory()).filePath(fileName);
    if (!QFileInfo(path).isFile())
        return 0;
    const QString handle = QStringLiteral("Sazby");
    if (MainManager->CreateDataSet(handle) != 1)
        return 0;
    double result = 0;
    // Failures to read the file are reported by the data layer.
    if (MainManager->LoadDataSetFromFile(handle, path) == 1) {
        const int count = MainManager->RecordCount(handle).toInt();
        const QDateTime date = vx::ado::parseDateTimeText(day);
        if (count > 0 && !date.isValid()) {
            MainManager->DataVexlor->ReportError(QStringLiteral("Datum nelze přečíst: ") + day);
        } else if (count > 0) {
            QDateTime base(baseDate, QTime(0, 0));
            const bool hasColumn = kind >= 0 && kind < columnCount;
            MainManager->First(handle);
            for (int i = 0; i < count; ++i) {
                const QDateTime rowDate =
                    MainManager->GetFieldValue(handle, QStringLiteral("datum")).toDateTime();
                if (rowDate.isValid() && rowDate < date && rowDate > base) {
                    base = rowDate;
                    if (hasColumn)
                        result = MainManager
                                     ->GetFieldValue(handle,
                                                     QString::fromLatin1(columns[static_cast<size_t>(kind)]))
                                     .toDouble();
                }
                MainManager->Next(handle);
            }
        }
    }
    MainManager->DeleteDataSet(handle);
    return result;
}

} // namespace

double TInOutManager::GetMileageRate(const QString& day, int vehicleKind)
{
    static constexpr std::array<const char*, 9> columns = {"motocykl", "auto", "nakladni", "ostatni",
                                                           "prives"};
    return valueOnDay(QStringLiteral("Sazby.xml"), QDate(1990, 1, 1), day, vehicleKind, columns, 5);
}

double TInOutManager::GetFuelPrice(const QString& day, int fuelKind)
{
    static constexpr std::array<const char*, 9> columns = {"na91", "na95",    "sp91",   "su96", "na98",
                                                           "naf",  "nafplus", "nafbio", "jine"};
    return valueOnDay(QStringLiteral("PHM.xml"), QDate(1900, 1, 1), day, fuelKind, columns, 9);
}
