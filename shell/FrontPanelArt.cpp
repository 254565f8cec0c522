/*
 * Paints the access point's front panel and a small icon into pixmaps with QPainter, using
 * gradients, rounded rectangles, arcs and text. Render works in the fixed Width by Height pixel
 * space. It layers housing, face plate, brand text, wave mark, lamp bezel, vents, reset hole and
 * feet in that order, so later parts sit on earlier ones. The lamp windows are drawn at the
 * PowerLamp, LanLamp and WLanLamp rectangles, the same ones used to place lamps over the picture.
 * RenderIcon draws on a 32-unit grid scaled to the requested size.
 */
#include "shell/FrontPanelArt.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {
// A recessed window in the bezel behind one lamp.
void drawLampWindow(QPainter& p, const QRect& lamp, const QString& label)
{
    // The well reaches 2.5 px past the lamp on every side: a 13 x 9 lamp at (194, 45) sits in an
    // 18 x 14 well starting at (191.5, 42.5). It is dark at the top and lighter at the bottom, so
    // it reads as sunk into the bezel.
    const QRectF well = QRectF(lamp).adjusted(-2.5, -2.5, 2.5, 2.5);
    QLinearGradient shade(well.topLeft(), well.bottomLeft());
    shade.setColorAt(0, QColor(8, 10, 12));
    shade.setColorAt(1, QColor(60, 66, 72));
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawRoundedRect(well, 2, 2);
    // The lamp area itself is filled flat dark, so the picture shows an unlit lamp wherever no
    // lamp widget covers it.
    p.fillRect(lamp, QColor(20, 24, 20));

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(7);
    p.setFont(font);
    p.setPen(QColor(196, 204, 212));
    // A 32 px box centred under the lamp, starting 6 px below its last row. For PowerLamp, centre
    // x 200 and bottom 53 give a box from x 184.5 to 216.5 at y 59.
    const QRectF text(lamp.center().x() - 15.5, lamp.bottom() + 6, 32, 10);
    p.drawText(text, Qt::AlignHCenter | Qt::AlignTop, label);
}

void drawVents(QPainter& p, const QRectF& area)
{
    p.setPen(Qt::NoPen);
    // Slots are 3 px wide on a 7 px pitch and stop before one would overrun the area. For the area
    // from 318 to 430 that gives 16 slots, the last at x 423.
    for (qreal x = area.left(); x + 3 <= area.right(); x += 7) {
        // The gradient is in painter coordinates, so it is rebuilt at each x to run across its own
        // slot from the dark left edge to the light right edge.
        QLinearGradient slot(QPointF(x, 0), QPointF(x + 3, 0));
        slot.setColorAt(0, QColor(12, 14, 16));
        slot.setColorAt(1, QColor(70, 76, 84));
        p.setBrush(slot);
        p.drawRoundedRect(QRectF(x, area.top(), 3, area.height()), 1.5, 1.5);
    }
}
} // namespace

