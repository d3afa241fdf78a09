/*
 * Lets the branch authorise, refuse or cancel web-shop orders still in site status 1. The dialog
 * is a two-page stack. The list page queries ctrped with the chosen filters and fills a grid whose
 * first column holds the order number, which currentOrder reads for every action. The
 * authorisation page collects an authorisation or slip number and a date for the order kept in
 * m_editing. Each action builds its own SiteOrderAuthoriser from the context and the
 * widget-interaction helper, and TFrmCancSite is the small prompt that asks why an order is
 * cancelled.
 */
#include "web/FrmAutSite.h"

#include "core/AppContext.h"
#include "core/ServerClock.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "platform/db/Query.h"
#include "web/SiteOrderAuthorisation.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zc::web {

namespace {
const QString kAutSiteCaption = QStringLiteral("Site - Autorização/Confirmação de Recebimentos");
// Formats money in Brazilian style with two decimals, e.g. 1234.5 becomes "1.234,50".
QString brl(Money m) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(m.toDouble(), 'f', 2); }
}  // namespace

TFrmCancSite::TFrmCancSite(core::AppContext& ctx, QWidget* parent) : TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("FrmCancSite"));
    setWindowTitle(QStringLiteral("Cancelamento de Pedido"));
    auto* box = new QGroupBox(QStringLiteral("Motivo"), content());
    box->setObjectName(QStringLiteral("Motivo"));
    box->setToolTip(QStringLiteral("Selecione o motivo do cancelamento"));
    RbCliente = new QRadioButton(QStringLiteral("Cancelamento pedido pelo Cliente"), box);
    RbFaltaPagto = new QRadioButton(QStringLiteral("Cancelamento por falta de pagamento"), box);
    // Customer cancellation is preselected, so byCustomer() is true unless the user picks lack of
    // payment.
    RbCliente->setChecked(true);
    auto* l = new QVBoxLayout(box);
    l->addWidget(RbCliente);
    l->addWidget(RbFaltaPagto);
    (new QVBoxLayout(content()))->addWidget(box);
    // Only an accepted prompt lets Excluir go on; closing it any other way cancels nothing.
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
}

bool TFrmCancSite::byCustomer() const { return RbCliente->isChecked(); }

