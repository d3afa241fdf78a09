/*
 * Changes the payment plan of a sale, purchase or quote: its movfin instalments and, for
 * non-purchases, its credit entries in caixa. OpenPlanChange finds the order, refuses locked cases
 * and loads the instalments into a PlanChange. The screen then edits the lines through addLine and
 * deleteLine. SavePlanChange validates with CheckPlanLines, then rewrites everything in one
 * transaction with an audit event. A line's GRUPO carries its state: 0 loaded and open, 1 added, 3
 * marked deleted, 4 settled. Save passes over GRUPO 2.
 */
#include "finance/PaymentPlanChange.h"

#include "core/AppContext.h"
#include "core/CustomerCredit.h"
#include "core/FiscalNumbering.h"
#include "core/Interaction.h"
#include "core/LookupRows.h"
#include "core/OperationCodes.h"
#include "core/OperationLogs.h"
#include "core/OrderFinanceLookups.h"
#include "finance/CashRegister.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace zc::finance {

namespace {

// Title of every message these functions show.
const QString kPcAttention = QStringLiteral("Atenção!");

// The letter filters cliforn.tipo and is also the audit event's party kind.
QString pcPartyKind(PlanMode m) { return m == PlanMode::Compras ? QStringLiteral("F") : QStringLiteral("C"); }

// When the code has no fpg row, found and ctarec both stay false and the texts stay empty.
struct PcMethod {
    QString nome, dc, conta;
    bool ctarec = false;
    bool found = false;
};

PcMethod pcMethod(db::Connection& db, const QString& code) {
    PcMethod m;
    db::Query q(db, QStringLiteral("SELECT nome, dc, conta, ctarec FROM fpg WHERE codigo = :c"));
    q.bind(QStringLiteral(":c"), code).exec();
    if (q.next()) {
        m.found = true;
        m.nome = q.str(QStringLiteral("nome"));
        m.dc = q.str(QStringLiteral("dc"));
        m.conta = q.str(QStringLiteral("conta"));
        m.ctarec = q.flag(QStringLiteral("ctarec"));
    }
    return m;
}

// Method, due date, document and value of each shown line, two blanks after each.
QString pcDescribe(const QList<PlanLine>& lines) {
    QString s;
    for (const PlanLine& l : lines) {
        if (!l.shown()) continue;
        s += l.TIPO + u' ' + l.DTVENCTO.toString(QStringLiteral("dd/MM/yy")) + u' ' + l.NDOCTO + u' ' + l.VALOR.toDisplay() +
             QStringLiteral("  ");
    }
    return s;
}

// Empty text is stored as NULL, not as an empty string.
QVariant pcText(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }

}  // namespace

