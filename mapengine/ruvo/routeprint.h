#pragma once
// The printouts of the description page: the description tree over as many pages as it needs, or
// the summary on one page; a header row on each page and a footer with the page number.

#include "mapengine/ruvo/routesummary.h"

#include <QRect>
#include <QString>

#include <functional>
#include <vector>

class CDescriptionTree;
class QPainter;

// One text as it was put on a page (for the preview and for checks).
struct TPrintedText {
    int m_Page = 0;
    QString m_Text;
};

struct TPrintLayout {
    QPainter* m_pPainter = nullptr;
    QRect m_Rect; // the printing rectangle in device pixels
    int m_Px = 1; // device pixels per millimetre
    int m_Py = 1;
    // Ends the page and starts the next one; false stops the printing.
    std::function<bool()> m_NewPage;
    // Stops at the end of the first page (the preview).
    bool m_FirstPageOnly = false;
    // Every text put on a page, when set.
    std::vector<TPrintedText>* m_pLog = nullptr;
};

// The footer's fixed text on the right.
QString PrintFooterText();
// Returns the number of pages printed.
int PrintDescription(const TPrintLayout& layout, const CDescriptionTree& tree);
int PrintSummary(const TPrintLayout& layout, const std::vector<TSummaryRow>& rows);
