/*
 * Settles a customer's open portfolio receivables (methods "BR", "RR" and "DC") under one receipt.
 * setCustomer and setBranch load the open instalments and balance through reload; postRow and
 * markAll set what each instalment takes, with m_settled as a running total, while addPaymentLine
 * and removePaymentLine build the payment lines and m_received. settle checks its inputs, requires
 * canSettle, then writes the receipt header, cash entries, new receivable rows, receipt lines,
 * instalment updates and any extra customer credit in one transaction, and returns the receipt
 * number. reset clears the customer state for the next receipt.
 */
#include "finance/PortfolioSettlement.h"

#include "core/AppContext.h"
#include "core/Calendar.h"
#include "core/CustomerCredit.h"
#include "core/Interaction.h"
#include "core/NumberCounter.h"
#include "orders/SystemRow.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace zc::finance {

namespace {

const QString kPsAttention = QStringLiteral("Atenção!");

// Open receivables in portfolio of a customer at a branch.
const QString kPsOpenWhere = QStringLiteral(
    " FROM movfin WHERE cliforn = :c AND baixa = 'N' AND tipo = 'C' AND fpg IN ('BR', 'RR', 'DC') AND filial = :f");

// Empty text is bound as NULL rather than as an empty string.
QVariant psText(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }
QVariant psMoney(Money m) { return QVariant::fromValue(m); }

// True only for non-blank text that parses whole as an integer after trimming: " 0098 " gives 98,
// while "12a" and "" give false.
bool psIsInteger(const QString& s, qlonglong* out) {
    bool ok = false;
    *out = s.trimmed().toLongLong(&ok);
    return ok && !s.trimmed().isEmpty();
}

}  // namespace

// Splits one payment v into principal, increase and discount, using up the interest i and discount
// d still pending; i and d change in place so later lines take what is left. Both branches keep
// principal + increase − discount = v. With i = 10, d = 2: v = 5 is all increase and leaves i = 3,
// d = 0 (the discount netted into the interest left); a next v = 100 gives principal 97, increase
// 3, discount 0.
PaymentSplit SplitPayment(Money v, Money& i, Money& d) {
    PaymentSplit s;
    if (v <= i - d) {
        s.vlacresc = v;
        i = i - d - v;
        d = Money();
    } else {
        s.vlvencto = v - i + d;
        s.vlacresc = i;
        s.vldesc = d;
        i = Money();
        d = Money();
    }
    return s;
}

// Any n below 1 counts as 1, and the cents lost by truncating go to the first share: 100.00 in 3
// gives 33.34, 33.33, 33.33.
QList<Money> PaymentShares(Money value, int n) {
    QList<Money> out;
    if (n < 1) n = 1;
    // Always whole cents: a share with a fraction of a cent would be paid nowhere.
    const Money share = value.divBy(double(n)).truncated(2);
    Money sum;
    for (int k = 0; k < n; ++k) {
        out << share;
        sum += share;
    }
    out[0] += value - sum;
    return out;
}

// The message names the step being written when the error came, with the database detail on a
// second line when there is one; step keeps the name alone.
SettlementError::SettlementError(const QString& s, const QString& detail)
    : std::runtime_error((QStringLiteral("Não foi possível gravar a baixa na operação: ") + s +
                          (detail.isEmpty() ? QString() : QStringLiteral("\n") + detail))
                             .toStdString()),
      step(s) {}

// Starts on the session's branch and the clock's date, which is the settlement date written as
// dtbaixa and on any new credit.
PortfolioSettlement::PortfolioSettlement(core::AppContext& ctx) : m_ctx(ctx) {
    m_branch = ctx.session().vFilial;
    m_settleDate = ctx.clock().pegaData();
}

// Only a customer row (tipo 'C') is accepted; when none matches, false is returned and the loaded
// customer stays as it was.
bool PortfolioSettlement::setCustomer(const QString& code) {
    db::Query q(m_ctx.db(), QStringLiteral("SELECT nome, spc, at_cobranca FROM cliforn WHERE codigo = :c AND tipo = 'C'"));
    q.bind(QStringLiteral(":c"), code.trimmed()).exec();
    if (!q.next()) return false;
    m_customer = code.trimmed();
    m_name = q.str(QStringLiteral("nome"));
    m_spc = q.flag(QStringLiteral("spc"));
    m_attendant = q.str(QStringLiteral("at_cobranca")).trimmed();
    reload();
    return true;
}

