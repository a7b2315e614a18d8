#pragma once
// The steps that turn a read layout into a runnable report before it is printed: the marker
// labels taken out, the placeholder captions filled, the map picture fitted. No widgets here.

#include <QDate>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

namespace vx::report {
class LayoutForm;
}

namespace vx::printing {

// A catalogue entry's `soubor` names a file of the folder "Tisk" itself: no separator, no "..",
// no drive, no control character (vx::text::fileNameProblem).
bool IsPlainLayoutFileName(const QString& name);

// Destroys every label named as a catalogue marker ("T1" to "T6", "NTS", "Agenda", "idVerze").
void RemoveMarkerLabels(vx::report::LayoutForm& form);

struct TPlaceholderValues {
    std::function<QString(const QString&)> FirmField; // a column of the firm record
    QString ReportName;                               // "[:NazevSestavy:]"
    QString Description;                              // "[:Popis1:]"
    QString Vehicle, Driver;                          // "[:SPZ:]", "[:Driver:]"
    QDate From, To;
};
// A date as the placeholders show it: "d.mm.yyyy".
QString PlaceholderDate(const QDate& date);
// Labels whose whole caption is a placeholder get its value; other captions stay.
void FillPlaceholders(vx::report::LayoutForm& form, const TPlaceholderValues& values);

// The names of the data-bound texts that name no data object (they would print empty), in the
// form's order.
QStringList UnboundDataTexts(const vx::report::LayoutForm& form);
// The one warning about them, before the layout prints.
QString UnboundDataTextsWarning(const QString& layoutName, const QStringList& names);

// The bounds of a picture element fitted to a picture's proportions: the height shrunk when the
// width rules, otherwise the width shrunk and the element moved right by half the difference
// (whole pixels, products truncated).
QRect FitMapPicture(const QRect& image, const QSize& picture);

} // namespace vx::printing
