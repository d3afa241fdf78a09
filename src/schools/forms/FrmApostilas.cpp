/*
 * Drives handout delivery. OpenHandoutDelivery opens the dialog only when TemRel finds a current
 * report with orders. TemRel otherwise offers NovoRel to build one with BuildHandoutReport, and
 * still returns false, so the dialog is not shown even after a new report is built. The grid lists
 * HandoutOrders, either all of them or those of the school picked in the lookup. Faturar opens the
 * order form to invoice the selected quote under temporarily switched session fields. Once the
 * sale is saved, it removes the order from apostilas, updates its site status and reloads the
 * grid.
 */
#include "schools/forms/FrmApostilas.h"
#include "core/SingleValueLookups.h"

#include "core/AppContext.h"
#include "core/Edition.h"
#include "core/OperationLogs.h"
#include "core/ServerClock.h"
#include "orders/forms/FrmPed.h"
#include "core/UserMessageError.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "platform/db/Query.h"
#include "schools/HandoutDelivery.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zc::schools {

namespace {
// Title of every message box in this dialog.
const QString kAtencaoSemExclamacao = QString::fromUtf8("Atenção");
}

TFrmApostilas::TFrmApostilas(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FrmApostilas"));
    setWindowTitle(QStringLiteral("Entrega de Apostilas"));
    resize(900, 560);
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    LblData = new QLabel(this);
    LblData->setObjectName(QStringLiteral("LblData"));
    top->addWidget(new QLabel(QString::fromUtf8("Relatório Atual:"), this));
    top->addWidget(new QLabel(QStringLiteral("Data:"), this));
    top->addWidget(LblData);
    top->addStretch();
    root->addLayout(top);
    auto* filtro = new QHBoxLayout;
    EdtEscola = new core::PartyLookup(ctx.db(), QStringLiteral("C"), this);
    EdtEscola->setObjectName(QStringLiteral("EdtEscola"));
    EdtEscola->setFilter(QStringLiteral("tipo_cli = 'I'"));
    EdtEscola->searchButton()->setText(QStringLiteral("&E"));
    CbSerie = new QComboBox(this);
    CbSerie->setObjectName(QStringLiteral("CbSerie"));
    BtnFiltrar = new QPushButton(QStringLiteral("&Filtrar"), this);
    BtnFiltrar->setObjectName(QStringLiteral("BtnFiltrar"));
    BtnLimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    BtnLimpar->setObjectName(QStringLiteral("BtnLimpar"));
    filtro->addWidget(new QLabel(QStringLiteral("Escola"), this));
    filtro->addWidget(EdtEscola, 1);
    filtro->addWidget(new QLabel(QString::fromUtf8("Série/Turma:"), this));
    filtro->addWidget(CbSerie);
    filtro->addWidget(BtnFiltrar);
    filtro->addWidget(BtnLimpar);
    root->addLayout(filtro);
    Grid = new core::QueryGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setSearchVisible(false);
    Grid->setColumns({report::col(QStringLiteral("nped"), QStringLiteral("Pedido"), 60).integer(),
                      report::col(QStringLiteral("dtped"), QStringLiteral("Data"), 70).date(),
                      report::col(QStringLiteral("cliforn"), QStringLiteral("#Cliente"), 70),
                      report::col(QStringLiteral("nome"), QStringLiteral("Nome")),
                      report::col(QStringLiteral("vlped"), QStringLiteral("Valor"), 80).money().right(),
                      report::col(QStringLiteral("fpg"), QStringLiteral("Pg"), 30),
                      report::col(QStringLiteral("tqtde"), QStringLiteral("Qtde"), 50).integer(),
                      report::col(QStringLiteral("tqtbaixa"), QStringLiteral("Vend"), 50).integer(),
                      report::col(QStringLiteral("tqtnat"), QStringLiteral("NAtend"), 55).integer(),
                      report::col(QStringLiteral("tqtsep"), QStringLiteral("Faturar"), 55).integer()});
    root->addWidget(Grid, 1);
    auto* bar = new QHBoxLayout;
    BtnNovoRel = new QPushButton(QStringLiteral("&Novo Rel"), this);
    BtnNovoRel->setObjectName(QStringLiteral("BtnNovoRel"));
    BtnFaturar = new QPushButton(QStringLiteral("&Faturar"), this);
    BtnFaturar->setObjectName(QStringLiteral("BtnFaturar"));
    BtnListagem = new QPushButton(QStringLiteral("&Listagem"), this);
    BtnListagem->setObjectName(QStringLiteral("BtnListagem"));
    BtnResumo = new QPushButton(QStringLiteral("&Resumo"), this);
    BtnResumo->setObjectName(QStringLiteral("BtnResumo"));
    BtnSair = new QPushButton(QStringLiteral("Sair"), this);
    BtnSair->setObjectName(QStringLiteral("BtnSair"));
    // Invoicing needs the right to sell to customers; the summary dialog is not available yet and the
    // listing button never had an action.
    BtnFaturar->setEnabled(core::UserHasRight(ctx.db(), ctx.session().vUsuario, QStringLiteral("vcli")));
    BtnListagem->setEnabled(false);
    BtnResumo->setEnabled(false);
    for (QPushButton* b : {BtnNovoRel, BtnFaturar, BtnListagem, BtnResumo}) bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(BtnSair);
    root->addLayout(bar);
    for (QPushButton* b : {BtnFiltrar, BtnLimpar, BtnNovoRel, BtnFaturar, BtnListagem, BtnResumo, BtnSair}) b->setAutoDefault(false);

    // Picking a school refills the class box with that school's series rows, ordered by name.
    // Clearing the school empties and disables the box.
    connect(EdtEscola, &core::LookupField::changed, this, [this](const QString& code) {
        CbSerie->clear();
        CbSerie->setEnabled(!code.isEmpty());
        if (code.isEmpty()) return;
        db::Query q(m_ctx.db(), QStringLiteral("SELECT nome FROM series WHERE instituicao = :i ORDER BY nome"));
        q.bind(QStringLiteral(":i"), code).exec();
        while (q.next()) CbSerie->addItem(q.str(QStringLiteral("nome")));
    });
    CbSerie->setEnabled(false);
    connect(BtnFiltrar, &QPushButton::clicked, this, &TFrmApostilas::Filtrar);
    connect(BtnLimpar, &QPushButton::clicked, this, &TFrmApostilas::Limpar);
    connect(BtnNovoRel, &QPushButton::clicked, this, &TFrmApostilas::NovoRel);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnFaturar, &QPushButton::clicked, this, &TFrmApostilas::Faturar);
    // Activating a row invoices it only when the user holds the vcli right.
    connect(Grid, &core::QueryGrid::activated, this, [this] {
        if (BtnFaturar->isEnabled()) Faturar();
    });
}

