#pragma once
// Small rules shared by the lookups: whole-number texts, the distance by which municipalities and
// bus stops are compared, and the difference of a number text and a value.

#include "vexmain/database/wholenumber.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <cmath>

// The distance of two map points in whole tens of map units: each difference times 0.1 (in
// double precision), each square truncated toward zero, the root of their 64-bit sum truncated.
inline qint64 MapDistance(qint64 x0, qint64 y0, qint64 x, qint64 y)
{
    const double ex = static_cast<double>(x0 - x) * 0.1;
    const double ey = static_cast<double>(y0 - y) * 0.1;
    const qint64 sum = static_cast<qint64>(ex * ex) + static_cast<qint64>(ey * ey);
    return static_cast<qint64>(std::sqrt(static_cast<double>(sum)));
}

// number − value, the text read with a decimal comma (or point); a value that is text is read the
// same way. An invalid QVariant when either is no number.
QVariant VariantDifference(const QString& number, const QVariant& value);
