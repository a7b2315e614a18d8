#pragma once
// The plan XML document ("Rozvoz", Windows-1250, CR LF): the text of a distribution's routes
// and requests. Markup characters are escaped; characters outside the code page become
// character references.

#include <QByteArray>
#include <QString>

#include <functional>

class TDistribution;

namespace vx::planmap {

// The document number ("cislo" of the invoice) of a stop's document key; "" when it is gone.
using DocumentNumberLookup = std::function<QString(int iddoklad)>;

// Date-time day count as text: below 1 "H:mm:ss", whole "d.M.yyyy", else both.
QString planDateTimeText(double value);
// Text escaped for an element's content.
QString planXmlEscape(const QString& text);

// The export's file name: the chosen name with its extension replaced by ".XML".
QString planXmlFileName(const QString& chosen);

QByteArray writePlanXml(TDistribution& distribution, const DocumentNumberLookup& documentNumber);

// The largest plan document that is read.
constexpr qint64 MaxPlanXmlBytes = 64 * 1024 * 1024;

// Reads a plan document and, only when the whole document reads, replaces the distribution's
// routes, requests and both detour lists with it and its number counter with the ids given in
// the order in which elements end. Vehicles, drivers and import texts stay. On failure the
// distribution is unchanged and error names the fault (its element and line).
bool readPlanXml(const QByteArray& bytes, TDistribution& distribution, QString* error);

} // namespace vx::planmap
