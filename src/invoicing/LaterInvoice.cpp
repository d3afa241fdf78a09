/*
 * Prepares and records invoices issued after the orders, and issues notes for single orders in a
 * batch. GroupLaterInvoice checks that the marked orders may share one note and merges their open
 * instalments by due date. GravaNFPos writes a finished note inside one transaction, in a fixed
 * order: order headers, item taxes, fiscal record, party credit, instalments, cash entries.
 * EmiteLote loads one stored order into an OrderEngine, checks its taxes and the service, reserves
 * a number and builds the XML before writing. It links the number in a transaction, giving the
 * number back on failure, and then sends and e-mails the note. Some session fields (vNPED, vES,
 * vTipoCF) are set as side effects.
 */
#include "invoicing/LaterInvoice.h"

#include "core/AppContext.h"
#include "core/CustomerCredit.h"
#include "core/DocumentChecks.h"
#include "core/FiscalNumbering.h"
#include "core/IcmsTaxpayer.h"
#include "core/Interaction.h"
#include "core/IssueChecks.h"
#include "core/PartyLookups.h"
#include "invoicing/FrmNFE.h"
#include "orders/OrderTaxCheck.h"
#include "orders/StoredOrderLoader.h"
#include "orders/SystemRow.h"
#include "orders/TaxTables.h"
#include "core/LookupRows.h"
#include "core/OperationCodes.h"
#include "core/OperationLogs.h"
#include "core/OrderFinanceLookups.h"
#include "orders/FiscalLink.h"
#include "orders/OrderEngine.h"
#include "orders/OrderItemTaxes.h"
#include "orders/PartyCredit.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QFileInfo>
#include <algorithm>

