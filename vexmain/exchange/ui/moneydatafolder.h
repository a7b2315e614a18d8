#pragma once
// The data folder of an accounting agenda's year, as the accounting program's tool library gives
// it after detecting the program, logging the user in and letting the user choose the agenda and
// the year.

#include <QString>

// Kind 1 Money 2000SE, 2 Money S3: the data root + agenda + "/" + year + "/". Empty for any other
// kind (nothing is asked), and when the tool library, the program or the login is missing (each
// reported in a box first) or the tool library fails otherwise (silently). The tool objects live
// only during the call.
QString GetMoneyDataFolder(int kind);
