#pragma once
// Digits of the ISO forms dates and times travel in ("YYYY-MM-DD", "HH:MM:SS[.fff...]"), read
// directly: Qt's format parser costs several local-time conversions (each a time-zone file check)
// per value. Callers send anything else on to the general parser.

#include <QDate>
#include <QStringView>
#include <QTime>

namespace zc::db::iso {

inline bool number(QStringView s, qsizetype at, int len, int& out) {
    out = 0;
    for (int i = 0; i < len; ++i) {
        const char16_t c = s[at + i].unicode();
        if (c < u'0' || c > u'9') return false;
        out = out * 10 + (c - u'0');
    }
    return true;
}

// "YYYY-MM-DD" at the start of s; an impossible date gives an invalid QDate and true.
inline bool date(QStringView s, QDate& out) {
    int y, m, d;
    if (s.size() < 10 || s[4] != u'-' || s[7] != u'-' || !number(s, 0, 4, y) || !number(s, 5, 2, m) ||
        !number(s, 8, 2, d))
        return false;
    out = QDate(y, m, d);
    return true;
}

// Exactly "HH:MM:SS", or with `fraction` also "HH:MM:SS.f" to microseconds (kept to milliseconds).
inline bool time(QStringView s, QTime& out, bool fraction = false) {
    int h, mi, sec;
    if (s.size() < 8 || s[2] != u':' || s[5] != u':' || !number(s, 0, 2, h) || !number(s, 3, 2, mi) ||
        !number(s, 6, 2, sec))
        return false;
    int ms = 0;
    if (s.size() > 8) {
        if (!fraction || s[8] != u'.' || s.size() < 10 || s.size() > 15) return false;
        for (qsizetype i = 9; i < s.size(); ++i) {
            const char16_t c = s[i].unicode();
            if (c < u'0' || c > u'9') return false;
            if (i < 12) ms = ms * 10 + (c - u'0');
        }
        for (qsizetype i = s.size(); i < 12; ++i) ms *= 10;
    }
    out = QTime(h, mi, sec, ms);
    return true;
}

}  // namespace zc::db::iso
