/*
 * Lists the orders that have a logistics status, filtered by party type, salesperson, start date
 * and branch, with a coloured status icon on each row. The first time the form is shown it fills
 * the filters and schedules one synchronisation. That synchronisation sends orders in status 0 and
 * resends the notes of orders in status 5 to the operator over FTP, reads the operator's replies
 * and reloads the list. Each grid item stores its index into m_pedidos in Qt::UserRole, so atual()
 * finds the right order after a column sort. "Alterar" on a status-3 order gives the counter form
 * PrepareLogisticsChange as its preparation step.
 */
#include "shipping/logistics/forms/FrmExpedLog.h"

#include "core/AppContext.h"
#include "core/OperationCodes.h"
#include "core/PartyLookups.h"
#include "core/SingleValueLookups.h"
#include "core/widgets/DateEdit.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/Messages.h"
#include "orders/OrderEngine.h"
#include "orders/StoredOrderLoader.h"
#include "orders/forms/FrmPed.h"
#include "platform/db/Query.h"
#include "platform/report/ValueFormat.h"
#include "shipping/logistics/LogisticsExchange.h"
#include "shipping/logistics/LogisticsReplies.h"
#include "shipping/logistics/forms/LogisticsExport.h"
#include "invoicing/FrmNFE.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFormLayout>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace zc::shipping {

namespace {

const QString kAtencaoLog = QStringLiteral("Atenção!");
// Index of the last grid column, which holds only the status icon and comes after the twelve text
// columns that mostrar() fills.
constexpr int kColLog = 12;

// Draws a 14x14 icon: a filled circle in the status's colour with the status digit in white. A
// status outside 0..9 gives a fully transparent icon, so an unexpected st_log shows as an empty
// cell and is never used to index the ten-entry colour table.
QIcon iconeStLog(int st) {
    static const QColor cores[] = {QColor(128, 128, 128), QColor(0, 120, 215), QColor(200, 0, 0),   QColor(230, 120, 0),
                                   QColor(0, 160, 0),     QColor(120, 60, 160), QColor(0, 170, 170), QColor(150, 0, 0),
                                   QColor(90, 90, 200),   QColor(0, 100, 0)};
    QPixmap p(14, 14);
    p.fill(Qt::transparent);
    if (st >= 0 && st <= 9) {
        QPainter g(&p);
        g.setBrush(cores[st]);
        g.setPen(Qt::NoPen);
        g.drawEllipse(1, 1, 12, 12);
        g.setPen(Qt::white);
        QFont f = g.font();
        f.setPixelSize(9);
        g.setFont(f);
        g.drawText(QRect(0, 0, 14, 14), Qt::AlignCenter, QString::number(st));
    }
    return QIcon(p);
}

// The operation word of the counter form for an operation code; empty for the others.
QString palavraOperacao(const QString& op) {
    // Static, so the table is built once. value() returns an empty QString for a code that is not
    // in the table, and callers use that empty result to leave the session's operation word
    // unchanged.
    static const QHash<QString, QString> palavras = {
        {QStringLiteral("1"), QStringLiteral("Exame")},        {QStringLiteral("2"), QStringLiteral("Venda")},
        {QStringLiteral("L"), QStringLiteral("Venda Exame")},  {QStringLiteral("3"), QStringLiteral("Dev.Exame")},
        {QStringLiteral("4"), QStringLiteral("Dev.Venda")},    {QStringLiteral("5"), QStringLiteral("Consignação")},
        {QStringLiteral("6"), QStringLiteral("Compra")},       {QStringLiteral("7"), QStringLiteral("Dev.Consig")},
        {QStringLiteral("8"), QStringLiteral("Dev.Compra")},   {QStringLiteral("M"), QStringLiteral("Compra Csg")},
        {QStringLiteral("9"), QStringLiteral("Transf.Saída")}, {QStringLiteral("A"), QStringLiteral("Trf Entrada")}};
    return palavras.value(op);
}

}  // namespace

