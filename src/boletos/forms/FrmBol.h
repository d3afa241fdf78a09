#pragma once
// "Boleto Bancário" (or "Carnê - Boleto Bancário"): the slips of many customers at once. Step 1 finds
// the open slip receivables of a period and groups them; step 2 marks lines and prints the slips,
// writes the bank's remittance file, records numbers given elsewhere or lists them.

#include "boletos/SlipRun.h"
#include "core/forms/FrmPerg.h"
#include "platform/net/SmtpClient.h"

#include <functional>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace zc::core {
class DateEdit;
class QueryGrid;
}

namespace zc::boletos {

class TFrmUtilBoletos;
class TRIRiBoletoFCFortes;

class TFrmBol : public core::TFrmPerg {
    Q_OBJECT
public:
    TFrmBol(core::AppContext& ctx, bool booklet, QWidget* parent = nullptr);
    ~TFrmBol() override;

    void BtnFiltrarClick();
    void BtnAgruparClick();
    void BtnVoltarClick();
    void BtnTodosClick();
    void toggle(int line);
    void BtnImprimirClick();
    void BtnGravarClick();
    void BtnRelatorioClick();
    void BtnRemessaClick();
    void BtnEmailClick();

    // The user's mail account; "&Email" stays disabled without it.
    std::function<net::MailAccount()> mailAccount;

    const QList<RunSlip>& slips() const { return m_slips; }
    const QList<RunLine>& lines() const { return m_lines; }

    QStackedWidget* Pages;
    QLabel* LblEtapa;
    // Step 1
    core::DateEdit* DtIni;
    core::DateEdit* DtFim;
    QComboBox* TpData;
    QCheckBox* CkTodos;
    QCheckBox* CkReimp;
    QLineEdit* EdtArq;
    QComboBox* Pessoa;
    core::QueryGrid* Grid1;
    QPushButton* BtnFiltrar;
    QPushButton* BtnAgrupar;
    // Step 2
    QComboBox* CbBanco;
    QLabel* LblBanco;
    core::QueryGrid* Grid2;
    QPlainTextEdit* Memo;
    QLabel* LblQtde;
    QLabel* LblValor;
    QPushButton* BtnTodos;
    QPushButton* BtnEmail;
    QPushButton* BtnRelatorio;
    QPushButton* BtnImprimir;
    QPushButton* BtnGravar;
    QPushButton* BtnRemessa;
    QPushButton* BtnVoltar;
    QPushButton* BtnSair;

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::optional<SlipAccount> chosenAccount() const;
    bool needMarkedAndAccount();
    void showLines();
    void finishRun();
    bool m_booklet;
    QList<SlipAccount> m_accounts;
    QList<RunSlip> m_slips;
    QList<RunLine> m_lines;
    int m_qtde = 0;
    Money m_valor;
    std::unique_ptr<TRIRiBoletoFCFortes> m_layout;
    std::unique_ptr<TFrmUtilBoletos> m_engine;
};

}  // namespace zc::boletos
