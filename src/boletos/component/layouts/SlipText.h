#pragma once
// A short ASCII text held inline, for slip numbers, check-digit documents, barcodes and typed lines.
// The bank layouts build these in the hot path of a print or remittance run, so they never touch the
// heap; a text that would overflow the capacity is cut (only malformed settings get that far).

#include <QString>
#include <QStringView>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace zc::boletos {

class SlipText {
public:
    static constexpr int kCapacidade = 119;

    SlipText() = default;
    SlipText(const char* s) { append(std::string_view(s)); }  // NOLINT: literals read naturally
    explicit SlipText(std::string_view s) { append(s); }
    explicit SlipText(QStringView s) { append(s); }

    int size() const { return m_len; }
    bool isEmpty() const { return m_len == 0; }
    const char* data() const { return m_buf; }
    char operator[](int i) const { return m_buf[i]; }
    std::string_view view() const { return {m_buf, size_t(m_len)}; }
    QString toQString() const { return QString::fromLatin1(m_buf, m_len); }
    void clear() { m_len = 0; }

    // Characters [pos, pos + n) clipped to the text, so a short text gives a short part.
    std::string_view mid(int pos, int n = -1) const {
        if (pos < 0) pos = 0;
        if (pos >= m_len) return {};
        if (n < 0 || pos + n > m_len) n = m_len - pos;
        return {m_buf + pos, size_t(n)};
    }
    // The last n characters (all when shorter).
    std::string_view right(int n) const { return n >= m_len ? view() : mid(m_len - n, n); }

    SlipText& append(char c) {
        if (m_len < kCapacidade) m_buf[m_len++] = c;
        return *this;
    }
    SlipText& append(std::string_view s) {
        const int n = int(s.size()) < kCapacidade - m_len ? int(s.size()) : kCapacidade - m_len;
        // An empty view may carry a null pointer, which memcpy must not be given even for no bytes.
        if (n > 0) std::memcpy(m_buf + m_len, s.data(), size_t(n));
        m_len = uint8_t(m_len + n);
        return *this;
    }
    SlipText& append(const SlipText& s) { return append(s.view()); }
    SlipText& append(const char* s) { return append(std::string_view(s)); }
    // Non-Latin-1 characters become '?': slip texts are digits and plain letters.
    SlipText& append(QStringView s) {
        for (QChar c : s) append(c.unicode() < 256 ? char(c.unicode()) : '?');
        return *this;
    }
    // Inserts one character at pos (appends when pos is at or beyond the end).
    SlipText& insert(int pos, char c) {
        if (pos >= m_len) return append(c);
        if (m_len >= kCapacidade) return *this;
        std::memmove(m_buf + pos + 1, m_buf + pos, size_t(m_len - pos));
        m_buf[pos] = c;
        ++m_len;
        return *this;
    }

    // Zero-filled on the left to width; a longer text keeps its first width characters.
    SlipText& appendZeroFilled(std::string_view s, int width) {
        if (width <= 0) return *this;
        if (int(s.size()) >= width) return append(s.substr(0, size_t(width)));
        for (int i = int(s.size()); i < width; ++i) append('0');
        return append(s);
    }
    SlipText& appendZeroFilled(QStringView s, int width) {
        if (width <= 0) return *this;
        if (s.size() >= width) return append(s.first(width));
        for (qsizetype i = s.size(); i < width; ++i) append('0');
        return append(s);
    }
    // Filled with fill on the right to width; a longer text keeps its first width characters.
    SlipText& appendRightFilled(QStringView s, int width, char fill = ' ') {
        if (width <= 0) return *this;
        if (s.size() >= width) return append(s.first(width));
        append(s);
        for (qsizetype i = s.size(); i < width; ++i) append(fill);
        return *this;
    }
    // A non-negative number in decimal, zero-filled to width (a longer number keeps its first digits).
    SlipText& appendNumber(uint64_t v, int width) {
        char tmp[24];
        int n = 0;
        do {
            tmp[n++] = char('0' + v % 10);
            v /= 10;
        } while (v);
        char dig[24];
        for (int i = 0; i < n; ++i) dig[i] = tmp[n - 1 - i];
        return appendZeroFilled(std::string_view(dig, size_t(n)), width);
    }
    // Only the decimal digits of s.
    SlipText& appendDigits(QStringView s) {
        for (QChar c : s)
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) append(char(c.unicode()));
        return *this;
    }

    friend bool operator==(const SlipText& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const SlipText& a, const SlipText& b) { return a.view() == b.view(); }
    friend bool operator==(const SlipText& a, const char* b) { return a.view() == std::string_view(b); }

private:
    char m_buf[kCapacidade];
    uint8_t m_len = 0;
};

// Only the decimal digits of s.
inline SlipText digitosDe(QStringView s) {
    SlipText t;
    t.appendDigits(s);
    return t;
}

// s zero-filled on the left to width (first width characters when longer).
inline SlipText zeroFill(QStringView s, int width) {
    SlipText t;
    t.appendZeroFilled(s, width);
    return t;
}

}  // namespace zc::boletos
