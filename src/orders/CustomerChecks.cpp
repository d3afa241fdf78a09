/*
 * Runs the counter's customer checks and reads a customer's or supplier's earlier documents,
 * pending orders, students and parties with SQL on the context's connection. SelecionaCli is the
 * main path: it opens the party and student, then returns at the first step that refuses, with
 * accepted still false. Only when every step passes does it fill the defaults and balances and set
 * accepted. The lookups turn their rows into headers through ExamHeaderFromRow and
 * PendingHeaderFromRow. Several of them filter by the session's branch (vFilial).
 */
#include "orders/CustomerChecks.h"

#include "core/CounterModeWord.h"
#include "core/IcmsTaxpayer.h"
#include "core/AppContext.h"
#include "core/CustomerCredit.h"
#include "core/Interaction.h"
#include "core/PartyLookups.h"
#include "orders/PartyCredit.h"
#include "platform/db/Query.h"

namespace zc::orders {

// A customer's exam header as the exam queries return it; the document time wins over the order date.
core::ExamHeader ExamHeaderFromRow(const db::Query& q) {
    core::ExamHeader h;
    h.nped = q.toInt(QStringLiteral("nped"));
    h.op = q.str(QStringLiteral("op"));
    h.filial = q.str(QStringLiteral("filial"));
    h.vendedor = q.str(QStringLiteral("vendedor"));
    // The party type is set here, not read from the row, so every caller's headers carry "C".
    h.tipo = QStringLiteral("C");
    h.dtped = q.dateTime(QStringLiteral("dt_docto"));
    // When dt_docto is null the QDateTime is invalid, and the order date at midnight (QTime() is
    // 00:00) takes its place.
    if (!h.dtped.isValid()) h.dtped = QDateTime(q.date(QStringLiteral("dtped")), QTime());
    h.NF = q.toInt(QStringLiteral("nf"));
    return h;
}

core::PendingHeader PendingHeaderFromRow(const db::Query& q) {
    core::PendingHeader h;
    h.nped = q.toInt(QStringLiteral("nped"));
    h.Op = q.str(QStringLiteral("op"));
    h.conf = q.str(QStringLiteral("conf"));
    h.nsite = q.toInt(QStringLiteral("nsite"));
    // ctrped rows carry only a date, so the time part is always midnight.
    h.dtped = QDateTime(q.date(QStringLiteral("dtped")), QTime());
    h.travapr = q.flag(QStringLiteral("travapr"));
    return h;
}

namespace {

// Open (baixa 'N') customer instalments due strictly before :d, for the listed payment methods
// only. SUM yields NULL when no row matches.
const QString kSqlOverdue = QStringLiteral(
    "SELECT SUM(vlpgto) FROM movfin WHERE cliforn = :c AND tipo = 'C' AND baixa = 'N' AND dtpgto < :d "
    "AND fpg IN ('BR', 'RR', 'DC', 'BS', 'BX')");
// Counts undelivered lines (baixa NULL) of the customer's operation 'I' orders.
const QString kSqlFutureLines = QStringLiteral(
    "SELECT COUNT(*) FROM movcli m INNER JOIN ctr c ON c.nped = m.nped "
    "WHERE c.cliforn = :c AND c.op = 'I' AND m.baixa IS NULL");
// Open (bx NULL or empty) operation '1' documents of the customer at one branch, by order number.
// These are the exam list that SelecionaCli loads for sales.
const QString kSqlExamHeaders = QStringLiteral(
    "SELECT nped, op, filial, vendedor, tipo, dt_docto, dtped, nf FROM ctr "
    "WHERE cliforn = :c AND op = '1' AND filial = :f AND (bx IS NULL OR bx = '') ORDER BY nped");
const QString kSqlSeller = QStringLiteral("SELECT codigo FROM vendedor WHERE codigo = :v");
const QString kSqlLastSaleDate = QStringLiteral(
    "SELECT MAX(dtped) FROM ctr WHERE cliforn = :c AND op IN ('2', 'I', 'L') AND (bx IS NULL OR bx <> '0')");
const QString kSqlLastSaleValue = QStringLiteral(
    "SELECT SUM(vlped) FROM ctr WHERE cliforn = :c AND op IN ('2', 'I', 'L') AND dtped = :d AND (bx IS NULL OR bx <> '0')");

const QString kCaptionAlert = QStringLiteral("Atenção!");
const QString kCaptionStop = QStringLiteral("Atenção!!!");
const QString kSeeFinance = QStringLiteral("Por favor, procurar Depto Financeiro.");

// True only for a one-character op found in codes. isOneOf("I", "2IL") is true, but isOneOf("IL",
// "2IL") and isOneOf("", "2IL") are false.
bool isOneOf(const QString& op, const char* codes) {
    return op.size() == 1 && QString::fromLatin1(codes).contains(op);
}


}  // namespace

// With tolerance 3, an instalment due 4 days ago counts as overdue and one due 3 days ago does
// not. A tolerance of 0 or below makes anything due before today overdue.
QDate OverdueReferenceDate(const QDate& today, int toleranceDays) {
    return toleranceDays < 1 ? today : today.addDays(-toleranceDays);
}

Money OverdueReceivables(core::AppContext& ctx, const QString& customer, const QDate& before) {
    return Money::fromVariant(
        ctx.db().scalar(kSqlOverdue, {{QStringLiteral(":c"), customer}, {QStringLiteral(":d"), before}}));
}

int PendingFutureDeliveryLines(core::AppContext& ctx, const QString& customer) {
    return ctx.db().scalar(kSqlFutureLines, {{QStringLiteral(":c"), customer}}).toInt();
}

// Only a sale ("2") and a sale return ("4") are open to the anonymous consumer.
bool ConsumerAllowed(const QString& vOp) { return vOp == QLatin1String("2") || vOp == QLatin1String("4"); }

CustomerCheckOutcome SelecionaCli(core::AppContext& ctx, core::Interaction& ui, const CounterSettings& settings,
                                  const CustomerCheckInput& in) {
    CustomerCheckOutcome out;
    db::Connection& db = ctx.db();
    const QString& op = in.vOp;
    // Event-sales mode skips the future-delivery question and the exam list.
    const bool eventSales = core::CounterModeWordOf(in.modeWord) == core::CounterModeWord::VendaCgr;

    // The student and school are read before any check, so a refused outcome still carries them.
    if (in.aluno > 0) {
        out.student = core::OpenStudent(db, in.customer, in.aluno);
        if (out.student) out.schoolName = core::CustomerName(db, out.student->escola);
    }
    out.party = core::OpenPartyByCode(db, QStringLiteral("C"), in.customer);
    // With no party row, the code stands in for the name in the messages, and the later steps run
    // without party data.
    const QString name = out.party ? out.party->nome : in.customer;

    // The bureau flag, the overdue checks and the limit apply only in check mode. The
    // future-delivery question below is asked in both modes.
    if (in.check && out.party && out.party->spc) {
        ui.inform(kCaptionStop, name + QStringLiteral("\rEste cliente tem registro no SPC/SERASA.\r") + kSeeFinance,
                  core::Interaction::Icon::Error);
        return out;
    }

    const QDate today = ctx.clock().pegaData();
    // The overdue amount is always filled, even when nothing is checked.
    out.overdue = OverdueReceivables(ctx, in.customer, OverdueReferenceDate(today, settings.tolatraso));
    if (out.overdue > Money() && in.check) {
        if (settings.bloqatraso && isOneOf(op, "2IL")) {
            ui.inform(kCaptionStop, name + QStringLiteral("\rEste cliente tem valores em atraso.\r") + kSeeFinance,
                      core::Interaction::Icon::Error);
            return out;
        }
        if (!ui.ask(kCaptionAlert, name + QStringLiteral("\rEste cliente tem valores em atraso.\rContinuar a operação?.")))
            return out;
    }

    if (isOneOf(op, "2I") && !eventSales && PendingFutureDeliveryLines(ctx, in.customer) > 0) {
        if (!ui.ask(kCaptionAlert,
                    name + QStringLiteral("\rEste cliente tem Vendas com Entrega Futura.\rContinuar a operação?.")))
            return out;
    }

    // These balances are filled before the limit check, which compares saldoExame and saldoAberto
    // with the party's limit. With no party the limit is an empty Money.
    out.saldoAberto = core::CustomerOpenReceivables(ctx, in.customer);
    out.saldoExame = core::OrderTotalWithExamItems(in.orderTotal, in.examRows);
    out.credCliente = core::CustomerCreditBalance(ctx, in.customer);

    if (isOneOf(op, "2IL") && !eventSales) {
        QList<core::ExamHeader> headers;
        db::Query q(db, kSqlExamHeaders);
        q.bind(QStringLiteral(":c"), in.customer).bind(QStringLiteral(":f"), ctx.session().vFilial).exec();
        while (q.next()) {
            headers << ExamHeaderFromRow(q);
        }
        // examLoaded tells "read and found none" apart from "not read", which an empty list alone
        // cannot.
        out.examShipments = core::PreencheAxExame(ctx, headers, in.modeWord);
        out.examLoaded = true;
    }

    if (in.check) {
        const Money limit = out.party ? out.party->limite : Money();
        // A true result from CheckCreditLimit ends the checks without accepting the customer.
        if (CheckCreditLimit(ui, op, QStringLiteral("Avisar"), limit, Money(), out.saldoExame, out.saldoAberto))
            return out;
    }

    if (out.party) {
        const core::Party& p = *out.party;
        // The party's seller becomes the default only when that code exists in vendedor; otherwise
        // vendedor stays empty.
        if (!p.vendedor.trimmed().isEmpty() &&
            db.exists(kSqlSeller, {{QStringLiteral(":v"), p.vendedor.trimmed()}}))
            out.vendedor = p.vendedor.trimmed();
        // Requires the setting, a customer other than the anonymous consumer and a non-pending
        // operation, plus a CGC, state "EX" or the foreign flag.
        out.nfeAllowed = settings.nfe && in.customer != kConsumidor && !IsPendingOperation(op) &&
                         (!p.cgc.trimmed().isEmpty() || p.estado == QLatin1String("EX") || p.estrangeiro);
        const QString cond = p.condpg.trimmed();
        if (isOneOf(op, "2IL") && !cond.isEmpty() && cond != QLatin1String("0")) {
            out.paymentDefaults = true;
            out.fpg = p.fpg.trimmed().isEmpty() ? QStringLiteral("BR") : p.fpg.trimmed();
            // Only the first character of the condition counts: "10" gives 1 instalment. A
            // non-digit first character gives 0, which is taken as 1.
            const int parc = cond.left(1).toInt();
            out.parc = parc > 0 ? parc : 1;
        }
        // For operation T the transport defaults stay empty.
        if (op != QLatin1String("T")) {
            out.transp = p.transp.trimmed();
            out.fretecta = p.fretecta.trimmed();
        }
    }

    // A failure to read the last sale only leaves it hidden.
    try {
        out.lastSaleDate = db::Query::toDate(db.scalar(kSqlLastSaleDate, {{QStringLiteral(":c"), in.customer}}));
        // The value is read only when a date was found. If either query throws, the date is
        // cleared, so no last sale is shown.
        if (out.lastSaleDate.isValid())
            out.lastSaleValue = Money::fromVariant(db.scalar(
                kSqlLastSaleValue, {{QStringLiteral(":c"), in.customer}, {QStringLiteral(":d"), out.lastSaleDate}}));
    } catch (const std::exception&) {
        out.lastSaleDate = QDate();
    }

    const QString estado = out.party ? out.party->estado.trimmed() : QString();
    // A missing state falls back to the company's setting and a missing person type to "F". The
    // taxpayer flag follows from that type and the state registration.
    out.vUF = estado.isEmpty() ? settings.estado : estado;
    const QString fj = out.party ? out.party->fj.trimmed() : QString();
    out.vFJ = fj.isEmpty() ? QStringLiteral("F") : fj;
    out.contribuinte = core::IsIcmsTaxpayer(out.vFJ, out.party ? out.party->inscr : QString());
    // Reached only when no step stopped.
    out.accepted = true;
    return out;
}

// Any operation other than 3, 4, J or F returns an empty list without a query. The op list spliced
// into the SQL comes only from the fixed literals below.
QList<core::ExamHeader> CustomerEarlierDocuments(core::AppContext& ctx, const QString& customer, const QString& vOp) {
    QString ops;
    QString extra;
    if (vOp == QLatin1String("3")) ops = QStringLiteral("'1'");
    else if (vOp == QLatin1String("4")) {
        ops = QStringLiteral("'2', 'J', 'L', 'N', 'S'");
        // For a sale return, only sales whose tpnf is NULL, empty or 'NE' qualify.
        extra = QStringLiteral(" AND (tpnf IS NULL OR tpnf = '' OR tpnf = 'NE')");
    } else if (vOp == QLatin1String("J")) ops = QStringLiteral("'I'");
    else if (vOp == QLatin1String("F")) ops = QStringLiteral("'E'");
    else return {};
    QList<core::ExamHeader> out;
    db::Query q(ctx.db(), QStringLiteral("SELECT nped, op, filial, vendedor, dt_docto, dtped, nf FROM ctr "
                                         "WHERE cliforn = :c AND filial = :f AND op IN (%1)%2 "
                                         "AND (bx IS NULL OR bx = '') ORDER BY dtped, nped")
                              .arg(ops, extra));
    q.bind(QStringLiteral(":c"), customer).bind(QStringLiteral(":f"), ctx.session().vFilial).exec();
    while (q.next()) {
        out << ExamHeaderFromRow(q);
    }
    return out;
}

QList<core::ExamHeader> SupplierReturnableDocuments(core::AppContext& ctx, const QString& supplier, const QString& vOp,
                                                    const QDate& after) {
    // Any operation other than "8" reads operation 5.
    const QString ops = vOp == QLatin1String("8") ? QStringLiteral("'6', 'M'") : QStringLiteral("'5'");
    QList<core::ExamHeader> out;
    db::Query q(ctx.db(), QStringLiteral("SELECT nped, op, filial, vendedor, dt_docto, dtped, nf FROM ctr "
                                         "WHERE dtped > :d AND cliforn = :c AND op IN (%1) AND filial = :f "
                                         "ORDER BY dtped, nped")
                              .arg(ops));
    // dtped must be strictly after the given date.
    q.bind(QStringLiteral(":d"), after).bind(QStringLiteral(":c"), supplier).bind(QStringLiteral(":f"), ctx.session().vFilial);
    q.exec();
    while (q.next()) out << ExamHeaderFromRow(q);
    return out;
}

QList<core::PendingHeader> BranchOrdersToServe(core::AppContext& ctx, const QString& branch) {
    QList<core::PendingHeader> out;
    // Orders the other branch (:b) sent to this branch, as customer, that have at least one pedfil
    // line unsent and not written off. DISTINCT keeps one row per order when several lines
    // qualify.
    db::Query q(ctx.db(), QStringLiteral(
        "SELECT DISTINCT ctr.dtped, ctr.nped, ctr.op, ctr.travapr, ctr.conf, ctr.nsite FROM ctrped ctr "
        "INNER JOIN pedfil res ON ctr.nped = res.nped WHERE ctr.op = 'X' AND ctr.env = 'E' AND ctr.filial = :b "
        "AND ctr.cliforn = :own AND res.env = 0 AND res.baixa IS NULL ORDER BY ctr.dtped"));
    q.bind(QStringLiteral(":b"), branch).bind(QStringLiteral(":own"), ctx.session().vFilial).exec();
    while (q.next()) out << PendingHeaderFromRow(q);
    return out;
}

// No bx filter is applied, so written-off orders match too.
bool IsEarlierOrderOf(core::AppContext& ctx, int nped, const QString& party, const QString& op) {
    return ctx.db()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM ctr WHERE nped = :n AND cliforn = :c AND op = :o"),
                {{QStringLiteral(":n"), nped}, {QStringLiteral(":c"), party}, {QStringLiteral(":o"), op}})
        .toInt() > 0;
}