QPixmap FrontPanelArt::Render(const QString& modelName)
{
    // The pixmap has no transparency: the whole area starts light grey, which shows around the
    // rounded body corners.
    QPixmap pixmap(Width, Height);
    pixmap.fill(QColor(214, 218, 222));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    // Body: a rounded, brushed-metal coloured housing with a darker face plate.
    const QRectF body(3, 5, Width - 6, Height - 10);
    // Light top to dark bottom over the body's height gives the metal shading, framed by a 1.2 px
    // outline.
    QLinearGradient metal(body.topLeft(), body.bottomLeft());
    metal.setColorAt(0, QColor(236, 239, 242));
    metal.setColorAt(0.45, QColor(188, 194, 200));
    metal.setColorAt(1, QColor(128, 134, 142));
    p.setPen(QPen(QColor(90, 96, 104), 1.2));
    p.setBrush(metal);
    p.drawRoundedRect(body, 12, 12);

    // The face plate is inset 11 px more than the body on each side, which leaves a metal rim.
    const QRectF face(14, 16, Width - 28, Height - 32);
    QLinearGradient plate(face.topLeft(), face.bottomLeft());
    plate.setColorAt(0, QColor(62, 68, 76));
    plate.setColorAt(0.5, QColor(40, 44, 50));
    plate.setColorAt(1, QColor(26, 28, 32));
    p.setPen(QPen(QColor(20, 22, 26), 1));
    p.setBrush(plate);
    p.drawRoundedRect(face, 7, 7);
    // A thin highlight along the plate's upper edge.
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    // y 17.5 puts the 1 px line on pixel row 17, just inside the plate's top edge. The 8 px insets
    // keep it off the 7 px corner radius.
    p.drawLine(QPointF(face.left() + 8, face.top() + 1.5),
               QPointF(face.right() - 8, face.top() + 1.5));

    // Brand and model on the left.
    QFont brand(QStringLiteral("DejaVu Sans"));
    brand.setPixelSize(20);
    brand.setBold(true);
    brand.setItalic(true);
    p.setFont(brand);
    p.setPen(QColor(236, 240, 244));
    p.drawText(QRectF(28, 26, 150, 26), Qt::AlignLeft | Qt::AlignVCenter, modelName);
    QFont sub(QStringLiteral("DejaVu Sans"));
    sub.setPixelSize(9);
    p.setFont(sub);
    p.setPen(QColor(150, 200, 236));
    p.drawText(QRectF(29, 50, 150, 14), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("802.11g Wireless Access Point"));

    // Radio-wave mark next to the brand.
    p.setPen(QPen(QColor(120, 190, 240), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QPointF waveCentre(164, 44);
    // Arc angles are in sixteenths of a degree, so the three arcs (radius 4, 8 and 12) each span
    // 45 to 135 degrees above the dot at (164, 44).
    for (int r = 4; r <= 12; r += 4)
        p.drawArc(QRectF(waveCentre.x() - r, waveCentre.y() - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
    p.setBrush(QColor(120, 190, 240));
    p.drawEllipse(waveCentre, 1.8, 1.8);

    // Status bezel holding the three lamp windows.
    const QRectF bezel(182, 30, 118, 42);
    QLinearGradient bezelShade(bezel.topLeft(), bezel.bottomLeft());
    bezelShade.setColorAt(0, QColor(24, 26, 30));
    bezelShade.setColorAt(1, QColor(46, 50, 56));
    p.setPen(QPen(QColor(90, 96, 104), 1));
    p.setBrush(bezelShade);
    p.drawRoundedRect(bezel, 5, 5);
    // Separator between the power lamp and the network lamps.
    p.setPen(QPen(QColor(90, 96, 104), 1));
    // x 228.5 puts the 1 px line on pixel column 228. That lies between the power lamp's well,
    // ending at 209.5, and the LAN lamp's well, starting at 248.5.
    p.drawLine(QPointF(228.5, 36), QPointF(228.5, 66));
    // Antialiasing is off while the windows are drawn, so their half-pixel well edges land on
    // whole pixels instead of blending. It is turned back on right after.
    p.setRenderHint(QPainter::Antialiasing, false);
    drawLampWindow(p, PowerLamp, QStringLiteral("PWR"));
    drawLampWindow(p, LanLamp, QStringLiteral("LAN"));
    drawLampWindow(p, WLanLamp, QStringLiteral("WLAN"));
    p.setRenderHint(QPainter::Antialiasing);

    // Ventilation slots and the reset pin hole on the right.
    drawVents(p, QRectF(318, 27, 112, 42));
    p.setPen(QPen(QColor(110, 116, 124), 1));
    p.setBrush(QColor(10, 10, 12));
    // The reset hole sits at x 447, to the right of the vents that end at 430, and the label box
    // from 432 to 462 centres under it.
    p.drawEllipse(QPointF(447, 48), 3.2, 3.2);
    QFont tiny(QStringLiteral("DejaVu Sans"));
    tiny.setPixelSize(7);
    p.setFont(tiny);
    p.setPen(QColor(170, 176, 184));
    p.drawText(QRectF(432, 55, 30, 10), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("RESET"));

    // Rubber feet seen from the front.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(50, 52, 56));
    // The 4 px feet run from y 90 to 94, overlapping the body's lower edge at 91, and sit 30 px in
    // from each side.
    p.drawRoundedRect(QRectF(30, Height - 6, 40, 4), 2, 2);
    p.drawRoundedRect(QRectF(Width - 70, Height - 6, 40, 4), 2, 2);
    return pixmap;
}

QPixmap FrontPanelArt::RenderIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // All icon coordinates are on a 32-unit grid, so RenderIcon(64) draws everything at twice the
    // size.
    p.scale(size / 32.0, size / 32.0);

    // Housing.
    QLinearGradient metal(QPointF(0, 18), QPointF(0, 29));
    metal.setColorAt(0, QColor(88, 96, 108));
    metal.setColorAt(1, QColor(30, 34, 40));
    p.setPen(QPen(QColor(20, 22, 26), 1));
    p.setBrush(metal);
    p.drawRoundedRect(QRectF(3, 18, 26, 10), 3, 3);
    // Lamps.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 255, 0));
    // Three 3 x 2 lamps at x 8, 13 and 18, all lit green.
    for (const qreal x : {8.0, 13.0, 18.0})
        p.drawRect(QRectF(x, 22, 3, 2));
    // Antenna and waves.
    p.setPen(QPen(QColor(40, 44, 50), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(24, 18), QPointF(24, 8));
    p.setPen(QPen(QColor(30, 140, 220), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Two arcs, radius 3 and 7, around the antenna tip at (24, 8), each spanning 20 to 160
    // degrees.
    for (int r = 3; r <= 7; r += 4)
        p.drawArc(QRectF(24 - r, 8 - r, 2 * r, 2 * r), 20 * 16, 140 * 16);
    return pixmap;
}
