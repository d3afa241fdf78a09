/*
 * Applies each bank's slip-number rules, keyed on the account's bank code. widthOf gives the digit
 * width. FormatNossoNumero pads a sequence value, or Caixa's document digits, to that width.
 * CriaNossoNumero takes the highest seq among the bank's accounts in the branch plus one, formats
 * it, and stores it in the issuing account through GravaNumBol. StoredNossoNumero appends each
 * bank's check digit for the form kept on a receivable, and AchaNossoNumero cuts the number back
 * out of that form. digitsOrRefuse turns a check-digit routine's rejection of non-digits into a
 * user message.
 */
#include "boletos/SlipNumbers.h"

#include "core/CheckDigits.h"
#include "core/TextRoutines.h"
#include "core/UserMessageError.h"
#include "platform/db/Query.h"

#include <stdexcept>

namespace zc::boletos {

namespace {

// Digits of the slip number per bank; 0 = no numbering rule.
int widthOf(const SlipAccount& a) {
    const QString b = a.bank();
    if (b == QLatin1String("237")) return 11;
    // The width for bank "001" follows the agreement code: 7 characters give 10 digits, any other
    // length gives 5.
    if (b == QLatin1String("001")) return a.convenio.size() == 7 ? 10 : 5;
    if (b == QLatin1String("104")) return 9;
    if (b == QLatin1String("341")) return 8;
    if (b == QLatin1String("409")) return 10;
    if (b == QLatin1String("356") || b == QLatin1String("353") || b == QLatin1String("033") || b == QLatin1String("756"))
        return 7;
    return 0;
}

QString noRule(const SlipAccount& a) {
    return QStringLiteral("O banco %1 da conta de boletos %2 não tem regra de numeração de boletos.").arg(a.bank(), a.codigo);
}

// The check-digit routines refuse letters; a wallet or branch typed with one gets a clear message.
template <typename F>
QString digitsOrRefuse(const SlipAccount& a, F f) {
    try {
        return f();
    } catch (const std::invalid_argument&) {
        throw core::UserMessageError(
            QStringLiteral("A conta de boletos %1 tem agência, conta, convênio ou carteira com caracteres não numéricos.")
                .arg(a.codigo));
    }
}

}  // namespace

QString FormatNossoNumero(const SlipAccount& a, qint64 value, const QString& nDocto) {
    const int width = widthOf(a);
    if (width == 0) throw core::UserMessageError(noRule(a));
    // Caixa ignores value and uses the digits of nDocto. Every other bank uses the sequence value;
    // for example, 42 for "341" becomes "00000042".
    const QString n = a.bank() == QLatin1String("104") ? core::DigitsOnly(nDocto) : QString::number(value);
    // An empty n happens for a Caixa document that has no digits.
    if (n.isEmpty() || n.size() > width)
        throw core::UserMessageError(
            QStringLiteral("O número de boleto %1 não cabe nos %2 dígitos do banco %3.").arg(n).arg(width).arg(a.bank()));
    const QString padded = core::PadLeft(n, width, u'0');
    if (a.bank() == QLatin1String("409"))
        return padded + digitsOrRefuse(a, [&] { return core::Mod11Remainder(padded, 9, false); });
    return padded;
}

bool GravaNumBol(db::Connection& db, const SlipAccount& account, qint64 vNumBol) {
    // The sequence is bound as a double. The result is false when no row has this account's codigo
    // and filial.
    return db.execute(QStringLiteral("UPDATE configbol SET seq = :v WHERE codigo = :c AND filial = :f"),
                      {{QStringLiteral(":v"), double(vNumBol)},
                       {QStringLiteral(":c"), account.codigo},
                       {QStringLiteral(":f"), account.filial}}) > 0;
}

QString CriaNossoNumero(db::Connection& db, const SlipAccount& account, const QString& nDocto) {
    // The lock and MAX read below, and the seq update, only keep numbers unique inside a
    // transaction. A missing transaction is a programming error, not a user message.
    if (db.transactionDepth() == 0) throw std::logic_error("CriaNossoNumero needs an open transaction");
    if (widthOf(account) == 0) throw core::UserMessageError(noRule(account));
    if (account.bank() == QLatin1String("104")) return FormatNossoNumero(account, 0, nDocto);
    const db::Params p{{QStringLiteral(":f"), account.filial}, {QStringLiteral(":b"), account.bank()}};
    // The bank's accounts are the branch's configbol rows whose code starts with the account's
    // bank code.
    const QString bankRows = QStringLiteral(" FROM configbol WHERE filial = :f AND substr(codigo, 1, 3) = :b");
    // Every account of the bank is locked first, so the highest value read next is final (SQLite's
    // transactions already hold the write lock).
    if (db.isPostgres()) db.execute(QStringLiteral("SELECT codigo") + bankRows + db::DialectSql::forUpdate(db.dialect()), p);
    // If the bank's accounts hold seq 41 and 57, value is 58. Only this account is set to 58, but
    // the next MAX still reads 58.
    const qint64 value = qint64(db.scalar(QStringLiteral("SELECT COALESCE(MAX(seq), 0)") + bankRows, p).toDouble()) + 1;
    // The number is formatted before the update, so a width refusal leaves the sequence unchanged.
    const QString numero = FormatNossoNumero(account, value, nDocto);
    if (!GravaNumBol(db, account, value)) throw core::UserMessageError(kMsgFalhaNumeroBoleto);
    return numero;
}

QString DigVerificador_756(const SlipAccount& a, const QString& nossoNumero) {
    // The branch is the first four characters of AGENCIA; the fifth is its own check digit.
    const QString text = core::PadLeft(a.agencia.left(4), 4, u'0') + core::PadLeft(a.convenio, 10, u'0') +
                         core::PadLeft(nossoNumero.trimmed(), 7, u'0');
    static const int kWeights[] = {3, 1, 9, 7};
    int sum = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (!text[i].isDigit())
            throw core::UserMessageError(
                QStringLiteral("A conta de boletos %1 tem agência ou convênio com caracteres não numéricos.").arg(a.codigo));
        sum += text[i].digitValue() * kWeights[i % 4];
    }
    // A remainder of 1 gives d = 10 and a remainder of 0 gives d = 11; both become "0".
    const int d = 11 - sum % 11;
    return QString::number(d >= 10 ? 0 : d);
}

