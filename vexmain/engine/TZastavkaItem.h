#pragma once
// One item of an ordering run: a stop, or the route's departure (-10) or arrival (-20) place.

#include <QString>

class TZastavkaItem {
public:
    static constexpr int DepartureId = -10;
    static constexpr int ArrivalId = -20;

    QString X = QStringLiteral("0");
    QString Y = QStringLiteral("0");
    int id = 0;
};
