/*
 * Paints the menu's pictures in code: menuPicture draws one of eight square icons chosen by a kind
 * string, and menuBackground draws a gradient with a microscope and a title. Each drawing function
 * takes the side s and places every point as a fraction of it, so one drawing serves any size. The
 * icon functions start from the pen and antialiasing that menuPicture sets and change brush and
 * pen as they go.
 */
#include "app/menu_pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// Default outline pen colour set by menuPicture, also the magnifier's rim and the background's
// outlines.
const QColor INK(40, 60, 90);
const QColor ACCENT(30, 120, 180);
// Red used for the receipt symbol, the analyser tubes, the quit arrow and the filled part of the
// test tube.
const QColor WARM(200, 70, 60);

void bill(QPainter &p, double s)
{
    p.setBrush(Qt::white);
    QPainterPath path;
    path.moveTo(0.22 * s, 0.08 * s);
    path.lineTo(0.78 * s, 0.08 * s);
    path.lineTo(0.78 * s, 0.92 * s);
    // Torn bottom edge: six teeth of width 0.0933 going left from 0.78; the last ends at 0.78 −
    // 5.5×0.0933 − 0.0466 ≈ 0.220, meeting the left edge at 0.22.
    for (int i = 0; i < 6; ++i) {
        const double x = 0.78 * s - (i + 0.5) * 0.0933 * s;
        path.lineTo(x, 0.86 * s);
        path.lineTo(x - 0.0466 * s, 0.92 * s);
    }
    path.lineTo(0.22 * s, 0.92 * s);
    path.closeSubpath();
    p.drawPath(path);
    for (int i = 0; i < 5; ++i)
        p.drawLine(QPointF(0.3 * s, (0.22 + i * 0.11) * s), QPointF((i == 4 ? 0.5 : 0.7) * s, (0.22 + i * 0.11) * s));
    // Text takes the pen's colour, so the symbol is drawn in WARM.
    p.setPen(QPen(WARM, s * 0.05));
    p.drawText(QRectF(0.5 * s, 0.62 * s, 0.25 * s, 0.2 * s), Qt::AlignCenter, QStringLiteral("\u20B9"));
}

// Analyser box with a screen, four white sample wells and three red tubes standing on its top.
void analyser(QPainter &p, double s)
{
    p.setBrush(QColor(225, 232, 240));
    p.drawRoundedRect(QRectF(0.1 * s, 0.25 * s, 0.8 * s, 0.55 * s), 0.05 * s, 0.05 * s);
    p.setBrush(QColor(120, 200, 230));
    p.drawRect(QRectF(0.18 * s, 0.33 * s, 0.35 * s, 0.22 * s));
    p.setBrush(Qt::white);
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QPointF((0.22 + i * 0.1) * s, 0.67 * s), 0.035 * s, 0.035 * s);
    p.setBrush(WARM);
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRectF((0.62 + i * 0.08) * s, 0.1 * s, 0.04 * s, 0.2 * s));
    // Drawn with the red pen-less brush state left from the tubes, using the default INK pen.
    p.drawLine(QPointF(0.6 * s, 0.45 * s), QPointF(0.82 * s, 0.45 * s));
}

void utility(QPainter &p, double s)
{
    p.setBrush(QColor(170, 180, 195));
    const QPointF c(0.5 * s, 0.5 * s);
    QPainterPath gear;
    // Eight teeth, each a rectangle drawn after rotating another 45° about the centre; save and
    // restore make each rotation start fresh.
    for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(c);
        p.rotate(i * 45);
        p.drawRect(QRectF(-0.06 * s, -0.38 * s, 0.12 * s, 0.14 * s));
        p.restore();
    }
    // The body disc of radius 0.27 covers the teeth's inner ends, which reach in to 0.24, so the
    // teeth appear to grow out of it.
    p.drawEllipse(c, 0.27 * s, 0.27 * s);
    p.setBrush(Qt::white);
    p.drawEllipse(c, 0.1 * s, 0.1 * s);
}

void quit(QPainter &p, double s)
{
    p.setBrush(QColor(150, 100, 60));
    p.drawRect(QRectF(0.25 * s, 0.1 * s, 0.42 * s, 0.8 * s));
    p.setBrush(QColor(240, 200, 80));
    p.drawEllipse(QPointF(0.58 * s, 0.52 * s), 0.035 * s, 0.035 * s);
    // Round caps make the three arrow strokes join cleanly at the tip (0.9, 0.3).
    p.setPen(QPen(WARM, 0.07 * s, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0.62 * s, 0.3 * s), QPointF(0.9 * s, 0.3 * s));
    p.drawLine(QPointF(0.8 * s, 0.2 * s), QPointF(0.9 * s, 0.3 * s));
    p.drawLine(QPointF(0.8 * s, 0.4 * s), QPointF(0.9 * s, 0.3 * s));
}

