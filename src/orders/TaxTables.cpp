/*
 * Loads the branch's tax reference tables into in-memory hashes and sets in one pass, then answers
 * lookups by code. Lookups by code return pointers into the hashes, or null when the code is
 * absent. Product facts are read lazily. preloadProducts reads publisher and stock in batches and
 * caches every requested name. product() falls back to it for one name through the connection kept
 * by load. Pointers and references returned here point into the hashes, so a later insert into the
 * same table may move them.
 */
#include "orders/TaxTables.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace zc::orders {

namespace {

const QString kSqlEmpresa = QStringLiteral("SELECT filial, estado, cgc, vlnf, crt, prvdicms FROM empresa WHERE filial = :filial");
// All columns are read because the loop below also needs one MVA column per state.
const QString kSqlTipos = QStringLiteral("SELECT * FROM tipo_produto");
const QString kSqlTabIcms = QStringLiteral("SELECT codigo, nome, aliq, aliqint FROM tabicms");
const QString kSqlTpop = QStringLiteral(
    "SELECT codigo, nome, estado, fora, exterior, es, isentopf, stestado, stfora FROM tpop");
const QString kSqlZfm = QStringLiteral("SELECT nome FROM zfm");
const QString kSqlSelos = QStringLiteral("SELECT codigo FROM selos");
// Batches keep the parameter count of one statement small on both databases.
constexpr int kBatch = 200;

// Percent columns are read through the Money decimal type.
Percent pct(const db::Query& q, const QString& col) { return Money::fromVariant(q.value(col)); }

// For example, placeholders(3) gives ":n0,:n1,:n2", the same names preloadProducts binds for a
// batch of three.
QString placeholders(int n) {
    QStringList p;
    for (int i = 0; i < n; ++i) p << QStringLiteral(":n%1").arg(i);
    return p.join(QLatin1Char(','));
}

}  // namespace

// The match is by exact characters: "SP" gives 25, while "sp" or "S" gives -1.
int MvaStateIndex(QStringView uf) {
    if (uf.size() != 2) return -1;
    for (size_t i = 0; i < kMvaStates.size(); ++i)
        if (uf[0] == QLatin1Char(kMvaStates[i][0]) && uf[1] == QLatin1Char(kMvaStates[i][1])) return int(i);
    return -1;
}

TaxTables TaxTables::load(db::Connection& db, const QString& filial) {
    TaxTables t;
    t.m_db = &db;
    t.m_filial = filial;
    {
        db::Query q(db, kSqlEmpresa);
        q.bind(":filial", filial).exec();
        // A branch without an empresa row keeps the defaults: CRT 0, so normalRegime() is false,
        // and empty texts.
        if (q.next()) {
            t.m_empresa.FILIAL = q.str("filial");
            t.m_empresa.ESTADO = q.str("estado").trimmed();
            t.m_empresa.CGC = q.str("cgc");
            t.m_empresa.VLNF = q.str("vlnf").trimmed();
            t.m_empresa.CRT = q.toInt("crt");
            t.m_empresa.PRVDICMS = q.flag("prvdicms");
        }
    }
    {
        db::Query q(db, kSqlTipos);
        q.exec();
        while (q.next()) {
            TipoProdutoRow r;
            r.CODIGO = q.str("codigo").trimmed();
            r.NOME = q.str("nome");
            r.CLASSFISC = q.str("classfisc").trimmed();
            r.CSTNAC = q.str("cstnac").trimmed();
            r.CSOSN = q.str("csosn").trimmed();
            r.UN = q.str("un").trimmed();
            // A null origin stays empty, so it can be told apart from origin 0, which becomes "0".
            r.ORIGEM = q.isNull("origem") ? QString() : QString::number(q.toInt("origem"));
            r.ICMS = pct(q, "icms");
            r.REDICMS = pct(q, "redicms");
            r.IPI = pct(q, "ipi");
            r.PIS = pct(q, "pis");
            r.COFINS = pct(q, "cofins");
            r.ST = q.toDouble("st");
            r.CSTIPIS = q.str("cstipis").trimmed();
            r.CSTIPIE = q.str("cstipie").trimmed();
            r.CSTPIS = q.str("cstpis").trimmed();
            r.CSTCOFINS = q.str("cstcofins").trimmed();
            r.CSTPISE = q.str("cstpise").trimmed();
            r.CSTCOFINSE = q.str("cstcofinse").trimmed();
            r.CEST = q.str("cest").trimmed();
            // The column name is built in lower case from the state list, for example "mva_sp" for
            // index 25.
            for (size_t i = 0; i < kMvaStates.size(); ++i)
                r.MVA[i] = pct(q, QStringLiteral("mva_%1").arg(QString::fromLatin1(kMvaStates[i]).toLower()));
            // Goes through addTipoProduto because load never reads NCM, so NCM is always derived
            // from CLASSFISC here.
            t.addTipoProduto(r);
        }
    }
    {
        db::Query q(db, kSqlTabIcms);
        q.exec();
        while (q.next())
            t.m_tabicms.insert(q.str("codigo").trimmed(),
                               TabIcmsRow{q.str("codigo").trimmed(), q.str("nome"), pct(q, "aliq"), pct(q, "aliqint")});
    }
    {
        db::Query q(db, kSqlTpop);
        q.exec();
        while (q.next()) {
            TpopRow r{q.str("codigo"), q.str("nome"), q.str("estado").trimmed(), q.str("fora").trimmed(),
                      q.str("exterior").trimmed(), q.str("es").trimmed(), q.str("isentopf").trimmed(),
                      q.str("stestado").trimmed(), q.str("stfora").trimmed()};
            // Keyed by CODIGO as read, without trimming, so tpop() must be given the code in the
            // same form.
            t.m_tpop.insert(r.CODIGO, r);
        }
    }
    {
        db::Query q(db, kSqlZfm);
        q.exec();
        while (q.next()) t.m_zfm.insert(q.str("nome"));
    }
    {
        db::Query q(db, kSqlSelos);
        q.exec();
        while (q.next()) t.m_selos.insert(q.str("codigo").trimmed());
    }
    return t;
}

