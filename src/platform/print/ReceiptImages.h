#pragma once
// Pictures on a receipt printer: QR codes encoded here (for models that cannot draw them from text),
// monochrome bitmap files, and the raster command (GS v 0) that prints either.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace zc::print {

// The modules of a QR code of the bytes (byte mode, the smallest version that holds them) at error
// level 0..3 (L, M, Q, H). Null image when the bytes do not fit the largest version.
QImage EncodeQrModules(const QByteArray& data, int errorLevel);
// The modules drawn with each module as a square of the given dots, with a quiet zone of four modules.
QImage QrImage(const QImage& modules, int moduleDots);
// A 1-bit BMP file as it is; a null image when the file is missing, is no BMP or has colours.
QImage LoadMonoBitmap(const QString& file);
// GS v 0 of the image: dark pixels print.
QByteArray RasterCommand(const QImage& image);

}  // namespace zc::print
