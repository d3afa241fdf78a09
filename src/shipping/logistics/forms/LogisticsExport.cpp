/*
 * Turns a stored order into the logistics operator's order record and sends it out.
 * BuildLogisticsOrderRecord reads the order's ctr row and opens its party. It then rebuilds the
 * order in an OrderEngine from the stored header and lines, checks its taxes, gathers its open
 * instalments and asks the NF-e form to write the note XML with note number 0. Every failure of
 * its own gives the text "ERRO". SendOrderToLogistics acts only when the company has an active
 * operator: it writes the product file, builds that record, wraps it into the order file under the
 * product file's key, uploads it, and only then sets st_log to 1.
 */
#include "shipping/logistics/forms/LogisticsExport.h"

#include "core/AppContext.h"
#include "core/IcmsTaxpayer.h"
#include "core/OperationCodes.h"
#include "core/OrderFinanceLookups.h"
#include "core/PartyLookups.h"
#include "invoicing/FrmNFE.h"
#include "orders/OrderEngine.h"
#include "orders/OrderItemTaxes.h"
#include "orders/OrderTaxCheck.h"
#include "orders/StoredOrderLoader.h"
#include "orders/TaxTables.h"
#include "orders/forms/FiscalIssue.h"
#include "platform/db/Query.h"
#include "shipping/logistics/LogisticsExchange.h"

#include <QMap>

