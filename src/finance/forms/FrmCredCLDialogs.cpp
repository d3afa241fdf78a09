/*
 * Holds the two dialogs behind the credit screen. TFrmCredCL3 edits the fields of a manual credit:
 * OK accepts only after BtnOKClick passes, and the caller then reads the values through credit().
 * TFrmCredCL2 loads the credit's value, the amount already committed, its linked entry and the
 * customer name. Its first page lists the candidate receivables. Picking one stores that entry's
 * amounts in members and switches to a detail page, where each change of the typed amount is
 * checked and the net value is recomputed. Gravar saves the commitment; a zero amount unlinks the
 * credit and goes back to the list.
 */
#include "finance/forms/FrmCredCLDialogs.h"

#include "parties/forms/CustomerLookup.h"
#include "core/AppContext.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/MoneyEdit.h"
#include "finance/forms/FormFields.h"
#include "core/widgets/QueryGrid.h"
#include "finance/CustomerCredits.h"
#include "platform/db/Query.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zc::finance {

// In change mode the customer cannot be edited, so a change never moves a credit to another
// customer.
TFrmCredCL3::TFrmCredCL3(core::AppContext& ctx, bool change, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("FrmCredCL3"));
    setWindowTitle(change ? QStringLiteral("Crédito de Cliente - ALTERAÇÃO") : QStringLiteral("Crédito de Cliente - INCLUSÃO"));
    auto* form = new QFormLayout(content());
    EdtCF = new parties::CustomerLookup(m_ctx, content());
    EdtCF->setObjectName(QStringLiteral("EdtCF"));
    EdtCF->setEnabled(!change);
    form->addRow(QStringLiteral("Cliente:"), EdtCF);
    DBNF = new QLineEdit(content());
    DBNF->setObjectName(QStringLiteral("DBNF"));
    form->addRow(QStringLiteral("N. Fiscal:"), DBNF);
    DBData = new core::DateEdit(content());
    DBData->setObjectName(QStringLiteral("DBData"));
    form->addRow(QStringLiteral("Data:"), DBData);
    DBValor = new core::MoneyEdit(content());
    DBValor->setObjectName(QStringLiteral("DBValor"));
    form->addRow(QStringLiteral("Valor:"), DBValor);
    DBDescricao = new QLineEdit(content());
    DBDescricao->setObjectName(QStringLiteral("DBDescricao"));
    // The description takes at most 70 characters and is typed in upper case.
    DBDescricao->setMaxLength(70);
    TypeUpperCase(DBDescricao);
    form->addRow(QStringLiteral("Descrição:"), DBDescricao);
    DBFilial = new QLineEdit(content());
    DBFilial->setObjectName(QStringLiteral("DBFilial"));
    // The branch is read-only; the caller fills it with the session branch or with the credit's
    // branch.
    DBFilial->setEnabled(false);
    form->addRow(QStringLiteral("Filial:"), DBFilial);
    // The dialog closes only when validation passes; otherwise it stays open and shows the
    // warning.
    connect(BtnOK, &QPushButton::clicked, this, [this] {
        if (BtnOKClick()) accept();
    });
}

// Customer, description, branch, a non-zero value and a valid date are required. The NF is
// optional.
bool TFrmCredCL3::BtnOKClick() {
    if (EdtCF->code().isEmpty() || DBDescricao->text().trimmed().isEmpty() || DBFilial->text().trimmed().isEmpty() ||
        DBValor->value().isZero() || !DBData->date().isValid()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("Os campos Cliente, Filial, Descrição, Data e Valor são obrigatórios"));
        return false;
    }
    return true;
}

// An empty or non-numeric NF becomes 0. Text fields are trimmed before they are returned.
ManualCredit TFrmCredCL3::credit() const {
    ManualCredit c;
    c.customer = EdtCF->code();
    c.nf = DBNF->text().trimmed().toInt();
    c.date = DBData->date();
    c.value = DBValor->value();
    c.description = DBDescricao->text().trimmed();
    c.filial = DBFilial->text().trimmed();
    return c;
}

