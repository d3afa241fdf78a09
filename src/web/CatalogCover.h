#pragma once
// The cover of a catalogue product on the maker's web host: its link (new products by ISBN, used
// copies by product code under the installation's folder), the fetch with its fallbacks, and the
// sizes a cover is stored at (800 x 800 at most) and shown at (300 x 400 at most).

#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

namespace zc::net { class HttpClient; }

namespace zc::web {

struct CoverKey {
    QString host;          // base address of the image host
    QString installation;  // the installation code (base.codigo)
    QString isbn, statcd, nbook;
};

// A given link unchanged; a used copy ("U", "S") with a code: host + "/usados/" + installation + "/" +
// code + ".jpg"; otherwise host + "/img/" + last three of the ISBN + "/" + ISBN + ".jpg".
QString CoverLink(const CoverKey& k, const QString& given = {});

// Fetches the link; when nothing comes and the link is not on the image host, the link rebuilt for
// the product; then the new-product link; then, for a 13-character ISBN, the link of its 10-character
// form. *found receives the link that answered (empty when none did).
std::optional<QImage> FetchCatalogCover(net::HttpClient& http, const CoverKey& k, const QString& link, QString* found);

// The size a picture is stored at (within 800 x 800) and shown at (within 300 wide, 400 high), scaled
// on the height first, then on the width, rounding halves to even.
QSize StoredCoverSize(QSize picture);
QSize ShownCoverSize(QSize picture);

// The local copy's file name: ISBN + ".jpg" for a new product, code + ".jpg" for a used copy.
QString CoverFileName(const CoverKey& k);

}  // namespace zc::web
