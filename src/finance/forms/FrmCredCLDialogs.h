#pragma once
// The two dialogs of the credit control: a manual credit ("Crédito de Cliente - INCLUSÃO" /
// "ALTERAÇÃO") and the commitment of a credit to a receivable ("Crédito de Clientes - Movimentação
// Financeira").

#include "core/forms/FrmPerg.h"
#include "finance/CustomerCredits.h"
#include "platform/report/RowSet.h"
#include "platform/types/Money.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace zc::core {
class DateEdit;
class MoneyEdit;
class PartyLookup;
class QueryGrid;
}

namespace zc::finance {

class TFrmCredCL3 : public core::TFrmPerg {
    Q_OBJECT
public:
    TFrmCredCL3(core::AppContext& ctx, bool change, QWidget* parent = nullptr);
    bool BtnOKClick();
    // The credit as typed.
    ManualCredit credit() const;

    core::PartyLookup* EdtCF;
    QLineEdit* DBNF;
    core::DateEdit* DBData;
    core::MoneyEdit* DBValor;
    QLineEdit* DBDescricao;
    QLineEdit* DBFilial;
};

class TFrmCredCL2 : public core::TFrmPerg {
    Q_OBJECT
public:
    TFrmCredCL2(core::AppContext& ctx, int creditNreg, const QString& filial, QWidget* parent = nullptr);

    void pick(int row);
    void CredUtilExit();
    void BtnGravarClick();

    QLabel* LblFornecedor;
    QLabel* LblCredito;
    QStackedWidget* Pages;
    core::QueryGrid* Grid;
    QLabel* LblEntry;
    QLabel* LblLiquido;
    core::MoneyEdit* CredUtil;
    QPushButton* BtnGravar;

private:
    void loadCandidates();
    int m_credit;
    QString m_filial;
    int m_fin = 0;
    Money m_vlvencto, m_vlacresc, m_vldesc, m_committed, m_creditValue;
};

}  // namespace zc::finance
