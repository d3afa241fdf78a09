/*
 * Maintains the etiquetas table of a branch, one row per order number (nped) to be shipped by a
 * service of the contract. IncluiEtiquetas copies qualifying outgoing orders from ctr; the listing
 * and marking functions read and set the st status; and the print path selects marked rows that
 * carry a code and a pre-posting and checks the recipients' postal codes. ConcluirImpressao then
 * sets each row's status and, for web orders, writes site status 198 and the tracking code back
 * into the order tables. The update and delete helpers key rows by nped alone.
 */
#include "shipping/correios/CorreiosLabels.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/TextRoutines.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shipping/correios/CorreiosContract.h"
#include "shipping/correios/PrePostagemBody.h"

namespace zc::shipping {

namespace {

// Shared base query; callers append their filters and ORDER BY and must bind :ini and :f.
const QString kSelEtiquetas = QStringLiteral("SELECT * FROM etiquetas WHERE dtatual >= :ini AND filial = :f");

// Drains an already executed query into a list.
QList<EtiquetaCorreios> lerEtiquetas(db::Query& q) {
    QList<EtiquetaCorreios> r;
    while (q.next()) r.append(EtiquetaCorreios::fromQuery(q));
    return r;
}

}  // namespace

int IncluiEtiquetas(core::AppContext& ctx, const QString& filial, const QString& contrato, const QDate& primeira,
                    const QDate& segunda) {
    db::Connection& db = ctx.db();
    // Equal dates select everything from the first date on, with no upper bound; different dates
    // select the inclusive range, and :b is bound only in that case.
    const bool janela = primeira != segunda;
    // Only outgoing ('S') orders qualify, with op other than '0', not written off, shipped by a
    // service of this contract and without an etiquetas row yet, so running it again inserts only
    // orders not yet collected.
    db::Query q(db, QStringLiteral("SELECT nped, dtped, nsite, nf, cliforn, tipo, vlped, rastreamento, vendedor, transp, entrega "
                                   "FROM ctr WHERE ") +
                        (janela ? QStringLiteral("dtped BETWEEN :a AND :b") : QStringLiteral("dtped >= :a")) +
                        QStringLiteral(" AND es = 'S' AND op <> '0' AND bx IS NULL AND filial = :f "
                                       "AND transp IN (SELECT servico FROM serv_correios WHERE contrato = :c) "
                                       "AND NOT EXISTS (SELECT 1 FROM etiquetas e WHERE e.nped = ctr.nped) ORDER BY nped"));
    q.bind(QStringLiteral(":a"), primeira).bind(QStringLiteral(":f"), filial).bind(QStringLiteral(":c"), contrato);
    if (janela) q.bind(QStringLiteral(":b"), segunda);
    q.exec();
    struct Linha {
        db::Params p;
        QString cliforn, tipo;
    };
    QList<Linha> linhas;
    while (q.next()) {
        // An nsite that is null or zero is stored as NULL, any other value as text, so
        // AlterarStatusPedido can tell web orders apart.
        const QVariant nsite = q.value(QStringLiteral("nsite"));
        linhas.append({{{QStringLiteral(":nped"), q.toInt(QStringLiteral("nped"))},
                        {QStringLiteral(":filial"), filial},
                        {QStringLiteral(":nsite"), nsite.isNull() || nsite.toLongLong() == 0 ? QVariant() : QVariant(nsite.toString())},
                        {QStringLiteral(":dt"), q.date(QStringLiteral("dtped"))},
                        {QStringLiteral(":nf"), q.value(QStringLiteral("nf"))},
                        {QStringLiteral(":vl"), q.value(QStringLiteral("vlped"))},
                        {QStringLiteral(":etq"), q.str(QStringLiteral("rastreamento")).trimmed()},
                        {QStringLiteral(":vend"), q.str(QStringLiteral("vendedor")).trimmed()},
                        {QStringLiteral(":cf"), q.str(QStringLiteral("cliforn")).trimmed()},
                        {QStringLiteral(":tipo"), q.str(QStringLiteral("tipo")).trimmed()},
                        {QStringLiteral(":serv"), q.str(QStringLiteral("transp")).trimmed()},
                        {QStringLiteral(":ent"), q.value(QStringLiteral("entrega"))}},
                       q.str(QStringLiteral("cliforn")).trimmed(),
                       q.str(QStringLiteral("tipo")).trimmed()});
    }
    // All rows are read and the query is finished before the transaction opens; the inserts, each
    // with its party name looked up, then run in one transaction.
    q.finish();
    db::Transaction tx(db);
    for (Linha& l : linhas) {
        // The name is looked up per row and cut to 60 characters; it is appended last to match the
        // :nome placeholder.
        l.p.emplace_back(QStringLiteral(":nome"), core::PartyName(db, l.cliforn, l.tipo).left(60));
        db.execute(QStringLiteral("INSERT INTO etiquetas (nped, filial, nsite, dtatual, nf, vlped, etiqueta, vendedor, cliforn, "
                                  "tipo, servico, entrega, nome) VALUES (:nped, :filial, :nsite, :dt, :nf, :vl, :etq, :vend, "
                                  ":cf, :tipo, :serv, :ent, :nome)"),
                   l.p);
    }
    tx.commit();
    // The count of rows read, which equals the count inserted, since the transaction commits all
    // of them.
    return int(linhas.size());
}

QList<EtiquetaCorreios> ListaEtiquetas(db::Connection& db, const QString& filial, const QDate& inicio,
                                       const QString& servico) {
    // The service filter is appended, and :s bound, only when a service is given.
    db::Query q(db, kSelEtiquetas + (servico.isEmpty() ? QString() : QStringLiteral(" AND servico = :s")) +
                        QStringLiteral(" ORDER BY nped"));
    q.bind(QStringLiteral(":ini"), inicio).bind(QStringLiteral(":f"), filial);
    if (!servico.isEmpty()) q.bind(QStringLiteral(":s"), servico);
    q.exec();
    return lerEtiquetas(q);
}

int QtdeMarcada(db::Connection& db, const QString& filial, const QDate& primeira) {
    // Counts rows with st = 1, the marked status.
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM etiquetas WHERE st = 1 AND filial = :f AND dtatual >= :d"),
                     {{QStringLiteral(":f"), filial}, {QStringLiteral(":d"), primeira}})
        .toInt();
}

