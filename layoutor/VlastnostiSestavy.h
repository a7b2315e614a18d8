#pragma once
// The layout-properties record of the layout being edited: the values of its marker labels and
// the data fields that the catalogue "Layoutor.xml" offers for its report type.

#include <QString>

#include <vector>

// One data field of a report type: its data source ("NazevZD"), its name ("DB") and its
// description ("DBPopis").
struct TSlovo {
    QString NazevZD;
    QString DB;
    QString DBPopis;
    bool operator==(const TSlovo&) const = default;
};

struct VlastnostiSestavy {
    QString NTS; // report-type name (marker NTS)
    int idVerze = 0;
    int Agenda = 0;
    int T1 = 0;
    int T2 = 0;
    int T3 = 0;
    int T4 = 0; // read from the catalogue, never written to a layout
    // The fields in catalogue order; their count is the list's size.
    std::vector<TSlovo> DataFields;
};
