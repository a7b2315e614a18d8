#pragma once
// The Windows-1250 code page: the one codec for every byte that leaves or enters the program in
// the system's 8-bit form. The five byte values that the code page leaves undefined map to the
// control characters of the same number, so every byte survives a round trip.

#include <QByteArray>
#include <QString>

namespace vx::text {

QString fromCp1250(const QByteArray& bytes);
QString fromCp1250(const char* data, qsizetype size);
// Characters outside the code page become '?'.
QByteArray toCp1250(const QString& text);
// True when every character of the text has a byte in the code page.
bool fitsCp1250(const QString& text);

} // namespace vx::text
