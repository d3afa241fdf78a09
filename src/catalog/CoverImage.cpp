/*
 * Builds the server paths of cover pictures, fetches a cover over HTTP within size limits and
 * shrinks it to the 400×520 picture area. AjustaImg chains the sizing steps: CoverBox picks the
 * box, ResampledSize fits the aspect ratio into it, and RedimensionaBmp resamples the pixels
 * bilinearly in 16.16 fixed point.
 */
#include "catalog/CoverImage.h"

#include "core/CheckDigits.h"
#include "platform/net/HttpClient.h"

#include <QBuffer>
#include <QImageReader>
#include <cmath>

namespace zc::catalog {

namespace {

// Windows' MulDiv: a * b / c in 64 bits, rounded to the nearest integer.
int mulDiv(int64_t a, int64_t b, int64_t c) {
    // Called here only with non-negative a and b and positive c. Example: mulDiv(799, 65536, 400)
    // = (52363264 + 200) / 400 = 130908.
    if (c == 0) return -1;
    const int64_t p = a * b;
    const int64_t half = (c < 0 ? -c : c) / 2;
    return int((p >= 0) == (c > 0) ? (p + (p >= 0 ? half : -half)) / c : (p - (p >= 0 ? half : -half)) / c);
}

// Under the default rounding mode ties go to the even integer: 2.5 gives 2, 3.5 gives 4.
int roundHalfEven(double v) { return int(std::nearbyint(v)); }

bool allDigits(const QString& s) {
    for (QChar c : s)
        if (!c.isDigit()) return false;
    return true;
}

}  // namespace

// Pictures sit in folders named after the last three characters of the ISBN: "1234567890" gives
// "/img/890/1234567890.jpg".
QString NewBookImagePath(const QString& isbn) {
    return QStringLiteral("/img/") + isbn.right(3) + QLatin1Char('/') + isbn + QStringLiteral(".jpg");
}

QString UsedCopyImagePath(const QString& installation, const QString& nbook) {
    return QStringLiteral("/usados/") + installation + QLatin1Char('/') + nbook + QStringLiteral(".jpg");
}

// Status U or S, spaces ignored, picks the used-copy picture by installation and product code; any
// other status, empty included, picks the new-book picture.
QString CoverImagePath(const QString& isbn, const QString& statcd, const QString& installation, const QString& nbook) {
    const QString st = statcd.trimmed();
    if (st == QLatin1String("U") || st == QLatin1String("S")) return UsedCopyImagePath(installation, nbook);
    return NewBookImagePath(isbn);
}

// Ten characters whose first nine are digits go to core::CompleteEan13 with "978" in front.
// Thirteen digits give core::CompleteIsbn10 of the nine digits after the first three
// ("9781234567897" passes "123456789"). Any other input gives an empty string.
QString Isbn2(const QString& isbn) {
    if (isbn.size() == 10 && allDigits(isbn.left(9))) return core::CompleteEan13(QStringLiteral("978") + isbn);
    if (isbn.size() == 13 && allDigits(isbn)) return core::CompleteIsbn10(isbn.mid(3, 9));
    return {};
}

std::optional<QImage> FetchCover(net::HttpClient& http, const QString& host, const QString& path) {
    if (host.trimmed().isEmpty()) return std::nullopt;
    net::HttpRequest req;
    QString base = host.trimmed();
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    req.url = base + path;
    req.timeoutSeconds = 15;
    req.headers = {{"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
                   {"User-Agent", "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV2"}};
    net::HttpResponse resp;
    try {
        resp = http.send(req);
    } catch (const net::NetError&) {
        return std::nullopt;
    }
    // A network error, a status other than 200, an empty body or one over kMaxCoverBytes all give
    // nothing, so no exception reaches callers.
    if (resp.status != 200 || resp.body.isEmpty() || resp.body.size() > kMaxCoverBytes) return std::nullopt;
    QBuffer buf(&resp.body);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf);
    const QSize size = reader.size();
    // The size is read from the header first, so a picture claiming huge dimensions is never decoded.
    if (!size.isValid() || size.width() > kMaxCoverSide || size.height() > kMaxCoverSide) return std::nullopt;
    QImage img = reader.read();
    if (img.isNull()) return std::nullopt;
    return img;
}

// Degenerate sizes and pictures within the area come back unchanged. Otherwise the smaller factor
// scales both sides: 800×600 gets min(0.5, 0.867) and becomes 400×300, and 300×1040 becomes
// 150×520.
QSize CoverBox(QSize p) {
    const int w = p.width(), h = p.height();
    if (w <= 0 || h <= 0) return p;
    if (h <= 520 && w <= 400) return p;
    // Both limits hold: a tall picture is not left wider than the picture area.
    const double s = std::min(400.0 / w, 520.0 / h);
    return {roundHalfEven(w * s), roundHalfEven(h * s)};
}

// Integer division truncates. The height is filled first; if that width overflows, the width is
// filled instead. Example: 1000×500 into 400×300 gives g = 600 > 400, so the result is 400×200.
QSize ResampledSize(QSize p, QSize box) {
    const int64_t w = p.width(), h = p.height();
    if (w <= 0 || h <= 0) return {};
    const int64_t g = w * box.height() / h;
    const int64_t m = h * box.width() / w;
    if (g > box.width()) return {box.width(), int(m)};
    return {int(g), box.height()};
}

QImage RedimensionaBmp(const QImage& picture, int maxWidth, int maxHeight) {
    const QSize target = ResampledSize(picture.size(), {maxWidth, maxHeight});
    if (target.width() <= 0 || target.height() <= 0) return picture;
    // Three bytes per pixel, so the loops index channels as column·3 + k; any alpha is dropped.
    const QImage src = picture.convertToFormat(QImage::Format_RGB888);
    const int W = src.width(), H = src.height();
    QImage dst(target, QImage::Format_RGB888);
    // W − 1 source columns are spread over the target width. For 800 wide to 400, the step is
    // 130908, about 1.9975 columns per output pixel.
    const int xStep = mulDiv(W - 1, 65536, target.width());
    const int yStep = mulDiv(H - 1, 65536, target.height());
    int64_t y = 0;
    for (int ty = 0; ty < target.height(); ++ty, y += yStep) {
        const int r1 = std::min(int(y >> 16), H - 1);
        // The last row blends with itself, and c2 is clamped likewise, so reads never pass the
        // image edge.
        const int r2 = r1 == H - 1 ? r1 : r1 + 1;
        const int fy = int(y & 65535);
        const int wTop = 65536 - fy, wBottom = fy + 1;
        const uchar* row1 = src.constScanLine(r1);
        const uchar* row2 = src.constScanLine(r2);
        uchar* out = dst.scanLine(ty);
        int64_t x = 0;
        for (int tx = 0; tx < target.width(); ++tx, x += xStep) {
            const int c = std::min(int(x >> 16), W - 1);
            const int c2 = std::min(c + 1, W - 1);
            const int fx = int(x & 65535);
            const int a = mulDiv(fx, wTop, 65536), b = mulDiv(fx, wBottom, 65536);
            for (int k = 0; k < 3; ++k) {
                // The four neighbours are weighted, summed in 64 bits, shifted back by 16 and
                // clamped to a byte.
                const int64_t v = int64_t(wTop - a) * row1[c * 3 + k] + int64_t(a) * row1[c2 * 3 + k] +
                                  int64_t(wBottom - b) * row2[c * 3 + k] + int64_t(b) * row2[c2 * 3 + k];
                out[tx * 3 + k] = uchar(std::clamp<int64_t>(v >> 16, 0, 255));
            }
        }
    }
    return dst;
}

QImage AjustaImg(const QImage& picture) {
    const QSize box = CoverBox(picture.size());
    if (box == picture.size()) return picture;
    return RedimensionaBmp(picture, box.width(), box.height());
}

}  // namespace zc::catalog
