/*
 * BtnFiltrarClick fetches, for the chosen account and the clock's date, the slips that still need
 * sending. The user then marks them one by one (grid activation) or all at once. m_chosen runs
 * parallel to m_slips index by index, while m_count and m_total are kept in step with it
 * incrementally. showChoice repaints the grid and the two labels after every change. "Arquivo"
 * passes the marked slips to the base's sendToBank and, on success, shows the report of the file
 * just written.
 */
#include "boletos/forms/FrmRemAvulsa.h"

#include "boletos/SlipRemittance.h"
#include "boletos/forms/SlipFormSupport.h"
#include "core/AppContext.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::boletos {

TFrmRemAvulsa::TFrmRemAvulsa(core::AppContext& ctx, QWidget* parent) : TFrmRemessaBase(ctx, parent) {
    setObjectName(QStringLiteral("FrmRemAvulsa"));
    setWindowTitle(QStringLiteral("Boleto Bancário"));
    auto* head = new QLabel(QStringLiteral("Remessa Avulsa de boletos para Banco"), content());
    QFont f = head->font();
    f.setBold(true);
    head->setFont(f);
    Ped = new QLineEdit(content());
    Ped->setObjectName(QStringLiteral("Ped"));
    NF = new QLineEdit(content());
    NF->setObjectName(QStringLiteral("NF"));
    DBCF = new core::PartyLookup(ctx.db(), QStringLiteral("C"), content());
    DBCF->setObjectName(QStringLiteral("DBCF"));
    LblQtde = new QLabel(content());
    LblQtde->setObjectName(QStringLiteral("LblQtde"));
    LblTotal = new QLabel(content());
    LblTotal->setObjectName(QStringLiteral("LblTotal"));
    auto* fields = new QHBoxLayout;
    fields->addWidget(new QLabel(QStringLiteral("Pedido"), content()));
    fields->addWidget(Ped);
    fields->addWidget(new QLabel(QStringLiteral("NFiscal"), content()));
    fields->addWidget(NF);
    fields->addStretch();
    fields->addWidget(LblQtde);
    fields->addWidget(LblTotal);
    auto* criteria = new QVBoxLayout;
    criteria->addWidget(head);
    criteria->addLayout(fields);
    auto* customer = new QFormLayout;
    customer->addRow(QStringLiteral("Cliente:"), DBCF);
    criteria->addLayout(customer);
    setCriteria(criteria);
    // The button's caption doubles as its state: BtnTodosClick reads it to decide between marking
    // and unmarking.
    BtnTodos = addButton("BtnTodos", QStringLiteral("&Todos"));
    connect(BtnFiltrar, &QPushButton::clicked, this, [this] { BtnFiltrarClick(); });
    connect(BtnTodos, &QPushButton::clicked, this, [this] { BtnTodosClick(); });
    connect(BtnArquivo, &QPushButton::clicked, this, [this] { BtnArquivoClick(); });
    connect(BtnRelatorio, &QPushButton::clicked, this, [this] { BtnRelatorioClick(); });
    connect(Grid, &core::QueryGrid::activated, this, [this](int row) { toggle(row); });
}

bool TFrmRemAvulsa::eventFilter(QObject* obj, QEvent* e) {
    // Enter in Ped or NF runs the search; every other event goes to the base filter.
    if (EnterRunsSearch(obj, e, {Ped, NF}, [this] { BtnFiltrarClick(); })) return true;
    return TFrmRemessaBase::eventFilter(obj, e);
}

void TFrmRemAvulsa::BtnFiltrarClick() {
    if (!requireAccount()) return;
    // chosenAccount is dereferenced only after requireAccount has passed.
    const SlipAccount account = *chosenAccount();
    const SlipSearch search{Ped->text(), NF->text(), QString(), DBCF->code()};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ran = RunSlipAction(
        this, [&] { m_slips = SlipsForSingleRemittance(m_ctx.db(), account, m_ctx.clock().pegaData(), search); });
    QApplication::restoreOverrideCursor();
    // A failed query leaves an empty list, so no rows from an earlier search can be marked or
    // sent.
    if (!ran) m_slips.clear();
    m_chosen = QList<bool>(m_slips.size(), false);
    m_count = 0;
    m_total = 0;
    BtnTodos->setText(QStringLiteral("&Todos"));
    showChoice();
    // The "nothing to resend" warning is shown only when the query ran; a failed query gets no
    // second message here.
    if (ran && m_slips.isEmpty())
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("Não há boletos que precisam ser reenviados para este banco, com estes critérios"));
}

void TFrmRemAvulsa::showChoice() {
    // showSlips refills the grid, so the current row is remembered and restored when it still
    // exists.
    const int row = Grid->currentRow();
    showSlips(m_slips, m_chosen);
    if (row >= 0 && row < m_slips.size()) Grid->setCurrentRow(row);
    LblQtde->setText(QStringLiteral("Qtde: ") + SlipCount(m_count));
    LblTotal->setText(QStringLiteral("Total: ") + SlipTotal(m_total));
}

void TFrmRemAvulsa::toggle(int row) {
    if (row < 0 || row >= m_slips.size()) return;
    // Count and total move by one slip: marking a 150.00 slip on count 2 and total 300.00 gives 3
    // and 450.00, and unmarking it reverses that.
    m_chosen[row] = !m_chosen[row];
    const int sign = m_chosen[row] ? 1 : -1;
    m_count += sign;
    m_total += sign * m_slips[row].vlpgto.toDouble();
    showChoice();
}

void TFrmRemAvulsa::BtnTodosClick() {
    const bool all = BtnTodos->text() == QLatin1String("&Todos");
    m_chosen = QList<bool>(m_slips.size(), all);
    m_count = all ? int(m_slips.size()) : 0;
    // The total is rebuilt from scratch rather than adjusted, so it cannot drift from earlier
    // toggles.
    m_total = 0;
    if (all)
        for (const SlipRow& r : m_slips) m_total += r.vlpgto.toDouble();
    BtnTodos->setText(all ? QStringLiteral("&Desmarca") : QStringLiteral("&Todos"));
    showChoice();
}

QList<SlipRow> TFrmRemAvulsa::chosenSlips() const {
    QList<SlipRow> out;
    for (int i = 0; i < m_slips.size(); ++i)
        if (m_chosen.value(i)) out << m_slips[i];
    return out;
}

void TFrmRemAvulsa::BtnArquivoClick() {
    // With nothing marked, nothing happens and no message is shown.
    if (m_count <= 0 || !requireAccount()) return;
    // The report is shown only when sendToBank succeeds.
    if (sendToBank(*chosenAccount(), chosenSlips(), m_total)) BtnRelatorioClick();
}

void TFrmRemAvulsa::BtnRelatorioClick() {
    if (m_count <= 0) return;
    const std::optional<SlipAccount> a = chosenAccount();
    // The second heading line stays empty until a file has been written; after that it reads the
    // file name, " - Arquivo: " and its number.
    showReport(chosenSlips(),
               {QStringLiteral("Arquivo Remessa Avulsa - ") + (a ? a->codigo + QStringLiteral("  ") + a->nome : QString()),
                m_lastFile.isEmpty() ? QString() : m_lastFile + QStringLiteral(" - Arquivo: ") + QString::number(m_lastNumber)});
}

}  // namespace zc::boletos
