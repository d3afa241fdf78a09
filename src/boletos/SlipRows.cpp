/*
 * Finds open bank-slip receivables (movfin rows paid by BR and not settled) from the first search
 * field that applies, and turns each result row into a SlipRow. FindSlips builds one condition,
 * binds its value and reads every row through ReadSlipRow; WholeNumber is also used by the other
 * slip searches for numeric fields.
 */
#include "boletos/SlipRows.h"

#include "platform/db/Query.h"

namespace zc::boletos {

// True only when all four fields are blank after trimming, so whitespace-only input counts as
// blank.
bool SlipSearch::isEmpty() const {
    return pedido.trimmed().isEmpty() && nfiscal.trimmed().isEmpty() && boleto.trimmed().isEmpty() &&
           cliente.trimmed().isEmpty();
}

// Parses the trimmed text; *value is written only on success, so for "12a" or "" false is returned
// and the caller's variable keeps its old value. A null pointer allows a plain check.
bool WholeNumber(const QString& text, int* value) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok && value) *value = v;
    return ok && !text.trimmed().isEmpty();
}

SlipRow ReadSlipRow(const db::Query& q, bool withName) {
    SlipRow r;
    r.nreg = q.toInt(QStringLiteral("nreg"));
    r.nped = q.toInt(QStringLiteral("nped"));
    r.nf = q.toInt(QStringLiteral("nf"));
    r.grupo = q.toInt(QStringLiteral("grupo"));
    r.cliforn = q.str(QStringLiteral("cliforn"));
    const QString compl_ = q.str(QStringLiteral("compl")).trimmed();
    // Pads a short code to two digits ("1" becomes "01") to match the two-character instalment
    // suffix of document numbers; an empty code stays empty and a longer one is kept whole.
    r.compl_ = compl_.isEmpty() ? compl_ : compl_.rightJustified(2, u'0');
    r.ndocto = q.str(QStringLiteral("ndocto")).trimmed();
    r.nrobanco = q.str(QStringLiteral("nrobanco")).trimmed();
    r.banco = q.str(QStringLiteral("banco")).trimmed();
    r.conta = q.str(QStringLiteral("conta")).trimmed();
    r.descricao = q.str(QStringLiteral("descricao"));
    r.vendedor = q.str(QStringLiteral("vendedor"));
    r.serie = q.str(QStringLiteral("serie"));
    r.tpnf = q.str(QStringLiteral("tpnf"));
    r.qrcode = q.str(QStringLiteral("qrcode")).trimmed();
    r.dtpgto = q.date(QStringLiteral("dtpgto"));
    r.dtvencto = q.date(QStringLiteral("dtvencto"));
    r.dtlcto = q.date(QStringLiteral("dtlcto"));
    r.dt_docto = q.date(QStringLiteral("dt_docto"));
    r.vlpgto = q.money(QStringLiteral("vlpgto"));
    r.comissao = q.toDouble(QStringLiteral("comissao"));
    r.remBanco = q.toInt(QStringLiteral("rem_banco")) != 0;
    // The nome column exists only when the query joins the customer, hence the flag.
    if (withName) r.nome = q.str(QStringLiteral("nome"));
    return r;
}

QList<SlipRow> FindSlips(db::Connection& db, const SlipSearch& s, SlipListKind kind, const QString& filial) {
    QString condition;
    QVariant value;
    int number = 0;
    // An order number that is not a whole number ends the search with no rows, while a bad NF
    // falls through to the next field.
    if (!s.pedido.trimmed().isEmpty()) {
        if (!WholeNumber(s.pedido, &number)) return {};
        condition = QStringLiteral("nped = :v");
        value = number;
    } else if (WholeNumber(s.nfiscal, &number)) {
        condition = QStringLiteral("nf = :v");
        value = number;
    } else if (!s.boleto.trimmed().isEmpty()) {
        condition = QStringLiteral("nrobanco = :v");
        value = s.boleto.trimmed().toUpper();
    } else if (!s.cliente.trimmed().isEmpty()) {
        condition = QStringLiteral("cliforn = :v");
        value = s.cliente.trimmed();
    } else {
        return {};
    }
    QString sql = QStringLiteral("SELECT * FROM movfin WHERE ") + condition +
                  QStringLiteral(" AND fpg = 'BR' AND baixa = 'N'");
    db::Params p{{QStringLiteral(":v"), value}};
    // Issued lists span every branch but need a slip number; ToIssue lists stay in the given
    // branch.
    if (kind == SlipListKind::Issued) {
        sql += QStringLiteral(" AND COALESCE(nrobanco, '') <> '' ORDER BY nf, compl, nreg");
    } else {
        sql += QStringLiteral(" AND filial = :fil ORDER BY nped, dtvencto, nreg");
        p.push_back({QStringLiteral(":fil"), filial});
    }
    db::Query q(db, sql);
    q.bind(p).exec();
    QList<SlipRow> out;
    while (q.next()) {
        out << ReadSlipRow(q);
    }
    return out;
}

}  // namespace zc::boletos
