#pragma once
// A print job as text, one line per page and per drawing item, lengths in whole tenths of a
// millimetre; for golden files and for reading what a report printed.
//
//   job "Title" pages 2
//   page 1 2100x2970
//     text 100,100 500x46 clip 100,100 500x46 "Liberation Sans" 10 b #000000 left "Caption"
//     line 100,146 2000,146 #000000 2.6 psSolid
//     rect 100,150 50x50 #000080 5.3 psDash #ffffff bsSolid
//     ellipse 100,150 50x50 #000080 5.3 psDash #ffffff bsClear
//     image 100,100 300x200 1234 bytes

#include "platform/report/engine/ReportJob.h"

#include <QString>

namespace vx::report {

QString DumpPage(const ReportPage& page, int number);
QString DumpJob(const ReportJob& job);

} // namespace vx::report
