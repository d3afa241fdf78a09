#pragma once
// "Assinaturas": gathers a subscription contract — the holder (checked as for a sale), the seller, the
// payment, the products priced as a sale, and the gift recipients (delivery addresses of the holder).
// Only the gift recipients are stored; the contract's own buttons have no action yet and stay disabled.

#include <QDialog>
#include <QVariantMap>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;

namespace zc::core { class AppContext; class DateEdit; class MoneyEdit; class PartyLookup; class QueryGrid; class SellerLookup; class CodeTableLookup; }
namespace zc::orders { class OrderEngine; }

namespace zc::commercial {

class TFrmPedAssin : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPedAssin(core::AppContext& ctx, QWidget* parent = nullptr);
    ~TFrmPedAssin() override;

    void TitularChanged();
    void PesquisaProduto();
    // Gift recipients.
    void IncluirPresenteado();
    void AlterarPresenteado();
    void ExcluirPresenteado();
    void EstadoChanged();
    bool GravarPresenteado();
    void SairPresenteado();

    QString vCF() const { return m_vCF; }
    orders::OrderEngine& engine() { return *m_engine; }

    core::PartyLookup* DBTitular;
    QLabel *LblNome, *LblEndereco, *LblContato, *LblCNPJ, *LblReceber, *LblCred, *LblNPed, *LblData, *LblUltVd, *LblDtUltVd,
        *LblVlUltVd;
    core::SellerLookup* DBVendedor;
    QComboBox* DBFpg;
    QSpinBox* DBParc;
    QLabel *LblQtde, *LblBruto, *LblLiq, *LblFrete, *LblTotal;
    QPushButton *BtnPedido, *BtnAlterar, *BtnExcluir, *BtnDesconto, *BtnNFe, *BtnCompl, *BtnSair;
    QTabWidget* PageControl;
    // Products.
    QLineEdit *EdtCod, *EdtAutor, *EdtTitulo, *EdtQtde;
    QRadioButton *RbInicio, *RbPalavras;
    core::MoneyEdit *EdtDesc, *EdtPrUnit;
    QPushButton *BtnIncluir, *BtnPesq;
    core::QueryGrid* GrdItens;
    // Gift recipients.
    QStackedWidget* PgPresenteados;
    core::QueryGrid* GrdPresenteados;
    QPushButton *BtnIncPres, *BtnAltPres, *BtnExcPres;
    QLabel* LblPresTitulo;
    QLineEdit *EdtEnde, *EdtNume, *EdtComple, *EdtBairro, *EdtCep, *EdtCidadeEx, *EdtContato, *EdtTele;
    QComboBox *CbEstado, *CbCidade;
    core::CodeTableLookup* DBPais;
    QPushButton *BtnCep, *BtnOKPres, *BtnSairPres;

private:
    QWidget* buildProducts();
    QWidget* buildRecipients();
    void showTotals();
    void showLines();
    void loadRecipients();
    void loadCities(const QString& uf);

    core::AppContext& m_ctx;
    std::unique_ptr<orders::OrderEngine> m_engine;
    QString m_vCF;
    QVariantMap m_editKey;   // the recipient being changed; empty for a new one
};

}  // namespace zc::commercial
