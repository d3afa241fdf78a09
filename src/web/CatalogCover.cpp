/*
 * Builds the links for catalogue covers and fetches a cover by trying several links in turn.
 * CoverLink uses the given link, or else a used-copy path or an ISBN path joined to the host with
 * its trailing slashes removed. FetchCatalogCover builds variants of the key through CoverLink,
 * skips empty and repeated links, and returns the first image that catalog::FetchCover returns.
 * fit shrinks a size into a box and gives both the stored size and the shown size.
 */
#include "web/CatalogCover.h"

#include "catalog/CoverImage.h"
#include "core/ProductDataRoutines.h"

#include <QUrl>
#include <cmath>

namespace zc::web {

namespace {

// After trimming, a status of "U" or "S" marks a used copy.
bool usedCopy(const QString& statcd) {
    const QString s = statcd.trimmed();
    return s == QLatin1String("U") || s == QLatin1String("S");
}

QString base(const QString& host) {
    QString b = host.trimmed();
    while (b.endsWith(QLatin1Char('/'))) b.chop(1);
    return b;
}

// Links without a host give nothing. The fragment is dropped, and the encoded path keeps its
// query.
std::optional<QImage> fetch(net::HttpClient& http, const QString& link) {
    const QUrl url(link);
    if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
    const QString host = url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
    QString path = url.path(QUrl::FullyEncoded);
    if (url.hasQuery()) path += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
    return catalog::FetchCover(http, host, path);
}

// nearbyint in the default rounding mode rounds halves to even: 2.5 gives 2 and 3.5 gives 4.
int half(double v) { return int(std::nearbyint(v)); }

// Sizes are only ever reduced, first by the height and then by the width. 1000 x 2000 into 300 x
// 400 gives 200 x 400. 900 x 300 into 300 x 400 keeps the height at first, then becomes 300 x 100.
QSize fit(QSize s, int maxW, int maxH) {
    int w = s.width(), h = s.height();
    if (h > maxH) {
        w = half(double(w) * maxH / h);
        h = maxH;
    }
    if (w > maxW) {
        h = half(double(h) * maxW / w);
        w = maxW;
    }
    return {w, h};
}

}  // namespace

QString CoverLink(const CoverKey& k, const QString& given) {
    if (!given.trimmed().isEmpty()) return given.trimmed();
    // A used copy with a blank code falls back to the ISBN path.
    if (usedCopy(k.statcd) && !k.nbook.trimmed().isEmpty())
        return base(k.host) + catalog::UsedCopyImagePath(k.installation.trimmed(), k.nbook.trimmed());
    return base(k.host) + catalog::NewBookImagePath(k.isbn.trimmed());
}

std::optional<QImage> FetchCatalogCover(net::HttpClient& http, const CoverKey& k, const QString& link, QString* found) {
    QStringList tries{link};
    // The product's own link is added only when the given link does not start with the first 16
    // characters of the host.
    if (!base(k.host).isEmpty() && !link.startsWith(base(k.host).left(16))) tries << CoverLink(k);
    if (!k.statcd.trimmed().isEmpty()) {
        // Clearing the status turns a used copy's key into the new-product ISBN link.
        CoverKey plain = k;
        plain.statcd.clear();
        tries << CoverLink(plain);
    }
    if (k.isbn.trimmed().size() == 13) {
        CoverKey other = k;
        other.isbn = core::ConvertIsbn(k.isbn.trimmed());
        tries << CoverLink(other);
    }
    QStringList done;
    for (const QString& t : tries) {
        // Repeats are skipped; for a new product, for instance, the rebuilt link and the plain
        // link are the same.
        if (t.isEmpty() || done.contains(t)) continue;
        done << t;
        if (std::optional<QImage> img = fetch(http, t)) {
            if (found) *found = t;
            return img;
        }
    }
    if (found) found->clear();
    return std::nullopt;
}

QSize StoredCoverSize(QSize picture) { return fit(picture, 800, 800); }
QSize ShownCoverSize(QSize picture) { return fit(picture, 300, 400); }

QString CoverFileName(const CoverKey& k) {
    // A used copy with a blank code gives just ".jpg".
    return (usedCopy(k.statcd) ? k.nbook.trimmed() : k.isbn.trimmed()) + QStringLiteral(".jpg");
}

}  // namespace zc::web