QString StoredNossoNumero(const SlipAccount& a, const QString& n, bool workList) {
    const QString b = a.bank();
    if (b == QLatin1String("237")) {
        // The work-list form carries no check digit.
        if (workList) return n;
        const int r = digitsOrRefuse(a, [&] { return core::Mod11Remainder(a.carteira + n, 7, true); }).toInt();
        // A remainder of 1 gives "P" and 0 gives "0"; otherwise the digit is 11 - r, for example r
        // = 4 gives "7".
        return n + (r == 1 ? QStringLiteral("P") : r == 0 ? QStringLiteral("0") : QString::number(11 - r));
    }
    if (b == QLatin1String("001") || b == QLatin1String("356") || b == QLatin1String("353") || b == QLatin1String("033"))
        return n;
    if (b == QLatin1String("756")) return n + DigVerificador_756(a, n);
    if (b == QLatin1String("104"))
        return n + digitsOrRefuse(a, [&] { return core::Mod11Remainder(core::PadLeft(a.carteira + n, 15, u'0'), 9, false); });
    if (b == QLatin1String("341"))
        return a.carteira + n +
               digitsOrRefuse(a, [&] { return core::Mod10CheckDigit(a.agencia + a.conta.left(5) + a.carteira + n); });
    // Any bank not handled above, "409" among them, gets the mod 11 of "1" followed by the number.
    return n + digitsOrRefuse(a, [&] { return core::Mod11Remainder(QStringLiteral("1") + n, 9, false); });
}

QString AchaNossoNumero(const SlipAccount& a, const QString& nroBanco) {
    const QString b = a.bank();
    // Each branch cuts off the check digit, and for Itaú the leading wallet too, leaving the
    // bank's formatted width.
    if (b == QLatin1String("341")) return nroBanco.mid(3, 8);
    if (b == QLatin1String("104")) return nroBanco.left(9);
    if (b == QLatin1String("356") || b == QLatin1String("353") || b == QLatin1String("033") || b == QLatin1String("756"))
        return nroBanco.left(7);
    if (b == QLatin1String("001")) return nroBanco.left(a.convenio.size() == 7 ? 10 : 11);
    return nroBanco.left(11);
}

}  // namespace zc::boletos
