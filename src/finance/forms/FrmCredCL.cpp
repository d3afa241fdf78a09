/*
 * Shows the customer credits that match a filter and runs each action on the selected grid row.
 * The grid's current row drives LblFin, which shows the linked financial entry. The buttons open
 * TFrmCredCL3 for manual credits and TFrmCredCL2 for committing a credit, or build a printout.
 * Each of these goes through the execDialog and showReport hooks, so tests can replace the modal
 * parts. Every action that writes ends with BtnFiltrarClick, which reloads the grid. Business
 * checks come back as CreditRefused exceptions, shown as warnings.
 */
#include "finance/forms/FrmCredCL.h"

#include "parties/forms/CustomerLookup.h"
#include "core/AppContext.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "finance/forms/FormFields.h"
#include "core/widgets/Messages.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/QueryGrid.h"
#include "finance/CustomerCredits.h"
#include "finance/FinanceEdition.h"
#include "finance/forms/FrmCredCLDialogs.h"
#include "finance/forms/FrmRCredCL.h"
#include "platform/db/Query.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::finance {

namespace {
// One caption serves as the window title and as the heading passed to both printouts.
const QString kCredCaption = QStringLiteral("Controle de Créditos de Clientes");
const QString kCredAttention = QStringLiteral("Atenção!");
}  // namespace

