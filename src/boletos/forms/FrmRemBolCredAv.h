#pragma once
// "Remessa de boletos avulsos" (mode 0): instalments picked by order or customer name and written
// into a Banco do Brasil remittance file. "Baixa de cobrança avulsa" (mode 2): instalments under
// agency collection that were settled or dropped, written into the agency's write-off file.

#include "boletos/SingleRemittance.h"
#include "core/forms/FrmPerg.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zc::core { class QueryGrid; }

namespace zc::boletos {

// "Selecione as parcelas para enviar": the search result; a double click includes one row,
// "Inclui &Todos" every row.
class TFrmAxRem : public core::TFrmPerg {
    Q_OBJECT
public:
    TFrmAxRem(core::AppContext& ctx, int operacao, const QList<PickedInstalment>& found, QList<PickedInstalment>& list,
              QWidget* parent = nullptr);
    void include(int row, bool tell);
    void BtnTodosClick();

    core::QueryGrid* Grid;
    QPushButton* BtnTodos;

private:
    void showRows();
    QList<PickedInstalment> m_found;
    QList<PickedInstalment>& m_list;
};

class TFrmRemBolCredAv : public core::TFrmPerg {
    Q_OBJECT
public:
    TFrmRemBolCredAv(core::AppContext& ctx, int operacao, QWidget* parent = nullptr);

    void BtnFiltrarClick();
    void BtnExcluirClick();
    void BtnGravarClick();
    const QList<PickedInstalment>& list() const { return m_list; }

    QLineEdit* EdPed;
    QLineEdit* EdNome;
    core::QueryGrid* DBGrid;
    QLabel* LbQuant;
    QLabel* Valor;
    QComboBox* DBSetBol;
    QLineEdit* Convenio;
    QLineEdit* Carteira;
    QLineEdit* Variacao;
    QComboBox* Cobranca;
    QCheckBox* Protesto;
    QLineEdit* NomeArq;
    QPushButton* BtnFiltrar;
    QPushButton* BtnExcluir;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void showList();
    int m_operacao;
    QList<SlipAccount> m_accounts;
    QList<PickedInstalment> m_list;
    bool m_shown = false;
};

}  // namespace zc::boletos