void TFrmApostilas::Faturar() {
    const QVariantMap row = Grid->currentRecord();
    if (row.isEmpty()) return;
    const int nped = row.value(QStringLiteral("nped")).toInt();
    const QString fpg = row.value(QStringLiteral("fpg")).toString().trimmed();
    const QString cliforn = row.value(QStringLiteral("cliforn")).toString().trimmed();
    // Checked in this order: payment methods EX, EV and DO each point to their own routine first.
    // Only after those, a two-character customer code points to the transfer routine.
    const QString refused = fpg == u"EX"   ? QStringLiteral("Utilize a rotina de Exame para este orçamento")
                            : fpg == u"EV" ? QStringLiteral("Utilize a rotina de Envio para Congressos/Evento para este orçamento")
                            : fpg == u"DO" ? QString::fromUtf8("Utilize a rotina de Doação para este orçamento")
                            : cliforn.size() == 2 ? QString::fromUtf8("Utilize a rotina de Transferência de saída para atender este pedido")
                                                  : QString();
    if (!refused.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencaoSemExclamacao, refused);
        return;
    }
    const core::Edition edition(m_ctx.session().vSfw);
    // Applies only to these two editions, and only when the branch's empresa.fatconf flag is set.
    // In that case rows whose conf is not "S" cannot be invoiced.
    if ((edition.is(core::EditionId::Tamblor) || edition.is("Sorvanth")) && row.value(QStringLiteral("conf")).toString() != u"S" &&
        db::Query::toFlag(m_ctx.db().scalar(QStringLiteral("SELECT fatconf FROM empresa WHERE filial = :f"),
                                            {{QStringLiteral(":f"), m_ctx.session().vFilial}}))) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencaoSemExclamacao, QStringLiteral("Somente pedidos CONFERIDOS podem ser faturados!"));
        return;
    }
    // The session is switched to a customer outbound sale for the order form and put back
    // afterwards, whatever the form's outcome. vNPED is zeroed both before and after.
    core::Session& s = m_ctx.session();
    const QString op = s.Op, tipo = s.vTipoCF, es = s.vES;
    s.Op = QStringLiteral("Venda");
    s.vTipoCF = QStringLiteral("CL");
    s.vES = QStringLiteral("S");
    s.vNPED = 0;
    bool sold = false;
    orders::AuxCtr invoice;
    {
        orders::TFrmPed form(m_ctx, this);
        // The third argument tells the form whether any quantity of this order was already sold.
        // If FaturaOrc returns false, the form is never shown and nothing is sold.
        if (form.FaturaOrc(QStringLiteral("Apostilas"), cliforn, row.value(QStringLiteral("tqtbaixa")).toInt() > 0, nped)) {
            form.exec();
            sold = form.savedOnClose();
            invoice = form.engine().header();
        }
    }
    s.Op = op;
    s.vTipoCF = tipo;
    s.vES = es;
    s.vNPED = 0;
    if (!sold) return;
    // Deleting the order's apostilas rows takes it out of the pending list.
    m_ctx.db().execute(QStringLiteral("DELETE FROM apostilas WHERE nped = :n"), {{QStringLiteral(":n"), nped}});
    const int nsite = row.value(QStringLiteral("nsite")).toInt();
    // Only site orders (nsite > 0) get a status update: 97 when ctrped.env is "F", else 99. The
    // change is logged with the order's user, the seller and the new invoice's type, series and
    // number.
    if (nsite > 0) {
        const QString env = m_ctx.db().scalar(QStringLiteral("SELECT env FROM ctrped WHERE nped = :n"), {{QStringLiteral(":n"), nped}}).toString();
        const int status = env == u"F" ? 97 : 99;
        m_ctx.db().execute(QStringLiteral("UPDATE ctrped SET stsite = :s WHERE nped = :n"), {{QStringLiteral(":s"), status}, {QStringLiteral(":n"), nped}});
        core::WriteSiteStatusLog(m_ctx, status, nsite, nped,
                                 m_ctx.db().scalar(QStringLiteral("SELECT usuario FROM ctrped WHERE nped = :n"), {{QStringLiteral(":n"), nped}}).toString(),
                                 row.value(QStringLiteral("vendedor")).toString(), invoice.TPNF, invoice.SERIE, invoice.NF);
    }
    // Reloads only the orders of the school still in the lookup.
    showOrders(HandoutOrders(m_ctx, EdtEscola->code()));
}