// Legend dialog with one row for each status 0..9, using the same icon as the grid and the text
// from LegendaStLog. Only OK is shown because the dialog has nothing to cancel.
TFrmLegenda_StLog::TFrmLegenda_StLog(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("FrmLegenda_StLog"));
    setWindowTitle(QStringLiteral("Legenda dos Status de Logística"));
    auto* lay = new QVBoxLayout(content());
    for (int st = 0; st <= 9; ++st) {
        auto* linha = new QHBoxLayout;
        auto* icone = new QLabel(content());
        icone->setPixmap(iconeStLog(st).pixmap(14, 14));
        auto* texto = new QLabel(LegendaStLog(st), content());
        texto->setObjectName(QStringLiteral("Legenda%1").arg(st));
        linha->addWidget(icone);
        linha->addWidget(texto, 1);
        lay->addLayout(linha);
    }
    BtnCancelar->hide();
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
}

// Builds the filter row (party type, salesperson, start date, Filtrar/Limpar), the 13-column order
// grid and the bottom buttons. "Alterar" and "&Faturar" reuse the base form's BtnVis and BtnImp.
// Faturar starts disabled and is enabled in showEvent once the operator is known.
TFrmExpedLog::TFrmExpedLog(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmExpedLog"));
    setWindowTitle(QStringLiteral("Expedição"));
    LblProcesso->setText(QStringLiteral("Logística/Faturamento"));
    BtnVis->setText(QStringLiteral("Alterar"));
    BtnVis->setToolTip(QStringLiteral("Alterar o pedido com problemas"));
    BtnImp->setText(QStringLiteral("&Faturar"));
    BtnImp->setEnabled(false);

    auto* topo = new QWidget(this);
    auto* linha = new QHBoxLayout(topo);
    linha->setContentsMargins(0, 0, 0, 0);
    Tipo = new QButtonGroup(this);
    const QStringList tipos = {QStringLiteral("Cliente"), QStringLiteral("Fornecedor"), QStringLiteral("Filial")};
    for (int i = 0; i < tipos.size(); ++i) {
        auto* rb = new QRadioButton(tipos[i], topo);
        rb->setObjectName(QStringLiteral("Tipo%1").arg(i));
        Tipo->addButton(rb, i);
        linha->addWidget(rb);
    }
    Tipo->button(0)->setChecked(true);
    EdtVendedor = new QComboBox(topo);
    EdtVendedor->setObjectName(QStringLiteral("EdtVendedor"));
    // The blank first entry has empty data and means "any salesperson": BtnFiltrarClick drops the
    // vendedor condition when the current data is empty.
    EdtVendedor->addItem(QString(), QString());
    db::Query v(m_ctx.db(), QStringLiteral("SELECT codigo, nome FROM vendedor ORDER BY nome"));
    v.exec();
    while (v.next())
        EdtVendedor->addItem(v.str(QStringLiteral("codigo")).trimmed() + QStringLiteral(" - ") + v.str(QStringLiteral("nome")).trimmed(),
                             v.str(QStringLiteral("codigo")).trimmed());
    DtInicio = new core::DateEdit(topo);
    DtInicio->setObjectName(QStringLiteral("DtInicio"));
    // The buttons are parented to the form, so Qt deletes them with it. autoDefault is off so that
    // Enter in a filter field does not click them.
    auto botao = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    BtnFiltrar = botao("BtnFiltrar", QStringLiteral("&Filtrar"));
    BtnLimpar = botao("BtnLimpar", QStringLiteral("&Limpar"));
    BtnLimpar->hide();
    linha->addWidget(new QLabel(QStringLiteral("Vendedor:"), topo));
    linha->addWidget(EdtVendedor);
    linha->addWidget(new QLabel(QStringLiteral("Início:"), topo));
    linha->addWidget(DtInicio);
    linha->addWidget(BtnFiltrar);
    linha->addWidget(BtnLimpar);
    linha->addStretch();
    criteria()->addRow(topo);

    Grd = new QTableWidget(0, 13, this);
    Grd->setObjectName(QStringLiteral("Grd"));
    Grd->setHorizontalHeaderLabels({QStringLiteral("Pedido"), QStringLiteral("Data"), QStringLiteral("Operação"),
                                    QStringLiteral("#Cliente"), QStringLiteral("Nome"), QStringLiteral("Vendedor"),
                                    QStringLiteral("Pg"), QStringLiteral("Valor"), QStringLiteral("Transp"), QStringLiteral("Qtde"),
                                    QStringLiteral("Separado"), QStringLiteral("NF"), QStringLiteral("Log")});
    Grd->setToolTip(QStringLiteral("Clique 2 vezes para faturar os itens disponíveis do pedido selecionado"));
    Grd->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grd->setSelectionMode(QAbstractItemView::SingleSelection);
    Grd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grd->setMinimumSize(900, 320);
    criteria()->addRow(Grd);

    auto* base = new QWidget(this);
    auto* linhaB = new QHBoxLayout(base);
    linhaB->setContentsMargins(0, 0, 0, 0);
    BtnSinc = botao("BtnSinc", QStringLiteral("&Sincronizar"));
    BtnLegenda = botao("BtnLegenda", QStringLiteral("&Legenda"));
    BtnCancelar = botao("BtnCancelar", QStringLiteral("&Cancelar"));
    linhaB->addWidget(BtnSinc);
    linhaB->addWidget(BtnLegenda);
    linhaB->addWidget(BtnCancelar);
    linhaB->addStretch();
    criteria()->addRow(base);

    // Filtrar and Limpar swap visibility so that only one of them is shown at a time. Limpar
    // resets the filters and runs the query again.
    connect(BtnFiltrar, &QPushButton::clicked, this, [this] {
        BtnFiltrarClick();
        BtnFiltrar->hide();
        BtnLimpar->show();
    });
    connect(BtnLimpar, &QPushButton::clicked, this, &TFrmExpedLog::BtnLimparClick);
    connect(BtnSinc, &QPushButton::clicked, this, &TFrmExpedLog::BtnSincClick);
    connect(BtnLegenda, &QPushButton::clicked, this, &TFrmExpedLog::BtnLegendaClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &TFrmExpedLog::BtnCancelarClick);
    connect(Tipo, &QButtonGroup::idClicked, this, [this] { TipoClick(); });
    // A double-click on any cell runs the same handler as the Alterar button.
    connect(Grd, &QTableWidget::cellDoubleClicked, this, [this] { BtnVisClick(); });
    // A header click sorts by that column. The rows keep their m_pedidos index in UserRole, so the
    // current-order lookup is unaffected by the new order.
    connect(Grd->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { Grd->sortItems(c); });
}

