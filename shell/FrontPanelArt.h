#pragma once

#include <QPixmap>
#include <QRect>
#include <QString>

// The picture of the access point's front panel, drawn at run time. The three lamp windows
// sit where the lamps are placed on top of the picture.
namespace FrontPanelArt {
inline constexpr int Width = 481;
inline constexpr int Height = 96;
inline constexpr QRect PowerLamp{194, 45, 13, 9};
inline constexpr QRect LanLamp{251, 45, 13, 9};
inline constexpr QRect WLanLamp{274, 45, 13, 9};

QPixmap Render(const QString& modelName);
// The module's 32 x 32 icon (a small access point with radio waves).
QPixmap RenderIcon(int size = 32);
} // namespace FrontPanelArt