namespace zc::invoicing {

namespace {

// Returned when a later order of a group differs from the first in operation name, party or
// payment method.
const QString kMsgMesmoCliente =
    QStringLiteral("Só é possível agrupar pedidos de um mesmo cliente/fornecedor, mesma operação, mesma forma de Pagto");

// Weights are typed text; what is not a number counts as 0.
double weight(const QString& text)
{
    // Dots are taken as thousands separators and the comma as the decimal mark: "1.234,5" becomes
    // "1234.5" and gives 1234.5, while "abc" fails to parse and gives 0.
    QString t = text.trimmed();
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0.0;
}

bool methodIsReceivable(db::Connection& db, const QString& fpg)
{
    // True only when the payment method exists and its ctarec flag is set. An unknown code gives
    // false.
    db::Query q(db, QStringLiteral("SELECT ctarec FROM fpg WHERE codigo = :c"));
    q.bind(QStringLiteral(":c"), fpg).exec();
    return q.next() && q.flag(QStringLiteral("ctarec"));
}

}  // namespace

bool IsSaleOperation(const QString& op)
{
    // Compared exactly, so an untrimmed " 2" is not a sale; the callers in this file trim op
    // first.
    return op == QLatin1String("2") || op == QLatin1String("I") || op == QLatin1String("L") || op == QLatin1String("N");
}

QString TaxTreatmentOf(const QString& op)
{
    if (op == QLatin1String("B") || op == QLatin1String("C")) return QStringLiteral("Manual");
    // The size check keeps multi-character codes such as "34", and the empty string, from matching
    // as substrings of the list. They fall through to "Direta".
    if (op.size() == 1 && QStringLiteral("3478LMQ").contains(op)) return QStringLiteral("Dev/Acerto");
    return QStringLiteral("Direta");
}

// Returns an empty string on success and a user message otherwise. g is reset and then filled
// order by order, so after an error it holds a partial group and must not be used.
QString GroupLaterInvoice(core::AppContext& ctx, int partyKind, const QList<int>& marked, LaterInvoiceGroup& g)
{
    db::Connection& db = ctx.db();
    g = LaterInvoiceGroup{};
    g.orders = marked;
    if (marked.isEmpty()) return QStringLiteral("Marque o(s) pedido(s) desejado(s) antes de continuar");
    // A single order is never a group, so the grouping rules below apply only with two or more
    // orders.
    const bool agrupar = marked.size() > 1;
    if (agrupar && partyKind == 1) return QStringLiteral("Não é possível agrupar pedidos de Fornecedor");
    const QString obsBase = core::ReadBaseObs(db);
    bool receivable = false;
    for (int i = 0; i < marked.size(); ++i) {
        db::Query q(db, QStringLiteral("SELECT nped, op, bx, fpg, cliforn, vlped, vlfrete, qtcompl, peso, pliq, nsite, dtped FROM ctr WHERE nped = :n"));
        q.bind(QStringLiteral(":n"), marked[i]).exec();
        if (!q.next()) return QStringLiteral("Pedido ") + QString::number(marked[i]) + QStringLiteral(" não encontrado");
        const QString op = q.str(QStringLiteral("op")).trimmed();
        const QString fpg = q.str(QStringLiteral("fpg")).trimmed();
        const QString cliforn = q.str(QStringLiteral("cliforn")).trimmed();
        const QString nop = core::OperationName(op, q.str(QStringLiteral("bx")).trimmed(), fpg, 0, obsBase);
        // The first order sets the party, operation name, method and receivable flag the others
        // must match. receivable comes only from the first order's method, which the match check
        // forces on every other order of a group.
        if (i == 0) {
            g.cliforn = cliforn;
            g.nop = nop;
            g.op = op;
            g.fpg = fpg;
            receivable = methodIsReceivable(db, fpg);
        }
        // A customer group of sales needs a method with ctarec, meaning a sale on credit. This is
        // tested before the match check, using the first order's flag.
        if (agrupar && partyKind == 0 && IsSaleOperation(op) && !receivable) return QStringLiteral("Só é possível agrupar Vendas a prazo");
        if (agrupar && (nop != g.nop || cliforn != g.cliforn || fpg != g.fpg)) return kMsgMesmoCliente;
        // Only sales and operations 6 and M contribute instalments. Other orders add to the totals
        // alone.
        if (IsSaleOperation(op) || op == QLatin1String("6") || op == QLatin1String("M")) {
            const QDate dtped = q.date(QStringLiteral("dtped"));
            for (const core::MovFinRow& f : core::OpenSiteOrderFinance(ctx, marked[i], q.value(QStringLiteral("nsite")).toLongLong())) {
                // Rows with a nominal value are skipped and never become instalments.
                if (!f.nominal.trimmed().isEmpty()) continue;
                // A paid instalment (baixa S) blocks grouping, but a single order may still carry
                // it.
                if (agrupar && f.baixa.trimmed() == QLatin1String("S")) return QStringLiteral("Só é possível agrupar vendas sem recebimentos");
                // Instalments due the same day merge, even across orders. Two orders each owing
                // 100 on the 10th give one row of 200 that keeps the first row's NREG and NPED,
                // and merged becomes true.
                auto same = std::find_if(g.AxRec.begin(), g.AxRec.end(), [&](const AxRecRow& r) { return r.DTVENCTO == f.dtpgto; });
                if (same != g.AxRec.end()) {
                    same->VALOR += f.vlpgto;
                    g.merged = true;
                    continue;
                }
                AxRecRow r;
                r.NREG = f.nreg;
                r.NPED = marked[i];
                r.TIPO = f.fpg.trimmed();
                r.DTVENCTO = f.dtpgto;
                // JUROS is the number of days from order to due date; an order of 1 March due 31
                // March gives 30. It is set only for sales and only when both dates are valid.
                if (IsSaleOperation(op) && dtped.isValid() && f.dtpgto.isValid()) r.JUROS = int(dtped.daysTo(f.dtpgto));
                r.VALOR = f.vlpgto;
                r.CONTA = f.conta.trimmed();
                r.NDOCTO = f.ndocto.trimmed();
                g.AxRec << r;
            }
        }
        g.vValor += q.money(QStringLiteral("vlped"));
        g.vFrete += q.money(QStringLiteral("vlfrete"));
        g.vQtdCaixasCompl += q.toInt(QStringLiteral("qtcompl"));
        g.vPesoLiq += weight(q.str(QStringLiteral("pliq")));
        g.vPesoBruto += weight(q.str(QStringLiteral("peso")));
        // obs collects the order numbers, each followed by a space, for example "12 15 ".
        g.obs += QString::number(marked[i]) + QLatin1Char(' ');
    }
    // After the loop each due date appears once, and the list is put in due-date order.
    std::stable_sort(g.AxRec.begin(), g.AxRec.end(), [](const AxRecRow& a, const AxRecRow& b) { return a.DTVENCTO < b.DTVENCTO; });
    return {};
}

bool NPedTemNota(core::AppContext& ctx, int nped)
{
    // True only when the order has exactly one nfiscal row and its nf is positive. No row, or
    // duplicate rows, give false.
    db::Query q(ctx.db(), QStringLiteral("SELECT nped, nf FROM nfiscal WHERE nped = :n"));
    q.bind(QStringLiteral(":n"), nped).exec();
    int rows = 0, nf = 0;
    while (q.next()) {
        ++rows;
        nf = q.toInt(QStringLiteral("nf"));
    }
    return rows == 1 && nf > 0;
}

// False when an instalment of group below 3 with type RR or BR is due less than 30 days from
// today. With today 1 January, 30 January fails and 31 January passes. Types are compared
// untrimmed.
bool Fatura_OK(const QList<AxRecRow>& axRec, const QDate& today)
{
    for (const AxRecRow& r : axRec) {
        if (r.GRUPO >= 3) continue;
        if ((r.TIPO == QLatin1String("RR") || r.TIPO == QLatin1String("BR")) && r.DTVENCTO < today.addDays(30)) return false;
    }
    return true;
}

namespace {

// Holds what the steps of GravaNFPos share. Every write goes through db inside the caller's
// transaction. boleto turns true once an instalment of type BR is recorded.
struct Recording {
    core::AppContext& ctx;
    core::Interaction& ui;
    orders::OrderEngine& engine;
    const LaterInvoiceNote& n;
    db::Connection& db;
    bool boleto = false;

    // A blank series becomes SQL NULL, so COALESCE(:serie, serie) in the statements keeps the
    // series already stored.
    QVariant serieOrNull() const { return n.serie.trimmed().isEmpty() ? QVariant() : QVariant(n.serie); }
    QString nfText() const { return QString::number(n.nf); }

