/*
 * Maintains the payment methods in fpg through the base page-control form. Rows are keyed by
 * codigo, and new rows get dc = 'C' besides the bound columns. The constructor builds and binds
 * the editors and reads two things from the database once: whether the bank account field is
 * shown, and whether the current user has the support role. m_support then enables the include and
 * delete buttons. On every include or edit, it also decides whether the installment, receivable,
 * kind, term and coupon-text editors can be changed. Deleting a method with movements is refused,
 * and validation requires code and name before the base rules run.
 */
#include "finance/forms/FrmFPG.h"

#include "core/AppContext.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/MoneyEdit.h"
#include "finance/PaymentTables.h"
#include "finance/forms/CodeChoice.h"
#include "finance/forms/FormFields.h"
#include "orders/SystemRow.h"

#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace zc::finance {

namespace {

core::RegisterTableDef fpgTableDef() {
    core::RegisterTableDef d;
    d.table = QStringLiteral("fpg");
    d.keyColumns = {QStringLiteral("codigo")};
    d.orderBy = QStringLiteral("codigo");
    // dc has no editor on the form; it is written only through this insert default.
    d.insertDefaults = {{QStringLiteral("dc"), QStringLiteral("C")}};
    return d;
}

}  // namespace

TFrmFPG::TFrmFPG(core::AppContext& ctx, QWidget* parent)
    : core::TFrmManPageControl(ctx, std::make_unique<core::RegisterTable>(ctx.db(), fpgTableDef()), parent) {
    setObjectName(QStringLiteral("FrmFPG"));
    setWindowTitle(QStringLiteral("Cadastro de Formas de Pagto"));
    setGridColumns({report::col(QStringLiteral("codigo"), QStringLiteral("Código"), 50),
                    report::col(QStringLiteral("nome"), QStringLiteral("Nome"), 200),
                    report::col(QStringLiteral("tipopg"), QStringLiteral("Tipo"), 40),
                    report::col(QStringLiteral("ctarec"), QStringLiteral("A Prazo"), 50).text([](const report::RowRef& r) {
                        // ctarec and ativo are stored as numbers, and any nonzero value is shown
                        // as "Sim".
                        return r.value(QStringLiteral("ctarec")).toInt() ? QStringLiteral("Sim") : QStringLiteral("Não");
                    }),
                    report::col(QStringLiteral("conta"), QStringLiteral("Conta"), 80),
                    report::col(QStringLiteral("ativo"), QStringLiteral("Ativo"), 40).text([](const report::RowRef& r) {
                        return r.value(QStringLiteral("ativo")).toInt() ? QStringLiteral("Sim") : QStringLiteral("Não");
                    })});
    db::Connection& db = ctx.db();
    QWidget* f = ficha();
    QFormLayout* form = fichaLayout();
    DBFPG = NewTextField(f, "DBFPG", 2, true);
    DBFPG->setToolTip(QStringLiteral("Digite o código da Forma de Pagto"));
    form->addRow(QStringLiteral("Código:"), DBFPG);
    DBNome = NewTextField(f, "DBNome", 30, true);
    form->addRow(QStringLiteral("Nome:"), DBNome);
    DBParc = new CodeChoice({{QStringLiteral("S"), QStringLiteral("Sim")}, {QStringLiteral("N"), QStringLiteral("Não")}}, false, f);
    DBParc->setObjectName(QStringLiteral("DBParc"));
    form->addRow(QStringLiteral("Parcelamento:"), DBParc);
    DBTipopg = new CodeChoice({{QStringLiteral("R$"), QStringLiteral("Reais")},
                               {QStringLiteral("CH"), QStringLiteral("Cheque")},
                               {QStringLiteral("CC"), QStringLiteral("Cartão")},
                               {QStringLiteral("CB"), QStringLiteral("Créd Bancário")},
                               {QStringLiteral("OU"), QStringLiteral("Outros")}},
                              false, f);
    DBTipopg->setObjectName(QStringLiteral("DBTipopg"));
    form->addRow(QStringLiteral("Tipo Pagto:"), DBTipopg);
    DBCtaRec = new CodeChoice({{QStringLiteral("0"), QStringLiteral("A Vista")}, {QStringLiteral("1"), QStringLiteral("A Prazo")}},
                              true, f);
    DBCtaRec->setObjectName(QStringLiteral("DBCtaRec"));
    form->addRow(QStringLiteral("Contas a Receber:"), DBCtaRec);
    DBConta = new core::CodeTableLookup(db, QStringLiteral("conta"), QStringLiteral("Conta Corrente"), f, 9);
    DBConta->setObjectName(QStringLiteral("DBConta"));
    LblConta = new QLabel(QStringLiteral("Conta Corrente:"), f);
    form->addRow(LblConta, DBConta);
    // The account is hidden where the installation does not keep bank accounts on payments.
    const QString obs = orders::BaseObs(db);
    // The size check comes first, so an empty or one-character value keeps the account visible. A
    // second character of 'A', as in "XA", hides it.
    const bool accountShown = !(obs.size() > 1 && obs.at(1) == QLatin1Char('A'));
    LblConta->setVisible(accountShown);
    DBConta->setVisible(accountShown);
    DBPrazo1 = NewTextField(f, "DBPrazo1", 4);
    // Terms are whole days from 0 to 9999, which also fits the four-character width.
    DBPrazo1->setValidator(new QIntValidator(0, 9999, DBPrazo1));
    DBPrazo2 = NewTextField(f, "DBPrazo2", 4);
    DBPrazo2->setValidator(new QIntValidator(0, 9999, DBPrazo2));
    form->addRow(QStringLiteral("Prazo de Recebimento (em dias) 1 parcela:"), DBPrazo1);
    form->addRow(QStringLiteral("Prazo de Recebimento (em dias) 2 ou mais:"), DBPrazo2);
    DBTaxa1 = new core::MoneyEdit(f);
    DBTaxa1->setObjectName(QStringLiteral("DBTaxa1"));
    DBTaxa2 = new core::MoneyEdit(f);
    DBTaxa2->setObjectName(QStringLiteral("DBTaxa2"));
    form->addRow(QStringLiteral("Taxa da Administradora % 1 parcela:"), DBTaxa1);
    form->addRow(QStringLiteral("Taxa da Administradora % 2 ou mais:"), DBTaxa2);
    DBTextoECF = NewTextField(f, "DBTextoECF", 14);
    form->addRow(QStringLiteral("Texto Cupom Fiscal:"), DBTextoECF);
    DBTpag = new core::CodeTableLookup(db, QStringLiteral("fpgnfe"), QStringLiteral("Código FPG"), f, 2);
    DBTpag->setObjectName(QStringLiteral("DBTpag"));
    form->addRow(QStringLiteral("Código FPG:"), DBTpag);
    DBTband = new core::CodeTableLookup(db, QStringLiteral("opnfe"), QStringLiteral("Operadora"), f, 2);
    DBTband->setObjectName(QStringLiteral("DBTband"));
    form->addRow(QStringLiteral("Operadora:"), DBTband);
    DBCnpjCred = NewTextField(f, "DBCnpjCred", 14);
    form->addRow(QStringLiteral("CNPJ Int Pgto:"), DBCnpjCred);
    DBCnpjInterm = NewTextField(f, "DBCnpjInterm", 14);
    form->addRow(QStringLiteral("CNPJ MktPlace:"), DBCnpjInterm);
    DBLojaMkt = NewTextField(f, "DBLojaMkt", 60);
    form->addRow(QStringLiteral("Código Loja:"), DBLojaMkt);
    DBAtivo = new CodeChoice({{QStringLiteral("1"), QStringLiteral("Sim")}, {QStringLiteral("0"), QStringLiteral("Não")}}, true, f);
    DBAtivo->setObjectName(QStringLiteral("DBAtivo"));
    form->addRow(QStringLiteral("Ativo:"), DBAtivo);

    bindField(QStringLiteral("codigo"), DBFPG);
    bindField(QStringLiteral("nome"), DBNome);
    bindField(QStringLiteral("parc"), DBParc);
    bindField(QStringLiteral("tipopg"), DBTipopg);
    bindField(QStringLiteral("ctarec"), DBCtaRec);
    bindField(QStringLiteral("conta"), DBConta);
    bindField(QStringLiteral("prazo1"), DBPrazo1);
    bindField(QStringLiteral("prazo2"), DBPrazo2);
    bindField(QStringLiteral("taxa1"), DBTaxa1);
    bindField(QStringLiteral("taxa2"), DBTaxa2);
    bindField(QStringLiteral("textoecf"), DBTextoECF);
    bindField(QStringLiteral("tpag"), DBTpag);
    bindField(QStringLiteral("tband"), DBTband);
    bindField(QStringLiteral("cnpj_credenciadora"), DBCnpjCred);
    bindField(QStringLiteral("cnpj_intermediadora"), DBCnpjInterm);
    bindField(QStringLiteral("loja_mkt"), DBLojaMkt);
    bindField(QStringLiteral("ativo"), DBAtivo);

    // What a method means (kind, terms, receivable or not) is changed by the support role only.
    m_support = HasSupportRole(db, ctx.session().vUsuario);
    BtnIncluir->setEnabled(m_support);
    BtnExcluir->setEnabled(m_support);
}