TFrmAutSite::TFrmAutSite(core::AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_ui(std::make_unique<core::WidgetInteraction>(this)) {
    setObjectName(QStringLiteral("FrmAutSite"));
    setWindowTitle(kAutSiteCaption);
    PageControl = new QStackedWidget(this);
    (new QVBoxLayout(this))->addWidget(PageControl);

    // List page.
    auto* list = new QWidget(PageControl);
    auto* filters = new QHBoxLayout;
    EdtPesquisa = new QLineEdit(list);
    EdtSite = new QLineEdit(list);
    EdtNome = new QLineEdit(list);
    // Order and site numbers are limited to 10 characters with no validator; text that does not
    // parse is handled in BtnFiltrarClick.
    for (QLineEdit* e : {EdtPesquisa, EdtSite}) e->setValidator(nullptr), e->setMaxLength(10);
    dtInicio = new core::DateEdit(list);
    dtFim = new core::DateEdit(list);
    DBFPG = new QComboBox(list);
    // The empty first entry with empty data means any payment method: BtnFiltrarClick adds no
    // payment filter for it, and BtnLimparClick returns to it.
    DBFPG->addItem(QString(), QString());
    {
        // Each entry shows "code - name" and keeps the bare code as its data, which is the value
        // the filter binds.
        db::Query q(m_ctx.db(), QStringLiteral("SELECT codigo, nome FROM fpg ORDER BY codigo"));
        q.exec();
        while (q.next()) DBFPG->addItem(q.str("codigo") + QStringLiteral(" - ") + q.str("nome"), q.str("codigo"));
        q.finish();
    }
    BtnFiltrar = new QPushButton(QStringLiteral("&Filtrar"), list);
    BtnLimpar = new QPushButton(QStringLiteral("&Limpar"), list);
    for (auto [caption, w] : {std::pair<const char*, QWidget*>{"Pedido", EdtPesquisa}, {"#Site", EdtSite}, {"Nome", EdtNome},
                              {"Período", dtInicio}, {"a", dtFim}, {"Pagto:", DBFPG}}) {
        filters->addWidget(new QLabel(QString::fromUtf8(caption), list));
        filters->addWidget(w);
    }
    filters->addWidget(BtnFiltrar);
    filters->addWidget(BtnLimpar);
    // Eight columns filled in query order; column 0 is the order number and must stay first
    // because currentOrder reads it.
    GrdManutencao = new QTableWidget(0, 8, list);
    GrdManutencao->setObjectName(QStringLiteral("GrdManutencao"));
    GrdManutencao->setHorizontalHeaderLabels({QStringLiteral("Nº Ped"), QStringLiteral("Nome"), QStringLiteral("UF "),
                                              QStringLiteral("Data"), QStringLiteral("Valor"), QStringLiteral("PG"),
                                              QStringLiteral("Site"), QStringLiteral("St")});
    GrdManutencao->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdManutencao->setSelectionMode(QAbstractItemView::SingleSelection);
    GrdManutencao->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* buttons = new QHBoxLayout;
    BtnAlterar = new QPushButton(QStringLiteral("&Autorizar"), list);
    BtnAlterar->setToolTip(QStringLiteral("Confirma recebimento e faz Reserva/Pedido"));
    BtnCancelar2 = new QPushButton(QStringLiteral("&Não Aut"), list);
    BtnCancelar2->setToolTip(QStringLiteral("Recebimento não Autorizado"));
    BtnExcluir = new QPushButton(QStringLiteral("&Cancelar"), list);
    BtnExcluir->setToolTip(QStringLiteral("Cancelamento de Pedido"));
    BtnSair = new QPushButton(QStringLiteral("&Sair"), list);
    // With auto-default off, these buttons do not become the dialog's default, so Enter in a
    // filter field does not press Autorizar, Cancelar or Sair.
    for (QPushButton* b : {BtnAlterar, BtnCancelar2, BtnExcluir, BtnSair}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto* lv = new QVBoxLayout(list);
    lv->addLayout(filters);
    lv->addWidget(GrdManutencao);
    lv->addLayout(buttons);
    PageControl->addWidget(list);

    // Authorisation page.
    auto* edit = new QWidget(PageControl);
    auto* form = new QFormLayout(edit);
    form->addRow(new QLabel(QStringLiteral("Alteração de Dados"), edit));
    LblPedido = new QLabel(edit);
    LblValor = new QLabel(edit);
    LblValor->setStyleSheet(QStringLiteral("color: red"));
    Vlboleto = new QLabel(edit);
    Vlboleto->setStyleSheet(QStringLiteral("color: red"));
    // Stays hidden until GrdManutencaoDblClick finds a bank-slip order with a fee above zero.
    Vlboleto->hide();
    LblStatus = new QLabel(edit);
    LblNumero = new QLabel(QStringLiteral("Nr Autorização:"), edit);
    DBAutoriza = new QLineEdit(edit);
    DBAutoriza->setObjectName(QStringLiteral("DBAutoriza"));
    DBAutoriza->setMaxLength(16);
    DBAutoriza->setToolTip(QStringLiteral("Digite o número da autorização/boleto"));
    DtAutRec = new core::DateEdit(edit);
    DtAutRec->setToolTip(QStringLiteral("Digite/Selecione a data da autorização ou recebimento"));
    BtnOK = new QPushButton(QStringLiteral("OK"), edit);
    BtnVoltar = new QPushButton(QStringLiteral("Cancelar"), edit);
    for (QPushButton* b : {BtnOK, BtnVoltar}) b->setAutoDefault(false);
    form->addRow(QStringLiteral("Pedido:"), LblPedido);
    auto* value = new QHBoxLayout;
    value->addWidget(LblValor);
    value->addWidget(Vlboleto);
    form->addRow(QStringLiteral("Valor:"), value);
    form->addRow(QStringLiteral("Status:"), LblStatus);
    form->addRow(LblNumero, DBAutoriza);
    form->addRow(QStringLiteral("Data:"), DtAutRec);
    auto* eb = new QHBoxLayout;
    eb->addWidget(BtnOK);
    eb->addWidget(BtnVoltar);
    form->addRow(eb);
    PageControl->addWidget(edit);

    connect(BtnFiltrar, &QPushButton::clicked, this, &TFrmAutSite::BtnFiltrarClick);
    connect(EdtSite, &QLineEdit::returnPressed, this, &TFrmAutSite::BtnFiltrarClick);
    connect(BtnLimpar, &QPushButton::clicked, this, &TFrmAutSite::BtnLimparClick);
    // Both the button and a double-click open the authorisation page for the current row; the row
    // and column sent by the double-click are ignored.
    connect(BtnAlterar, &QPushButton::clicked, this, &TFrmAutSite::GrdManutencaoDblClick);
    connect(GrdManutencao, &QTableWidget::cellDoubleClicked, this, &TFrmAutSite::GrdManutencaoDblClick);
    connect(BtnCancelar2, &QPushButton::clicked, this, &TFrmAutSite::BtnCancelar2Click);
    connect(BtnExcluir, &QPushButton::clicked, this, &TFrmAutSite::Excluir);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnOK, &QPushButton::clicked, this, [this] { Confirmar(); });
    // Going back only switches page; m_editing keeps the order until the page is reopened or
    // Confirmar runs.
    connect(BtnVoltar, &QPushButton::clicked, this, [this] { PageControl->setCurrentIndex(0); });

    // The period defaults to the 15 days ending on the server's date, and the list is filled at
    // once so the dialog opens with results.
    const QDate today = m_ctx.clock().pegaData();
    dtInicio->setDate(today.addDays(-15));
    dtFim->setDate(today);
    DtAutRec->setDate(today);
    BtnFiltrarClick();
}

TFrmAutSite::~TFrmAutSite() = default;

// The first non-empty field wins: order number, else site number, else the period with an optional
// name. Payment method, site status 1 and the session's branch are then added to whichever was
// chosen, which is why each later piece starts with AND.
void TFrmAutSite::BtnFiltrarClick() {
    QString sql = QStringLiteral("SELECT ped.nped, cf.nome, cf.estado, ped.dtped, ped.vlped, ped.fpg, ped.stsite, ped.env FROM ctrped ped "
                                 "LEFT JOIN cliforn cf ON (ped.cliforn = cf.codigo AND cf.tipo = 'C') WHERE ");
    db::Params p;
    bool isNumber = false;
    if (!EdtPesquisa->text().trimmed().isEmpty()) {
        const int n = EdtPesquisa->text().trimmed().toInt(&isNumber);
        sql += QStringLiteral("ped.nped = :k");
        // Text that is not a number binds -1 instead, e.g. "12a" searches for order -1.
        p.push_back({QStringLiteral(":k"), isNumber ? n : -1});
    } else if (!EdtSite->text().trimmed().isEmpty()) {
        const qint64 n = EdtSite->text().trimmed().toLongLong(&isNumber);
        sql += QStringLiteral("ped.nsite = :k");
        p.push_back({QStringLiteral(":k"), isNumber ? n : -1});
    } else {
        if (!dtInicio->isValid() || !dtFim->isValid()) {
            // Moves focus to the start date if it is invalid, otherwise to the end date; nothing
            // is queried.
            core::showMessage(this, core::MsgIcon::Warning, kAutSiteCaption, QStringLiteral("Data inválida"));
            (dtInicio->isValid() ? dtFim : dtInicio)->setFocus();
            return;
        }
        // BETWEEN includes both ends, so orders dated on either day are listed.
        sql += QStringLiteral("ped.dtped BETWEEN :d1 AND :d2");
        p.push_back({QStringLiteral(":d1"), dtInicio->date()});
        p.push_back({QStringLiteral(":d2"), dtFim->date()});
        if (!EdtNome->text().trimmed().isEmpty()) {
            sql += QStringLiteral(" AND UPPER(cf.nome) LIKE :nome");
            // Case-insensitive contains: "silva" becomes "%SILVA%" against the upper-cased name;
            // orders without a joined customer have a NULL name and never match.
            p.push_back({QStringLiteral(":nome"), QStringLiteral("%") + EdtNome->text().trimmed().toUpper() + QStringLiteral("%")});
        }
    }
    if (!DBFPG->currentData().toString().isEmpty()) {
        sql += QStringLiteral(" AND ped.fpg = :fpg");
        p.push_back({QStringLiteral(":fpg"), DBFPG->currentData().toString()});
    }
    sql += QStringLiteral(" AND ped.stsite = 1 AND ped.filial = :fil ORDER BY ped.nped");
    p.push_back({QStringLiteral(":fil"), m_ctx.session().vFilial});
    // The grid is emptied before the query, so it shows only the current result.
    GrdManutencao->setRowCount(0);
    db::Query q(m_ctx.db(), sql);
    q.bind(p).exec();
    while (q.next()) {
        const int r = GrdManutencao->rowCount();
        GrdManutencao->insertRow(r);
        const QStringList cells = {q.str("nped"), q.str("nome"), q.str("estado"), q.date("dtped").toString(QStringLiteral("dd/MM/yyyy")),
                                   brl(q.money("vlped")), q.str("fpg"), q.str("stsite"), q.str("env")};
        for (int c = 0; c < cells.size(); ++c) GrdManutencao->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    q.finish();
    // Selecting the first row gives currentOrder a row straight away, so the action buttons work
    // without a click.
    if (GrdManutencao->rowCount() > 0) GrdManutencao->selectRow(0);
}

// Clears the order, name and payment filters and empties the grid; the site number and dates are
// left as they are, and nothing is re-queried.
void TFrmAutSite::BtnLimparClick() {
    EdtPesquisa->clear();
    EdtNome->clear();
    DBFPG->setCurrentIndex(0);
    GrdManutencao->setRowCount(0);
}

// Returns 0 when no row is current or the cell is missing, and also for text that is not a number;
// every caller treats 0 as no order.
int TFrmAutSite::currentOrder() const {
    const int r = GrdManutencao->currentRow();
    if (r < 0 || !GrdManutencao->item(r, 0)) return 0;
    return GrdManutencao->item(r, 0)->text().toInt();
}

void TFrmAutSite::GrdManutencaoDblClick() {
    const int nped = currentOrder();
    if (nped == 0) return;
    // The order is read again from ctrped with its status name, so the page and the
    // already-authorised check use the stored values rather than the grid's.
    db::Query q(m_ctx.db(), QStringLiteral("SELECT ped.nped, ped.nsite, ped.autoriza, ped.fpg, ped.vlped, ped.stsite, st.nome AS stnome "
                                           "FROM ctrped ped LEFT JOIN stsite st ON st.codigo = ped.stsite WHERE ped.nped = :n"));
    q.bind(QStringLiteral(":n"), nped).exec();
    // If the order no longer exists, nothing happens and the list page stays.
    if (!q.next()) return;
    // Any non-blank autoriza means the order was authorised before, and the page is not opened.
    if (!q.str("autoriza").trimmed().isEmpty()) {
        q.finish();
        core::showMessage(this, core::MsgIcon::Warning, kAutSiteCaption, QStringLiteral("Este pedido já foi autorizado"));
        return;
    }
    const QString fpg = q.str("fpg");
    const Money value = q.money("vlped");
    LblPedido->setText(QStringLiteral("%1   Nr Site: %2").arg(q.str("nped"), q.str("nsite")));
    LblValor->setText(brl(value));
    LblStatus->setText(q.str("stsite") + QStringLiteral(" ") + q.str("stnome"));
    q.finish();
    Vlboleto->hide();
    // Bank-slip methods relabel the field as a slip number and, when the fee is above zero, show
    // it with the total. For example, a fee of 3.50 on 100.00 shows "+  Vl Boleto: 3,50  =  Total:
    // 103,50".
    if (IsSlipMethod(fpg)) {
        LblNumero->setText(QStringLiteral("Nr Boleto:"));
        const Money fee = SiteOrderAuthoriser(m_ctx, *m_ui).SlipFee();
        if (fee > Money()) {
            Vlboleto->setText(QStringLiteral("+  Vl Boleto: %1  =  Total: %2").arg(brl(fee), brl(fee + value)));
            Vlboleto->show();
        }
    } else {
        LblNumero->setText(QStringLiteral("Nr Autorização:"));
    }
    DBAutoriza->clear();
    // m_editing is set before the page switch and names the order that Confirmar authorises.
    m_editing = nped;
    PageControl->setCurrentIndex(1);
    DBAutoriza->setFocus();
}

bool TFrmAutSite::Confirmar() {
    // With no order open or a blank number, OK does nothing and the page stays open.
    if (m_editing == 0 || DBAutoriza->text().trimmed().isEmpty()) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SiteOrderAuthoriser a(m_ctx, *m_ui);
    // The number is passed untrimmed, and the date is whatever DtAutRec holds, which is today
    // unless changed.
    const bool ok = a.Autorizar(m_editing, DBAutoriza->text(), DtAutRec->date());
    QApplication::restoreOverrideCursor();
    // A failure with an empty message shows nothing.
    if (!ok && !a.message.isEmpty()) core::showMessage(this, core::MsgIcon::Warning, kAutSiteCaption, a.message);
    // Whether or not it succeeded, the edit is closed and the list page returns; the list is not
    // re-queried here.
    m_editing = 0;
    PageControl->setCurrentIndex(0);
    return ok;
}

void TFrmAutSite::BtnCancelar2Click() {
    const int nped = currentOrder();
    if (nped == 0) return;
    // The list is refreshed only when the refusal succeeds.
    if (SiteOrderAuthoriser(m_ctx, *m_ui).NaoAutorizar(nped)) BtnFiltrarClick();
}

void TFrmAutSite::Excluir() {
    const int nped = currentOrder();
    if (nped == 0) return;
    const QString env = m_ctx.db().scalar(QStringLiteral("SELECT env FROM ctrped WHERE nped = :n"), {{QStringLiteral(":n"), nped}}).toString();
    // Any non-blank env blocks cancellation before the reason is asked.
    if (!env.trimmed().isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Pedidos com status não podem ser cancelados."));
        return;
    }
    TFrmCancSite reason(m_ctx, this);
    if (reason.exec() != QDialog::Accepted) return;
    // The chosen reason goes along as byCustomer; the list is refreshed only on success.
    if (SiteOrderAuthoriser(m_ctx, *m_ui).Cancelar(nped, reason.byCustomer())) BtnFiltrarClick();
}

}  // namespace zc::web
