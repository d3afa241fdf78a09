/*
 * Builds the branch pendencies form and turns its criteria into a report. The constructor lays out
 * a branch lookup, a limit date, an origin choice and an availability check box, and showEvent
 * puts the server date in the date field. makeReport checks the branch and the date, asks
 * BranchPendencyRows for the rows and, when any come back, fills a TFrmModRel spec grouped by
 * publisher. A bad criterion or an empty result shows a warning and yields no report.
 * OpenBranchPendencies shows the form modally.
 */
#include "stock/forms/FrmCPendFil.h"

#include "stock/BranchPendencies.h"
#include "stock/forms/StockMessages.h"

#include "core/AppContext.h"
#include "core/ServerClock.h"
#include "core/forms/FrmModRel.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/LookupField.h"
#include "core/widgets/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QShowEvent>

namespace zc::stock {

TFrmCPendFil::TFrmCPendFil(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("TFrmCPendFil"));
    setWindowTitle(QStringLiteral("Pendências de Filiais"));
    // Branch codes are short and kept as typed (no zero padding).
    EdtFilial = new core::LookupField(ctx.db(),
                                      core::LookupDef{QStringLiteral("cliforn"), QStringLiteral("codigo"), QStringLiteral("nome"),
                                                      QStringLiteral("Pesquisa de Filiais"), 3, false, QStringLiteral("tipo = :lk_tipo"),
                                                      {{QStringLiteral(":lk_tipo"), QStringLiteral("X")}}},
                                      this);
    EdtFilial->setObjectName(QStringLiteral("EdtFilial"));
    // The current branch is not offered.
    EdtFilial->setFilter(QStringLiteral("codigo <> :own"), {{QStringLiteral(":own"), ctx.session().vFilial}});
    criteria()->addRow(QStringLiteral("Filial"), EdtFilial);
    EdtData = new core::DateEdit(this);
    EdtData->setObjectName(QStringLiteral("EdtData"));
    EdtData->setToolTip(QStringLiteral("Digite/Selecione a Data Limite"));
    criteria()->addRow(QStringLiteral("Limite"), EdtData);
    Origem = new QComboBox(this);
    Origem->setObjectName(QStringLiteral("Origem"));
    Origem->addItems({QStringLiteral("Pedidos deste local para Filial"), QStringLiteral("Pedidos de Filial para este local")});
    criteria()->addRow(QStringLiteral("Origem das pendências"), Origem);
    Disp = new QCheckBox(QStringLiteral("Mostrar somente disponíveis para atendimento"), this);
    Disp->setObjectName(QStringLiteral("Disp"));
    criteria()->addRow(QString(), Disp);
}

void TFrmCPendFil::showEvent(QShowEvent* e) {
    core::TFrmModFiltro::showEvent(e);
    // A spontaneous show, such as the window being restored by the system, keeps a date the user
    // may have changed; only a show started by the program resets it to the server date.
    if (e->spontaneous()) return;
    EdtData->setDate(m_ctx.clock().pegaData());
}

std::unique_ptr<core::TFrmModRel> TFrmCPendFil::makeReport() {
    // An empty code and a code the lookup does not accept are refused alike, and focus goes back
    // to the branch field so it can be corrected.
    if (EdtFilial->code().isEmpty() || !EdtFilial->isValid()) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, QStringLiteral("Selecione uma filial antes de continuar"));
        EdtFilial->setFocus();
        return nullptr;
    }
    if (!EdtData->isValid()) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, QStringLiteral("Data inválida"));
        EdtData->setFocus();
        return nullptr;
    }
    // The wait cursor is set before the query and restored on both the normal and the exception
    // path, so a failing query, which is rethrown to the caller, does not leave the cursor stuck.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    report::RowSet rows;
    try {
        // The combo's index is cast straight to PendencyOrigin, so the two items added in the
        // constructor must stay in the enum's order: index 0 is orders from this branch, index 1
        // orders from the other branch.
        rows = BranchPendencyRows(m_ctx, EdtFilial->code(), PendencyOrigin(Origem->currentIndex()), EdtData->date(), Disp->isChecked());
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    if (rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, QStringLiteral("Não existem pedidos abertos com estes critérios"));
        return nullptr;
    }
    auto rel = std::make_unique<core::TFrmModRel>(m_ctx);
    report::ReportSpec& r = rel->QR();
    // The title joins the date as shown in the field, the branch code and the trimmed branch name;
    // for example, code 12 with the name " Centro " ends the title with "- 12 Centro".
    r.title = QStringLiteral("Livros Pedidos até ") + EdtData->text() + QStringLiteral(" - ") + EdtFilial->code() + QLatin1Char(' ') +
              EdtFilial->name().trimmed();
    using report::col;
    // Rows are grouped on the publisher name field "nome", with a header and a footer naming it;
    // of the columns only qtde is marked to be summed.
    r.groups = {report::group("nome").header(QStringLiteral("Editora: {nome}")).footer(QStringLiteral("Total da editora {nome}"))};
    r.columns = {col("nbook", "Código", 55),   col("descricao", "Descrição"), col("nped", "Pedido", 55),
                 col("dtped", "Data", 65).date(), col("disp", "Disp", 45).quantity(), col("qtde", "Qtde", 45).quantity().sum()};
    r.summary = QStringLiteral("Total pedido:");
    rel->setRows(std::move(rows));
    return rel;
}

void OpenBranchPendencies(core::AppContext& ctx, QWidget* parent) {
    TFrmCPendFil form(ctx, parent);
    form.exec();
}

}  // namespace zc::stock