// The setup runs only on the first show, guarded by m_aberto, so showing the dialog again does not
// trigger another synchronisation.
void TFrmExpedLog::showEvent(QShowEvent* e) {
    core::TFrmModFiltro::showEvent(e);
    if (m_aberto) return;
    m_aberto = true;
    TipoClick();
    const int i = EdtVendedor->findData(m_ctx.session().vUsuario);
    // findData returns -1 when the logged user is not in the list, and index 0 is the blank "any"
    // entry, so any result that is not positive selects the blank entry.
    EdtVendedor->setCurrentIndex(i > 0 ? i : 0);
    const LogisticaEmpresa emp = LerLogisticaEmpresa(m_ctx);
    LblProcesso->setText(QStringLiteral("Logística/Faturamento") + QStringLiteral(" - ") + emp.FTP_LOG);
    // The default start is three days before today. The query uses dtped > :d, so orders dated
    // exactly on that day are excluded.
    DtInicio->setDate(m_ctx.clock().pegaData().addDays(-3));
    // With "Lumbrat" the note is issued here; with "Ferrolda" it comes from the operator.
    BtnImp->setEnabled(emp.FTP_LOG == QLatin1String("Lumbrat"));
    // The synchronisation is deferred by a timer so the window is painted before the blocking work
    // under the wait cursor begins.
    QTimer::singleShot(1, this, [this] { BtnSincClick(); });
}

