#pragma once
// The cover picture of the product card: its address on the maker's web host (new books by ISBN, used
// and semi-new copies by product code), the fetch over HTTP, and the fitting into the card's 400 x 520
// picture area with the card's own integer bilinear resampling.

#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

namespace zc::net { class HttpClient; }

namespace zc::catalog {

// "/img/" + the last three characters of the ISBN + "/" + ISBN + ".jpg".
QString NewBookImagePath(const QString& isbn);
// "/usados/" + installation code + "/" + product code + ".jpg".
QString UsedCopyImagePath(const QString& installation, const QString& nbook);
// The address for the product's status: used ("U") and semi-new ("S") copies by code, others by ISBN.
QString CoverImagePath(const QString& isbn, const QString& statcd, const QString& installation, const QString& nbook);
// The other form of an ISBN: the EAN-13 of a ten-character one, the ISBN-10 of a thirteen-character
// one; empty otherwise.
QString Isbn2(const QString& isbn);

// Largest picture accepted (bytes on the wire, and pixels on either side) before decoding.
inline constexpr qint64 kMaxCoverBytes = 8 * 1024 * 1024;
inline constexpr int kMaxCoverSide = 6000;

// Fetches and decodes the picture at host + path; nothing on a transfer error, an HTTP error, an empty
// answer, a picture that is too large or cannot be decoded.
std::optional<QImage> FetchCover(net::HttpClient& http, const QString& host, const QString& path);

// The box a picture of this size is fitted into: unchanged when it fits 400 x 520, otherwise scaled by
// the smaller of 400/W and 520/H (halves to even).
QSize CoverBox(QSize picture);
// The size the resampling gives inside a box (integer divisions as the card computes them).
QSize ResampledSize(QSize picture, QSize box);
// The card's bilinear resampling in 16.16 fixed point on 24-bit pixels. A target side of 0 leaves the
// picture as it is.
QImage RedimensionaBmp(const QImage& picture, int maxWidth, int maxHeight);
// Fits a picture for the card (AjustaImg).
QImage AjustaImg(const QImage& picture);

}  // namespace zc::catalog
