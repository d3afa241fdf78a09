/*
 * Extends the cancellation form so that choosing a row cancels its note and orders through the
 * inherited service, then opens a new order preloaded with the old header and the items of every
 * order on that note, for the user to edit and save. In BtnVisClick it refuses cancellation rows
 * and active electronic documents of the firm's own issue, asks for confirmation, loads the order,
 * stops for fiscal coupons, collects the note's orders, cancels them unless they already are, sets
 * session fields and builds the TFrmPed. The session's vNPED is zeroed before the order form opens
 * and again on close.
 */
#include "invoicing/forms/FrmTrocaNF.h"

#include "core/AppContext.h"
#include "core/FiscalNumbering.h"
#include "core/OperationCodes.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "orders/OrderEngine.h"
#include "orders/StoredOrderLoader.h"
#include "orders/forms/FrmPed.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::invoicing {

namespace {

// Scoped wait cursor: it is restored on early return and on exceptions alike.
struct CursorOcupado {
    CursorOcupado() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorOcupado() { QApplication::restoreOverrideCursor(); }
};

// "C" maps to "CL" and "F" to "FF"; any other party type, empty included, gives "FI".
QString tipoCFDaParte(const QString& tipo)
{
    if (tipo == QLatin1String("C")) return QStringLiteral("CL");
    if (tipo == QLatin1String("F")) return QStringLiteral("FF");
    return QStringLiteral("FI");
}

}  // namespace

TFrmTrocaNF::TFrmTrocaNF(core::AppContext& ctx, QWidget* parent) : TFrmCancNF(ctx, parent)
{
    setObjectName(QStringLiteral("FrmTrocaNF"));
    setWindowTitle(QStringLiteral("Substituição de Nota Fiscal/Pedido"));
    m_substituicao = true;
    BtnVis->setText(QStringLiteral("S&ubstituir"));
    BtnVis->setToolTip(QStringLiteral("Substituir Nota Fiscal"));
    BtnFiltrar->setText(QStringLiteral("Fil&trar"));
    DBGrid1->setToolTip(QStringLiteral("Duplo clique ou tecle <ENTER> para cancelar"));
    auto* titulo = new QLabel(QStringLiteral("Critérios de Pesquisa  "), this);
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    LblObs = new QLabel(QStringLiteral("OBS: Utilize esta rotina somente para susbtituir notas EMITIDAS. "), this);
    LblObs->setFont(negrito);
    LblObs->setStyleSheet(QStringLiteral("color: red"));
    // The title and the note are added only when the base's root layout is a QVBoxLayout: the
    // title on top, the note just before the last item.
    if (auto* raiz = qobject_cast<QVBoxLayout*>(layout())) {
        raiz->insertWidget(0, titulo);
        raiz->insertWidget(raiz->count() - 1, LblObs);
    }
}

void TFrmTrocaNF::done(int r)
{
    // Clears the session order number whichever way the dialog closes.
    m_ctx.session().vNPED = 0;
    TFrmCancNF::done(r);
}

QList<int> TFrmTrocaNF::pedidosDaNota(const PedidoCancelar& c)
{
    QList<int> r;
    // Without a note number only the selected order is returned.
    if (c.nf <= 0) return {c.nped};
    // Every order of that party and note number (any series, type or branch), cancellation
    // documents excepted.
    db::Query q(m_ctx.db(), QStringLiteral("SELECT nped FROM ctr WHERE cliforn = :c AND nf = :nf AND op <> '0' ORDER BY nped"));
    q.bind(QStringLiteral(":c"), c.cliforn).bind(QStringLiteral(":nf"), c.nf).exec();
    while (q.next()) r << q.toInt(QStringLiteral("nped"));
    // The selected order always appears in the list: with orders 5 and 9 found for the note and 7
    // selected, the result is 7, 5, 9; the first entry also supplies the header of the new order.
    if (!r.contains(c.nped)) r.prepend(c.nped);
    return r;
}

