#pragma once
// Pictures of report layouts: "Picture.Data" holds the graphic's class name as a short string,
// then the graphic as that class stores it (a bitmap and a JPEG picture: its length in four
// bytes, then the file's bytes).

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace vx::report {

// The graphic's file bytes; nullopt, with the reason, for a class other than TBitmap and
// TJPEGImage or data shorter than they say.
std::optional<QByteArray> GraphicOfPictureData(const QByteArray& data, QString* problem);
// The picture, its size checked before it is decoded; nullopt with the reason.
std::optional<QImage> DecodeReportPicture(const QByteArray& graphic, QString* problem);

} // namespace vx::report
