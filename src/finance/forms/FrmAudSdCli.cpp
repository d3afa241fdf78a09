/*
 * Two report screens built on TFrmModFiltro, each sending its report through a CashOutput.
 * TFrmAudSdCli runs the balance audit with RunBalanceAudit for an optional branch and a start
 * date, showing progress while it runs. Its preview and print buttons then build a report from
 * BalanceAuditRows. TFrmCSdCli reports BalancePerCustomer for a period and refuses to build an
 * empty report.
 */
#include "finance/forms/FrmAudSdCli.h"

#include "core/AppContext.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "finance/CashReports.h"
#include "finance/forms/FrmRMovCx.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace zc::finance {

// The start date defaults to one year before QDate::currentDate, which is the machine's date, not
// the context clock used by the other screens.
TFrmAudSdCli::TFrmAudSdCli(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent), Output(ctx) {
    setObjectName(QStringLiteral("FrmAudSdCli"));
    setWindowTitle(QStringLiteral("Auditoria - Saldo por Cliente"));
    LblProcesso->setText(QStringLiteral("Auditoria - Saldo por Cliente"));
    EdtFilial = new core::BranchLookup(ctx.db(), this);
    EdtFilial->setObjectName(QStringLiteral("EdtFilial"));
    EdtFilial->setToolTip(QStringLiteral("Selecione a filial"));
    criteria()->addRow(QStringLiteral("Filial:"), EdtFilial);
    EdtInicio = new core::DateEdit(this);
    EdtInicio->setObjectName(QStringLiteral("EdtInicio"));
    EdtInicio->setDate(QDate::currentDate().addDays(-365));
    criteria()->addRow(QStringLiteral("Início:"), EdtInicio);
    Progresso = new QProgressBar(this);
    Progresso->setObjectName(QStringLiteral("Progresso"));
    LblContador = new QLabel(this);
    LblContador->setObjectName(QStringLiteral("LblContador"));
    criteria()->addRow(QStringLiteral("Processamento"), Progresso);
    criteria()->addRow(QString(), LblContador);
    BtnNovoRel = new QPushButton(QStringLiteral("&Novo Rel"), this);
    BtnNovoRel->setObjectName(QStringLiteral("BtnNovoRel"));
    BtnNovoRel->setToolTip(QStringLiteral("Gerar novo relatório"));
    BtnNovoRel->setAutoDefault(false);
    criteria()->addRow(BtnNovoRel);
    connect(BtnNovoRel, &QPushButton::clicked, this, [this] { BtnNovoRelClick(); });
}

void TFrmAudSdCli::BtnNovoRelClick() {
    // The audit needs a start date that is both valid and filled in.
    if (!EdtInicio->isValid() || EdtInicio->isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Data inválida !!!"));
        return;
    }
    // The branch code is passed only when the lookup holds a valid branch; otherwise an empty code
    // is passed.
    const QString filial = EdtFilial->isValid() ? EdtFilial->code() : QString();
    // The callback receives the processed and total counts. processEvents lets the bar and counter
    // repaint while the audit runs on this thread.
    const int found = RunBalanceAudit(m_ctx, filial, EdtInicio->date(), [this](int done, int total) {
        Progresso->setMaximum(total);
        Progresso->setValue(done);
        LblContador->setText(QString::number(done));
        QApplication::processEvents();
    });
    // found is the count returned by RunBalanceAudit. Zero means no customer showed a difference.
    if (found == 0)
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"),
                          QStringLiteral("Não foram encontradas diferenças de saldo"));
}

// Builds the report from BalanceAuditRows without running the audit again; only BtnNovoRelClick
// runs it. The branch lookup is used here only to choose the title, and the start date is not used
// at all.
void TFrmAudSdCli::Relatorio(bool preview) {
    const QString filial = EdtFilial->isValid() ? EdtFilial->code() : QString();
    const QString title = filial.isEmpty() ? QStringLiteral("Auditoria de Saldo por Cliente")
                                           : QStringLiteral("Auditoria de Saldo por Cliente: Filial ") + filial;
    auto rel = NewBalanceAuditReport(m_ctx, BalanceAuditRows(m_ctx), title);
    Output.report(this, *rel, preview);
}

TFrmCSdCli::TFrmCSdCli(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent), Output(ctx) {
    setObjectName(QStringLiteral("FrmCSdCli"));
    setWindowTitle(QStringLiteral("Saldo por Cliente"));
    LblProcesso->setText(QStringLiteral("Saldo por Cliente"));
    // AddPeriodRows adds the two period fields to the criteria and stores them in EdtInicio and
    // EdtFim.
    AddPeriodRows(criteria(), this, ctx.clock().pegaData(), &EdtInicio, &EdtFim);
}

void TFrmCSdCli::Relatorio(bool preview) {
    // An empty result shows a warning and produces no report. There is no date validation here
    // before the query.
    report::RowSet rows = BalancePerCustomer(m_ctx, EdtInicio->date(), EdtFim->date());
    if (rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("Não existem valores em aberto neste período"));
        return;
    }
    const QString fmt = QStringLiteral("dd/MM/yyyy");
    auto rel = NewBalancePerCustomerReport(
        m_ctx, std::move(rows),
        QStringLiteral("Saldo por Cliente: ") + EdtInicio->date().toString(fmt) + QStringLiteral(" a ") + EdtFim->date().toString(fmt));
    Output.report(this, *rel, preview);
}

}  // namespace zc::finance
