// The barcode (zint) and QR code (libqrencode) functions, forwarded to the libraries opened on first
// use (see platform/lazy/LazyLibrary.h): only printed documents draw codes. Without a library every
// call fails as that library reports a failure (an error code or null).
#include "platform/lazy/LazyLibrary.h"

#include <qrencode.h>
#include <zint.h>

namespace {

constexpr const char* kZint = "libzint.so.2.11";
constexpr const char* kQrEncode = "libqrencode.so.4";

}  // namespace

extern "C" {

int ZBarcode_Buffer_Vector(struct zint_symbol* symbol, int rotate_angle) {
    static const auto f = zc::platform::LazyFunction<int (*)(struct zint_symbol*, int)>(kZint, "ZBarcode_Buffer_Vector");
    return f ? f(symbol, rotate_angle) : ZINT_ERROR_MEMORY;
}

struct zint_symbol* ZBarcode_Create() {
    static const auto f = zc::platform::LazyFunction<struct zint_symbol* (*)()>(kZint, "ZBarcode_Create");
    return f ? f() : nullptr;
}

void ZBarcode_Delete(struct zint_symbol* symbol) {
    static const auto f = zc::platform::LazyFunction<void (*)(struct zint_symbol*)>(kZint, "ZBarcode_Delete");
    if (f) f(symbol);
}

int ZBarcode_Encode(struct zint_symbol* symbol, const unsigned char* source, int length) {
    static const auto f = zc::platform::LazyFunction<int (*)(struct zint_symbol*, const unsigned char*, int)>(kZint, "ZBarcode_Encode");
    return f ? f(symbol, source, length) : ZINT_ERROR_MEMORY;
}

QRcode* QRcode_encodeData(int size, const unsigned char* data, int version, QRecLevel level) {
    static const auto f = zc::platform::LazyFunction<QRcode* (*)(int, const unsigned char*, int, QRecLevel)>(kQrEncode, "QRcode_encodeData");
    return f ? f(size, data, version, level) : nullptr;
}

void QRcode_free(QRcode* qrcode) {
    static const auto f = zc::platform::LazyFunction<void (*)(QRcode*)>(kQrEncode, "QRcode_free");
    if (f) f(qrcode);
}

}  // extern "C"
