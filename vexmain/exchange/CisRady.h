#pragma once
// Where one year of an accounting agenda lies: the agenda folder, which holds the address book,
// and the year folder under it, which holds the number series, free numbers, invoices and items.

#include <QString>

class CisRady {
public:
    // Each folder gets a closing separator when it has none.
    CisRady(const QString& agendaFolder, const QString& yearFolder);

    QString AgendaFolder; // ends with "\" or "/"
    QString YearFolder;   // relative to the agenda folder, ends with "\" or "/"

    // A data file of the year, and one of the agenda.
    QString YearFile(const QString& name) const { return AgendaFolder + YearFolder + name; }
    QString AgendaFile(const QString& name) const { return AgendaFolder + name; }
};
