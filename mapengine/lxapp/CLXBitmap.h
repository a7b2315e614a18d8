#pragma once
// A picture loaded from a Windows bitmap file (or captured from a window) that can be drawn
// scaled, centred and with one colour replaced. Colours are COLORREF values (0x00BBGGRR);
// 0xFFFFFFFF as the colour to replace means none.

#include "mapengine/lxapp/LXAppExport.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>

class QPainter;
class QWidget;

class LXAPP_EXPORT CLXBitmap {
public:
    static constexpr std::uint32_t NoColor = 0xFFFFFFFFu;

    CLXBitmap() = default;
    virtual ~CLXBitmap();

    // Draws at the point (its centre when `centred`). A size of positive width scales the
    // picture by the smaller of the two ratios and receives the size drawn.
    virtual void DrawBitmap(QPainter* dc, const QPoint* point, std::uint32_t fromColor, std::uint32_t toColor,
                            bool centred, QSize* size);
    // Every pixel of fromColor gets toColor.
    virtual void ChangeColors(QImage& image, std::uint32_t fromColor, std::uint32_t toColor);

    // False (the previous picture kept) when the file is not a readable bitmap.
    bool LoadBitmapFromFile(const QString& fileName);
    void GetBitmapSize(QSize* size) const;
    // A recoloured copy, owned by the caller.
    std::unique_ptr<CLXBitmap> ChangeBitmapColor(std::uint32_t fromColor, std::uint32_t toColor);
    // The window's client area, or the given part of it, becomes the picture.
    bool CaptureWindow(QWidget* window, const QRect* rect);

    const QImage& GetImage() const { return m_Image; }

    static QRgb ToRgb(std::uint32_t color)
    {
        return qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    }

private:
    QImage m_Image;
};
