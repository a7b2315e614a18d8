#pragma once
// The maker's postal address: the start check's box and the support letter show it.

#include <QString>

struct TMakerAddress {
    QString Company;
    QString Street;
    QString City;
    QString PostCode;
};

inline TMakerAddress MakerAddress()
{
    return {QStringLiteral("Korvana Software s.r.o."), QStringLiteral("Vinohradská 1"),
            QStringLiteral("Praha 2"), QStringLiteral("120 00")};
}