// Maps the checked radio button to the party-type letter used by the queries: id 1 gives "F", id 2
// gives "X", and id 0 or any other id gives "C".
QString TFrmExpedLog::letraTipo() const {
    switch (Tipo->checkedId()) {
    case 1: return QStringLiteral("F");
    case 2: return QStringLiteral("X");
    default: return QStringLiteral("C");
    }
}

// Keeps the session's party-type code in step with the radio buttons: C becomes CL, F becomes FF
// and X becomes FI. It also runs before the counter form is opened, so that form reads the
// matching vTipoCF.
void TFrmExpedLog::TipoClick() {
    const QString t = letraTipo();
    m_ctx.session().vTipoCF = t == QLatin1String("C") ? QStringLiteral("CL") : t == QLatin1String("F") ? QStringLiteral("FF") : QStringLiteral("FI");
}

// Sums the ordered quantities (tqtde) and separated quantities (tqtsep) over each order's item
// lines, grouped by order. The item table depends on the party type, so its name is spliced into
// the SQL. The parameter :t is bound once but filters both cliforn.tipo and ctr.tipo. The results
// replace m_pedidos and the grid is redrawn.
void TFrmExpedLog::BtnFiltrarClick() {
    const QString t = letraTipo();
    const QString tabela = core::ItemTableOfPartyType(t);
    const QString vendedor = EdtVendedor->currentData().toString();
    db::Query q(m_ctx.db(),
                QStringLiteral("SELECT ctr.nped, ctr.dtped, ctr.op, ctr.es, ctr.bx, ctr.cliforn, cf.nome, ctr.vendedor, ctr.transp, ctr.vlped, "
                               "ctr.fpg, ctr.nf, ctr.st_log, SUM(mov.qtde) AS tqtde, SUM(mov.qtsep) AS tqtsep FROM ctr "
                               "INNER JOIN ") +
                    tabela +
                    QStringLiteral(" mov ON ctr.nped = mov.nped INNER JOIN cliforn cf ON ctr.cliforn = cf.codigo AND cf.tipo = :t "
                                   "WHERE ctr.dtped > :d AND ctr.st_log IS NOT NULL") +
                    (vendedor.isEmpty() ? QString() : QStringLiteral(" AND ctr.vendedor = :v")) +
                    QStringLiteral(" AND ctr.tipo = :t AND ctr.filial = :f GROUP BY ctr.nped, ctr.dtped, ctr.op, ctr.es, ctr.bx, ctr.cliforn, "
                                   "cf.nome, ctr.vendedor, ctr.transp, ctr.vlped, ctr.fpg, ctr.nf, ctr.st_log ORDER BY ctr.nped"));
    q.bind(QStringLiteral(":t"), t).bind(QStringLiteral(":d"), DtInicio->date()).bind(QStringLiteral(":f"), m_ctx.session().vFilial);
    if (!vendedor.isEmpty()) q.bind(QStringLiteral(":v"), vendedor);
    q.exec();
    m_pedidos.clear();
    while (q.next()) {
        PedidoLogistica p;
        p.nped = q.toInt(QStringLiteral("nped"));
        p.dtped = q.date(QStringLiteral("dtped"));
        p.op = q.str(QStringLiteral("op")).trimmed();
        p.es = q.str(QStringLiteral("es")).trimmed();
        p.bx = q.str(QStringLiteral("bx")).trimmed();
        p.cliforn = q.str(QStringLiteral("cliforn")).trimmed();
        p.nome = q.str(QStringLiteral("nome")).trimmed();
        p.vendedor = q.str(QStringLiteral("vendedor")).trimmed();
        p.transp = q.str(QStringLiteral("transp")).trimmed();
        p.vlped = q.toDouble(QStringLiteral("vlped"));
        p.fpg = q.str(QStringLiteral("fpg")).trimmed();
        p.nf = q.toInt(QStringLiteral("nf"));
        p.stLog = q.toInt(QStringLiteral("st_log"));
        p.tqtde = q.toDouble(QStringLiteral("tqtde"));
        p.tqtsep = q.toDouble(QStringLiteral("tqtsep"));
        m_pedidos << p;
    }
    mostrar();
}

