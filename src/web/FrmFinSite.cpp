/*
 * Records shipping progress for the branch's invoiced web-shop orders, those with a site number
 * above zero and site status 96 to 198. As in the authorisation dialog, a two-page stack pairs a
 * filtered list, whose first column holds the order number, with an edit page for the order held
 * in m_editing. The edit page shows the invoice that SiteShipping finds for the order and takes a
 * tracking code and delivery date, which SiteShipping's Confirmar then applies. On success the
 * dialog returns to the list and re-queries it.
 */
#include "web/FrmFinSite.h"

#include "core/AppContext.h"
#include "core/ServerClock.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "platform/db/Query.h"
#include "web/SiteShipping.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zc::web {

namespace {
const QString kFinCaption = QStringLiteral("Alteração de Status - Envio/Entrega");
}

TFrmFinSite::TFrmFinSite(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FrmFinSite"));
    setWindowTitle(kFinCaption);
    PageControl = new QStackedWidget(this);
    (new QVBoxLayout(this))->addWidget(PageControl);

    auto* list = new QWidget(PageControl);
    auto* filters = new QHBoxLayout;
    EdtPesquisa = new QLineEdit(list);
    EdtSite = new QLineEdit(list);
    EdtNome = new QLineEdit(list);
    dtInicio = new core::DateEdit(list);
    dtFim = new core::DateEdit(list);
    BtnFiltrar = new QPushButton(QStringLiteral("&Filtrar"), list);
    for (auto [caption, w] : {std::pair<const char*, QWidget*>{"Pedido", EdtPesquisa}, {"#Site", EdtSite}, {"Nome", EdtNome},
                              {"Período", dtInicio}, {"a", dtFim}}) {
        filters->addWidget(new QLabel(QString::fromUtf8(caption), list));
        filters->addWidget(w);
    }
    filters->addWidget(BtnFiltrar);
    // Nine columns in query order; columns 0 and 1 hold the order and site numbers that
    // GrdManutencaoDblClick reads.
    GrdManutencao = new QTableWidget(0, 9, list);
    GrdManutencao->setHorizontalHeaderLabels({QStringLiteral("#Pedido"), QStringLiteral("#Site"), QStringLiteral("Nome"),
                                              QStringLiteral("UF "), QStringLiteral("Data"), QStringLiteral("Valor"),
                                              QStringLiteral("Vendedor"), QStringLiteral("Transp"), QStringLiteral("St")});
    GrdManutencao->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdManutencao->setSelectionMode(QAbstractItemView::SingleSelection);
    GrdManutencao->setEditTriggers(QAbstractItemView::NoEditTriggers);
    BtnAlterar = new QPushButton(QStringLiteral("&Alterar"), list);
    BtnAlterar->setToolTip(QStringLiteral("Altera Status para Envio/Entrega"));
    BtnSair = new QPushButton(QStringLiteral("&Sair"), list);
    auto* buttons = new QHBoxLayout;
    // With auto-default off, Enter in a filter field such as EdtSite does not press Alterar or
    // Sair.
    for (QPushButton* b : {BtnAlterar, BtnSair}) b->setAutoDefault(false), buttons->addWidget(b);
    buttons->addStretch();
    auto* lv = new QVBoxLayout(list);
    lv->addLayout(filters);
    lv->addWidget(GrdManutencao);
    lv->addLayout(buttons);
    PageControl->addWidget(list);

    auto* edit = new QWidget(PageControl);
    auto* form = new QFormLayout(edit);
    form->addRow(new QLabel(QStringLiteral("Alteração de Dados"), edit));
    LblPedido = new QLabel(edit);
    LblDocto = new QLabel(edit);
    LblTransp = new QLabel(edit);
    DBRastreamento = new QLineEdit(edit);
    DBRastreamento->setObjectName(QStringLiteral("DBRastreamento"));
    // Tracking codes are capped at 13 characters.
    DBRastreamento->setMaxLength(13);
    DBRastreamento->setToolTip(QStringLiteral("Digite o código de rastreamento"));
    DBDtEntrega = new core::DateEdit(edit);
    BtnOK = new QPushButton(QStringLiteral("OK"), edit);
    BtnVoltar = new QPushButton(QStringLiteral("Cancelar"), edit);
    form->addRow(QStringLiteral("Pedido:"), LblPedido);
    form->addRow(QStringLiteral("Nr Docto:"), LblDocto);
    form->addRow(QStringLiteral("Transp:"), LblTransp);
    form->addRow(QStringLiteral("Cod Rastreamento"), DBRastreamento);
    form->addRow(QStringLiteral("Data da Entrega"), DBDtEntrega);
    form->addRow(new QLabel(QStringLiteral("OBS: Ao clicar em OK, mesmo Rastreamento ou Data de Entrega, o status será reenviado pro Site/Portal"), edit));
    auto* eb = new QHBoxLayout;
    for (QPushButton* b : {BtnOK, BtnVoltar}) b->setAutoDefault(false), eb->addWidget(b);
    form->addRow(eb);
    PageControl->addWidget(edit);

    connect(BtnFiltrar, &QPushButton::clicked, this, &TFrmFinSite::BtnFiltrarClick);
    connect(EdtSite, &QLineEdit::returnPressed, this, &TFrmFinSite::BtnFiltrarClick);
    connect(BtnAlterar, &QPushButton::clicked, this, &TFrmFinSite::GrdManutencaoDblClick);
    connect(GrdManutencao, &QTableWidget::cellDoubleClicked, this, &TFrmFinSite::GrdManutencaoDblClick);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnOK, &QPushButton::clicked, this, [this] { Confirmar(); });
    connect(BtnVoltar, &QPushButton::clicked, this, [this] { PageControl->setCurrentIndex(0); });

    // Defaults to the 15 days ending on the server's date and fills the list on opening.
    const QDate today = m_ctx.clock().pegaData();
    dtInicio->setDate(today.addDays(-15));
    dtFim->setDate(today);
    BtnFiltrarClick();
}

