#pragma once
// One named setting of a route calculation.

#include <QString>

class TNastaveniEngineItem {
public:
    // Yes/no settings count as yes only for exactly "ano".
    bool IsYes() const { return value == QLatin1String("ano"); }

    int id = 0;
    QString name;
    QString value;
};
