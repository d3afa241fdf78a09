#pragma once
// Fixed-width CNAB records built field by field. Texts are blank-filled on the right and numbers
// zero-filled on the left; a value longer than its field is cut to its first characters, as the bank
// layouts say. Amounts are the exception: a cut amount would be another amount, so one that does
// not fit is refused.

#include "boletos/component/BoletoException.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QString>
#include <algorithm>

namespace zc::boletos {

class CnabRegistro {
public:
    explicit CnabRegistro(int tamanho) { m_texto.reserve(tamanho); }

    const QString& texto() const { return m_texto; }
    int tamanho() const { return int(m_texto.size()); }

    // Text blank-filled (or cut) to width.
    CnabRegistro& brancos(QStringView v, int largura) { return preencher(v, largura, u' ', false); }
    CnabRegistro& brancos(int largura) { return brancos(QStringView(), largura); }
    // Text zero-filled on the left (or cut to its first characters) to width.
    CnabRegistro& zeros(QStringView v, int largura) { return preencher(v, largura, u'0', true); }
    CnabRegistro& zeros(int largura) { return zeros(QStringView(), largura); }
    CnabRegistro& numero(qint64 v, int largura) { return zeros(QString::number(v), largura); }
    // Only the digits of v, zero-filled to width.
    CnabRegistro& digitos(QStringView v, int largura) {
        QString d;
        for (QChar c : v)
            if (c >= u'0' && c <= u'9') d.append(c);
        return zeros(d, largura);
    }
    // Text blank-filled on the left (right-aligned), or cut to its first characters.
    CnabRegistro& brancosEsquerda(QStringView v, int largura) { return preencher(v, largura, u' ', true); }
    // A literal of exactly its own width.
    CnabRegistro& fixo(QStringView v) {
        m_texto.append(v);
        return *this;
    }
    // First character of v, else the fallback.
    CnabRegistro& primeiro(QStringView v, QChar senaoHouver) {
        m_texto.append(v.isEmpty() ? senaoHouver : v.front());
        return *this;
    }
    // Date in the format ("ddMMyyyy", "ddMMyy"), or zeros as wide as the format without a date.
    CnabRegistro& data(const QDate& d, const QString& formato) {
        if (!d.isValid()) return zeros(int(formato.size()));
        // The two formats of the bank files, written without the general date formatter.
        const bool ano4 = formato == QLatin1String("ddMMyyyy");
        if (!ano4 && formato != QLatin1String("ddMMyy")) {
            m_texto.append(d.toString(formato));
            return *this;
        }
        numero(d.day(), 2).numero(d.month(), 2);
        return ano4 ? numero(d.year(), 4) : numero(d.year() % 100, 2);
    }
    // The amount in cents (a half going to the even cent), zero-filled.
    CnabRegistro& centavos(const zc::Money& v, int largura, const char* campo) {
        const qint64 c = v.roundedHalfEven(2).raw() / 100;
        const QString t = QString::number(c);
        if (c < 0 || t.size() > largura)
            throw ERIRiBoletoException(QStringLiteral("Valor %1 não cabe no campo %2 do arquivo (%3 posições).")
                                           .arg(v.toDisplay(), QLatin1String(campo))
                                           .arg(largura));
        return zeros(t, largura);
    }

    // A decimal scaled (x 100 for a rate in hundredths, x 10000 for four decimals), rounded half to
    // even and zero-filled; a value that does not fit is refused rather than cut into another one.
    CnabRegistro& escalado(double v, qint64 escala, int largura, const char* campo) {
        const zc::Money m = zc::Money::fromDouble(v * double(escala) / 100.0);
        return centavos(m, largura, campo);
    }

private:
    CnabRegistro& preencher(QStringView v, int largura, QChar enchimento, bool esquerda) {
        if (largura <= 0) return *this;
        const qsizetype n = std::min<qsizetype>(v.size(), largura);
        const qsizetype inicio = m_texto.size();
        m_texto.resize(inicio + largura);
        QChar* d = m_texto.data() + inicio;
        const qsizetype antes = esquerda ? largura - n : 0;
        std::fill(d, d + antes, enchimento);
        std::copy(v.data(), v.data() + n, d + antes);
        std::fill(d + antes + n, d + largura, enchimento);
        return *this;
    }

    QString m_texto;
};

// The record in upper case as the bank files want it: only the letters a to z change, accented
// letters are left to the accent removal of the whole file.
inline QString MaiusculasAZ(QString texto) {
    for (QChar& c : texto)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
    return texto;
}

}  // namespace zc::boletos
