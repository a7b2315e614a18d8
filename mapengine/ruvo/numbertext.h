#pragma once
// Numbers read from what the user typed, the way the dialogs read them: the leading number of
// the text after blanks, whatever follows it ("12.7 km" reads as 12.7 or, as a whole number,
// 12), in the C locale's notation whatever the process locale.

#include <QString>

bool ScanWhole(const QString& text, int* value);
bool ScanReal(const QString& text, double* value);
// A price: the whole text (trimmed) is a number with a decimal point or comma ("31,50" is 31.5);
// false for anything else.
bool ReadPrice(const QString& text, double* value);
