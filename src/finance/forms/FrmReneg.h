#pragma once
// "Crediário": the collection desk for one customer's store credit paid by bank slip. The open slips
// are listed; interest and fine are added to one or all of them; marked instalments are closed into
// an agreement ("Acordo") paid by new instalments typed in the agreement dialog.

#include "core/forms/FrmPerg.h"
#include "finance/Renegotiation.h"

#include "boletos/SlipAccount.h"
#include "core/LookupRows.h"

#include <functional>
#include <memory>

class QPlainTextEdit;
class QTabWidget;
class QCheckBox;
namespace zc::core { class QueryGrid; }
namespace zc::boletos { class TFrmUtilBoletos; class TRIRiBoletoFCClass; }

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QComboBox;

namespace zc::core { class DateEdit; class MoneyEdit; }

namespace zc::finance {

class TFrmJuros;

// "Acordo - Renegociação de parcelas": the new instalments, which must add up to Valor.
class TFrmFatPos : public core::TFrmPerg {
    Q_OBJECT
public:
    TFrmFatPos(core::AppContext& ctx, Money valor, int nped, QWidget* parent = nullptr);

    enum Col { ColFpg, ColVencto, ColValor, ColCount };
    void BtnIncluirClick();
    void BtnExcluirClick();
    void BtnOKClick();
    QList<AgreementInstalment> rows() const { return m_rows; }

    QTableWidget* Grid;
    QComboBox* DBFpg;
    core::DateEdit* EdtVencto;
    core::MoneyEdit* EdtValor;
    QPushButton *BtnIncluir, *BtnExcluir;
    QLabel* LblValor;

private:
    void fill();
    Money m_valor;
    int m_nped;
    QList<AgreementInstalment> m_rows;
};

class TFrmReneg : public QDialog {
    Q_OBJECT
public:
    explicit TFrmReneg(core::AppContext& ctx, QWidget* parent = nullptr);
    ~TFrmReneg() override;

    enum Col { ColNped, ColCompl, ColNdocto, ColVencto, ColPgto, ColBanco, ColBoleto, ColBase, ColAcresc, ColTotal, ColImp, ColCount };

    void MostraCliente();
    void Filtrar();
    void BtnLimpaCliClick();
    void ToggleMark(int row);
    void BtnTodosClick();
    void BtnJurosClick();
    void BtnJurosCliClick();
    void BtnAcordoClick();
    // The slip run of the marked rows; operacao is "Imprimir", "Visualizar" or "PDF".
    void BtnImpClick(const QString& operacao);
    void chooseAccount(const QString& codigo);
    void BtnGravarClick();
    void BtnCadCliClick();
    // The credit indicator: credit-bureau flag, credit balance or the collection type's advice.
    void ChecaCredito();
    // The PDF written by the last "PDF" run.
    QString lastPdf() const { return m_lastPdf; }

    const QList<RenegRow>& rows() const { return m_rows; }
    Money vltotal() const { return m_vltotal; }

    // How the interest calculator and the agreement dialog are run (tests drive them in place).
    std::function<int(TFrmJuros&)> runJuros;
    std::function<int(TFrmFatPos&)> runAcordo;
    // The print layout of the slips (made when the form is first shown).
    std::function<std::unique_ptr<boletos::TRIRiBoletoFCClass>()> makeLayout;

    QLineEdit* DBCF;
    QPushButton *BtnCF, *BtnLimpaCli, *BtnCadCli, *BtnJuros, *BtnJurosCli, *BtnAcordo, *BtnTodos, *BtnVis, *BtnImp, *BtnEmail, *BtnSair;
    QLabel *LblCF, *LblAtendente, *SPCCRED, *Total;
    QTableWidget* DBGrid1;
    QComboBox *DBSetBol, *CBLayout;
    QLabel *LblSetBol, *LblLayout;
    QPlainTextEdit* Memo1;
    QTabWidget *PG, *ObsPages;
    QWidget *TabBoletos, *TabObs, *TabHist, *TabNovo, *TabObsCli, *TabWhatsApp;
    core::QueryGrid *GrdObs, *GrdWhatsApp;
    QComboBox* CbAssunto;
    QPlainTextEdit *MemoNova, *MemoObsCli;
    QCheckBox* ChkDestaque;
    QPushButton *BtnGravar, *BtnLimpar;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void fillGrid();
    void showTotal();
    void loadNotes();
    void cellEdited(int row, int col);
    bool m_filling = false;
    core::AppContext& m_ctx;
    QString m_cliforn, m_nome;
    QList<RenegRow> m_rows;
    Money m_vltotal;
    core::Party m_customer;
    QList<boletos::SlipAccount> m_accounts;
    std::unique_ptr<boletos::TRIRiBoletoFCClass> m_layout;
    std::unique_ptr<boletos::TFrmUtilBoletos> m_engine;
    QString m_lastPdf;
};

}  // namespace zc::finance
