/*
 * Draws Code 128 and QR pictures through zint, whose functions are bound on first use. encode asks
 * for one pixel per module, with no border, whitespace or text, has zint render an RGB bitmap and
 * copies it pixel by pixel into a QImage. On empty text, a missing library or an encoding error it
 * returns a null image and, when asked, the reason in error.
 */
#include "common/barcode.h"

#include "data/lazy_library.h"

#include <zint.h>

namespace {

// zint's functions, the library opened on the first barcode drawn.
struct Zint {
    decltype(ZBarcode_Create) *create = nullptr;
    decltype(ZBarcode_Encode_and_Buffer) *encodeAndBuffer = nullptr;
    decltype(ZBarcode_Delete) *destroy = nullptr;
    bool ready = false;
    QString error;
};

const Zint &zint()
{
    return lazyApi<Zint>(ZINT_SONAME, [](LazyLibrary &l, Zint &f) {
        return l.bindAll(f.create, "ZBarcode_Create",
                         f.encodeAndBuffer, "ZBarcode_Encode_and_Buffer",
                         f.destroy, "ZBarcode_Delete");
    });
}

QImage encode(int symbology, const QString &text, QString *error)
{
    if (text.isEmpty()) {
        if (error)
            *error = QStringLiteral("nothing to encode");
        return {};
    }
    const Zint &api = zint();
    // create is called only when ready is set; otherwise the caller gets "barcode library
    // unavailable".
    zint_symbol *symbol = api.ready ? api.create() : nullptr;
    if (!symbol) {
        if (error)
            *error = QStringLiteral("barcode library unavailable");
        return {};
    }
    symbol->symbology = symbology;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;
    symbol->scale = 0.5f;   // one pixel per module
    symbol->whitespace_width = 0;
    symbol->whitespace_height = 0;
    symbol->border_width = 0;
    // Only Code 128 gets a fixed height of 30; a QR symbol keeps the height that create gave it.
    if (symbology == BARCODE_CODE128)
        symbol->height = 30.0f;

    const QByteArray data = text.toUtf8();
    // The UTF-8 bytes are passed with their length, and a rotation of 0 keeps the symbol upright.
    const int rc = api.encodeAndBuffer(symbol, reinterpret_cast<const unsigned char *>(data.constData()),
                                              data.size(), 0);
    QImage image;
    // A return code at or above ZINT_ERROR is a failure, and errtxt holds zint's reason; warnings
    // below it still produce a picture.
    if (rc >= ZINT_ERROR || !symbol->bitmap) {
        if (error)
            *error = QString::fromUtf8(symbol->errtxt);
    } else {
        const int w = symbol->bitmap_width;
        const int h = symbol->bitmap_height;
        image = QImage(w, h, QImage::Format_RGB32);
        const unsigned char *px = symbol->bitmap;
        for (int y = 0; y < h; ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            // The bitmap is packed RGB with three bytes per pixel, row after row, so px moves on
            // by 3 per column and carries straight on into the next row.
            for (int x = 0; x < w; ++x, px += 3)
                line[x] = qRgb(px[0], px[1], px[2]);
        }
    }
    // The symbol is deleted on every path that created it, whether encoding succeeded or failed.
    api.destroy(symbol);
    return image;
}

} // namespace

namespace barcode {

QImage code128(const QString &text, QString *error) { return encode(BARCODE_CODE128, text, error); }
QImage qr(const QString &text, QString *error) { return encode(BARCODE_QRCODE, text, error); }

} // namespace barcode
