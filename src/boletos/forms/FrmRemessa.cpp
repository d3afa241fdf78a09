/*
 * Builds the printed-slip remittance screen on top of the shared remittance base. It adds an
 * issue-date period and count/total labels as the criteria row, then wires the filter, file and
 * report buttons. Filtrar loads the chosen account's slips for the period into m_slips and sums
 * their values into m_total. Arquivo and Relatório work only on that list, so Filtrar has to run
 * first. A successful send goes through the base's sendToBank and shows the report at once, under
 * a heading that names the written file and its number.
 */
#include "boletos/forms/FrmRemessa.h"

#include "boletos/SlipRemittance.h"
#include "boletos/forms/SlipFormSupport.h"
#include "core/AppContext.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace zc::boletos {

TFrmRemessa::TFrmRemessa(core::AppContext& ctx, QWidget* parent) : TFrmRemessaBase(ctx, parent) {
    setObjectName(QStringLiteral("FrmRemessa"));
    setWindowTitle(QStringLiteral("Remessa de Boletos impressos p/ Banco"));
    DtIni = new core::DateEdit(content());
    DtIni->setObjectName(QStringLiteral("DtIni"));
    DtFim = new core::DateEdit(content());
    DtFim->setObjectName(QStringLiteral("DtFim"));
    LblQtde = new QLabel(content());
    LblQtde->setObjectName(QStringLiteral("LblQtde"));
    LblTotal = new QLabel(content());
    LblTotal->setObjectName(QStringLiteral("LblTotal"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Emissão:"), content()));
    row->addWidget(DtIni);
    row->addWidget(new QLabel(QStringLiteral("até"), content()));
    row->addWidget(DtFim);
    row->addStretch();
    row->addWidget(LblQtde);
    row->addWidget(LblTotal);
    // The row must be complete before this call, because setCriteria adds it to the content layout
    // and only then adds the grid below it.
    setCriteria(row);
    connect(BtnFiltrar, &QPushButton::clicked, this, [this] { BtnFiltrarClick(); });
    connect(BtnArquivo, &QPushButton::clicked, this, [this] { BtnArquivoClick(); });
    connect(BtnRelatorio, &QPushButton::clicked, this, [this] { BtnRelatorioClick(); });
}

void TFrmRemessa::showEvent(QShowEvent* e) {
    TFrmRemessaBase::showEvent(e);
    // The period is filled only on the first show, so dates the user changed survive hiding and
    // reopening the dialog.
    if (m_periodSet) return;
    m_periodSet = true;
    const QDate today = m_ctx.clock().pegaData();
    // Default period is the seven days before the application clock's date up to that date, both
    // ends included.
    DtIni->setDate(today.addDays(-7));
    DtFim->setDate(today);
}

void TFrmRemessa::BtnFiltrarClick() {
    if (!requireAccount()) return;
    // Copied out of the optional, since requireAccount has just confirmed one is chosen.
    const SlipAccount account = *chosenAccount();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ran = RunSlipAction(this, [&] {
        m_slips = SlipsForRemittance(m_ctx.db(), account, m_ctx.clock().pegaData(), DtIni->date(), DtFim->date(),
                                     RemittanceByPostingDate(m_ctx.db()));
    });
    QApplication::restoreOverrideCursor();
    // When the query did not finish, the list is emptied, so the grid, count and total show
    // nothing instead of an earlier result.
    if (!ran) m_slips.clear();
    m_total = 0;
    for (const SlipRow& r : m_slips) m_total += r.vlpgto.toDouble();
    showSlips(m_slips);
    LblQtde->setText(QStringLiteral("Boletos:   ") + SlipCount(int(m_slips.size())));
    LblTotal->setText(QStringLiteral("Valor Total:   ") + SlipTotal(m_total));
    // The "no slips" warning appears only after a query that completed; a failed one leaves only
    // the empty grid.
    if (ran && m_slips.isEmpty())
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("Não há boletos emitidos para este banco, neste período"));
}

// Two heading lines: the account and period, then the last written file with its number, which
// stays empty until a file has been written from this screen.
QStringList TFrmRemessa::heading() const {
    const std::optional<SlipAccount> a = chosenAccount();
    const QString fmt = QStringLiteral("dd/MM/yyyy");
    return {QStringLiteral("Arquivo Remessa - ") + (a ? a->codigo + QStringLiteral("  ") + a->nome : QString()) +
                QStringLiteral(" - Período: ") + DtIni->date().toString(fmt) + QStringLiteral(" a ") +
                DtFim->date().toString(fmt),
            m_lastFile.isEmpty() ? QString() : m_lastFile + QStringLiteral(" - Arquivo: ") + QString::number(m_lastNumber)};
}

void TFrmRemessa::BtnArquivoClick() {
    // Silently does nothing without a filtered, non-empty list; the report opens only when the
    // remittance dialog was accepted.
    if (m_slips.isEmpty() || !requireAccount()) return;
    if (sendToBank(*chosenAccount(), m_slips, m_total)) BtnRelatorioClick();
}

void TFrmRemessa::BtnRelatorioClick() {
    // An empty list shows no report at all.
    if (m_slips.isEmpty()) return;
    showReport(m_slips, heading());
}

}  // namespace zc::boletos
