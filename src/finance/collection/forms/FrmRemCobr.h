#pragma once
// "Remessa de Cobrança": selects the orders with overdue instalments of a period, writes them to the
// collection agency's remittance file and, on "Gravar", marks the instalments sent as in collection.
// One dialog makes one selection.

#include "core/forms/FrmPerg.h"
#include "finance/collection/CollectionRemittance.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace zc::core { class DateEdit; }

namespace zc::finance {

class PersonChoice;

class TFrmRemCobr : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmRemCobr(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnFiltrarClick();
    void BtnOKClick();
    void BtnGravarClick();
    void done(int r) override;

    PersonChoice* Pessoa;
    core::DateEdit *EdtInicio, *EdtFim;
    QPushButton *BtnFiltrar, *BtnGravar;
    QLabel *QtdeAtr, *ValorAtr, *QtdeAtr2, *ValorAtr2, *QtdeNvc, *ValorNvc, *Qtde, *Valor, *Total, *LblOp;
    QComboBox* PadraoArq;
    QLineEdit* NomeArq;
    QToolButton* BtnSelArq;
    QProgressBar* Barra1;

private:
    void setSelecting(bool on);
    RemittanceSelection m_sel;
    bool m_haveSelection = false;
    QString m_written;   // the file this dialog wrote
};

}  // namespace zc::finance
