#pragma once
// "Recebimentos": instalments of the branch received, expected or both, over a period of bank credit,
// due or invoice issue date; as a report grouped by date or payment form (summarised on request), as
// the fixed-width file of receipts per paying source, or as a spreadsheet.

#include "finance/ReceivableReports.h"
#include "finance/forms/FrmRecFiltro.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zc::core { class DateEdit; class PartyLookup; class LookupField; class MoneyEdit; }

namespace zc::finance {

class TFrmReceb : public TFrmRecFiltro {
    Q_OBJECT
public:
    explicit TFrmReceb(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnFiltrarClick();
    void BtnImpClick() override;     // "&Relatório": preview
    void BtnVisClick() override;     // "&Arq TXT"
    void BtnXLSClick();
    void BtnLimparClick();

    core::DateEdit *EdtInicio, *EdtFim, *DtInicial;
    QComboBox *TpData, *Tipo, *DbFPG, *DBSetBol, *DBConta, *RBTpValor, *TpGrupo;
    core::PartyLookup* DBCF;
    core::LookupField* EdtVend;
    QLineEdit *DBNFiscal, *DBNDocto, *DBAut;
    core::MoneyEdit* DBValor;
    QCheckBox *SoDesconto, *SoJuros, *Resumido;
    QPushButton *BtnFiltrar, *BtnXLS, *BtnLimpar;
    QLabel* LblQtde;

    const report::RowSet& result() const { return m_rows; }

private:
    ReceiptsFilter filter() const;
    void clearResult();
    report::RowSet m_rows;
    ReceiptsFilter m_used;
    bool m_queried = false;
};

}  // namespace zc::finance
