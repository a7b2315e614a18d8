#pragma once
// One municipality of the current atlas.

#include <QString>

class TObec {
public:
    // Nazev, two blanks, "(", Okres, ") (", PSC, ")".
    QString Label() const
    {
        return Nazev + QLatin1String("  (") + Okres + QLatin1String(") (") + PSC + QLatin1Char(')');
    }

    int id = 0;
    QString Nazev;
    QString PSC;
    QString Okres;
    QString X, Y;
    QString LXkod;
    int Obyvatele = 0;
};
