/*
 * Shows the orders the branch's stock can serve now. OrderService builds a queue of them; openList
 * reads the queue time and the full order list into m_all, and the grid always shows
 * OrderService::Filter(m_all, m_filter). Filtering builds a filter from the criteria widgets and
 * swaps the Filtrar button for Limpar; after that any change to a criterion drops back to the base
 * filter. Invoicing goes through the InvoiceHook and then reloads the list keeping the filter, and
 * the three printouts use either plain text listings or a report, depending on UsesTextListings.
 * TemOrcDisp must run before exec, since it loads the list and presets the dates.
 */
#include "shipping/picking/forms/FrmExpedOrc.h"

#include "core/AppContext.h"
#include "core/Edition.h"
#include "core/PartyLookups.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "platform/db/Query.h"
#include "platform/report/ReportError.h"
#include "shipping/picking/MatrixListings.h"
#include "shipping/picking/forms/FrmRelAtPed.h"
#include "shipping/picking/forms/PickingReports.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace zc::shipping {

using report::col;

namespace {
// Captions for the perc column, indexed by perc clamped to 0..3, so 5 shows "100%" and -1 shows
// "Sem itens".
const QString kPercCaptions[] = {QStringLiteral("Sem itens"), QStringLiteral("Menos de 50%"), QStringLiteral("Mais de 50%"),
                                 QStringLiteral("100%")};
// The same confirmation is asked before each of the three printouts.
const QString kAskPrinter = QStringLiteral("Verifique se a impressora está OK para continuar");
}  // namespace

