#pragma once
// Barcode pictures drawn with zint: Code 128 for the bill's UHID label and QR
// codes for the online-report link. One pixel per module, black on white,
// no human-readable text; callers scale the picture into their box.
#include <QImage>
#include <QString>

namespace barcode {

// Empty image (and a reason in `error`) when the text cannot be encoded.
QImage code128(const QString &text, QString *error = nullptr);
QImage qr(const QString &text, QString *error = nullptr);

} // namespace barcode