void TFrmTrocaNF::BtnVisClick()
{
    const int linha = DBGrid1->currentRow();
    if (linha < 0 || DBGrid1->rows().rowCount() == 0) return;
    const report::RowSet& rs = DBGrid1->rows();
    const auto txt = [&](const char* c) { return rs.value(linha, QString::fromLatin1(c)).toString().trimmed(); };
    const QString op = txt("op"), fpg = txt("fpg"), tpnf = txt("tpnf");
    const int nped = rs.value(linha, QStringLiteral("nped")).toInt();
    // Operation "0" marks a cancellation document.
    if (op == QLatin1String("0"))
        return core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"),
                                 QStringLiteral("Não é possível substituir um cancelamento!"));
    // An electronic document of the firm's own issue is cancelled at the tax authority first, in the
    // screens of electronic documents (which cancel its orders too); only then is it substituted here.
    const int nfLinha = rs.value(linha, QStringLiteral("nf")).toInt();
    // Refused only when the row is not cancelled (bx not "0"), is an NE, NC or CE with a number,
    // and nfiscal holds it as the firm's own issue for that party.
    if (txt("bx") != QLatin1String("0") && QStringList{QStringLiteral("NE"), QStringLiteral("NC"), QStringLiteral("CE")}.contains(tpnf) &&
        nfLinha > 0 &&
        m_ctx.db().exists(QStringLiteral("SELECT 1 FROM nfiscal WHERE nf = :nf AND cliforn = :c AND tpnf = :t AND nossanf = 1"),
                          {{QStringLiteral(":nf"), nfLinha}, {QStringLiteral(":c"), txt("cliforn")}, {QStringLiteral(":t"), tpnf}}))
        return core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Substituição não permitida!"),
                                 QStringLiteral("O cancelamento de NFe/NFCe/SAT deve ser feito no menu de NF-e/NFC-e/SAT.\r"
                                                "Depois de cancelada, a nota pode ser substituída aqui."));
    if (!core::askYesNo(this, QStringLiteral("Substituição de Nota Fiscal"),
                        QStringLiteral("Você irá CANCELAR a nota selecionada e pedido(s) correspondentes(s).\rSerá criado um NOVO PEDIDO com os "
                                       "mesmos itens, que poderá ser editado. Deseja continuar ?")))
        return;
    const QDate dtped = rs.value(linha, QStringLiteral("dtped")).toDate();
    // An order dated more than a day before today needs a second confirmation: dated two days ago,
    // it asks; dated yesterday, it does not.
    if (dtped.daysTo(m_ctx.clock().pegaData()) > 1 &&
        !core::askYesNo(this, QStringLiteral("Cancelamento"), QStringLiteral("O cancelamento posterior influencia relatórios já emitidos.\r Deseja continuar ?")))
        return;
    {
        CursorOcupado cursor;
        if (!m_servico->CarregaPedido(nped)) return;
    }
    // A copy of the header the service loaded, used for the rest of the method.
    const PedidoCancelar c = *m_servico->Ctr;
    if (c.tpnf == QLatin1String("CF")) {
        // A fiscal coupon is cancelled in the printer's own routines; this screen never goes on with it.
        const bool sim = core::askYesNo(this, QStringLiteral("Cancelamento de nota fiscal"),
                                        QStringLiteral("O cancelamento de Cupom deve ser feito em Rotinas ECF\r Utilize esta rotina somente se o "
                                                       "cupom tiver sido cancelado fisicamente\rContinuar ?"));
        // Either way the method stops here; declining also drops the order the service loaded.
        if (!sim) m_servico->Ctr.reset();
        return;
    }
    // bx "0" marks an order that is already cancelled; it skips the cancellation and only asks
    // whether to make a new note.
    const bool cancelado = c.bx == QLatin1String("0");
    // The orders of the note are read before the cancellation, which may free the note's number.
    const QList<int> pedidos = pedidosDaNota(c);
    if (!cancelado) {
        // A true result means the order falls under the fiscal lock, and nothing is cancelled.
        if (core::ShowFiscalLockMessage(m_ctx, *m_ui, QDateTime(c.dtped, QTime(0, 0)))) return;
        if (!m_servico->ChecaCancNF() || !MotivoCancNF()) return;
        bool feito = false;
        {
            CursorOcupado cursor;
            feito = m_servico->CancelaNF();
        }
        if (!feito) {
            // When the service reports no error text, the failure ends silently.
            if (!m_servico->Erro.isEmpty())
                core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Atenção!"),
                                  QStringLiteral("Não foi possível cancelar o pedido ") + QString::number(nped) +
                                      QStringLiteral(". Nada foi alterado.\r") + m_servico->Erro);
            return;
        }
    } else if (!core::askYesNo(this, QStringLiteral("Substituição NF"),
                               QStringLiteral("Este pedido já foi cancelado.\rDeseja fazer uma nova NF com seus dados?"))) {
        return;
    }

    core::Session& s = m_ctx.session();
    const QString tipoCF = tipoCFDaParte(m_servico->vTipo);
    // The service's item table name, used below to read each order's lines.
    const QString T = m_servico->vNomeArq;
    s.Op = core::OperationName(c.op, QString(), fpg, 0, core::ReadBaseObs(m_ctx.db()));
    s.vES = m_ctx.db().scalar(QStringLiteral("SELECT es FROM tpop WHERE codigo = :c"), {{QStringLiteral(":c"), c.op}}).toString().trimmed();
    s.vTipoCF = tipoCF;
    // Zeroed here before the order form is built and again just after loading.
    s.vNPED = 0;
    bool gravado = false;
    {
        // The wait cursor covers only the loading; it is restored before the form is shown
        // modally.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        orders::TFrmPed form(m_ctx, this);
        if (wireCounter) wireCounter(form);
        form.setWindowTitle(QStringLiteral("Substituição NF"));
        form.vCF = c.cliforn;
        bool carregado = orders::CopyOrderHeader(form.engine(), c.op, QStringLiteral("CTR"), pedidos.first(), QStringLiteral("TrocaNF"),
                                                 &form.interaction());
        if (carregado) {
            // The number of a cancelled electronic document can never be used again: the new order
            // gets its own when it is issued.
            if (QStringList{QStringLiteral("NE"), QStringLiteral("NC"), QStringLiteral("CE")}.contains(c.tpnf))
                form.engine().SetOrderFiscalNumber(QStringLiteral("0"), QString(), QString(), QString());
            if (tipoCF == QLatin1String("CL")) form.SelecionaCli(QStringLiteral("VISUALIZAR"));
            // The header copy is followed by an empty item list, then the lines of every order of
            // the note are appended in nreg order with their prices kept.
            form.engine().ClearItems();
            orders::TaxTables tabelas = orders::TaxTables::load(m_ctx.db(), s.vFilial);
            for (int n : pedidos) {
                orders::LoadItemsOptions o;
                o.op = c.op;
                o.lineState = QStringLiteral("I");
                o.keepPrices = true;
                o.lineTable = T;
                o.mode = QStringLiteral("TrocaNF");
                o.partyState = form.vUF;
                orders::LoadOrderItems(form.engine(), tabelas,
                                       {QStringLiteral("SELECT * FROM ") + T + QStringLiteral(" WHERE nped = :n ORDER BY nreg"), {{QStringLiteral(":n"), n}}},
                                       o, &form.interaction());
            }
            form.refreshGrid();
            form.MostraTotais();
        }
        s.vNPED = 0;
        QApplication::restoreOverrideCursor();
        if (carregado) {
            form.exec();
            // Only a save made while closing the form counts as success.
            gravado = form.savedOnClose();
        }
    }
    if (gravado) {
        // After a save the grid is emptied and the filters cleared; otherwise the filter reruns so
        // the list shows the cancelled state.
        DBGrid1->setRows(report::RowSet());
        BtnLimparClick();
    } else {
        BtnFiltrarClick();
    }
}

}  // namespace zc::invoicing