QList<ReturnOrderLine> SupplierOrderProducts(core::AppContext& ctx, int nped) {
    QList<ReturnOrderLine> out;
    // The LEFT JOIN keeps lines whose product has no livros row; their title column is then NULL.
    db::Query q(ctx.db(), QStringLiteral("SELECT mov.nbook, lv.title, mov.qtde FROM movfor mov "
                                         "LEFT JOIN livros lv ON lv.nbook = mov.nbook WHERE mov.nped = :n ORDER BY mov.nreg"));
    q.bind(QStringLiteral(":n"), nped).exec();
    while (q.next())
        out.append({q.str(QStringLiteral("nbook")).trimmed(), q.str(QStringLiteral("title")).trimmed(),
                    q.toInt(QStringLiteral("qtde"))});
    return out;
}

QList<core::Student> CustomerStudents(core::AppContext& ctx, const QString& customer) {
    QList<core::Student> out;
    db::Query q(ctx.db(), QStringLiteral("SELECT * FROM alunos WHERE codigo = :c ORDER BY nome"));
    q.bind(QStringLiteral(":c"), customer).exec();
    while (q.next()) out << core::Student::read(q);
    return out;
}

QString CustomerKind(core::AppContext& ctx, const QString& customer) {
    return ctx.db()
        .scalar(QStringLiteral("SELECT tipo_cli FROM cliforn WHERE tipo = 'C' AND codigo = :c"), {{QStringLiteral(":c"), customer}})
        .toString()
        .trimmed();
}