// Rebuilds the whole grid from m_pedidos. Sorting is disabled while filling so rows do not move
// under setItem. Each item stores its m_pedidos index, so after a sort by Valor, grid row 0 may
// carry index 5 and atual() then returns m_pedidos[5].
void TFrmExpedLog::mostrar() {
    const QString obs = core::ReadBaseObs(m_ctx.db());
    Grd->setSortingEnabled(false);
    // Clearing to zero rows first drops every old item before the grid is resized to the new
    // count.
    Grd->setRowCount(0);
    Grd->setRowCount(int(m_pedidos.size()));
    for (int r = 0; r < m_pedidos.size(); ++r) {
        const PedidoLogistica& p = m_pedidos[r];
        const QStringList t = {QString::number(p.nped), p.dtped.toString(QStringLiteral("dd/MM/yy")),
                               core::OperationName(p.op, p.bx, p.fpg, 0, obs), p.cliforn, p.nome, p.vendedor, p.fpg,
                               report::formatValue(p.vlped, report::Format::Money), p.transp, QString::number(p.tqtde),
                               QString::number(p.tqtsep), p.nf ? QString::number(p.nf) : QString()};
        for (int c = 0; c < t.size(); ++c) {
            auto* item = new QTableWidgetItem(t[c]);
            item->setData(Qt::UserRole, r);
            Grd->setItem(r, c, item);
        }
        auto* log = new QTableWidgetItem(iconeStLog(p.stLog), QString());
        log->setToolTip(LegendaStLog(p.stLog));
        log->setData(Qt::UserRole, r);
        Grd->setItem(r, kColLog, log);
    }
    // Selects the first row so that Alterar, Faturar and Cancelar have an order to act on right
    // after a reload.
    if (!m_pedidos.isEmpty()) Grd->setCurrentCell(0, 0);
}

// Reads the m_pedidos index stored in column 0 of the current row. Returns null when there is no
// current row, the cell is missing or the index is out of range.
const PedidoLogistica* TFrmExpedLog::atual() const {
    const int r = Grd->currentRow();
    if (r < 0 || !Grd->item(r, 0)) return nullptr;
    const int i = Grd->item(r, 0)->data(Qt::UserRole).toInt();
    return i >= 0 && i < m_pedidos.size() ? &m_pedidos[i] : nullptr;
}

void TFrmExpedLog::BtnLimparClick() {
    EdtVendedor->setCurrentIndex(0);
    Tipo->button(0)->setChecked(true);
    TipoClick();
    BtnFiltrarClick();
    BtnLimpar->hide();
    BtnFiltrar->show();
}

// Collects every order in status 0 or 5 first and calls finish() on the query before sending,
// because the sends do their own database work. Status-5 orders only have their issued NF-e
// resent. Status-0 orders are sent through the invoicing service, which holds the form's
// interaction object only for the duration of that call. A failed send shows its message and the
// loop moves on to the next order. After the loop the operator's replies are applied and the list
// is reloaded.
void TFrmExpedLog::BtnSincClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    db::Query q(m_ctx.db(), QStringLiteral("SELECT nped, st_log FROM ctr WHERE st_log = 0 OR st_log = 5 ORDER BY nped"));
    q.exec();
    QList<std::pair<int, int>> pendentes;
    while (q.next()) pendentes.append({q.toInt(QStringLiteral("nped")), q.toInt(QStringLiteral("st_log"))});
    q.finish();
    core::WidgetInteraction ui(this);
    for (const auto& [nped, st] : pendentes) {
        if (st == 5) {
            SendNFeToLogistics(m_ctx, m_ftp, nped);
            continue;
        }
        invoicing::TFrmNFE* nfe = invoicing ? invoicing() : ownInvoicing();
        nfe->interacao = &ui;
        const QString msg = SendOrderToLogistics(m_ctx, m_ftp, *nfe, nped, ui);
        nfe->interacao = nullptr;
        if (!msg.isEmpty()) {
            // The wait cursor is lifted while the modal warning is shown and set again afterwards,
            // keeping the override stack balanced for the final restore.
            QApplication::restoreOverrideCursor();
            core::showMessage(this, core::MsgIcon::Warning, kAtencaoLog, msg);
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
    }
    // The returned counts are not displayed; the reload below shows the statuses the replies
    // applied.
    RetornoPedLogistica(m_ctx, m_ftp);
    QApplication::restoreOverrideCursor();
    BtnFiltrarClick();
}

