#pragma once
// The PIX QR code of a slip: error correction L, a quiet zone of one module, one pixel per module.

#include <QImage>
#include <QString>

namespace zc::boletos {

QImage PintarQRCode(const QString& QRCodeData);

}  // namespace zc::boletos