void PortfolioSettlement::setBranch(const QString& filial) {
    m_branch = filial;
    // Without a customer there is nothing to load; the branch is used by the next setCustomer.
    if (!m_customer.isEmpty()) reload();
}

// Replaces the rows and balance, oldest payment date first, and restarts m_settled at zero, so
// anything posted on the old rows is dropped; payment lines and m_received are kept.
void PortfolioSettlement::reload() {
    db::Connection& db = m_ctx.db();
    const db::Params p{{QStringLiteral(":c"), m_customer}, {QStringLiteral(":f"), m_branch}};
    m_balance = Money::fromVariant(db.scalar(QStringLiteral("SELECT SUM(vlpgto) AS valor") + kPsOpenWhere, p));
    db::Query q(db, QStringLiteral("SELECT nreg, nped, filial, fpg, nrobanco, nf, serie, dtpgto, vlpgto, descricao, "
                                   "vendedor, comissao, dtvencto, ndocto, vldesc, nominal") +
                        kPsOpenWhere + QStringLiteral(" ORDER BY dtpgto, nreg"));
    q.bind(p).exec();
    m_rows.clear();
    while (q.next()) {
        AxRecRow r;
        r.NREG = q.toInt(QStringLiteral("nreg"));
        r.NPED = q.toInt(QStringLiteral("nped"));
        r.FILIAL = q.str(QStringLiteral("filial"));
        r.TIPO = q.str(QStringLiteral("fpg"));
        const QString nrobanco = q.str(QStringLiteral("nrobanco")).trimmed();
        // An instalment with no bank number shows its order number as document.
        r.NDOCTO = nrobanco.isEmpty() ? QString::number(r.NPED) : nrobanco;
        r.NF = q.toInt(QStringLiteral("nf"));
        r.SERIE = q.str(QStringLiteral("serie"));
        r.DTVENCTO = q.date(QStringLiteral("dtpgto"));
        r.VALOR = q.money(QStringLiteral("vlpgto"));
        r.DESCR = q.str(QStringLiteral("descricao"));
        r.VENDEDOR = q.str(QStringLiteral("vendedor"));
        r.COMISSAO = q.toDouble(QStringLiteral("comissao"));
        r.firstDue = q.date(QStringLiteral("dtvencto"));
        r.movNdocto = q.str(QStringLiteral("ndocto"));
        r.nominal = q.str(QStringLiteral("nominal")).trimmed();
        r.vldesc = q.money(QStringLiteral("vldesc"));
        m_rows << r;
    }
    // The branch becomes that of the first row loaded.
    if (!m_rows.isEmpty()) m_branch = m_rows.first().FILIAL;
    m_settled = Money();
    // The available credit bounds the "CL" payment lines in settle.
    m_credit = core::CustomerCreditBalance(m_ctx, m_customer);
}

// valorpg is the principal paid, juros an increase and multa a reduction, which settle writes as
// interest and discount cash. A payment above the amount due, or a total below zero (valorpg 50,
// juros 0, multa 60 gives −10), is refused with a message and the row left unchanged.
bool PortfolioSettlement::postRow(int row, Money valorpg, Money juros, Money multa, core::Interaction& ui) {
    if (row < 0 || row >= m_rows.size()) return false;
    AxRecRow& r = m_rows[row];
    if (valorpg > Money() && valorpg > r.VALOR) {
        ui.inform(kPsAttention, QStringLiteral("O valor baixado não pode ser maior que o devido"));
        return false;
    }
    if (valorpg + juros - multa < Money()) {
        ui.inform(kPsAttention, QStringLiteral("O valor final não pode ser negativo"));
        return false;
    }
    // m_settled moves by the change of the row's TOTAL, so posting the same row again replaces its
    // share instead of adding to it.
    const Money before = r.TOTAL();
    r.VALORPG = valorpg;
    r.JUROS = juros;
    r.MULTA = multa;
    // The seller and commission written on the new receivable rows are those of the last row
    // posted.
    m_seller = r.VENDEDOR;
    m_commission = r.COMISSAO;
    m_settled += r.TOTAL() - before;
    return true;
}

