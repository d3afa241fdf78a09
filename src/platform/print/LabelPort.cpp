/*
 * Turns the port names of label settings into raw print sinks, and inspects label images. A name
 * goes through targetOf, which drops an optional "RAW:" prefix, then tries a path, then an
 * LPT/COM/USB name mapped by deviceOfPortName, and otherwise takes a CUPS queue resolved by
 * CupsRawSink::resolveQueue. labelPortSink and labelPortDescription both build on that result. The
 * image checks read PCX, BMP and PNG header bytes, with PNG falling back to a full decode, and
 * bmpRaster packs a decoded BMP into 1-bit rows.
 */
#include "platform/print/LabelPort.h"

#include <QBuffer>
#include <QImageReader>
#include <QRegularExpression>

namespace zc::print {

namespace {

// LPT1, COM2, USB (or USB1): the Linux device of the original port name; empty for other names.
QString deviceOfPortName(const QString& port) {
    static const QRegularExpression re(QStringLiteral("^(LPT|COM|USB)(\\d*)$"), QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(port.trimmed());
    if (!m.hasMatch()) return {};
    const QString kind = m.captured(1).toUpper();
    // A missing number counts as 1: "COM2" gives n=2 and /dev/ttyS1, "USB" gives /dev/usb/lp0,
    // while "LPT0" gives n=0, is rejected here and ends up treated as a queue name.
    const int n = m.captured(2).isEmpty() ? 1 : m.captured(2).toInt();
    if (n < 1) return {};
    if (kind == u"LPT") return QStringLiteral("/dev/lp%1").arg(n - 1);
    if (kind == u"COM") return QStringLiteral("/dev/ttyS%1").arg(n - 1);
    return QStringLiteral("/dev/usb/lp%1").arg(n - 1);
}

// Where a port name leads: a device file path, or a CUPS queue (isQueue).
QString targetOf(const QString& port, bool* isQueue) {
    *isQueue = false;
    QString name = port.trimmed();
    // Once the prefix is removed, the same order applies as for a plain name: path first, then
    // port name, then CUPS queue.
    if (name.startsWith(QStringLiteral("RAW:"), Qt::CaseInsensitive)) {
        name = name.mid(4).trimmed();
        if (name.startsWith(u'/')) return name;
        const QString dev = deviceOfPortName(name);
        if (!dev.isEmpty()) return dev;
        *isQueue = true;
        const QString queue = CupsRawSink::resolveQueue(name);
        // When no CUPS destination matches, the trimmed name itself is kept, so the CupsRawSink
        // reports the printer as not found when it is opened.
        return queue.isEmpty() ? name : queue;
    }
    if (name.startsWith(u'/')) return name;
    const QString dev = deviceOfPortName(name);
    if (!dev.isEmpty()) return dev;
    *isQueue = true;
    const QString queue = CupsRawSink::resolveQueue(name);
    return queue.isEmpty() ? name : queue;
}

QImage readImage(const QByteArray& data, const char* format) {
    // QBuffer needs a non-const QByteArray, so it reads from a local copy of the caller's data.
    QByteArray copy = data;
    QBuffer buf(&copy);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf, format);
    // With the format forced, data of another image type fail to read instead of being decoded as
    // whatever their content is.
    reader.setDecideFormatFromContent(false);
    return reader.read();
}

}  // namespace

std::unique_ptr<RawSink> labelPortSink(const QString& port) {
    if (port.trimmed().isEmpty()) return nullptr;
    bool queue = false;
    const QString target = targetOf(port, &queue);
    if (queue) return std::make_unique<CupsRawSink>(target);
    return std::make_unique<DeviceFileSink>(target);
}

QString labelPortDescription(const QString& port) {
    if (port.trimmed().isEmpty()) return {};
    bool queue = false;
    const QString target = targetOf(port, &queue);
    return queue ? QStringLiteral("CUPS: ") + target : target;
}

// Byte 0 is the manufacturer, byte 3 the bits per pixel and byte 65 the plane count, and the data
// must run past the 128-byte header.
bool isMonochromePcx(const QByteArray& d) {
    // Header: manufacturer 0x0A, 1 bit per pixel, 1 colour plane.
    return d.size() > 128 && quint8(d[0]) == 0x0A && quint8(d[3]) == 1 && quint8(d[65]) == 1;
}

bool isMonochromeBmp(const QByteArray& d) {
    if (d.size() < 30 || !d.startsWith("BM")) return false;
    // Bits per pixel is the little-endian 16-bit value at offsets 28 and 29, which is why at least
    // 30 bytes are required.
    const int bits = quint8(d[28]) | (quint8(d[29]) << 8);
    return bits == 1;
}

bool isPng(const QByteArray& d) { return d.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)); }

bool isMonochromePng(const QByteArray& d) {
    // After the 8-byte signature and the IHDR length, type, width and height, the bit depth sits
    // at offset 24 and the colour type at 25, hence the 26-byte minimum.
    if (!isPng(d) || d.size() < 26) return false;
    // IHDR: bit depth 1 with colour type 0 (grey) or 3 (palette).
    const int depth = quint8(d[24]);
    const int colour = quint8(d[25]);
    if (depth == 1 && (colour == 0 || colour == 3)) return true;
    const QImage img = readImage(d, "png");
    // Other PNGs count as monochrome only when they decode to grey with one or two colour-table
    // entries; a truecolour image has colorCount 0 and is rejected.
    return !img.isNull() && img.allGray() && img.colorCount() <= 2 && img.colorCount() > 0;
}

MonoRaster bmpRaster(const QByteArray& data, bool inverted) {
    MonoRaster r;
    if (!data.startsWith("BM")) return r;
    QImage img = readImage(data, "bmp");
    if (img.isNull()) return r;
    img = img.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    r.width = img.width();
    r.height = img.height();
    // Example: a width of 10 gives 2 bytes per row, and the last 6 bits stay zero as padding.
    r.bytesPerRow = (r.width + 7) / 8;
    // Format_Mono keeps the colour table: find which index is dark.
    const QList<QRgb> table = img.colorTable();
    // With fewer than two table entries, index 0 is taken as the dark colour.
    const bool zeroIsDark = table.size() < 2 || qGray(table[0]) < qGray(table[1]);
    for (int y = 0; y < r.height; ++y) {
        QByteArray row(r.bytesPerRow, '\0');
        const uchar* line = img.constScanLine(y);
        for (int x = 0; x < r.width; ++x) {
            const bool bit = (line[x >> 3] >> (7 - (x & 7))) & 1;
            const bool dark = zeroIsDark ? !bit : bit;
            // Rows start cleared, so a bit is set only where darkness equals inverted: light
            // pixels normally, dark pixels with inverted. The most significant bit is the leftmost
            // pixel.
            if (dark == inverted) row[x >> 3] = char(quint8(row[x >> 3]) | (0x80 >> (x & 7)));
        }
        r.rows.append(row);
    }
    return r;
}

}  // namespace zc::print
