#pragma once
// Czech date, time and number formats, fixed in code whatever the process locale:
// dates "d.M.yyyy", times "H:mm:ss", decimal comma.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace vx::text {

QString formatDate(const QDate& date);      // 5.1.2026
QString formatTime(const QTime& time);      // 9:05:07
QString formatShortTime(const QTime& time); // 9:05
// Short date, a blank and the long time; the time is left out when it is exactly midnight.
QString formatDateTime(const QDateTime& value);

// Up to 15 significant digits, no trailing zeros, decimal comma (12,5; 3; -0,25).
QString formatNumber(double value);
// A fixed number of decimals with a decimal comma (12,50).
QString formatFixed(double value, int decimals);

// Reads a number typed with "." or "," as the decimal sign; blanks around it are ignored.
double parseNumber(const QString& text, bool* ok = nullptr);
// Reads "d.M.yyyy" (also with leading zeros); an invalid date when the text is not one.
QDate parseDate(const QString& text);
QDate parseDate(QStringView text);
// Reads "H:mm:ss" or "H:mm"; an invalid time when the text is not one.
QTime parseTime(const QString& text);
QTime parseTime(QStringView text);

// A count with its noun in the Czech form the count takes: the form for 1, the one for 2 to 4
// and the one for 0 and 5 on ("1 doklad", "3 doklady", "5 dokladů"; "-1 doklad").
QString countText(qint64 count, const char* one, const char* twoToFour, const char* many);

// The zero date of date columns: 30.12.1899 0:00.
QDateTime zeroDateTime();

} // namespace vx::text
