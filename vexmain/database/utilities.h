#pragma once
// Free functions shared by every part of the main program: number texts with the decimal
// comma, text replacements for SQL text, the repair of Czech capitals of an old DOS code page,
// file versions, amount, angle and numbered-name formats, and the two prerequisite checks.
// None keeps state and none reports; only FormatAmountText throws (on a text that is no number).

#include "vexmain/database/numberedname.h"

#include <QString>

#include <stdexcept>

// Thrown by FormatAmountText when its text is not a number.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One Windows-1250 character: the capital letter that a Kamenický text converted as if it were
// code page 852 stood for, or the character itself.
unsigned char ConvertCzechLetter(unsigned char c);
QString ConvertCzechLetters(QString text);

bool IsIntegerText(QString text);
bool IsDecimalText(QString text);
QString DotToDecimalComma(QString text);

// The product version of the file's version record ("3.0.0.85"), or "" when it has none.
QString GetFileVersionText(QString fileName);

// The amount with a decimal comma and two decimals; the hundredths are rounded up. Precision 0
// gives ",00", precision 1 keeps the tenths only.
QString FormatAmountText(QString text, int precision);

// Thousandths of an arc second as 50°00'00.0"; "" when the text is no integer.
QString FormatDegMinSec(QString text);

QString HashToApostrophe(QString text);
QString EscapeSqlText(QString text);
QString ReplaceAllText(QString text, QString searched, QString replacement);
QString StripYearSuffix(QString text);
QString GetYearSuffix(QString text);
// Where the year folder of an accounting data folder begins: at the last path component ("/" or
// "\" between them) that starts with "ROK." in any letter case; -1 when no component does.
qsizetype YearFolderStart(const QString& path);

// The map control check asks the probe that the map control registers; without one the control
// counts as missing. The probe makes its own hidden owner window, tries to create the control
// and frees the control again; it may throw.
class TMapControlProbe {
public:
    virtual ~TMapControlProbe() = default;
    virtual bool TryCreateMapControl() = 0;
};
// Not owned; nullptr removes the probe.
void SetMapControlProbe(TMapControlProbe* probe);
bool IsMapControlInstalled();

// The data layer's version text: "major.minor" of the SQLite library behind the Qt SQL driver,
// "" when the driver is missing.
QString GetDataAccessVersion();
// The version rule: the text read as a number (first "." as the decimal comma) is at least 2.59.
bool IsDataAccessVersionSufficient(QString versionText);
bool IsAdoInstalled();
