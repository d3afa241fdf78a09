#pragma once
// "Cadastro de Formas de Pagto": the payment methods. Only the support role includes and deletes
// methods or changes their kind, terms and coupon text; everybody else keeps name, account, fees, NF-e
// codes, marketplace data and the active flag.

#include "core/forms/FrmManPageControl.h"

class QLabel;
class QLineEdit;

namespace zc::core {
class CodeTableLookup;
class MoneyEdit;
}

namespace zc::finance {

class CodeChoice;

class TFrmFPG : public core::TFrmManPageControl {
    Q_OBJECT
public:
    explicit TFrmFPG(core::AppContext& ctx, QWidget* parent = nullptr);

    bool Incluir() override;
    bool Alterar() override;
    bool Excluir() override;

    QLineEdit* DBFPG;
    QLineEdit* DBNome;
    CodeChoice* DBParc;
    CodeChoice* DBTipopg;
    CodeChoice* DBCtaRec;
    QLabel* LblConta;
    core::CodeTableLookup* DBConta;
    QLineEdit *DBPrazo1, *DBPrazo2;
    core::MoneyEdit *DBTaxa1, *DBTaxa2;
    QLineEdit* DBTextoECF;
    core::CodeTableLookup* DBTpag;
    core::CodeTableLookup* DBTband;
    QLineEdit *DBCnpjCred, *DBCnpjInterm, *DBLojaMkt;
    CodeChoice* DBAtivo;

protected:
    std::vector<Problem> validar() const override;

private:
    bool m_support = false;
};

}  // namespace zc::finance
