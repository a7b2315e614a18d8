#pragma once
// The eight 16 x 16 pictures of the print dialog's report tree: 0 the agenda folder, 1 a page,
// 2 a table, 3 a chart, 4 a map, 5 a truck, 6 a parcel, 7 a person.

#include "vexmain/printing/reportcatalogue.h"

#include <QIcon>

#include <array>

namespace vx::printing {

std::array<QIcon, TreePictureCount> TreePictures();

} // namespace vx::printing
