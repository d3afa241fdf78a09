/*
 * Imports a tracking spreadsheet into the work table auxrastreio and then writes its object codes
 * to the orders. ChecaXLS reads and checks the sheet. ImportarRastreio copies each line and
 * matches it to one order through candidatos. The user can correct lines with PesquisaPedidos,
 * AlterarLinhaRastreio and ExcluirLinhaRastreio, and GravarRastreio then stores the codes. Each
 * import empties auxrastreio first, so it holds only the latest sheet's lines.
 */
#include "shipping/correios/TrackingImport.h"

#include "core/AppContext.h"
#include "core/OperationLogs.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace zc::shipping {

namespace {

const QString kColPedido = QStringLiteral("PEDIDO");
const QString kColNota = QStringLiteral("NOTA");
const QString kColMkt = QStringLiteral("COD_MKTPLACE");

// The order's values a matched line takes.
void preencher(db::Query& ctr, db::Params& p) {
    // Appends the order's values after the :r the caller has already put in p.
    p.emplace_back(QStringLiteral(":nped"), ctr.toInt(QStringLiteral("nped")));
    const QVariant nsite = ctr.value(QStringLiteral("nsite"));
    // A null nsite stays null, so the COALESCE in kSetPedido keeps the line's own value.
    p.emplace_back(QStringLiteral(":nsite"), nsite.isNull() ? QVariant() : nsite);
    p.emplace_back(QStringLiteral(":nfctr"), ctr.value(QStringLiteral("nf")));
    p.emplace_back(QStringLiteral(":tpnf"), ctr.str(QStringLiteral("tpnf")).trimmed());
    p.emplace_back(QStringLiteral(":serie"), ctr.str(QStringLiteral("serie")).trimmed());
    p.emplace_back(QStringLiteral(":vend"), ctr.str(QStringLiteral("vendedor")).trimmed());
    p.emplace_back(QStringLiteral(":usu"), ctr.str(QStringLiteral("usuario")).trimmed());
}

// nsite and nota change only when the order has a value; every other column is always overwritten.
const QString kSetPedido = QStringLiteral(
    "nped = :nped, nsite = COALESCE(:nsite, nsite), nota = COALESCE(:nfctr, nota), tpnf = :tpnf, serie = :serie, "
    "vendedor = :vend, usuario = :usu");

// A whole number from a cell ("123" or "123.0"); 0 when it is not one.
int inteiro(const QString& cell) {
    bool ok = false;
    const double v = cell.trimmed().toDouble(&ok);
    // Only a whole number from 1 to 2147483646 passes. For example, "123.0" gives 123, while
    // "12.5", "0", "-3" and "abc" give 0.
    return ok && v == qint64(v) && v > 0 && v < 2147483647.0 ? int(v) : 0;
}

// The orders a line points to, by the first key it has.
QList<int> candidatos(core::AppContext& ctx, const report::SheetTable& t, int row) {
    db::Connection& db = ctx.db();
    QString where;
    db::Params p;
    const QString pedido = t.value(row, kColPedido).trimmed();
    const QString nota = t.value(row, kColNota).trimmed();
    const QString mkt = t.value(row, kColMkt).trimmed();
    // Keys are tried in the order PEDIDO, NOTA, COD_MKTPLACE. The first non-empty cell decides,
    // even when its text is not a whole number, in which case the search looks for 0.
    if (!pedido.isEmpty()) {
        where = QStringLiteral("nped = :v");
        p = {{QStringLiteral(":v"), inteiro(pedido)}};
    } else if (!nota.isEmpty()) {
        where = QStringLiteral("nf = :v");
        p = {{QStringLiteral(":v"), inteiro(nota)}};
    } else if (!mkt.isEmpty()) {
        where = QStringLiteral("nsite IN (SELECT nsite FROM ctrped WHERE cod_mktplace = :v)");
        p = {{QStringLiteral(":v"), mkt}};
    } else {
        // With no key at all, the NOME cell must match exactly one customer's name; no match or
        // several matches give no candidate.
        db::Query c(db, QStringLiteral("SELECT codigo FROM cliforn WHERE nome = :n AND tipo = 'C'"));
        c.bind(QStringLiteral(":n"), t.value(row, QStringLiteral("NOME")).trimmed()).exec();
        QStringList codigos;
        while (c.next()) codigos << c.str(QStringLiteral("codigo")).trimmed();
        if (codigos.size() != 1) return {};
        where = QStringLiteral("dtped > :d AND cliforn = :c");
        // Then that customer's orders from the last 15 days count; on the 20th, for example, that
        // means orders dated after the 5th. There may be several.
        p = {{QStringLiteral(":d"), ctx.clock().pegaData().addDays(-15)}, {QStringLiteral(":c"), codigos.first()}};
    }
    db::Query q(db, QStringLiteral("SELECT nped FROM ctr WHERE ") + where);
    q.bind(p).exec();
    QList<int> r;
    while (q.next()) r << q.toInt(QStringLiteral("nped"));
    return r;
}

}  // namespace