void MudarStatusEtiqueta(db::Connection& db, int nped, int st) {
    db.execute(QStringLiteral("UPDATE etiquetas SET st = :st WHERE nped = :n"), {{QStringLiteral(":st"), st}, {QStringLiteral(":n"), nped}});
}

int MarcarTodas(db::Connection& db, const QList<EtiquetaCorreios>& rows) {
    int n = 0;
    db::Transaction tx(db);
    for (const EtiquetaCorreios& e : rows) {
        // Rows at Erro or above keep their status; the status tested is the one in the passed
        // list, not a value re-read from the table.
        if (e.ST >= int(StEtiqueta::Erro)) continue;
        MudarStatusEtiqueta(db, e.NPED, int(StEtiqueta::Marcada));
        ++n;
    }
    tx.commit();
    return n;
}

void GravarEtiquetaManual(db::Connection& db, int nped, const QString& codigo) {
    // Sets st to 2 directly, the same status ConcluirImpressao gives after printing.
    db.execute(QStringLiteral("UPDATE etiquetas SET etiqueta = :e, st = 2 WHERE nped = :n"),
               {{QStringLiteral(":e"), codigo.trimmed()}, {QStringLiteral(":n"), nped}});
}

void LimparEtiqueta(db::Connection& db, int nped) {
    // Clears both the code and the pre-posting and returns the row to status 0.
    db.execute(QStringLiteral("UPDATE etiquetas SET etiqueta = NULL, plp = NULL, st = 0 WHERE nped = :n"), {{QStringLiteral(":n"), nped}});
}

void ExcluirEtiqueta(db::Connection& db, int nped) {
    db.execute(QStringLiteral("DELETE FROM etiquetas WHERE nped = :n"), {{QStringLiteral(":n"), nped}});
}

QList<EtiquetaCorreios> EtiquetasParaImprimir(db::Connection& db, const QString& filial, const QDate& inicio,
                                              const QString& servico) {
    // :modic is always bound because the placeholder is always in the text; registered letters
    // pass without a pre-posting.
    db::Query q(db, kSelEtiquetas +
                        QStringLiteral(" AND st = 1 AND etiqueta <> '' AND (plp <> '' OR servico = :modic)") +
                        (servico.isEmpty() ? QString() : QStringLiteral(" AND servico = :s")) + QStringLiteral(" ORDER BY nped"));
    q.bind(QStringLiteral(":ini"), inicio).bind(QStringLiteral(":f"), filial).bind(QStringLiteral(":modic"), kServicoModico);
    if (!servico.isEmpty()) q.bind(QStringLiteral(":s"), servico);
    q.exec();
    return lerEtiquetas(q);
}