void TFrmExpedLog::BtnLegendaClick() {
    TFrmLegenda_StLog d(m_ctx, this);
    d.exec();
}

// Only shows a message and changes no data. An order in status 3 with nothing separated gets the
// cancellation notice; every other order gets the restriction text.
void TFrmExpedLog::BtnCancelarClick() {
    const PedidoLogistica* p = atual();
    if (!p) return;
    core::showMessage(this, core::MsgIcon::Information, kAtencaoLog,
                      p->stLog == 3 && p->tqtsep == 0 ? QStringLiteral("Este pedido será cancelado")
                                                      : QStringLiteral("Somente pedidos com problema de estoque podem ser alterados"));
}

// Creates the form's own invoicing service on first use and keeps it for the form's lifetime. It
// is used whenever no `invoicing` provider was set.
invoicing::TFrmNFE* TFrmExpedLog::ownInvoicing() {
    if (!m_nfe) m_nfe = std::make_unique<invoicing::TFrmNFE>(m_ctx);
    return m_nfe.get();
}

// Only status-3 orders can be changed. The order is copied so later refreshes of m_pedidos cannot
// affect it. The session receives the order number, direction, operation code and operation word
// for the counter form. vNPED is reset to 0 after openOrder returns, and the list is reloaded
// either way.
void TFrmExpedLog::BtnVisClick() {
    const PedidoLogistica* sel = atual();
    if (!sel) return;
    if (sel->stLog != 3) {
        core::showMessage(this, core::MsgIcon::Critical, kAtencaoLog, QStringLiteral("Somente pedidos com erro podem ser alterados"));
        return;
    }
    const PedidoLogistica p = *sel;
    core::Session& s = m_ctx.session();
    s.vNPED = p.nped;
    TipoClick();
    s.vES = p.es;
    const QString palavra = palavraOperacao(p.op);
    if (!palavra.isEmpty()) s.Op = palavra;
    s.vOP = p.op;
    const QString tipo = letraTipo();
    // When the main window set no openOrder, nothing opens, but the session still gets reset and
    // the list still gets reloaded.
    if (openOrder) openOrder([nped = p.nped, tipo](orders::TFrmPed& f) { PrepareLogisticsChange(f, nped, tipo); });
    s.vNPED = 0;
    BtnFiltrarClick();
}

