/*
 * Maintains branches, stored as cliforn rows with tipo 'X', through the base page-control form.
 * The key is codigo plus tipo, and inserts are forced to tipo 'X'. Most editors are bound to
 * columns directly. State and city are handled by hand: collectValues adds estado, codmun and
 * cidade and returns them through BranchSaveValues, and loadEditors fills the state and the city
 * list. The edit right m_mayEdit is read once and applied to the buttons when the form is shown.
 * Confirmar checks BranchSaveProblem before the base save, and Excluir replaces the base deletion
 * with BranchDeleteRefusal, a confirmation and DeleteBranch.
 */
#include "finance/forms/FrmFilial.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/UserMessageError.h"
#include "core/widgets/Messages.h"
#include "finance/BranchRegister.h"
#include "finance/forms/FormFields.h"
#include "parties/forms/FormParts.h"
#include "platform/db/Query.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace zc::finance {

namespace {

core::RegisterTableDef filialTableDef() {
    core::RegisterTableDef d;
    d.table = QStringLiteral("cliforn");
    d.keyColumns = {QStringLiteral("codigo"), QStringLiteral("tipo")};
    d.orderBy = QStringLiteral("codigo");
    // The condition and its parameter keep rows of any other tipo out of the list.
    d.condition = QStringLiteral("tipo = :tipo");
    d.params = {{QStringLiteral(":tipo"), QStringLiteral("X")}};
    d.insertDefaults = {{QStringLiteral("tipo"), QStringLiteral("X")}};
    return d;
}

}  // namespace

TFrmFilial::TFrmFilial(core::AppContext& ctx, QWidget* parent)
    : core::TFrmManPageControl(ctx, std::make_unique<core::RegisterTable>(ctx.db(), filialTableDef()), parent) {
    setObjectName(QStringLiteral("FrmFilial"));
    setWindowTitle(QStringLiteral("Cadastro de Filiais"));
    setGridColumns({report::col(QStringLiteral("codigo"), QStringLiteral("Código"), 70),
                    report::col(QStringLiteral("nome"), QStringLiteral("Nome"), 300),
                    report::col(QStringLiteral("telcom"), QStringLiteral("Telefone"), 110)});
    QWidget* f = ficha();
    QFormLayout* lay = fichaLayout();
    // The helper creates the field, adds its form row and binds it to the column in one step.
    // Estado and cidade are not built this way, so collectValues and loadEditors carry them.
    auto text = [&](const char* name, int width, bool upper, const QString& label, const char* column) {
        QLineEdit* e = NewTextField(f, name, width, upper);
        lay->addRow(label, e);
        bindField(QString::fromLatin1(column), e);
        return e;
    };
    DBCodigo = text("DBCodigo", 8, true, QStringLiteral("Código:"), "codigo");
    // The code can be typed only during Incluir, which enables it; it stays locked otherwise.
    DBCodigo->setEnabled(false);
    DBNome = text("DBNome", 70, true, QStringLiteral("Nome:"), "nome");
    DBRazSocial = text("DBRazSocial", 70, true, QStringLiteral("Razão Social:"), "razsocial");
    DBCgc = text("DBCgc", 18, false, QStringLiteral("CNPJ/CPF:"), "cgc");
    DBInscr = text("DBInscr", 18, true, QStringLiteral("Inscr:"), "inscr");
    DBInscr->setToolTip(QStringLiteral("Digite o RG, IE(Inscrição Estadual) ou Passaporte"));
    DBEndereco = text("DBEndereco", 70, true, QStringLiteral("Endereço:"), "endereco");
    DBNum = text("DBNum", 10, true, QStringLiteral("Número:"), "num");
    DBComplemento = text("DBComplemento", 100, true, QStringLiteral("Complemento:"), "complemento");
    DBBairro = text("DBBairro", 50, true, QStringLiteral("Bairro:"), "bairro");
    DBEstado = parties::StateCombo(f);
    DBEstado->setObjectName(QStringLiteral("DBEstado"));
    lay->addRow(QStringLiteral("Estado:"), DBEstado);
    DBCidade = new QComboBox(f);
    DBCidade->setObjectName(QStringLiteral("DBCidade"));
    DBCidade->setEditable(true);
    lay->addRow(QStringLiteral("Cidade:"), DBCidade);
    DBCep = text("DBCep", 9, false, QStringLiteral("CEP:"), "cep");
    DBTelCom = text("DBTelCom", 15, false, QStringLiteral("Telefone 1"), "telcom");
    DBFax = text("DBFax", 15, false, QStringLiteral("Fax:"), "fax");
    DBContato = text("DBContato", 25, true, QStringLiteral("Contato:"), "contato");
    DBEmail = NewTextField(f, "DBEmail", 50, false);
    lay->addRow(QStringLiteral("E-mail:"), DBEmail);
    bindField(QStringLiteral("email"), DBEmail);
    DBFiliacao = NewTextField(f, "DBFiliacao", 15, true);
    DBFiliacao->setToolTip(QStringLiteral("Digite o código da empresa como depositante em Depósito Fechado"));
    LblFiliacao = new QLabel(QStringLiteral("Depositante"), f);
    lay->addRow(LblFiliacao, DBFiliacao);
    bindField(QStringLiteral("filiacao"), DBFiliacao);
    connect(DBEstado, &QComboBox::activated, this, [this] { DBEstadoChange(); });
    // True only when the logged user has a us row with editafil = 1; any other case leaves the
    // register view-only.
    m_mayEdit = ctx.db().exists(QStringLiteral("SELECT 1 FROM us WHERE nome = :n AND editafil = 1"),
                                {{QStringLiteral(":n"), ctx.session().vUsuario}});
}

