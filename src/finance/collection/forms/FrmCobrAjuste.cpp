/*
 * Lists the instalments that can be adjusted for the chosen criteria and lets the user mark rows,
 * either one at a time by activating them or all at once. One dialog then gives every marked row
 * the same attendant and bonus, and the adjusted rows are written on request. m_rows holds all the
 * data, and m_marked and m_markedTotal must always agree with the rows' marca flags; toggle,
 * BtnTodosClick, BtnAjustarClick and the reset paths keep them in step. showRows redraws the grid
 * and labels after every change, and an enabled BtnGravar means there are adjustments not yet
 * written, which done checks before closing.
 */
#include "finance/collection/forms/FrmCobrAjuste.h"

#include "core/AppContext.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "finance/collection/forms/CollectionCriteria.h"
#include "finance/collection/forms/CollectionScreenParts.h"
#include "finance/collection/forms/FrmCobrVincAt.h"
#include "platform/db/DbError.h"
#include "platform/report/ValueFormat.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace zc::finance {

TFrmCobrAjuste::TFrmCobrAjuste(core::AppContext& ctx, QWidget* parent) : TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmCobrAjuste"));
    setWindowTitle(QStringLiteral("Ajustes de Cobrança"));
    LblProcesso->setText(windowTitle());
    // The three labels are the date choices offered by the criteria panel; the flags decide which
    // other filter fields it builds.
    Criteria = new CollectionCriteria(ctx, criteria(), this,
                                      CollectionCriteria::DateKind | CollectionCriteria::Seller | CollectionCriteria::Customer |
                                          CollectionCriteria::AttendantField | CollectionCriteria::Show | CollectionCriteria::Amount,
                                      {QStringLiteral("Baixa"), QStringLiteral("Vencto"), QStringLiteral("Venda")});
    DBGrid1 = new core::QueryGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    using report::col;
    // Each column key here must match a column name in the row set built by showRows, or the grid
    // cell stays empty.
    DBGrid1->setColumns({col(QStringLiteral("codigo"), QStringLiteral("Codigo"), 60), col(QStringLiteral("nome"), QStringLiteral("Nome")),
                         col(QStringLiteral("vendedor"), QStringLiteral("Vendedor"), 60), col(QStringLiteral("at_cobranca"), QStringLiteral("Atendente"), 70),
                         col(QStringLiteral("dtpgto"), QStringLiteral("Dtpgto"), 70).date(), col(QStringLiteral("nrobanco"), QStringLiteral("Boleto"), 90),
                         col(QStringLiteral("compl"), QStringLiteral("Parc"), 35), col(QStringLiteral("fpg"), QStringLiteral("Fpg"), 30),
                         col(QStringLiteral("vlpgto"), QStringLiteral("Valor"), 75).money(), col(QStringLiteral("atd_acordo"), QStringLiteral("Atd_Acordo"), 70),
                         col(QStringLiteral("bonus"), QStringLiteral("Bônus%"), 50).number(1), col(QStringLiteral("marca"), QStringLiteral("Marca"), 40)});
    criteria()->addRow(DBGrid1);
    auto* totals = new QHBoxLayout;
    LblQtde = new QLabel(this);
    LblQtde->setObjectName(QStringLiteral("LblQtde"));
    LblTotal = new QLabel(this);
    LblTotal->setObjectName(QStringLiteral("LblTotal"));
    totals->addWidget(LblQtde);
    totals->addWidget(LblTotal);
    criteria()->addRow(totals);
    BtnGravar = AddPanelButton(Panel1, "BtnGravar", QStringLiteral("&Gravar"));
    BtnAjustar = AddPanelButton(Panel1, "BtnAjustar", QStringLiteral("&Ajustar"));
    BtnTodos = AddPanelButton(Panel1, "BtnTodos", QStringLiteral("&Todos"));
    BtnLimpar = AddPanelButton(Panel1, "BtnLimpar", QStringLiteral("&Limpar"));
    BtnFiltrar = AddPanelButton(Panel1, "BtnFiltrar", QStringLiteral("&Filtrar"));
    // The base's report buttons have nothing to print here.
    BtnVis->hide();
    BtnImp->hide();
    // Gravar is only enabled after a dialog has been accepted in BtnAjustarClick, so it doubles as
    // the unsaved-changes flag read by done.
    BtnGravar->setEnabled(false);
    connect(BtnFiltrar, &QPushButton::clicked, this, [this] { BtnFiltrarClick(); });
    connect(BtnLimpar, &QPushButton::clicked, this, [this] { BtnLimparClick(); });
    connect(BtnTodos, &QPushButton::clicked, this, [this] { BtnTodosClick(); });
    connect(BtnAjustar, &QPushButton::clicked, this, [this] { BtnAjustarClick(); });
    connect(BtnGravar, &QPushButton::clicked, this, [this] { BtnGravarClick(); });
    connect(DBGrid1, &core::QueryGrid::activated, this, [this](int row) { toggle(row); });
    // Starts from an empty grid with zero count and total, the same state the Limpar button gives.
    BtnLimparClick();
    resize(980, 640);
}