TFrmExpedOrc::TFrmExpedOrc(core::AppContext& ctx, InvoiceHook invoice, bool site, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_invoice(std::move(invoice)), m_site(site) {
    setObjectName(QStringLiteral("FrmExpedOrc"));
    setWindowTitle(site ? QStringLiteral("Site - Atendimento de Orçamentos") : QStringLiteral("Expedição - Atendimento de Pedidos"));
    // Set before any list is loaded so the remembered filter carries the site restriction from the
    // start.
    m_filter.siteOnly = site;
    auto* main = new QVBoxLayout(this);
    Inicio = new QLabel(this);
    Inicio->setObjectName(QStringLiteral("Inicio"));
    main->addWidget(Inicio);
    auto* crit = new QHBoxLayout;
    EdtInicio = new core::DateEdit(this);
    EdtInicio->setObjectName(QStringLiteral("EdtInicio"));
    EdtFim = new core::DateEdit(this);
    EdtFim->setObjectName(QStringLiteral("EdtFim"));
    EdtVendedor = new QLineEdit(this);
    EdtVendedor->setObjectName(QStringLiteral("EdtVendedor"));
    crit->addWidget(new QLabel(QStringLiteral("Período:"), this));
    crit->addWidget(EdtInicio);
    crit->addWidget(new QLabel(QStringLiteral("a"), this));
    crit->addWidget(EdtFim);
    crit->addWidget(new QLabel(QStringLiteral("Vendedor:"), this));
    crit->addWidget(EdtVendedor);
    main->addLayout(crit);
    auto* crit2 = new QHBoxLayout;
    Cliente = new PartyBox(ctx, this, QStringLiteral("C"), QStringLiteral("&C"), QString(), 6);
    Cliente->Edt->setObjectName(QStringLiteral("EdtCli"));
    crit2->addWidget(new QLabel(QStringLiteral("Cliente:"), this));
    crit2->addWidget(Cliente->Edt);
    crit2->addWidget(Cliente->BtnPick);
    crit2->addWidget(Cliente->LblNome, 1);
    Escola = new PartyBox(ctx, this, QStringLiteral("C"), QStringLiteral("&E"), QString(), 6);
    Escola->Edt->setObjectName(QStringLiteral("EdtEscola"));
    LblEscola = new QLabel(QStringLiteral("Escola/Evento:"), this);
    crit2->addWidget(LblEscola);
    crit2->addWidget(Escola->Edt);
    crit2->addWidget(Escola->BtnPick);
    crit2->addWidget(Escola->LblNome, 1);
    // Schools and events are offered only where the system row says the company works with them.
    const bool schools = ctx.db().scalar(QStringLiteral("SELECT obs FROM base")).toString().startsWith(QLatin1Char('5'));
    // The school widgets are hidden together; BtnFiltrarClick tests the edit's visibility, so a
    // hidden school box never reaches the filter.
    for (QWidget* w : std::initializer_list<QWidget*>{LblEscola, Escola->Edt, Escola->BtnPick, Escola->LblNome}) w->setVisible(schools);
    main->addLayout(crit2);
    auto* crit3 = new QHBoxLayout;
    Tipo = new QComboBox(this);
    Tipo->setObjectName(QStringLiteral("Tipo"));
    Tipo->addItems({QStringLiteral("Ambos"), QStringLiteral("Física"), QStringLiteral("Jurídica")});
    MostraTodos = new QCheckBox(QStringLiteral("Mostrar Todos os Pedidos"), this);
    MostraTodos->setObjectName(QStringLiteral("MostraTodos"));
    BtnFiltrar = new QPushButton(QStringLiteral("&Filtrar"), this);
    BtnFiltrar->setObjectName(QStringLiteral("BtnFiltrar"));
    BtnLimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    BtnLimpar->setObjectName(QStringLiteral("BtnLimpar"));
    // Filtrar and Limpar take turns: Limpar is shown only while a filter is applied, and
    // criteriaChanged relies on that visibility as its flag.
    BtnLimpar->setVisible(false);
    crit3->addWidget(Tipo);
    crit3->addWidget(MostraTodos);
    crit3->addWidget(BtnFiltrar);
    crit3->addWidget(BtnLimpar);
    main->addLayout(crit3);
    Grid = new core::QueryGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setColumns({col("nped", "Pedido", 55).integer(), col("dtped", "Data", 65).date(), col("cliforn", "#Cliente", 60),
                      col("nome", "Nome"), col("vendedor", "Vendedor", 60), col("transp", "Transp", 45),
                      col("vlped", "Valor", 75).number(2), col("fpg", "Pg", 30), col("tqtde", "Qtde", 45).integer(),
                      col("tqtbaixa", "Vend", 45).integer(), col("tqtnat", "NAtend", 50).integer(), col("tqtsep", "Faturar", 50).integer(),
                      col("perc", "Perc", 80).text([](const report::RowRef& r) { return kPercCaptions[std::clamp(r.value("perc").toInt(), 0, 3)]; }),
                      col("conf", "Conf", 40).text([](const report::RowRef& r) {
                          // Only a trimmed "S" shows the check mark; anything else is left blank.
                          return r.text("conf").trimmed() == QLatin1String("S") ? QStringLiteral("✓") : QString();
                      })});
    // One edition works without the conference mark.
    if (core::Edition(ctx.session().vSfw).is(core::EditionId::Parvino)) Grid->view()->setColumnHidden(13, true);
    main->addWidget(Grid, 1);
    auto* buttons = new QHBoxLayout;
    auto button = [this, buttons](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        buttons->addWidget(b);
        return b;
    };
    BtnVer = button(QStringLiteral("&Ver Pedido"), "BtnVer");
    BtnFaturar = button(QStringLiteral("&Faturar"), "BtnFaturar");
    BtnImprimir = button(QStringLiteral("&Imprimir"), "BtnImprimir");
    BtnImprOK = button(QStringLiteral("Impr &OK"), "BtnImprOK");
    BtnEdTit = button(QStringLiteral("Ed/&Título"), "BtnEdTit");
    BtnResumo = button(QStringLiteral("&Resumo"), "BtnResumo");
    BtnNovoRel = button(QStringLiteral("&Novo Rel"), "BtnNovoRel");
    BtnSair = button(QStringLiteral("Sai&r"), "BtnSair");
    main->addLayout(buttons);
    // The order viewer is not part of this program yet.
    BtnVer->setEnabled(false);
    BtnVer->setToolTip(QStringLiteral("Visualização de pedidos indisponível nesta versão"));
    // Invoicing depends on the user's vcli right; the double-click handler below checks the same
    // enabled state, so it cannot bypass it.
    BtnFaturar->setEnabled(ReadPickingRights(ctx).vcli);

    connect(BtnFiltrar, &QPushButton::clicked, this, &TFrmExpedOrc::BtnFiltrarClick);
    connect(BtnLimpar, &QPushButton::clicked, this, &TFrmExpedOrc::BtnLimparClick);
    connect(BtnFaturar, &QPushButton::clicked, this, &TFrmExpedOrc::BtnFaturarClick);
    connect(Grid, &core::QueryGrid::activated, this, [this] {
        if (BtnFaturar->isEnabled()) BtnFaturarClick();
    });
    connect(BtnImprimir, &QPushButton::clicked, this, &TFrmExpedOrc::BtnImprimirClick);
    connect(BtnImprOK, &QPushButton::clicked, this, &TFrmExpedOrc::BtnImprOKClick);
    connect(BtnEdTit, &QPushButton::clicked, this, &TFrmExpedOrc::BtnEdTitClick);
    connect(BtnResumo, &QPushButton::clicked, this, &TFrmExpedOrc::BtnResumoClick);
    connect(BtnNovoRel, &QPushButton::clicked, this, &TFrmExpedOrc::BtnNovoRelClick);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    // Every criteria widget reports changes to criteriaChanged, which only acts while a filter is
    // applied.
    connect(EdtVendedor, &QLineEdit::textChanged, this, &TFrmExpedOrc::criteriaChanged);
    connect(Cliente, &PartyBox::changed, this, &TFrmExpedOrc::criteriaChanged);
    connect(Escola, &PartyBox::changed, this, &TFrmExpedOrc::criteriaChanged);
    connect(Tipo, &QComboBox::currentIndexChanged, this, &TFrmExpedOrc::criteriaChanged);
    connect(MostraTodos, &QCheckBox::toggled, this, &TFrmExpedOrc::criteriaChanged);
    connect(EdtInicio, &core::DateEdit::dateChanged, this, &TFrmExpedOrc::criteriaChanged);
    connect(EdtFim, &core::DateEdit::dateChanged, this, &TFrmExpedOrc::criteriaChanged);
    NoDefaultButtons(this);
}

// Reloads the queue time, shown blank when invalid, and the whole order list, then shows it with
// the base filter, dropping any filter that was applied.
void TFrmExpedOrc::openList() {
    OrderService svc(m_ctx);
    const QDateTime t = svc.QueueTime();
    Inicio->setText(t.isValid() ? t.toString(QStringLiteral("dd/MM/yy hh:mm:ss")) : QString());
    m_all = svc.OrderList();
    OrderListFilter base;
    base.siteOnly = m_site;
    applyFilter(base);
}

void TFrmExpedOrc::applyFilter(const OrderListFilter& f) {
    // Remembered so invoicing can reapply the same filter after reloading and the summary can read
    // the period.
    m_filter = f;
    Grid->setRows(OrderService::Filter(m_all, f));
}

// The queue time tells whether a queue exists; without one the user is offered a new build and the
// screen is not shown. While the dialog is still hidden, BtnNovoRelClick does not reload the list,
// so false is returned in both failure cases.
bool TFrmExpedOrc::TemOrcDisp() {
    OrderService svc(m_ctx);
    if (!svc.QueueTime().isValid()) {
        BtnNovoRelClick();
        return false;
    }
    openList();
    if (Grid->rows().isEmpty()) {
        Warn(this, kMsgSemPedidosAtender);
        BtnNovoRelClick();
        return false;
    }
    const report::RowSet& rows = Grid->rows();
    QDate first, last;
    // The date boxes are preset to the earliest and latest order date in the list, e.g. orders of
    // 03/05 and 10/05 give 03/05 to 10/05.
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QDate d = db::Query::toDate(rows.value(r, QStringLiteral("dtped")));
        if (!first.isValid() || d < first) first = d;
        if (!last.isValid() || d > last) last = d;
    }
    // Keeps dateChanged from reaching criteriaChanged while the dates are preset.
    const QSignalBlocker b1(EdtInicio), b2(EdtFim);
    EdtInicio->setDate(first);
    EdtFim->setDate(last);
    return true;
}