namespace zc::shipping {

QString BuildLogisticsOrderRecord(core::AppContext& ctx, invoicing::TFrmNFE& nfe, int nped, core::Interaction& ui) {
    const QString erro = QStringLiteral("ERRO");
    db::Connection& db = ctx.db();
    core::Session& s = ctx.session();
    db::Query c(db, QStringLiteral("SELECT op, es, tipo, cliforn, obs1, obs2, obsnf, nsite, fpg, parc FROM ctr WHERE nped = :n"));
    c.bind(QStringLiteral(":n"), nped).exec();
    // An order number with no ctr row gives "ERRO" before the party, session or engine are
    // touched.
    if (!c.next()) return erro;
    const QString op = c.str(QStringLiteral("op")).trimmed(), es = c.str(QStringLiteral("es")).trimmed();
    const QString tipo = c.str(QStringLiteral("tipo")).trimmed(), cliforn = c.str(QStringLiteral("cliforn")).trimmed();
    const QString obs1 = c.str(QStringLiteral("obs1")).trimmed(), obs2 = c.str(QStringLiteral("obs2")).trimmed();
    const QString obsnf = c.str(QStringLiteral("obsnf")).trimmed(), fpg = c.str(QStringLiteral("fpg")).trimmed();
    const qint64 nsite = c.toLong(QStringLiteral("nsite"));
    const int parc = c.toInt(QStringLiteral("parc"));
    c.finish();
    const auto parte = core::OpenPartyByCode(db, tipo, cliforn);
    if (!parte) return erro;
    // Party type C becomes CL, F becomes FF and anything else FI; this and the direction are
    // written into the shared session and stay set after this function returns.
    s.vTipoCF = tipo == QLatin1String("C") ? QStringLiteral("CL") : tipo == QLatin1String("F") ? QStringLiteral("FF") : QStringLiteral("FI");
    s.vES = es;
    const QString serie = s.vSNFisc;
    // A party without a state takes the state of the session's branch from empresa, only trimmed;
    // a party's own state is trimmed and upper-cased.
    const QString uf = parte->estado.trimmed().isEmpty()
                           ? db.scalar(QStringLiteral("SELECT estado FROM empresa WHERE filial = :f"), {{QStringLiteral(":f"), s.vFilial}}).toString().trimmed()
                           : parte->estado.trimmed().toUpper();
    // A blank person kind counts as F.
    const QString fj = parte->fj.trimmed().isEmpty() ? QStringLiteral("F") : parte->fj.trimmed();
    // Ops B and C are manual: when obs1 is filled it gives the CFOP, and obs2 gives the nature,
    // instead of the line and tpop values.
    const bool manual = op == QLatin1String("B") || op == QLatin1String("C");
    // An import is an entry (es E) from a party in state EX; it only switches the item-loading
    // mode below.
    const bool importacao = uf == QLatin1String("EX") && es == QLatin1String("E");

    orders::OrderEngine engine(ctx);
    if (!orders::CopyOrderHeader(engine, op, QStringLiteral("CTR"), nped, QStringLiteral("NFPos"), &ui)) return erro;
    orders::TaxTables tabelas = orders::TaxTables::load(db, s.vFilial);
    orders::LoadItemsOptions o;
    o.op = op;
    o.lineState = QStringLiteral("A");
    o.keepPrices = true;
    o.lineTable = core::ItemTableOfPartyType(tipo);
    o.mode = importacao ? QStringLiteral("NFPosImportação") : QStringLiteral("NFPos");
    o.partyState = uf;
    // Lines come from the item table chosen by the party type, in nreg order.
    orders::LoadOrderItems(engine, tabelas,
                           {QStringLiteral("SELECT * FROM ") + o.lineTable + QStringLiteral(" WHERE nped = :n ORDER BY nreg"),
                            {{QStringLiteral(":n"), nped}}},
                           o, &ui);
    // An order left with no active line after loading cannot make a note.
    if (engine.activeLines().empty()) return erro;

    orders::OrderItemTaxes taxas(tabelas);
    orders::ItemTaxContext t;
    t.direction = es;
    t.op = op;
    t.use = QStringLiteral("Comercial");
    // Manual ops give Manual; an op found in "3478LMQ" gives Dev/Acerto; anything else Direta. The
    // emptiness test keeps an empty op out of Dev/Acerto, because contains() finds an empty text
    // in any string.
    t.origin = manual ? QStringLiteral("Manual")
                      : QStringLiteral("3478LMQ").contains(op) && !op.isEmpty() ? QStringLiteral("Dev/Acerto") : QStringLiteral("Direta");
    t.personKind = fj;
    t.serie = serie;
    t.tpnf = QStringLiteral("NE");
    t.destUF = uf;
    t.partySimples = parte->simples;
    t.taxpayer = core::IsIcmsTaxpayer(parte->fj, parte->inscr);
    t.party = {parte->codigo, parte->estado.trimmed(), parte->cidade, parte->cgc};
    if (manual && !obs1.isEmpty()) t.manualCfop = obs1;
    // The tax check must pass before any payment or note is built; a failed check ends with
    // "ERRO".
    if (!orders::CheckOrderTaxes(engine, taxas, t, true, &ui).ok) return erro;

    // A sale pays with its open instalments, one payment per due date.
    core::AxPgto pagamentos;
    // Only ops 2, I, L and N carry payments; every other op sends an empty payment list.
    if (!op.isEmpty() && QStringLiteral("2ILN").contains(op)) {
        // Finance rows with the same due date merge into one payment. The first row for a date
        // gives type, document, date and account, and each row adds its value. For example, 100.00
        // and 50.00 due the same day make one payment of 150.00. The map keeps payments in
        // ascending due-date order.
        QMap<QDate, core::AxPgtoRow> porData;
        for (const core::MovFinRow& f : core::OpenSiteOrderFinance(ctx, nped, nsite)) {
            core::AxPgtoRow& p = porData[f.dtvencto];
            if (p.TIPO.isEmpty()) {
                p.TIPO = f.fpg;
                p.NDOCTO = f.ndocto;
                p.DATA = f.dtvencto;
                p.CONTA = f.conta;
            }
            p.VALOR += f.vlvencto;
        }
        for (const core::AxPgtoRow& p : porData) pagamentos << p;
    }
    const orders::AuxCtr& h = engine.header();
    const auto linhas = engine.activeLines();
    // The first active line exists here because an empty order was refused above.
    const QString cfop = manual && !obs1.isEmpty() ? obs1 : linhas.front()->CFOP;
    // The nature is obs2 in the manual case, else the tpop name of op, and always ends in " (FT)".
    const QString natureza =
        (manual && !obs1.isEmpty() ? obs2
                                   : db.scalar(QStringLiteral("SELECT nome FROM tpop WHERE codigo = :c"), {{QStringLiteral(":c"), op}}).toString().trimmed()) +
        QStringLiteral(" (FT)");
    // A stored instalment count of zero or less is sent as 1.
    orders::NoteFormValues valores{op, natureza, cfop, cliforn, obsnf, fpg, parc > 0 ? parc : 1};
    invoicing::CriarXMLArgs a = orders::NoteArgs(ctx, h, QStringLiteral("NE"), nped, QStringLiteral("0"), serie, valores);
    // The record carries note number 0 and the raw one-letter party type, not the session's
    // two-letter form.
    a.NF = 0;
    a.TipoCF = tipo;
    const QString xml = nfe.CriarXML(a, invoicing::PedidoDoMotor(engine, pagamentos), ui);
    // Only an empty XML becomes "ERRO"; any error text returned by CriarXML passes through, so
    // callers also test for a leading "Erro".
    return xml.isEmpty() ? erro : xml;
}

QString SendOrderToLogistics(core::AppContext& ctx, net::FtpClient& ftp, invoicing::TFrmNFE& nfe, int nped,
                             core::Interaction& ui) {
    // With no active operator the result is empty, no file is written and the order is left as it
    // was.
    if (!LerLogisticaEmpresa(ctx).operadorAtivo()) return {};
    const QString tipo = ctx.db().scalar(QStringLiteral("SELECT tipo FROM ctr WHERE nped = :n"), {{QStringLiteral(":n"), nped}}).toString().trimmed();
    // The product file is written first, because its key goes into the order file.
    const QString chave = CriaProdLog(ctx, nped, core::ItemTableOfPartyType(tipo));
    // Messages to the user break lines with \r.
    if (chave == QLatin1String("ERRO"))
        return QStringLiteral("Ocorreu um erro ao criar o arquivo de produtos para a logística\rCheque o cadastro dos produtos e entre "
                              "em Vendas > Expedição > Logística\rpara tentar enviar novamente o pedido");
    const QString msgPedido = QStringLiteral("Ocorreu um erro ao criar o arquivo de pedidos para a logística\rEntre em Vendas > "
                                             "Expedição > Logística para tentar enviar novamente");
    const QString xml = BuildLogisticsOrderRecord(ctx, nfe, nped, ui);
    // The "ERRO" marker and builder texts starting with "Erro" are both treated as a failed order
    // file.
    if (xml == QLatin1String("ERRO") || xml.startsWith(QLatin1String("Erro"))) return msgPedido;
    const QString npedcli = ctx.db().scalar(QStringLiteral("SELECT npedcli FROM ctr WHERE nped = :n"), {{QStringLiteral(":n"), nped}}).toString().trimmed();
    const QString pedido = PedidoLog(ctx, xml, chave, nped, npedcli, QString());
    if (pedido.isEmpty()) return msgPedido;
    if (!UploadOrderFilesToLogistics(ctx, ftp, pedido))
        return QStringLiteral("Ocorreu um erro ao enviar o arquivo de pedidos para a logística\rEntre em Vendas > Expedição > "
                              "Logística para tentar enviar novamente");
    // The status is written only after the upload succeeded; every earlier return leaves st_log
    // untouched.
    ctx.db().execute(QStringLiteral("UPDATE ctr SET st_log = 1 WHERE nped = :n"), {{QStringLiteral(":n"), nped}});
    return {};
}

}  // namespace zc::shipping
