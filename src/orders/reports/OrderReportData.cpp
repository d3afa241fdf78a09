/*
 * Loads a stored firm order, quote or reservation into OrderReportData for the print layouts. load
 * reads the header from ctr (firm orders) or ctrped (op "O" or "R") and fills in the party,
 * delivery, seller and carrier. It then reads the lines from a table chosen by party type or kind.
 * addLookups completes each line with ISBN, title, description, author, publisher name and stock
 * location, and finishTotals sums the values. lines() builds the same rows from in-memory AuxPed
 * items.
 */
#include "orders/reports/OrderReportData.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/ProductLookups.h"
#include "platform/db/Query.h"

#include <QHash>

namespace zc::orders {

namespace {

// Header of a firm order; tipo picks the line table and the party type, and entrega is the
// delivery address record number.
const QString kRdSqlCtr = QStringLiteral(
    "SELECT cliforn, tipo, dtped, nf, obs, obs1, obs2, vlfrete, vlseg, vlacess, vloutros, transp, vendedor, entrega "
    "FROM ctr WHERE nped = :nped");
// Quotes and reservations share ctrped, told apart by op.
const QString kRdSqlCtrPed = QStringLiteral(
    "SELECT cliforn, dtped, obs, obs1, obs2, vloutros, vlacess, transp, vendedor, entrega "
    "FROM ctrped WHERE nped = :nped AND op = :op");
// Line tables are chosen from this fixed set, never from outside text.
QString rdLineSql(const QString& table, bool hasQtsep) {
    // When a table has no qtsep column, the query selects a literal 0 so every row still carries
    // QTSEP; reservations take this path.
    return QStringLiteral("SELECT nbook, shortn, qtde, %1 AS qtsep, prlista, prunit, desconto, vlvenda FROM %2 "
                          "WHERE nped = :nped ORDER BY nreg")
        .arg(hasQtsep ? QStringLiteral("qtsep") : QStringLiteral("0"), table);
}
// Both autor and author are read; addLookups uses author only when autor is blank.
const QString kRdSqlProduct = QStringLiteral(
    "SELECT isbn1, title, edition, ano, autor, author, publisher FROM livros WHERE nbook = :nbook");
const QString kRdSqlBase = QStringLiteral("SELECT imp_localizador FROM base");
const QString kRdSqlSeller = QStringLiteral("SELECT nome FROM vendedor WHERE codigo = :codigo");
const QString kRdSqlCarrier = QStringLiteral("SELECT nome FROM transp WHERE codigo = :codigo");
const QString kRdSqlDelivery = QStringLiteral(
    "SELECT ende, nume, comple, bairroe, cide, ufe, cepe FROM entrega WHERE nreg = :nreg");

// Trims each part and drops the blank ones, joining the rest with single spaces: {" Rua A ", "",
// "12"} becomes "Rua A 12".
QString rdJoin(const QStringList& parts) {
    QStringList out;
    for (const QString& p : parts)
        if (!p.trimmed().isEmpty()) out << p.trimmed();
    return out.join(u' ');
}

// obs is split into lines with carriage returns removed; blank lines are dropped and the others
// trimmed, then obs1 and obs2 are appended when not blank. "a\r\n\r\nb" gives "a" and "b".
QStringList rdMemo(const QString& obs, const QString& obs1, const QString& obs2) {
    QStringList memo;
    for (const QString& l : obs.split(u'\n')) {
        QString t = l;
        t.remove(u'\r');
        if (!t.trimmed().isEmpty()) memo << t.trimmed();
    }
    if (!obs1.trimmed().isEmpty()) memo << obs1.trimmed();
    if (!obs2.trimmed().isEmpty()) memo << obs2.trimmed();
    return memo;
}

}  // namespace

OrderReportService::OrderReportService(core::AppContext& ctx) : m_ctx(ctx) {}

// Column order of every row set this service builds; DESCRICAO, AUTOR, EDITORA and LOCAL get their
// values only in addLookups.
QStringList OrderReportService::lineColumns() {
    return {QStringLiteral("NBOOK"),    QStringLiteral("ISBN"),     QStringLiteral("TITULO"),    QStringLiteral("SHORTN"),
            QStringLiteral("PRLISTA"),  QStringLiteral("PRUNIT"),   QStringLiteral("QTDE"),      QStringLiteral("DESCONTO"),
            QStringLiteral("VALOR"),    QStringLiteral("QTSEP"),    QStringLiteral("LOCAL"),     QStringLiteral("DESCRICAO"),
            QStringLiteral("AUTOR"),    QStringLiteral("EDITORA")};
}

// Title, then the edition followed by " Ed", then the year, with blank parts left out: "Title",
// "3" and an empty year give "Title 3 Ed".
QString OrderReportService::quoteDescription(const QString& title, const QString& edition, const QString& year) {
    QStringList parts{title.trimmed()};
    if (!edition.trimmed().isEmpty()) parts << edition.trimmed() + QStringLiteral(" Ed");
    if (!year.trimmed().isEmpty()) parts << year.trimmed();
    return rdJoin(parts);
}

bool OrderReportService::impLocalizador() {
    db::Query b(m_ctx.db(), kRdSqlBase);
    b.exec();
    // False when base returns no row.
    return b.next() && b.flag(QStringLiteral("imp_localizador"));
}

report::RowSet OrderReportService::lines(const std::vector<AuxPed>& items) {
    report::RowSet rows(lineColumns());
    for (const AuxPed& a : items) {
        // Excluded items are skipped, so neither the printed lines nor the totals summed from them
        // include those items.
        if (a.excluded()) continue;
        QVariantMap m;
        m[QStringLiteral("NBOOK")] = a.NBOOK;
        m[QStringLiteral("ISBN")] = a.ISBN;
        m[QStringLiteral("TITULO")] = a.TITULO;
        m[QStringLiteral("SHORTN")] = a.SHORTN;
        m[QStringLiteral("PRLISTA")] = QVariant::fromValue(a.PRLISTA);
        m[QStringLiteral("PRUNIT")] = QVariant::fromValue(a.PRUNIT);
        m[QStringLiteral("QTDE")] = a.QTDE;
        m[QStringLiteral("DESCONTO")] = a.DESCONTO;
        m[QStringLiteral("VALOR")] = QVariant::fromValue(a.VALOR);
        // In-memory items have nothing recorded to separate, so QTSEP is zero.
        m[QStringLiteral("QTSEP")] = 0;
        rows.addRow(m);
    }
    addLookups(rows);
    return rows;
}

void OrderReportService::addLookups(report::RowSet& rows) {
    struct Product { QString isbn, title, descricao, autor, editora, local; };
    // Caches one lookup per distinct nbook, so a product that appears on several lines is queried
    // only once per call.
    QHash<QString, Product> cache;
    report::RowSet out(lineColumns());
    for (int r = 0; r < rows.rowCount(); ++r) {
        QVariantMap m = rows.rowMap(r);
        const QString nbook = m.value(QStringLiteral("NBOOK")).toString();
        auto it = cache.find(nbook);
        if (it == cache.end()) {
            Product p;
            db::Query q(m_ctx.db(), kRdSqlProduct);
            q.bind(QStringLiteral(":nbook"), nbook).exec();
            // For a product missing from livros, ISBN, title, description, author and publisher
            // stay empty, but the stock location is still looked up.
            if (q.next()) {
                p.isbn = q.str(QStringLiteral("isbn1")).trimmed();
                p.title = q.str(QStringLiteral("title")).trimmed();
                p.descricao = quoteDescription(p.title, q.str(QStringLiteral("edition")), q.str(QStringLiteral("ano")));
                const QString autor = q.str(QStringLiteral("autor")).trimmed();
                p.autor = autor.isEmpty() ? q.str(QStringLiteral("author")).trimmed() : autor;
                p.editora = core::SupplierName(m_ctx.db(), q.str(QStringLiteral("publisher")).trimmed()).trimmed();
            }
            p.local = core::GetStockLocation(m_ctx, nbook).trimmed();
            it = cache.insert(nbook, p);
        }
        // Values already on the row take priority; the lookup fills only a blank ISBN or TITULO.
        if (m.value(QStringLiteral("ISBN")).toString().isEmpty()) m[QStringLiteral("ISBN")] = it->isbn;
        if (m.value(QStringLiteral("TITULO")).toString().isEmpty()) m[QStringLiteral("TITULO")] = it->title;
        // DESCRICAO falls back to the row's TITULO when the product gave no description.
        m[QStringLiteral("DESCRICAO")] = it->descricao.isEmpty() ? m.value(QStringLiteral("TITULO")).toString() : it->descricao;
        m[QStringLiteral("AUTOR")] = it->autor;
        m[QStringLiteral("EDITORA")] = it->editora;
        m[QStringLiteral("LOCAL")] = it->local;
        out.addRow(m);
    }
    // The rebuilt set, with every lookup column filled, replaces the caller's rows.
    rows = std::move(out);
}

void OrderReportService::fillParty(OrderReportData& d, const QString& tipo, const QString& code) {
    // The code is kept even when no party is found, so the title block still shows it.
    d.codigo = code.trimmed();
    const auto p = core::OpenPartyByCode(m_ctx.db(), tipo, code);
    if (!p) return;
    d.nome = p->nome.trimmed();
    d.contato = p->contato.trimmed();
    d.tel = p->tel.trimmed();
    d.fax = p->fax.trimmed();
    d.cgc = p->cgc.trimmed();
    // Address in the order street, number, complement, district, postcode, city, state; blank
    // parts are dropped.
    d.endereco = rdJoin({p->endereco, p->num, p->complemento, p->bairro, p->cep, p->cidade, p->estado});
}

void OrderReportService::fillDelivery(OrderReportData& d, const QVariant& entrega) {
    // A null or non-positive entrega means no delivery address, and d.entrega stays empty.
    if (entrega.isNull() || entrega.toInt() <= 0) return;
    db::Query q(m_ctx.db(), kRdSqlDelivery);
    q.bind(QStringLiteral(":nreg"), entrega.toInt()).exec();
    if (!q.next()) return;
    d.entrega = rdJoin({q.str(QStringLiteral("ende")), q.str(QStringLiteral("nume")), q.str(QStringLiteral("comple")),
                        q.str(QStringLiteral("bairroe")), q.str(QStringLiteral("cepe")), q.str(QStringLiteral("cide")),
                        q.str(QStringLiteral("ufe"))});
}

// tbruto is the sum of the lines' VALOR and tnf adds toutros: 100.00 of lines and 15.50 of other
// costs give 115.50.
void OrderReportService::finishTotals(OrderReportData& d) {
    d.tbruto = Money();
    const int c = d.lines.indexOf(QStringLiteral("VALOR"));
    for (int r = 0; r < d.lines.rowCount(); ++r) d.tbruto += Money::fromVariant(d.lines.value(r, c));
    d.tnf = d.tbruto + d.toutros;
}

std::optional<OrderReportData> OrderReportService::load(StoredOrder kind, int nped, const QString& modeWord) {
    db::Connection& db = m_ctx.db();
    OrderReportData d;
    // For example, modeWord "Pedido" and nped 42 give "Pedido Nº: 42".
    d.titulo = modeWord + QStringLiteral(" Nº: ") + QString::number(nped);
    d.impLocalizador = impLocalizador();
    // Customer by default; the quote and reservation headers carry no tipo.
    QString table, tipo = QStringLiteral("C");
    QVariant entrega;
    bool hasQtsep = true;
    if (kind == StoredOrder::Firm) {
        db::Query h(db, kRdSqlCtr);
        h.bind(QStringLiteral(":nped"), nped).exec();
        if (!h.next()) return std::nullopt;
        tipo = h.str(QStringLiteral("tipo")).trimmed();
        // The table is picked before the blank-tipo default: F gives movfor, X gives movfil, and
        // anything else, blank included, gives movcli.
        table = tipo == u"F" ? QStringLiteral("movfor") : tipo == u"X" ? QStringLiteral("movfil") : QStringLiteral("movcli");
        // A blank tipo is treated as a customer for the party lookup.
        if (tipo.isEmpty()) tipo = QStringLiteral("C");
        fillParty(d, tipo, h.str(QStringLiteral("cliforn")));
        d.dtEmissao = h.date(QStringLiteral("dtped"));
        // Note text is set only for a positive note number; otherwise it stays empty and the title
        // shows no note.
        if (h.toInt(QStringLiteral("nf")) > 0) d.nf = QStringLiteral("NF: ") + QString::number(h.toInt(QStringLiteral("nf")));
        // Firm orders add freight, insurance, accessory and other costs; quotes and reservations
        // add only other and accessory costs.
        d.toutros = h.money(QStringLiteral("vlfrete")) + h.money(QStringLiteral("vlseg")) + h.money(QStringLiteral("vlacess")) +
                    h.money(QStringLiteral("vloutros"));
        d.memo = rdMemo(h.str(QStringLiteral("obs")), h.str(QStringLiteral("obs1")), h.str(QStringLiteral("obs2")));
        entrega = h.value(QStringLiteral("entrega"));
    } else {
        db::Query h(db, kRdSqlCtrPed);
        h.bind(QStringLiteral(":nped"), nped)
            .bind(QStringLiteral(":op"), kind == StoredOrder::Quote ? QStringLiteral("O") : QStringLiteral("R"))
            .exec();
        if (!h.next()) return std::nullopt;
        table = kind == StoredOrder::Quote ? QStringLiteral("orc") : QStringLiteral("reserva");
        // Only the quote table has qtsep; reservation lines get a constant 0.
        hasQtsep = kind == StoredOrder::Quote;
        fillParty(d, tipo, h.str(QStringLiteral("cliforn")));
        d.dtEmissao = h.date(QStringLiteral("dtped"));
        d.toutros = h.money(QStringLiteral("vloutros")) + h.money(QStringLiteral("vlacess"));
        d.memo = rdMemo(h.str(QStringLiteral("obs")), h.str(QStringLiteral("obs1")), h.str(QStringLiteral("obs2")));
        entrega = h.value(QStringLiteral("entrega"));
        const QString vend = h.str(QStringLiteral("vendedor")).trimmed();
        if (!vend.isEmpty()) {
            db::Query v(db, kRdSqlSeller);
            v.bind(QStringLiteral(":codigo"), vend).exec();
            // Seller's name, or the code itself when no seller row matches.
            d.vendedor = v.next() ? v.str(QStringLiteral("nome")).trimmed() : vend;
        }
        const QString tr = h.str(QStringLiteral("transp")).trimmed();
        if (!tr.isEmpty()) {
            db::Query t(db, kRdSqlCarrier);
            t.bind(QStringLiteral(":codigo"), tr).exec();
            // "code - name", or the code alone when no carrier row matches.
            d.transp = t.next() ? tr + QStringLiteral(" - ") + t.str(QStringLiteral("nome")).trimmed() : tr;
        }
    }
    // The delivery address is looked up for both header kinds, from whichever entrega was read.
    fillDelivery(d, entrega);

    report::RowSet rows(lineColumns());
    db::Query l(db, rdLineSql(table, hasQtsep));
    l.bind(QStringLiteral(":nped"), nped).exec();
    // Lines arrive in nreg order, which is the print order.
    while (l.next()) {
        QVariantMap m;
        m[QStringLiteral("NBOOK")] = l.str(QStringLiteral("nbook")).trimmed();
        m[QStringLiteral("SHORTN")] = l.str(QStringLiteral("shortn")).trimmed();
        m[QStringLiteral("QTDE")] = l.toInt(QStringLiteral("qtde"));
        m[QStringLiteral("QTSEP")] = l.toInt(QStringLiteral("qtsep"));
        m[QStringLiteral("PRLISTA")] = QVariant::fromValue(l.money(QStringLiteral("prlista")));
        m[QStringLiteral("PRUNIT")] = QVariant::fromValue(l.money(QStringLiteral("prunit")));
        m[QStringLiteral("DESCONTO")] = l.toDouble(QStringLiteral("desconto"));
        m[QStringLiteral("VALOR")] = QVariant::fromValue(l.money(QStringLiteral("vlvenda")));
        rows.addRow(m);
    }
    addLookups(rows);
    d.lines = std::move(rows);
    // Totals are taken after the lookups, from the final rows.
    finishTotals(d);
    return d;
}

std::optional<OrderReportData> OrderReportService::loadPickingList(int nped) {
    // A picking list is a quote load, so it returns nullopt when the quote is missing; its title
    // drops the mode word, because the layout prints its own heading.
    auto d = load(StoredOrder::Quote, nped, QString());
    if (d) d->titulo = QStringLiteral("Nº: ") + QString::number(nped);
    return d;
}

}  // namespace zc::orders