void TaxTables::addTipoProduto(TipoProdutoRow row) {
    // Dots and spaces are dropped and the first 8 characters kept. For example, "4901.99.00" gives
    // "49019900", and "4901 99 00 00" also gives "49019900".
    if (row.NCM.isEmpty()) row.NCM = QString(row.CLASSFISC).remove(QLatin1Char('.')).remove(QLatin1Char(' ')).left(8);
    m_tipos.insert(row.CODIGO, row);
}

const TipoProdutoRow* TaxTables::tipoProduto(const QString& code) const {
    auto it = m_tipos.constFind(code);
    return it == m_tipos.cend() ? nullptr : &*it;
}

const TabIcmsRow* TaxTables::tabIcms(const QString& uf) const {
    auto it = m_tabicms.constFind(uf);
    return it == m_tabicms.cend() ? nullptr : &*it;
}

const TpopRow* TaxTables::tpop(const QString& op) const {
    auto it = m_tpop.constFind(op);
    return it == m_tpop.cend() ? nullptr : &*it;
}

void TaxTables::preloadProducts(const QStringList& nbooks) {
    // Without a connection there is nothing to read. This is the case for tables filled only
    // through the add and set methods.
    if (!m_db) return;
    QStringList todo;
    for (const QString& n : nbooks)
        if (!n.isEmpty() && !m_products.contains(n) && !todo.contains(n)) todo << n;
    // For example, 450 new names are read in three passes of 200, 200 and 50.
    for (int start = 0; start < todo.size(); start += kBatch) {
        const QStringList part = todo.mid(start, kBatch);
        db::Params params;
        for (int i = 0; i < part.size(); ++i) params.emplace_back(QStringLiteral(":n%1").arg(i), part[i]);
        // Every name gets a default entry first. A product missing from livros is then cached as
        // not found and is not queried again.
        for (const QString& n : part) m_products.insert(n, ProductTaxFacts{});
        {
            db::Query q(*m_db, QStringLiteral("SELECT nbook, publisher FROM livros WHERE nbook IN (%1)").arg(placeholders(int(part.size()))));
            q.bind(params).exec();
            while (q.next()) {
                ProductTaxFacts& f = m_products[q.str("nbook")];
                f.found = true;
                f.publisher = q.str("publisher").trimmed();
            }
        }
        {
            // tdisp adds the four non-consigned counters, and a null counter counts as 0.
            db::Query q(*m_db, QStringLiteral(
                "SELECT nbook, SUM(COALESCE(disp,0)+COALESCE(exame,0)+COALESCE(ev,0)+COALESCE(dp,0)) AS tdisp, "
                "SUM(COALESCE(consig,0)) AS tconsig FROM estoque WHERE filial = :filial AND nbook IN (%1) GROUP BY nbook")
                                     .arg(placeholders(int(part.size()))));
            // The same numbered parameters as the first query, plus the branch, so only this
            // branch's stock counts.
            q.bind(params).bind(":filial", m_filial).exec();
            while (q.next()) {
                const qint64 tconsig = q.toLong("tconsig");
                // For example, consig 5 against 3 other units gives consigned. Consig 0 never
                // does, even when all other counters are 0.
                m_products[q.str("nbook")].consigned = tconsig > 0 && tconsig >= q.toLong("tdisp");
            }
        }
    }
}

const ProductTaxFacts& TaxTables::product(const QString& nbook) {
    auto it = m_products.constFind(nbook);
    if (it != m_products.cend()) return *it;
    // Without a connection or with an empty name the shared default is returned, with found false.
    if (!m_db || nbook.isEmpty()) return m_none;
    preloadProducts({nbook});
    // preloadProducts has just inserted this name, so the lookup finds an entry.
    return m_products[nbook];
}

}  // namespace zc::orders