    void stampOrders()
    {
        // fretecta is "1" when the note's frete is 0, otherwise "2".
        const QString fretecta = n.frete == 0 ? QStringLiteral("1") : QStringLiteral("2");
        for (int i = 0; i < n.orders.size(); ++i) {
            const int nped = n.orders[i];
            const db::Params key = {{QStringLiteral(":n"), nped}};
            Money vlped = Money::fromVariant(db.scalar(QStringLiteral("SELECT vlped FROM ctr WHERE nped = :n"), key));
            // With a positive tax difference, each order's value grows by its own items' ST and
            // IPI sums. The item table name is concatenated into the SQL; GravaNFPos admits only
            // three names.
            if (n.difImpostos > Money()) {
                db::Query s(db, QStringLiteral("SELECT SUM(vst) AS somast, SUM(vipi) AS somaipi FROM ") + n.itemTable +
                                    QStringLiteral(" WHERE nped = :n"));
                s.bind(key).exec();
                if (s.next()) vlped = vlped + s.money(QStringLiteral("somast")) + s.money(QStringLiteral("somaipi"));
            }
            // Weights go only on the first order and later orders get NULL. qtcompl is also NULL
            // when there are no volumes, so a group's totals are not repeated on every order.
            const bool first = i == 0;
            QStringList sets = {QStringLiteral("nf = :nf"), QStringLiteral("tpnf = :tpnf"), QStringLiteral("vlped = :vlped"),
                                QStringLiteral("fretecta = :fretecta"), QStringLiteral("peso = :peso"), QStringLiteral("pliq = :pliq"),
                                QStringLiteral("qtcompl = :qtcompl"), QStringLiteral("especie = :especie"),
                                QStringLiteral("rastreamento = :rastreamento"), QStringLiteral("atualizar = 'S'")};
            db::Params p = {{QStringLiteral(":nf"), n.nf},
                            {QStringLiteral(":tpnf"), n.tpnf},
                            {QStringLiteral(":vlped"), QVariant::fromValue(vlped)},
                            {QStringLiteral(":fretecta"), fretecta},
                            {QStringLiteral(":peso"), first ? QVariant(n.peso) : QVariant()},
                            {QStringLiteral(":pliq"), first ? QVariant(n.pliq) : QVariant()},
                            {QStringLiteral(":qtcompl"), first && n.volumes > 0 ? QVariant(n.volumes) : QVariant()},
                            {QStringLiteral(":especie"), n.especie},
                            {QStringLiteral(":rastreamento"), n.rastreamento.left(13)},
                            {QStringLiteral(":n"), nped}};
            // Series, carrier, note remarks and the customer order number are set only when
            // non-blank, so blank values never erase what is stored.
            if (!n.serie.trimmed().isEmpty()) {
                sets << QStringLiteral("serie = :serie");
                p.push_back({QStringLiteral(":serie"), n.serie});
            }
            if (!n.transp.trimmed().isEmpty()) {
                sets << QStringLiteral("transp = :transp");
                p.push_back({QStringLiteral(":transp"), n.transp});
            }
            if (!n.obsnf.trimmed().isEmpty()) {
                sets << QStringLiteral("obsnf = :obsnf");
                p.push_back({QStringLiteral(":obsnf"), n.obsnf});
            }
            if (!n.npedcli.trimmed().isEmpty()) {
                sets << QStringLiteral("npedcli = :npedcli");
                p.push_back({QStringLiteral(":npedcli"), n.npedcli.left(20)});
            }
            db.execute(QStringLiteral("UPDATE ctr SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE nped = :n"), p);
            siteLogs(nped);
        }
    }

    void siteLogs(int nped)
    {
        // An order from the site logs the note on its own site order. Otherwise, and only for
        // movcli, the web orders whose quote lines fed this order each get the log.
        db::Query o(db, QStringLiteral("SELECT nsite, vendedor FROM ctr WHERE nped = :n"));
        o.bind(QStringLiteral(":n"), nped).exec();
        if (!o.next()) return;
        const qint64 nsite = o.value(QStringLiteral("nsite")).toLongLong();
        if (nsite >= 1) {
            core::SetSiteLogInvoice(ctx, nsite, n.nf, n.serie, o.str(QStringLiteral("vendedor")).trimmed(), n.tpnf);
            return;
        }
        if (n.itemTable != QLatin1String("movcli")) return;
        // Lines that came from quotes of web orders carry those orders' logs.
        db::Query q(db, QStringLiteral("SELECT DISTINCT orc.nped, ctrped.nsite, ctrped.vendedor FROM (orc INNER JOIN movcli ON orc.nreg = movcli.nregant) "
                                       "INNER JOIN ctrped ON orc.nped = ctrped.nped WHERE movcli.nped = :n AND ctrped.nsite > 0"));
        q.bind(QStringLiteral(":n"), nped).exec();
        while (q.next())
            core::SetSiteLogInvoice(ctx, q.value(QStringLiteral("nsite")).toLongLong(), n.nf, n.serie, q.str(QStringLiteral("vendedor")).trimmed(),
                                    n.tpnf);
    }

    void itemTaxes()
    {
        // One UPDATE is built from the item tax columns and run once per active line. Lines
        // without a stored NREG are skipped.
        QStringList sets;
        for (const QString& col : orders::ItemTaxColumns()) sets << col + QStringLiteral(" = :") + col;
        const QString update = QStringLiteral("UPDATE ") + n.itemTable + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) +
                               QStringLiteral(" WHERE nreg = :nreg");
        for (const orders::AuxPed* l : engine.activeLines()) {
            if (l->NREG <= 0) continue;
            db::Params p;
            orders::CopyItemTaxesToMovement(*l, p);
            p.emplace_back(QStringLiteral(":nreg"), l->NREG);
            db.execute(update, p);
        }
    }

