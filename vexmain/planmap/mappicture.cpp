/*
 * Crops a grab of the map control and saves it as a JPEG or a bitmap. Both writers reject a null
 * picture, convert it to 24-bit RGB, build the complete file in memory and then pass it to one
 * shared routine that stores it. A failure returns false, with the same message when the caller
 * gave a place for it.
 */
#include "vexmain/planmap/mappicture.h"

#include "platform/file/SaveFile.h"

#include <QFile>

#include <csetjmp>
#include <cstdio>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

namespace vx::planning {

namespace {

QString cannotWrite(const QString& fileName)
{
    return QStringLiteral("Soubor %1 nelze zapsat.").arg(fileName);
}

struct TJpegError {
    // Must stay the first member: jpegErrorExit casts the library's pointer to this field back to
    // the whole struct.
    jpeg_error_mgr Mgr;
    std::jmp_buf Jump;
};

// Replaces libjpeg's default handler, which ends the process. The library expects this function
// not to return, hence the jump back into encodeJpeg.
void jpegErrorExit(j_common_ptr info)
{
    auto* err = reinterpret_cast<TJpegError*>(info->err);
    std::longjmp(err->Jump, 1);
}

// Encodes into memory, so that a failure leaves no half-written file.
bool encodeJpeg(const QImage& rgb, int quality, QByteArray& out)
{
    jpeg_compress_struct info{};
    TJpegError err{};
    info.err = jpeg_std_error(&err.Mgr);
    err.Mgr.error_exit = jpegErrorExit;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(err.Jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(rgb.width());
    info.image_height = static_cast<JDIMENSION>(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        auto* row = const_cast<JSAMPLE*>(rgb.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Finishing flushes the remaining bytes and sets buffer and size, so the copy below must come
    // after it.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    out = QByteArray(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    std::free(buffer);
    return true;
}

bool writeAll(const QString& fileName, const QByteArray& data, QString* error)
{
    vx::file::SaveFile file(fileName);
    // Evaluated left to right, so a short write skips the commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        if (error)
            *error = cannotWrite(fileName);
        return false;
    }
    return true;
}

// Appends the lowest byte first: 54 in four bytes is 36 00 00 00 in hexadecimal.
void putLe(QByteArray& out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xff));
}

} // namespace

QImage MapPictureOf(const QImage& grab)
{
    const int w = grab.width() - MapPictureMargin;
    const int h = grab.height() - MapPictureMargin;
    if (w <= 0 || h <= 0)
        return {};
    return grab.copy(0, 0, w, h);
}

bool WriteMapJpeg(const QImage& picture, const QString& fileName, int quality, QString* error)
{
    if (picture.isNull()) {
        if (error)
            *error = cannotWrite(fileName);
        return false;
    }
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    QByteArray data;
    if (!encodeJpeg(rgb, std::clamp(quality, 1, 100), data)) {
        if (error)
            *error = cannotWrite(fileName);
        return false;
    }
    return writeAll(fileName, data, error);
}

bool WriteMapBmp(const QImage& picture, const QString& fileName, QString* error)
{
    if (picture.isNull()) {
        if (error)
            *error = cannotWrite(fileName);
        return false;
    }
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    const int w = rgb.width();
    const int h = rgb.height();
    // Bitmap rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes, rounded up
    // to 16.
    const int stride = (w * 3 + 3) & ~3;
    const quint32 pixelBytes = static_cast<quint32>(stride) * static_cast<quint32>(h);
    QByteArray out;
    out.reserve(54 + static_cast<qsizetype>(pixelBytes));
    out.append("BM");
    putLe(out, 54 + pixelBytes, 4);
    putLe(out, 0, 4);
    // Pixels start after the 14-byte file header and the 40-byte info header.
    putLe(out, 54, 4);
    putLe(out, 40, 4);
    putLe(out, static_cast<quint32>(w), 4);
    putLe(out, static_cast<quint32>(h), 4);
    putLe(out, 1, 2);
    putLe(out, 24, 2);
    putLe(out, 0, 4);
    putLe(out, pixelBytes, 4);
    putLe(out, 2835, 4);
    putLe(out, 2835, 4);
    putLe(out, 0, 4);
    putLe(out, 0, 4);
    // Reused for each row; the loop does not touch the padding bytes, so they stay zero.
    std::vector<char> row(static_cast<size_t>(stride), 0);
    for (int y = h - 1; y >= 0; --y) {
        const uchar* src = rgb.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            // The bitmap wants blue, green, red, while RGB888 holds red first.
            row[static_cast<size_t>(x) * 3] = static_cast<char>(src[x * 3 + 2]);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<char>(src[x * 3 + 1]);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<char>(src[x * 3]);
        }
        out.append(row.data(), stride);
    }
    return writeAll(fileName, out, error);
}

} // namespace vx::planning
