#pragma once
// "Inadimplência": the open bank slips of the sales (detailed), or per due date or seller how much of
// the sales' instalments was received and how much is overdue on slips (summary); report or sheet.

#include "finance/ReceivableReports.h"
#include "finance/forms/FrmRecFiltro.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zc::core { class DateEdit; class PartyLookup; class LookupField; }

namespace zc::finance {

class TFrmInadimp : public TFrmRecFiltro {
    Q_OBJECT
public:
    explicit TFrmInadimp(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnFiltrarClick();
    void BtnImpClick() override;     // "&Relatório"
    void BtnVisClick() override;     // "&Planilha"
    void BtnLimparClick();
    QString Titulo() const;
    QString SubTitulo() const;

    core::DateEdit *EdtInicio, *EdtFim;
    QComboBox *TpData, *TpGrupo, *Fpg;
    core::PartyLookup* DBCF;
    core::LookupField* EdtVend;
    QLineEdit* DBParc;
    QCheckBox* Resumido;
    QPushButton *BtnFiltrar, *BtnLimpar;
    QLabel* LblQtde;

    const report::RowSet& detail() const { return m_rows; }
    const QList<DelinquencySummaryRow>& summary() const { return m_res; }

private:
    void clearResult();
    DelinquencyFilter filter() const;
    report::RowSet m_rows;
    QList<DelinquencySummaryRow> m_res;
    bool m_summary = false;
};

}  // namespace zc::finance