// If no credit has this nreg, the amounts keep their default Money values and the name stays
// empty. The LEFT JOIN still loads the credit when no customer of type 'C' matches.
TFrmCredCL2::TFrmCredCL2(core::AppContext& ctx, int creditNreg, const QString& filial, QWidget* parent)
    : core::TFrmPerg(ctx, parent), m_credit(creditNreg), m_filial(filial) {
    setObjectName(QStringLiteral("FrmCredCL2"));
    setWindowTitle(QStringLiteral("Crédito de Clientes - Movimentação Financeira"));
    db::Query q(ctx.db(), QStringLiteral("SELECT c.credito, c.vlbaixa, c.nregfin, p.nome FROM credcl c LEFT JOIN cliforn p "
                                         "ON p.codigo = c.cliforn AND p.tipo = 'C' WHERE c.nreg = :n"));
    q.bind(QStringLiteral(":n"), creditNreg).exec();
    QString name;
    int linked = 0;
    if (q.next()) {
        m_creditValue = q.money(QStringLiteral("credito"));
        m_committed = q.money(QStringLiteral("vlbaixa"));
        linked = q.toInt(QStringLiteral("nregfin"));
        name = q.str(QStringLiteral("nome"));
    }
    auto* lay = new QVBoxLayout(content());
    LblFornecedor = new QLabel(QStringLiteral("Fornecedor: ") + name, content());
    LblFornecedor->setObjectName(QStringLiteral("LblFornecedor"));
    LblCredito = new QLabel(content());
    LblCredito->setObjectName(QStringLiteral("LblCredito"));
    lay->addWidget(LblFornecedor);
    lay->addWidget(LblCredito);
    Pages = new QStackedWidget(content());
    auto* list = new QWidget(Pages);
    auto* listLay = new QVBoxLayout(list);
    listLay->addWidget(new QLabel(QStringLiteral("Selecione a movimentação que irá baixar o crédito"), list));
    Grid = new core::QueryGrid(list);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setToolTip(QStringLiteral("Clique 2 vezes para selecionar"));
    Grid->setColumns({report::col(QStringLiteral("fpg"), QStringLiteral("Pg"), 30),
                      report::col(QStringLiteral("descricao"), QStringLiteral("Descrição")),
                      report::col(QStringLiteral("dtpgto"), QStringLiteral("Dt Vencto"), 70).date(),
                      report::col(QStringLiteral("vlvencto"), QStringLiteral("Valor Tit"), 80).money(),
                      report::col(QStringLiteral("vldesc"), QStringLiteral("Desconto"), 80).money(),
                      report::col(QStringLiteral("vlpgto"), QStringLiteral("Vl Pagto"), 80).money()});
    listLay->addWidget(Grid);
    Pages->addWidget(list);
    auto* detail = new QWidget(Pages);
    auto* form = new QFormLayout(detail);
    form->addRow(new QLabel(QStringLiteral("Movimentação que irá baixar o crédito"), detail));
    LblEntry = new QLabel(detail);
    LblEntry->setObjectName(QStringLiteral("LblEntry"));
    form->addRow(LblEntry);
    LblLiquido = new QLabel(detail);
    LblLiquido->setObjectName(QStringLiteral("LblLiquido"));
    form->addRow(QStringLiteral("Vl Líquido:"), LblLiquido);
    CredUtil = new core::MoneyEdit(detail);
    CredUtil->setObjectName(QStringLiteral("CredUtil"));
    CredUtil->setToolTip(QStringLiteral("Digite o Valor do Crédito utilizado"));
    CredUtil->setAllowNegative(false);
    form->addRow(QStringLiteral("Crédito utilizado:"), CredUtil);
    Pages->addWidget(detail);
    lay->addWidget(Pages);
    // Gravar takes the place of the hidden OK button and goes first in Panel1's button row, when
    // that panel has a layout.
    BtnGravar = new QPushButton(QStringLiteral("&Gravar"), Panel1);
    BtnGravar->setObjectName(QStringLiteral("BtnGravar"));
    BtnGravar->setAutoDefault(false);
    BtnOK->hide();
    if (auto* row = Panel1->layout()) static_cast<QBoxLayout*>(row)->insertWidget(0, BtnGravar);
    // A double-clicked row is handed to pick, which ignores indexes outside the grid.
    connect(Grid, &core::QueryGrid::activated, this, [this](int r) { pick(r); });
    // Every change of the amount is checked and updates the net value, not only leaving the field.
    connect(CredUtil, &core::MoneyEdit::valueChanged, this, [this] { CredUtilExit(); });
    connect(BtnGravar, &QPushButton::clicked, this, [this] { BtnGravarClick(); });

    LblCredito->setText(QStringLiteral("Crédito Disponível: ") + m_creditValue.toDisplay());
    loadCandidates();
    // When the credit is already linked and there are candidates, the first row is opened with the
    // amount already committed.
    if (linked > 0 && Grid->rows().rowCount() > 0) {
        pick(0);
        CredUtil->setValue(m_committed);
    }
}

