/*
 * Zeroes the number tables on construction, as plain arrays would otherwise start with
 * indeterminate values.
 */
#include "vexmain/database/TStatistikaStruc.h"

#include <algorithm>

TStatistikaStruc::TStatistikaStruc()
{
    std::fill(&RozdilSum[0][0], &RozdilSum[0][0] + Months * Rows, 0);
    std::fill(&UznanoSum[0][0], &UznanoSum[0][0] + Months * Rows, 0);
    std::fill(&Figures[0][0][0], &Figures[0][0][0] + FigureCount * Months * Rows, 0.0);
}