// Uses the same precedence as the authorisation list: order number, else site number, else period
// with an optional name. The site-number, status and branch limits are always appended with AND.
void TFrmFinSite::BtnFiltrarClick() {
    QString sql = QStringLiteral("SELECT ped.nped, ped.nsite, cf.nome, cf.estado, ped.dtped, ped.vlped, ped.vendedor, ped.transp, ped.stsite "
                                 "FROM ctrped ped LEFT JOIN cliforn cf ON (ped.cliforn = cf.codigo AND cf.tipo = 'C') WHERE ");
    db::Params p;
    bool isNumber = false;
    if (!EdtPesquisa->text().trimmed().isEmpty()) {
        const int n = EdtPesquisa->text().trimmed().toInt(&isNumber);
        sql += QStringLiteral("ped.nped = :k");
        // Text that is not a number binds -1 in place of the number.
        p.push_back({QStringLiteral(":k"), isNumber ? n : -1});
    } else if (!EdtSite->text().trimmed().isEmpty()) {
        const qint64 n = EdtSite->text().trimmed().toLongLong(&isNumber);
        sql += QStringLiteral("ped.nsite = :k");
        p.push_back({QStringLiteral(":k"), isNumber ? n : -1});
    } else {
        // An invalid date only warns here; focus is not moved.
        if (!dtInicio->isValid() || !dtFim->isValid()) {
            core::showMessage(this, core::MsgIcon::Warning, kFinCaption, QStringLiteral("Data inválida"));
            return;
        }
        sql += QStringLiteral("ped.dtped BETWEEN :d1 AND :d2");
        p.push_back({QStringLiteral(":d1"), dtInicio->date()});
        p.push_back({QStringLiteral(":d2"), dtFim->date()});
        if (!EdtNome->text().trimmed().isEmpty()) {
            sql += QStringLiteral(" AND UPPER(cf.nome) LIKE :nome");
            p.push_back({QStringLiteral(":nome"), QStringLiteral("%") + EdtNome->text().trimmed().toUpper() + QStringLiteral("%")});
        }
    }
    // BETWEEN includes both ends, so statuses 96 and 198 are listed.
    sql += QStringLiteral(" AND ped.nsite > 0 AND ped.stsite BETWEEN 96 AND 198 AND ped.filial = :fil ORDER BY ped.nped");
    p.push_back({QStringLiteral(":fil"), m_ctx.session().vFilial});
    GrdManutencao->setRowCount(0);
    db::Query q(m_ctx.db(), sql);
    q.bind(p).exec();
    while (q.next()) {
        const int r = GrdManutencao->rowCount();
        GrdManutencao->insertRow(r);
        const QStringList cells = {q.str("nped"), q.str("nsite"), q.str("nome"), q.str("estado"),
                                   q.date("dtped").toString(QStringLiteral("dd/MM/yyyy")),
                                   QLocale(QLocale::Portuguese, QLocale::Brazil).toString(q.money("vlped").toDouble(), 'f', 2),
                                   q.str("vendedor"), q.str("transp"), q.str("stsite")};
        for (int c = 0; c < cells.size(); ++c) GrdManutencao->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    q.finish();
    // The first row is selected so that Alterar works at once.
    if (GrdManutencao->rowCount() > 0) GrdManutencao->selectRow(0);
}

void TFrmFinSite::GrdManutencaoDblClick() {
    const int r = GrdManutencao->currentRow();
    if (r < 0 || !GrdManutencao->item(r, 0)) return;
    // m_editing is taken from column 0 as soon as a row is current; a cell that is not a number
    // yields 0, which makes Confirmar do nothing.
    m_editing = GrdManutencao->item(r, 0)->text().toInt();
    const SiteShippingInvoice inv = SiteShipping(m_ctx).Invoice(m_editing);
    LblPedido->setText(QStringLiteral("%1   Nr Site: %2").arg(m_editing).arg(GrdManutencao->item(r, 1)->text()));
    // The document line appears only for an invoice number above zero, followed by its series and
    // type.
    LblDocto->setText(inv.nf > 0 ? QStringLiteral("%1   Série: %2   Tipo: %3").arg(inv.nf).arg(inv.serie, inv.tpnf) : QString());
    // The carrier code is followed by its name from transp; with no code the label is empty and no
    // lookup runs.
    LblTransp->setText(inv.transp.isEmpty() ? QString()
                                            : inv.transp + QStringLiteral(" ") +
                                                  m_ctx.db().scalar(QStringLiteral("SELECT nome FROM transp WHERE codigo = :c"),
                                                                    {{QStringLiteral(":c"), inv.transp}}).toString());
    DBRastreamento->setText(inv.rastreamento);
    // An existing tracking code is shown read-only, and focus then goes to the delivery date
    // instead.
    DBRastreamento->setReadOnly(!inv.rastreamento.isEmpty());
    // The delivery date starts empty each time; if left empty, it reaches Confirmar as a null
    // QDate.
    DBDtEntrega->clear();
    PageControl->setCurrentIndex(1);
    (inv.rastreamento.isEmpty() ? static_cast<QWidget*>(DBRastreamento) : static_cast<QWidget*>(DBDtEntrega))->setFocus();
}

bool TFrmFinSite::Confirmar() {
    // Does nothing without an open order.
    if (m_editing == 0) return false;
    SiteShipping s(m_ctx);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = s.Confirmar(m_editing, DBRastreamento->text(), DBDtEntrega->isValid() ? DBDtEntrega->date() : QDate());
    QApplication::restoreOverrideCursor();
    // A failure with a message keeps the edit page open with focus on the tracking code. A failure
    // without a message falls through and closes the page as a success does, but still returns
    // false.
    if (!ok && !s.message.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kFinCaption, s.message);
        DBRastreamento->setFocus();
        return false;
    }
    m_editing = 0;
    PageControl->setCurrentIndex(0);
    // The list is re-queried so it reflects what Confirmar changed.
    BtnFiltrarClick();
    return ok;
}

}  // namespace zc::web