// The code is matched as stored, and the name upper-cased. At most 500 rows are returned.
QList<PartyChoice> ListParties(core::AppContext& ctx, const QString& type, const QString& text, const QString& excluded) {
    QList<PartyChoice> out;
    db::Query q(ctx.db(), QStringLiteral("SELECT codigo, nome, cidade, estado FROM cliforn WHERE tipo = :t "
                                         "AND (:semx = 1 OR codigo <> :x) AND (codigo LIKE :pc OR UPPER(nome) LIKE :pn) "
                                         "ORDER BY nome LIMIT 500"));
    // With no excluded code, :semx is 1 and the OR lets every code through; :x still needs a
    // value, so "-" is bound.
    q.bind(QStringLiteral(":t"), type).bind(QStringLiteral(":semx"), excluded.isEmpty() ? 1 : 0);
    q.bind(QStringLiteral(":x"), excluded.isEmpty() ? QStringLiteral("-") : excluded);
    // Text " ana " becomes "%ANA%". An empty text gives "%%", which matches every row.
    const QString pattern = QLatin1Char('%') + text.trimmed().toUpper() + QLatin1Char('%');
    q.bind(QStringLiteral(":pc"), pattern).bind(QStringLiteral(":pn"), pattern).exec();
    while (q.next())
        out.append({q.str(QStringLiteral("codigo")).trimmed(), q.str(QStringLiteral("nome")).trimmed(),
                    q.str(QStringLiteral("cidade")).trimmed(), q.str(QStringLiteral("estado")).trimmed()});
    return out;
}

