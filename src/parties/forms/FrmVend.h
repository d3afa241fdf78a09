#pragma once
// "Cadastro de Vendedores": the sellers and, for sellers paid by profile ("Perfil"), their commission
// rules per section, publisher, product and customer. Also the seller picker of other screens:
// DefinirBotoes(false), exec(), then Selecionado and selectedRecord() (active sellers of the branch).

#include "core/forms/FrmManPageControl.h"

#include <array>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace zc::core {
class DateEdit;
class PartyLookup;
}

namespace zc::parties {

class CommissionRuleTab;

class TFrmVend : public core::TFrmManPageControl {
    Q_OBJECT
public:
    explicit TFrmVend(core::AppContext& ctx, QWidget* parent = nullptr);

    bool Incluir() override;
    bool Alterar() override;
    bool Excluir() override;

    QLineEdit *DBCodigo, *DBNome, *DBCtaCorrente, *DBAgencia, *DBMaquina;
    QDoubleSpinBox* DBComissao;
    QSpinBox* DBCodMercos;
    core::DateEdit* DBAdmissao;
    core::PartyLookup* LkCodCliente;
    QComboBox *CbFilial, *CbTipoComissao;
    QRadioButton *RbAtivo, *RbInativo;
    QTabWidget* Tabs;
    QWidget* TabCadastro;
    std::array<CommissionRuleTab*, 4> RuleTabs{};   // % Seção, %Editora, %Produto, %Cliente

protected:
    void showEvent(QShowEvent* e) override;
    std::vector<Problem> validar() const override;
    QVariantMap collectValues() const override;
    void loadEditors(const QVariantMap& row) override;

private:
    void showRuleTabs();
    class SellerTable* table() const;
};

}  // namespace zc::parties
