/*
 * Works out once, as a plan, which column of a trip file feeds which column of the trips table,
 * and then applies that plan to the file's rows one at a time. The plan holds indexes and not
 * names, so ImportedValues must get the same table field list, in the same order, that
 * PlanLogBookImport saw.
 */
#include "vexmain/logbook/logfilerules.h"

namespace vx::logbook {

QString LogBookFileName(const QString& Chosen)
{
    // A name shorter than four characters is compared whole, so "a" becomes "a.xml", while
    // "Trips.XML" stays as it is.
    if (Chosen.right(4).compare(QLatin1String(".xml"), Qt::CaseInsensitive) == 0)
        return Chosen;
    return Chosen + QStringLiteral(".xml");
}

TLogBookImport PlanLogBookImport(const std::vector<vx::ado::Field>& Table,
                                 const std::vector<vx::ado::Field>& File)
{
    TLogBookImport plan;
    for (size_t t = 0; t < Table.size(); ++t) {
        const QString name = Table[t].name.toLower();
        if (name == QLatin1String("klic") || name == QLatin1String("idcar"))
            continue;
        int found = -1;
        for (size_t f = 0; f < File.size() && found < 0; ++f)
            if (File[f].name.compare(Table[t].name, Qt::CaseInsensitive) == 0)
                found = int(f);
        plan.TableColumns.push_back(int(t));
        // Pushed together with the table index, since ImportedValues pairs the two lists by
        // position.
        plan.FileColumns.push_back(found);
        if (found < 0)
            plan.Missing << Table[t].name;
    }
    return plan;
}

std::vector<QVariant> ImportedValues(const TLogBookImport& Plan, const std::vector<vx::ado::Field>& Table,
                                     const std::vector<QVariant>& FileRow)
{
    std::vector<QVariant> values;
    values.reserve(Plan.TableColumns.size());
    for (size_t c = 0; c < Plan.TableColumns.size(); ++c) {
        const int f = Plan.FileColumns[c];
        // A row shorter than the plan expects is treated like a missing column.
        const QVariant value = f >= 0 && size_t(f) < FileRow.size() ? FileRow[size_t(f)] : QVariant();
        values.push_back(vx::ado::convertToFieldType(Table[size_t(Plan.TableColumns[c])].type, value));
    }
    return values;
}

} // namespace vx::logbook
