/*
 * Holds one picture as a QImage, filled from a Windows bitmap file or a grabbed widget, and draws
 * or recolours it. Loading checks the header against the real file size before Qt decodes the
 * pixels. Both ways of filling convert to Format_RGB32, so a pixel can be handled as one 32-bit
 * word. Colours arrive as COLORREF values and go through ToRgb before they are compared or
 * written. Until something is loaded the image is null and drawing does nothing.
 */
#include "mapengine/lxapp/CLXBitmap.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <algorithm>

CLXBitmap::~CLXBitmap() = default;

bool CLXBitmap::LoadBitmapFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A file header (14 bytes) and an information header (at least 40) come first.
    const QByteArray head = file.peek(54);
    // peek leaves the read position at the start, so QImageReader later sees the whole file.
    if (head.size() < 54 || !head.startsWith("BM"))
        return false;
    // Header numbers are little-endian: bytes 36 04 00 00 give 0x0436. The uint8 casts keep bytes
    // above 0x7F from being sign-extended.
    const auto u32 = [&head](int at) {
        return std::uint32_t(std::uint8_t(head[at])) | (std::uint32_t(std::uint8_t(head[at + 1])) << 8) |
               (std::uint32_t(std::uint8_t(head[at + 2])) << 16) |
               (std::uint32_t(std::uint8_t(head[at + 3])) << 24);
    };
    // The pixel data run from their offset to the file size of the header; all of it must be
    // there, and for uncompressed pictures it must hold every row.
    const std::uint32_t fileSize = u32(2), offset = u32(10);
    if (offset < 54 || offset >= fileSize || std::uint64_t(file.size()) < fileSize)
        return false;
    // The height is signed because a negative one marks rows stored top-down; the size check below
    // uses its absolute value.
    const std::int64_t width = std::int32_t(u32(18)), height = std::int32_t(u32(22));
    const int bits = std::uint8_t(head[28]) | (std::uint8_t(head[29]) << 8);
    const std::uint32_t compression = u32(30);
    if (width <= 0 || height == 0)
        return false;
    if (compression == 0) {
        // Rows are padded to four bytes: 3 pixels of 24 bits take (72 + 31) / 32 * 4 = 12 bytes.
        const std::int64_t stride = (width * bits + 31) / 32 * 4;
        if (stride * (height < 0 ? -height : height) > std::int64_t(fileSize - offset))
            return false;
    }
    QImageReader reader(&file, "bmp");
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return false;
    m_Image = image.convertToFormat(QImage::Format_RGB32);
    return true;
}

void CLXBitmap::GetBitmapSize(QSize* size) const
{
    if (size)
        *size = m_Image.isNull() ? QSize(0, 0) : m_Image.size();
}

void CLXBitmap::ChangeColors(QImage& image, std::uint32_t fromColor, std::uint32_t toColor)
{
    if (image.isNull())
        return;
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    // The top byte stays out of the comparison: ToRgb sets it to 255, while an ARGB32 pixel may
    // hold another alpha, which is kept.
    const QRgb from = ToRgb(fromColor) & 0xFFFFFF;
    const QRgb to = ToRgb(toColor);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) == from)
                line[x] = (line[x] & 0xFF000000) | (to & 0xFFFFFF);
    }
}

std::unique_ptr<CLXBitmap> CLXBitmap::ChangeBitmapColor(std::uint32_t fromColor, std::uint32_t toColor)
{
    auto copy = std::make_unique<CLXBitmap>();
    copy->m_Image = m_Image.copy();
    copy->ChangeColors(copy->m_Image, fromColor, toColor);
    return copy;
}

void CLXBitmap::DrawBitmap(QPainter* dc, const QPoint* point, std::uint32_t fromColor, std::uint32_t toColor,
                           bool centred, QSize* size)
{
    if (m_Image.isNull() || !dc || !point)
        return;
    QSize target = m_Image.size();
    if (size && size->width() > 0) {
        // A 200 x 100 picture in a 50 x 50 size gets min(0.25, 0.5) = 0.25 and is drawn 50 x 25.
        const double factor =
            std::min(double(size->width()) / m_Image.width(), double(size->height()) / m_Image.height());
        *size = QSize(int(m_Image.width() * factor), int(m_Image.height() * factor));
        target = *size;
    }
    QImage picture = m_Image;
    if (fromColor != NoColor) {
        // Recolouring works on a deep copy, so the stored picture keeps its colours for the next
        // call.
        picture = m_Image.copy();
        ChangeColors(picture, fromColor, toColor);
    }
    const QPoint topLeft = centred ? *point - QPoint(target.width() / 2, target.height() / 2) : *point;
    dc->save();
    dc->setRenderHint(QPainter::SmoothPixmapTransform, false);
    dc->drawImage(QRect(topLeft, target), picture);
    dc->restore();
}

bool CLXBitmap::CaptureWindow(QWidget* window, const QRect* rect)
{
    if (!window)
        return false;
    const QPixmap shot = rect ? window->grab(*rect & window->rect()) : window->grab();
    if (shot.isNull())
        return false;
    m_Image = shot.toImage().convertToFormat(QImage::Format_RGB32);
    return !m_Image.isNull();
}