void doctor(QPainter &p, double s)
{
    p.setBrush(QColor(245, 210, 180));
    p.drawEllipse(QPointF(0.5 * s, 0.3 * s), 0.16 * s, 0.16 * s);
    p.setBrush(Qt::white);
    QPainterPath coat;
    coat.moveTo(0.18 * s, 0.92 * s);
    coat.quadTo(0.2 * s, 0.5 * s, 0.5 * s, 0.5 * s);
    coat.quadTo(0.8 * s, 0.5 * s, 0.82 * s, 0.92 * s);
    coat.closeSubpath();
    p.drawPath(coat);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ACCENT, 0.04 * s));
    // Qt arc angles are sixteenths of a degree: starting at 180° and sweeping 180° draws the lower
    // half, the stethoscope tube hanging from the collar.
    p.drawArc(QRectF(0.36 * s, 0.5 * s, 0.28 * s, 0.3 * s), 180 * 16, 180 * 16);
    p.setBrush(ACCENT);
    p.drawEllipse(QPointF(0.5 * s, 0.82 * s), 0.04 * s, 0.04 * s);
}

void addTest(QPainter &p, double s)
{
    p.setBrush(QColor(230, 240, 250));
    // A corner radius of 0.09, half the 0.18 width, makes both tube ends fully round; the red part
    // repeats the lower half to show the filled sample.
    p.drawRoundedRect(QRectF(0.3 * s, 0.08 * s, 0.18 * s, 0.78 * s), 0.09 * s, 0.09 * s);
    p.setBrush(WARM);
    p.drawRoundedRect(QRectF(0.3 * s, 0.5 * s, 0.18 * s, 0.36 * s), 0.09 * s, 0.09 * s);
    p.setPen(QPen(QColor(30, 140, 60), 0.09 * s, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0.72 * s, 0.2 * s), QPointF(0.72 * s, 0.5 * s));
    p.drawLine(QPointF(0.57 * s, 0.35 * s), QPointF(0.87 * s, 0.35 * s));
}

void search(QPainter &p, double s)
{
    p.setBrush(QColor(200, 230, 250));
    p.setPen(QPen(INK, 0.07 * s));
    // Magnifier: a tinted lens ringed with the thinner pen and a thick round-capped handle toward
    // the lower right.
    p.drawEllipse(QPointF(0.42 * s, 0.42 * s), 0.25 * s, 0.25 * s);
    p.setPen(QPen(INK, 0.12 * s, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0.6 * s, 0.6 * s), QPointF(0.86 * s, 0.86 * s));
}

void sms(QPainter &p, double s)
{
    p.setBrush(QColor(60, 60, 70));
    p.drawRoundedRect(QRectF(0.3 * s, 0.08 * s, 0.4 * s, 0.84 * s), 0.06 * s, 0.06 * s);
    p.setBrush(QColor(150, 220, 170));
    p.drawRect(QRectF(0.35 * s, 0.16 * s, 0.3 * s, 0.6 * s));
    p.setBrush(Qt::white);
    // Speech bubble overlapping the phone's top right, with three dots spaced 0.11 apart.
    p.drawRoundedRect(QRectF(0.5 * s, 0.05 * s, 0.42 * s, 0.25 * s), 0.05 * s, 0.05 * s);
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF((0.6 + i * 0.11) * s, 0.175 * s), 0.025 * s, 0.025 * s);
}

} // namespace

QPixmap menuPicture(const QString &kind, int size)
{
    QPixmap pix(size, size);
    // A new pixmap's contents are undefined, so it is cleared to transparent; an unknown kind
    // leaves it that way.
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    // The outline width scales with the icon: size 48 gives a 1.44-pixel pen.
    p.setPen(QPen(INK, size * 0.03));
    const double s = size;
    if (kind == "bill")
        bill(p, s);
    else if (kind == "analyser")
        analyser(p, s);
    else if (kind == "utility")
        utility(p, s);
    else if (kind == "quit")
        quit(p, s);
    else if (kind == "doctor")
        doctor(p, s);
    else if (kind == "addtest")
        addTest(p, s);
    else if (kind == "search")
        search(p, s);
    else if (kind == "sms")
        sms(p, s);
    return pix;
}

