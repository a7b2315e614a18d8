#pragma once
// Where the printer dialog of a print run stands: beside the print dialog, so that the period
// and the filters chosen there stay in sight while the printer is asked. No widgets here.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace vx::printing {

struct TSideBySide {
    QPoint List;    // the print dialog's new top-left corner
    QPoint Printer; // the printer dialog's top-left corner
};

// The print dialog (list) and the printer dialog side by side on the screen's free area, the
// pair centred where the list stands and kept on the screen; none when the screen is too narrow
// for both (the printer dialog then stands where the system puts it).
std::optional<TSideBySide> SideBySide(const QRect& screen, const QRect& list, const QSize& printer);

} // namespace vx::printing