    void fiscalRecord()
    {
        orders::FiscalRecordArgs r;
        r.op = n.op;
        r.cfop = n.cfop;
        r.natop = n.natop;
        r.status = n.statusNF;
        r.ownNote = n.nossaNF;
        r.emission = n.emissao;
        r.personType = n.fj;
        r.uf = n.uf;
        // The access key is the file name part of the XML path, or empty with no XML. The CFOP
        // passed is the first active line's, or empty.
        r.accessKey = n.xml.isEmpty() ? QString() : QFileInfo(n.xml).fileName();
        const auto linhas = engine.activeLines();
        orders::PostOrderFiscalRecord(ctx, engine.header(), linhas.empty() ? QString() : linhas.front()->CFOP, r);
    }

    void partyCredit()
    {
        // Only operations 8 and 4 post a party credit, against the first order and for the engine
        // header's TOTALNF.
        if (n.op != QLatin1String("8") && n.op != QLatin1String("4")) return;
        orders::PostPartyCredit(ctx, ui, n.orders.first(), n.cliforn, nfText(), engine.header().TOTALNF, QString(), n.itemTable);
    }

    // compl is "0" for a single instalment and 1-based otherwise, so three instalments get "1",
    // "2" and "3".
    QString complOf(int index, int count) const { return count == 1 ? QStringLiteral("0") : QString::number(index + 1); }