void TFrmExpedOrc::BtnNovoRelClick() {
    if (!core::askYesNo(this, QStringLiteral("Atenção"),
                        QStringLiteral("Você irá zerar o relatório e criar um novo\rcom os produtos disponíveis para atender orçamentos.\rContinuar?")))
        return;
    // Building replaces the previous queue; any outcome other than Built is reported with the
    // service's message.
    const BuildResult r = OrderService(m_ctx).BuildQueue();
    if (r.outcome != BuildOutcome::Built) Warn(this, r.message);
    // Only a shown dialog reloads; during TemOrcDisp the caller decides what happens next.
    if (isVisible()) openList();
}

void TFrmExpedOrc::BtnFiltrarClick() {
    OrderListFilter f;
    f.siteOnly = m_site;
    f.filtered = true;
    f.start = EdtInicio->date();
    f.end = EdtFim->date();
    f.cliforn = Cliente->code();
    f.vendedor = EdtVendedor->text().trimmed();
    // The school applies only when its box is visible, that is, when the company works with
    // schools.
    f.escola = Escola->Edt->isVisible() ? Escola->code() : QString();
    // Index 1 gives "F", index 2 gives "J", and index 0, "Ambos", leaves the type unrestricted.
    f.fj = Tipo->currentIndex() == 1 ? QStringLiteral("F") : Tipo->currentIndex() == 2 ? QStringLiteral("J") : QString();
    f.mostraTodos = MostraTodos->isChecked();
    QStringList desc;
    if (!f.cliforn.isEmpty()) desc << QStringLiteral("Cliente: ") + Cliente->LblNome->text();
    if (!f.vendedor.isEmpty()) desc << QStringLiteral("Vendedor: ") + f.vendedor;
    if (!f.escola.isEmpty()) desc << QStringLiteral("Escola/Evento: ") + Escola->LblNome->text();
    if (f.fj == QLatin1String("F")) desc << QStringLiteral("Pessoa Física");
    if (f.fj == QLatin1String("J")) desc << QStringLiteral("Pessoa Jurídica");
    if (f.mostraTodos) desc << QStringLiteral("Todos os pedidos");
    // Describes the filter for the summary, e.g. "Vendedor: ANA - Pessoa Física"; the dates are
    // omitted because the summary receives them as a separate period.
    m_description = desc.join(QStringLiteral(" - "));
    // A filter that would leave nothing is refused: the list returns to the base filter and the
    // buttons do not swap.
    if (OrderService::Filter(m_all, f).isEmpty()) {
        Warn(this, kMsgSemPedidosCriterios);
        OrderListFilter base;
        base.siteOnly = m_site;
        applyFilter(base);
        return;
    }
    applyFilter(f);
    BtnFiltrar->setVisible(false);
    BtnLimpar->setVisible(true);
}

