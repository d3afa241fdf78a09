#pragma once
// Field readers of bank return records: numbers, dates and amounts in cents. A field that is not
// what it should be reads as the given default, no date or zero, as the return readers expect.

#include "boletos/component/BoletoException.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace zc::boletos {

// The field read as a whole number (blanks around allowed); the default when it is not one.
inline qint64 NumeroRetorno(QStringView campo, qint64 padrao) {
    const QStringView t = campo.trimmed();
    if (t.isEmpty() || t.size() > 18) return padrao;
    for (QChar c : t)
        if (c < u'0' || c > u'9') return padrao;
    return t.toLongLong();
}

// "ddmmyy" or "ddmmyyyy"; no date when the digits are not a date (two-digit years are 20yy).
inline QDate DataRetorno(QStringView campo) {
    if (campo.size() != 6 && campo.size() != 8) return {};
    for (QChar c : campo)
        if (c < u'0' || c > u'9') return {};
    const int dia = campo.first(2).toInt();
    const int mes = campo.sliced(2, 2).toInt();
    const int ano = campo.size() == 6 ? 2000 + campo.sliced(4, 2).toInt() : campo.sliced(4, 4).toInt();
    return QDate(ano, mes, dia);
}

// An amount with two implied decimals; zero when the field is not a number.
inline zc::Money ValorRetorno(QStringView campo) { return zc::Money::fromRaw(NumeroRetorno(campo, 0) * 100); }

// An amount field of a title record (1-based positions): digits, or only blanks read as zero.
// Anything else is refused, so a damaged line never reads as a payment of zero.
inline zc::Money ValorRetornoConferido(const QString& linha, int de, int ate) {
    const QStringView campo = QStringView(linha).mid(de - 1, ate - de + 1);
    if (campo.trimmed().isEmpty()) return {};
    for (QChar c : campo)
        if (c < u'0' || c > u'9')
            throw ERIRiBoletoException(QStringLiteral("valor \"%1\" inválido nas posições %2 a %3.")
                                           .arg(campo.toString())
                                           .arg(de)
                                           .arg(ate));
    return zc::Money::fromRaw(campo.toLongLong() * 100);
}

// Every line of a return file has the layout's length: a shorter or longer line would shift every
// field read after it, so the file is refused before anything is read from it.
inline void ConferirLinhasRetorno(const QStringList& linhas, int tamanho) {
    for (qsizetype i = 0; i < linhas.size(); ++i)
        if (linhas[i].size() != tamanho)
            throw ERIRiBoletoException(
                QStringLiteral("Linha %1 do arquivo de retorno com %2 caracteres; o layout CNAB %3 exige %3.")
                    .arg(i + 1)
                    .arg(linhas[i].size())
                    .arg(tamanho));
}

}  // namespace zc::boletos