void TFrmFilial::showEvent(QShowEvent* e) {
    core::TFrmManPageControl::showEvent(e);
    // In pick mode the base's buttons are left as they are.
    if (isPickMode()) return;
    // Without the right to edit branches the register only shows them.
    BtnAlterar->setVisible(m_mayEdit);
    BtnExcluir->setVisible(m_mayEdit);
    BtnVisualizar->setVisible(!m_mayEdit);
    EdtPesquisa->setFocus();
}

QVariantMap TFrmFilial::collectValues() const {
    QVariantMap r = core::TFrmManPageControl::collectValues();
    const QString uf = DBEstado->currentText().trimmed();
    r[QStringLiteral("estado")] = uf.isEmpty() ? QVariant() : QVariant(uf);
    // A state of "EX" always stores no municipality code, and a chosen code of 0 or less is also
    // stored as null. The typed city name is cut to 50 characters.
    const int code = uf == QLatin1String("EX") ? 0 : parties::ChosenCityCode(DBCidade);
    r[QStringLiteral("codmun")] = code > 0 ? QVariant(code) : QVariant();
    r[QStringLiteral("cidade")] = DBCidade->currentText().trimmed().left(50);
    // The map returned here is what the base save writes, after BranchSaveValues has adjusted it.
    return BranchSaveValues(r);
}

void TFrmFilial::loadEditors(const QVariantMap& row) {
    core::TFrmManPageControl::loadEditors(row);
    DBEstado->setCurrentText(row.value(QStringLiteral("estado")).toString().trimmed());
    parties::FillCities(DBCidade, m_ctx.db(), DBEstado->currentText(), row.value(QStringLiteral("codmun")).toInt(),
                        row.value(QStringLiteral("cidade")).toString().trimmed());
    // The depositor field belongs only to the branch coded "DP" and is hidden for every other
    // code.
    const bool dp = row.value(QStringLiteral("codigo")).toString().trimmed() == QLatin1String("DP");
    LblFiliacao->setVisible(dp);
    DBFiliacao->setVisible(dp);
}

void TFrmFilial::DBEstadoChange() {
    const QString uf = DBEstado->currentText().trimmed();
    if (uf.isEmpty()) return;
    // Any state other than "EX" with no municipalities found is rejected and reset to the first
    // entry. A valid state refills the cities with none selected.
    if (uf != QLatin1String("EX") && core::OpenMunicipalityByName(m_ctx.db(), uf).isEmpty()) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Atenção!"), QStringLiteral("Digite um estado válido."));
        DBEstado->setCurrentIndex(0);
        DBEstado->setFocus();
        return;
    }
    parties::FillCities(DBCidade, m_ctx.db(), uf, 0, QString());
}

void TFrmFilial::MostraCidade() {
    const QVariantMap r = currentRecord();
    const QString uf = r.value(QStringLiteral("estado")).toString().trimmed();
    const QString city = r.value(QStringLiteral("cidade")).toString().trimmed();
    // When FillCities reports the stored city as not found, the user is told, and the list is
    // refilled for the state with no selection.
    if (!parties::FillCities(DBCidade, m_ctx.db(), uf, r.value(QStringLiteral("codmun")).toInt(), city)) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), parties::CityNotFoundMessage(city));
        parties::FillCities(DBCidade, m_ctx.db(), uf, 0, QString());
        DBCidade->setFocus();
    }
}

bool TFrmFilial::Incluir() {
    if (!core::TFrmManPageControl::Incluir()) return false;
    DBCodigo->setEnabled(true);
    DBCodigo->setFocus();
    // A new record has no code yet, so the depositor field starts hidden.
    LblFiliacao->hide();
    DBFiliacao->hide();
    return true;
}

bool TFrmFilial::Alterar() {
    if (!core::TFrmManPageControl::Alterar()) return false;
    DBCodigo->setEnabled(false);
    MostraCidade();
    return true;
}

bool TFrmFilial::Confirmar() {
    // Outside an edit, the base decides what Confirmar does.
    if (!isEditing()) return core::TFrmManPageControl::Confirmar();
    QString field;
    const QString problem = BranchSaveProblem(collectValues(), &field);
    if (!problem.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), problem);
        // The field named by BranchSaveProblem chooses the focus target. Any name other than
        // estado, codmun or cgc lands on DBInscr.
        QWidget* focus = field == QLatin1String("estado") ? static_cast<QWidget*>(DBEstado)
                         : field == QLatin1String("codmun") ? static_cast<QWidget*>(DBCidade)
                         : field == QLatin1String("cgc")    ? static_cast<QWidget*>(DBCgc)
                                                            : static_cast<QWidget*>(DBInscr);
        focus->setFocus();
        return false;
    }
    // The record goes with the CNPJ as digits and the columns the register sets itself (collectValues).
    if (!core::TFrmManPageControl::Confirmar()) return false;
    DBCodigo->setEnabled(false);
    return true;
}

bool TFrmFilial::Excluir() {
    // With no selected row, the base Excluir handles the message.
    if (currentRow() < 0) return core::TFrmManPageControl::Excluir();
    const QString codigo = currentRecord().value(QStringLiteral("codigo")).toString().trimmed();
    const QString refusal = BranchDeleteRefusal(m_ctx, codigo);
    if (!refusal.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção:"), refusal);
        return false;
    }
    // Refusals are checked before asking, so the user is only asked about a deletable branch.
    // After DeleteBranch the list is reloaded and the selection moves to the first row, or to -1
    // when empty.
    if (!core::askYesNo(this, QStringLiteral("Atenção:"), QString::fromUtf8(branch_msg::kAskDelete))) return false;
    DeleteBranch(m_ctx, codigo);
    m_tabela->reload();
    listReloaded();
    setCurrentRow(m_tabela->isEmpty() ? -1 : 0);
    return true;
}

}  // namespace zc::finance
