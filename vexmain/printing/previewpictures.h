#pragma once
// The 16 x 16 pictures of the preview window's tool bar.

#include <QIcon>

namespace vx::printing {

enum class PreviewPicture { Print, PrintSetup, ZoomIn, ZoomOut, WholePage, PageWidth, Save, Open, Mail };

QIcon PreviewPictureIcon(PreviewPicture picture);

} // namespace vx::printing
