#pragma once
// "Contratos de Direito Autoral": one contract per product with the authors who receive royalties,
// their percentage and settlement period. A new contract's author lines are kept until the contract
// is saved and written with it; an existing contract's lines are written by their own OK.

#include "core/forms/FrmManPageControl.h"

class QLineEdit;
class QRadioButton;
class QToolButton;

namespace zc::core {
class DateEdit;
class PartyLookup;
}

namespace zc::parties {

class SubRecordTab;

class TFrmCtDirAut : public core::TFrmManPageControl {
    Q_OBJECT
public:
    explicit TFrmCtDirAut(core::AppContext& ctx, QWidget* parent = nullptr);

    bool Incluir() override;
    bool Alterar() override;
    void Visualizar() override;
    bool Confirmar() override;
    void Cancelar() override;
    void BtnProdClick();
    void BtnAutorClick();

    QLineEdit *DBContrato, *DBNbook, *DBNome;
    core::DateEdit* DBDtCad;
    QRadioButton *RbAtivo, *RbInativo;
    QToolButton* BtnProd;
    SubRecordTab* Autores;
    core::PartyLookup* LkAutor;
    QToolButton* BtnAutor;

protected:
    QVariantMap collectValues() const override;
    void loadEditors(const QVariantMap& row) override;
    std::vector<Problem> validar() const override;

private:
    void AbreAutor(bool novo);
};

}  // namespace zc::parties