void TFrmCobrAjuste::showRows() {
    report::RowSet rs({QStringLiteral("codigo"), QStringLiteral("nome"), QStringLiteral("vendedor"), QStringLiteral("at_cobranca"),
                       QStringLiteral("dtpgto"), QStringLiteral("nrobanco"), QStringLiteral("compl"), QStringLiteral("fpg"), QStringLiteral("vlpgto"),
                       QStringLiteral("atd_acordo"), QStringLiteral("bonus"), QStringLiteral("marca")});
    // A row without a bonus gets a null cell so the grid shows blank rather than 0; a marked row
    // shows a check mark.
    for (const AdjustRow& r : m_rows)
        rs.addRow({r.codigo, r.nome, r.vendedor, r.atendente, r.dtpgto, r.nrobanco, r.parcela, r.fpg, QVariant::fromValue(r.vlpgto),
                   r.atdAcordo, r.hasBonus ? QVariant(r.bonus) : QVariant(), r.marca ? QStringLiteral("✔") : QString()});
    // The cursor row is read before the rows are replaced and put back only if still in range, so
    // toggling keeps the cursor on the toggled row while an emptied list or a cursor of -1
    // restores nothing.
    const int current = DBGrid1->currentRow();
    DBGrid1->setRows(std::move(rs));
    if (current >= 0 && current < m_rows.size()) DBGrid1->setCurrentRow(current);
    LblQtde->setText(QStringLiteral("Qtde: ") + report::formatValue(m_marked, report::Format::Integer));
    LblTotal->setText(QStringLiteral("Total: ") + m_markedTotal.toDisplay());
}

void TFrmCobrAjuste::BtnLimparClick() {
    Criteria->clear();
    m_rows.clear();
    m_marked = 0;
    m_markedTotal = Money();
    BtnGravar->setEnabled(false);
    BtnTodos->setText(QStringLiteral("&Todos"));
    showRows();
}

void TFrmCobrAjuste::BtnFiltrarClick() {
    // An invalid period returns at once and keeps the previous rows and marks.
    if (!Criteria->periodOk(this)) return;
    m_rows = ListAdjustable(m_ctx, Criteria->filter());
    // A new fetch resets the counters and disables Gravar, so adjustments not yet written are
    // dropped without asking.
    m_marked = 0;
    m_markedTotal = Money();
    BtnGravar->setEnabled(false);
    BtnTodos->setText(QStringLiteral("&Todos"));
    showRows();
    if (m_rows.isEmpty())
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Não existem registros que atendem a estes critérios"));
}

void TFrmCobrAjuste::toggle(int row) {
    // Out-of-range rows, such as -1 from an empty grid, are ignored.
    if (row < 0 || row >= m_rows.size()) return;
    AdjustRow& r = m_rows[row];
    r.marca = !r.marca;
    // Count and total move by one row: marking rows worth 100,00 and 50,00 gives Qtde 2 and Total
    // 150,00, and unmarking the first leaves 1 and 50,00.
    m_marked += r.marca ? 1 : -1;
    m_markedTotal += r.marca ? r.vlpgto : -r.vlpgto;
    showRows();
}

void TFrmCobrAjuste::BtnTodosClick() {
    if (m_rows.isEmpty()) return;
    const bool mark = BtnTodos->text() == QLatin1String("&Todos");
    // The counters are rebuilt from scratch, so they are exact even after manual toggles left a
    // mixed selection.
    m_marked = 0;
    m_markedTotal = Money();
    for (AdjustRow& r : m_rows) {
        r.marca = mark;
        if (mark) {
            ++m_marked;
            m_markedTotal += r.vlpgto;
        }
    }
    BtnTodos->setText(mark ? QStringLiteral("Des&marca") : QStringLiteral("&Todos"));
    showRows();
}

void TFrmCobrAjuste::BtnAjustarClick() {
    if (m_marked == 0) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Atenção!"), QStringLiteral("Marque os clientes que deseja vincular."));
        return;
    }
    // The dialog shows the marked count and their total.
    TFrmCobrVincAt dlg(m_ctx, QString::number(m_marked) + QStringLiteral(" registros"), m_markedTotal,
                       QStringLiteral("Ajustar os registros, incluindo/substituindo Atendente e Bônus"), true, this);
    if (dlg.exec() == QDialog::Accepted) {
        for (AdjustRow& r : m_rows) {
            // Only marked rows change; each receives the same attendant and bonus, gets hasBonus
            // so the bonus cell is filled, and is flagged adjusted and unmarked.
            if (!r.marca) continue;
            r.atdAcordo = dlg.attendant();
            r.bonus = dlg.bonus();
            r.hasBonus = true;
            r.adjusted = true;
            r.marca = false;
        }
        // Every mark was just cleared, so the counters go back to zero.
        m_marked = 0;
        m_markedTotal = Money();
        BtnGravar->setEnabled(true);
    }
    // Clearing the cursor first means showRows reads -1 and selects no row afterwards. This also
    // happens when the dialog is cancelled, and in that case the marks are kept.
    DBGrid1->setCurrentRow(-1);
    showRows();
}

void TFrmCobrAjuste::BtnGravarClick() {
    if (!core::askYesNo(this, QStringLiteral("Ajustes de Cobrança"), QStringLiteral("Gravar as alterações e sair?"))) return;
    try {
        // The whole row list is passed on. If a DbError is thrown, the message is shown and the
        // form stays open with Gravar still enabled.
        SaveAdjustments(m_ctx, m_rows);
    } catch (const db::DbError& e) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"),
                          QStringLiteral("Os ajustes não foram gravados: ") + QString::fromUtf8(e.what()));
        return;
    }
    // Gravar is disabled before accept so that done does not ask to abandon changes that were just
    // written.
    BtnGravar->setEnabled(false);
    accept();
}

void TFrmCobrAjuste::done(int r) {
    // done is reached by every close path. While adjustments are unsaved, answering No keeps the
    // form open.
    if (BtnGravar->isEnabled() && !core::askYesNo(this, QStringLiteral("Vinculação de Cobrança"), QStringLiteral("Abandonar alterações efetuadas?")))
        return;
    TFrmModFiltro::done(r);
}

}  // namespace zc::finance
