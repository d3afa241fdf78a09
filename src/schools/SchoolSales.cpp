/*
 * Builds the school-sales reports. For each SchoolSalesMode, SelectSchoolSales queries orders
 * taken (ctrped with orc items) and sales (ctr with movcli items), and in some modes also returns
 * or finance lines. It folds the results into a report::RowSet, plus the freight and list totals
 * where the mode sets them. schoolConditions and productConditions append " AND …" fragments and
 * push their named values into the same db::Params that the query then binds, so each fragment
 * must be built with the Params of its own query. readDocs gives per-document sums and sumItems
 * gives per-key item sums; toRows turns keyed sums into the cod/nome/vlprod/vlfrete/valor layout.
 * The caption, title, needs-school and discount-band helpers supply the text and checks that go
 * with a mode.
 */
#include "schools/SchoolSales.h"

#include "platform/db/Query.h"

#include <QMap>
#include <functional>
#include <tuple>
#include <algorithm>

namespace zc::schools {

namespace {

// One document with its sums over the items that pass the product conditions.
struct Doc {
    // True for a sale read from ctr, false for an order taken from ctrped; readDocs returns all
    // orders before all sales.
    bool sale = false;
    int nped = 0, nsite = 0, qtde = 0;
    QDate dtped;
    QString escola, cliforn, nome;
    // vlped is the header value. frete comes from vloutros for an order and vlfrete for a sale.
    // produtos and lista are sums of qtde x prunit and qtde x prlista over the matching items,
    // except in the header-only sale query, where produtos is vlped and lista and qtde are 0.
    Money vlped, frete, produtos, lista;
};

// Header conditions of every kind, written on the alias h.
QString schoolConditions(const SchoolSalesCriteria& c, db::Params* p, bool withPeriod = true) {
    // Every fragment starts with " AND ", so the caller places the result right after a complete
    // condition such as kOrderTaken or kSale. The values go into *p, which must be the Params
    // bound to the query that receives this text.
    QString w;
    // withPeriod false leaves the date range out; Demonstrativo's return query uses this to apply
    // the period to the return's own date instead.
    if (withPeriod) {
        w = QStringLiteral(" AND h.dtped BETWEEN :ini AND :fim");
        p->push_back({QStringLiteral(":ini"), c.inicio});
        p->push_back({QStringLiteral(":fim"), c.fim});
    }
    // A blank school still restricts the report to documents that have some school set, so
    // documents with no school never enter any report.
    if (!c.escola.trimmed().isEmpty()) {
        w += QStringLiteral(" AND h.instituicao = :esc");
        p->push_back({QStringLiteral(":esc"), c.escola.trimmed()});
    } else {
        w += QStringLiteral(" AND h.instituicao IS NOT NULL AND h.instituicao <> ''");
    }
    if (c.somenteSite) w += QStringLiteral(" AND h.nsite > 0");
    // The series filter goes through the students' table: the document's aluno must be a student
    // registered at the chosen school in that series. :aesc takes the trimmed school code again,
    // as a parameter separate from :esc.
    if (!c.serie.trimmed().isEmpty()) {
        w += QStringLiteral(" AND h.aluno IN (SELECT a.nreg FROM alunos a WHERE a.escola = :aesc AND a.serie = :aserie)");
        p->push_back({QStringLiteral(":aesc"), c.escola.trimmed()});
        p->push_back({QStringLiteral(":aserie"), c.serie.trimmed()});
    }
    return w;
}

// Conditions on the item lines (alias i) and their product (alias lv).
QString productConditions(const SchoolSalesCriteria& c, db::Params* p) {
    // lv.cst is the product's section. Any query using this text must join the items as i and
    // livros as lv; an empty result means no product filter.
    QString w;
    if (!c.secao.trimmed().isEmpty()) {
        w += QStringLiteral(" AND lv.cst = :secao");
        p->push_back({QStringLiteral(":secao"), c.secao.trimmed()});
    }
    if (!c.nbook.trimmed().isEmpty()) {
        w += QStringLiteral(" AND i.nbook = :nbook");
        p->push_back({QStringLiteral(":nbook"), c.nbook.trimmed()});
    }
    if (!c.editora.trimmed().isEmpty()) {
        w += QStringLiteral(" AND lv.publisher = :pub");
        p->push_back({QStringLiteral(":pub"), c.editora.trimmed()});
    }
    return w;
}

// An order taken has a payment form set that is neither EV nor EX, and env P or F. It is used as
// the first term of a WHERE, ahead of the " AND " fragments.
const QString kOrderTaken = QStringLiteral(
    "h.fpg IS NOT NULL AND h.fpg <> '' AND h.fpg NOT IN ('EV', 'EX') AND h.env IN ('P', 'F')");
// A sale has op '2', an empty bx, customer type C, and at least one finance line in movfin with
// its number.
const QString kSale = QStringLiteral(
    "h.op = '2' AND (h.bx IS NULL OR h.bx = '') AND h.tipo = 'C' AND EXISTS (SELECT 1 FROM movfin f WHERE f.nped = h.nped)");

// Orders taken and sales with their item sums; withItems false reads the sale's header value only.
QList<Doc> readDocs(db::Connection& db, const SchoolSalesCriteria& c, bool saleItems) {
    // Runs two passes, orders then sales, each with fresh Params so the fragments bind their
    // values again. The INNER JOINs to items and livros drop any document without a matching item;
    // with a product filter, the sums cover only the items that pass it.
    QList<Doc> docs;
    for (int kind = 0; kind < 2; ++kind) {
        const bool sale = kind == 1;
        db::Params p;
        const QString cond = schoolConditions(c, &p);
        const QString section = productConditions(c, &p);
        QString sql;
        if (!sale) {
            sql = QStringLiteral("SELECT h.nped, h.dtped, h.nsite, h.instituicao, h.cliforn, h.vlped, h.vloutros AS frete, "
                                 "SUM(i.qtde * i.prunit) AS produtos, SUM(i.qtde * i.prlista) AS lista, SUM(i.qtde) AS qtde "
                                 "FROM ctrped h INNER JOIN orc i ON i.nped = h.nped INNER JOIN livros lv ON lv.nbook = i.nbook "
                                 "WHERE %1 AND i.baixa IN ('R', 'F', 'S')%2%3 "
                                 "GROUP BY h.nped, h.dtped, h.nsite, h.instituicao, h.cliforn, h.vlped, h.vloutros")
                      .arg(kOrderTaken, cond, section);
        } else if (saleItems || !section.isEmpty()) {
            // Sales are summed over their items when asked, and also whenever a product filter
            // exists, since a product condition cannot be applied to the header alone.
            sql = QStringLiteral("SELECT h.nped, h.dtped, h.nsite, h.instituicao, h.cliforn, h.vlped, h.vlfrete AS frete, "
                                 "SUM(i.qtde * i.prunit) AS produtos, SUM(i.qtde * i.prlista) AS lista, SUM(i.qtde) AS qtde "
                                 "FROM ctr h INNER JOIN movcli i ON i.nped = h.nped INNER JOIN livros lv ON lv.nbook = i.nbook "
                                 "WHERE %1%2%3 GROUP BY h.nped, h.dtped, h.nsite, h.instituicao, h.cliforn, h.vlped, h.vlfrete")
                      .arg(kSale, cond, section);
        } else {
            // Here lista and qtde come back as 0, so callers that need list values or quantities
            // per sale must pass saleItems true.
            sql = QStringLiteral("SELECT h.nped, h.dtped, h.nsite, h.instituicao, h.cliforn, h.vlped, h.vlfrete AS frete, "
                                 "h.vlped AS produtos, 0 AS lista, 0 AS qtde FROM ctr h WHERE %1%2")
                      .arg(kSale, cond);
        }
        db::Query q(db, sql);
        q.bind(p).exec();
        while (q.next()) {
            Doc d;
            d.sale = sale;
            d.nped = q.toInt(QStringLiteral("nped"));
            d.nsite = q.toInt(QStringLiteral("nsite"));
            d.dtped = q.value(QStringLiteral("dtped")).toDate();
            d.escola = q.str(QStringLiteral("instituicao"));
            d.cliforn = q.str(QStringLiteral("cliforn"));
            d.vlped = q.money(QStringLiteral("vlped"));
            d.frete = q.money(QStringLiteral("frete"));
            d.produtos = q.money(QStringLiteral("produtos"));
            d.lista = q.money(QStringLiteral("lista"));
            d.qtde = q.toInt(QStringLiteral("qtde"));
            docs << d;
        }
    }
    return docs;
}

// Looks up nome by codigo in the given table. extra is appended to the WHERE as is; for example "
// AND tipo = 'C'" keeps to customers. Each call is one query, so the name lambdas passed to toRows
// cost one query per row.
QString nameOf(db::Connection& db, const QString& table, const QString& code, const QString& extra = {}) {
    return db.scalar(QStringLiteral("SELECT nome FROM %1 WHERE codigo = :c%2").arg(table, extra), {{QStringLiteral(":c"), code}}).toString();
}

// The shared layout of the keyed summaries: key, name, product value, freight and their sum.
report::RowSet summaryRows() {
    return report::RowSet({QStringLiteral("cod"), QStringLiteral("nome"), QStringLiteral("vlprod"), QStringLiteral("vlfrete"),
                           QStringLiteral("valor")});
}

// Per-key accumulator for toRows. Secao and FormaPagto fill produtos only, so their vlfrete is 0
// and valor equals vlprod.
struct Sum {
    Money produtos, frete;
};

// Rows by value descending (or by the key when byKey), cod and nome given.
report::RowSet toRows(const QMap<QString, Sum>& sums, const std::function<QString(const QString&)>& name, bool byKey) {
    // QMap keys come out in ascending order. With byKey that order is kept. Otherwise the stable
    // sort puts the largest produtos + frete first and keeps key order among equal totals; for
    // example, A with 10 + 2 and B with 15 + 0 give B (15) before A (12).
    QList<QString> keys = sums.keys();
    if (!byKey)
        std::stable_sort(keys.begin(), keys.end(), [&](const QString& a, const QString& b) {
            return sums[a].produtos + sums[a].frete > sums[b].produtos + sums[b].frete;
        });
    report::RowSet rows = summaryRows();
    for (const QString& k : keys) {
        const Sum& s = sums[k];
        rows.addRow(QVector<QVariant>{k, name(k), QVariant::fromValue(s.produtos), QVariant::fromValue(s.frete),
                                      QVariant::fromValue(s.produtos + s.frete)});
    }
    return rows;
}

}  // namespace

namespace {

// Item sums per key over order items, sale items and (negated) return items.
struct ItemSum {
    int qtde = 0;
    Money lista, venda;
    // Holds the key columns of the row that last touched this entry. Every row with the same key
    // carries the same values, so overwriting them changes nothing.
    QVariantMap keyValues;
};

// keySelect goes after SELECT, keyJoin after the livros join, and keyGroup into GROUP BY.
// keyColumns must be the result column names of keySelect, aliases included, in the order that
// forms the map key. Each pass adds into sums, so one key collects orders, sales and, with
// withReturns, returns.
void sumItems(db::Connection& db, const SchoolSalesCriteria& c, const QString& keySelect, const QString& keyJoin, const QString& keyGroup,
              bool withReturns, QMap<QString, ItemSum>& sums, const QStringList& keyColumns) {
    const int kinds = withReturns ? 3 : 2;
    for (int kind = 0; kind < kinds; ++kind) {
        db::Params p;
        const QString cond = schoolConditions(c, &p) + productConditions(c, &p);
        QString from, where;
        if (kind == 0) {
            from = QStringLiteral("ctrped h INNER JOIN orc i ON i.nped = h.nped");
            where = kOrderTaken + QStringLiteral(" AND i.baixa IN ('R', 'F', 'S')");
        } else if (kind == 1) {
            from = QStringLiteral("ctr h INNER JOIN movcli i ON i.nped = h.nped");
            where = kSale;
        } else {
            // A return is an op '4' document with the same bx and tipo tests as a sale but no
            // movfin requirement. Returns also pass through schoolConditions and
            // productConditions, so the period applies to the return's own date.
            from = QStringLiteral("ctr h INNER JOIN movcli i ON i.nped = h.nped");
            where = QStringLiteral("h.op = '4' AND (h.bx IS NULL OR h.bx = '') AND h.tipo = 'C'");
        }
        const QString sql = QStringLiteral("SELECT %1, SUM(i.qtde) AS qt, SUM(i.qtde * i.prlista) AS vl, SUM(i.qtde * i.prunit) AS vv "
                                           "FROM %2 INNER JOIN livros lv ON lv.nbook = i.nbook%3 WHERE %4%5 GROUP BY %6")
                                .arg(keySelect, from, keyJoin, where, cond, keyGroup);
        db::Query q(db, sql);
        q.bind(p).exec();
        // Returns count negative, so a key's figures are net of what came back: 5 sold and 2
        // returned give qtde 3.
        const int sign = kind == 2 ? -1 : 1;
        while (q.next()) {
            QStringList parts;
            QVariantMap kv;
            for (const QString& k : keyColumns) {
                parts << q.str(k);
                kv.insert(k, q.value(k));
            }
            // The key joins the columns with the 0x1F separator, so ('AB','C') and ('A','BC') stay
            // distinct. Because 0x1F sorts below printable characters, the map orders by the first
            // column, then the next.
            ItemSum& s = sums[parts.join(QChar(0x1F))];
            s.keyValues = kv;
            s.qtde += sign * q.toInt(QStringLiteral("qt"));
            s.lista += q.money(QStringLiteral("vl")) * int64_t(sign);
            s.venda += q.money(QStringLiteral("vv")) * int64_t(sign);
        }
    }
}

}  // namespace

// Short name of each mode; a value outside the switch yields an empty string.
QString ModeCaption(SchoolSalesMode mode) {
    switch (mode) {
    case SchoolSalesMode::Produtos: return QStringLiteral("Vendas por Produtos");
    case SchoolSalesMode::Alunos: return QStringLiteral("Vendas por Alunos");
    case SchoolSalesMode::Auditoria: return QStringLiteral("Auditoria por Escola");
    case SchoolSalesMode::Demonstrativo: return QStringLiteral("Demonstrativo por Escola");
    case SchoolSalesMode::Detalhado: return QStringLiteral("Detalhado por Escola");
    case SchoolSalesMode::ResumoEscola: return QStringLiteral("Resumo por Escola");
    case SchoolSalesMode::Secao: return QString::fromUtf8("Vendas por Seção");
    case SchoolSalesMode::FormaPagto: return QStringLiteral("Vendas por Formas de Pagto");
    case SchoolSalesMode::Periodo: return QString::fromUtf8("Vendas por Período");
    case SchoolSalesMode::FaixaDesconto: return QStringLiteral("Vendas por Faixa de Desconto");
    }
    return {};
}

// Heading prefix of each mode, ending in ": " or " - " before the text that follows; a value
// outside the switch yields an empty string.
QString ModeTitle(SchoolSalesMode mode) {
    switch (mode) {
    case SchoolSalesMode::Produtos: return QStringLiteral("Vendas nas Escolas por Produto: ");
    case SchoolSalesMode::Alunos: return QStringLiteral("Vendas nas Escolas por Aluno: ");
    case SchoolSalesMode::Auditoria: return QStringLiteral("Auditoria por Escola - ");
    case SchoolSalesMode::Demonstrativo: return QStringLiteral("Demonstrativo por Aluno: ");
    case SchoolSalesMode::Detalhado: return QStringLiteral("Detalhado por Escola: ");
    case SchoolSalesMode::ResumoEscola: return QStringLiteral("Vendas por Escola - ");
    case SchoolSalesMode::Secao: return QString::fromUtf8("Vendas nas Escolas por Seção - ");
    case SchoolSalesMode::FormaPagto: return QStringLiteral("Vendas nas Escolas por Formas de Pagto - ");
    case SchoolSalesMode::Periodo: return QString::fromUtf8("Vendas nas Escolas por Período - ");
    case SchoolSalesMode::FaixaDesconto: return QStringLiteral("Vendas nas Escolas por Faixa de Desconto: ");
    }
    return {};
}

// Tells whether the mode can only run with a school chosen. Detalhado needs one only when listing
// by student; FaixaDesconto, Alunos, Auditoria and Demonstrativo always need one.
bool ModeNeedsSchool(SchoolSalesMode mode, const SchoolSalesCriteria& c) {
    if (mode == SchoolSalesMode::Detalhado) return c.porAluno;
    return mode == SchoolSalesMode::FaixaDesconto || mode == SchoolSalesMode::Alunos || mode == SchoolSalesMode::Auditoria ||
           mode == SchoolSalesMode::Demonstrativo;
}

// Band 0 is only for exactly 0%. Upper bounds are inclusive, so 5 gives 1, 7.5 gives 2, 20 gives 4
// and 20.01 gives 5. A negative percentage (a price above list) falls in band 1.
int DiscountBand(double perc) {
    if (perc == 0) return 0;
    if (perc <= 5) return 1;
    if (perc <= 10) return 2;
    if (perc <= 15) return 3;
    if (perc <= 20) return 4;
    return 5;
}

// Label for each band from DiscountBand; QStringList::value returns an empty string for a band
// outside 0..5.
QString DiscountBandText(int band) {
    static const QStringList texts{QStringLiteral("Vendas sem desconto"), QStringLiteral("Vendas com até 5% de desconto"),
                                   QStringLiteral("Vendas entre 5% a 10% de desconto"), QStringLiteral("Vendas entre 10% a 15% de desconto"),
                                   QStringLiteral("Vendas entre 15% a 20% de desconto"), QStringLiteral("Vendas acima de 20% de desconto")};
    return texts.value(band);
}

// Each mode fills r.rows with its own columns. Only Produtos sets r.frete besides FaixaDesconto,
// which is also the only mode that sets r.totalLista; the other modes leave both as constructed.
SchoolSalesResult SelectSchoolSales(db::Connection& db, SchoolSalesMode mode, const SchoolSalesCriteria& c) {
    SchoolSalesResult r;
    switch (mode) {
    case SchoolSalesMode::ResumoEscola:
    case SchoolSalesMode::Periodo: {
        QMap<QString, Sum> sums;
        for (const Doc& d : readDocs(db, c, false)) {
            // Sales are read header-only unless a product filter is set, so without one a sale
            // counts its whole vlped. Periodo keys by ISO date text, which sorts chronologically;
            // ResumoEscola keys by school code.
            Sum& s = sums[mode == SchoolSalesMode::Periodo ? d.dtped.toString(Qt::ISODate) : d.escola];
            s.produtos += d.produtos;
            s.frete += d.frete;
        }
        if (mode == SchoolSalesMode::Periodo) {
            // Periodo keeps the date order (byKey) and has no names. The rows are then rebuilt to
            // turn the text key back into a QDate.
            r.rows = toRows(sums, [](const QString&) { return QString(); }, true);
            // The date column shows the date itself.
            report::RowSet dated = summaryRows();
            for (int i = 0; i < r.rows.rowCount(); ++i) {
                QVariantMap m = r.rows.rowMap(i);
                m.insert(QStringLiteral("cod"), QDate::fromString(m.value(QStringLiteral("cod")).toString(), Qt::ISODate));
                dated.addRow(m);
            }
            r.rows = dated;
        } else {
            // ResumoEscola names each school from cliforn, restricted to customers, and sorts the
            // schools by total, largest first.
            r.rows = toRows(sums, [&db](const QString& k) { return nameOf(db, QStringLiteral("cliforn"), k, QStringLiteral(" AND tipo = 'C'")); },
                            false);
        }
        break;
    }
    case SchoolSalesMode::Secao: {
        QMap<QString, Sum> sums;
        // Secao runs its own two queries. Only the section filter applies here, not nbook or
        // editora, and only the product value is summed.
        for (int kind = 0; kind < 2; ++kind) {
            db::Params p;
            const QString cond = schoolConditions(c, &p);
            QString section;
            if (!c.secao.trimmed().isEmpty()) {
                section = QStringLiteral(" AND lv.cst = :secao");
                p.push_back({QStringLiteral(":secao"), c.secao.trimmed()});
            }
            const QString sql =
                kind == 0 ? QStringLiteral("SELECT lv.cst, SUM(i.qtde * i.prunit) AS v FROM ctrped h INNER JOIN orc i ON i.nped = h.nped "
                                           "INNER JOIN livros lv ON lv.nbook = i.nbook WHERE %1 AND i.baixa IN ('R', 'F', 'S')%2%3 GROUP BY lv.cst")
                                .arg(kOrderTaken, cond, section)
                          : QStringLiteral("SELECT lv.cst, SUM(i.qtde * i.prunit) AS v FROM ctr h INNER JOIN movcli i ON i.nped = h.nped "
                                           "INNER JOIN livros lv ON lv.nbook = i.nbook WHERE %1%2%3 GROUP BY lv.cst")
                                .arg(kSale, cond, section);
            db::Query q(db, sql);
            q.bind(p).exec();
            while (q.next()) sums[q.str(QStringLiteral("cst"))].produtos += q.money(QStringLiteral("v"));
        }
        r.rows = toRows(sums, [&db](const QString& k) { return nameOf(db, QStringLiteral("secao"), k); }, false);
        break;
    }
    case SchoolSalesMode::FormaPagto: {
        QMap<QString, Sum> sums;
        // Sums finance lines by payment form from three sources: orders without a web number,
        // linked by movfin.norc; web orders, linked by movfin.nsite; and sales, linked by
        // movfin.nped. Lines with baixa 'E' are left out, and no product filter applies.
        for (int kind = 0; kind < 3; ++kind) {
            db::Params p;
            const QString cond = schoolConditions(c, &p);
            QString sql;
            if (kind == 0)
                sql = QStringLiteral("SELECT f.fpg, SUM(f.vlvencto) AS v FROM ctrped h INNER JOIN movfin f ON f.norc = h.nped "
                                     "WHERE %1%2 AND (h.nsite IS NULL OR h.nsite = 0) AND COALESCE(f.baixa, '') <> 'E' GROUP BY f.fpg")
                          .arg(kOrderTaken, cond);
            else if (kind == 1)
                sql = QStringLiteral("SELECT f.fpg, SUM(f.vlvencto) AS v FROM ctrped h INNER JOIN movfin f ON f.nsite = h.nsite "
                                     "WHERE %1%2 AND h.nsite > 0 AND COALESCE(f.baixa, '') <> 'E' GROUP BY f.fpg")
                          .arg(kOrderTaken, cond);
            else
                sql = QStringLiteral("SELECT f.fpg, SUM(f.vlvencto) AS v FROM ctr h INNER JOIN movfin f ON f.nped = h.nped "
                                     "WHERE %1%2 AND COALESCE(f.baixa, '') <> 'E' GROUP BY f.fpg")
                          .arg(kSale, cond);
            db::Query q(db, sql);
            q.bind(p).exec();
            while (q.next()) sums[q.str(QStringLiteral("fpg"))].produtos += q.money(QStringLiteral("v"));
        }
        r.rows = toRows(sums, [&db](const QString& k) { return nameOf(db, QStringLiteral("fpg"), k); }, false);
        break;
    }
    case SchoolSalesMode::Produtos: {
        QMap<QString, ItemSum> sums;
        // Builds one row per publisher and product over orders and sales, with returns not
        // subtracted. The publisher name comes from a LEFT JOIN, so a product without a registered
        // publisher still counts, with an empty name.
        sumItems(db, c, QStringLiteral("lv.publisher, pf.nome AS pubnome, i.nbook, lv.isbn1, lv.title"),
                 QStringLiteral(" LEFT JOIN cliforn pf ON pf.codigo = lv.publisher AND pf.tipo = 'F'"),
                 QStringLiteral("lv.publisher, pf.nome, i.nbook, lv.isbn1, lv.title"), false, sums,
                 {QStringLiteral("publisher"), QStringLiteral("pubnome"), QStringLiteral("nbook"), QStringLiteral("isbn1"), QStringLiteral("title")});
        QList<ItemSum> list = sums.values();
        // Sorted by publisher name, then title, rather than the map's key order, which starts with
        // the publisher code.
        std::stable_sort(list.begin(), list.end(), [](const ItemSum& a, const ItemSum& b) {
            const QString na = a.keyValues.value(QStringLiteral("pubnome")).toString(), nb = b.keyValues.value(QStringLiteral("pubnome")).toString();
            if (na != nb) return na < nb;
            return a.keyValues.value(QStringLiteral("title")).toString() < b.keyValues.value(QStringLiteral("title")).toString();
        });
        r.rows = report::RowSet({QStringLiteral("publisher"), QStringLiteral("pubnome"), QStringLiteral("nbook"), QStringLiteral("isbn1"),
                                 QStringLiteral("title"), QStringLiteral("qtde"), QStringLiteral("vdlista"), QStringLiteral("vendas")});
        for (const ItemSum& s : list) {
            QVariantMap m = s.keyValues;
            m.insert(QStringLiteral("qtde"), s.qtde);
            m.insert(QStringLiteral("vdlista"), QVariant::fromValue(s.lista));
            m.insert(QStringLiteral("vendas"), QVariant::fromValue(s.venda));
            r.rows.addRow(m);
        }
        // The freight only means something for the whole of the orders.
        if (c.nbook.trimmed().isEmpty() && c.editora.trimmed().isEmpty()) {
            // Freight is read from document headers with the section filter removed, so each
            // order's and sale's freight counts whatever its products. With nbook or editora set,
            // r.frete is not filled.
            SchoolSalesCriteria headers = c;
            headers.secao.clear();
            for (const Doc& d : readDocs(db, headers, false)) r.frete += d.frete;
        }
        break;
    }
    case SchoolSalesMode::Alunos: {
        QMap<QString, ItemSum> sums;
        // Sums per student over orders, sales and returns, net. The student join requires both
        // nreg and the customer code to match, so documents without such a student are left out.
        sumItems(db, c, QStringLiteral("al.serie, al.nome"),
                 QStringLiteral(" INNER JOIN alunos al ON al.nreg = h.aluno AND al.codigo = h.cliforn"), QStringLiteral("al.serie, al.nome"), true,
                 sums, {QStringLiteral("serie"), QStringLiteral("nome")});
        r.rows = report::RowSet({QStringLiteral("serie"), QStringLiteral("nome"), QStringLiteral("qtde"), QStringLiteral("vdlista"),
                                 QStringLiteral("vendas")});
        for (const ItemSum& s : sums) {   // the map's order: class, then name
            // Students whose returns cancel everything they bought (net qtde 0 or less) are not
            // listed.
            if (s.qtde <= 0) continue;
            QVariantMap m = s.keyValues;
            m.insert(QStringLiteral("qtde"), s.qtde);
            m.insert(QStringLiteral("vdlista"), QVariant::fromValue(s.lista));
            m.insert(QStringLiteral("vendas"), QVariant::fromValue(s.venda));
            r.rows.addRow(m);
        }
        break;
    }
    case SchoolSalesMode::Detalhado: {
        const QStringList cols{QStringLiteral("nped"), QStringLiteral("dtped"), QStringLiteral("publisher"), QStringLiteral("pubnome"),
                               QStringLiteral("serie"), QStringLiteral("nome"), QStringLiteral("nbook"), QStringLiteral("isbn1"),
                               QStringLiteral("title"), QStringLiteral("vendido"), QStringLiteral("entregue"), QStringLiteral("pendencia")};
        QList<QVariantMap> lines;
        // With somentePendencias, only order items still in baixa 'R' are read. Otherwise the
        // report reads order items in 'R' or 'F' plus sale items. Rows are single item lines, not
        // sums.
        for (int kind = 0; kind < (c.somentePendencias ? 1 : 2); ++kind) {
            db::Params p;
            const QString cond = schoolConditions(c, &p) + productConditions(c, &p);
            // For an order, entregue is the item's qtbaixa. For a sale it is the full qtde, so a
            // sale line never shows a pending quantity.
            const QString sql =
                QStringLiteral("SELECT h.nped, h.dtped, lv.publisher, pf.nome AS pubnome, al.serie, al.nome, i.nbook, lv.isbn1, lv.title, "
                               "i.qtde AS vendido, %1 AS entregue FROM %2 h INNER JOIN %3 i ON i.nped = h.nped "
                               "INNER JOIN livros lv ON lv.nbook = i.nbook LEFT JOIN cliforn pf ON pf.codigo = lv.publisher AND pf.tipo = 'F' "
                               "LEFT JOIN alunos al ON al.nreg = h.aluno AND al.codigo = h.cliforn WHERE %4%5")
                    .arg(kind == 0 ? QStringLiteral("i.qtbaixa") : QStringLiteral("i.qtde"), kind == 0 ? QStringLiteral("ctrped") : QStringLiteral("ctr"),
                         kind == 0 ? QStringLiteral("orc") : QStringLiteral("movcli"),
                         kind == 0 ? kOrderTaken + (c.somentePendencias ? QStringLiteral(" AND i.baixa = 'R'") : QStringLiteral(" AND i.baixa IN ('R', 'F')"))
                                   : kSale,
                         cond);
            const report::RowSet part = report::RowSet::fromSql(db, sql, p);
            for (int i = 0; i < part.rowCount(); ++i) lines << part.rowMap(i);
        }
        const auto text = [](const QVariantMap& m, const char* k) { return m.value(QLatin1String(k)).toString(); };
        r.rows = report::RowSet(cols);
        // By student: lines are sorted by series, student and title, and each gets pendencia =
        // vendido - entregue.
        if (c.porAluno) {
            std::stable_sort(lines.begin(), lines.end(), [&](const QVariantMap& a, const QVariantMap& b) {
                return std::make_tuple(text(a, "serie"), text(a, "nome"), text(a, "title")) <
                       std::make_tuple(text(b, "serie"), text(b, "nome"), text(b, "title"));
            });
            for (QVariantMap m : lines) {
                m.insert(QStringLiteral("pendencia"), m.value(QStringLiteral("vendido")).toInt() - m.value(QStringLiteral("entregue")).toInt());
                r.rows.addRow(m);
            }
        } else {
            // By product: lines are merged per (publisher name, title, nbook), keeping the first
            // line's fields with nped, dtped, serie and nome blanked. For example, lines of 3 sold
            // / 1 delivered and 2 / 2 give vendido 5, entregue 3 and pendencia 2. Rows come out in
            // the tuple's order.
            QMap<std::tuple<QString, QString, QString>, QVariantMap> byProduct;
            for (const QVariantMap& m : lines) {
                QVariantMap& acc = byProduct[{text(m, "pubnome"), text(m, "title"), text(m, "nbook")}];
                // An empty acc means the key was just created, so this first line seeds it and is
                // not added a second time.
                if (acc.isEmpty()) {
                    acc = m;
                    for (const char* k : {"nped", "dtped", "serie", "nome"}) acc.insert(QLatin1String(k), QVariant());
                    continue;
                }
                for (const char* f : {"vendido", "entregue"})
                    acc.insert(QLatin1String(f), acc.value(QLatin1String(f)).toInt() + m.value(QLatin1String(f)).toInt());
            }
            for (QVariantMap m : byProduct) {
                m.insert(QStringLiteral("pendencia"), m.value(QStringLiteral("vendido")).toInt() - m.value(QStringLiteral("entregue")).toInt());
                r.rows.addRow(m);
            }
        }
        break;
    }
    case SchoolSalesMode::Demonstrativo: {
        struct Line {
            int qtde = 0, qtdev = 0;
            Money vendas, vldev;
        };
        // Keyed by (series, student name). The LEFT JOIN puts lines without a student under an
        // empty pair, and no product filter applies in this mode.
        QMap<std::pair<QString, QString>, Line> lines;
        const QString student = QStringLiteral(" LEFT JOIN alunos al ON al.nreg = h.aluno AND al.codigo = h.cliforn");
        for (int kind = 0; kind < 3; ++kind) {
            db::Params p;
            // Returns are filtered by their own date through :dini/:dfim on dh, so the period is
            // left out of the conditions on the original sale h. The school, site and series
            // conditions still apply to h.
            const QString cond = schoolConditions(c, &p, kind != 2);
            QString sql;
            if (kind == 0)
                sql = QStringLiteral("SELECT al.serie, al.nome, SUM(i.qtde) AS qt, SUM(i.qtde * i.prunit) AS v FROM ctrped h "
                                     "INNER JOIN orc i ON i.nped = h.nped%1 WHERE %2 AND i.baixa IN ('R', 'F', 'S')%3 GROUP BY al.serie, al.nome")
                          .arg(student, kOrderTaken, cond);
            else if (kind == 1)
                sql = QStringLiteral("SELECT al.serie, al.nome, SUM(i.qtde) AS qt, SUM(i.qtde * i.prunit) AS v FROM ctr h "
                                     "INNER JOIN movcli i ON i.nped = h.nped%1 WHERE %2%3 GROUP BY al.serie, al.nome")
                          .arg(student, kSale, cond);
            else
                // Returns of the period that point at a sale line of this school's customers.
                sql = QStringLiteral("SELECT al.serie, al.nome, SUM(d.qtde) AS qt, SUM(d.vlvenda) AS v FROM ctr dh "
                                     "INNER JOIN movcli d ON d.nped = dh.nped INNER JOIN movcli i ON i.nreg = d.nregant "
                                     "INNER JOIN ctr h ON h.nped = i.nped%1 WHERE dh.op = '4' AND (dh.bx IS NULL OR dh.bx = '') AND dh.tipo = 'C' "
                                     "AND dh.dtped BETWEEN :dini AND :dfim AND h.op = '2'%2 GROUP BY al.serie, al.nome")
                          .arg(student, cond);
            if (kind == 2) {
                p.push_back({QStringLiteral(":dini"), c.inicio});
                p.push_back({QStringLiteral(":dfim"), c.fim});
            }
            db::Query q(db, sql);
            q.bind(p).exec();
            while (q.next()) {
                Line& l = lines[{q.str(QStringLiteral("serie")), q.str(QStringLiteral("nome"))}];
                // Returns go to qtdev/vldev, taken from the return line's qtde and vlvenda. They
                // are not subtracted from qtde/vendas, so a student with only returns appears with
                // qtde 0.
                if (kind == 2) {
                    l.qtdev += q.toInt(QStringLiteral("qt"));
                    l.vldev += q.money(QStringLiteral("v"));
                } else {
                    l.qtde += q.toInt(QStringLiteral("qt"));
                    l.vendas += q.money(QStringLiteral("v"));
                }
            }
        }
        r.rows = report::RowSet({QStringLiteral("serie"), QStringLiteral("nome"), QStringLiteral("qtde"), QStringLiteral("vendas"),
                                 QStringLiteral("qtdev"), QStringLiteral("vldev")});
        for (auto it = lines.begin(); it != lines.end(); ++it)
            r.rows.addRow(QVector<QVariant>{it.key().first, it.key().second, it->qtde, QVariant::fromValue(it->vendas), it->qtdev,
                                            QVariant::fromValue(it->vldev)});
        break;
    }
    case SchoolSalesMode::Auditoria: {
        // Billing of an order taken: its own finance lines, or those of its web order.
        const QString billed = QStringLiteral(
            "(SELECT SUM(f.%1) FROM movfin f WHERE f.cliforn = h.cliforn AND COALESCE(f.baixa, '') <> 'E' AND %2)");
        // orderLink takes an order's own finance lines by norc when it has no web number, or its
        // web order's lines by nsite. A sale's lines are found by nped. The subquery also requires
        // the finance line's customer to be the document's and excludes baixa 'E'.
        const QString orderLink = QStringLiteral("((COALESCE(h.nsite, 0) = 0 AND f.norc = h.nped) OR (h.nsite > 0 AND f.nsite = h.nsite))");
        const QString saleLink = QStringLiteral("f.nped = h.nped");
        report::RowSet all;
        for (int kind = 0; kind < 2; ++kind) {
            db::Params p;
            const QString cond = schoolConditions(c, &p);
            const QString link = kind == 0 ? orderLink : saleLink;
            // Orders and sales share one column list. A sale's docto is a typed NULL, and qtde
            // sums the document's items. faturado and desconto are NULL when no finance line
            // matches, because SUM over no rows is NULL.
            const QString sql =
                QStringLiteral("SELECT h.nped, h.op, h.nsite, h.dtped, h.cliforn, cf.nome AS pai, h.aluno, al.nome AS alunonome, al.serie, "
                               "%1 AS docto, h.vlped, (SELECT COALESCE(SUM(i.qtde), 0) FROM %2 i WHERE i.nped = h.nped) AS qtde, "
                               "%3 AS faturado, %4 AS desconto FROM %5 h "
                               "LEFT JOIN cliforn cf ON cf.codigo = h.cliforn AND cf.tipo = 'C' LEFT JOIN alunos al ON al.nreg = h.aluno "
                               "WHERE %6%7")
                    .arg(kind == 0 ? QStringLiteral("h.ndocto") : QStringLiteral("CAST(NULL AS VARCHAR(16))"),
                         kind == 0 ? QStringLiteral("orc") : QStringLiteral("movcli"), billed.arg(QStringLiteral("vlvencto"), link),
                         billed.arg(QStringLiteral("vldesc"), link), kind == 0 ? QStringLiteral("ctrped") : QStringLiteral("ctr"),
                         kind == 0 ? kOrderTaken : kSale, cond);
            const report::RowSet part = report::RowSet::fromSql(db, sql, p);
            // The first pass fixes the columns; the second pass's query yields the same names.
            if (all.columns().isEmpty()) all = report::RowSet(part.columns());
            for (int i = 0; i < part.rowCount(); ++i) {
                QVariantMap m = part.rowMap(i);
                // Amounts as money; a document never billed keeps an empty billed amount.
                for (const char* k : {"vlped", "faturado", "desconto"}) {
                    const QString key = QLatin1String(k);
                    // vlped and desconto always become Money. faturado does only when present, so
                    // an unbilled document stays distinct from one billed at zero.
                    if (!m.value(key).isNull() || key != u"faturado") m.insert(key, QVariant::fromValue(Money::fromVariant(m.value(key))));
                }
                if (c.soDiferencas) {
                    const QVariant fat = m.value(QStringLiteral("faturado"));
                    const Money diff = Money::fromVariant(m.value(QStringLiteral("vlped"))) - Money::fromVariant(fat) -
                                       Money::fromVariant(m.value(QStringLiteral("desconto")));
                    // With soDiferencas, a billed document whose vlped - faturado - desconto lies
                    // within Money::fromRaw(100) either way is dropped, and unbilled ones always
                    // stay. For example, vlped 100.00, faturado 95.00 and desconto 5.00 give 0, so
                    // that row is dropped.
                    if (!fat.isNull() && (diff < Money() ? -diff : diff) <= Money::fromRaw(100)) continue;
                }
                all.addRow(m);
            }
        }
        QList<QVariantMap> rows;
        for (int i = 0; i < all.rowCount(); ++i) rows << all.rowMap(i);
        const auto text = [](const QVariantMap& m, const char* k) { return m.value(QLatin1String(k)).toString(); };
        // ordem 1 sorts by parent then student, 2 by student, 3 by series then student, and any
        // other value by document number. The sort is stable, so ties keep orders ahead of sales.
        std::stable_sort(rows.begin(), rows.end(), [&](const QVariantMap& a, const QVariantMap& b) {
            switch (c.ordem) {
            case 1: return std::make_pair(text(a, "pai"), text(a, "alunonome")) < std::make_pair(text(b, "pai"), text(b, "alunonome"));
            case 2: return text(a, "alunonome") < text(b, "alunonome");
            case 3: return std::make_pair(text(a, "serie"), text(a, "alunonome")) < std::make_pair(text(b, "serie"), text(b, "alunonome"));
            default: return a.value(QStringLiteral("nped")).toInt() < b.value(QStringLiteral("nped")).toInt();
            }
        });
        r.rows = report::RowSet(all.columns());
        for (const QVariantMap& m : rows) r.rows.addRow(m);
        break;
    }
    case SchoolSalesMode::FaixaDesconto: {
        r.rows = report::RowSet({QStringLiteral("faixa"), QStringLiteral("perc"), QStringLiteral("nped"), QStringLiteral("dtped"),
                                 QStringLiteral("cliforn"), QStringLiteral("nome"), QStringLiteral("qtde"), QStringLiteral("vdlista"),
                                 QStringLiteral("vendas")});
        QList<std::pair<Doc, double>> docs;
        // Sales are read with their items here so that every document has a list value and a
        // quantity.
        for (const Doc& d : readDocs(db, c, true)) {
            // No list value means no discount.
            const double perc = d.lista == Money() ? 0.0 : (d.lista - d.produtos).ratio(d.lista) * 100.0;
            docs.push_back({d, perc});
            // frete and totalLista cover every document read, whatever its band.
            r.frete += d.frete;
            r.totalLista += d.lista;
        }
        // Rows are ordered by band, then percentage, then document number.
        std::stable_sort(docs.begin(), docs.end(), [](const auto& a, const auto& b) {
            const int fa = DiscountBand(a.second), fb = DiscountBand(b.second);
            if (fa != fb) return fa < fb;
            if (a.second != b.second) return a.second < b.second;
            return a.first.nped < b.first.nped;
        });
        for (const auto& [d, perc] : docs) {
            // Customer 000001 is shown as CONSUMIDOR without a lookup; every other customer costs
            // one name query.
            const QString nome = d.cliforn == u"000001" ? QStringLiteral("CONSUMIDOR")
                                                        : nameOf(db, QStringLiteral("cliforn"), d.cliforn, QStringLiteral(" AND tipo = 'C'"));
            r.rows.addRow(QVector<QVariant>{DiscountBand(perc), perc, d.nped, d.dtped, d.cliforn, nome, d.qtde, QVariant::fromValue(d.lista),
                                            QVariant::fromValue(d.produtos)});
        }
        break;
    }
    }
    return r;
}

}  // namespace zc::schools
