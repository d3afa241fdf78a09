/*
 * Reads and rewrites the inventory result tables and their per-party detail tables. Position rows
 * carry fixed product fields plus one integer per inv::Col counter, read and written by name
 * through kInvColNames so that column names and array slots stay in step; only est_corte carries a
 * cnpj. DetailSet accumulates detail rows in memory under a composite key before ReplaceDetailRows
 * writes them. Both Replace functions first delete the branch's rows and then insert, relying on
 * the caller's transaction.
 */
#include "stock/InventoryWorkTables.h"

#include "platform/db/Query.h"

namespace zc::stock {

// The names are in the exact order of inv::Col: r.v[c] is read from and written to the column
// kInvColNames[c], so adding or moving a counter means changing both lists together.
const char* const kInvColNames[kInvCols] = {"sdant", "compra", "consig", "devcpr", "devcsg", "venda", "exame", "devvda",
                                            "devexa", "trfe",  "trfs",   "oute",   "outs",   "disp",  "doacao"};

namespace {

// Each non-empty scope member adds an AND condition and binds its value under its own placeholder.
// With no members the result is empty; otherwise it starts with a space so it can follow the table
// name directly.
QString whereOf(const PositionScope& s, db::Params* p) {
    QStringList conds;
    if (!s.filial.isEmpty()) {
        conds << QStringLiteral("filial = :s_f");
        p->emplace_back(QStringLiteral(":s_f"), s.filial);
    }
    if (!s.editora.isEmpty()) {
        conds << QStringLiteral("editora = :s_e");
        p->emplace_back(QStringLiteral(":s_e"), s.editora);
    }
    if (!s.nbook.isEmpty()) {
        conds << QStringLiteral("nbook = :s_b");
        p->emplace_back(QStringLiteral(":s_b"), s.nbook);
    }
    return conds.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
}

QString detailKey(const QString& filial, const QString& nbook, const QString& op, const QString& cliforn) {
    // The unit-separator character keeps keys distinct when values run together: branch "1" with
    // product "23" and branch "12" with product "3" would otherwise both give "123". It sorts
    // below printable characters, so rows() iterates by branch first, then by product, kind and
    // party.
    return filial + QLatin1Char('\x1f') + nbook + QLatin1Char('\x1f') + op + QLatin1Char('\x1f') + cliforn;
}

}  // namespace

void DetailSet::add(const QString& filial, const QString& nbook, const QString& op, const QString& cliforn, const QString& editora,
                    int qtde) {
    // operator[] creates an empty row for a new key, and an empty nbook marks that case. The
    // identity fields and editora therefore come from the first add, and later adds only sum qtde:
    // add 3 then add 2 leaves 5 with the first editora.
    DetailRow& r = m_rows[detailKey(filial, nbook, op, cliforn)];
    if (r.nbook.isEmpty()) {
        r.filial = filial;
        r.nbook = nbook;
        r.op = op;
        r.cliforn = cliforn;
        r.editora = editora;
    }
    r.qtde += qtde;
}

void DetailSet::put(const DetailRow& r) {
    DetailRow& d = m_rows[detailKey(r.filial, r.nbook, r.op, r.cliforn)];
    // put takes every field of r but keeps the quantity already stored: an existing 3 and an
    // r.qtde of 2 give 5, while a new key gives r.qtde.
    const int before = d.nbook.isEmpty() ? 0 : d.qtde;
    d = r;
    d.qtde += before;
}

std::vector<PositionRow> ReadPositionRows(db::Connection& db, const QString& table, const PositionScope& scope) {
    db::Params p;
    const QString where = whereOf(scope, &p);
    db::Query q(db, QStringLiteral("SELECT * FROM %1%2 ORDER BY filial, nbook").arg(table, where));
    q.bind(p).exec();
    // cnpj exists only in est_corte, so the other tables never read or write it.
    const bool hasCnpj = table == kEstCorte;
    std::vector<PositionRow> out;
    while (q.next()) {
        PositionRow r;
        r.filial = q.str(QStringLiteral("filial"));
        r.nbook = q.str(QStringLiteral("nbook"));
        r.titulo = q.str(QStringLiteral("titulo"));
        r.isbn1 = q.str(QStringLiteral("isbn1"));
        r.ncm = q.str(QStringLiteral("ncm"));
        r.editora = q.str(QStringLiteral("editora"));
        if (hasCnpj) r.cnpj = q.str(QStringLiteral("cnpj"));
        for (int c = 0; c < kInvCols; ++c) r.v[c] = q.toInt(QString::fromLatin1(kInvColNames[c]));
        r.preco = q.toDouble(QStringLiteral("preco"));
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<DetailRow> ReadDetailRows(db::Connection& db, const QString& table, const PositionScope& scope) {
    db::Params p;
    const QString where = whereOf(scope, &p);
    // The columns are read by name; the brace order follows the fields of DetailRow, with cnpj
    // before qtde.
    db::Query q(db, QStringLiteral("SELECT filial, nbook, op, cliforn, qtde, cnpj, editora FROM %1%2 ORDER BY filial, nbook, op, cliforn")
                        .arg(table, where));
    q.bind(p).exec();
    std::vector<DetailRow> out;
    while (q.next())
        out.push_back({q.str(QStringLiteral("filial")), q.str(QStringLiteral("nbook")), q.str(QStringLiteral("op")),
                       q.str(QStringLiteral("cliforn")), q.str(QStringLiteral("editora")), q.str(QStringLiteral("cnpj")),
                       q.toInt(QStringLiteral("qtde"))});
    return out;
}

void ReplacePositionRows(db::Connection& db, const QString& table, const QString& filial, const std::vector<PositionRow>& rows) {
    if (filial.isEmpty())
        db.execute(QStringLiteral("DELETE FROM %1").arg(table));
    else
        db.execute(QStringLiteral("DELETE FROM %1 WHERE filial = :f").arg(table), {{QStringLiteral(":f"), filial}});
    QStringList cols{QStringLiteral("filial"), QStringLiteral("nbook"), QStringLiteral("titulo"), QStringLiteral("isbn1"),
                     QStringLiteral("ncm"),    QStringLiteral("editora")};
    for (const char* n : kInvColNames) cols << QString::fromLatin1(n);
    cols << QStringLiteral("preco");
    const bool hasCnpj = table == kEstCorte;
    if (hasCnpj) cols << QStringLiteral("cnpj");
    QStringList marks;
    // Each placeholder is the column name with a colon in front, so the bind calls below must use
    // exactly those names.
    for (const QString& c : cols) marks << QLatin1Char(':') + c;
    // The insert is prepared once and re-bound for each row; titulo is cut to 75 characters and
    // ncm to 8 before writing.
    db::Query ins(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    for (const PositionRow& r : rows) {
        ins.bind(QStringLiteral(":filial"), r.filial)
            .bind(QStringLiteral(":nbook"), r.nbook)
            .bind(QStringLiteral(":titulo"), r.titulo.left(75))
            .bind(QStringLiteral(":isbn1"), r.isbn1)
            .bind(QStringLiteral(":ncm"), r.ncm.left(8))
            .bind(QStringLiteral(":editora"), r.editora)
            .bind(QStringLiteral(":preco"), r.preco);
        for (int c = 0; c < kInvCols; ++c) ins.bind(QLatin1Char(':') + QString::fromLatin1(kInvColNames[c]), r.v[c]);
        // An empty cnpj is stored as NULL rather than as an empty string.
        if (hasCnpj) ins.bind(QStringLiteral(":cnpj"), r.cnpj.isEmpty() ? QVariant() : QVariant(r.cnpj));
        ins.exec();
    }
}

void ReplaceDetailRows(db::Connection& db, const QString& table, const QString& filial, const DetailSet& rows) {
    if (filial.isEmpty())
        db.execute(QStringLiteral("DELETE FROM %1").arg(table));
    else
        db.execute(QStringLiteral("DELETE FROM %1 WHERE filial = :f").arg(table), {{QStringLiteral(":f"), filial}});
    db::Query ins(db, QStringLiteral("INSERT INTO %1 (filial, nbook, op, cliforn, qtde, cnpj, editora) "
                                     "VALUES (:f, :b, :op, :c, :q, :cnpj, :e)").arg(table));
    for (const DetailRow& r : rows.rows()) {
        // Rows netted to zero or below are dropped, so a detail table holds only positive
        // quantities.
        if (r.qtde <= 0) continue;
        ins.bind(QStringLiteral(":f"), r.filial)
            .bind(QStringLiteral(":b"), r.nbook)
            .bind(QStringLiteral(":op"), r.op)
            .bind(QStringLiteral(":c"), r.cliforn)
            .bind(QStringLiteral(":q"), r.qtde)
            .bind(QStringLiteral(":cnpj"), r.cnpj.isEmpty() ? QVariant() : QVariant(r.cnpj))
            .bind(QStringLiteral(":e"), r.editora)
            .exec();
    }
}

}  // namespace zc::stock