// After a reload the list page is shown and Gravar stays disabled until a row is picked. This
// prevents a save while m_fin is unset.
void TFrmCredCL2::loadCandidates() {
    Grid->setRows(CreditCandidates(m_ctx, m_credit, m_filial));
    Pages->setCurrentIndex(0);
    BtnGravar->setEnabled(false);
}

// The entry's nreg and amounts stored here are what CredUtilExit and BtnGravarClick use later.
void TFrmCredCL2::pick(int row) {
    const report::RowSet& rows = Grid->rows();
    if (row < 0 || row >= rows.rowCount()) return;
    m_fin = rows.value(row, QStringLiteral("nreg")).toInt();
    m_vlvencto = Money::fromVariant(rows.value(row, QStringLiteral("vlvencto")));
    m_vlacresc = Money::fromVariant(rows.value(row, QStringLiteral("vlacresc")));
    m_vldesc = Money::fromVariant(rows.value(row, QStringLiteral("vldesc")));
    LblEntry->setText(QStringLiteral("Tipo Pagto: ") + rows.value(row, QStringLiteral("fpg")).toString() +
                      QStringLiteral("  Vencimento: ") + rows.value(row, QStringLiteral("dtpgto")).toDate().toString(QStringLiteral("dd/MM/yy")) +
                      QStringLiteral("  NFiscal: ") + rows.value(row, QStringLiteral("nf")).toString() + QStringLiteral("  Valor: ") +
                      m_vlvencto.toDisplay() + QStringLiteral("  Desconto: ") + m_vldesc.toDisplay());
    LblLiquido->setText(NetValue(m_vlvencto, m_vlacresc, m_vldesc).toDisplay());
    Pages->setCurrentIndex(1);
    BtnGravar->setEnabled(true);
    CredUtil->setFocus();
}

// Nothing is checked before a row is picked, while m_fin is 0. The amount already committed is
// swapped for the typed one inside the discount. For example, with vldesc 10, m_committed 10 and
// 25 typed, NetValue receives 25 as the discount.
void TFrmCredCL2::CredUtilExit() {
    if (m_fin == 0) return;
    try {
        CheckCommitAmount(m_ctx, m_credit, m_fin, CredUtil->value());
    } catch (const CreditRefused& e) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), e.message);
        CredUtil->setFocus();
        return;
    }
    LblLiquido->setText(NetValue(m_vlvencto, m_vlacresc, m_vldesc - m_committed + CredUtil->value()).toDisplay());
}

// A refused commitment keeps the dialog and the typed amount so the user can correct it. A
// positive amount closes the dialog as accepted.
void TFrmCredCL2::BtnGravarClick() {
    const Money amount = CredUtil->value();
    try {
        CommitCredit(m_ctx, m_credit, m_fin, amount);
    } catch (const CreditRefused& e) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), e.message);
        CredUtil->setFocus();
        return;
    }
    if (amount > Money()) {
        accept();
        return;
    }
    // Unlinked again: offer the list so the credit can be committed elsewhere.
    m_committed = Money();
    m_fin = 0;
    loadCandidates();
}

}  // namespace zc::finance
