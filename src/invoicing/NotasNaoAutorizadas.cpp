/*
 * Reads the session branch's notes with status 9 from nfiscal and applies the settlements that
 * avoid a new issue. ListaNaoAutorizadas builds the NotaNaoAutorizada values that every other
 * function here takes. The branch scopes the list, the order lookup, the voided-number check and
 * the denial row. RetiraNota detaches the note's number from its orders and deletes the note.
 * GravaDenegada records the denial and then calls RetiraNota, GravaRecuperada turns the note
 * authorised, and RateiaParcelas rescales instalments to a new total.
 */
#include "invoicing/NotasNaoAutorizadas.h"

#include "core/AppContext.h"
#include "core/OperationCodes.h"
#include "core/OperationLogs.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace zc::invoicing {

QString NotaNaoAutorizada::tipoParte() const
{
    return tipocf == QLatin1String("CL") ? QStringLiteral("C") : tipocf == QLatin1String("FF") ? QStringLiteral("F") : QStringLiteral("X");
}

QString NotaNaoAutorizada::tabelaItens() const { return core::ItemTableOfPartyType(tipocf); }

QString NotaNaoAutorizada::tipoNF() const
{
    return tpnf == QLatin1String("NE") ? QStringLiteral("NFe") : tpnf == QLatin1String("CE") ? QStringLiteral("SAT") : QStringLiteral("NFCe");
}

QList<NotaNaoAutorizada> ListaNaoAutorizadas(core::AppContext& ctx)
{
    db::Query q(ctx.db(), QStringLiteral("SELECT * FROM nfiscal WHERE statusnf = 9 AND filial = :f ORDER BY dtemissao, nf, nped"));
    q.bind(QStringLiteral(":f"), ctx.session().vFilial).exec();
    QList<NotaNaoAutorizada> out;
    while (q.next()) {
        NotaNaoAutorizada n;
        n.nped = q.toInt(QStringLiteral("nped"));
        n.nf = q.toInt(QStringLiteral("nf"));
        n.statusnf = q.toInt(QStringLiteral("statusnf"));
        // Trimming the code columns lets literal comparisons such as "NE" in tipoNF and
        // PedidosDaNota, and the 44-character cut in chave(), work on stored values with
        // surrounding blanks; natop, the authority's reply and the observations keep their
        // spacing.
        n.serie = q.str(QStringLiteral("serie")).trimmed();
        n.tpnf = q.str(QStringLiteral("tpnf")).trimmed();
        n.es = q.str(QStringLiteral("es")).trimmed();
        n.tipocf = q.str(QStringLiteral("tipocf")).trimmed();
        n.cliforn = q.str(QStringLiteral("cliforn")).trimmed();
        n.xml = q.str(QStringLiteral("xml")).trimmed();
        n.natop = q.str(QStringLiteral("natop"));
        n.codfiscal = q.str(QStringLiteral("codfiscal")).trimmed();
        n.transp = q.str(QStringLiteral("transp")).trimmed();
        n.retorno = q.str(QStringLiteral("retorno_sefaz"));
        n.obs1 = q.str(QStringLiteral("obs1"));
        n.obs2 = q.str(QStringLiteral("obs2"));
        n.dtemissao = q.dateTime(QStringLiteral("dtemissao"));
        n.vlcontabil = q.money(QStringLiteral("vlcontabil"));
        out << n;
    }
    return out;
}

QList<int> PedidosDaNota(core::AppContext& ctx, const NotaNaoAutorizada& n)
{
    QList<int> out;
    // Only an NF-e with a positive number is searched in ctr; an NFC-e, a SAT note or an NF-e
    // numbered 0 yields just its own order, e.g. [nped].
    if (n.tpnf != QLatin1String("NE") || n.nf <= 0) {
        out << n.nped;
        return out;
    }
    // The COALESCE calls make a NULL series or direction in ctr match the empty string that the
    // trimmed note carries.
    db::Query q(ctx.db(), QStringLiteral("SELECT nped FROM ctr WHERE nf = :nf AND COALESCE(serie, '') = :s AND tpnf = :t AND cliforn = :c "
                                         "AND COALESCE(es, '') = :es AND filial = :f ORDER BY nped"));
    q.bind({{QStringLiteral(":nf"), n.nf}, {QStringLiteral(":s"), n.serie}, {QStringLiteral(":t"), n.tpnf}, {QStringLiteral(":c"), n.cliforn},
            {QStringLiteral(":es"), n.es}, {QStringLiteral(":f"), ctx.session().vFilial}})
        .exec();
    while (q.next()) out << q.toInt(QStringLiteral("nped"));
    // The note's own order, also when its header lost the number.
    if (!out.contains(n.nped)) out << n.nped;
    return out;
}

