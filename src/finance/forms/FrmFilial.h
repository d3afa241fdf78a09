#pragma once
// "Cadastro de Filiais": the firm's branches (parties of kind "X"), with the state's municipality list,
// the CNPJ and state-registration checks, and the delete rules; also the branch picker of other screens.

#include "core/forms/FrmManPageControl.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace zc::finance {

class TFrmFilial : public core::TFrmManPageControl {
    Q_OBJECT
public:
    explicit TFrmFilial(core::AppContext& ctx, QWidget* parent = nullptr);

    bool Incluir() override;
    bool Alterar() override;
    bool Excluir() override;
    bool Confirmar() override;
    void MostraCidade();
    void DBEstadoChange();

    QLineEdit *DBCodigo, *DBNome, *DBRazSocial, *DBCgc, *DBInscr, *DBEndereco, *DBNum, *DBComplemento, *DBBairro;
    QComboBox* DBEstado;
    QComboBox* DBCidade;      // the municipalities of the state; the free city name for "EX"
    QLineEdit *DBCep, *DBTelCom, *DBFax, *DBContato, *DBEmail, *DBFiliacao;
    QLabel* LblFiliacao;

protected:
    void showEvent(QShowEvent* e) override;
    QVariantMap collectValues() const override;
    void loadEditors(const QVariantMap& row) override;

private:
    bool m_mayEdit = false;
};

}  // namespace zc::finance