    void instalments()
    {
        QList<AxRecRow> rows;
        // Only instalments of group below 3 are recorded.
        for (const AxRecRow& r : n.AxRec)
            if (r.GRUPO < 3) rows << r;
        const QString descricao = (QStringLiteral("NF ") + nfText() + QLatin1Char(' ') + n.partyName).left(70);
        // The tax difference is added once, to the first instalment written. Without altFat that
        // is the first row with a stored NREG.
        bool difPendente = n.difImpostos > Money();
        // Without altFat the existing movfin rows are updated in place with the note's number,
        // series and description. rem is reset, and ret is zeroed for BR rows.
        if (!n.altFat) {
            for (int i = 0; i < rows.size(); ++i) {
                const AxRecRow& r = rows[i];
                if (r.NREG <= 0) continue;
                const Money dif = difPendente ? n.difImpostos : Money();
                difPendente = false;
                db.execute(QStringLiteral("UPDATE movfin SET nf = :nf, vlpgto = COALESCE(vlpgto, 0) + :d1, vlvencto = COALESCE(vlvencto, 0) + :d2, "
                                          "tpnf = :tpnf, serie = COALESCE(:serie, serie), compl = :compl, descricao = :descr, rem = 0, "
                                          "ret = CASE WHEN fpg = 'BR' THEN 0 ELSE ret END WHERE nreg = :r"),
                           {{QStringLiteral(":nf"), n.nf},
                            {QStringLiteral(":d1"), QVariant::fromValue(dif)},
                            {QStringLiteral(":d2"), QVariant::fromValue(dif)},
                            {QStringLiteral(":tpnf"), n.tpnf},
                            {QStringLiteral(":serie"), serieOrNull()},
                            {QStringLiteral(":compl"), complOf(i, rows.size())},
                            {QStringLiteral(":descr"), descricao},
                            {QStringLiteral(":r"), r.NREG}});
                if (r.TIPO == QLatin1String("BR")) boleto = true;
            }
            return;
        }
        // With altFat, each order's old instalments are marked baixa 'E' and its credit cash
        // entries deleted. New rows are then inserted, all under the first order, dated with that
        // order's date, cash and cgr.
        const int first = n.orders.first();
        db::Query h(db, QStringLiteral("SELECT dtped, caixa, cgr FROM ctr WHERE nped = :n"));
        h.bind(QStringLiteral(":n"), first).exec();
        const bool found = h.next();
        const QDate dtped = found ? h.date(QStringLiteral("dtped")) : QDate();
        const QString caixa = found ? h.str(QStringLiteral("caixa")).trimmed() : QString();
        const QString cgr = found ? h.str(QStringLiteral("cgr")).trimmed() : QString();
        for (int nped : n.orders) {
            db.execute(QStringLiteral("UPDATE movfin SET baixa = 'E', rem = 0 WHERE nped = :n"), {{QStringLiteral(":n"), nped}});
            db.execute(QStringLiteral("DELETE FROM caixa WHERE nped = :n AND dc = 'C'"), {{QStringLiteral(":n"), nped}});
        }
        const bool customer = n.partyKind == 0;
        // The third character of the base remarks being "S" selects the other pair of cost-centre
        // codes, one per party kind.
        const bool costCentreFlag = core::ReadBaseObs(db).mid(2, 1) == QLatin1String("S");
        const QString ccusto = customer ? (costCentreFlag ? QStringLiteral("03.012") : QStringLiteral("00.01"))
                                        : (costCentreFlag ? QStringLiteral("18.075") : QStringLiteral("07.01"));
        const QDate hoje = ctx.clock().pegaData();
        for (int i = 0; i < rows.size(); ++i) {
            const AxRecRow& r = rows[i];
            db::Query m(db, QStringLiteral("SELECT nome, ctarec, conta FROM fpg WHERE codigo = :c"));
            m.bind(QStringLiteral(":c"), r.TIPO).exec();
            const bool known = m.next();
            const bool ctarec = known && m.flag(QStringLiteral("ctarec"));
            const QString nomeFpg = known ? m.str(QStringLiteral("nome")).trimmed() : QString();
            // A customer's account comes from the payment method. A supplier's comes from the
            // instalment row's own CONTA.
            const QString conta = customer ? (known ? m.str(QStringLiteral("conta")).trimmed() : QString()) : r.CONTA;
            const Money valor = r.VALOR + (difPendente ? n.difImpostos : Money());
            difPendente = false;
            db::Query ins(db, QStringLiteral("INSERT INTO movfin (nped, dtlcto, dtvencto, dtpgto, fpg, vlpgto, vlvencto, baixa, vendedor, comissao, "
                                             "dt_docto, nf, serie, tpnf, compl, descricao, cliforn, filial, tipo, dc, conta, ccusto, rem, ret, caixa, ndocto) "
                                             "VALUES (:nped, :dtlcto, :dtv, :dtp, :fpg, :v1, :v2, 'N', :vend, :com, :dtdoc, :nf, :serie, :tpnf, :compl, "
                                             ":descr, :cf, :fil, :tipo, :dc, :conta, :cc, 0, :ret, :caixa, :ndocto) RETURNING nreg"));
            ins.bind({{QStringLiteral(":nped"), first},
                      {QStringLiteral(":dtlcto"), dtped},
                      {QStringLiteral(":dtv"), r.DTVENCTO},
                      {QStringLiteral(":dtp"), r.DTVENCTO},
                      {QStringLiteral(":fpg"), r.TIPO},
                      {QStringLiteral(":v1"), QVariant::fromValue(valor)},
                      {QStringLiteral(":v2"), QVariant::fromValue(valor)},
                      {QStringLiteral(":vend"), customer ? QVariant(QString()) : QVariant()},
                      {QStringLiteral(":com"), customer ? QVariant(0.0) : QVariant()},
                      {QStringLiteral(":dtdoc"), hoje},
                      {QStringLiteral(":nf"), n.nf},
                      {QStringLiteral(":serie"), serieOrNull()},
                      {QStringLiteral(":tpnf"), n.tpnf},
                      {QStringLiteral(":compl"), complOf(i, rows.size())},
                      {QStringLiteral(":descr"), descricao},
                      {QStringLiteral(":cf"), n.cliforn},
                      {QStringLiteral(":fil"), ctx.session().vFilial},
                      {QStringLiteral(":tipo"), customer ? QStringLiteral("C") : QStringLiteral("F")},
                      {QStringLiteral(":dc"), customer ? QStringLiteral("C") : QStringLiteral("D")},
                      {QStringLiteral(":conta"), conta},
                      {QStringLiteral(":cc"), ccusto},
                      {QStringLiteral(":ret"), r.TIPO == QLatin1String("BR") ? QVariant(0) : QVariant()},
                      {QStringLiteral(":caixa"), ctx.session().vNCaixa},
                      {QStringLiteral(":ndocto"), r.NDOCTO.isEmpty() ? QVariant() : QVariant(r.NDOCTO.left(16))}})
                .exec();
            // A missing key throws, which reaches GravaNFPos' catch before any commit.
            if (!ins.next()) throw std::runtime_error("movfin insert returned no key");
            const int nregFin = ins.value(0).toInt();
            if (r.TIPO == QLatin1String("BR")) boleto = true;
            // A cash entry is added only when the method is not receivable, or when the type is
            // CL.
            if (ctarec && r.TIPO != QLatin1String("CL")) continue;
            db::Query cx(db, QStringLiteral("INSERT INTO caixa (nped, cliforn, fpg, dc, dtvencto, data, valor, ndocto, nf, serie, tpnf, descricao, "
                                            "caixa, cgr, filial) VALUES (:nped, :cf, :fpg, 'C', :dtv, :data, :v, :ndocto, :nf, :serie, :tpnf, "
                                            ":descr, :caixa, :cgr, :fil) RETURNING nreg"));
            cx.bind({{QStringLiteral(":nped"), first},
                     {QStringLiteral(":cf"), n.cliforn},
                     {QStringLiteral(":fpg"), r.TIPO},
                     {QStringLiteral(":dtv"), r.DTVENCTO},
                     {QStringLiteral(":data"), dtped},
                     {QStringLiteral(":v"), QVariant::fromValue(r.VALOR)},
                     {QStringLiteral(":ndocto"), r.NDOCTO.isEmpty() ? QVariant() : QVariant(r.NDOCTO.left(16))},
                     {QStringLiteral(":nf"), n.nf},
                     {QStringLiteral(":serie"), serieOrNull()},
                     {QStringLiteral(":tpnf"), n.tpnf},
                     {QStringLiteral(":descr"), (nomeFpg + QLatin1Char(' ') + nfText()).left(70)},
                     {QStringLiteral(":caixa"), caixa},
                     {QStringLiteral(":cgr"), cgr},
                     {QStringLiteral(":fil"), ctx.session().vFilial}})
                .exec();
            if (!cx.next()) throw std::runtime_error("caixa insert returned no key");
            const int nregCx = cx.value(0).toInt();
            // A CL instalment of group 1 applies customer credit linking the new cash and finance
            // rows, except for party "000001".
            if (r.TIPO == QLatin1String("CL") && r.GRUPO == 1 && n.cliforn != QLatin1String("000001"))
                core::ApplyCustomerCredit(ctx, n.cliforn, 0, QString(), r.VALOR, nregCx, nregFin);
        }
    }