// Marks every row to be paid in full, or clears every principal paid; interest and reduction
// already posted stay, and seller and commission become those of the last row in the list.
void PortfolioSettlement::markAll(bool settleAll) {
    for (AxRecRow& r : m_rows) {
        const Money before = r.TOTAL();
        r.VALORPG = settleAll ? r.VALOR : Money();
        m_seller = r.VENDEDOR;
        m_commission = r.COMISSAO;
        m_settled += r.TOTAL() - before;
    }
}

// An unknown code gives found false and empty fields; prazo1 and prazo2 stay unset where the
// register holds null.
MethodInfo PortfolioSettlement::method(const QString& code) const {
    MethodInfo m;
    db::Query q(m_ctx.db(), QStringLiteral("SELECT codigo, nome, tipopg, parc, prazo1, prazo2 FROM fpg WHERE codigo = :c"));
    q.bind(QStringLiteral(":c"), code).exec();
    if (!q.next()) return m;
    m.found = true;
    m.codigo = q.str(QStringLiteral("codigo")).trimmed();
    m.nome = q.str(QStringLiteral("nome"));
    m.tipopg = q.str(QStringLiteral("tipopg")).trimmed();
    m.parc = q.str(QStringLiteral("parc")).trimmed();
    if (!q.isNull(QStringLiteral("prazo1"))) m.prazo1 = q.toInt(QStringLiteral("prazo1"));
    if (!q.isNull(QStringLiteral("prazo2"))) m.prazo2 = q.toInt(QStringLiteral("prazo2"));
    return m;
}

QDate PortfolioSettlement::cardFirstDate(const QString& fpg) const {
    const MethodInfo m = method(fpg);
    // With no prazo1 a method with parc "S" waits 31 days, any other 1 day; a settlement on 1
    // March with parc "S" gives 1 April, then moved to the next business day.
    const int days = m.prazo1 ? *m.prazo1 : (m.parc == QLatin1String("S") ? 31 : 1);
    return core::NextBusinessDay(m_ctx.db(), m_settleDate.addDays(days));
}

QString PortfolioSettlement::bankName(const QString& code) const {
    return m_ctx.db().scalar(QStringLiteral("SELECT nome FROM bancos WHERE codigo = :c"), {{QStringLiteral(":c"), code.trimmed()}})
        .toString();
}