// Any read failure becomes the single invalid-sheet message. Sheet "DADOS" must have NOME, OBJETO
// and at least one of the three key columns.
report::SheetTable ChecaXLS(const QString& path) {
    report::SheetTable t;
    try {
        t = report::ReadSheetTable(path, QStringLiteral("DADOS"));
    } catch (const report::SheetReadError&) {
        throw report::SheetReadError(kMsgPlanilhaInvalida);
    }
    if (!t.has(QStringLiteral("NOME")) || !t.has(QStringLiteral("OBJETO")) ||
        !(t.has(kColPedido) || t.has(kColNota) || t.has(kColMkt)))
        throw report::SheetReadError(kMsgFaltamCampos);
    return t;
}

int ImportarRastreio(core::AppContext& ctx, const report::SheetTable& t, const std::function<void(int)>& progress) {
    db::Connection& db = ctx.db();
    int semPedido = 0;
    db::Transaction tx(db);
    // Every import starts from an empty work table, inside the same transaction as the new lines.
    db.execute(QStringLiteral("DELETE FROM auxrastreio"));
    for (int i = 0; i < t.rows.size(); ++i) {
        // Line numbers are the sheet's row index plus 1, so nreg runs 1, 2, 3 in sheet order.
        const int nreg = i + 1;
        const QString pedido = t.value(i, kColPedido), nota = t.value(i, kColNota);
        // Cells that are not whole numbers are stored as NULL, and the texts are cut to 50, 70 and
        // 20 characters.
        db.execute(QStringLiteral("INSERT INTO auxrastreio (nreg, pedido, nota, cod_mktplace, nome, objeto) "
                                  "VALUES (:r, :p, :n, :m, :nome, :obj)"),
                   {{QStringLiteral(":r"), nreg},
                    {QStringLiteral(":p"), inteiro(pedido) ? QVariant(inteiro(pedido)) : QVariant()},
                    {QStringLiteral(":n"), inteiro(nota) ? QVariant(inteiro(nota)) : QVariant()},
                    {QStringLiteral(":m"), t.value(i, kColMkt).trimmed().left(50)},
                    {QStringLiteral(":nome"), t.value(i, QStringLiteral("NOME")).trimmed().left(70)},
                    {QStringLiteral(":obj"), t.value(i, QStringLiteral("OBJETO")).trimmed().left(20)}});
        const QList<int> pedidos = candidatos(ctx, t, i);
        // Only a single candidate is applied. With none or several, the line's order columns stay
        // unset and the line counts as without order.
        if (pedidos.size() == 1) {
            db::Query ctr(db, QStringLiteral("SELECT * FROM ctr WHERE nped = :n"));
            ctr.bind(QStringLiteral(":n"), pedidos.first()).exec();
            ctr.next();
            db::Params p = {{QStringLiteral(":r"), nreg}};
            preencher(ctr, p);
            ctr.finish();
            db.execute(QStringLiteral("UPDATE auxrastreio SET ") + kSetPedido + QStringLiteral(" WHERE nreg = :r"), p);
        } else {
            ++semPedido;
        }
        // progress receives the number of the line just handled.
        if (progress) progress(nreg);
    }
    tx.commit();
    return semPedido;
}

QList<LinhaRastreio> LinhasRastreio(db::Connection& db) {
    // Lines come sorted by name, then by sheet order.
    db::Query q(db, QStringLiteral("SELECT * FROM auxrastreio ORDER BY nome, nreg"));
    q.exec();
    QList<LinhaRastreio> r;
    while (q.next()) {
        LinhaRastreio l;
        l.NREG = q.toInt(QStringLiteral("nreg"));
        l.NPED = q.toInt(QStringLiteral("nped"));
        l.PEDIDO = q.toInt(QStringLiteral("pedido"));
        l.NOTA = q.toInt(QStringLiteral("nota"));
        l.NSITE = q.toLong(QStringLiteral("nsite"));
        l.COD_MKTPLACE = q.str(QStringLiteral("cod_mktplace")).trimmed();
        l.NOME = q.str(QStringLiteral("nome")).trimmed();
        l.OBJETO = q.str(QStringLiteral("objeto")).trimmed();
        l.TPNF = q.str(QStringLiteral("tpnf")).trimmed();
        l.SERIE = q.str(QStringLiteral("serie")).trimmed();
        l.VENDEDOR = q.str(QStringLiteral("vendedor")).trimmed();
        l.USUARIO = q.str(QStringLiteral("usuario")).trimmed();
        r << l;
    }
    return r;
}

