#pragma once
// The port of a label printer as the label settings name it, turned into a raw print target. The
// names of the original ports map to the Linux devices (LPT1 -> /dev/lp0, COM1 -> /dev/ttyS0,
// USB -> /dev/usb/lp0); "RAW:<printer>" is a CUPS queue (raw) or, when the name is a path, that device
// file; a path is written directly. No name ever reaches a shell.

#include "platform/print/RawSink.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <memory>

namespace zc::print {

// The target behind a port name; empty port names give nullptr.
std::unique_ptr<RawSink> labelPortSink(const QString& port);
// What a port name means on this machine, for the log ("CUPS: Zebra", "/dev/lp0").
QString labelPortDescription(const QString& port);

// Monochrome image checks of the label languages.
bool isMonochromePcx(const QByteArray& data);
bool isMonochromeBmp(const QByteArray& data);
bool isMonochromePng(const QByteArray& data);
bool isPng(const QByteArray& data);

// The 1-bit raster of a BMP, one entry per row from the top, each row (width + 7) / 8 bytes, a set bit
// for a light pixel as a black-and-white BMP keeps it (inverted: a set bit for a dark one). Empty when the
// data are not a readable BMP.
struct MonoRaster {
    int width = 0;
    int height = 0;
    int bytesPerRow = 0;
    QList<QByteArray> rows;
};
MonoRaster bmpRaster(const QByteArray& data, bool inverted);

}  // namespace zc::print
