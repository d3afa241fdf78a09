/*
 * Lays out fixed-width receipt text. CupomWrap breaks text into lines of n printed columns,
 * CupomJust spreads "|"-separated fields across one line, the pad helpers cut and pad to n, and
 * FormatarIE punctuates a state registration by its state's mask. The anonymous helpers let
 * wrapping measure and cut text without counting inline tags such as "<n>" or splitting them.
 */
#include "fiscal/danfe/CupomTexto.h"

#include "core/TextRoutines.h"

#include <QHash>
#include <QStringList>

namespace zc::fiscal::danfe {

namespace {

// Length of the tag starting at i ("<n>", "</fn>", ...), 0 when the text there is no tag.
qsizetype cupomTagEm(const QString& t, qsizetype i) {
    // A tag is a '<' whose next '>' is at most 24 characters away with no space between, so "a < b
    // > c" stays plain text and "<n>" has length 3.
    if (t[i] != u'<') return 0;
    const qsizetype fim = t.indexOf(u'>', i);
    if (fim < 0 || fim - i > 24 || t.mid(i, fim - i).contains(u' ')) return 0;
    return fim - i + 1;
}

// Printed width: tags take no column.
qsizetype cupomLargura(const QString& t) {
    qsizetype n = 0;
    for (qsizetype i = 0; i < t.size();) {
        const qsizetype tag = cupomTagEm(t, i);
        if (tag > 0) i += tag;
        else { ++n; ++i; }
    }
    return n;
}

// The first characters of t that print in n columns (tags kept whole).
qsizetype cupomCorte(const QString& t, int n) {
    // Tags are skipped before the column test, so a tag right after the n-th column stays on the
    // cut side: cutting "abc</n>def" at 3 returns 7.
    qsizetype col = 0, i = 0;
    while (i < t.size()) {
        const qsizetype tag = cupomTagEm(t, i);
        if (tag > 0) { i += tag; continue; }
        if (col == n) break;
        ++col;
        ++i;
    }
    return i;
}

}  // namespace

QString CupomWrap(const QString& texto, int n) {
    if (n <= 0) return texto;
    QString t = texto;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList saida;
    // Each input line, even an empty one, yields at least one output line, and the output lines
    // are joined with CRLF.
    for (const QString& linha : t.split(u'\n')) {
        QString atual;
        bool temPalavra = false;
        for (QString palavra : linha.split(u' ')) {
            // A word joins the current line when the line, one space and the word fit in n
            // columns. With n = 10, "abc defg hijklmnopqrst" gives "abc defg", "hijklmnopq" and
            // "rst".
            if (temPalavra && cupomLargura(atual) + 1 + cupomLargura(palavra) <= n) {
                atual += u' ' + palavra;
                continue;
            }
            if (temPalavra) saida << atual;
            // A word longer than the line is split, never lost.
            while (cupomLargura(palavra) > n) {
                const qsizetype corte = cupomCorte(palavra, n);
                saida << palavra.left(corte);
                palavra = palavra.mid(corte);
            }
            atual = palavra;
            temPalavra = true;
        }
        saida << atual;
    }
    return saida.join(QStringLiteral("\r\n"));
}

QString CupomJust(const QString& texto, int n) {
    if (n <= 0) return {};
    QStringList partes = texto.trimmed().split(u'|');
    if (partes.size() == 1) return CupomPadR(partes.first(), n);
    // corridas is the number of gaps, one fewer than the fields; widths here are raw lengths, tags
    // included.
    const int corridas = int(partes.size() - 1);
    qsizetype total = 0;
    for (const QString& p : partes) total += p.size();
    if (total + corridas > n) {
        // Too long: the description gives way so the amounts at the right are printed whole.
        const qsizetype sobra = total + corridas - n;
        if (partes.first().size() > sobra) partes.first().chop(sobra);
        else return CupomPadR(texto.trimmed().left(n).remove(u'|'), n);
        total -= sobra;
    }
    const qsizetype brancos = n - total;
    // Spare blanks are split evenly, and the remainder goes one each to the last gaps: n = 20 with
    // "Arroz|2|10,00" leaves 9 blanks, 4 before "2" and 5 before "10,00".
    const qsizetype cada = brancos / corridas;
    const qsizetype extras = brancos % corridas;
    QString s = partes.first();
    for (int i = 1; i < partes.size(); ++i) {
        const bool ganhaUm = i > corridas - extras;
        s += QString(cada + (ganhaUm ? 1 : 0), u' ') + partes[i];
    }
    return s;
}

// Text is cut to n before padding, and a negative n cuts it to empty.
QString CupomPadR(const QString& texto, int n) { return core::PadRight(texto.left(qMax(0, n)), n); }
QString CupomPadL(const QString& texto, int n) { return core::PadLeft(texto.left(qMax(0, n)), n); }
QString CupomPadC(const QString& texto, int n, QChar fill) { return core::PadCenter(texto.left(qMax(0, n)), n, fill); }
// rightJustified does not truncate, so a number with more than k digits is returned whole.
QString CupomZero(qint64 n, int k) { return QString::number(n).rightJustified(k, u'0'); }

QString FormatarIE(const QString& ie, const QString& uf) {
    static const QHash<QString, QStringList> mascaras = {
        {QStringLiteral("AC"), {QStringLiteral("99.999.999/999-99")}},
        {QStringLiteral("AM"), {QStringLiteral("99.999.999-9")}},
        {QStringLiteral("BA"), {QStringLiteral("999999-99"), QStringLiteral("9999999-99")}},
        {QStringLiteral("CE"), {QStringLiteral("99999999-9")}},
        {QStringLiteral("DF"), {QStringLiteral("99999999999-99")}},
        {QStringLiteral("ES"), {QStringLiteral("999.999.99-9")}},
        {QStringLiteral("GO"), {QStringLiteral("99.999.999-9")}},
        {QStringLiteral("MG"), {QStringLiteral("999.999.999/9999")}},
        {QStringLiteral("MS"), {QStringLiteral("99999999-9")}},
        {QStringLiteral("MT"), {QStringLiteral("9999999999-9")}},
        {QStringLiteral("PA"), {QStringLiteral("99-999999-9")}},
        {QStringLiteral("PB"), {QStringLiteral("99999999-9")}},
        {QStringLiteral("PE"), {QStringLiteral("9999999-99"), QStringLiteral("99.9.999.9999999-9")}},
        {QStringLiteral("PR"), {QStringLiteral("99999999-99")}},
        {QStringLiteral("RJ"), {QStringLiteral("99.999.99-9")}},
        {QStringLiteral("RN"), {QStringLiteral("99.999.999-9"), QStringLiteral("99.9.999.999-9")}},
        {QStringLiteral("RO"), {QStringLiteral("9999999999999-9")}},
        {QStringLiteral("RR"), {QStringLiteral("99999999-9")}},
        {QStringLiteral("RS"), {QStringLiteral("999/9999999")}},
        {QStringLiteral("SC"), {QStringLiteral("999.999.999")}},
        {QStringLiteral("SE"), {QStringLiteral("99999999-9")}},
        {QStringLiteral("SP"), {QStringLiteral("999.999.999.999")}},
    };
    const QString t = ie.trimmed();
    const QString digitos = core::DigitsOnly(t);
    // Only a registration of digits and the usual punctuation takes a picture.
    for (const QChar c : t)
        if (!c.isDigit() && c != u'.' && c != u'-' && c != u'/') return t;
    // The first mask whose count of 9s equals the length of digitos is filled, the 9s taken in
    // order: for SP, 123456789012 becomes 123.456.789.012. A state not in the table, or no mask of
    // that length, returns the trimmed input.
    for (const QString& m : mascaras.value(uf.trimmed().toUpper())) {
        if (m.count(u'9') != digitos.size()) continue;
        QString s = m;
        qsizetype k = 0;
        for (QChar& c : s)
            if (c == u'9') c = digitos[k++];
        return s;
    }
    return t;
}

}  // namespace zc::fiscal::danfe
