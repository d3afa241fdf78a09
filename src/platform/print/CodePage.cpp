#include "platform/print/CodePage.h"

#include <QList>
#include <cerrno>
#include <iconv.h>

namespace zc::print {

QByteArray toCodePage(const QString& text, const QByteArray& codePage) {
    QByteArray out;
    out.reserve(text.size());
    iconv_t cd = iconv_open(codePage.constData(), "UTF-8");
    const bool haveIconv = cd != iconv_t(-1);
    const QList<uint> ucs4 = text.toUcs4();
    for (const uint cp32 : ucs4) {
        const char32_t cp = cp32;
        if (cp < 0x80) {  // every printer code page keeps ASCII
            out.append(char(cp));
            continue;
        }
        char result[8];
        bool ok = false;
        if (haveIconv) {
            QByteArray in = QString::fromUcs4(&cp, 1).toUtf8();
            char* inPtr = in.data();
            size_t inLeft = size_t(in.size());
            char* outPtr = result;
            size_t outLeft = sizeof result;
            ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1) && outPtr - result == 1;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);  // reset the shift state after a failure
        } else if (cp < 0x100) {
            result[0] = char(cp);  // unknown code page name: Latin-1 is the closest safe guess
            ok = true;
        }
        out.append(ok ? result[0] : '?');
    }
    if (haveIconv) iconv_close(cd);
    return out;
}

}  // namespace zc::print
