/*
 * Writes one order inside a single database transaction: the ctr header with a newly taken number,
 * then the lines with their stock and purchase steps, export data, price differences, settlement
 * of earlier operations, reservations, finance and party credit, and finally the commit. Before
 * each step failedStep names it; reach records each finished step and passes it to the afterStep
 * callback, and onNumbered receives the number once the header is sent. Statements are prepared
 * through m_cache with Stmt, and some are sent ahead without waiting, so their failure surfaces on
 * a later statement and is recovered with sentFailure. Any exception leaves the transaction
 * uncommitted and resets both order numbers. The error kind and step are then turned into a
 * message, which is shown through the Interaction and kept in lastMessage.
 */
#include "orders/OrderSave.h"

#include "orders/SaveValues.h"

#include "core/AppContext.h"
#include "core/Interaction.h"
#include "core/MarketplaceRows.h"
#include "core/NumberCounter.h"
#include "core/StockRows.h"
#include "orders/ItemSaveSteps.h"
#include "orders/PartyCredit.h"
#include "orders/PaymentInstalments.h"
#include "orders/SellerCommission.h"
#include "orders/StockCounters.h"
#include "orders/SystemRow.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <stdexcept>

namespace zc::orders {

using core::Stmt;

namespace {


// Written into obs on a symbolic return and compared again at the line step to skip the stock
// counters.
const QString kRetornoSimbolico = QStringLiteral("Retorno Simbólico de Evento");

// Thrown when a finance or credit routine returns false, so those failures take the same catch
// path; not being a DbError, it gets the generic text.
struct StepFailed : std::runtime_error {
    StepFailed() : std::runtime_error("Erro") {}
};

}  // namespace

// The message is the prefix, the step, a blank line, a cause chosen by the database error kind,
// and the support line.
QString SaveFailureMessage(const db::Connection& db, const std::exception& e, const QString& step) {
    // Exceptions that are not DbError fall to the generic advice.
    const auto* dbe = dynamic_cast<const db::DbError*>(&e);
    QString what;
    if (dbe && dbe->kind() == db::DbError::Kind::Busy)
        what = QStringLiteral("Outro usuário ou estação está gravando os mesmos registros e a espera passou de "
                              "%1 segundos. Aguarde alguns instantes e grave de novo.\r\n")
                   .arg(db.params().lockTimeoutMs / 1000.0, 0, 'g', 3);
    else if (dbe && dbe->kind() == db::DbError::Kind::Connection)
        // The server ends an interrupted transaction itself: nothing of this order stayed.
        what = QStringLiteral("A conexão com o servidor de banco de dados foi perdida e nada deste pedido foi "
                              "gravado. Verifique a rede e o servidor, entre novamente no sistema e grave de novo.\r\n");
    else
        what = QStringLiteral("Verifique as informações utilizadas e tente novamente.\r\n");
    return kSaveFailedPrefix + step + QStringLiteral("\r\n\r\n") + what +
           QStringLiteral("Se necessário, entre em contato com o suporte técnico da Orvandel.");
}

// The statement cache lives on the saver and is reused by every save it makes.
OrderSaver::OrderSaver(core::AppContext& ctx, core::Interaction& ui) : m_ctx(ctx), m_ui(ui), m_cache(ctx.db()) {}

void OrderSaver::reach(const QString& step) {
    // Records the step and calls afterStep only when one is set.
    failedStep = step;
    if (afterStep) afterStep(step);
}

bool OrderSaver::SaveOrder(OrderEngine& engine, const core::AxPgto& payments, const SaveOrderArgs& args,
                           const QList<ImportDeclaration>& importDeclarations) {
    OrderToSave order;
    order.header = &engine.header();
    // Only the active lines are saved; the engine's header receives the number only on success, so
    // a failed save leaves it unchanged.
    order.lines = engine.activeLines();
    order.payments = payments;
    order.importDeclarations = importDeclarations;
    const bool ok = SaveOrder(order, args);
    if (ok) engine.header().NPED = vNPED;
    return ok;
}

bool OrderSaver::SaveOrder(OrderToSave& order, const SaveOrderArgs& args) {
    db::Connection& db = m_ctx.db();
    core::Session& s = m_ctx.session();
    const AuxCtr& h = *order.header;
    // The line table is checked before it is spliced into the line INSERT text.
    const QString table = CheckedLineTable(args.lineTable);
    // Both numbers are zeroed first, so a failure never leaves the number of an earlier order
    // behind.
    vNPED = 0;
    s.vNPED = 0;
    failedStep = SaveStep::Begin;
    lastMessage.clear();
    try {
        db::Transaction tx(db);
        failedStep = SaveStep::Header;

        // 1. Header. The number is taken here, inside the transaction, so two workstations never get
        //    the same one, a failed save gives none away, and no bare header survives a crash.
        const QString op = s.Op == QLatin1String("Compra Csg") ? QStringLiteral("M") : args.op;
        // The server's time and the seller's rates are asked first and arrive with the number (one
        // round trip on the server).
        double sellerRate = 0;
        int tpComissao = 0;
        int nped = 0;
        QDateTime now;
        {
            // Sent only when the order has a seller; its result is read after the number is taken.
            Stmt v(db, &m_cache, QStringLiteral("SELECT comissao, tpcomissao FROM vendedor WHERE codigo = :c"));
            if (!h.VENDEDOR.isEmpty()) v->bind(QStringLiteral(":c"), h.VENDEDOR).send(SaveStep::Header);
            now = m_ctx.clock().pegaDataHora([&] {
                nped = core::TakeNextNumber(db, QStringLiteral("ctr"), QStringLiteral("ctr"), QStringLiteral("nped"));
            });
            // Without a seller the rate and tpComissao stay 0, so no per-line rule rates are
            // computed later.
            if (!h.VENDEDOR.isEmpty() && v->next()) {
                sellerRate = v->toDouble(QStringLiteral("comissao"));
                tpComissao = v->toInt(QStringLiteral("tpcomissao"));
            }
        }
        const QDate today = now.date();
        // Sale-side codes get the commission, payment form, instalments and cash; the purchase
        // side takes the form and count from the first payment.
        const bool saleSide = CodeIn(op, "2IL4JN");
        const bool purchaseSide = (op == QLatin1String("6") && s.Op != QLatin1String("Vale/Compra")) || op == QLatin1String("M");
        QVariant fpg, parc, comissao, caixa;
        if (saleSide) {
            comissao = sellerRate;
            fpg = NullIfEmpty(h.FPG);
            parc = h.PARC;
            // The session op "Venda Cgr" writes the fixed cash "9" instead of the session's cash
            // number.
            caixa = s.Op == QLatin1String("Venda Cgr") ? QStringLiteral("9") : s.vNCaixa;
        } else if (purchaseSide && !order.payments.isEmpty()) {
            fpg = order.payments.first().TIPO;
            // The instalment count is the number of payment rows, e.g. three payments give 3.
            parc = int(order.payments.size());
        }
        const bool ce = h.TPNF == QLatin1String("CE");
        // CE always writes the note fields; otherwise a note number of 1 or more is needed, and NE
        // or NC skip them when lateLink is set. E.g. NF 120 with TPNF "NE" writes the fields only
        // when lateLink is false.
        const bool withNote =
            ce || (h.NF >= 1 && ((h.TPNF != QLatin1String("NE") && h.TPNF != QLatin1String("NC")) || !args.lateLink));
        QVariant obs = NullIfEmpty(h.OBS), obs1, obs2;
        // A CE header keeps the workstation's NrHDLocal in obs2.
        if (ce) obs2 = QString::number(s.NrHDLocal);
        // These cases replace obs with natop and fill obs1 and obs2 from cfop and natop, each cut
        // to 60 characters.
        if (op == QLatin1String("B") || op == QLatin1String("C") || h.CLIFORN == QLatin1String("DP")) {
            obs = args.natop;
            obs1 = args.cfop.left(60);
            obs2 = args.natop.left(60);
        } else if (op == QLatin1String("6") && s.Op == QLatin1String("Compra Simb")) {
            obs = QStringLiteral("Compra Simbólica");
        }
        // Checked last, so it overrides any obs set above.
        if (s.Op == QLatin1String("Retorno Cgr") && BaseFlag(db, QStringLiteral("retsimbcgr"))) obs = kRetornoSimbolico;
        // "NFP Compra" wins, then the session's institution, then the header's.
        const QString instituicao = s.Op == QLatin1String("NFP Compra") ? QStringLiteral("NFP")
                                    : !s.vInstituicao.isEmpty()         ? s.vInstituicao
                                                                        : h.INSTITUICAO;
        // Same mapping as the party lookup for printing: CL to C, FF to F, anything else to X.
        const QString tipo = s.vTipoCF == QLatin1String("CL")   ? QStringLiteral("C")
                             : s.vTipoCF == QLatin1String("FF") ? QStringLiteral("F")
                                                                : QStringLiteral("X");
        Stmt hq(db, &m_cache,
                QStringLiteral(
                    "INSERT INTO ctr (nped, op, cliforn, tipo, es, usuario, dtped, dt_docto, hora, filial, entrega, "
                    "instituicao, aluno, atualizar, vlped, transp, fretecta, qtcompl, especie, peso, pliq, rastreamento, "
                    "npedcli, nsite, obs, obsnf, obs1, obs2, vlfrete, vlseg, vlacess, vendedor, comissao, fpg, parc, caixa, "
                    "nf, tpnf, serie, cpfcnpj, cgr) VALUES (:nped, :op, :cf, :tipo, :es, :us, :dtped, :dtdoc, :hora, :fil, "
                    ":ent, :inst, :aluno, 'S', :vlped, :transp, :fretecta, :qtcompl, :especie, :peso, :pliq, :rast, "
                    ":npedcli, :nsite, :obs, :obsnf, :obs1, :obs2, :vlfrete, :vlseg, :vlacess, :vend, :com, :fpg, :parc, "
                    ":caixa, :nf, :tpnf, :serie, :cpfcnpj, :cgr)"));
        // atualizar is fixed to 'S' in the SQL; a nsite of 0 or less is written as NULL.
        hq->bind({{QStringLiteral(":nped"), nped},
                  {QStringLiteral(":op"), op},
                  {QStringLiteral(":cf"), h.CLIFORN},
                  {QStringLiteral(":tipo"), tipo},
                  {QStringLiteral(":es"), s.vES},
                  {QStringLiteral(":us"), s.vUsuario},
                  {QStringLiteral(":dtped"), today},
                  {QStringLiteral(":dtdoc"), now},
                  {QStringLiteral(":hora"), now.time().toString(QStringLiteral("hh:mm"))},
                  {QStringLiteral(":fil"), s.vFilial},
                  {QStringLiteral(":ent"), h.ENTREGA},
                  {QStringLiteral(":inst"), NullIfEmpty(instituicao)},
                  {QStringLiteral(":aluno"), h.ALUNO},
                  {QStringLiteral(":vlped"), MoneyValue(h.TOTALNF)},
                  {QStringLiteral(":nsite"), h.NSITE > 0 ? QVariant(h.NSITE) : QVariant()},
                  {QStringLiteral(":obs"), obs},
                  {QStringLiteral(":obsnf"), NullIfEmpty(h.OBSNF)},
                  {QStringLiteral(":obs1"), obs1},
                  {QStringLiteral(":obs2"), obs2},
                  {QStringLiteral(":vlfrete"), MoneyValue(h.VLFRETE)},
                  {QStringLiteral(":vlseg"), MoneyValue(h.VLSEG)},
                  {QStringLiteral(":vlacess"), MoneyValue(h.VLACESS)},
                  {QStringLiteral(":vend"), NullIfEmpty(h.VENDEDOR)},
                  {QStringLiteral(":com"), comissao},
                  {QStringLiteral(":fpg"), fpg},
                  {QStringLiteral(":parc"), parc},
                  {QStringLiteral(":caixa"), caixa},
                  {QStringLiteral(":nf"), withNote ? QVariant(h.NF) : QVariant()},
                  {QStringLiteral(":tpnf"), withNote ? NullIfEmpty(h.TPNF) : QVariant()},
                  {QStringLiteral(":serie"), withNote ? NullIfEmpty(h.SERIE) : QVariant()},
                  {QStringLiteral(":cpfcnpj"), withNote ? NullIfEmpty(h.CPFCNPJ) : QVariant()},
                  {QStringLiteral(":cgr"), NullIfEmpty(h.CGR)}})
            .bind(HeaderShippingParams(h))
            .send(SaveStep::Header);
        // The number is published before the commit; the catch block zeroes it again, so
        // onNumbered may see a number that is then discarded.
        vNPED = nped;
        if (onNumbered) onNumbered(nped);
        reach(SaveStep::Header);

        // 2. Lines with their stock counters and the per-line purchase steps.
        failedStep = SaveStep::Items;
        // Detects the symbolic return by the text that was placed in obs.
        const bool symbolicReturn = obs.toString() == kRetornoSimbolico;
        // Tax columns are written only with a note number, an entry from a party in "EX", or CE;
        // otherwise the tax lambda writes NULL.
        const bool withTaxes = h.NF > 0 || (h.UF == QLatin1String("EX") && s.vES == QLatin1String("E")) || ce;
        bool importEntry = false;
        // An entry with import declarations counts as an import only when the party's estado is
        // "EX".
        if (s.vES == QLatin1String("E") && !order.importDeclarations.isEmpty()) {
            const QString uf = db.scalar(QStringLiteral("SELECT estado FROM cliforn WHERE codigo = :c AND tipo = :t"),
                                         {{QStringLiteral(":c"), h.CLIFORN}, {QStringLiteral(":t"), tipo}})
                                   .toString();
            importEntry = uf == QLatin1String("EX");
        }
        // The portal columns are looked up once and again only when temSincRawe changes.
        if (!m_portals || m_portalsWithRawe != temSincRawe) {
            m_portals = core::StockPortalColumns(m_ctx, temSincRawe);
            m_portalsWithRawe = temSincRawe;
        }
        // Products leaving the head office to a branch are offered on the marketplace from there.
        bool marketplaceRows = false;
        // Only op 9 with temSincRawe, and only when the session's branch is its own ematriz.
        if (op == QLatin1String("9") && temSincRawe) {
            const QString headOffice = db.scalar(QStringLiteral("SELECT ematriz FROM empresa WHERE filial = :f"),
                                                 {{QStringLiteral(":f"), s.vFilial}})
                                           .toString()
                                           .trimmed();
            marketplaceRows = headOffice == s.vFilial;
        }
        // The seller's rule rate of each line of a sale is known before the lines are written: they are
        // written with it (a rate of 0 leaves the column empty).
        // (Only customer lines carry the rate.)
        const bool customerLines = table == QLatin1String("movcli");
        std::vector<double> commissionRates;
        // Rates are index-aligned with order.lines; each line's discount comes from its list and
        // unit price.
        if (CodeIn(op, "2ILN4J") && tpComissao == 1 && customerLines) {
            failedStep = SaveStep::Commission;
            std::vector<CommissionLine> cl;
            for (const AuxPed* lp : order.lines) {
                CommissionLine c;
                c.nbook = lp->NBOOK;
                c.discount = LineDiscountPercent(lp->PRLISTA.toDouble(), lp->PRUNIT.toDouble());
                cl.push_back(c);
            }
            commissionRates = SellerCommissionRates(m_ctx, h.VENDEDOR, sellerRate, h.CLIFORN, cl, &m_cache);
            failedStep = SaveStep::Items;
        }
        QList<PriceDifference> differences;
        // The comissaovd column and its parameter are added only for movcli; qtbaixa always starts
        // at 0.
        const QString lineInsert = QStringLiteral(
            "INSERT INTO %1 (nped, nbook, di, tpprod, prcusto, nregant, prlista, prunit, shortn, opant, nf_ant, qtde, "
            "qtbaixa, vlvenda, desconto, filial, vfrete, vseg, voutro, un, ncm, orig, cfop, cst, baseicms, aliqicms, vicms, "
            "baseicmsst, mva, aliqicmsst, vst, cstipi, baseipi, aliqipi, vipi, cstpis, pis, vpis, cstcofins, cofins, "
            "vcofins%2) VALUES (:nped, :nbook, :di, :tpprod, :prcusto, :nregant, :prlista, :prunit, :shortn, :opant, :nfant, "
            ":qtde, 0, :vlvenda, :desconto, :fil, :vfrete, :vseg, :voutro, :un, :ncm, :orig, :cfop, :cst, :baseicms, "
            ":aliqicms, :vicms, :baseicmsst, :mva, :aliqicmsst, :vst, :cstipi, :baseipi, :aliqipi, :vipi, :cstpis, :pis, "
            ":vpis, :cstcofins, :cofins, :vcofins%3) RETURNING nreg")
                                     .arg(table, customerLines ? QStringLiteral(", comissaovd") : QString(),
                                          customerLines ? QStringLiteral(", :comvd") : QString());
        QStringList changedProducts;  // marked for the local register once all lines are in
        for (qsizetype li = 0; li < order.lines.size(); ++li) {
            AuxPed& l = *order.lines[li];
            failedStep = SaveStep::ItemPrefix + l.NBOOK;
            // A line with no computed rate gets 0, which is written as NULL below.
            const double comvd = size_t(li) < commissionRates.size() ? commissionRates[size_t(li)] : 0.0;
            auto tax = [&](const QVariant& v) { return withTaxes ? v : QVariant(); };
            int nreg = 0;
            {
                // Finished before the line's other steps: SQLite opens no savepoint while a write is unfinished.
                Stmt lq(db, &m_cache, lineInsert);
                lq->bind({{QStringLiteral(":nped"), nped},
                          {QStringLiteral(":fil"), s.vFilial},
                          {QStringLiteral(":un"), tax(NullIfEmpty(l.UN))},
                          {QStringLiteral(":ncm"), tax(NullIfEmpty(l.NCM))},
                          {QStringLiteral(":orig"), tax(NullIfEmpty(l.ORIG))},
                          {QStringLiteral(":cfop"), tax(NullIfEmpty(l.CFOP))},
                          {QStringLiteral(":cst"), tax(NullIfEmpty(l.CST))},
                          {QStringLiteral(":baseicms"), tax(MoneyValue(l.BASEICMS))},
                          {QStringLiteral(":aliqicms"), tax(MoneyValue(l.ALIQICMS))},
                          {QStringLiteral(":vicms"), tax(MoneyValue(l.VICMS))},
                          {QStringLiteral(":baseicmsst"), tax(MoneyValue(l.BASEICMSST))},
                          {QStringLiteral(":mva"), tax(MoneyValue(l.MVA))},
                          {QStringLiteral(":aliqicmsst"), tax(MoneyValue(l.ALIQICMSST))},
                          {QStringLiteral(":vst"), tax(MoneyValue(l.VST))},
                          {QStringLiteral(":cstipi"), tax(NullIfEmpty(l.CSTIPI))},
                          {QStringLiteral(":baseipi"), tax(MoneyValue(l.BASEIPI))},
                          {QStringLiteral(":aliqipi"), tax(MoneyValue(l.ALIQIPI))},
                          {QStringLiteral(":vipi"), tax(MoneyValue(l.VIPI))},
                          {QStringLiteral(":cstpis"), tax(NullIfEmpty(l.CSTPIS))},
                          {QStringLiteral(":pis"), tax(MoneyValue(l.PIS))},
                          {QStringLiteral(":vpis"), tax(MoneyValue(l.VPIS))},
                          {QStringLiteral(":cstcofins"), tax(NullIfEmpty(l.CSTCOFINS))},
                          {QStringLiteral(":cofins"), tax(MoneyValue(l.COFINS))},
                          {QStringLiteral(":vcofins"), tax(MoneyValue(l.VCOFINS))}})
                    .bind(LineSaveParams(l));
                if (customerLines) lq->bind(QStringLiteral(":comvd"), comvd > 0 ? QVariant(comvd) : QVariant());
                // Only an import entry needs the line's number; otherwise the line travels with the
                // next statement that waits for a result.
                if (importEntry) {
                    lq->exec();
                    // The RETURNING row gives the line number; without a row nreg stays 0.
                    nreg = lq->next() ? lq->value(0).toInt() : 0;
                } else {
                    lq->send(failedStep);
                }
            }
            // A symbolic return moves no stock, but its prices and price differences are still
            // handled.
            if (!symbolicReturn)
                UpdateStockCounters(m_ctx, l.NBOOK, op, l.OPANT, l.DI, s.vFilial, l.QTDE, h.CLIFORN, &m_cache, *m_portals,
                                    failedStep);
            UpdateProductPricesOnPurchase(m_ctx, l, op, h.CLIFORN, args.cambio, &m_cache, temSincRawe);
            RecordSupplierOrderPriceDifference(m_ctx, l, differences, &m_cache);
            if (importEntry) LinkImportDeclaration(m_ctx, l, order.importDeclarations, nreg, nped);
            // Each product is listed once; op E lines are not marked.
            if (op != QLatin1String("E") && !changedProducts.contains(l.NBOOK)) changedProducts << l.NBOOK;
            if (marketplaceRows) core::EnsureMarketplaceProductRow(m_ctx, l.NBOOK);
            // Each line reports its own step, so afterStep sees progress per product.
            reach(failedStep);
        }
        failedStep = SaveStep::Items;
        // Products are marked once, after all lines are in.
        MarkProductsChanged(db, changedProducts, &m_cache, failedStep);

        // 3. Export data of a sale abroad.
        failedStep = SaveStep::Export;
        // Export data is written only for an outgoing sale to a party other than 000001 in "EX"
        // whose company row has the nfe flag; the state is cut to 2 and the place to 60
        // characters.
        if (s.vES == QLatin1String("S") && h.CLIFORN != QLatin1String("000001") && h.UF == QLatin1String("EX") &&
            db::Query::toFlag(db.scalar(QStringLiteral("SELECT nfe FROM empresa WHERE filial = :f"),
                                        {{QStringLiteral(":f"), s.vFilial}}))) {
            db.execute(QStringLiteral("INSERT INTO nfexp (nped, ufembarq, locembarq) VALUES (:n, :uf, :loc)"),
                       {{QStringLiteral(":n"), nped},
                        {QStringLiteral(":uf"), args.ufEmbarq.left(2)},
                        {QStringLiteral(":loc"), args.locEmbarq.left(60)}});
        }
        reach(SaveStep::Export);

        // 4. Price differences against the supplier orders.
        failedStep = SaveStep::PriceDiff;
        // The differences were gathered during the line step; without an earlier order line
        // (nregant 0) its prices are NULL.
        for (const PriceDifference& d : differences) {
            Stmt dq(db, &m_cache,
                    QStringLiteral("INSERT INTO difped (nped, nbook, qtde, prlista, prunit, nregant, prlistaped, prunitped, "
                                   "tipo) VALUES (:n, :b, :q, :pl, :pu, :na, :plp, :pup, :t)"));
            dq->bind({{QStringLiteral(":n"), nped},
                      {QStringLiteral(":b"), d.nbook},
                      {QStringLiteral(":q"), d.qtde},
                      {QStringLiteral(":pl"), MoneyValue(d.prlista)},
                      {QStringLiteral(":pu"), MoneyValue(d.prunit)},
                      {QStringLiteral(":na"), d.nregant > 0 ? QVariant(d.nregant) : QVariant()},
                      {QStringLiteral(":plp"), d.nregant > 0 ? MoneyValue(d.prlistaPed) : QVariant()},
                      {QStringLiteral(":pup"), d.nregant > 0 ? MoneyValue(d.prunitPed) : QVariant()},
                      {QStringLiteral(":t"), d.tipo}})
                .exec();
        }
        reach(SaveStep::PriceDiff);

        // 5. Settlement of the earlier operations the lines come from.
        failedStep = SaveStep::Previous;
        SettleFlags flags;
        // Ops I, Q and T and the party DP skip settlement; otherwise a line settles when it names
        // an earlier operation or op is 5, 6, M or A.
        if (!CodeIn(op, "IQT") && h.CLIFORN != QLatin1String("DP")) {
            for (const AuxPed* lp : order.lines) {
                const AuxPed& l = *lp;
                if (!l.OPANT.isEmpty() || CodeIn(op, "56MA"))
                    SettlePreviousOperation(m_ctx, op, table, l, h.CLIFORN, flags, &m_cache);
            }
        }
        reach(SaveStep::Previous);

        // 6. Reservations fully served.
        failedStep = SaveStep::Reservation;
        // flags.reservation is set by the settlement step above.
        if (flags.reservation) CloseSettledReservations(m_ctx, h.CLIFORN);
        reach(SaveStep::Reservation);

        // 7. Receivables, payables and cash entries.
        failedStep = SaveStep::Finance;
        OrderFinance f;
        f.nped = nped;
        f.nsite = h.NSITE;
        f.party = h.CLIFORN;
        f.total = h.TOTALNF;
        f.partyKind = s.vTipoCF.left(1);
        f.cgr = h.CGR;
        f.op = op;
        f.orderFpg = h.FPG;
        f.note = h.NF > 0 ? QString::number(h.NF) : QString();
        f.serie = h.SERIE;
        f.tpnf = h.TPNF;
        f.seller = h.VENDEDOR;
        f.sellerRate = sellerRate;
        f.postingDate = today;
        f.lateLink = args.lateLink;
        // An authorised order only posts its cash entry, and only when it has no nsite.
        if (args.autorizado) {
            if (h.NSITE == 0 && !PostOrderCashEntry(m_ctx, f, &m_cache)) throw StepFailed();
        } else {
            const bool purchase = op == QLatin1String("6") && s.Op != QLatin1String("Vale/Compra") &&
                                  s.Op != QLatin1String("Compra Simb");
            // Finance is posted for these ops or a real purchase unless the payment form is "DO";
            // an empty payment list fails the save.
            if ((CodeIn(op, "2ILNM") || purchase) && h.FPG != QLatin1String("DO")) {
                if (order.payments.isEmpty() || !PostOrderFinance(m_ctx, m_ui, f, order.payments, &m_cache))
                    throw StepFailed();
            }
        }
        reach(SaveStep::Finance);

        // 8. Seller commission per line: written with the lines above.
        failedStep = SaveStep::Commission;
        // Nothing is written here; reach still reports the step to afterStep.
        reach(SaveStep::Commission);

        // 9. Credit of the party for a return.
        failedStep = SaveStep::Credit;
        // Ops 8 and 4 credit the party with the order total.
        if (op == QLatin1String("8") || op == QLatin1String("4")) {
            if (!PostPartyCredit(m_ctx, m_ui, nped, h.CLIFORN, f.note, h.TOTALNF, QString(), table)) throw StepFailed();
        }
        reach(SaveStep::Credit);

        // The database may still refuse here (a full disk, a deferred check, a lock): that is the
        // commit failing, not the last step.
        failedStep = SaveStep::Commit;
        tx.commit();
        // The session's number is set only after a successful commit.
        s.vNPED = nped;
        // An empty failedStep marks a completed save.
        failedStep.clear();
        return true;
    } catch (const std::exception& e) {
        // Both numbers return to 0 so nothing refers to the discarded order.
        vNPED = 0;
        s.vNPED = 0;
        // A write sent ahead fails with a later statement: the step and the cause are its own.
        QString sentStep;
        // Filled by sentFailure when a write sent ahead is the real cause.
        db::DbError sentError(db::DbError::Kind::Other, QString());
        // A failed write sent ahead replaces the step and error that happened to be current when
        // the later statement threw.
        if (db.sentFailure(&sentStep, &sentError)) {
            failedStep = sentStep;
            lastMessage = SaveFailureMessage(db, sentError, failedStep);
        } else {
            lastMessage = SaveFailureMessage(db, e, failedStep);
        }
        // The user sees the built message; the log keeps the step and the exception's own text.
        m_ui.inform(QStringLiteral("Atenção!"), lastMessage, core::Interaction::Icon::Error);
        qWarning("order save failed at %s: %s", qPrintable(failedStep), e.what());
        return false;
    }
}

}  // namespace zc::orders
