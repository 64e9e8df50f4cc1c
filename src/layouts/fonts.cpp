/*
 * Maps the Windows face names that layouts use to lists of installed faces, tried best first, and
 * builds QFonts from them. screenFont sizes the font in points for on-screen controls. layoutFont
 * sizes it in pixels that count twips, for drawing layouts. A face that is not listed keeps its
 * own name first, with sans faces as fallbacks.
 */
#include "layouts/fonts.h"

#include <cmath>

namespace rpt {

QStringList substituteFaces(const QString &windowsFace)
{
    // Faces match case-insensitively and ignore surrounding spaces, so " ARIAL " maps like
    // "arial".
    const QString face = windowsFace.trimmed().toLower();
    if (face == "times new roman")
        return {"Liberation Serif", "DejaVu Serif"};
    if (face == "arial")
        return {"Liberation Sans", "DejaVu Sans"};
    if (face == "arial narrow")
        return {"Liberation Sans Narrow", "DejaVu Sans Condensed"};
    if (face == "calibri")
        return {"Carlito", "Liberation Sans Narrow", "DejaVu Sans Condensed"};
    if (face == "bookman old style")
        return {"URW Bookman", "TeX Gyre Bonum", "DejaVu Serif"};
    if (face == "ms sans serif")
        return {"Liberation Sans", "DejaVu Sans"};
    if (face.isEmpty())
        return {"Liberation Sans", "DejaVu Sans"};
    return {windowsFace.trimmed(), "Liberation Sans", "DejaVu Sans"};
}

QFont screenFont(const QString &windowsFace, qreal pointSize)
{
    QFont f;
    f.setFamilies(substituteFaces(windowsFace));
    f.setPointSizeF(pointSize);
    return f;
}

QFont layoutFont(const FontSpec &spec)
{
    QFont f;
    f.setFamilies(substituteFaces(spec.face));
    // 8.25 pt becomes 165 pixels (8.25 × 20); the floor of 1 keeps a tiny size valid.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(spec.size * 20.0))));
    // A weight of 600 or more draws bold and 300 or less draws light, so "bold" (700) and "light"
    // (300) from layout files land on Qt's weights.
    if (spec.weight >= 600)
        f.setWeight(QFont::Bold);
    else if (spec.weight <= 300)
        f.setWeight(QFont::Light);
    else
        f.setWeight(QFont::Normal);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Plain glyph runs as the Windows faces print: no ligatures ("ti" in
    // Carlito), no kerning, so widths follow the faces' metrics.
    f.setKerning(false);
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

} // namespace rpt