// Quotes read ctrped; the other modes read ctr joined to nfiscal. Both queries list the same
// columns in the same order, with constants where ctrped has no such column, so rows are read
// alike by name.
report::RowSet FindPlanOrders(core::AppContext& ctx, PlanMode mode, const PlanOrderFilter& f) {
    const bool quote = mode == PlanMode::Orcamentos;
    QString sql = quote ? QStringLiteral(
                              "SELECT c.dtped, c.nped, 0 AS nf, '' AS serie, '' AS tpnf, c.fpg, c.parc, c.vlped, c.op, '' AS bx, "
                              "c.cliforn, 0 AS statusnf, c.nsite, c.ndocto, c.vendedor, '' AS cgr, '1' AS caixa, k.nome "
                              "FROM ctrped c LEFT JOIN cliforn k ON k.codigo = c.cliforn AND k.tipo = :kind WHERE c.op = 'O'")
                        : QStringLiteral(
                              "SELECT c.dtped, c.nped, c.nf, c.serie, c.tpnf, c.fpg, c.parc, c.vlped, c.op, c.bx, c.cliforn, "
                              "nf.statusnf, c.nsite, '' AS ndocto, c.vendedor, c.cgr, c.caixa, k.nome FROM ctr c "
                              "LEFT JOIN nfiscal nf ON nf.nped = c.nped LEFT JOIN cliforn k ON k.codigo = c.cliforn AND k.tipo = :kind "
                              "WHERE c.op <> '0' AND COALESCE(c.bx, '') <> '0'");
    db::Params p{{QStringLiteral(":kind"), pcPartyKind(mode)}, {QStringLiteral(":filial"), ctx.session().vFilial}};
    // Each mode keeps its own op codes; quotes keep only op 'O' from their base query.
    if (mode == PlanMode::Vendas) sql += QStringLiteral(" AND c.op IN ('2', 'I', 'L', 'N')");
    if (mode == PlanMode::Compras) sql += QStringLiteral(" AND c.op IN ('6', 'M')");
    bool ok = false;
    const int nf = f.nf.trimmed().toInt(&ok);
    // One criterion wins: an order number, else a numeric nf (not for quotes), else the date range
    // with an optional party. Example: nped 0 and nf "1234" in Vendas select by nf 1234 alone,
    // ignoring dates and party.
    if (f.nped > 0) {
        sql += QStringLiteral(" AND c.nped = :n");
        p.emplace_back(QStringLiteral(":n"), f.nped);
    } else if (ok && !quote) {
        sql += QStringLiteral(" AND c.nf = :nf");
        p.emplace_back(QStringLiteral(":nf"), nf);
    } else {
        sql += QStringLiteral(" AND c.dtped >= :a AND c.dtped <= :b");
        p.emplace_back(QStringLiteral(":a"), f.from);
        p.emplace_back(QStringLiteral(":b"), f.to);
        if (!f.party.isEmpty()) {
            sql += QStringLiteral(" AND c.cliforn = :cf");
            p.emplace_back(QStringLiteral(":cf"), f.party);
        }
    }
    sql += QStringLiteral(" AND c.fpg IS NOT NULL AND c.filial = :filial ORDER BY c.nped");
    report::RowSet raw = report::RowSet::fromSql(ctx.db(), sql, p);
    const QString obs = core::ReadBaseObs(ctx.db());
    // Copies each row with one more column, "operacao", from OperationName on op, bx, fpg,
    // statusnf and the base observations.
    report::RowSet out(raw.columns() + QStringList{QStringLiteral("operacao")});
    for (int r = 0; r < raw.rowCount(); ++r) {
        QVector<QVariant> v = raw.row(r);
        v << core::OperationName(raw.value(r, QStringLiteral("op")).toString(), raw.value(r, QStringLiteral("bx")).toString(),
                                 raw.value(r, QStringLiteral("fpg")).toString(), raw.value(r, QStringLiteral("statusnf")).toInt(), obs);
        out.addRow(std::move(v));
    }
    return out;
}

// Only lines that PlanLine::shown accepts are added up.
Money PlanChange::shownTotal() const {
    Money t;
    for (const PlanLine& l : lines)
        if (l.shown()) t += l.VALOR;
    return t;
}

// Purchases offer only debit methods. Sales and quotes offer every method but "OU", and "CL" only
// when the party is not 000001.
QStringList PlanChange::methods(core::AppContext& ctx) const {
    QStringList out;
    db::Query q(ctx.db(), purchase() ? QStringLiteral("SELECT codigo FROM fpg WHERE dc = 'D' ORDER BY codigo")
                                     : QStringLiteral("SELECT codigo FROM fpg WHERE codigo <> 'OU' ORDER BY codigo"));
    q.exec();
    const bool named = vCF != QLatin1String("000001");
    while (q.next()) {
        const QString c = q.str(QStringLiteral("codigo"));
        if (!purchase() && c == QLatin1String("CL") && !named) continue;
        out << c;
    }
    return out;
}

// Stops at the first failed check and tells the user; nothing is added then. A new line gets GRUPO
// 1, the current order number, and the trimmed method and account.
bool PlanChange::addLine(const QString& fpg, const QDate& due, Money value, const QString& conta, core::Interaction& ui) {
    if (fpg.trimmed().isEmpty()) {
        ui.inform(kPcAttention, QStringLiteral("Selecione a forma de pgto/recebimento antes de incluir"));
        return false;
    }
    if (value.isZero()) {
        ui.inform(kPcAttention, QStringLiteral("Digite um valor antes de incluir"));
        return false;
    }
    if (!due.isValid() || value < Money()) {
        ui.inform(kPcAttention, QStringLiteral("Entrada de dados inválida"));
        return false;
    }
    if (purchase() && conta.trimmed().isEmpty()) {
        ui.inform(kPcAttention, QStringLiteral("Selecione a conta antes de incluir"));
        return false;
    }
    PlanLine l;
    l.NPED = vNped;
    l.TIPO = fpg.trimmed();
    l.DTVENCTO = due;
    l.VALOR = value;
    l.CONTA = conta.trimmed();
    l.GRUPO = 1;
    lines << l;
    return true;
}

