/*
 * Builds instalment plans from a payment method's terms and posts an order's money to the cash
 * table (caixa) and the financial movement table (movfin). BuildPaymentInstalments turns an amount
 * into dated rows. PostOrderFinance writes the order's debit cash entry, then for each payment
 * line an optional cash credit and a movfin row; PostOrderCashEntry writes only the debit entry.
 * Within one call, Methods keeps each payment method's fpg row after its first lookup.
 * PaymentsFitNfce and TermPaymentTotal only read a payment list and write nothing.
 */
#include "orders/PaymentInstalments.h"

#include "orders/OrderSave.h"

#include "orders/SaveValues.h"

#include "core/AppContext.h"
#include "core/Calendar.h"
#include "core/CustomerCredit.h"
#include "core/Interaction.h"
#include "core/OperationCodes.h"
#include "core/PartyLookups.h"
#include "core/SearchTextCheck.h"
#include "core/StatementCache.h"
#include "orders/SystemRow.h"
#include "platform/db/Query.h"

#include <QHash>

namespace zc::orders {

using core::AxPgto;
using core::AxPgtoRow;
using core::Stmt;

namespace {


// The fpg columns that posting needs; a default Method (empty nome and conta, ctarec false) stands
// for a code with no fpg row.
struct Method {
    QString nome, conta;
    bool ctarec = false;
};

// Per-call lookup of fpg rows by code: a miss runs the query once and stores the result, so a code
// that repeats across payment lines costs one query.
class Methods {
public:
    Methods(db::Connection& db, core::StatementCache* cache) : m_db(db), m_cache(cache) {}
    const Method& get(const QString& code) {
        auto it = m_rows.find(code);
        if (it != m_rows.end()) return *it;
        Stmt q(m_db, m_cache, QStringLiteral("SELECT nome, conta, ctarec FROM fpg WHERE codigo = :c"));
        q->bind(QStringLiteral(":c"), code).exec();
        Method m;
        if (q->next()) {
            m.nome = q->str(QStringLiteral("nome"));
            m.conta = q->str(QStringLiteral("conta"));
            m.ctarec = q->flag(QStringLiteral("ctarec"));
        }
        // The result is stored even when no row was found, so an unknown code is not queried again
        // and keeps empty texts and ctarec false.
        return *m_rows.insert(code, m);
    }

private:
    db::Connection& m_db;
    core::StatementCache* m_cache;
    QHash<QString, Method> m_rows;
};

// The trimmed note as a whole number, or a null value when it is not one: " 00123 " gives 123,
// "12A" gives null.
QVariant noteNumber(const QString& note) {
    bool ok = false;
    const int n = note.trimmed().toInt(&ok);
    return ok ? QVariant(n) : QVariant();
}

// Cash register and event code of the entries.
std::pair<QString, QVariant> cashOf(const core::Session& s, const OrderFinance& f) {
    // Session op "Venda Cgr" posts to register "9" with the order's cgr (null when empty); every
    // other op posts to the session's register with a null cgr.
    if (s.Op == QLatin1String("Venda Cgr")) return {QStringLiteral("9"), NullIfEmpty(f.cgr)};
    return {s.vNCaixa, QVariant()};
}

// Shared by the order's debit entry and the per-line credits; RETURNING nreg is read only where a
// line's cash record number is needed for customer credit.
const QString kCaixaInsert = QStringLiteral(
    "INSERT INTO caixa (nped, norc, dc, data, dtvencto, fpg, descricao, ndocto, nf, tpnf, serie, valor, cliforn, caixa, "
    "cgr, filial, nsite) VALUES (:nped, :norc, :dc, :data, :venc, :fpg, :desc, :doc, :nf, :tpnf, :serie, :valor, :cf, "
    ":cx, :cgr, :fil, :nsite) RETURNING nreg");

}  // namespace

// Bank-slip methods get one row; other methods get count rows spaced by the method's prazo1 and
// prazo2 days, each moved to a business day, with the rounding rest on the first row.
AxPgto BuildPaymentInstalments(core::AppContext& ctx, const QString& party, const QString& method, const QString& ndocto,
                               const QDate& firstDate, Money amount, int count) {
    Q_UNUSED(party);
    AxPgto out;
    // "BR" and "BS" give a single row for the whole amount on firstDate itself, with no
    // business-day shift, whatever count is.
    if (method == QLatin1String("BR") || method == QLatin1String("BS")) {
        out.append(AxPgtoRow{method, ndocto, QString(), firstDate, amount});
        return out;
    }
    int first = 31, step = 30;
    // With no fpg row or a null column, the first instalment stays 31 days out and the step stays
    // 30 days.
    db::Query q(ctx.db(), QStringLiteral("SELECT prazo1, prazo2 FROM fpg WHERE codigo = :c"));
    q.bind(QStringLiteral(":c"), method).exec();
    if (q.next()) {
        if (!q.isNull(QStringLiteral("prazo1"))) first = q.toInt(QStringLiteral("prazo1"));
        if (!q.isNull(QStringLiteral("prazo2"))) step = q.toInt(QStringLiteral("prazo2"));
    }
    // Fewer than one instalment counts as one, so the division below never divides by zero.
    if (count < 1) count = 1;
    // Each share is the amount divided by count and cut to cents; with 100.00 in 3 rows the share
    // is 33.33.
    const Money share = count == 1 ? amount : amount.divBy(count).truncated(2);
    for (int i = 1; i <= count; ++i) {
        AxPgtoRow r;
        r.TIPO = method;
        r.NDOCTO = ndocto;
        // COMPL holds the instalment's number, 1 to count.
        r.COMPL = QString::number(i);
        // Each date from the unmoved first date, so a moved instalment does not push the next ones.
        r.DATA = core::NextBusinessDay(ctx.db(), firstDate.addDays(first + (i - 1) * step));
        // The first row takes what the other shares leave: 100.00 - 2 × 33.33 = 33.34, so the rows
        // add up to the amount exactly.
        r.VALOR = i == 1 ? amount - share * int64_t(count - 1) : share;
        out.append(r);
    }
    return out;
}

// On any std::exception the user is told which table failed (the step text) and false is returned;
// statements passed to send are queued and answered only when settleSent is called.
bool PostOrderFinance(core::AppContext& ctx, core::Interaction& ui, const OrderFinance& f, const AxPgto& payments,
                      core::StatementCache* cache) {
    db::Connection& db = ctx.db();
    const core::Session& s = ctx.session();
    QString step = QStringLiteral("CAIXA");
    try {
        Methods methods(db, cache);
        const auto [cx, cgr] = cashOf(s, f);
        // The cash entries carry the note's number, type and series only for a note whose type is
        // not "NE".
        const bool noteOnCash = !f.note.trimmed().isEmpty() && f.tpnf != QLatin1String("NE");
        // Document text of the debit entry: the trimmed note, else the order number when above 0,
        // else the web-shop order number.
        const QString docOfOrder = !f.note.trimmed().isEmpty() ? f.note.trimmed()
                                   : f.nped > 0             ? QString::number(f.nped)
                                                            : QString::number(f.nsite);
        const bool sale = CodeIn(f.op, "2ILN");
        // Op "6" counts as a purchase unless the session op is "Vale/Compra" or "Compra Simb".
        const bool purchase = f.op == QLatin1String("6") && s.Op != QLatin1String("Vale/Compra") &&
                              s.Op != QLatin1String("Compra Simb");
        // Every sale op is also a ledger op, so a non-ledger op writes nothing at all.
        const bool ledger = CodeIn(f.op, "2ILNMO") || purchase;
        // The system notes and the party's name are asked together and travel with the payment
        // method's lookup.
        bool thirdObs = false;
        QString partyName;
        if (ledger) {
            Stmt names(db, cache,
                       QStringLiteral("SELECT (SELECT obs FROM base LIMIT 1) AS obs, "
                                      "(SELECT nome FROM cliforn WHERE codigo = :c AND tipo = :t) AS nome"));
            // Party "000001" is the consumer: its name is not looked up and a null code is bound.
            const bool named = f.party != QLatin1String("000001");
            if (named) core::CheckSearchText(f.party);
            names->bind({{QStringLiteral(":c"), named ? QVariant(f.party) : QVariant()},
                         {QStringLiteral(":t"), core::PartyTypeOfKind(s.vTipoCF)}})
                .send(SaveStep::Finance);
            // The order's method is looked up while the names query is still queued, and the debit
            // entry below then finds it in the Methods cache.
            if (f.nsite == 0 && sale) methods.get(f.orderFpg);
            // The queued names query must be answered before its row can be read.
            db.settleSent();
            if (names->next()) {
                // The third character of the system notes being "S" switches the cost centres
                // chosen for movfin below.
                thirdObs = names->str(QStringLiteral("obs")).mid(2, 1) == QLatin1String("S");
                if (named) partyName = names->str(QStringLiteral("nome"));
            }
        }
        // The debit entry is written only for an order that did not come from the web shop (nsite
        // 0) and only for a sale op.
        if (f.nsite == 0 && sale) {
            Stmt q(db, cache, kCaixaInsert);
            q->bind({{QStringLiteral(":nped"), f.nped}, {QStringLiteral(":norc"), QVariant()},
                     {QStringLiteral(":dc"), QStringLiteral("D")}, {QStringLiteral(":data"), f.postingDate},
                     {QStringLiteral(":venc"), f.postingDate}, {QStringLiteral(":fpg"), f.orderFpg},
                     {QStringLiteral(":desc"), (QStringLiteral("Venda ") + methods.get(f.orderFpg).nome).left(70)},
                     {QStringLiteral(":doc"), docOfOrder.left(16)},
                     {QStringLiteral(":nf"), noteOnCash ? noteNumber(f.note) : QVariant()},
                     {QStringLiteral(":tpnf"), noteOnCash ? NullIfEmpty(f.tpnf) : QVariant()},
                     {QStringLiteral(":serie"), noteOnCash ? NullIfEmpty(f.serie) : QVariant()},
                     {QStringLiteral(":valor"), QVariant::fromValue(f.total)}, {QStringLiteral(":cf"), f.party},
                     {QStringLiteral(":cx"), cx}, {QStringLiteral(":cgr"), cgr}, {QStringLiteral(":fil"), s.vFilial},
                     {QStringLiteral(":nsite"), f.nsite}})
                .send(SaveStep::Finance);
        }

        if (!ledger) return true;

        // Quotes (op "O") are on the sale side as well as the sale ops.
        const bool saleSide = CodeIn(f.op, "2ILNO");
        const bool quote = f.op == QLatin1String("O");
        // The movfin rows carry the note unless it is an "NE" note with lateLink set.
        const bool noteOnFin = !f.note.trimmed().isEmpty() && !(f.tpnf == QLatin1String("NE") && f.lateLink);

        // Numbers the instalments for movfin's compl; "SN" lines never count and a single-payment
        // line gives its number back.
        int counter = 0;
        for (const AxPgtoRow& p : payments) {
            // "SN" lines are skipped entirely: no cash credit, no movfin row.
            if (p.TIPO == QLatin1String("SN")) continue;
            const Method& m = methods.get(p.TIPO);
            ++counter;
            int nregCx = 0;
            // A cash credit is written on the sale side when the order is settled ("S") or the
            // method creates no receivables; otherwise nregCx stays 0.
            if ((f.settled == QLatin1String("S") || !m.ctarec) && saleSide) {
                step = QStringLiteral("CAIXA");
                QString desc;
                if (!f.note.trimmed().isEmpty()) desc = QStringLiteral("Pgto ") + m.nome + QStringLiteral(" NF ") + f.note;
                else if (quote) desc = QStringLiteral("Sinal ") + m.nome + QStringLiteral(" Orçamento ") + QString::number(f.quoteNumber);
                else if (f.nped > 0) desc = QStringLiteral("Pgto ") + m.nome + QStringLiteral(" Ped ") + QString::number(f.nped);
                else desc = QStringLiteral("Pgto ") + m.nome + QStringLiteral(" PedSite ") + QString::number(f.nsite);
                Stmt q(db, cache, kCaixaInsert);
                q->bind({{QStringLiteral(":nped"), quote ? QVariant(0) : QVariant(f.nped)},
                         {QStringLiteral(":norc"), quote ? QVariant(f.quoteNumber) : QVariant()},
                         {QStringLiteral(":dc"), QStringLiteral("C")}, {QStringLiteral(":data"), f.postingDate},
                         {QStringLiteral(":venc"), p.DATA}, {QStringLiteral(":fpg"), p.TIPO},
                         {QStringLiteral(":desc"), desc.left(70)}, {QStringLiteral(":doc"), NullIfEmpty(p.NDOCTO)},
                         {QStringLiteral(":nf"), noteOnCash ? noteNumber(f.note) : QVariant()},
                         {QStringLiteral(":tpnf"), noteOnCash ? NullIfEmpty(f.tpnf) : QVariant()},
                         {QStringLiteral(":serie"), noteOnCash ? NullIfEmpty(f.serie) : QVariant()},
                         {QStringLiteral(":valor"), QVariant::fromValue(p.VALOR)}, {QStringLiteral(":cf"), f.party},
                         {QStringLiteral(":cx"), cx}, {QStringLiteral(":cgr"), cgr}, {QStringLiteral(":fil"), s.vFilial},
                         {QStringLiteral(":nsite"), f.nsite}})
                    .exec();
                // Executed at once rather than queued, so the new cash record number is at hand
                // for a customer-credit line.
                if (q->next()) nregCx = q->value(0).toInt();
            }

            // A bank-slip line of 1.00 or less is still a receivable: it is posted like any other, so
            // the instalments add up to the sale (no slip is worth printing for it, which is the
            // slip service's concern).
            step = QStringLiteral("MOVFIN");
            // The single-payment line is recognised by its document text being
            // core::kParcelaUnica().
            const bool unica = p.NDOCTO == core::kParcelaUnica();
            QString desc;
            if (noteOnFin) desc = f.tpnf + QLatin1Char(' ') + f.note.trimmed();
            else if (f.nsite > 0 && f.nped == 0) desc = QStringLiteral("PedSite ") + QString::number(f.nsite);
            else if (quote) desc = QStringLiteral("Orc ") + QString::number(f.quoteNumber);
            else desc = QStringLiteral("Ped ") + QString::number(f.nped);
            // Consumer orders end in " CONSUMIDOR"; others take the party's name, which stays
            // empty when the names query returned no row.
            desc += f.party == QLatin1String("000001") ? QStringLiteral(" CONSUMIDOR") : QLatin1Char(' ') + partyName;
            desc = desc.left(70);
            QVariant compl_, nominal, vldesc, ndocto, aut;
            Money vlvencto = p.VALOR;
            // With a total of 500.00 and a single-payment line of 450.00, movfin gets vlvencto
            // 500.00, vlpgto 450.00 and vldesc 50.00.
            if (unica) {
                --counter;
                compl_ = QStringLiteral("0");
                nominal = QStringLiteral("UNICA");
                vldesc = QVariant::fromValue(f.total - p.VALOR);
                vlvencto = f.total;
                desc = (desc + QStringLiteral(" - PARCELA ÚNICA")).left(70);
            } else {
                ndocto = NullIfEmpty(p.NDOCTO);
                // Cheques get neither an instalment number nor an aut value; other methods number
                // the line only when there is more than one payment line and the method is not
                // "OU".
                if (p.TIPO != QLatin1String("CH")) {
                    if (payments.size() > 1 && p.TIPO != QLatin1String("OU")) compl_ = QString::number(counter);
                    aut = NullIfEmpty(p.COMPL);
                }
            }
            const bool slip = p.TIPO == QLatin1String("BR") || p.TIPO == QLatin1String("BS");
            const bool web = f.nsite > 0;
            const bool webSettled = web && f.settled == QLatin1String("S");
            // Commission rate and document date are filled only for non-web orders with an op in
            // "2ILN4O".
            const bool commission = !web && CodeIn(f.op, "2ILN4O");
            Stmt q(db, cache,
                   QStringLiteral(
                       "INSERT INTO movfin (cliforn, filial, nped, norc, nsite, dtlcto, fpg, vlvencto, vlpgto, dtvencto, "
                       "dtpgto, baixa, vendedor, dtbaixa, dtbanco, comissao, dt_docto, nf, tpnf, serie, descricao, compl, "
                       "nominal, vldesc, ndocto, aut, nrobanco, tipo, dc, conta, ccusto, caixa, cgr, rem, ret) VALUES "
                       "(:cf, :fil, :nped, :norc, :nsite, :lcto, :fpg, :vlv, :vlp, :venc, :pgto, :baixa, :vend, :dtb, "
                       ":dtbanco, :com, :dtdoc, :nf, :tpnf, :serie, :desc, :compl, :nominal, :vldesc, :ndocto, :aut, "
                       ":nrobanco, :tipo, :dc, :conta, :ccusto, :cx, :cgr, 0, :ret) RETURNING nreg"));
            // Web orders without a seller are booked to "SITE"; payment and bank dates are filled
            // only for settled web orders; slips take the order's slip number, else the line's
            // document; sale side books type "C"/credit with the method's account, the other side
            // type "F"/debit with the line's account.
            q->bind({{QStringLiteral(":cf"), f.party},
                     {QStringLiteral(":fil"), s.vFilial},
                     {QStringLiteral(":nped"), quote ? 0 : f.nped},
                     {QStringLiteral(":norc"), quote ? f.nped : 0},
                     {QStringLiteral(":nsite"), f.nsite},
                     {QStringLiteral(":lcto"), f.postingDate},
                     {QStringLiteral(":fpg"), p.TIPO},
                     {QStringLiteral(":vlv"), QVariant::fromValue(vlvencto)},
                     {QStringLiteral(":vlp"), QVariant::fromValue(p.VALOR)},
                     {QStringLiteral(":venc"), p.DATA},
                     {QStringLiteral(":pgto"), p.DATA},
                     {QStringLiteral(":baixa"), f.settled},
                     {QStringLiteral(":vend"), web && f.seller.isEmpty() ? QVariant(QStringLiteral("SITE")) : NullIfEmpty(f.seller)},
                     {QStringLiteral(":dtb"), webSettled ? QVariant(p.DATA) : QVariant()},
                     {QStringLiteral(":dtbanco"), webSettled ? QVariant(p.DATA) : QVariant()},
                     {QStringLiteral(":com"), commission ? QVariant(f.sellerRate) : QVariant()},
                     {QStringLiteral(":dtdoc"), commission ? QVariant(f.postingDate) : QVariant()},
                     {QStringLiteral(":nf"), noteOnFin ? noteNumber(f.note) : QVariant()},
                     {QStringLiteral(":tpnf"), noteOnFin ? NullIfEmpty(f.tpnf) : QVariant()},
                     {QStringLiteral(":serie"), noteOnFin ? NullIfEmpty(f.serie) : QVariant()},
                     {QStringLiteral(":desc"), desc},
                     {QStringLiteral(":compl"), compl_},
                     {QStringLiteral(":nominal"), nominal},
                     {QStringLiteral(":vldesc"), vldesc},
                     {QStringLiteral(":ndocto"), ndocto},
                     {QStringLiteral(":aut"), aut},
                     {QStringLiteral(":nrobanco"), slip ? NullIfEmpty(f.bankSlipNumber.isEmpty() ? p.NDOCTO : f.bankSlipNumber)
                                                        : QVariant()},
                     {QStringLiteral(":tipo"), saleSide ? QStringLiteral("C") : QStringLiteral("F")},
                     {QStringLiteral(":dc"), saleSide ? QStringLiteral("C") : QStringLiteral("D")},
                     {QStringLiteral(":conta"), saleSide ? NullIfEmpty(m.conta) : NullIfEmpty(p.CONTA)},
                     {QStringLiteral(":ccusto"), saleSide ? (thirdObs ? QStringLiteral("03.012") : QStringLiteral("00.01"))
                                                          : (thirdObs ? QStringLiteral("18.075") : QStringLiteral("07.01"))},
                     {QStringLiteral(":cx"), cx},
                     {QStringLiteral(":cgr"), cgr},
                     {QStringLiteral(":ret"), p.TIPO == QLatin1String("BR") ? QVariant(0) : QVariant()}});
            // Only a line paid from the customer's credit needs its number; the others travel together.
            if (p.TIPO == QLatin1String("CL") && f.party != QLatin1String("000001")) {
                // The number of the new movfin row is read here; it is 0 when no row comes back,
                // as is nregCx when no cash credit was written.
                q->exec();
                const int nregFin = q->next() ? q->value(0).toInt() : 0;
                core::ApplyCustomerCredit(ctx, f.party, 0, QString(), p.VALOR, nregCx, nregFin, cache);
            } else {
                // Queued with the other Finance statements and answered at the settleSent below.
                q->send(SaveStep::Finance);
            }
            // Every line is posted, also under the order method "R$": dropping the others would lose
            // payments that were taken.
        }
        // Whatever was sent ahead is answered here, so a refused line is reported as this table's.
        db.settleSent();
        return true;
    } catch (const std::exception& e) {
        ui.inform(QStringLiteral("Atenção!"),
                  QStringLiteral("Erro ao gravar tabela ") + step + QStringLiteral(":\r") + QString::fromUtf8(e.what()),
                  core::Interaction::Icon::Error);
        return false;
    }
}

// Writes only the order's debit cash entry to the session's register with a null cgr, executed at
// once; any exception returns false with no message.
bool PostOrderCashEntry(core::AppContext& ctx, const OrderFinance& f, core::StatementCache* cache) {
    try {
        db::Connection& db = ctx.db();
        const core::Session& s = ctx.session();
        Methods methods(db, cache);
        const bool noteOnCash = !f.note.trimmed().isEmpty() && f.tpnf != QLatin1String("NE");
        const QString doc = !f.note.trimmed().isEmpty() ? f.note.trimmed()
                            : f.nped > 0             ? QString::number(f.nped)
                                                     : QString::number(f.nsite);
        Stmt q(db, cache, kCaixaInsert);
        q->bind({{QStringLiteral(":nped"), f.nped}, {QStringLiteral(":norc"), QVariant()},
                 {QStringLiteral(":dc"), QStringLiteral("D")}, {QStringLiteral(":data"), f.postingDate},
                 {QStringLiteral(":venc"), f.postingDate}, {QStringLiteral(":fpg"), f.orderFpg},
                 {QStringLiteral(":desc"), (QStringLiteral("Venda ") + methods.get(f.orderFpg).nome).left(70)},
                 {QStringLiteral(":doc"), doc.left(16)},
                 {QStringLiteral(":nf"), noteOnCash ? noteNumber(f.note) : QVariant()},
                 {QStringLiteral(":tpnf"), noteOnCash ? NullIfEmpty(f.tpnf) : QVariant()},
                 {QStringLiteral(":serie"), noteOnCash ? NullIfEmpty(f.serie) : QVariant()},
                 {QStringLiteral(":valor"), QVariant::fromValue(f.total)}, {QStringLiteral(":cf"), f.party},
                 {QStringLiteral(":cx"), s.vNCaixa}, {QStringLiteral(":cgr"), QVariant()},
                 {QStringLiteral(":fil"), s.vFilial}, {QStringLiteral(":nsite"), f.nsite}})
            .exec();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Every line's fpg.tpag must be one of the listed codes, with one query per line; a code without
// an fpg row fails, and an empty list passes.
bool PaymentsFitNfce(core::AppContext& ctx, const AxPgto& payments) {
    static const QStringList kAllowed = {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"),
                                         QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("10"),
                                         QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13"),
                                         QStringLiteral("17"), QStringLiteral("99")};
    for (const AxPgtoRow& p : payments) {
        const QString tpag =
            ctx.db().scalar(QStringLiteral("SELECT tpag FROM fpg WHERE codigo = :c"), {{QStringLiteral(":c"), p.TIPO}}).toString();
        if (!kAllowed.contains(tpag)) return false;
    }
    return true;
}

// Sums the values of the "RR", "BR" and "DC" lines only; lines of any other method are left out.
Money TermPaymentTotal(const AxPgto& payments) {
    Money total;
    for (const AxPgtoRow& p : payments)
        if (p.TIPO == QLatin1String("RR") || p.TIPO == QLatin1String("BR") || p.TIPO == QLatin1String("DC")) total += p.VALOR;
    return total;
}

}  // namespace zc::orders