int LinhasSemPedido(db::Connection& db) {
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM auxrastreio WHERE nped IS NULL")).toInt();
}

// Assigns the order the user chose; when nped matches no order, the line stays as it was.
void AlterarLinhaRastreio(core::AppContext& ctx, int nreg, int nped) {
    db::Connection& db = ctx.db();
    db::Query ctr(db, QStringLiteral("SELECT * FROM ctr WHERE nped = :n"));
    ctr.bind(QStringLiteral(":n"), nped).exec();
    if (!ctr.next()) return;
    db::Params p = {{QStringLiteral(":r"), nreg}};
    preencher(ctr, p);
    ctr.finish();
    db.execute(QStringLiteral("UPDATE auxrastreio SET ") + kSetPedido + QStringLiteral(" WHERE nreg = :r"), p);
}

void ExcluirLinhaRastreio(db::Connection& db, int nreg) {
    // The remaining lines keep their numbers.
    db.execute(QStringLiteral("DELETE FROM auxrastreio WHERE nreg = :r"), {{QStringLiteral(":r"), nreg}});
}

QList<PedidoPesquisa> PesquisaPedidos(db::Connection& db, const QDate& inicio, const QString& nome) {
    // The name is a bound pattern: its quotes and wildcards are the user's text, not SQL.
    QString padrao = nome.trimmed();
    // Backslashes are escaped first, then % and _, so the added escapes are not doubled. For
    // example, "50%_a" becomes "50\%\_a" and is searched as "%50\%\_a%".
    padrao.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('%'), QStringLiteral("\\%")).replace(QLatin1Char('_'), QStringLiteral("\\_"));
    db::Query q(db, QStringLiteral("SELECT ctr.nped, ctr.dtped, ctr.nsite, ctr.cliforn, cl.nome, ctr.nf, ctr.vlped FROM ctr "
                                   "INNER JOIN cliforn cl ON ctr.cliforn = cl.codigo AND cl.tipo = 'C' "
                                   "WHERE ctr.dtped > :d AND cl.nome LIKE :n ESCAPE '\\' ORDER BY ctr.nped"));
    q.bind(QStringLiteral(":d"), inicio).bind(QStringLiteral(":n"), QLatin1Char('%') + padrao + QLatin1Char('%')).exec();
    QList<PedidoPesquisa> r;
    while (q.next())
        r << PedidoPesquisa{q.toInt(QStringLiteral("nped")),      q.date(QStringLiteral("dtped")),
                            q.toLong(QStringLiteral("nsite")),    q.str(QStringLiteral("cliforn")).trimmed(),
                            q.str(QStringLiteral("nome")).trimmed(), q.toInt(QStringLiteral("nf")),
                            q.toDouble(QStringLiteral("vlped"))};
    return r;
}

int GravarRastreio(core::AppContext& ctx, const std::function<void(int)>& progress) {
    db::Connection& db = ctx.db();
    const QList<LinhaRastreio> linhas = LinhasRastreio(db);
    int n = 0;
    db::Transaction tx(db);
    for (const LinhaRastreio& l : linhas) {
        // Lines whose NPED reads as 0 have no order and are skipped.
        if (l.NPED == 0) continue;
        // The code is cut to 13 characters. Each order also gets a site status log entry with
        // status 198, and that site's logsite rows with status 198 have arq cleared.
        db.execute(QStringLiteral("UPDATE ctr SET rastreamento = :r WHERE nped = :n"),
                   {{QStringLiteral(":r"), l.OBJETO.left(13)}, {QStringLiteral(":n"), l.NPED}});
        core::WriteSiteStatusLog(ctx, 198, l.NSITE, l.NPED, QString(), l.VENDEDOR, l.TPNF, l.SERIE, l.NOTA);
        db.execute(QStringLiteral("UPDATE logsite SET arq = NULL WHERE nsite = :s AND stsite = 198"), {{QStringLiteral(":s"), l.NSITE}});
        ++n;
        // Both progress and the return value count only the lines actually written.
        if (progress) progress(n);
    }
    // All order updates and log entries are kept or dropped together.
    tx.commit();
    return n;
}

}  // namespace zc::shipping