// Returns false without asking when the index is out of range or the line is not shown. A slip
// with a document number asks for an extra confirmation. Removing a GRUPO 1 line shifts the
// indexes of the lines after it.
bool PlanChange::deleteLine(int index, core::Interaction& ui) {
    if (index < 0 || index >= lines.size() || !lines[index].shown()) return false;
    PlanLine& l = lines[index];
    if (l.TIPO == QLatin1String("BR") && !l.NDOCTO.trimmed().isEmpty() &&
        !ui.ask(QStringLiteral("CUIDADO!"), QStringLiteral("Já foi emitido boleto para este valor. Se excluir, deverá emitir um novo boleto.")))
        return false;
    if (!ui.ask(QStringLiteral("Atenção"), QStringLiteral("Confirma a exclusão do registro?"))) return false;
    if (l.GRUPO == 1) {
        lines.removeAt(index);   // a line added in this change leaves no trace
    } else {
        l.GRUPO = 3;
    }
    return true;
}

// Reads the order through FindPlanOrders with only nped set, and the first row fills the header
// fields. The numbered steps run in order. The first one that refuses informs the user and returns
// std::nullopt.
std::optional<PlanChange> OpenPlanChange(core::AppContext& ctx, PlanMode mode, int nped, core::Interaction& ui) {
    db::Connection& db = ctx.db();
    const core::Session& s = ctx.session();
    PlanOrderFilter one;
    one.nped = nped;
    const report::RowSet found = FindPlanOrders(ctx, mode, one);
    if (found.isEmpty()) {
        ui.inform(kPcAttention, QStringLiteral("Não existem notas/pedidos com estes critérios"));
        return std::nullopt;
    }
    auto val = [&](const char* c) { return found.value(0, QString::fromLatin1(c)); };
    PlanChange p;
    p.mode = mode;
    p.vNped = nped;
    p.vNSite = val("nsite").toLongLong();
    p.vNF = val("nf").toInt();
    p.vSerie = val("serie").toString();
    p.vTpNF = val("tpnf").toString();
    p.vCaixa = val("caixa").toString();
    p.vVendedor = val("vendedor").toString();
    p.vCGR = val("cgr").toString();
    p.vTipoCF = pcPartyKind(mode);
    p.vCF = val("cliforn").toString().trimmed();
    p.partyName = val("nome").toString();
    p.FormaPgAnt = val("fpg").toString();
    p.nParcAnt = val("parc").toInt();
    p.DtPedido = db::Query::toDate(val("dtped"));
    const QString op = val("op").toString();

    // 1. Purchases without a payment method are "Vales" where the installation names them so.
    if (op == QLatin1String("6") && p.FormaPgAnt.trimmed().isEmpty() && core::PurchaseNamedVale(core::ReadBaseObs(db))) {
        ui.inform(kPcAttention, QStringLiteral("Não é possível alterar Vales"));
        return std::nullopt;
    }
    // 2. Fiscal lock.
    if (core::ShowFiscalLockMessage(ctx, ui, QDateTime(p.DtPedido, QTime(0, 0)))) return std::nullopt;

    // 3. The orders that share the change and the amount invoiced.
    Money invoiced;
    {
        QString sql;
        db::Params prm;
        const QString ndocto = val("ndocto").toString().trimmed();
        // A quote with a document number gathers every quote of the same customer, branch and
        // document. A quote without one, or an order with no NF, takes only itself. An invoiced
        // order gathers every ctr row with the same customer, branch, NF, series and type.
        // COALESCE lets a NULL series or type match an empty one.
        if (p.quote() && !ndocto.isEmpty()) {
            sql = QStringLiteral("SELECT nped, vlped FROM ctrped WHERE cliforn = :cf AND filial = :f AND ndocto = :d AND op = 'O'");
            prm = {{QStringLiteral(":cf"), p.vCF}, {QStringLiteral(":f"), s.vFilial}, {QStringLiteral(":d"), ndocto}};
        } else if (p.quote() || p.vNF <= 0) {
            sql = QStringLiteral("SELECT nped, vlped FROM ") + (p.quote() ? QStringLiteral("ctrped") : QStringLiteral("ctr")) +
                  QStringLiteral(" WHERE nped = :n");
            prm = {{QStringLiteral(":n"), nped}};
        } else {
            sql = QStringLiteral("SELECT nped, vlped FROM ctr WHERE cliforn = :cf AND filial = :f AND nf = :nf "
                                 "AND COALESCE(serie, '') = :s AND COALESCE(tpnf, '') = :t AND op <> '0'");
            prm = {{QStringLiteral(":cf"), p.vCF}, {QStringLiteral(":f"), s.vFilial}, {QStringLiteral(":nf"), p.vNF}};
            prm.emplace_back(QStringLiteral(":s"), p.vSerie);
            prm.emplace_back(QStringLiteral(":t"), p.vTpNF);
        }
        db::Query q(db, sql + QStringLiteral(" ORDER BY nped"));
        q.bind(prm).exec();
        while (q.next()) {
            p.orders << q.toInt(QStringLiteral("nped"));
            invoiced += q.money(QStringLiteral("vlped"));
        }
        // Keeps the list non-empty; invoiced is only the sum of the rows actually found.
        if (p.orders.isEmpty()) p.orders << nped;
    }

    // 4. The instalments.
    QList<core::MovFinRow> fin;
    {
        // Site quotes match by nsite and customer, other quotes by norc, and orders by nped. Rows
        // with baixa 'E' are excluded in every case.
        const bool site = p.quote() && p.vNSite > 0;
        db::Query q(db, site ? QStringLiteral("SELECT * FROM movfin WHERE nsite = :n AND cliforn = :cf AND COALESCE(baixa, '') <> 'E' ORDER BY nreg")
                             : (p.quote() ? QStringLiteral("SELECT * FROM movfin WHERE norc = :n AND COALESCE(baixa, '') <> 'E' ORDER BY nreg")
                                          : QStringLiteral("SELECT * FROM movfin WHERE nped = :n AND COALESCE(baixa, '') <> 'E' ORDER BY nreg")));
        q.bind(QStringLiteral(":n"), site ? QVariant(p.vNSite) : QVariant(nped));
        if (site) q.bind(QStringLiteral(":cf"), p.vCF);
        q.exec();
        while (q.next()) fin << core::MovFinRow::read(q);
    }
    if (fin.isEmpty()) {
        QString msg;
        if (mode != PlanMode::Vendas) {
            msg = QStringLiteral("Não foram encontradas movimentações financeiras ligadas a esta operação.");
        } else {
            msg = QStringLiteral("Não foram encontradas movimentações financeiras ligadas a esta venda.");
            // Names the highest quote number reached through movcli rows of this sale whose opant
            // is 'O'.
            const QVariant q = db.scalar(QStringLiteral("SELECT MAX(a.nped) FROM movcli m JOIN movcli a ON a.nreg = m.nregant "
                                                        "WHERE m.nped = :n AND m.opant = 'O'"),
                                         {{QStringLiteral(":n"), nped}});
            if (!q.isNull() && q.toInt() > 0)
                msg += QStringLiteral("\nSelecione o orçamento ") + QString::number(q.toInt()) + QStringLiteral(" para alterar este recebimento.");
        }
        ui.inform(kPcAttention, msg);
        return std::nullopt;
    }

    // 5. A confirmed cash closing is changed only by an administrator who says so.
    for (const core::MovFinRow& r : fin) {
        // Only the first customer instalment with a closing number is checked, and the loop stops
        // there. Its nfecha is kept for the instalments added on save.
        if (r.tipo != QLatin1String("C") || r.nfecha <= 0) continue;
        const bool closed = db.exists(QStringLiteral("SELECT 1 FROM ctrcx WHERE filial = :f AND caixa = :c AND nfecha = :n AND fechado = 1"),
                                      {{QStringLiteral(":f"), r.filial}, {QStringLiteral(":c"), r.caixa}, {QStringLiteral(":n"), r.nfecha}});
        p.vNFecha = r.nfecha;
        if (closed) {
            if (!UserIsAdmin(ctx)) {
                ui.inform(kPcAttention, QStringLiteral("O Caixa que inclui este pedido já foi fechado e não pode mais ser alterado"));
                return std::nullopt;
            }
            if (!ui.ask(kPcAttention, QStringLiteral("O Caixa deste pedido já foi fechado. Continuar a operação?"))) return std::nullopt;
        }
        break;
    }

    // 6. Grouped slips must be ungrouped first.
    const QList<core::AgrFinRow> groups = core::OpenFinanceGroup(ctx, p.vNF, p.vSerie, p.vTpNF, nped, p.vCF);
    if (!groups.isEmpty()) {
        QString msg = QStringLiteral("ATENÇÃO! Esta nota Fiscal/Pedido faz parte de boleto(s) agrupado(s)!\n");
        for (int i = 0; i < groups.size(); ++i) {
            const core::AgrFinRow& g = groups[i];
            msg += QStringLiteral("Pedido: ") + QString::number(g.nped) + QStringLiteral("  Nota Fiscal: ") + QString::number(g.nf) +
                   QStringLiteral(" Valor: ") + g.vlpgto.toDisplay();
            if (!g.compl_.trimmed().isEmpty() && g.compl_.trimmed() != QLatin1String("0")) msg += QStringLiteral("  Parc ") + g.compl_.trimmed();
            msg += u'\n';
            // At the last row of a run sharing one grupo, adds that group's slip number and due
            // date. The slip number comes from the group's first entry that is not cancelled.
            if (i + 1 == groups.size() || groups[i + 1].grupo != g.grupo) {
                const QVariant slip = db.scalar(QStringLiteral("SELECT nrobanco FROM movfin WHERE grupo = :g AND COALESCE(baixa, '') <> 'E' "
                                                               "ORDER BY nreg LIMIT 1"),
                                                {{QStringLiteral(":g"), g.grupo}});
                if (!slip.toString().isEmpty()) msg += QStringLiteral("Boleto: ") + slip.toString() + u' ';
                msg += QStringLiteral("Vencto: ") + g.dtpgto.toString(QStringLiteral("dd/MM/yy")) + u'\n';
            }
        }
        msg += QStringLiteral("Cancele/Desagrupe o(s) boleto(s) antes de continuar.");
        ui.inform(kPcAttention, msg, core::Interaction::Icon::Error);
        return std::nullopt;
    }

    // 7. The list.
    for (const core::MovFinRow& r : fin) {
        // A loaded line takes the slip number for BR and the document otherwise, and the payment
        // date as its due date. Settled rows become GRUPO 4 and add to Realizado; every row adds
        // to vlfin. Register and seller come from the first row that has them when the order has
        // none. The commission is that of the last row.
        PlanLine l;
        l.NREG = r.nreg;
        l.NPED = nped;
        l.TIPO = r.fpg;
        l.NDOCTO = r.fpg == QLatin1String("BR") ? r.nrobanco : r.ndocto;
        l.COMPL = r.compl_;
        l.AUT = r.aut;
        l.DTVENCTO = r.dtpgto;
        l.VALOR = r.vlvencto;
        l.CONTA = r.conta;
        l.GRUPO = r.baixa == QLatin1String("S") ? 4 : 0;
        if (l.GRUPO == 4) p.Realizado += l.VALOR;
        p.vlfin += l.VALOR;
        if (p.vCaixa.isEmpty()) p.vCaixa = r.caixa;
        if (p.vVendedor.isEmpty()) p.vVendedor = r.vendedor;
        p.vComissao = r.comissao;
        p.lines << l;
    }
    // The plan's ctarec comes from the method of the last instalment.
    p.vCtaRec = pcMethod(db, fin.last().fpg).ctarec;

    // 8. Something must be left to change.
    if (invoiced.rounded(2) == p.Realizado.rounded(2)) {
        // Both sides were compared at two decimals, so rounding noise does not hide a change that
        // is still possible.
        ui.inform(kPcAttention, QStringLiteral("Todos os valores já foram realizados e não podem ser alterados"));
        return std::nullopt;
    }
    // Valor is the larger of invoiced and vlfin. Example: invoiced 500.00 with instalments of
    // 450.00 gives Valor 500.00, and the label shows both values. With instalments of 500.00 or
    // more, it shows Valor alone.
    p.Valor = invoiced > p.vlfin ? invoiced : p.vlfin;
    QStringList numbers;
    for (int n : p.orders) numbers << QString::number(n);
    p.LblValor = p.vlfin >= invoiced
                     ? QStringLiteral("Ped: ") + numbers.join(u',') + QStringLiteral("    Valor: ") + p.Valor.toDisplay()
                     : QStringLiteral("Ped: ") + numbers.join(u',') + QStringLiteral("  Valor: ") + invoiced.toDisplay() +
                           QStringLiteral("  Financeiro: ") + p.vlfin.toDisplay();
    if (p.Realizado > Money()) p.LblValor += QStringLiteral("  Realizado: ") + p.Realizado.toDisplay();
    // Read only for sales and quotes of a party other than 000001.
    if (!p.purchase() && p.vCF != QLatin1String("000001")) p.vCredCliente = core::CustomerCreditBalance(ctx, p.vCF);
    // The plan as loaded, kept for the audit event written on save.
    p.original = QStringLiteral("Forma de Recebimento Original:\n") + pcDescribe(p.lines);
    return p;
}

