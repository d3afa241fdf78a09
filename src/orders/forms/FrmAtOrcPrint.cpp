// Printing the position of a followed-up order: the A4 layout, or the receipt on workstations whose
// print model is the receipt printer.
#include "orders/forms/FrmAtOrc.h"

#include "core/AppContext.h"
#include "core/Interaction.h"
#include "core/forms/FrmStatus.h"
#include "core/PartyLookups.h"
#include "core/ServerClock.h"
#include "core/TextRoutines.h"
#include "core/widgets/QueryGrid.h"
#include "orders/OrderPrinting.h"
#include "orders/SystemRow.h"
#include "orders/reports/FrmRItSep.h"
#include "core/widgets/Messages.h"
#include "orders/TextReceipt.h"
#include "orders/forms/FrmVisCupom.h"
#include "orders/reports/FrmRAtOrc.h"
#include "platform/db/Query.h"
#include "platform/report/ValueFormat.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTime>

namespace zc::orders {

namespace {

// Quantities print with no decimal places through the report number formatter.
QString aoQty(qint64 q) { return report::formatNumber(double(q), 0); }

// Trims each part and drops the blank ones before joining with single spaces, so {"Rua A", "", "
// ", "Centro"} prints "Rua A Centro" without doubled spaces.
QString aoJoin(const QStringList& parts) {
    QStringList kept;
    for (const QString& p : parts)
        if (!p.trimmed().isEmpty()) kept << p.trimmed();
    return kept.join(QLatin1Char(' '));
}

// Branch settings that shape the printouts. ordemped "T" puts the title before the author, vlnf
// "L" switches the receipt to list price with a discount column, and shortnnf adds the short name
// to each receipt item line.
struct AoCompany {
    QString nome, ordemped, vlnf;
    bool shortnnf = false;
};

// Reads the empresa row of the session's branch. When no row matches, every field keeps its
// default (empty strings, shortnnf false), which selects author-first order and the net-price
// receipt.
AoCompany aoCompany(core::AppContext& ctx) {
    AoCompany c;
    db::Query q(ctx.db(), QStringLiteral("SELECT nome, ordemped, vlnf, shortnnf FROM empresa WHERE filial = :f"));
    q.bind(QStringLiteral(":f"), ctx.session().vFilial).exec();
    if (q.next()) {
        c.nome = q.str(QStringLiteral("nome")).trimmed();
        c.ordemped = q.str(QStringLiteral("ordemped")).trimmed();
        c.vlnf = q.str(QStringLiteral("vlnf")).trimmed();
        c.shortnnf = db::Query::toFlag(q.value(QStringLiteral("shortnnf")));
    }
    return c;
}

}  // namespace

QString TFrmAtOrc::downPaymentLine(bool withBalance) const {
    const FollowUpTotals& t = m_f->totals();
    QString line = QStringLiteral("Sinal: ") + m_f->vSinal.toDisplay() + QStringLiteral("  Forma Pgto: ") + QString::number(m_f->vParc) +
                   QLatin1Char(' ') + m_f->vFPG;
    // Builds the down-payment line from the form's sinal, installment count and payment form. With
    // withBalance it appends the balance: marked value minus the sinal minus what was not served,
    // e.g. 300.00 - 100.00 - 50.00 = 150.00.
    if (withBalance) line += QStringLiteral("   Saldo a receber: ") + (t.MarkedValue - m_f->vSinal - t.NotServedValue).toDisplay();
    return line;
}

void TFrmAtOrc::BtnImpClick() {
    const FollowUpHeader& h = m_f->header();
    const auto party = core::OpenPartyByCode(m_ctx.db(), QStringLiteral("C"), h.cliforn);
    // On the receipt-printer model this branch returns before the wait cursor is set, so there is
    // no cursor to restore here.
    if (m_ctx.session().vModImp == QLatin1String("Mini Impressora")) {
        ImpMini_Orc();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const AoCompany emp = aoCompany(m_ctx);
    const FollowUpTotals& t = m_f->totals();
    // currentIndex is -1 when the view box has no selection; clamping to 0 picks the first view,
    // whose suffix is empty.
    const int view = std::max(0, VisAtOrc->currentIndex());
    FollowUpReportData d;
    QString tit;
    // Web-shop orders are titled by their site number and show the site status. Other orders use
    // the order number and are titled as a quote unless a payment form is set.
    if (h.webShop()) {
        d.titulo = QStringLiteral("Nº: ") + QString::number(h.nsite);
        tit = QStringLiteral("Controle de Pedido do Site");
        const QString status = m_ctx.db()
                                   .scalar(QStringLiteral("SELECT nome FROM stsite WHERE codigo = :c"), {{QStringLiteral(":c"), h.stsite}})
                                   .toString()
                                   .trimmed();
        d.stSite = QStringLiteral("Situação Atual: ") + status;
    } else {
        d.titulo = QStringLiteral("Nº: ") + QString::number(h.nped);
        tit = m_f->vFPG.isEmpty() ? QStringLiteral("Controle de Orçamento") : QStringLiteral("Pedido de Cliente");
    }
    if (!h.transp.isEmpty()) {
        db::Query c(m_ctx.db(), QStringLiteral("SELECT nome FROM transp WHERE codigo = :c"));
        c.bind(QStringLiteral(":c"), h.transp).exec();
        if (c.next()) d.transp = QStringLiteral("Transportadora: ") + h.transp + QStringLiteral(" - ") + c.str(QStringLiteral("nome")).trimmed();
    }
    // When a payment form exists, the down-payment line takes the stSite slot and replaces any
    // site status. The balance is added only while the header has no document number.
    if (!m_f->vFPG.isEmpty()) d.stSite = downPaymentLine(h.ndocto.trimmed().isEmpty());
    static const QStringList suffixes{QString(), QStringLiteral(": Itens Reservados/Pedidos"), QStringLiteral(": Itens a Faturar"),
                                      QStringLiteral(": Itens Faturados/Entregues"), QStringLiteral(": Itens não Atendidos")};
    // QStringList::value returns an empty string for an index past the list, so an unknown view
    // prints the bare title.
    d.tit = tit + suffixes.value(view);
    d.dtEmissao = QStringLiteral("Data: ") + h.dtped.toString(QStringLiteral("dd/MM/yy"));
    if (party) {
        d.codigo = party->codigo;
        d.nome = party->nome;
        d.cgc = party->cgc;
        d.endereco = aoJoin({party->endereco, party->num, party->complemento, party->cidade, party->estado});
        d.contato = party->contato;
        d.tel = party->tel;
        d.fax = party->fax;
    }
    d.titEntrega = TitEntrega->text();
    d.lblEndEntrega = LblEndEntrega->text();
    d.memo = Memo1->toPlainText().split(QLatin1Char('\n'));
    // Splitting an empty memo yields one empty string; clearing it keeps the report from printing
    // a blank observation line.
    if (d.memo == QStringList{QString()}) d.memo.clear();
    const QString obs = BaseObs(m_ctx.db());
    // The e-mail notice needs the party found above, since the address comes from its record.
    if (!obs.isEmpty() && obs.at(0) >= QLatin1Char('5') && party)
        d.memo << QStringLiteral("Atenção: A nota fiscal será enviada para: ") + party->email.trimmed();
    auto qv = [](int q, Money v) { return QString::number(q) + QStringLiteral("    ") + v.toDisplay(); };
    d.counters = {{QStringLiteral("Res/Ped:"), QString::number(t.ReservedQty)},
                  {QStringLiteral("Faturar:"), qv(t.ToInvoiceQty, t.ToInvoiceValue)},
                  {QStringLiteral("Vendido:"), qv(t.InvoicedQty, t.InvoicedValue)},
                  {QStringLiteral("Não Atendido:"), qv(t.NotServedQty, t.NotServedValue)},
                  {QStringLiteral("Frete:"), m_f->vFrete.toDisplay()},
                  {QStringLiteral("Outros:"), m_f->vAcess.toDisplay()}};
    d.qtde = aoQty(t.MarkedQty);
    d.vltotal = t.MarkedValue.toDisplay();
    d.legend = QStringLiteral("Status: R - Reservado/Pedido ao Fornecedor   C - Cancelado   E - Esgotado   F - Faturado/Entregue");

    // With "T" an item prints as "Title - Author 3 ED", otherwise as "Author - Title 3 ED".
    // Without an edition the text ends in a bare space.
    const bool titleFirst = emp.ordemped == QLatin1String("T");
    report::RowSet rows(TFrmRAtOrc::rowColumns());
    for (const FollowUpItem& it : m_f->items()) {
        // Only items flagged inView reach the report rows.
        if (!it.inView) continue;
        const QString ed = it.edition.isEmpty() ? QString() : it.edition + QStringLiteral(" ED");
        const QString descr = titleFirst ? it.title.trimmed() + QStringLiteral(" - ") + it.author.trimmed() + QLatin1Char(' ') + ed
                                         : it.author.trimmed() + QStringLiteral(" - ") + it.title.trimmed() + QLatin1Char(' ') + ed;
        // Column order must follow TFrmRAtOrc::rowColumns(). Here the ninth column carries qtdisp,
        // while the separation printout puts disp there.
        rows.addRow(QVector<QVariant>{it.nbook, it.isbn1, it.shortn, descr, it.filial, it.prunit.toDouble(), it.qtde, it.qtbaixa,
                                      it.qtdisp, it.baixa});
    }
    TFrmRAtOrc report(m_ctx, TFrmRAtOrc::Layout::FollowUp);
    report.QR().title = windowTitle();
    report.setData(d);
    report.setRows(std::move(rows));
    // The wait cursor is dropped before the preview opens, since the preview waits on the user;
    // the preview itself runs inside guarded.
    QApplication::restoreOverrideCursor();
    guarded([&] { report.preview(this); });
    // After the preview the grid goes back to its first row when any rows are shown.
    if (!m_shown.empty()) DBGrid1->setCurrentRow(0);
}

void TFrmAtOrc::BtnImpSeparationClick() {
    const FollowUpHeader& h = m_f->header();
    const FollowUpTotals& t = m_f->totals();
    const int view = std::max(0, VisAtOrc->currentIndex());
    // This list has six entries against five A4 suffixes, so the same view index can map to a
    // different text here; an index past the list gives an empty text.
    static const QStringList texts{QString(), QStringLiteral("Itens Reservados/Pedidos"), QStringLiteral("Itens a Separar"),
                                   QStringLiteral("Itens a Faturar"), QStringLiteral("Itens Faturados"), QStringLiteral("Itens não Atendidos")};
    const QString viewText = texts.value(view);
    // With nothing shown, the warning names the view, e.g. "Não existem Itens a Faturar para
    // imprimir", and nothing is printed.
    if (m_shown.empty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção"),
                          QStringLiteral("Não existem ") + viewText + QStringLiteral(" para imprimir"));
        return;
    }
    QStringList memo = Memo1->toPlainText().split(QLatin1Char('\n'));
    if (memo == QStringList{QString()}) memo.clear();
    core::Session& s = m_ctx.session();
    // On the dot-matrix text model, the summary of the chosen view is printed as text through
    // OrderPrinting, and none of the report paths below run.
    if (s.vModImp == QLatin1String("Matricial (Texto)")) {
        std::vector<AuxPedFF> lines;
        for (const FollowUpSummaryRow& r : m_f->separationSummary(SeparationView(view))) {
            AuxPedFF l;
            l.NBOOK = r.nbook;
            l.ISBN = r.isbn;
            l.SHORTN = r.shortn;
            l.TITULO = r.titulo;
            l.QTDE = r.qtde;
            l.QTSEP = r.qtsep;
            l.PRLISTA = r.prlista;
            lines.push_back(l);
        }
        OrderPrintJob job;
        job.titulo = QStringLiteral("Pedido");
        job.subtitulo = viewText;
        job.tipoCF = QStringLiteral("CL");
        job.cliforn = h.cliforn;
        job.memo = memo;
        job.nped = h.nped;
        job.dtped = h.dtped;
        job.hora = QTime::currentTime().toString(QStringLiteral("hh:mm"));
        // makeReceipt, when set, supplies the receipt object; otherwise a TextReceipt on the
        // form's context is built. The receipt lives only for this call.
        std::unique_ptr<TextReceipt> receipt = makeReceipt ? makeReceipt() : std::make_unique<TextReceipt>(m_ctx);
        OrderPrinting printing(m_ctx, *receipt, m_ui.get());
        printing.PrintSupplierOrderMatrix(job, lines);
        return;
    }
    const auto party = core::OpenPartyByCode(m_ctx.db(), QStringLiteral("C"), h.cliforn);
    const QString endereco = party ? aoJoin({party->endereco, party->num, party->complemento, party->cidade, party->estado}) : QString();
    QString transp;
    if (!h.transp.isEmpty()) {
        db::Query c(m_ctx.db(), QStringLiteral("SELECT nome FROM transp WHERE codigo = :c"));
        c.bind(QStringLiteral(":c"), h.transp).exec();
        if (c.next()) transp = QStringLiteral("Transportadora: ") + h.transp + QStringLiteral(" - ") + c.str(QStringLiteral("nome")).trimmed();
    }
    // The to-separate view prints the picking list loaded for the order. When loadPickingList
    // returns nothing, the method returns with no printout and no message.
    if (SeparationView(view) == SeparationView::ToSeparate) {
        m_f->separationSummary(SeparationView::ToSeparate);
        auto data = OrderReportService(m_ctx).loadPickingList(h.nped);
        if (!data) return;
        data->titulo = QStringLiteral("Nº: ") + QString::number(h.nped);
        data->dtEmissao = h.dtped;
        data->vendedor = h.vendedor;
        data->endereco = endereco;
        data->entrega = LblEndEntrega->text();
        data->transp = transp;
        data->memo = memo;
        TFrmRItSep report(m_ctx);
        report.setOrder(*data);
        report.QR().title = windowTitle();
        guarded([&] { report.preview(this); });
        return;
    }
    FollowUpReportData d;
    d.tit = viewText;
    d.titulo = QStringLiteral("Nº: ") + QString::number(h.nped);
    d.dtEmissao = QStringLiteral("Data: ") + h.dtped.toString(QStringLiteral("dd/MM/yy"));
    d.vendedor = h.vendedor;
    if (party) {
        d.codigo = party->codigo;
        d.nome = party->nome;
        d.cgc = party->cgc;
        d.contato = party->contato;
        d.tel = party->tel;
        d.fax = party->fax;
    }
    d.endereco = endereco;
    // An empty delivery caption falls back to "Entrega" here, unlike the A4 layout, which copies
    // the caption as is.
    d.titEntrega = TitEntrega->text().isEmpty() ? QStringLiteral("Entrega") : TitEntrega->text();
    d.lblEndEntrega = LblEndEntrega->text();
    d.memo = memo;
    d.memoCaption = QStringLiteral("Observações:");
    d.transp = transp;
    // The separation layout always appends the balance, whatever the document number.
    if (!m_f->vFPG.isEmpty()) d.stSite = downPaymentLine(true);
    auto qv = [](int q, Money v) { return QString::number(q) + QStringLiteral("    ") + v.toDisplay(); };
    d.counters = {{QStringLiteral("Res/Ped:"), QString::number(t.ReservedQty)},
                  {QStringLiteral("Faturar:"), qv(t.ToInvoiceQty, t.ToInvoiceValue)},
                  {QStringLiteral("Faturado:"), qv(t.InvoicedQty, t.InvoicedValue)},
                  {QStringLiteral("Não Atendido:"), qv(t.NotServedQty, t.NotServedValue)},
                  {QStringLiteral("Frete:"), m_f->vFrete.toDisplay()},
                  {QStringLiteral("Outros:"), m_f->vAcess.toDisplay()}};
    d.qtde = aoQty(t.MarkedQty);
    d.vltotal = t.MarkedValue.toDisplay();
    // The company row is read here because aoCompany was not called earlier on this path.
    const bool titleFirst = aoCompany(m_ctx).ordemped == QLatin1String("T");
    report::RowSet rows(TFrmRAtOrc::rowColumns());
    for (const FollowUpItem& it : m_f->items()) {
        if (!it.inView) continue;
        const QString ed = it.edition.isEmpty() ? QString() : it.edition + QStringLiteral(" ED");
        const QString descr = titleFirst ? it.title.trimmed() + QStringLiteral(" - ") + it.author.trimmed() + QLatin1Char(' ') + ed
                                         : it.author.trimmed() + QStringLiteral(" - ") + it.title.trimmed() + QLatin1Char(' ') + ed;
        // The stock's available counter, as the picking staff sees it.
        rows.addRow(QVector<QVariant>{it.nbook, it.isbn1, it.shortn, descr, it.filial, it.prunit.toDouble(), it.qtde, it.qtbaixa, it.disp,
                                      it.baixa});
    }
    // Uses the same row builder as the A4 printout but with the Separation layout, and without the
    // wait cursor around it.
    TFrmRAtOrc report(m_ctx, TFrmRAtOrc::Layout::Separation);
    report.QR().title = windowTitle();
    report.setData(d);
    report.setRows(std::move(rows));
    guarded([&] { report.preview(this); });
    if (!m_shown.empty()) DBGrid1->setCurrentRow(0);
}

// Builds the receipt text for a printer L characters wide. It holds a centered company banner, the
// order and client header, two lines per item in view, totals, the down-payment block when a
// payment form exists, the memo, the seller and a closing banner.
QStringList TFrmAtOrc::receiptLines(int L) const {
    const FollowUpHeader& h = m_f->header();
    const FollowUpTotals& t = m_f->totals();
    const AoCompany emp = aoCompany(m_ctx);
    const auto party = core::OpenPartyByCode(m_ctx.db(), QStringLiteral("C"), h.cliforn);
    const QDateTime now = m_ctx.clock().pegaDataHora();
    using core::PadCenter;
    using core::PadLeft;
    using core::PadRight;
    using core::ReplicateChar;
    QStringList c;
    // The company name is uppercased by PlainUpperText and cut to L before centering, so a long
    // name never widens the banner.
    c << QString() << ReplicateChar(u'=', L) << PadCenter(core::PlainUpperText(emp.nome).left(L), L) << ReplicateChar(u'=', L);
    c << PadRight(QStringLiteral("Orcamento: ") + QString::number(h.nped), L - 15) + now.toString(QStringLiteral("dd/MM/yyyy")) +
             QStringLiteral("  ") + now.toString(QStringLiteral("hh:mm"));
    const QString code = party ? party->codigo : h.cliforn;
    c << PadRight(QStringLiteral("Cli: ") + code + QLatin1Char(' ') + (party ? party->nome.trimmed() : QString()).left(L - 5), L - 12);
    c << QStringLiteral("Tel: ") + (party ? party->contato.trimmed() + QLatin1Char(' ') + party->telres.trimmed() : QString());
    const bool listPrice = emp.vlnf == QLatin1String("L");
    // The column header fills exactly L: a 15-character caption, L - 44 spaces and a 29-character
    // heading. With L = 48 that is 4 spaces.
    c << ReplicateChar(u'-', L)
      << QStringLiteral("Cod/Descricao  ") + ReplicateChar(u' ', L - 44) +
             (listPrice ? QStringLiteral("Qtde   PrUnit Desc%     Valor") : QStringLiteral("Qtde      PrUnit        Valor"))
      << ReplicateChar(u'-', L);
    int totalQty = 0;
    Money totalValue;
    for (const FollowUpItem& it : m_f->items()) {
        if (!it.inView) continue;
        QString first = it.nbook;
        // The short name is inserted only when the company's shortnnf flag is set; the finished
        // first item line is cut to L.
        if (emp.shortnnf) first += QLatin1Char(' ') + it.shortn.trimmed();
        first += QLatin1Char(' ') + core::PlainUpperText(it.title);
        c << first.left(L);
        const Money value = it.value(it.qtde);
        // Items with at least one unit already taken show a delivery mark, e.g. qtbaixa 3 gives ">
        // Entr 3", padded to 7 characters.
        const QString mark = it.qtbaixa >= 1 ? QStringLiteral("> Entr ") + QString::number(it.qtbaixa) : QString();
        QString second = PadRight(it.isbn1.trimmed(), 15) + PadRight(mark, 7) + ReplicateChar(u' ', L - 29);
        if (!listPrice) {
            second += PadLeft(aoQty(it.qtde), 6) + QStringLiteral(" x") + PadLeft(it.prunit.toDisplay(), 14) + PadLeft(value.toDisplay(), 15);
        } else {
            // The discount is how far the unit price lies below the list price, e.g. list 50.00
            // and unit 40.00 give (10.00 / 50.00) x 100 = 20.00%. A list price of zero or less
            // prints 0.
            const double pct = it.prlista > Money() ? (it.prlista - it.prunit).toDouble() / it.prlista.toDouble() * 100 : 0;
            second += PadLeft(aoQty(it.qtde), 6) + QStringLiteral(" x") + PadLeft(it.prlista.toDisplay(), 11) +
                      PadLeft(report::formatNumber(pct, 2) + QLatin1Char('%'), 7) + QLatin1Char(' ') + PadLeft(value.toDisplay(), 10);
        }
        c << second;
        // These totals sum only the printed items. The balance below uses the follow-up's marked
        // and not-served values instead.
        totalQty += it.qtde;
        totalValue += value;
    }
    c << ReplicateChar(u'-', L);
    // Width check: 6 + 4 + (L - 35) + 15 + 10 = L, so with L = 48 the gap is 13 spaces.
    c << QStringLiteral("Qtde: ") + PadLeft(aoQty(totalQty), 4) + ReplicateChar(u' ', L - 35) + QStringLiteral("Total Produtos:") +
             PadLeft(totalValue.toDisplay(), 10);
    // The freight/other row appears only for a positive amount, and its total adds that amount to
    // the printed products.
    if (h.vloutros > Money())
        c << QStringLiteral("Frete/Outros:") + PadLeft(h.vloutros.toDisplay(), 9) + ReplicateChar(u' ', L - 39) + QStringLiteral("Total:") +
                 PadLeft((h.vloutros + totalValue).toDisplay(), 10);
    c << ReplicateChar(u'-', L);
    if (!m_f->vFPG.isEmpty()) {
        c << downPaymentLine(false);
        c << QStringLiteral("Saldo a receber: ") + (t.MarkedValue - m_f->vSinal - t.NotServedValue).toDisplay();
        c << ReplicateChar(u'-', L);
    }
    const QString memo = Memo1->toPlainText();
    // Each memo line is cut to L; an empty memo adds nothing.
    if (!memo.isEmpty())
        for (const QString& l : memo.split(QLatin1Char('\n'))) c << l.left(L);
    const QString user = m_ctx.session().vUsuario;
    // When the logged user differs from the order's seller, both names are printed.
    if (h.vendedor != user)
        c << QStringLiteral("Operador: ") + user + QStringLiteral(" - Vendedor: ") + h.vendedor;
    else
        c << QStringLiteral("Vendedor: ") + h.vendedor;
    c << QString() << PadCenter(QStringLiteral(" DOCUMENTO SEM VALOR FISCAL "), L, u'*');
    return c;
}

// Activates the mini printer on the receipt, fills its Cupom with lines sized to its Largura,
// refreshes the viewer and calls the viewer's OK handler. When the printer cannot be activated, no
// lines are built.
void TFrmAtOrc::ImpMini_Orc() {
    std::unique_ptr<TextReceipt> receipt = makeReceipt ? makeReceipt() : std::make_unique<TextReceipt>(m_ctx);
    // The viewer is built on the same receipt before activation, so it reads the Cupom set below.
    TFrmVisCupom viewer(m_ctx, *receipt, this);
    if (!receipt->AtivaMiniImpressora(m_ui.get())) return;
    receipt->Cupom = receiptLines(receipt->Largura);
    viewer.refresh();
    viewer.BtnOKClick();
}

}  // namespace zc::orders