bool NumeroJaInutilizado(core::AppContext& ctx, const NotaNaoAutorizada& n)
{
    // Type and direction are not compared, so any nfinutil row with this branch, number and series
    // counts as already used.
    return ctx.db().exists(QStringLiteral("SELECT 1 FROM nfinutil WHERE filial = :f AND nf = :nf AND serie = :s"),
                           {{QStringLiteral(":f"), ctx.session().vFilial}, {QStringLiteral(":nf"), n.nf}, {QStringLiteral(":s"), n.serie}});
}

void RetiraNota(core::AppContext& ctx, const NotaNaoAutorizada& n)
{
    db::Connection& db = ctx.db();
    db::Transaction tx(db);
    // Every order found loses its number on the three tables, but only the nfiscal row keyed by
    // the note's own order is deleted below.
    for (int nped : PedidosDaNota(ctx, n)) {
        const db::Params p = {{QStringLiteral(":n"), nped}};
        for (const char* t : {"caixa", "movfin", "ctr"})
            db.execute(QStringLiteral("UPDATE %1 SET nf = NULL, serie = NULL, tpnf = NULL WHERE nped = :n").arg(QString::fromLatin1(t)), p);
    }
    db.execute(QStringLiteral("DELETE FROM nfiscal WHERE nped = :n"), {{QStringLiteral(":n"), n.nped}});
    tx.commit();
}

void GravaDenegada(core::AppContext& ctx, const NotaNaoAutorizada& n)
{
    db::Connection& db = ctx.db();
    db::Transaction tx(db);
    // The date part of the issue time is stored, the party letter comes from tipoParte, and xml
    // receives the 44-character key, not the whole stored value.
    db.execute(QStringLiteral("INSERT INTO nfinutil (filial, nf, serie, dtemissao, status, es, tipo, cliforn, xml) "
                              "VALUES (:f, :nf, :s, :d, 'D', :es, :t, :c, :x)"),
               {{QStringLiteral(":f"), ctx.session().vFilial},
                {QStringLiteral(":nf"), n.nf},
                {QStringLiteral(":s"), n.serie},
                {QStringLiteral(":d"), n.dtemissao.date()},
                {QStringLiteral(":es"), n.es},
                {QStringLiteral(":t"), n.tipoParte()},
                {QStringLiteral(":c"), n.cliforn},
                {QStringLiteral(":x"), n.chave()}});
    // Runs after the insert, inside this function's transaction scope, so the denial row and the
    // detachment are committed together.
    RetiraNota(ctx, n);
    tx.commit();
}

void GravaRecuperada(core::AppContext& ctx, const NotaNaoAutorizada& n)
{
    db::Connection& db = ctx.db();
    db::Transaction tx(db);
    // The party letter here differs from tipoParte: "FI" gives "X", and any other type gives its
    // first letter, so "CL" gives "C" and "FF" gives "F".
    core::WriteAuditEvent(ctx, QStringLiteral("RecupNFe"), n.tipocf == QLatin1String("FI") ? QStringLiteral("X") : n.tipocf.left(1), n.cliforn,
                          QString(), QStringLiteral("Nota fiscal recuperada em Notas não autorizadas"), n.nped, QString::number(n.nf), QString());
    // Only the note's own order is touched, not the other orders PedidosDaNota would find.
    db.execute(QStringLiteral("UPDATE nfiscal SET statusnf = 0 WHERE nped = :n"), {{QStringLiteral(":n"), n.nped}});
    db.execute(QStringLiteral("UPDATE ctr SET atualizar = 'S' WHERE nped = :n"), {{QStringLiteral(":n"), n.nped}});
    tx.commit();
}

QList<Money> RateiaParcelas(const QList<Money>& parcelas, Money antigo, Money novo)
{
    // A zero old total would divide by zero, so the instalments come back as they are; an empty
    // list has nothing to spread.
    if (antigo.isZero() || parcelas.isEmpty()) return parcelas;
    QList<Money> out;
    Money soma;
    for (const Money& v : parcelas) {
        // Multiplied before dividing, in four decimals: no floating-point artefact reaches the cents.
        const Money escalada = v.mulRate(novo).divBy(antigo.toDouble()).rounded(2);
        out << escalada;
        soma += escalada;
    }
    // Example: 10.00, 10.00, 10.00 from 30.00 to 40.00 scale to 13.33 each, summing 39.99; the
    // first takes the 0.01 left and becomes 13.34.
    out[0] += novo - soma;
    return out;
}

}  // namespace zc::invoicing
