#pragma once
// The data folder of an accounting agenda's year, as the accounting program's tool library gives
// it after detecting the program, logging the user in and letting the user choose the agenda and
// the year.

#include <QString>
#include <QStringList>

// Kind 1 Money 2000SE, 2 Money S3: the data root + agenda + "/" + year + "/". Empty for any other
// kind (nothing is asked), and when the tool library, the program or the login is missing (each
// reported in a box first) or the tool library fails otherwise (silently). The tool objects live
// only during the call.
QString GetMoneyDataFolder(int kind);

// The codes (Rada) of the number series of an agenda's year, in table order: the number-series
// file of the year folder under the agenda folder. None when the file cannot be read.
QStringList AgendaNumberSeries(const QString& AgendaFolder, const QString& YearFolder);
