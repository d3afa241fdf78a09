/*
 * Turns QR data and 1-bit BMP files into receipt raster bytes. QR data passes through
 * EncodeQrModules (one pixel per module), QrImage (dots plus a white border) and RasterCommand (GS
 * v 0 bytes). A loaded BMP goes straight to RasterCommand. A null input at any step gives a null
 * or empty result, so a failure yields no bytes.
 */
#include "platform/print/ReceiptImages.h"

#include <QFile>
#include <QImageReader>
#include <qrencode.h>

#include <memory>

namespace zc::print {

QImage EncodeQrModules(const QByteArray& data, int errorLevel) {
    static const QRecLevel levels[] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
    // Out-of-range levels are clamped: 7 becomes H and -2 becomes L.
    const QRecLevel level = levels[qBound(0, errorLevel, 3)];
    std::unique_ptr<QRcode, void (*)(QRcode*)> qr(
        QRcode_encodeData(int(data.size()), reinterpret_cast<const unsigned char*>(data.constData()), 0, level),
        QRcode_free);
    if (!qr) return {};
    QImage m(qr->width, qr->width, QImage::Format_Mono);
    m.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    for (int y = 0; y < qr->width; ++y)
        for (int x = 0; x < qr->width; ++x) m.setPixel(x, y, qr->data[y * qr->width + x] & 1);
    return m;
}

QImage QrImage(const QImage& modules, int moduleDots) {
    if (modules.isNull()) return {};
    const int dots = qMax(1, moduleDots);
    // The border is four quiet modules on each side: a 21-module code at 4 dots is (21+8)*4 = 116
    // dots square.
    const int side = (modules.width() + 8) * dots;
    QImage img(side, side, QImage::Format_Mono);
    img.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    img.fill(0);
    for (int y = 0; y < modules.height(); ++y)
        for (int x = 0; x < modules.width(); ++x) {
            if (!modules.pixelIndex(x, y)) continue;
            for (int dy = 0; dy < dots; ++dy)
                for (int dx = 0; dx < dots; ++dx) img.setPixel((x + 4) * dots + dx, (y + 4) * dots + dy, 1);
        }
    return img;
}

QImage LoadMonoBitmap(const QString& file) {
    QImageReader r(file, "bmp");
    if (!QFile::exists(file) || !r.canRead()) return {};
    const QImage img = r.read();
    if (img.isNull() || img.depth() != 1) return {};
    return img;
}

QByteArray RasterCommand(const QImage& image) {
    if (image.isNull()) return {};
    const int w = image.width(), h = image.height();
    // Rows are padded to whole bytes: 100 dots take 13 bytes, and the last 4 bits stay white.
    const int rowBytes = (w + 7) / 8;
    QByteArray b;
    b.reserve(8 + rowBytes * h);
    b.append("\x1D\x76\x30\x00", 4);
    b.append(char(rowBytes & 0xFF)).append(char(rowBytes >> 8));
    b.append(char(h & 0xFF)).append(char(h >> 8));
    for (int y = 0; y < h; ++y) {
        for (int bx = 0; bx < rowBytes; ++bx) {
            unsigned char byte = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const int x = bx * 8 + bit;
                // Bits go most significant first, and a pixel darker than mid-grey prints.
                if (x < w && qGray(image.pixel(x, y)) < 128) byte |= 0x80 >> bit;
            }
            b.append(char(byte));
        }
    }
    return b;
}

}  // namespace zc::print