QPixmap menuBackground(int width, int height)
{
    // At least one pixel each way, so a zero or negative size still gives a usable pixmap.
    QPixmap pix(qMax(1, width), qMax(1, height));
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, height);
    g.setColorAt(0, QColor(235, 245, 255));
    g.setColorAt(1, QColor(190, 215, 240));
    p.fillRect(pix.rect(), g);
    // A microscope in the middle.
    const double s = qMin(width, height) * 0.6;
    p.translate(width / 2.0 - s / 2, height * 0.56 - s / 2);
    const QColor body(70, 95, 135);
    const QColor light(150, 175, 210);
    p.setPen(QPen(INK, s * 0.012));
    // base and pillar
    p.setBrush(body);
    p.drawRoundedRect(QRectF(0.2 * s, 0.86 * s, 0.62 * s, 0.1 * s), 0.03 * s, 0.03 * s);
    p.drawRect(QRectF(0.6 * s, 0.7 * s, 0.1 * s, 0.17 * s));
    // curved arm from the pillar up to the head
    QPainterPath arm;
    arm.moveTo(0.6 * s, 0.72 * s);
    arm.cubicTo(0.78 * s, 0.6 * s, 0.8 * s, 0.35 * s, 0.6 * s, 0.2 * s);
    arm.lineTo(0.52 * s, 0.28 * s);
    arm.cubicTo(0.66 * s, 0.38 * s, 0.66 * s, 0.56 * s, 0.54 * s, 0.66 * s);
    arm.closeSubpath();
    p.drawPath(arm);
    // focus knobs
    p.setBrush(light);
    p.drawEllipse(QPointF(0.68 * s, 0.5 * s), 0.055 * s, 0.055 * s);
    p.drawEllipse(QPointF(0.68 * s, 0.5 * s), 0.025 * s, 0.025 * s);
    // stage with a slide, and the lamp below it
    p.setBrush(body);
    p.drawRect(QRectF(0.22 * s, 0.64 * s, 0.42 * s, 0.05 * s));
    p.setBrush(QColor(220, 235, 250));
    p.drawRect(QRectF(0.27 * s, 0.615 * s, 0.24 * s, 0.025 * s));
    p.setBrush(QColor(255, 220, 120));
    p.drawEllipse(QPointF(0.4 * s, 0.79 * s), 0.05 * s, 0.035 * s);
    // head, tilted body tube and eyepiece
    p.save();
    p.translate(0.5 * s, 0.27 * s);
    // Turns the tube and eyepiece 28° anticlockwise about the head's point, then restore returns
    // to the unrotated frame for the head block.
    p.rotate(-28);
    p.setBrush(light);
    p.drawRoundedRect(QRectF(-0.06 * s, -0.26 * s, 0.12 * s, 0.3 * s), 0.02 * s, 0.02 * s);
    p.setBrush(body);
    p.drawRoundedRect(QRectF(-0.075 * s, -0.32 * s, 0.15 * s, 0.07 * s), 0.02 * s, 0.02 * s);
    p.restore();
    p.setBrush(body);
    p.drawRoundedRect(QRectF(0.36 * s, 0.24 * s, 0.2 * s, 0.12 * s), 0.03 * s, 0.03 * s);
    // nosepiece and objectives over the slide
    p.drawRect(QRectF(0.37 * s, 0.36 * s, 0.16 * s, 0.05 * s));
    p.setBrush(light);
    p.drawRect(QRectF(0.38 * s, 0.41 * s, 0.04 * s, 0.13 * s));
    p.drawRect(QRectF(0.44 * s, 0.41 * s, 0.04 * s, 0.16 * s));
    // Back to pixmap coordinates, so the title is placed against the whole picture and not the
    // microscope.
    p.resetTransform();
    QFont f = p.font();
    // Scales with the height but never below 10 points: a height of 600 gives about 42.9.
    f.setPointSizeF(qMax(10.0, height / 14.0));
    f.setBold(true);
    p.setFont(f);
    // Alpha 160 lets the gradient show through the title slightly.
    p.setPen(QColor(40, 70, 120, 160));
    p.drawText(QRectF(0, height * 0.02, width, height * 0.2), Qt::AlignCenter, QStringLiteral("VARNOLAB"));
    return pix;
}
