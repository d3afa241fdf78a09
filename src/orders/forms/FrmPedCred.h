#pragma once
// "Venda Crediário": the credit sale of a seller to a customer named by CPF/CNPJ and linked to a
// school. A reduced counter form: customer by document, seller, school, date, lines, payment, and the
// order without a fiscal document (the fiscal-document buttons wait for issuing). One form serves
// sale after sale: each saved sale clears it for the next.

#include "core/PaymentWorkSet.h"
#include "core/ProductSearch.h"
#include "orders/OrderEngine.h"

#include <QDate>
#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

namespace zc::core {
class AppContext;
class DateEdit;
class Interaction;
class MoneyEdit;
}

namespace zc::invoicing { class TFrmNFE; }

namespace zc::orders {

class TFrmPedCred : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPedCred(core::AppContext& ctx, QWidget* parent = nullptr);
    ~TFrmPedCred() override;

    // Several products found: the product picker returns the chosen one (connected by the program).
    std::function<std::optional<core::ProductSearchRow>(const QList<core::ProductSearchRow>&, bool supplierDoc)>
        productPicker;

    OrderEngine& engine() { return *m_engine; }
    // The program's invoicing service (connected by the program); NF-e and NFC-e wait for it.
    std::function<invoicing::TFrmNFE*()> invoicing;
    void BtnNFClick(QPushButton* sender);
    bool EmiteNotaCred(const QString& tipo);
    // The CF-e SAT: the sale saved with its fiscal record waiting for the companion SAT service.
    void BtnCupomClick();
    bool EmiteSATCred();

    QString vOp = QStringLiteral("N"), vCF, vUF, vFJ, vFPG, vCFOP, vNatOP, vOBSNF;
    int vParc = 1;
    int vKit = 0;
    Money vSaldo_Aberto, vCredCliente;
    QDate vDtEmissao, vDtFat;
    core::AxPgto AxPgto;
    bool Contribuinte = false;

    void MECPFCNPJExit();
    bool PreencheCliente();
    void BtnPesqtitClick();
    void BtnIncluirClick();
    void BtnAltClick();
    void BtnExcluirClick();
    void BtnDescClick();
    void DBFpgChange();
    void DBVendedorChange();
    bool ValidaPedCred(const QString& acao);
    bool Faturamento();
    bool GravarPedCred(int& nped);
    bool BtnXClick();
    void LimpaForm();
    void MostraTotais();

    QLineEdit* MECPFCNPJ;
    QPushButton* BtnCliente;
    QLabel *LbNome, *LbEndereco, *LbCidade, *LbUF, *LblSaldo, *LbSPC, *LbCobranca;
    QComboBox* DBVendedor;
    QComboBox* DBInstituicao;
    core::DateEdit* DtDocto;
    QLineEdit *EdtCod, *EdtAutor, *EdtTit;
    QRadioButton *RBInicio, *RBChave;
    QPushButton* BtnPesqtit;
    core::MoneyEdit* EdtPrUnit;
    core::MoneyEdit* EdtDesc;
    QSpinBox* EdtQtde;
    QPushButton* BtnIncluir;
    QTableWidget* Grid;
    QLabel *TQtde, *TBruto, *TLiq, *TOutros, *TNF;
    QComboBox* DBFpg;
    QSpinBox* DBParc;
    QPlainTextEdit* MemoObs;
    QPushButton *BtnPesq, *BtnAlt, *BtnExcluir, *BtnDesc, *BtnCompl, *BtnNF, *btnNFCe, *BtnCupom, *BtnX, *BtnSair;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void buildLayout();
    void fillGrid();
    void limpaInclusao();
    void proposePrice(const core::ProductSearchRow& p);
    void fillLabels(const QString& code);

    core::AppContext& m_ctx;
    std::unique_ptr<OrderEngine> m_engine;
    std::unique_ptr<core::Interaction> m_ui;
    std::optional<core::ProductSearchRow> m_found;
    QString m_lastDocument;
    double m_comissao = 0;
    bool m_dirty = false;
};

}  // namespace zc::orders
