#pragma once
// The log book's yearly statistics per vehicle row (0 to 99) and month (1 to 12, stored at
// month - 1). Callers keep within these bounds.

#include <QString>

#include <cstdint>

struct TStatistikaStruc {
    static constexpr int Rows = 100;
    static constexpr int Months = 12;
    static constexpr int FigureCount = 8;

    // Order of the monthly figures.
    enum Figure {
        FuelLitres,
        FuelCost,
        LitresPer100Km,
        FuelCostPerKm,
        ServiceCosts,
        FixedCostsTwelfth,
        TotalCost,
        TotalCostPerKm,
    };

    TStatistikaStruc();

    QString RowName[Rows];
    std::int32_t RozdilSum[Months][Rows];
    std::int32_t UznanoSum[Months][Rows];
    double Figures[FigureCount][Months][Rows];
};
