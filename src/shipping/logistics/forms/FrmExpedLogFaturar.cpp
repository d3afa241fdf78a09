// "&Faturar" of the logistics monitor: the NF-e of an order the operator separated (status 4),
// issued here and sent to the operator with its PDF.
#include "shipping/logistics/forms/FrmExpedLog.h"

#include "core/AppContext.h"
#include "core/FiscalNumbering.h"
#include "core/IcmsTaxpayer.h"
#include "core/OrderFinanceLookups.h"
#include "core/PartyLookups.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/Messages.h"
#include "invoicing/FrmNFE.h"
#include "integration/FrmSincAPI.h"
#include "orders/FiscalLink.h"
#include "orders/OrderEngine.h"
#include "orders/OrderItemTaxes.h"
#include "orders/OrderTaxCheck.h"
#include "orders/StoredOrderLoader.h"
#include "orders/TaxTables.h"
#include "orders/forms/FiscalIssue.h"
#include "orders/forms/FrmCompl.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shipping/logistics/LogisticsExchange.h"

#include <QApplication>
#include <QMap>

namespace zc::shipping {

namespace {

const QString kAtencaoExpedLog = QStringLiteral("Atenção!");

}  // namespace

// Uses the injected `complemento` dialog when one is set; otherwise it uses the counter's order
// complement dialog with the session's party-type code. The header is edited in place either way.
bool TFrmExpedLog::ComplementoNota(orders::AuxCtr& h) {
    if (complemento) return complemento(h);
    return orders::EditOrderComplement(m_ctx, h, m_ctx.session().vTipoCF, orders::ComplementHooks{}, this);
}

// Has two steps, and each one reports its name on failure. First, the computed tax columns of each
// active line with a stored nreg are written to movcli in one transaction. An exception leaves the
// transaction uncommitted and returns "Tabela itens do pedido". Second, the note number is linked
// to the order as an own NE note with status 9 and without messages. A failed link returns the
// table name it reported, or "Tabela de Nota Fiscal" when it reported none.
QString TFrmExpedLog::GravaNFeLog(orders::OrderEngine& engine, const QString& cfop, const QString& natop, const QString& uf,
                                  const QString& fj) {
    db::Connection& db = m_ctx.db();
    orders::AuxCtr& h = engine.header();
    try {
        QStringList sets;
        for (const QString& col : orders::ItemTaxColumns()) sets << col + QStringLiteral(" = :") + col;
        // Builds a single statement for all lines. For columns a and b it reads "UPDATE movcli SET
        // a = :a, b = :b WHERE nreg = :nreg".
        const QString update = QStringLiteral("UPDATE movcli SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE nreg = :nreg");
        db::Transaction tx(db);
        for (const orders::AuxPed* l : engine.activeLines()) {
            // Lines without a stored row (NREG <= 0) have nothing to update and are skipped.
            if (l->NREG <= 0) continue;
            db::Params p;
            orders::CopyItemTaxesToMovement(*l, p);
            p.emplace_back(QStringLiteral(":nreg"), l->NREG);
            db.execute(update, p);
        }
        tx.commit();
    } catch (const std::exception&) {
        return QStringLiteral("Tabela itens do pedido");
    }
    orders::LinkArgs a;
    a.op = h.OP;
    a.cfop = cfop;
    a.natop = natop;
    a.uf = uf;
    a.personType = fj;
    a.emission = m_ctx.clock().pegaDataHora();
    a.ownNote = true;
    a.status = 9;
    a.tpnf = QStringLiteral("NE");
    a.note = QString::number(h.NF);
    a.serie = h.SERIE;
    a.showMessage = false;
    core::WidgetInteraction ui(this);
    QString tabela;
    // Passes the CFOP of the first active line, or an empty text when the order has no active
    // lines.
    if (!orders::LinkFiscalNumber(m_ctx, ui, h, engine.activeLines().empty() ? QString() : engine.activeLines().front()->CFOP, a, &tabela))
        return tabela.isEmpty() ? QStringLiteral("Tabela de Nota Fiscal") : tabela;
    return {};
}

// Only status-4 orders can be invoiced. The steps run inside an immediately invoked lambda, so a
// failing step records `erro` and returns. The Cursor guard restores the wait cursor on every
// path, and the error is shown once at the end. A fiscal number that was taken but cannot be used
// is released when recording or XML creation fails.
void TFrmExpedLog::BtnImpClick() {
    const PedidoLogistica* sel = atual();
    if (!sel) return;
    if (sel->stLog != 4) {
        core::showMessage(this, core::MsgIcon::Critical, kAtencaoExpedLog, QStringLiteral("Somente pedidos OK (conferidos) podem ser faturados"));
        return;
    }
    const PedidoLogistica pedido = *sel;
    const QString num = QString::number(pedido.nped);
    invoicing::TFrmNFE* nfe = invoicing ? invoicing() : ownInvoicing();
    if (!nfe) return;
    core::WidgetInteraction ui(this);
    core::Session& s = m_ctx.session();
    db::Connection& db = m_ctx.db();
    s.vNPED = pedido.nped;
    s.vTipoCF = QStringLiteral("CL");
    s.vES = pedido.es;
    s.vOP = pedido.op;
    QString erro;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Cursor {
        ~Cursor() { QApplication::restoreOverrideCursor(); }
    } cursor;
    [&] {
        const auto parte = core::OpenPartyByCode(db, QStringLiteral("C"), pedido.cliforn);
        // Uses the party's state, upper-cased, or the branch's state from empresa when the party
        // is missing or its state is blank. The person type falls back to "F" in the same way.
        const QString uf = parte && !parte->estado.trimmed().isEmpty()
                               ? parte->estado.trimmed().toUpper()
                               : db.scalar(QStringLiteral("SELECT estado FROM empresa WHERE filial = :f"), {{QStringLiteral(":f"), s.vFilial}}).toString().trimmed();
        const QString fj = parte && !parte->fj.trimmed().isEmpty() ? parte->fj.trimmed() : QStringLiteral("F");

        orders::OrderEngine engine(m_ctx);
        if (!orders::CopyOrderHeader(engine, pedido.op, QStringLiteral("CTR"), pedido.nped, QStringLiteral("NfeLog"), &ui)) {
            erro = QStringLiteral("Pedido ") + num + QStringLiteral("  Impostos não calculados. Nota não gerada");
            return;
        }
        core::AxPgto pagamentos;
        // Applies to operations 2, I, L and N; the empty code is excluded because contains() would
        // match it. Finance rows are grouped by due date: rows due on the same day are summed and
        // keep the first row's type, document and account. Two rows of 50 due on one day give one
        // payment of 100. If there are no rows, invoicing stops with an error.
        if (QStringLiteral("2ILN").contains(pedido.op) && !pedido.op.isEmpty()) {
            QMap<QDate, core::AxPgtoRow> porData;
            for (const core::MovFinRow& f : core::OpenSiteOrderFinance(m_ctx, pedido.nped, engine.header().NSITE)) {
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
            if (pagamentos.isEmpty()) {
                erro = QStringLiteral("Pedido ") + num + QStringLiteral("  Financeiro não encontrado. Checar.");
                return;
            }
        }
        orders::TaxTables tabelas = orders::TaxTables::load(db, s.vFilial);
        orders::LoadItemsOptions o;
        o.op = pedido.op;
        o.lineState = QStringLiteral("I");
        o.keepPrices = true;
        o.lineTable = QStringLiteral("movcli");
        o.mode = QStringLiteral("NFeLog");
        o.partyState = uf;
        orders::LoadOrderItems(engine, tabelas,
                               {QStringLiteral("SELECT * FROM movcli WHERE nped = :n ORDER BY nreg"), {{QStringLiteral(":n"), pedido.nped}}}, o,
                               &ui);
        const int contingencia = db.scalar(QStringLiteral("SELECT contingencia FROM empresa WHERE filial = :f"),
                                           {{QStringLiteral(":f"), s.vFilial}}).toInt();
        // When empresa.contingencia is 1, series "900" is used instead of the session's fiscal
        // series, both for the tax check and for the number.
        const QString serie = contingencia == 1 ? QStringLiteral("900") : s.vSNFisc;
        orders::OrderItemTaxes taxas(tabelas);
        orders::ItemTaxContext t;
        t.direction = pedido.es;
        t.op = pedido.op;
        t.use = QStringLiteral("Comercial");
        t.origin = QStringLiteral("Direta");
        t.personKind = fj;
        t.serie = serie;
        t.tpnf = QStringLiteral("NE");
        t.destUF = uf;
        if (parte) {
            t.partySimples = parte->simples;
            t.taxpayer = core::IsIcmsTaxpayer(parte->fj, parte->inscr);
            t.party = {parte->codigo, parte->estado.trimmed(), parte->cidade, parte->cgc};
        }
        // An order with no active lines, or one whose tax check fails, stops here before any
        // fiscal number is taken.
        if (engine.activeLines().empty() || !orders::CheckOrderTaxes(engine, taxas, t, true, &ui).ok) {
            erro = QStringLiteral("Pedido ") + num + QStringLiteral("  Impostos não calculados. Nota não gerada");
            return;
        }
        orders::AuxCtr& h = engine.header();
        // The normal cursor is restored while the modal complement dialog is open.
        QApplication::restoreOverrideCursor();
        const bool confirmado = ComplementoNota(h);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (!confirmado) {
            erro = QStringLiteral("Complemento não preenchido. Nota não Emitida");
            return;
        }
        nfe->interacao = &ui;
        // Invoicing continues when either check succeeds. It stops, with a timestamped message,
        // only when both Consumo_OK and StatusServicoNFe fail.
        if (!nfe->Consumo_OK(QStringLiteral("NE"), false) && !nfe->StatusServicoNFe(QStringLiteral("NE"), false)) {
            erro = QStringLiteral("Serviço inativo ou Consumo indevido ") + m_ctx.clock().pegaDataHora().toString(QStringLiteral("dd/MM/yy hh:mm:ss"));
            return;
        }
        const QString numero = core::NextFiscalNumber(m_ctx, ui, QStringLiteral("NE"), serie);
        if (numero.isEmpty()) {
            erro = QStringLiteral("Pedido ") + num + QStringLiteral("  Não conseguiu gerar Número de Nota. Controle travado.");
            return;
        }
        // The number goes into the header before GravaNFeLog, which links h.NF and h.SERIE to the
        // order.
        h.NF = numero.toInt();
        h.TPNF = QStringLiteral("NE");
        h.SERIE = serie;
        const QString cfop = engine.activeLines().front()->CFOP;
        const QString natop = db.scalar(QStringLiteral("SELECT nome FROM tpop WHERE codigo = :c"), {{QStringLiteral(":c"), pedido.op}}).toString().trimmed();
        const QString passo = GravaNFeLog(engine, cfop, natop, uf, fj);
        if (!passo.isEmpty()) {
            core::ReleaseFiscalNumber(m_ctx, ui, QStringLiteral("NE"), serie, QString());
            erro = QStringLiteral("Pedido: ") + num + QStringLiteral("  NF: ") + numero + QStringLiteral(" Ocorreu um erro ao gravar: ") + passo;
            return;
        }
        // The number of instalments is at least 1.
        orders::NoteFormValues valores{pedido.op, natop, cfop, pedido.cliforn, h.OBSNF, h.FPG, h.PARC > 0 ? h.PARC : 1};
        invoicing::CriarXMLArgs a = orders::NoteArgs(m_ctx, h, QStringLiteral("NE"), pedido.nped, numero, serie, valores);
        const QString xml = nfe->CriarXML(a, invoicing::PedidoDoMotor(engine, pagamentos), ui);
        // CriarXML signals failure by returning text that starts with "Erro", and that text is
        // shown unchanged.
        if (xml.startsWith(QLatin1String("Erro"))) {
            core::ReleaseFiscalNumber(m_ctx, ui, QStringLiteral("NE"), serie, QString());
            erro = xml;
            return;
        }
        s.VendaOnLine = false;
        const orders::SavedNote nota{pedido.nped, QStringLiteral("NE"), xml, pedido.op, numero, serie, QStringLiteral("NFe"), h};
        QApplication::restoreOverrideCursor();
        // SendSavedNote takes the form as its parent, so the normal cursor is restored around the
        // send.
        const bool autorizada = orders::SendSavedNote(m_ctx, this, *nfe, nota);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        integration::TFrmSincAPI sinc(m_ctx);
        // The order's status is updated with the service's reply before the authorisation check,
        // so a refused note is recorded as well.
        orders::UpdateIssuedOrderStatus(m_ctx, pedido.nped, xml, nfe->MsgRetorno, nfe->MsgMotivo,
                                        [&sinc](const QString& id, const QString& x) { return sinc.Up_NFBookInfo(id, x); });
        if (!autorizada) return;   // the refusal was shown with its reason
        // After authorisation, the XML and PDF are uploaded to the operator. A successful upload
        // sets status 6; a failed upload sets status 5, which the next Sincronizar resends. The
        // row in memory is updated too, and the grid is redrawn without a new query.
        const int st = UploadNFeXmlAndPdf(m_ctx, m_ftp, xml) ? 6 : 5;
        db.execute(QStringLiteral("UPDATE ctr SET st_log = :st WHERE nped = :n"), {{QStringLiteral(":st"), st}, {QStringLiteral(":n"), pedido.nped}});
        for (PedidoLogistica& p : m_pedidos)
            if (p.nped == pedido.nped) p.stLog = st;
        mostrar();
    }();
    // Runs on every path, including errors: the service's interaction pointer is detached and
    // vNPED is cleared.
    nfe->interacao = nullptr;
    s.vNPED = 0;
    if (!erro.isEmpty()) {
        QApplication::restoreOverrideCursor();
        core::showMessage(this, core::MsgIcon::Critical, kAtencaoExpedLog, erro);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
}

}  // namespace zc::shipping