// Copies the stored header from CTR, clears the totals and sets the party again. The emission date
// becomes today, while the stored order date is still shown in lblData. Every item line is rebuilt
// from the party type's item table joined with livros. If the header cannot be copied, the
// function returns and leaves the form unprepared.
void PrepareLogisticsChange(orders::TFrmPed& form, int nped, const QString& tipo) {
    core::AppContext& ctx = form.context();
    db::Connection& db = ctx.db();
    orders::OrderEngine& engine = form.engine();
    core::WidgetInteraction ui(&form);
    if (!orders::CopyOrderHeader(engine, QString(), QStringLiteral("CTR"), nped, QStringLiteral("AltPedLog"), &ui)) return;
    orders::AuxCtr& h = engine.header();
    const QString op = h.OP;
    const QString party = h.CLIFORN;
    const QDate stored = h.DTPED;
    engine.ClearOrderTotals();
    engine.SetOrderParty(op, party, tipo, h.ENTREGA, 0, QString(), h.TRANSP, h.VENDEDOR);
    form.vDtEmissao = ctx.clock().pegaData();
    const QString palavra = palavraOperacao(op);
    // Operations whose word starts with "Dev", and the codes L and M, are marked "Dev/Acerto";
    // every other operation is marked "Direta".
    form.vOrigemNF = palavra.startsWith(QLatin1String("Dev")) || op == QLatin1String("L") || op == QLatin1String("M")
                         ? QStringLiteral("Dev/Acerto")
                         : QStringLiteral("Direta");
    form.setWindowTitle(QStringLiteral("Alteração de Pedido para Logística"));
    form.vCF = party;
    form.vTipoUtilizacao = QStringLiteral("AltPedLog");
    form.LblNPed->setText(QString::number(nped));
    form.lblData->setText(stored.toString(QStringLiteral("dd/MM/yy")));
    const QString tabela = core::ItemTableOfPartyType(tipo);
    db::Query q(db, QStringLiteral("SELECT m.nreg, m.nbook, m.qtde, m.qtsep, m.prlista, m.prunit, m.desconto, m.nregant, m.nf_ant, "
                                   "l.di, l.tpprod, l.title, l.publisher, l.isbn1 FROM ") +
                        tabela + QStringLiteral(" m INNER JOIN livros l ON l.nbook = m.nbook WHERE m.nped = :n ORDER BY m.nreg"));
    q.bind(QStringLiteral(":n"), nped).exec();
    while (q.next()) {
        orders::AuxPed l;
        l.NREG = q.toInt(QStringLiteral("nreg"));
        l.NBOOK = q.str(QStringLiteral("nbook"));
        l.QTDE = q.toInt(QStringLiteral("qtde"));
        l.QTDE_XML = q.toInt(QStringLiteral("qtsep"));   // what the operator separated
        l.PRLISTA = q.money(QStringLiteral("prlista"));
        l.PRUNIT = q.money(QStringLiteral("prunit"));
        l.DESCONTO = q.toDouble(QStringLiteral("desconto"));
        l.FILIAL = ctx.session().vFilial;
        l.DI = q.str(QStringLiteral("di"));
        l.TPPROD = q.str(QStringLiteral("tpprod"));
        l.ST = QStringLiteral("I");
        const QString title = q.str(QStringLiteral("title"));
        const int nfAnt = q.toInt(QStringLiteral("nf_ant"));
        // The choice depends on whether nf_ant is null, not on its numeric value. A line from an
        // earlier note gets its title cut to 50 characters, followed by " NF ", that note's number
        // and its issue date.
        l.TITULO = q.isNull(QStringLiteral("nf_ant"))
                       ? title
                       : title.left(50) + QStringLiteral(" NF ") + QString::number(nfAnt) + QStringLiteral(" - ") +
                             core::InvoiceIssueDate(db, QString::number(nfAnt), party, ctx.session().vES);
        l.SHORTN = core::PublisherShortName(db, q.str(QStringLiteral("publisher")));
        l.ISBN = q.str(QStringLiteral("isbn1"));
        l.OPANT = op;
        l.NREGANT = q.toInt(QStringLiteral("nregant"));
        l.NF_ANT = nfAnt;
        // The line value uses the unit price and the ordered quantity, not the separated quantity
        // kept in QTDE_XML.
        l.VALOR = orders::OrderEngine::lineValue(l.PRUNIT, l.QTDE);
        engine.AddItem(l);
    }
    form.BtnImp->setEnabled(true);
    form.BtnEmail->setEnabled(true);
    form.refreshGrid();
}

TFrmExpedLog::~TFrmExpedLog() = default;

// Runs the monitor modally. openOrder is stored on the form so that Alterar can open the counter
// form.
void OpenLogisticsMonitor(core::AppContext& ctx, QWidget* parent, std::function<void(const TFrmExpedLog::Prepare&)> openOrder) {
    TFrmExpedLog f(ctx, parent);
    f.openOrder = std::move(openOrder);
    f.exec();
}

}  // namespace zc::shipping