QString EtiquetasValidas(db::Connection& db, const QList<EtiquetaCorreios>& rows) {
    QString r;
    for (const EtiquetaCorreios& e : rows) {
        // The recipient's postal code comes from the delivery address when ENTREGA > 0, otherwise
        // from the client row found by code and type.
        const QString cep = e.ENTREGA > 0
                                ? db.scalar(QStringLiteral("SELECT cepe FROM entrega WHERE nreg = :n"), {{QStringLiteral(":n"), e.ENTREGA}}).toString()
                                : db.scalar(QStringLiteral("SELECT cep FROM cliforn WHERE codigo = :c AND tipo = :t"),
                                            {{QStringLiteral(":c"), e.CLIFORN}, {QStringLiteral(":t"), e.TIPO}})
                                      .toString();
        // Example: "1234-56" has the digits "123456", only 6, so "1234-56 - NAME" is added, each
        // line ending in '\r'.
        if (core::DigitsOnly(cep).size() < 8) r += cep + QStringLiteral(" - ") + e.NOME + QLatin1Char('\r');
    }
    return r;
}

void AlterarStatusPedido(core::AppContext& ctx, const EtiquetaCorreios& e) {
    db::Connection& db = ctx.db();
    const qint64 nsite = e.NSITE.toLongLong();
    // A non-numeric NSITE also converts to 0, so such rows are skipped.
    if (nsite == 0) return;
    // Skipping when status 198 or later is already logged keeps a reprint from adding a second 198
    // entry.
    if (db.exists(QStringLiteral("SELECT 1 FROM logsite WHERE nsite = :s AND stsite >= 198"), {{QStringLiteral(":s"), nsite}}))
        return;
    // The pending order's number, or a null QVariant when the site order has none; it gates the
    // ctrped update below.
    const QVariant pendente = db.scalar(QStringLiteral("SELECT nped FROM ctrped WHERE nsite = :s"), {{QStringLiteral(":s"), nsite}});
    // Invoice data comes from the order's ctr row; when there is none, nf, tpnf and serie are
    // logged as NULL.
    db::Query nota(db, QStringLiteral("SELECT nf, tpnf, serie FROM ctr WHERE nped = :n"));
    nota.bind(QStringLiteral(":n"), e.NPED).exec();
    const bool temNota = nota.next();
    // The branch logged is the session's vFilial, not the row's FILIAL.
    db.execute(QStringLiteral("INSERT INTO logsite (dtstatus, stsite, nsite, nped, vendedor, filial, nf, tpnf, serie) "
                              "VALUES (:dt, 198, :s, :p, :v, :f, :nf, :tp, :se)"),
               {{QStringLiteral(":dt"), ctx.clock().pegaDataHora()},
                {QStringLiteral(":s"), nsite},
                {QStringLiteral(":p"), pendente},
                {QStringLiteral(":v"), e.VENDEDOR},
                {QStringLiteral(":f"), ctx.session().vFilial},
                {QStringLiteral(":nf"), temNota ? nota.value(QStringLiteral("nf")) : QVariant()},
                {QStringLiteral(":tp"), temNota ? nota.value(QStringLiteral("tpnf")) : QVariant()},
                {QStringLiteral(":se"), temNota ? nota.value(QStringLiteral("serie")) : QVariant()}});
    // Finished only after its values were bound into the insert above.
    nota.finish();
    db.execute(QStringLiteral("UPDATE ctr SET rastreamento = :r WHERE nped = :n"),
               {{QStringLiteral(":r"), e.ETIQUETA}, {QStringLiteral(":n"), e.NPED}});
    if (!pendente.isNull())
        db.execute(QStringLiteral("UPDATE ctrped SET stsite = 198, rastreamento = :r WHERE nped = :n"),
                   {{QStringLiteral(":r"), e.ETIQUETA}, {QStringLiteral(":n"), pendente}});
}

// All status changes and site updates share this transaction; AlterarStatusPedido writes through
// the same connection, so its changes commit or roll back with them.
void ConcluirImpressao(core::AppContext& ctx, const QList<EtiquetaCorreios>& rows) {
    db::Connection& db = ctx.db();
    db::Transaction tx(db);
    for (const EtiquetaCorreios& e : rows) {
        MudarStatusEtiqueta(db, e.NPED, int(StEtiqueta::Feita));
        // Rows with an empty NSITE get only the status change.
        if (!e.NSITE.isEmpty()) AlterarStatusPedido(ctx, e);
    }
    tx.commit();
}

}  // namespace zc::shipping
