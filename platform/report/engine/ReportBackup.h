#pragma once
// Print backups ("*.tzv"): the pages of a print job in a file of our own, read back page for
// page and item for item. Little-endian throughout:
//
//   "VXTZV", u16 format version (1), u32 page count, then per page:
//     f64 width, f64 height (tenths of a millimetre), u32 item count, then per item:
//       u8 kind, u32 length of the item's record, the record (version 1 below).
//
//   Item record, version 1: rect Rect, line Line, text Text, font Font, colour Color,
//   u8 Alignment, rect Clip, pen Pen, brush Brush, bytes Image (the picture's encoded bytes).
//     rect, line: 4 × f64;  text: u32 byte count + UTF-8;  bytes: u32 count + bytes;
//     font: text Family, f64 PointSize, u8 flags (1 bold, 2 italic, 4 underline, 8 strike-out);
//     colour: u8 valid, 4 × u16 red, green, blue, alpha;  pen: colour, f64 Width, u8 Style;
//     brush: colour, u8 Style.
//   A record longer than its fields leaves room for later fields: the rest is skipped.
//
// The reader checks every count and length against the bytes left, and caps the pages, the
// items of a page, texts and pictures; a damaged file gives a reason and no pages.

#include "platform/report/engine/ReportJob.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace vx::report {

inline constexpr char PrintBackupMagic[] = "VXTZV";
inline constexpr quint16 PrintBackupVersion = 1;
// Caps of the reader.
inline constexpr quint32 MaximumBackupPages = 100000;
inline constexpr quint32 MaximumBackupItems = 1000000;    // on one page
inline constexpr quint32 MaximumBackupText = 1 << 20;     // bytes of one text
inline constexpr quint32 MaximumBackupImage = 64 << 20;   // bytes of one picture
inline constexpr qint64 MaximumBackupPixels = 50'000'000; // of one picture, as its header says
inline constexpr qint64 MaximumBackupFile = qint64(256) << 20;

QByteArray EncodePrintBackup(const std::vector<ReportPage>& pages);
// The pages of the bytes; none, with the reason when asked, for bytes that are no backup of
// this format or are damaged.
std::optional<std::vector<ReportPage>> DecodePrintBackup(const QByteArray& bytes, QString* reason = nullptr);

// Writes the job's pages; an existing file is replaced only once the new one is complete. False,
// with the message, when the file cannot be written.
bool SavePrintBackup(const ReportJob& job, const QString& path, QString* error = nullptr);
// Puts the file's pages into the job in place of its own (finished, without a source). A file
// that cannot be read or is damaged leaves the job as it was: false, with the message
// "Tiskovou zálohu nelze načíst: <file>" and the reason.
bool LoadPrintBackup(ReportJob& job, const QString& path, QString* error = nullptr);

} // namespace vx::report