bool TFrmFPG::Incluir() {
    if (!core::TFrmManPageControl::Incluir()) return false;
    // Defaults for a new method: active, installments allowed, "R$" kind, and not a receivable
    // (0). Users without the support role get these saved unchanged, because the editors below are
    // disabled for them.
    DBAtivo->setChoice(1);
    DBParc->setChoice(QStringLiteral("S"));
    DBTipopg->setChoice(QStringLiteral("R$"));
    DBCtaRec->setChoice(0);
    DBFPG->setEnabled(true);
    for (QWidget* w : std::initializer_list<QWidget*>{DBParc, DBCtaRec, DBTipopg, DBPrazo1, DBPrazo2, DBTextoECF})
        w->setEnabled(m_support);
    DBFPG->setFocus();
    return true;
}

bool TFrmFPG::Alterar() {
    if (!core::TFrmManPageControl::Alterar()) return false;
    // The code is the key, so it is locked while editing an existing method.
    DBFPG->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{DBParc, DBCtaRec, DBTipopg, DBPrazo1, DBPrazo2, DBTextoECF})
        w->setEnabled(m_support);
    return true;
}

bool TFrmFPG::Excluir() {
    // The usage check runs only when a row is selected. Otherwise the base Excluir handles the
    // empty case itself.
    if (Tabela() && !Tabela()->isEmpty() && currentRow() >= 0) {
        const QString code = currentRecord().value(QStringLiteral("codigo")).toString().trimmed();
        if (PaymentMethodInUse(m_ctx.db(), code)) {
            core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção:"),
                              QStringLiteral("Há movimentação com esta forma de pagto. Não é possível excluí-la"));
            return false;
        }
    }
    return core::TFrmManPageControl::Excluir();
}

std::vector<core::TFrmManutencao::Problem> TFrmFPG::validar() const {
    // Either empty field yields one problem attached to DBFPG, even when only the name is missing.
    // The base validation runs only once both are filled.
    if (DBFPG->text().trimmed().isEmpty() || DBNome->text().trimmed().isEmpty())
        return {{DBFPG, QStringLiteral("Os campos Código e Nome são obrigatórios")}};
    return core::TFrmManPageControl::validar();
}

}  // namespace zc::finance