bool CheckPlanLines(core::AppContext& ctx, const PlanChange& p, core::Interaction& ui) {
    db::Connection& db = ctx.db();
    if ((p.Realizado + p.shownTotal()).rounded(2) != p.Valor.rounded(2)) {
        ui.inform(kPcAttention, QStringLiteral("A soma dos valores difere do total faturado"));
        return false;
    }
    Money newCredit;
    for (const PlanLine& l : p.lines) {
        if (!l.shown()) continue;
        const PcMethod m = pcMethod(db, l.TIPO);
        // For purchases only the debit rule applies.
        if (p.purchase()) {
            if (m.dc != QLatin1String("D")) {
                ui.inform(kPcAttention, QStringLiteral("Não é possível fazer este tipo de alteração de pagamento"));
                return false;
            }
            continue;
        }
        // A plan that was "OU" refuses only a ctarec method for party 000001. Any other plan
        // refuses a line whose ctarec differs from the plan's. That refusal is skipped for "CL"
        // and when vlfin falls short of Valor.
        if (p.FormaPgAnt == QLatin1String("OU")) {
            if (p.vCF == QLatin1String("000001") && m.ctarec) {
                ui.inform(kPcAttention, QStringLiteral("Não é possível vender a Prazo para Consumidor"));
                return false;
            }
        } else if (m.ctarec != p.vCtaRec && l.TIPO != QLatin1String("CL") && p.vlfin >= p.Valor) {
            ui.inform(kPcAttention, QStringLiteral("Não é possível alterar pagamento a Vista para a Prazo e vice-versa"));
            return false;
        }
        // Every new credit line together must fit in the credit available.
        if (l.GRUPO == 1 && l.TIPO == QLatin1String("CL")) {
            newCredit += l.VALOR;
            // Checked after each new CL line, so the running sum may pass the balance by no more
            // than Money::fromRaw(100).
            if (newCredit > p.vCredCliente + Money::fromRaw(100)) {
                ui.inform(kPcAttention, QStringLiteral("Crédito concedido maior que o crédito disponível"));
                return false;
            }
        }
    }
    return true;
}

