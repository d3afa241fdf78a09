#pragma once
// Small helpers shared by the fuzz targets.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace zcfuzz {

inline QByteArray Bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Splits the input at the first NUL byte, so one input can carry two texts (a note and its reply).
inline std::pair<QByteArray, QByteArray> SplitAtNul(const QByteArray& in)
{
    const qsizetype at = in.indexOf('\0');
    if (at < 0) return {in, QByteArray()};
    return {in.left(at), in.mid(at + 1)};
}

// A refusal of bad input must come as the reader's own exception with a message for the user; any
// other exception (an std::out_of_range of a container, say) escapes and stops the fuzzer.
template <class Error, class Body>
void RefusalsAllowed(Body&& body)
{
    try {
        body();
    } catch (const Error& e) {
        if (QString::fromUtf8(e.what()).trimmed().isEmpty()) __builtin_trap();
    }
}

}  // namespace zcfuzz
