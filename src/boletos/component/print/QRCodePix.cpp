/*
 * Encodes the text as UTF-8 into a QR module image. It then copies that into a two-colour image
 * one pixel larger on each side: white by default, black wherever the module pixel index is
 * nonzero. A 21-module code gives a 23x23 image.
 */
#include "boletos/component/print/QRCodePix.h"

#include "boletos/component/BoletoException.h"

#include "platform/print/ReceiptImages.h"

namespace zc::boletos {

QImage PintarQRCode(const QString& QRCodeData) {
    const QImage qr = print::EncodeQrModules(QRCodeData.toUtf8(), 0);
    if (qr.isNull()) throw ERIRiBoletoException(QStringLiteral("Não foi possível gerar o QR Code do PIX."));
    const int n = qr.width();
    QImage img(n + 2, n + 2, QImage::Format_Mono);
    img.setColor(0, qRgb(255, 255, 255));
    img.setColor(1, qRgb(0, 0, 0));
    img.fill(0);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (qr.pixelIndex(x, y)) img.setPixel(x + 1, y + 1, 1);
    return img;
}

}  // namespace zc::boletos