TFrmCredCL::TFrmCredCL(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FrmCredCL"));
    setWindowTitle(kCredCaption);
    auto* top = new QVBoxLayout(this);
    auto* filter = new QFormLayout;
    EdtInicio = new core::DateEdit(this);
    EdtInicio->setObjectName(QStringLiteral("EdtInicio"));
    EdtFim = new core::DateEdit(this);
    EdtFim->setObjectName(QStringLiteral("EdtFim"));
    auto* period = new QHBoxLayout;
    period->addWidget(EdtInicio);
    period->addWidget(new QLabel(QStringLiteral("a"), this));
    period->addWidget(EdtFim);
    period->addStretch();
    filter->addRow(QStringLiteral("Período:"), period);
    DBCF = new parties::CustomerLookup(m_ctx, this);
    DBCF->setObjectName(QStringLiteral("DBCF"));
    filter->addRow(QStringLiteral("Cliente:"), DBCF);
    EdtNF = new QLineEdit(this);
    EdtNF->setObjectName(QStringLiteral("EdtNF"));
    filter->addRow(QStringLiteral("NFiscal:"), EdtNF);
    DBFilial = NewBranchField(ctx.db(), this);
    DBFilial->setObjectName(QStringLiteral("DBFilial"));
    auto* lblFilial = new QLabel(QStringLiteral("Filial:"), this);
    filter->addRow(lblFilial, DBFilial);
    // The branch filter is offered in the multi-branch edition only; the preset branch applies in all.
    const bool branchShown = ChoosesBranchOnFinanceScreens(ctx.session());
    // The field and its label are hidden together. The field still holds the session branch set at
    // the end of the constructor, so the filter keeps using that branch.
    DBFilial->setVisible(branchShown);
    lblFilial->setVisible(branchShown);
    MostrarTodos = new QCheckBox(QStringLiteral("Mostrar créditos baixados"), this);
    MostrarTodos->setObjectName(QStringLiteral("MostrarTodos"));
    BtnFiltrar = new QPushButton(QStringLiteral("&Filtrar"), this);
    BtnFiltrar->setObjectName(QStringLiteral("BtnFiltrar"));
    BtnLimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    BtnLimpar->setObjectName(QStringLiteral("BtnLimpar"));
    auto* frow = new QHBoxLayout;
    frow->addWidget(MostrarTodos);
    frow->addStretch();
    frow->addWidget(BtnFiltrar);
    frow->addWidget(BtnLimpar);
    filter->addRow(frow);
    top->addLayout(filter);

    GridGr = new core::QueryGrid(this);
    GridGr->setObjectName(QStringLiteral("GridGr"));
    // A double-click does the same as the Mov Fin button, through the activated connection below.
    GridGr->setToolTip(QStringLiteral("Clique 2 vezes para selecionar o pagamento que dará baixa no crédito selecionado."));
    GridGr->setColumns({report::col(QStringLiteral("dtped"), QStringLiteral("Data"), 65).date(),
                        report::col(QStringLiteral("filial"), QStringLiteral("Fil"), 30),
                        report::col(QStringLiteral("cliforn"), QStringLiteral("Cliente"), 60),
                        report::col(QStringLiteral("nped"), QStringLiteral("Pedido"), 60).integer(),
                        report::col(QStringLiteral("nf"), QStringLiteral("N.Fiscal"), 60).integer(),
                        report::col(QStringLiteral("vlnf"), QStringLiteral("Valor NF"), 80).money(),
                        report::col(QStringLiteral("descricao"), QStringLiteral("Descrição"), 220),
                        report::col(QStringLiteral("usuario"), QStringLiteral("Usuário"), 70),
                        report::col(QStringLiteral("credito"), QStringLiteral("Crédito"), 80).money(),
                        report::col(QStringLiteral("vlbaixa"), QStringLiteral("Empenhado"), 80).money(),
                        report::col(QStringLiteral("baixa"), QStringLiteral("Bx"), 25)});
    top->addWidget(GridGr, 1);
    LblFin = new QLabel(this);
    LblFin->setObjectName(QStringLiteral("LblFin"));
    top->addWidget(LblFin);

    auto* buttons = new QHBoxLayout;
    // autoDefault is off on every action button, so pressing Enter in the dialog does not fire one
    // of them.
    auto mk = [&](const char* name, const QString& caption, const QString& hint) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    BtnIncluir = mk("BtnIncluir", QStringLiteral("&Incluir"), QStringLiteral("Incluir crédito manualmente"));
    BtnAlterar = mk("BtnAlterar", QStringLiteral("&Alterar"), QStringLiteral("Alterar Crédito incluido manualmente"));
    BtnExcluir = mk("BtnExcluir", QStringLiteral("&Excluir"), QStringLiteral("Excluir crédito incluido manualmente"));
    BtnMovFin = mk("BtnMovFin", QStringLiteral("&Mov Fin"), QStringLiteral("Seleciona Recebimentos para concessão de crédito"));
    BtnRelCliente = mk("BtnRelCliente", QStringLiteral("&Rel Cliente"), QStringLiteral("Relatório com créditos detalhados de um cliente"));
    BtnBxZerado = mk("BtnBxZerado", QStringLiteral("&Bx Zerado"), QStringLiteral("Baixa lançamento financeiro zerado"));
    BtnListagem = mk("BtnListagem", QStringLiteral("&Listagem"), QString());
    buttons->addStretch();
    BtnSair = mk("BtnSair", QStringLiteral("&Sair"), QString());
    top->addLayout(buttons);
    // Manual credits can be paid out in cash: only an administrator keeps them.
    const bool admin = MayKeepManualCredits(ctx);
    // Only these three buttons are gated. Mov Fin, the reports and Bx Zerado stay enabled for
    // every user.
    for (QPushButton* b : {BtnIncluir, BtnAlterar, BtnExcluir}) b->setEnabled(admin);

    connect(BtnFiltrar, &QPushButton::clicked, this, [this] { BtnFiltrarClick(); });
    connect(BtnLimpar, &QPushButton::clicked, this, [this] { BtnLimparClick(); });
    connect(BtnIncluir, &QPushButton::clicked, this, [this] { BtnIncluirClick(); });
    connect(BtnAlterar, &QPushButton::clicked, this, [this] { BtnAlterarClick(); });
    connect(BtnExcluir, &QPushButton::clicked, this, [this] { BtnExcluirClick(); });
    connect(BtnMovFin, &QPushButton::clicked, this, [this] { BtnMovFinClick(); });
    connect(GridGr, &core::QueryGrid::activated, this, [this] { BtnMovFinClick(); });
    connect(BtnRelCliente, &QPushButton::clicked, this, [this] { BtnRelClienteClick(); });
    connect(BtnBxZerado, &QPushButton::clicked, this, [this] { BtnBxZeradoClick(); });
    connect(BtnListagem, &QPushButton::clicked, this, [this] { BtnListagemClick(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    // Each change of row refreshes LblFin from the "nregfin" of the new current row.
    connect(GridGr, &core::QueryGrid::currentRowChanged, this, [this] { showLinkedEntry(); });

    // These are the hooks' defaults: a modal exec and a report preview parented to this dialog.
    execDialog = [](QDialog& d) { return d.exec(); };
    showReport = [this](TFrmRCredCLBase& r) { r.preview(this); };

    // The default period runs from 60 days before the clock's day up to that day, both ends
    // included.
    const QDate today = ctx.clock().pegaData();
    EdtInicio->setDate(today.addDays(-60));
    EdtFim->setDate(today);
    DBFilial->setCode(ctx.session().vFilial);
}

// The m_opened guard makes this run on the first show only. TidyCredits first runs with an empty
// list, then the grid loads. It then runs again on the nregs now listed, and the grid reloads only
// when that call returns more than 0.
void TFrmCredCL::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (m_opened) return;
    m_opened = true;
    TidyCredits(m_ctx, {});
    BtnFiltrarClick();
    if (TidyCredits(m_ctx, listed()) > 0) BtnFiltrarClick();
}

// Collects the "nreg" of every grid row in display order. The tidy step and Bx Zerado act on
// exactly this set, so the filter limits what they touch.
QList<int> TFrmCredCL::listed() const {
    QList<int> out;
    const report::RowSet& rows = GridGr->rows();
    for (int r = 0; r < rows.rowCount(); ++r) out << rows.value(r, QStringLiteral("nreg")).toInt();
    return out;
}

// Gives 0 when no row is current, because a missing "nreg" converts to 0. BtnExcluirClick relies
// on this to do nothing.
int TFrmCredCL::currentNreg() const { return GridGr->currentRecord().value(QStringLiteral("nreg")).toInt(); }

// Empty widgets go into CreditFilter as they are, and ListCredits decides what an empty value
// means. After the reload, LblFin is refreshed for whichever row is now current.
void TFrmCredCL::BtnFiltrarClick() {
    CreditFilter f;
    f.customer = DBCF->code();
    f.nf = EdtNF->text();
    f.filial = DBFilial->code();
    f.from = EdtInicio->date();
    f.to = EdtFim->date();
    f.showSettled = MostrarTodos->isChecked();
    GridGr->setRows(ListCredits(m_ctx, f));
    showLinkedEntry();
}

// The period is left as it is. The branch is cleared, and Mov Fin then falls back to the session
// branch.
void TFrmCredCL::BtnLimparClick() {
    DBCF->clear();
    EdtNF->clear();
    DBFilial->clear();
    MostrarTodos->setChecked(false);
    BtnFiltrarClick();
}

// The label is cleared when the row has no positive "nregfin" or when no "movfin" row has that
// nreg. Otherwise it shows the entry's payment type, due date, value, discount, NF, net value and
// description.
void TFrmCredCL::showLinkedEntry() {
    const QVariantMap rec = GridGr->currentRecord();
    const int fin = rec.value(QStringLiteral("nregfin")).toInt();
    if (fin <= 0) {
        LblFin->clear();
        return;
    }
    db::Query q(m_ctx.db(), QStringLiteral("SELECT fpg, dtvencto, vlvencto, vldesc, nf, vlpgto, descricao FROM movfin WHERE nreg = :n"));
    q.bind(QStringLiteral(":n"), fin).exec();
    if (!q.next()) {
        LblFin->clear();
        return;
    }
    LblFin->setText(QStringLiteral("Tipo Pagto: %1  Data: %2  Valor: %3  Desconto: %4  NFiscal: %5  Vl Líquido: %6  Descrição: %7")
                        .arg(q.str(QStringLiteral("fpg")), q.date(QStringLiteral("dtvencto")).toString(QStringLiteral("dd/MM/yy")),
                             q.money(QStringLiteral("vlvencto")).toDisplay(), q.money(QStringLiteral("vldesc")).toDisplay(),
                             q.str(QStringLiteral("nf")), q.money(QStringLiteral("vlpgto")).toDisplay(),
                             q.str(QStringLiteral("descricao"))));
}

// A new credit starts on the clock's day and the session branch. If AddManualCredit refuses it,
// the warning appears after the dialog has closed, what was typed is lost, and the grid is not
// reloaded.
void TFrmCredCL::BtnIncluirClick() {
    TFrmCredCL3 dlg(m_ctx, false, this);
    dlg.DBData->setDate(m_ctx.clock().pegaData());
    dlg.DBFilial->setText(m_ctx.session().vFilial);
    if (execDialog(dlg) != QDialog::Accepted) return;
    const ManualCredit c = dlg.credit();
    try {
        AddManualCredit(m_ctx, c);
    } catch (const CreditRefused& e) {
        core::showMessage(this, core::MsgIcon::Warning, kCredAttention, e.message);
        return;
    }
    BtnFiltrarClick();
}

// Only manual credits can be changed, which means "nped" below 1, and only open ones, with "baixa"
// of "N" after trimming. The dialog opens in change mode with the customer locked, and it is
// prefilled from the row. An NF of 0 is shown as an empty field.
void TFrmCredCL::BtnAlterarClick() {
    const QVariantMap rec = GridGr->currentRecord();
    if (rec.isEmpty()) return;
    const int nreg = rec.value(QStringLiteral("nreg")).toInt();
    if (rec.value(QStringLiteral("nped")).toInt() >= 1) {
        core::showMessage(this, core::MsgIcon::Warning, kCredAttention, QStringLiteral("Só é possível alterar crédito manual"));
        return;
    }
    if (rec.value(QStringLiteral("baixa")).toString().trimmed() != QLatin1String("N")) {
        core::showMessage(this, core::MsgIcon::Warning, kCredAttention, QStringLiteral("Só é possível alterar crédito em aberto"));
        return;
    }
    TFrmCredCL3 dlg(m_ctx, true, this);
    dlg.EdtCF->setCode(rec.value(QStringLiteral("cliforn")).toString().trimmed());
    const int nf = rec.value(QStringLiteral("nf")).toInt();
    dlg.DBNF->setText(nf ? QString::number(nf) : QString());
    dlg.DBData->setDate(db::Query::toDate(rec.value(QStringLiteral("dtped"))));
    dlg.DBValor->setValue(Money::fromVariant(rec.value(QStringLiteral("vlnf"))));
    dlg.DBDescricao->setText(rec.value(QStringLiteral("descricao")).toString());
    dlg.DBFilial->setText(rec.value(QStringLiteral("filial")).toString());
    if (execDialog(dlg) != QDialog::Accepted) return;
    const ManualCredit c = dlg.credit();
    try {
        ChangeManualCredit(m_ctx, nreg, c);
    } catch (const CreditRefused& e) {
        core::showMessage(this, core::MsgIcon::Warning, kCredAttention, e.message);
        return;
    }
    BtnFiltrarClick();
}

// Whether the credit may be deleted is checked before the confirmation, so a refused deletion
// shows its reason without asking first. Answering No returns without reloading the grid.
void TFrmCredCL::BtnExcluirClick() {
    const int nreg = currentNreg();
    if (nreg <= 0) return;
    try {
        CheckManualCreditDeletable(m_ctx, nreg);
        if (!core::askYesNo(this, kCredAttention, QStringLiteral("Deseja excluir este crédito?"))) return;
        DeleteManualCredit(m_ctx, nreg);
    } catch (const CreditRefused& e) {
        core::showMessage(this, core::MsgIcon::Warning, kCredAttention, e.message);
        return;
    }
    BtnFiltrarClick();
}

// The branch for the candidates comes from the filter field, or from the session when that field
// is empty; for example, after Limpar the session branch is used. The grid is reloaded however the
// dialog ends, because TFrmCredCL2 saves its commitment itself.
void TFrmCredCL::BtnMovFinClick() {
    const QVariantMap rec = GridGr->currentRecord();
    if (rec.isEmpty()) return;
    if (rec.value(QStringLiteral("baixa")).toString().trimmed() != QLatin1String("N")) {
        core::showMessage(this, core::MsgIcon::Warning, kCredAttention, QStringLiteral("Créditos baixados não podem ser alterados"));
        return;
    }
    const int nreg = rec.value(QStringLiteral("nreg")).toInt();
    const QString filial = DBFilial->code().isEmpty() ? m_ctx.session().vFilial : DBFilial->code();
    if (CreditCandidates(m_ctx, nreg, filial).isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kCredAttention,
                          QStringLiteral("Não existem recebimentos em aberto para baixar este crédito"));
        return;
    }
    TFrmCredCL2 dlg(m_ctx, nreg, filial, this);
    execDialog(dlg);
    BtnFiltrarClick();
}

// A customer must be chosen and the filter must have listed at least one credit. The report itself
// is built only from the customer's code and name, not from the grid rows.
void TFrmCredCL::BtnRelClienteClick() {
    if (DBCF->code().isEmpty() || GridGr->rows().isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kCredAttention, QStringLiteral("Filtre um cliente para continuar"));
        DBCF->codeEdit()->setFocus();
        return;
    }
    TFrmRCredCL2 rel(m_ctx);
    rel.setCustomer(DBCF->code(), DBCF->name(), kCredCaption);
    showReport(rel);
}

// Only the credits now listed are passed to SettleZeroedCredits, and only after the user confirms.
void TFrmCredCL::BtnBxZeradoClick() {
    if (GridGr->rows().isEmpty()) return;
    if (!core::askYesNo(this, kCredAttention, QStringLiteral("Você irá baixar todos os créditos zerados. Continuar?"))) return;
    SettleZeroedCredits(m_ctx, listed());
    BtnFiltrarClick();
}

// The listing prints the grid rows exactly as filtered, under its own title.
void TFrmCredCL::BtnListagemClick() {
    if (GridGr->rows().isEmpty()) return;
    TFrmRCredCL rel(m_ctx);
    rel.setCredits(GridGr->rows(), kCredCaption);
    rel.QR().title = QStringLiteral("Créditos de Clientes");
    showReport(rel);
}

}  // namespace zc::finance
