/*
 * Converts text to and from the 8-bit code page one character per byte, and flattens accented
 * bytes for bank files. Only bytes 0x80-0x9F need the kBloco80 table; every other code below 0x100
 * maps to itself. SemAcentosCNAB chains the steps: encode, flatten, then read back as Latin-1.
 * That last step is exact because the flattened bytes are all ASCII.
 */
#include "boletos/component/Windows1252.h"

namespace zc::boletos {

namespace {

// Characters of the bytes 0x80-0x9F; 0 where the code page assigns none.
constexpr char16_t kBloco80[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The plain letter of each code from 192 to 255.
constexpr char kSemAcento[64 + 1] =
    "AAAAAAACEEEEIIIIDNOOOOOx0UUUUYbB"   // 192-223
    "aaaaaaaceeeeiiiionooooo/0uuuuyby";  // 224-255

}  // namespace

QByteArray RemoverAcentosWindows1252(QByteArray bytes) {
    for (char& ch : bytes) {
        auto c = uchar(ch);
        // Accented bytes are first mapped through kSemAcento, so the printable test below sees the
        // plain letter. Bytes 128-191 skip this step and become blanks.
        if (c >= 192) c = uchar(kSemAcento[c - 192]);
        if (!(c == 8 || c == 10 || c == 13 || (c >= 32 && c <= 126))) c = ' ';
        ch = char(c);
    }
    return bytes;
}

QString SemAcentosCNAB(QStringView texto) {
    return QString::fromLatin1(RemoverAcentosWindows1252(ParaWindows1252(texto)));
}

QByteArray ParaWindows1252(QStringView texto) {
    QByteArray r(texto.size(), Qt::Uninitialized);
    char* out = r.data();
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        // ASCII and 0xA0-0xFF share their codes with Latin-1, so they pass through unchanged.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            *out++ = char(u);
            continue;
        }
        char b = '?';
        // Linear search of the 32 slots. Zero slots are skipped, so U+0000 is never taken for an
        // unassigned byte.
        for (int i = 0; i < 32; ++i)
            if (kBloco80[i] != 0 && kBloco80[i] == u) {
                b = char(0x80 + i);
                break;
            }
        *out++ = b;
    }
    return r;
}

QString DeWindows1252(const QByteArray& bytes) {
    QString r(bytes.size(), Qt::Uninitialized);
    QChar* out = r.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = uchar(bytes[i]);
        out[i] = (b >= 0x80 && b <= 0x9F && kBloco80[b - 0x80] != 0) ? QChar(kBloco80[b - 0x80]) : QChar(b);
    }
    return r;
}

}  // namespace zc::boletos