// Nothing is written unless the trimmed reason has at least 15 characters and CheckPlanLines
// passes.
bool SavePlanChange(core::AppContext& ctx, PlanChange& p, const QString& motivo, core::Interaction& ui) {
    db::Connection& db = ctx.db();
    const core::Session& s = ctx.session();
    if (motivo.trimmed().size() < 15) {
        ui.inform(kPcAttention, QStringLiteral("Digite o motivo da alteração (minímo 15 caracteres)"));
        return false;
    }
    if (!CheckPlanLines(ctx, p, ui)) return false;

    // The new method: that of the first shown line, "OU" when the lines kept use more than one.
    QString newMethod;
    // used counts every line not marked 3, settled ones included. Example: shown BR and BR lines
    // plus a settled CL give "OU".
    QStringList used;
    for (const PlanLine& l : p.lines) {
        if (l.GRUPO == 3) continue;
        if (newMethod.isEmpty() && l.shown()) newMethod = l.TIPO;
        if (!used.contains(l.TIPO)) used << l.TIPO;
    }
    if (used.size() > 1) newMethod = QStringLiteral("OU");

    // Selects this order's rows in caixa and movfin: nsite for site quotes, norc for other quotes,
    // nped otherwise.
    const QString numCol = p.quote() ? QStringLiteral("norc") : QStringLiteral("nped");
    const bool site = p.quote() && p.vNSite > 0;
    const QString bySelf = site ? QStringLiteral("nsite = :n") : numCol + QStringLiteral(" = :n");
    const QVariant selfKey = site ? QVariant(p.vNSite) : QVariant(p.vNped);
    const bool invoiced = p.vNF > 0;
    const QString obs = core::ReadBaseObs(db);
    const bool altCostCentre = obs.size() > 2 && obs.at(2) == QLatin1Char('S');

    db::Transaction tx(db);
    // Every credit cash entry of the order goes first. The loop rebuilds them from the lines kept,
    // settled ones included.
    if (!p.purchase())
        db.execute(QStringLiteral("DELETE FROM caixa WHERE ") + bySelf + QStringLiteral(" AND dc = 'C'"), {{QStringLiteral(":n"), selfKey}});
    int nparc = 99;
    for (const PlanLine& l : p.lines) {
        const PcMethod m = pcMethod(db, l.TIPO);
        // The account the user picked for a purchase line is the one paid from; else the method's.
        const QString vConta = l.CONTA.trimmed().isEmpty() || l.GRUPO != 1 ? m.conta : l.CONTA.trimmed();
        if (l.GRUPO == 2) continue;
        if (l.GRUPO == 3) {
            db.execute(QStringLiteral("UPDATE movfin SET baixa = 'E', rem = 0 WHERE nreg = :n"), {{QStringLiteral(":n"), l.NREG}});
            continue;
        }
        int cashNreg = 0;
        // Writes a cash entry for each kept line whose method has ctarec unset, and always for CL.
        // This runs before the settled check, so settled lines get theirs again. Its nreg links a
        // new CL line to the customer credit.
        if (!p.purchase() && (!m.ctarec || l.TIPO == QLatin1String("CL"))) {
            const QString desc = invoiced ? QStringLiteral("Pgto ") + m.nome + u' ' + p.vTpNF + u' ' + QString::number(p.vNF)
                                          : QStringLiteral("Pgto ") + m.nome + QStringLiteral(" Ped ") + QString::number(l.NPED);
            db::Query q(db, QStringLiteral("INSERT INTO caixa (") + (site ? QStringLiteral("nsite") : numCol) +
                                QStringLiteral(", cliforn, fpg, dc, dtvencto, data, valor, ndocto, descricao, nf, caixa, cgr, filial) "
                                               "VALUES (:n, :cf, :fpg, 'C', :dv, :d, :v, :doc, :desc, :nf, :cx, :cgr, :f) RETURNING nreg"));
            q.bind({{QStringLiteral(":n"), selfKey}, {QStringLiteral(":cf"), p.vCF}, {QStringLiteral(":fpg"), l.TIPO},
                    {QStringLiteral(":dv"), l.DTVENCTO}, {QStringLiteral(":d"), p.DtPedido}, {QStringLiteral(":v"), QVariant::fromValue(l.VALOR)},
                    {QStringLiteral(":doc"), pcText(l.NDOCTO)}, {QStringLiteral(":desc"), desc.left(70)},
                    {QStringLiteral(":nf"), invoiced ? QVariant(p.vNF) : QVariant()}, {QStringLiteral(":cx"), pcText(p.vCaixa)},
                    {QStringLiteral(":cgr"), pcText(p.vCGR)}, {QStringLiteral(":f"), s.vFilial}})
                .exec();
            if (q.next()) cashNreg = q.value(0).toInt();
        }
        if (l.GRUPO == 4) continue;
        // nparc 99 means nothing has been numbered yet. The first line written keeps its own
        // positive COMPL when it is a loaded line other than CH; otherwise it starts at 1. Each
        // later line adds 1. Example: a first loaded line with COMPL "3" and two more lines give
        // 3, 4 and 5. CH lines store their own COMPL.
        if (nparc == 99) {
            const QString c = l.COMPL.trimmed();
            nparc = (l.GRUPO == 0 && l.TIPO != QLatin1String("CH") && !c.isEmpty() && c != QLatin1String("0") && c.toInt() > 0) ? c.toInt() : 1;
        } else {
            ++nparc;
        }
        // Serves both the update and the insert. Every line written is reopened with baixa 'N',
        // rem 0, and both dates set to the line's date.
        db::Params v{{QStringLiteral(":tipo"), p.purchase() ? QStringLiteral("F") : QStringLiteral("C")},
                     {QStringLiteral(":dc"), p.purchase() ? QStringLiteral("D") : QStringLiteral("C")},
                     {QStringLiteral(":cf"), p.vCF},
                     {QStringLiteral(":fpg"), l.TIPO},
                     {QStringLiteral(":doc"), pcText(l.NDOCTO)},
                     {QStringLiteral(":compl"), l.TIPO == QLatin1String("CH") ? pcText(l.COMPL) : QVariant(QString::number(nparc))},
                     {QStringLiteral(":aut"), pcText(l.AUT)},
                     {QStringLiteral(":d"), l.DTVENCTO},
                     {QStringLiteral(":dl"), p.DtPedido},
                     {QStringLiteral(":v"), QVariant::fromValue(l.VALOR)},
                     {QStringLiteral(":nf"), invoiced ? QVariant(p.vNF) : QVariant()},
                     {QStringLiteral(":tpnf"), invoiced ? pcText(p.vTpNF) : QVariant()},
                     {QStringLiteral(":serie"), invoiced ? pcText(p.vSerie) : QVariant()},
                     {QStringLiteral(":f"), s.vFilial},
                     {QStringLiteral(":ret"), l.TIPO == QLatin1String("BR") ? QVariant(0) : QVariant()},
                     {QStringLiteral(":ccusto"), p.purchase() ? (altCostCentre ? QStringLiteral("18.075") : QStringLiteral("07.01"))
                                                              : (altCostCentre ? QStringLiteral("03.012") : QStringLiteral("00.01"))},
                     {QStringLiteral(":vend"), p.purchase() ? QVariant() : pcText(p.vVendedor)},
                     {QStringLiteral(":com"), p.purchase() ? QVariant() : QVariant(p.vComissao)}};
        const QString cols = QStringLiteral("tipo = :tipo, dc = :dc, cliforn = :cf, fpg = :fpg, ndocto = :doc, compl = :compl, aut = :aut, "
                                            "baixa = 'N', dtpgto = :d, dtvencto = :d, dtlcto = :dl, vlpgto = :v, vlvencto = :v, "
                                            "nf = :nf, tpnf = :tpnf, serie = :serie, filial = :f, rem = 0, ret = :ret, ccusto = :ccusto, "
                                            "vendedor = :vend, comissao = :com");
        int finNreg = l.NREG;
        // A loaded open line is updated in place and keeps its nreg; its conta, caixa, descricao
        // and nfecha keep their values. An added line is inserted with the order key, the account,
        // the register, a description and the closing number found on open.
        if (l.GRUPO == 0) {
            v.emplace_back(QStringLiteral(":nreg"), l.NREG);
            db.execute(QStringLiteral("UPDATE movfin SET ") + cols + QStringLiteral(" WHERE nreg = :nreg"), v);
        } else {
            const QString desc = (invoiced ? p.vTpNF + u' ' + QString::number(p.vNF) : QStringLiteral("Ped ") + QString::number(p.vNped)) +
                                 u' ' + p.partyName;
            v.emplace_back(QStringLiteral(":n"), selfKey);
            v.emplace_back(QStringLiteral(":conta"), pcText(vConta));
            v.emplace_back(QStringLiteral(":cx"), pcText(p.vCaixa));
            v.emplace_back(QStringLiteral(":desc"), desc.left(70));
            v.emplace_back(QStringLiteral(":nfecha"), p.vNFecha > 0 ? QVariant(p.vNFecha) : QVariant());
            db::Query q(db, QStringLiteral("INSERT INTO movfin (") + (site ? QStringLiteral("nsite") : numCol) +
                                QStringLiteral(", tipo, dc, cliforn, fpg, ndocto, compl, aut, baixa, dtpgto, dtvencto, dtlcto, vlpgto, "
                                               "vlvencto, nf, tpnf, serie, filial, rem, ret, ccusto, vendedor, comissao, conta, caixa, "
                                               "descricao, nfecha) VALUES (:n, :tipo, :dc, :cf, :fpg, :doc, :compl, :aut, 'N', :d, :d, :dl, "
                                               ":v, :v, :nf, :tpnf, :serie, :f, 0, :ret, :ccusto, :vend, :com, :conta, :cx, :desc, :nfecha) "
                                               "RETURNING nreg"));
            q.bind(v).exec();
            finNreg = q.next() ? q.value(0).toInt() : 0;
        }
        // Draws the amount from the customer's credit, linked to the cash entry and the instalment
        // just written.
        if (l.GRUPO == 1 && l.TIPO == QLatin1String("CL") && !p.purchase() && p.vCF != QLatin1String("000001"))
            core::ApplyCustomerCredit(ctx, p.vCF, 0, QString(), l.VALOR, cashNreg, finNreg);
    }
    // Still 99 means no instalment was written; it is stored as 0 parcels.
    if (nparc == 99) nparc = 0;
    // Headers change only when the method or the parcel count changed. Every order in the change
    // is then marked atualizar 'S'. For sales and quotes, the sale's debit cash entry also takes
    // the new method and its name.
    if (newMethod != p.FormaPgAnt || nparc != p.nParcAnt) {
        const QString table = p.quote() ? QStringLiteral("ctrped") : QStringLiteral("ctr");
        for (int n : p.orders)
            db.execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET fpg = :fpg, parc = :parc, atualizar = 'S' WHERE nped = :n"),
                       {{QStringLiteral(":fpg"), newMethod}, {QStringLiteral(":parc"), nparc}, {QStringLiteral(":n"), n}});
        if (!p.purchase())
            db.execute(QStringLiteral("UPDATE caixa SET fpg = :fpg, descricao = :desc WHERE ") + bySelf + QStringLiteral(" AND dc = 'D'"),
                       {{QStringLiteral(":fpg"), newMethod},
                        {QStringLiteral(":desc"), (QStringLiteral("Venda ") + pcMethod(db, newMethod).nome).left(70)},
                        {QStringLiteral(":n"), selfKey}});
    }
    // The event holds the plan before and after, the trimmed reason, the order number and the NF.
    const QString descricao = p.original + QStringLiteral("\nNova forma de Recebimento/Pagamento:\n") + pcDescribe(p.lines);
    core::WriteAuditEvent(ctx, QStringLiteral("ALTFPG"), p.vTipoCF, p.vCF, descricao, motivo.trimmed(), p.vNped,
                          p.vNF > 0 ? QString::number(p.vNF) : QString(), QString());
    tx.commit();
    return true;
}

}  // namespace zc::finance