    void cashEntries()
    {
        // Only sales restamp cash entries. Those of the first order get the number, type and
        // series, plus " NF 123" appended to their description, capped at 70 characters.
        if (!IsSaleOperation(n.op)) return;
        db.execute(QStringLiteral("UPDATE caixa SET nf = :nf, tpnf = :tpnf, serie = COALESCE(:serie, serie), "
                                  "descricao = SUBSTR(COALESCE(descricao, '') || :suf, 1, 70) WHERE nped = :n"),
                   {{QStringLiteral(":nf"), n.nf},
                    {QStringLiteral(":tpnf"), n.tpnf},
                    {QStringLiteral(":serie"), serieOrNull()},
                    {QStringLiteral(":suf"), QStringLiteral(" NF ") + nfText()},
                    {QStringLiteral(":n"), n.orders.first()}});
    }
};

}  // namespace

bool GravaNFPos(core::AppContext& ctx, core::Interaction& ui, orders::OrderEngine& engine, const LaterInvoiceNote& note, bool* boleto,
                QString* error)
{
    // boleto is cleared first, so it reads false on every failure path.
    if (boleto) *boleto = false;
    if (note.orders.isEmpty()) return false;
    static const QStringList kTables = {QStringLiteral("movcli"), QStringLiteral("movfor"), QStringLiteral("movfil")};
    // No orders, or a table other than the three listed, returns false before any write or
    // message.
    if (!kTables.contains(note.itemTable)) return false;   // the table name goes into the statements
    Recording rec{ctx, ui, engine, note, ctx.db()};
    const int antes = ctx.session().vNPED;
    try {
        db::Transaction tx(ctx.db());
        // vNPED points at the first order while the steps run. It is restored only on failure, so
        // after success it stays at the first order.
        ctx.session().vNPED = note.orders.first();
        rec.stampOrders();
        rec.itemTaxes();
        rec.fiscalRecord();
        rec.partyCredit();
        rec.instalments();
        rec.cashEntries();
        // Commit is reached only when every step returned without throwing. Any exception becomes
        // a false result with its text in error.
        tx.commit();
    } catch (const std::exception& e) {
        ctx.session().vNPED = antes;
        if (error) *error = QString::fromUtf8(e.what());
        return false;
    }
    if (boleto) *boleto = rec.boleto;
    return true;
}