QList<core::PendingHeader> CustomerReservedDocuments(core::AppContext& ctx, const QString& customer) {
    QList<core::PendingHeader> out;
    db::Query q(ctx.db(), QStringLiteral(
        "SELECT nped, op, conf, nsite, dtped, travapr FROM ctrped WHERE cliforn = :c AND filial = :f "
        "AND ((op = 'O' AND env = 'P') OR (op = 'R' AND env = 'E')) "
        "AND (fpg IS NULL OR fpg IN ('', 'EX', 'EV', 'DO')) ORDER BY dtped, nped"));
    q.bind(QStringLiteral(":c"), customer).bind(QStringLiteral(":f"), ctx.session().vFilial).exec();
    while (q.next()) out << PendingHeaderFromRow(q);
    return out;
}

QList<core::Delivery> PartyDeliveries(core::AppContext& ctx, const QString& code, const QString& type) {
    QList<core::Delivery> out;
    db::Query q(ctx.db(), QStringLiteral("SELECT * FROM entrega WHERE codigo = :c AND tipo = :t ORDER BY nreg"));
    q.bind(QStringLiteral(":c"), code).bind(QStringLiteral(":t"), type).exec();
    while (q.next()) out << core::Delivery::read(q);
    return out;
}

}  // namespace zc::orders