bool PortfolioSettlement::addPaymentLine(const PaymentLineInput& in, int changeIndex, core::Interaction& ui) {
    if (in.fpg.trimmed().isEmpty()) {
        ui.inform(kPsAttention, QStringLiteral("Selecione o tipo de pagto antes de continuar"));
        return false;
    }
    if (in.value.isZero()) {
        ui.inform(kPsAttention, QStringLiteral("Digite o valor total recebido antes de continuar"));
        return false;
    }
    const MethodInfo m = method(in.fpg);
    // A method with parc "N", an unknown method's empty parc with count below 1, or any count
    // below 1 gives a single line.
    const int n = (m.parc == QLatin1String("N") || in.count < 1) ? 1 : in.count;
    qlonglong firstNumber = 0;
    // Cheques numbered one after the other need a number to count from.
    const bool numbered = n >= 2 && in.fpg == QLatin1String("CH");
    // A document starting with a blank is refused, as is a non-numeric one for cheques numbered in
    // sequence.
    if (in.ndocto.startsWith(QLatin1Char(' ')) || (numbered && !psIsInteger(in.ndocto, &firstNumber))) {
        ui.inform(kPsAttention, QStringLiteral("Nr Documento inválido. Corrija antes de continuar"));
        return false;
    }
    // The value of the line being replaced, read before it is overwritten, so m_received moves
    // only by the difference: replacing 50 with 80 adds 30.
    Money underChange;
    if (changeIndex >= 0 && changeIndex < m_lines.size()) underChange = m_lines[changeIndex].VLVENCTO;

    if (n == 1) {
        RecLine l{in.fpg, in.ndocto, in.bank, in.aut, in.date, in.value, in.kind};
        if (changeIndex >= 0 && changeIndex < m_lines.size()) m_lines[changeIndex] = l;
        else m_lines << l;
    } else {
        // The replaced line is removed and the split lines are appended at the end.
        if (changeIndex >= 0 && changeIndex < m_lines.size()) m_lines.removeAt(changeIndex);
        const QList<Money> shares = PaymentShares(in.value, n);
        const bool card = m.tipopg == QLatin1String("CC");
        // Card lines after the first fall prazo2 days apart (30 when unset) from this base, each
        // moved to the next business day; the first keeps in.date. Other methods repeat in.date's
        // day k months later through EncodeDateSafe.
        const QDate cardBase = card ? m_settleDate.addDays(m.prazo1 ? *m.prazo1 : (m.parc == QLatin1String("S") ? 31 : 1))
                                    : QDate();
        const int width = in.ndocto.trimmed().size();
        for (int k = 0; k < n; ++k) {
            RecLine l{in.fpg, in.ndocto, in.bank, in.aut, in.date, shares[k], in.kind};
            // Zero padding keeps the typed width: "0098" for three cheques gives 0098, 0099, 0100.
            if (numbered) l.NDOCTO = QString::number(firstNumber + k).rightJustified(width, QLatin1Char('0'));
            if (k > 0) {
                if (card) l.DTVENCTO = core::NextBusinessDay(m_ctx.db(), cardBase.addDays(qint64(k) * (m.prazo2 ? *m.prazo2 : 30)));
                else l.DTVENCTO = core::EncodeDateSafe(in.date.day(), in.date.month() + k, in.date.year());
            }
            m_lines << l;
        }
    }
    m_received += in.value - underChange;
    return true;
}

void PortfolioSettlement::removePaymentLine(int index) {
    // An index out of range is ignored.
    if (index < 0 || index >= m_lines.size()) return;
    m_received -= m_lines[index].VLVENCTO;
    m_lines.removeAt(index);
}

// The posted instalments plus the extra credit must be above zero and match m_received to the
// cent, e.g. 120.00 settled plus 30.00 credit against 150.00 received.
bool PortfolioSettlement::canSettle() const {
    const Money left = m_settled + m_creditAmount;
    return left > Money() && left.truncated(2) == m_received.truncated(2);
}

// Records the step so a failure in settle can name it, and reports it to stepHook when one is set.
void PortfolioSettlement::step(const QString& name) {
    m_currentStep = name;
    if (stepHook) stepHook(name);
}