void TFrmApostilas::showTime() {
    const auto t = HandoutReportTime(m_ctx);
    // The label is blank when no report time exists.
    LblData->setText(t ? t->toString(QStringLiteral("dd/MM/yy hh:mm")) : QString());
}

void TFrmApostilas::showOrders(const report::RowSet& rows) {
    Grid->setRows(rows);
    // The first row is selected only when there are rows.
    if (rows.rowCount() > 0) Grid->setCurrentRow(0);
}

bool TFrmApostilas::TemRel() {
    // With no report time, it offers to build a report and returns false.
    if (!HandoutReportTime(m_ctx)) {
        NovoRel();
        return false;
    }
    showTime();
    const report::RowSet rows = HandoutOrders(m_ctx);
    // An existing report with no orders also offers a rebuild and returns false.
    if (rows.rowCount() == 0) {
        core::showMessage(this, core::MsgIcon::Information, kAtencaoSemExclamacao, kMsgSemPedidosAtender);
        NovoRel();
        return false;
    }
    showOrders(rows);
    return true;
}

void TFrmApostilas::NovoRel() {
    if (!core::askYesNo(this, kAtencaoSemExclamacao, kMsgNovoRelatorio)) return;
    try {
        // A negative result means there were no handouts to build a report from. In that case, and
        // when a UserMessageError is raised, the grid and date are left as they were.
        if (BuildHandoutReport(m_ctx) < 0) {
            core::showMessage(this, core::MsgIcon::Information, kAtencaoSemExclamacao, kMsgSemApostilas);
            return;
        }
    } catch (const core::UserMessageError& e) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencaoSemExclamacao, e.message());
        return;
    }
    showTime();
    showOrders(HandoutOrders(m_ctx));
}

void TFrmApostilas::Filtrar() {
    // An empty school acts as Limpar and shows every order.
    if (EdtEscola->code().isEmpty()) return Limpar();
    const report::RowSet rows = HandoutOrders(m_ctx, EdtEscola->code());
    if (rows.rowCount() == 0) {
        core::showMessage(this, core::MsgIcon::Information, kAtencaoSemExclamacao, kMsgSemPedidosCriterio);
        // When the school has no orders, the full list is shown instead, while the school stays in
        // the lookup.
        showOrders(HandoutOrders(m_ctx));
        return;
    }
    showOrders(rows);
}

void TFrmApostilas::Limpar() {
    EdtEscola->clear();
    showOrders(HandoutOrders(m_ctx));
}

void OpenHandoutDelivery(core::AppContext& ctx, QWidget* parent) {
    TFrmApostilas form(ctx, parent);
    // The dialog is shown only when TemRel found a report with orders to show.
    if (form.TemRel()) form.exec();
}

}  // namespace zc::schools