void TFrmExpedOrc::criteriaChanged() {
    // Acts only while a filter is applied; editing any criterion then clears the filter at once
    // instead of waiting for Filtrar.
    if (!BtnLimpar->isVisible()) return;
    OrderListFilter base;
    base.siteOnly = m_site;
    applyFilter(base);
    BtnLimpar->setVisible(false);
    BtnFiltrar->setVisible(true);
}

void TFrmExpedOrc::BtnLimparClick() {
    {
        // Blocked so clearing the criteria does not call criteriaChanged once per widget; the
        // scope ends the blocking before the list is reset.
        const QSignalBlocker b1(EdtVendedor), b2(Cliente), b3(Escola), b4(MostraTodos), b5(Tipo);
        EdtVendedor->clear();
        Cliente->clear();
        Escola->clear();
        MostraTodos->setChecked(false);
        Tipo->setCurrentIndex(0);
    }
    m_description.clear();
    OrderListFilter base;
    base.siteOnly = m_site;
    applyFilter(base);
    BtnLimpar->setVisible(false);
    BtnFiltrar->setVisible(true);
}

void TFrmExpedOrc::BtnFaturarClick() {
    const QVariantMap row = Grid->currentRecord();
    if (row.isEmpty()) return;
    OrderService svc(m_ctx);
    const QString refusal = svc.CheckInvoicing(row);
    if (!refusal.isEmpty()) {
        Warn(this, refusal);
        return;
    }
    // Only when InvoiceQuote reports success is the list reloaded, since invoicing changes what
    // can still be served.
    if (InvoiceQuote(m_ctx, m_invoice, QStringLiteral("ExpedOrc"), row.value(QStringLiteral("cliforn")).toString(),
                     row.value(QStringLiteral("tqtbaixa")).toLongLong(), row.value(QStringLiteral("nped")).toInt(),
                     row.value(QStringLiteral("nsite")).toInt())) {
        // Copied first because applyFilter overwrites m_filter from its argument.
        const OrderListFilter keep = m_filter;
        m_all = svc.OrderList();
        applyFilter(keep);
    }
}