// Before a number is taken, failures log a message and return NotGenerated. After that, a build or
// record failure gives the number back and returns Refused. A refusal by the sending step also
// returns Refused, but the number is kept because it is already linked.
BatchOutcome EmiteLote(core::AppContext& ctx, TFrmNFE& nfe, int nped, const std::function<void(const QString&)>& log, const QString& tpnf,
                       const BatchNoteFacts& facts)
{
    db::Connection& db = ctx.db();
    core::Session& s = ctx.session();
    // This scripted interaction is passed to every call in place of a user, so nothing waits for
    // input during a batch.
    core::ScriptedInteraction quiet(false);
    const QString pedido = QStringLiteral("Pedido ") + QString::number(nped);
    db::Query c(db, QStringLiteral("SELECT op, cliforn, fpg, parc, nsite, vendedor FROM ctr WHERE nped = :n"));
    c.bind(QStringLiteral(":n"), nped).exec();
    if (!c.next()) {
        log(pedido + QStringLiteral("  não encontrado. Nota não gerada"));
        return BatchOutcome::NotGenerated;
    }
    const QString op = c.str(QStringLiteral("op")).trimmed();
    const bool nfce = tpnf == QLatin1String("NC");
    // An NFC-e ("NC") is issued only for sales, operation 2.
    if (nfce && op != QLatin1String("2")) {
        log(pedido + QStringLiteral(" Operação diferente de Venda. Nota não gerada"));
        return BatchOutcome::NotGenerated;
    }
    const QString cliforn = c.str(QStringLiteral("cliforn")).trimmed();
    const QString vendedor = c.str(QStringLiteral("vendedor")).trimmed();
    const QString fpg = c.str(QStringLiteral("fpg")).trimmed();
    const int parc = c.toInt(QStringLiteral("parc"));
    const qint64 nsite = c.value(QStringLiteral("nsite")).toLongLong();
    // The column name is formatted into the SQL, so only the literal names used below should reach
    // it.
    const auto empresa = [&](const QString& col) {
        return db.scalar(QStringLiteral("SELECT %1 FROM empresa WHERE filial = :f").arg(col), {{QStringLiteral(":f"), s.vFilial}}).toString().trimmed();
    };

    const core::Party cf = core::OpenPartyByCode(db, QStringLiteral("C"), cliforn).value_or(core::Party{});
    // A party without a state takes the branch's state, and a blank person type counts as "F".
    const QString uf = cf.estado.trimmed().isEmpty() ? empresa(QStringLiteral("estado")) : cf.estado.trimmed();
    const QString fj = cf.fj.trimmed().isEmpty() ? QStringLiteral("F") : cf.fj.trimmed();
    const bool contribuinte = core::IsIcmsTaxpayer(fj, cf.inscr);
    // The registration completeness check applies only to NF-e; an NFC-e is issued without it.
    if (!nfce && !core::InvoiceCustomerDataProblem(db, cf, 0).isEmpty()) {
        log(pedido + QStringLiteral("  Cadastro Incompleto. Nota não gerada"));
        return BatchOutcome::NotGenerated;
    }
    s.vTipoCF = QStringLiteral("CL");
    // Sales go out; another operation (a return from exam, a donation) takes its direction and tax
    // treatment from the operation itself.
    const bool venda = op == QLatin1String("2");
    QString es = QStringLiteral("S");
    if (!venda) {
        const QString e = db.scalar(QStringLiteral("SELECT es FROM tpop WHERE codigo = :c"), {{QStringLiteral(":c"), op}}).toString().trimmed();
        // The direction comes from the operation's tpop row when that is non-blank, otherwise it
        // stays "S".
        if (!e.isEmpty()) es = e;
    }
    const QString origem = venda ? QStringLiteral("Direta") : TaxTreatmentOf(op);
    const QString opMotor = venda ? QStringLiteral("2") : op;
    s.vES = es;
    s.vNPED = nped;
    orders::TaxTables tabelas = orders::TaxTables::load(db, s.vFilial);
    orders::OrderItemTaxes taxas(tabelas);
    const orders::PartyTaxFacts fatos{cf.codigo, uf, cf.cidade, cf.cgc};
    // Values given in facts take precedence over the computed CFOP and operation name.
    const QString cfop = !facts.cfop.isEmpty() ? facts.cfop
                                               : taxas.ChooseCfop(op, fj, uf, false, contribuinte, QStringLiteral("Comercial"), QString(), fatos);
    const QString natop = !facts.natop.isEmpty() ? facts.natop : core::OperationTypeName(db, op).trimmed();
    orders::OrderEngine engine(ctx);
    if (!orders::CopyOrderHeader(engine, opMotor, QStringLiteral("CTR"), nped, QStringLiteral("CupomCgr"), &quiet)) {
        log(pedido + QStringLiteral("  Erro ao incluir o cabeçalho do pedido. Nota não gerada"));
        return BatchOutcome::NotGenerated;
    }
    core::AxPgto pagamentos;
    if (IsSaleOperation(op)) {
        const QList<core::MovFinRow> parcelas = core::OpenSiteOrderFinance(ctx, nped, nsite);
        if (parcelas.isEmpty()) {
            log(pedido + QStringLiteral("  Financeiro não encontrado. Checar."));
            return BatchOutcome::NotGenerated;
        }
        // Payments are merged by date the same way GroupLaterInvoice merges instalments, and rows
        // with a nominal value are skipped.
        for (const core::MovFinRow& f : parcelas) {
            if (!f.nominal.trimmed().isEmpty()) continue;
            auto same = std::find_if(pagamentos.begin(), pagamentos.end(), [&](const core::AxPgtoRow& p) { return p.DATA == f.dtpgto; });
            if (same != pagamentos.end()) {
                same->VALOR += f.vlpgto;
                continue;
            }
            core::AxPgtoRow p;
            p.TIPO = f.fpg.trimmed();
            p.NDOCTO = f.ndocto.trimmed();
            p.DATA = f.dtpgto;
            p.VALOR = f.vlpgto;
            p.CONTA = f.conta.trimmed();
            pagamentos << p;
        }
    }
    {
        orders::LoadItemsOptions o;
        o.op = opMotor;
        o.lineState = QStringLiteral("I");
        o.keepPrices = true;
        o.lineTable = QStringLiteral("movcli");
        o.mode = QStringLiteral("CupomCgr");
        o.partyState = uf;
        orders::LoadOrderItems(engine, tabelas, {QStringLiteral("SELECT * FROM movcli WHERE nped = :n ORDER BY nreg"), {{QStringLiteral(":n"), nped}}}, o,
                               &quiet);
    }
    // With ordemped "E" the lines are sorted by TITULO; the sort is stable, so equal titles keep
    // their stored order.
    if (empresa(QStringLiteral("ordemped")) == QLatin1String("E"))
        std::stable_sort(engine.lines().begin(), engine.lines().end(), [](const orders::AuxPed& a, const orders::AuxPed& b) { return a.TITULO < b.TITULO; });
    // Contingency mode 1 forces series 900. Otherwise NFC-e uses the session's NFC-e series and
    // NF-e its fiscal series.
    const QString serie = empresa(QStringLiteral("contingencia")).toInt() == 1 ? QStringLiteral("900") : nfce ? s.vSerieNFCe : s.vSNFisc;
    {
        orders::ItemTaxContext t;
        t.direction = es;
        t.op = opMotor;
        t.use = QStringLiteral("Comercial");
        t.origin = origem;
        t.personKind = fj;
        t.partySimples = cf.simples;
        t.taxpayer = contribuinte;
        t.serie = serie;
        t.tpnf = tpnf;
        t.destUF = uf;
        t.party = fatos;
        if (!orders::CheckOrderTaxes(engine, taxas, t, false, &quiet).ok) {
            log(pedido + QStringLiteral("  Impostos não calculados. Nota não gerada"));
            return BatchOutcome::NotGenerated;
        }
    }
    // The tax authority must answer; a batch does not wait for it, the order stays for the next run.
    if (!nfe.Consumo_OK(tpnf, false) && !nfe.StatusServicoNFe(tpnf, false)) {
        log(QStringLiteral("Serviço inativo ou Consumo indevido ") + ctx.clock().pegaDataHora().toString(QStringLiteral("dd/MM/yy hh:mm:ss")) +
            QStringLiteral(" - ") + pedido + QStringLiteral(" Nota não gerada"));
        return BatchOutcome::NotGenerated;
    }
    const QString numero = core::NextFiscalNumber(ctx, quiet, tpnf, serie);
    // An empty number means nothing was reserved, so there is nothing to release.
    if (numero.isEmpty()) {
        log(pedido + QStringLiteral("  Não conseguiu travar o Controle de NFe. Nota não gerada"));
        return BatchOutcome::NotGenerated;
    }
    engine.SetOrderFiscalNumber(numero, tpnf, serie, cf.cgc);
    const QString prefixo = QStringLiteral("Pedido: ") + QString::number(nped) + QStringLiteral("  NF: ") + numero;
    const QDateTime agora = ctx.clock().pegaDataHora();

    // The note is built before anything is written, so a build error leaves the order untouched.
    CriarXMLArgs a;
    a.Op = op;
    a.NaturezaOperacao = natop;
    a.CFOP = cfop;
    a.ClienteFornecedor = cliforn;
    a.TipoCF = QStringLiteral("C");
    a.Vendedor = vendedor;
    a.FreteCta = QStringLiteral("1");
    // The payment method goes with the note's payment lines, which the builder checks against it.
    a.FPG = fpg;
    a.FPGRed = QString::number(parc) + QLatin1Char(' ') + fpg;
    a.Parcelas = parc;
    a.NF = numero.toInt();
    a.Serie = serie.toInt();
    a.Nped = nped;
    a.NSite = int(nsite);
    a.DtEmissao = agora;
    a.DtSaida = agora;
    a.TPNF = tpnf;
    // CriarXML signals failure with text starting "Erro". Otherwise the result also serves as a
    // path whose file name becomes the access key.
    const QString xml = nfe.CriarXML(a, PedidoDoMotor(engine, pagamentos), quiet);
    if (xml.startsWith(QLatin1String("Erro"))) {
        log(prefixo + QLatin1Char(' ') + xml);
        core::ReleaseFiscalNumber(ctx, quiet, tpnf, serie, QString());
        return BatchOutcome::Refused;
    }
    QString tabela;
    bool gravou = false;
    try {
        db::Transaction tx(db);
        // tabela holds the message logged if writing stops early. LinkFiscalNumber may replace it,
        // and an exception's text does.
        tabela = QStringLiteral("Erro ao gravar os impostos calculados");
        QStringList sets;
        for (const QString& col : orders::ItemTaxColumns()) sets << col + QStringLiteral(" = :") + col;
        const QString update = QStringLiteral("UPDATE movcli SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE nreg = :nreg");
        for (const orders::AuxPed* l : engine.activeLines()) {
            if (l->NREG <= 0) continue;
            db::Params p;
            orders::CopyItemTaxesToMovement(*l, p);
            p.emplace_back(QStringLiteral(":nreg"), l->NREG);
            db.execute(update, p);
        }
        orders::LinkArgs link;
        link.op = op;
        link.cfop = cfop;
        link.natop = natop;
        link.accessKey = QFileInfo(xml).fileName();
        link.uf = uf;
        link.personType = fj;
        link.emission = agora;
        link.status = 9;
        link.tpnf = tpnf;
        link.note = numero;
        link.serie = serie;
        link.label = nfce ? QStringLiteral("NFCe") : QStringLiteral("NFe");
        link.showMessage = false;
        const auto linhas = engine.activeLines();
        // Commit happens only when the link succeeds. A false result leaves gravou false and
        // reaches the release below.
        if (orders::LinkFiscalNumber(ctx, quiet, engine.header(), linhas.empty() ? QString() : linhas.front()->CFOP, link, &tabela)) {
            tx.commit();
            gravou = true;
        }
    } catch (const std::exception& e) {
        tabela = QString::fromUtf8(e.what());
    }
    if (!gravou) {
        log(prefixo + QStringLiteral(" Ocorreu um erro ao gravar: ") + tabela);
        // Nothing of the order was kept, and the note was never sent: the number goes back.
        core::ReleaseFiscalNumber(ctx, quiet, tpnf, serie, QString());
        return BatchOutcome::Refused;
    }
    // The online-sale flag is set in the session before sending.
    s.VendaOnLine = core::IsRemoteSale(nsite, op, vendedor);
    if (!nfe.EmitirNotaDoPedido(nped, tpnf, xml, op)) {
        log(QStringLiteral("NFe Recusada: ") + numero + QStringLiteral("  ") + pedido);
        return BatchOutcome::Refused;
    }
    // The NF-e address is preferred over the general e-mail. Sending is skipped with no address or
    // when the simulanfe flag is set. MostraMsg is restored afterwards, and a failed e-mail is
    // only logged, leaving the outcome Emitted.
    const QString email = cf.emailnfe.trimmed().isEmpty() ? cf.email.trimmed() : cf.emailnfe.trimmed();
    if (!email.isEmpty() && !orders::BaseFlag(db, QStringLiteral("simulanfe"))) {
        const bool antes = nfe.MostraMsg;
        nfe.MostraMsg = false;
        try {
            nfe.EnviarEmail(tpnf, xml, email, numero, serie, QString(), cf.razsocial.trimmed().isEmpty() ? cf.nome : cf.razsocial, fj, false);
        } catch (const std::exception& e) {
            log(prefixo + QStringLiteral(" E-mail não enviado: ") + QString::fromUtf8(e.what()));
        }
        nfe.MostraMsg = antes;
    }
    return BatchOutcome::Emitted;
}

}  // namespace zc::invoicing
