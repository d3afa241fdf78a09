/*
 * Builds the customer card by running one query per section and filling a CustomerCard.
 * LoadCustomerCard reads the open receivables and their sums, then calls reservations,
 * productLines and financeLines, which fill their parts of the card in place or through
 * out-parameters (the totals and the final balance), and then reads students, school, notes,
 * messages, contacts and credits. CardOperationName and AddToCardTotals turn each product row's
 * raw codes into a display name and into totals, while CountProductLines counts again from those
 * display names. AddCustomerNote is the one function that writes, inserting a service note.
 */
#include "parties/CustomerCard.h"

#include "core/AppContext.h"
#include "core/OperationCodes.h"
#include "core/ProductLookups.h"
#include "platform/db/Query.h"

#include <QHash>
#include <algorithm>

namespace zc::parties {

namespace {

const QString kC = QStringLiteral(":c");

// Every text column goes through here, so padded values compare and display without trailing
// spaces.
QString trimmed(const db::Query& q, const char* column) { return q.str(QLatin1String(column)).trimmed(); }

// Each row is also added to totals by its raw operation code, so the totals cover every document
// since start; the lines come back in date order.
std::vector<CardProductLine> productLines(core::AppContext& ctx, const QString& code, const QDate& start,
                                          CardTotals& totals) {
    const QString baseObs = core::ReadBaseObs(ctx.db());
    const core::DescriptionSettings desc = core::ReadDescriptionSettings(ctx);
    // Documents dated strictly after start where the customer is either the buyer or the event
    // customer (cgr); items without a product row still come through the left join, with empty
    // descriptions.
    db::Query q(ctx.db(), QStringLiteral(
        "SELECT ctr.dtped, ctr.filial, ctr.op, ctr.nped, ctr.usuario, ctr.vendedor, ctr.obs, ctr.bx, ctr.nf, "
        "mov.nbook, mov.qtde, mov.opant, mov.prunit, mov.qtbaixa, mov.baixa, lv.author, lv.title, lv.edition "
        "FROM ctr INNER JOIN movcli mov ON ctr.nped = mov.nped LEFT JOIN livros lv ON lv.nbook = mov.nbook "
        "WHERE ctr.dtped > :d AND (ctr.cliforn = :c OR ctr.cgr = :c2) AND ctr.tipo = 'C' ORDER BY ctr.nped, mov.nreg"));
    q.bind(QStringLiteral(":d"), start).bind(kC, code).bind(QStringLiteral(":c2"), code).exec();
    std::vector<CardProductLine> lines;
    while (q.next()) {
        CardProductLine l;
        l.data = db::Query::toDate(q.value(QStringLiteral("dtped")));
        l.filial = trimmed(q, "filial");
        l.nbook = trimmed(q, "nbook");
        l.nome = core::ProductDisplayLine(desc, trimmed(q, "author"), trimmed(q, "title"), trimmed(q, "edition"), QString());
        l.nped = q.toInt(QStringLiteral("nped"));
        // A negative note number is kept as 0, which means no note.
        l.nf = std::max(0, q.toInt(QStringLiteral("nf")));
        const QString op = trimmed(q, "op");
        l.op = CardOperationName(op, trimmed(q, "bx"), trimmed(q, "opant"), trimmed(q, "baixa"), q.str(QStringLiteral("obs")),
                                 baseObs);
        l.qtde = q.toInt(QStringLiteral("qtde"));
        l.qtbaixa = q.toInt(QStringLiteral("qtbaixa"));
        const QString seller = trimmed(q, "vendedor");
        // The seller is shown when set; otherwise the user who entered the document is shown.
        l.usuario = seller.isEmpty() ? trimmed(q, "usuario") : seller;
        l.baixa = !trimmed(q, "baixa").isEmpty();
        AddToCardTotals(totals, op, l.qtde, l.qtbaixa, q.money(QStringLiteral("prunit")));
        lines.push_back(std::move(l));
    }
    // The stable sort keeps the query's order (document, then item), so lines of one date and
    // document stay in item order.
    std::stable_sort(lines.begin(), lines.end(), [](const CardProductLine& a, const CardProductLine& b) {
        return a.data != b.data ? a.data < b.data : a.nped < b.nped;
    });
    return lines;
}

std::vector<CardFinanceLine> financeLines(db::Connection& db, const QString& code, Money& saldo) {
    db::Query q(db, QStringLiteral("SELECT * FROM caixa WHERE cliforn = :c ORDER BY nped, nreg"));
    q.bind(kC, code).exec();
    std::vector<CardFinanceLine> lines;
    while (q.next()) {
        CardFinanceLine l;
        l.data = db::Query::toDate(q.value(QStringLiteral("data")));
        l.dtvencto = db::Query::toDate(q.value(QStringLiteral("dtvencto")));
        l.filial = trimmed(q, "filial");
        l.descricao = trimmed(q, "descricao");
        l.ndocto = trimmed(q, "ndocto");
        l.dc = trimmed(q, "dc");
        l.nped = q.toInt(QStringLiteral("nped"));
        l.nreg = q.toInt(QStringLiteral("nreg"));
        const Money v = q.money(QStringLiteral("valor"));
        // Only dc "C" is a credit; any other mark, blank included, counts as a debit.
        if (l.dc == QLatin1String("C")) l.cred = v;
        else l.deb = v;
        lines.push_back(std::move(l));
    }
    // Sorted by date, then entry number, before the balance is run, so the balance follows the
    // calendar rather than the query's document order.
    std::stable_sort(lines.begin(), lines.end(), [](const CardFinanceLine& a, const CardFinanceLine& b) {
        return a.data != b.data ? a.data < b.data : a.nreg < b.nreg;
    });
    // Reset so the out-parameter holds only this customer's final balance; a debit of 100 followed
    // by a credit of 30 puts 100 and then 70 on the lines and leaves 70 at the end.
    saldo = Money();
    for (CardFinanceLine& l : lines) {
        saldo = saldo + l.deb - l.cred;
        l.saldo = saldo;
    }
    return lines;
}

void reservations(core::AppContext& ctx, const QString& code, bool separated, CustomerCard& card) {
    db::Connection& db = ctx.db();
    const core::DescriptionSettings desc = core::ReadDescriptionSettings(ctx);
    // Twelve columns, filled in this same order by addRow below.
    card.reservations = report::RowSet({QStringLiteral("dtped"), QStringLiteral("filial"), QStringLiteral("nped"),
                                        QStringLiteral("op"), QStringLiteral("usuario"), QStringLiteral("nbook"),
                                        QStringLiteral("title"), QStringLiteral("qtde"), QStringLiteral("qtsep"),
                                        QStringLiteral("prunit"), QStringLiteral("dtpedff"), QStringLiteral("fornec")});
    // Items of open reservations and reserved quote items, with the product's description.
    db::Query q(db, QStringLiteral(
        "SELECT h.dtped, h.filial, h.nped, h.op, h.usuario, i.nbook, i.qtde - COALESCE(i.qtbaixa, 0) AS qtde, "
        "i.qtsep, i.prunit, lv.author, lv.title, lv.edition "
        "FROM ctrped h INNER JOIN orc i ON i.nped = h.nped LEFT JOIN livros lv ON lv.nbook = i.nbook "
        "WHERE h.cliforn = :c AND h.op = 'O' AND i.baixa = 'R' "
        "UNION ALL "
        "SELECT h.dtped, h.filial, h.nped, h.op, h.usuario, i.nbook, i.qtde - COALESCE(i.qtbaixa, 0) AS qtde, "
        "0 AS qtsep, i.prunit, lv.author, lv.title, lv.edition "
        "FROM ctrped h INNER JOIN reserva i ON i.nped = h.nped LEFT JOIN livros lv ON lv.nbook = i.nbook "
        "WHERE h.cliforn = :c2 AND h.op = 'R' AND (i.baixa IS NULL OR i.baixa = '') "
        "ORDER BY 1, 3"));
    // The open quantity is the quantity ordered less the quantity written off; quote items carry
    // their separated quantity, while reservations always carry 0. Rows come sorted by date, then
    // document.
    q.bind(kC, code).bind(QStringLiteral(":c2"), code).exec();
    // The open supplier order already sent for a reserved product: its date and supplier.
    db::Query ff(db, QStringLiteral(
        "SELECT ctrped.dtped, ff.shortn FROM (ctrped INNER JOIN pedfor ON ctrped.nped = pedfor.nped) "
        "INNER JOIN cliforn ff ON (ctrped.cliforn = ff.codigo AND ff.tipo = 'F') "
        "WHERE ctrped.env = 'E' AND pedfor.nbook = :n AND (pedfor.baixa IS NULL OR pedfor.baixa = '') "
        "ORDER BY ctrped.dtped, ctrped.nped LIMIT 1"));
    // Caches the supplier order per product, so the supplier query runs once for each distinct
    // product rather than once per row; a product with no open sent order maps to two null values.
    QHash<QString, std::pair<QVariant, QVariant>> supplierOrders;
    while (q.next()) {
        const QString nbook = trimmed(q, "nbook");
        if (!supplierOrders.contains(nbook)) {
            ff.bind(QStringLiteral(":n"), nbook).exec();
            // ff is bound again and run again for each new product, and only its first row, the
            // earliest open sent order, is used.
            supplierOrders.insert(nbook, ff.next() ? std::make_pair(QVariant(db::Query::toDate(ff.value(0))), QVariant(ff.str(QStringLiteral("shortn")).trimmed()))
                                                   : std::make_pair(QVariant(), QVariant()));
        }
        const auto& [dtff, fornec] = supplierOrders.value(nbook);
        const int qtde = q.toInt(QStringLiteral("qtde"));
        // Without the separated edition, the separated quantity stays out of the totals and its
        // cell is null rather than 0.
        const int qtsep = separated ? q.toInt(QStringLiteral("qtsep")) : 0;
        const Money prunit = q.money(QStringLiteral("prunit"));
        card.reservations.addRow({db::Query::toDate(q.value(QStringLiteral("dtped"))), trimmed(q, "filial"),
                                  q.toInt(QStringLiteral("nped")), trimmed(q, "op"), trimmed(q, "usuario"), nbook,
                                  core::ProductDisplayLine(desc, trimmed(q, "author"), trimmed(q, "title"), trimmed(q, "edition"), QString()),
                                  qtde, separated ? QVariant(qtsep) : QVariant(), QVariant::fromValue(prunit), dtff, fornec});
        card.qtReservado += qtde;
        card.qtSeparado += qtsep;
        // Values are unit price times quantity: 3 reserved and 1 separated at 10 add 30 and 10.
        card.vlReservado = card.vlReservado + prunit * int64_t(qtde);
        card.vlSeparado = card.vlSeparado + prunit * int64_t(qtsep);
    }
}

}  // namespace

QString CardOperationName(const QString& op, const QString& bx, const QString& opant, const QString& baixa,
                          const QString& obs, const QString& baseObs) {
    QString name;
    // A cancelled document (op "0") takes its name from the previous operation, with "Canc" in
    // front; a document whose bx is "0" gets "Canc" after the name instead.
    if (op == QLatin1String("0")) name = QStringLiteral("Canc") + core::HistoryOperationName(opant, baixa, {}, baseObs);
    else if (bx == QLatin1String("0")) name = core::HistoryOperationName(opant, baixa, {}, baseObs) + QStringLiteral("Canc");
    else name = core::HistoryOperationName(op, opant, {}, baseObs);
    // The symbolic event return is recognised by the exact observation text, and it overrides any
    // name chosen above.
    if (obs == QStringLiteral("Retorno Simbólico de Evento")) name = QStringLiteral("RetSimbCgr");
    // A name longer than ten characters keeps only its first ten, so an appended "Canc" can be
    // partly cut off.
    return name.left(10);
}

void AddToCardTotals(CardTotals& t, const QString& op, int qtde, int qtbaixa, Money prunit) {
    // qtde 5 with 2 written off at a price of 10 adds 3 and 30 to the matching totals.
    const int open = qtde - qtbaixa;
    // Operation codes not listed below, cancellations ("0") included, add nothing.
    if (op == QLatin1String("1")) {
        t.qtExame += open;
        t.vExame = t.vExame + prunit * int64_t(open);
    } else if (op == QLatin1String("E")) {
        t.qtCongr += open;
        t.vCongr = t.vCongr + prunit * int64_t(open);
    } else if (op == QLatin1String("2") || op == QLatin1String("L") || op == QLatin1String("N")) {
        t.qtVendas += open;
        t.vVendas = t.vVendas + prunit * int64_t(open);
    } else if (op == QLatin1String("I")) {
        // A future-delivery sale counts whole, whatever has been delivered.
        t.qtVendas += qtde;
        t.vVendas = t.vVendas + prunit * int64_t(qtde);
    }
}

// Works from display names, so it sees only what CardOperationName produced: names starting with
// Exame, EnvCongr, Venda or Vda. The values stay zero.
CardTotals CountProductLines(const std::vector<CardProductLine>& lines, const QString& nbook) {
    CardTotals t;
    for (const CardProductLine& l : lines) {
        if (l.nbook != nbook) continue;
        const int open = l.qtde - l.qtbaixa;
        if (l.op.startsWith(QLatin1String("Exame"))) t.qtExame += open;
        else if (l.op.startsWith(QLatin1String("EnvCongr"))) t.qtCongr += open;
        else if (l.op.startsWith(QLatin1String("Venda")) || l.op.startsWith(QLatin1String("Vda"))) t.qtVendas += open;
    }
    return t;
}

CustomerCard LoadCustomerCard(core::AppContext& ctx, const QString& code, const QDate& start, bool separated) {
    db::Connection& db = ctx.db();
    CustomerCard card;
    // One parameter list, the customer code under :c, is reused by every section keyed on it.
    const db::Params c{{kC, code}};
    // The list includes nominal instalments while the sums below leave them out, so the totals can
    // fall short of the listed amounts.
    card.receivables = report::RowSet::fromSql(
        db, QStringLiteral("SELECT * FROM movfin WHERE cliforn = :c AND tipo = 'C' AND baixa = 'N' "
                           "AND fpg IN ('BR', 'DC', 'BS', 'RR', 'BX') ORDER BY dtpgto, nreg"), c);
    {
        db::Query q(db, QStringLiteral(
            "SELECT SUM(vlvencto) AS tbruto, SUM(vlpgto) AS total, SUM(vlacresc) AS acresc, SUM(vldesc) AS desconto "
            "FROM movfin WHERE cliforn = :c AND tipo = 'C' AND baixa = 'N' AND fpg IN ('BR', 'BS', 'BX', 'DC', 'RR') "
            "AND nominal IS NULL"));
        q.bind(kC, code).exec();
        if (q.next()) {
            card.tBruto = q.money(QStringLiteral("tbruto"));
            card.total = q.money(QStringLiteral("total"));
            card.acresc = q.money(QStringLiteral("acresc"));
            card.desconto = q.money(QStringLiteral("desconto"));
        }
    }
    // reservations fills the card's reservation totals; productLines returns its list and fills
    // card.totals; financeLines sets vSaldo.
    reservations(ctx, code, separated, card);
    card.products = productLines(ctx, code, start, card.totals);
    card.finance = financeLines(db, code, card.vSaldo);
    card.students = report::RowSet::fromSql(db, QStringLiteral("SELECT * FROM alunos WHERE codigo = :c ORDER BY nreg"), c);
    // The school is stored as another customer's code, and the heading is set only when that code
    // is found as a customer.
    const QString school =
        db.scalar(QStringLiteral("SELECT instituicao FROM cliforn WHERE codigo = :c AND tipo = 'C'"), c).toString().trimmed();
    if (!school.isEmpty()) {
        const QVariant name = db.scalar(QStringLiteral("SELECT nome FROM cliforn WHERE codigo = :s AND tipo = 'C'"),
                                        {{QStringLiteral(":s"), school}});
        if (!name.isNull()) card.schoolHeading = QStringLiteral("Escola: ") + school + QStringLiteral(" - ") + name.toString().trimmed();
    }
    card.notes = report::RowSet::fromSql(
        db, QStringLiteral("SELECT o.dtcad, o.cliente, o.usuario, o.assunto, o.obs, o.flag, a.nome FROM obs_cli o "
                           "LEFT JOIN obs_assunto a ON a.codigo = o.assunto WHERE o.cliente = :c ORDER BY o.dtcad"), c);
    card.messages = report::RowSet::fromSql(
        db, QStringLiteral("SELECT * FROM wa_log WHERE cliforn = :c ORDER BY dt_msg, id_msg"), c);
    card.contacts = report::RowSet::fromSql(
        db, QStringLiteral("SELECT * FROM contatos WHERE codigo = :c AND tipo = 'C' ORDER BY nreg"), c);
    card.credits = report::RowSet::fromSql(
        db, QStringLiteral("SELECT * FROM credcl WHERE cliforn = :c AND baixa = 'N' ORDER BY nreg"), c);
    {
        // disponivel is the sum of each open credit less what has been drawn on it.
        db::Query q(db, QStringLiteral("SELECT SUM(credito) AS credito, SUM(vlbaixa) AS empenhado, SUM(credito - vlbaixa) AS saldo "
                                       "FROM credcl WHERE cliforn = :c AND baixa = 'N'"));
        q.bind(kC, code).exec();
        if (q.next()) {
            card.credito = q.money(QStringLiteral("credito"));
            card.empenhado = q.money(QStringLiteral("empenhado"));
            card.disponivel = q.money(QStringLiteral("saldo"));
        }
    }
    return card;
}

void AddCustomerNote(core::AppContext& ctx, const QString& customer, const QString& subject, const QString& text, bool flag) {
    // Stamped with the context clock's date and time, with the user name cut to ten characters.
    ctx.db().execute(QStringLiteral("INSERT INTO obs_cli (dtcad, cliente, usuario, assunto, obs, flag) VALUES (:d, :c, :u, :a, :o, :f)"),
                     {{QStringLiteral(":d"), ctx.clock().pegaDataHora()}, {QStringLiteral(":c"), customer},
                      {QStringLiteral(":u"), ctx.session().vUsuario.left(10)}, {QStringLiteral(":a"), subject},
                      {QStringLiteral(":o"), text}, {QStringLiteral(":f"), flag}});
}

}  // namespace zc::parties