// Adds two columns to each queue row: the customer's group header, built from cliforn and entrega,
// and the publisher's name. Each row costs its own database lookups.
report::RowSet TFrmExpedOrc::queueForReport(int nped) {
    const report::RowSet q = OrderService(m_ctx).QueueRows(nped);
    report::RowSet rows(QStringList(q.columns()) << QStringLiteral("partyheader") << QStringLiteral("nomeff"));
    for (int r = 0; r < q.rowCount(); ++r) {
        QVector<QVariant> v = q.row(r);
        v << PickingPartyHeader(m_ctx, q.value(r, QStringLiteral("cliforn")).toString(), q.value(r, QStringLiteral("entrega")).toInt())
          << core::PublisherName(m_ctx.db(), q.value(r, QStringLiteral("publisher")).toString());
        rows.addRow(v);
    }
    return rows;
}

void TFrmExpedOrc::BtnImprimirClick() {
    const QVariantMap row = Grid->currentRecord();
    if (row.isEmpty()) return;
    if (!core::askYesNo(this, QStringLiteral("Impressão de Pedido Selecionado"), kAskPrinter)) return;
    // Text-listing companies get a plain listing headed with the queue time; the others get the
    // TFrmRExpedOrc report, printed directly.
    if (UsesTextListings(m_ctx)) {
        PrintListing(m_ctx, this, OrderServiceListing(m_ctx, ServiceListing::SelectedOrder, OrderService(m_ctx).QueueRows(row.value(QStringLiteral("nped")).toInt()),
                                                      ListingHeading(m_ctx, Inicio->text())));
        return;
    }
    TFrmRExpedOrc rel(m_ctx, false);
    rel.setRows(queueForReport(row.value(QStringLiteral("nped")).toInt()));
    try {
        rel.print();
    } catch (const report::ReportError& e) {
        Warn(this, e.message());
    }
}

void TFrmExpedOrc::BtnImprOKClick() {
    if (Grid->rows().isEmpty()) return;
    if (!core::askYesNo(this, QStringLiteral("Impressão de Pedidos OK"), kAskPrinter)) return;
    if (UsesTextListings(m_ctx)) {
        // Served orders are derived from the grid's current, possibly filtered, rows together with
        // the whole queue.
        PrintListing(m_ctx, this, OrderServiceListing(m_ctx, ServiceListing::ServedOrders, ServedOrdersRows(Grid->rows(), OrderService(m_ctx).QueueRows()),
                                                      ListingHeading(m_ctx, Inicio->text())));
        return;
    }
    TFrmRExpedOrc rel(m_ctx, false);
    rel.setRows(queueForReport(0));
    try {
        rel.print();
    } catch (const report::ReportError& e) {
        Warn(this, e.message());
    }
}

void TFrmExpedOrc::BtnEdTitClick() {
    if (Grid->rows().isEmpty()) return;
    if (!core::askYesNo(this, QStringLiteral("Impressão de Pedidos Liberados por Editora/Título"), kAskPrinter)) return;
    // Sorted by publisher and title so both outputs group titles under each publisher; here the
    // report path previews instead of printing.
    const report::RowSet q = OrderService(m_ctx).QueueRows(0, QStringLiteral("publisher, title"));
    if (UsesTextListings(m_ctx)) {
        PrintListing(m_ctx, this, OrderServiceListing(m_ctx, ServiceListing::ByPublisher, q, ListingHeading(m_ctx, Inicio->text())));
        return;
    }
    report::RowSet rows(QStringList(q.columns()) << QStringLiteral("nomeff"));
    for (int r = 0; r < q.rowCount(); ++r) {
        QVector<QVariant> v = q.row(r);
        v << core::PublisherName(m_ctx.db(), q.value(r, QStringLiteral("publisher")).toString());
        rows.addRow(v);
    }
    TFrmRExpedOrc rel(m_ctx, true);
    rel.QR().title = windowTitle();
    rel.setRows(rows);
    rel.preview(this);
}

void TFrmExpedOrc::BtnResumoClick() {
    // A period is passed only when a filter was applied through Filtrar.
    const QString period = m_filter.filtered ? FilterPeriodText(m_filter) : QString();
    TFrmRelAtPed dlg(m_ctx, Grid->rows(), Inicio->text(), period, m_description, this);
    dlg.exec();
}

void OpenOrderService(core::AppContext& ctx, QWidget* parent, InvoiceHook invoice, bool site) {
    TFrmExpedOrc f(ctx, std::move(invoice), site, parent);
    // A false return means there is nothing to serve (or the queue was just rebuilt), so the
    // dialog is never shown.
    if (!f.TemOrcDisp()) return;
    f.exec();
}

}  // namespace zc::shipping