// Returns the receipt number, or 0 after a refusal with nothing written. Refusals come in order
// customer, description, account, zero balance, credit, each with its message and kind; failing
// canSettle returns 0 with no message and refusal None.
int PortfolioSettlement::settle(const QString& description, const QString& account, core::Interaction& ui,
                                Refusal* refusal) {
    auto refuse = [&](Refusal r, const QString& text) {
        if (refusal) *refusal = r;
        ui.inform(kPsAttention, text);
        return 0;
    };
    if (refusal) *refusal = Refusal::None;
    db::Connection& db = m_ctx.db();
    const QString obs = orders::BaseObs(db);
    // Whether an account is required depends only on the second character of orders::BaseObs.
    const bool accountRequired = obs.size() > 1 && obs.at(1) > QLatin1Char('A');
    if (m_customer.isEmpty()) return refuse(Refusal::Customer, QStringLiteral("Selecione o cliente antes de continuar"));
    if (description.trimmed().isEmpty())
        return refuse(Refusal::Description, QStringLiteral("Preencha a descrição antes de continuar"));
    if (accountRequired && account.trimmed().isEmpty())
        return refuse(Refusal::Account, QStringLiteral("Selecione a conta antes de continuar"));
    if (m_balance.isZero()) return refuse(Refusal::Balance, QStringLiteral("Não existe saldo em aberto para este cliente"));
    Money creditUsed;
    for (const RecLine& l : m_lines)
        if (l.FPG == QLatin1String("CL")) creditUsed += l.VLVENCTO;
    // The "CL" lines draw on customer credit; their total must stay below m_credit plus
    // Money::fromRaw(100).
    if (creditUsed >= m_credit + Money::fromRaw(100))
        return refuse(Refusal::Credit, QStringLiteral("Crédito do Cliente utilizado maior que o disponível"));
    if (!canSettle()) return 0;

    const core::Session& s = m_ctx.session();
    const QDate today = m_ctx.clock().pegaData();
    const QString desc = description.trimmed().left(70);
    // Cash entries of a settlement made for another branch only where every branch keeps its cash here.
    const bool cashAllowed = m_branch == s.vFilial || (obs.size() > 3 && obs.at(3) == QLatin1Char('M'));
    // The attendant's bonus is read only when the customer has an attendant and the atendente
    // table exists.
    double bonus = 0;
    if (!m_attendant.isEmpty() && db.tableExists(QStringLiteral("atendente")))
        bonus = db.scalar(QStringLiteral("SELECT bonus FROM atendente WHERE codigo = :c"), {{QStringLiteral(":c"), m_attendant}})
                    .toDouble();

    int recibo = 0;
    try {
        // The receipt number is taken inside the transaction and commit is the last step, so any
        // throw leaves before commit; errors other than SettlementError are rethrown as one naming
        // m_currentStep.
        db::Transaction tx(db);
        step(QStringLiteral("Número do recibo"));
        recibo = core::TakeNextNumber(db, QStringLiteral("ctrrec"), QStringLiteral("ctrrec"), QStringLiteral("recibo"));

        step(QStringLiteral("CTRREC"));
        db.execute(QStringLiteral("INSERT INTO ctrrec (recibo, cliente, dtcad, filial, valor, descricao, usuario) "
                                  "VALUES (:r, :c, :d, :f, :v, :desc, :u)"),
                   {{QStringLiteral(":r"), recibo}, {QStringLiteral(":c"), m_customer}, {QStringLiteral(":d"), today},
                    {QStringLiteral(":f"), m_branch}, {QStringLiteral(":v"), psMoney(m_received)},
                    {QStringLiteral(":desc"), desc}, {QStringLiteral(":u"), s.vUsuario}});

        const QString cashSql = QStringLiteral(
            "INSERT INTO caixa (dc, data, nped, dtvencto, fpg, descricao, ndocto, compl, valor, cliforn, caixa, filial) "
            "VALUES (:dc, :d, :n, :dv, :fpg, :desc, :doc, :compl, :v, :c, :cx, :f) RETURNING nreg");
        // Returns the new cash entry's nreg, or 0 when no row comes back; the document is cut to
        // 16 characters and the text to 70, and empty document or bank code is stored as NULL.
        auto cash = [&](const QString& dc, int nped, const QDate& due, const QString& fpg, const QString& text,
                        const QString& doc, const QString& bankCode, Money v) {
            db::Query q(db, cashSql);
            q.bind({{QStringLiteral(":dc"), dc}, {QStringLiteral(":d"), today}, {QStringLiteral(":n"), nped},
                    {QStringLiteral(":dv"), due}, {QStringLiteral(":fpg"), fpg}, {QStringLiteral(":desc"), text.left(70)},
                    {QStringLiteral(":doc"), psText(doc.left(16))}, {QStringLiteral(":compl"), psText(bankCode)},
                    {QStringLiteral(":v"), psMoney(v)}, {QStringLiteral(":c"), m_customer},
                    {QStringLiteral(":cx"), s.vNCaixa}, {QStringLiteral(":f"), m_branch}})
                .exec();
            return q.next() ? q.value(0).toInt() : 0;
        };

        // First pass: what the settlement takes from its instalments, and the cash of interest and discount.
        step(QStringLiteral("Juros e descontos"));
        // nped is the first non-zero order number among settled rows, nf and serie those of the
        // first settled row; single keeps the document only when exactly one row is settled, and
        // due takes the first valid first-due date found.
        int nped = 0, nf = 0, settledCount = 0;
        QString serie, single;
        QDate due = today;
        bool first = true;
        Money interest, discount;
        for (const AxRecRow& r : m_rows) {
            if (r.VALORPG <= Money()) continue;
            if (nped == 0) nped = r.NPED;
            if (first) {
                nf = r.NF;
                serie = r.SERIE;
                first = false;
            }
            ++settledCount;
            single = r.NDOCTO;
            if (due == today && r.firstDue.isValid()) due = r.firstDue;
            // Interest and discount are counted only where cash entries are allowed, so with
            // cashAllowed false SplitPayment sees zeros and every payment line is all principal.
            if (r.JUROS > Money() && cashAllowed) {
                cash(QStringLiteral("D"), 0, today, r.TIPO, QStringLiteral("Juros/Multa Ped/NF ") + QString::number(r.NF),
                     r.NDOCTO, QString(), r.JUROS);
                interest += r.JUROS;
            }
            if (r.MULTA > Money() && cashAllowed) {
                cash(QStringLiteral("C"), 0, today, r.TIPO, QStringLiteral("Desconto Ped/NF ") + QString::number(r.NF),
                     r.NDOCTO, QString(), r.MULTA);
                discount += r.MULTA;
            }
        }
        if (settledCount != 1) single.clear();

        const QString reciboSql = QStringLiteral(
            "INSERT INTO recibos (recibo, cliente, dtcad, dc, tipo, ndocto, dtvencto, valor, valorpg, juros, desconto, "
            "filial, nf, nreg_fin) VALUES (:r, :c, :d, :dc, :t, :doc, :dv, :v, :vp, :j, :ds, :f, :nf, :nfin)");
        auto receiptLine = [&](const QString& dc, const QString& tipo, const QString& doc, const QDate& dv, Money v,
                               QVariant vp, QVariant j, QVariant ds, QVariant nfv, int nregFin) {
            // Dates are written as midnight, and an invalid due date as NULL.
            db.execute(reciboSql, {{QStringLiteral(":r"), recibo}, {QStringLiteral(":c"), m_customer},
                                   {QStringLiteral(":d"), QDateTime(today, QTime(0, 0))}, {QStringLiteral(":dc"), dc},
                                   {QStringLiteral(":t"), tipo}, {QStringLiteral(":doc"), psText(doc.left(16))},
                                   {QStringLiteral(":dv"), dv.isValid() ? QVariant(QDateTime(dv, QTime(0, 0))) : QVariant()},
                                   {QStringLiteral(":v"), psMoney(v)}, {QStringLiteral(":vp"), vp},
                                   {QStringLiteral(":j"), j}, {QStringLiteral(":ds"), ds}, {QStringLiteral(":f"), m_branch},
                                   {QStringLiteral(":nf"), nfv}, {QStringLiteral(":nfin"), nregFin}});
        };

        // Payment lines: cash entry, receivable row (principal, increase, discount), credit used, receipt line.
        const QString payAccount = accountRequired ? account.trimmed() : QString();
        // Without cash entries lastCash stays 0, and that 0 is what ApplyCustomerCredit receives
        // for a "CL" line.
        int lastCash = 0;
        for (const RecLine& l : m_lines) {
            step(QStringLiteral("Recebimento ") + l.FPG);
            if (cashAllowed)
                lastCash = cash(QStringLiteral("C"), nped, l.DTVENCTO, l.FPG, desc + QStringLiteral(" ") + m_name, l.NDOCTO,
                                l.COMPL, l.VLVENCTO);
            // Interest and discount are consumed in payment line order, so the earliest lines
            // carry the increase.
            const PaymentSplit sp = SplitPayment(l.VLVENCTO, interest, discount);
            const bool hasDoc = !l.NDOCTO.trimmed().isEmpty();
            db::Query q(db, QStringLiteral(
                "INSERT INTO movfin (filial, tipo, cliforn, dtvencto, vlvencto, vlacresc, vldesc, vlpgto, dtpgto, dtbaixa, "
                "ndocto, aut, conta, ccusto, fpg, dc, descricao, dtlcto, baixa, dtbanco, rem, ret, vendedor, comissao, nped, "
                "nrobanco, nf, serie, tpnf, caixa, at_cobranca, bonus_cobranca) VALUES (:f, 'C', :c, :dv, :vv, :va, :vd, "
                ":vp, :dp, :db, :doc, :aut, :conta, '00.01', :fpg, 'C', :desc, :dl, :bx, :dbanco, 0, :ret, :vend, :com, "
                ":n, :nrob, :nf, :serie, 'NE', :cx, :at, :bonus) RETURNING nreg"));
            // The row is settled (baixa 'S') except for LineKind::Prever, gets a bank date only
            // for LineKind::Conciliar, and ret 0 only for "BR".
            q.bind({{QStringLiteral(":f"), m_branch}, {QStringLiteral(":c"), m_customer}, {QStringLiteral(":dv"), due},
                    {QStringLiteral(":vv"), psMoney(sp.vlvencto)}, {QStringLiteral(":va"), psMoney(sp.vlacresc)},
                    {QStringLiteral(":vd"), psMoney(sp.vldesc)}, {QStringLiteral(":vp"), psMoney(l.VLVENCTO)},
                    {QStringLiteral(":dp"), l.DTVENCTO}, {QStringLiteral(":db"), m_settleDate},
                    {QStringLiteral(":doc"), hasDoc ? QVariant(l.NDOCTO.left(16)) : QVariant()},
                    {QStringLiteral(":aut"), hasDoc ? psText(l.AUT) : QVariant()}, {QStringLiteral(":conta"), psText(payAccount)},
                    {QStringLiteral(":fpg"), l.FPG}, {QStringLiteral(":desc"), desc}, {QStringLiteral(":dl"), today},
                    {QStringLiteral(":bx"), l.DC == LineKind::Prever ? QStringLiteral("N") : QStringLiteral("S")},
                    {QStringLiteral(":dbanco"), l.DC == LineKind::Conciliar ? QVariant(l.DTVENCTO) : QVariant()},
                    {QStringLiteral(":ret"), l.FPG == QLatin1String("BR") ? QVariant(0) : QVariant()},
                    {QStringLiteral(":vend"), psText(m_seller)}, {QStringLiteral(":com"), m_commission},
                    {QStringLiteral(":n"), nped}, {QStringLiteral(":nrob"), psText(single)}, {QStringLiteral(":nf"), nf},
                    {QStringLiteral(":serie"), psText(serie)}, {QStringLiteral(":cx"), s.vNCaixa},
                    {QStringLiteral(":at"), psText(m_attendant)},
                    {QStringLiteral(":bonus"), m_attendant.isEmpty() ? QVariant() : QVariant(bonus)}})
                .exec();
            const int nregFin = q.next() ? q.value(0).toInt() : 0;
            if (l.FPG == QLatin1String("CL"))
                core::ApplyCustomerCredit(m_ctx, m_customer, 0, QString(), l.VLVENCTO, lastCash, nregFin);
            bool bankOk = false;
            // The receipt line's nf slot carries the bank code from COMPL when it reads as a whole
            // number, NULL otherwise.
            const int bank = l.COMPL.trimmed().toInt(&bankOk);
            receiptLine(QStringLiteral("C"), l.FPG, l.NDOCTO, l.DTVENCTO, l.VLVENCTO, QVariant(), QVariant(), QVariant(),
                        bankOk ? QVariant(bank) : QVariant(), nregFin);
        }

        // Second pass: each instalment closed or reduced.
        const bool singlePaymentOption = orders::BaseFlag(db, QStringLiteral("parc_unica"));
        for (const AxRecRow& r : m_rows) {
            if (r.VALORPG <= Money()) continue;
            step(QStringLiteral("Parcela ") + QString::number(r.NREG));
            const bool slip = r.TIPO == QLatin1String("BR");
            // A partial payment reopens the instalment with the principal left: VALOR 100 and
            // VALORPG 40 leave 60 as both due and payment value.
            if (r.VALORPG < r.VALOR) {
                // What is still owed is the principal left: interest and discount of today were paid today.
                db.execute(QStringLiteral("UPDATE movfin SET vlvencto = :vv, vlpgto = :vp, baixa = 'N', rem = 0, "
                                          "ret = CASE WHEN :slip = 1 THEN 0 ELSE ret END WHERE nreg = :n"),
                           {{QStringLiteral(":vv"), psMoney(r.VALOR - r.VALORPG)},
                            {QStringLiteral(":vp"), psMoney(r.VALOR - r.VALORPG)},
                            {QStringLiteral(":slip"), slip ? 1 : 0}, {QStringLiteral(":n"), r.NREG}});
            } else {
                // A full payment closes the instalment with baixa 'E'; only slips ("BR") also get
                // ret reset to 0.
                db.execute(QStringLiteral("UPDATE movfin SET baixa = 'E', rem = 0, "
                                          "ret = CASE WHEN :slip = 1 THEN 0 ELSE ret END WHERE nreg = :n"),
                           {{QStringLiteral(":slip"), slip ? 1 : 0}, {QStringLiteral(":n"), r.NREG}});
                const bool unica = r.nominal == QLatin1String("UNICA");
                // With the parc_unica flag, settling a slip in full cancels the order's open
                // slips; a slip marked "UNICA" also gets a credit cash entry of its vldesc as a
                // "CL" discount.
                if (slip && singlePaymentOption) core::CancelOpenBoletos(m_ctx, r.NPED, unica);
                if (slip && unica && cashAllowed)
                    cash(QStringLiteral("C"), 0, today, QStringLiteral("CL"),
                         QStringLiteral("Desconto Parcela Única ") + QString::number(r.NF), r.movNdocto, QString(), r.vldesc);
            }
            receiptLine(QStringLiteral("D"), r.TIPO, r.NDOCTO, r.DTVENCTO, r.VALOR, psMoney(r.VALORPG), psMoney(r.JUROS),
                        psMoney(r.MULTA), r.NF, r.NREG);
            // Runs for every settled row with vldesc, whether paid in full or in part.
            if (r.vldesc > Money()) core::SettleCreditEntry(m_ctx, r.NREG, r.vldesc);
        }

        // Since canSettle ties received to settled plus m_creditAmount, this amount is what was
        // received beyond the instalments; it becomes an open customer credit with its own receipt
        // line.
        if (m_creditAmount > Money()) {
            step(QStringLiteral("CREDCL"));
            const int nreg = core::TakeNextNumber(db, QStringLiteral("credcl"), QStringLiteral("credcl"), QStringLiteral("nreg"));
            db.execute(QStringLiteral("INSERT INTO credcl (nreg, cliforn, dtped, credito, vlbaixa, descricao, baixa, usuario, "
                                      "filial) VALUES (:n, :c, :d, :v, 0, :desc, 'N', :u, :f)"),
                       {{QStringLiteral(":n"), nreg}, {QStringLiteral(":c"), m_customer}, {QStringLiteral(":d"), m_settleDate},
                        {QStringLiteral(":v"), psMoney(m_creditAmount)},
                        {QStringLiteral(":desc"), QStringLiteral("Ref. diferença na baixa de títulos em carteira")},
                        {QStringLiteral(":u"), s.vUsuario}, {QStringLiteral(":f"), m_branch}});
            receiptLine(QStringLiteral("D"), QStringLiteral("CL"), QStringLiteral("Cred Cliente"), QDate(), m_creditAmount,
                        psMoney(m_creditAmount), QVariant(), QVariant(), QVariant(), nreg);
        }
        step(QStringLiteral("Confirmação"));
        tx.commit();
    } catch (const SettlementError&) {
        throw;
    } catch (const std::exception& e) {
        throw SettlementError(m_currentStep, QString::fromUtf8(e.what()));
    }
    return recibo;
}

// Clears the customer, rows, lines and totals; the branch, settlement date and last step name are
// kept.
void PortfolioSettlement::reset() {
    m_customer.clear();
    m_name.clear();
    m_attendant.clear();
    m_spc = false;
    m_balance = m_credit = m_creditAmount = m_received = m_settled = Money();
    m_rows.clear();
    m_lines.clear();
    m_seller.clear();
    m_commission = 0;
}

}  // namespace zc::finance
