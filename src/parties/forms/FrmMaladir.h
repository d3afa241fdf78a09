#pragma once
// "Mala Direta" (customers with sales in a period) and "Mala Direta - Clientes em Dia" (customers who
// paid every credit instalment due): the criteria; "&Visualizar" selects the customers
// (SelectMailCustomers) and opens the label form on them; "&Limpar" empties the criteria.

#include "core/forms/FrmModFiltro.h"
#include "parties/DirectMail.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace zc::core {
class CodeTableLookup;
class DateEdit;
class SellerLookup;
}

namespace zc::parties {

class TFrmEtiqCli;

class TFrmMaladir : public core::TFrmModFiltro {
    Q_OBJECT
public:
    TFrmMaladir(core::AppContext& ctx, MailMode mode, QWidget* parent = nullptr);

    void BtnVisClick() override;   // runs the selection
    void BtnImpClick() override;   // "&Limpar"

    QLineEdit *CodInicio, *CodFim, *NomeInicio, *NomeFim, *Cidade, *UF;
    QRadioButton *OrdemNome, *OrdemCep, *PessoaAmbos, *PessoaF, *PessoaJ;
    core::CodeTableLookup *Espec, *DBTipoCLi;
    core::SellerLookup* EdtVend;
    QLabel *LblEspec, *LbTipoCli, *LblVend, *LbPeriodo;
    QComboBox *Dia, *Mes;
    QCheckBox *ComEmail, *DtUltVenda;
    core::DateEdit *dtInicio, *dtFim;

    // Called with the label form before it is shown (tests drive it from here).
    std::function<void(TFrmEtiqCli&)> onLabelForm;

private:
    MailCriteria mailCriteria() const;
    MailMode m_mode;
};

void OpenDirectMail(core::AppContext& ctx, QWidget* parent, MailMode mode);

}  // namespace zc::parties
