#pragma once
// The product register: a list page searched by code or ISBN (both ISBN forms), title, author,
// publisher, status and subject, and a record page with the product's data and, for used copies,
// its condition text. Include, change, view and delete follow the product rules; other screens open
// it in include-only or change-only mode (SoIncluir, SoAlterar) and read vNbook afterwards.

#include "catalog/forms/ProductRegisterForm.h"
#include "platform/types/Money.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace zc::core { class MoneyEdit; }

namespace zc::catalog {

// What an importing screen already knows of a new product.
struct ProductPrefill {
    QString title, isbn, nsuppl, supplier, ncm;
    Money list, cost;
};

class TFrmCadLv : public ProductRegisterForm {
    Q_OBJECT
public:
    explicit TFrmCadLv(core::AppContext& ctx, QWidget* parent = nullptr);

    // Special modes: set before the form is shown.
    bool SoIncluir = false;
    bool SoAlterar = false;                   // opens the product vNbook
    std::optional<ProductPrefill> Importacao;  // with SoIncluir: the new product starts from these data
    // After OK: the code, ISBN and status saved; vStatus and vPrecoAnt also hold what was opened.
    QString vNbook, vISBN1, vStatus;
    Money vPrecoAnt;

    bool Incluir() override;
    bool Alterar() override;
    void Visualizar() override;
    bool Excluir() override;
    bool Confirmar() override;
    void Cancelar() override;

    void BtnFiltrarClick();
    void BtnLimparClick();
    void BtnUsadoClick();
    void BtnISBNClick();
    void BtnCalcPrVendaClick();
    void BtnPesqOnLineClick();
    void DBISBNExit();
    void DBCodExit();
    void RGTipoClick();
    void MostraUsados(bool on);
    void BtnConservacaoClick();

    // List page criteria.
    QLineEdit *EdtTit, *EdtAutor, *EdtEdit, *EdtPesqST, *EdtEspec;
    QLabel *LblEditora, *LblPesqSt, *LblEspec;
    QToolButton *BtnFiltrar, *BtnLimpar, *BtnUsado, *BtnEditora, *BtnPesqSt, *BtnPesqEsp;
    // Record page.
    QTabWidget* PgFicha;
    QWidget *TabCadastro, *TabUsados;
    QLineEdit *DBCod, *DBISBN, *DBEdit, *DBForn, *DBAuthor, *DBAutor, *DBTitle, *DBColecao, *DBEdition, *DBVolume, *DBAno,
        *DBFormato, *DBSubj1, *DBSubj2, *DBSubj3, *DBTpProd, *DBStatCd, *DBNSuppl;
    QLabel *LblEdit, *LblForn, *LblSubj1, *LblSubj2, *LblSubj3, *LblTpProd, *LblStatus, *LblDtCad, *LblDtAtual;
    QSpinBox *DBQtPag, *DBEstMin;
    core::MoneyEdit *DBPeso, *DBList, *DBSellPr, *DBDisc, *DBDescCli, *DBPrCusto;
    QComboBox *CbBinding, *CbDI, *CbSecao, *CbMoeda;
    QRadioButton *RbAtivo, *RbInativo, *RbNovo, *RbUsado;
    QCheckBox *ChkFlagPr, *ChkFlagDados;
    QPushButton *BtnEdit, *BtnForn, *BtnEspec, *BtnEspec2, *BtnEspec3, *BtnStatus, *BtnTipoProd, *BtnISBN, *BtnCalcPrVenda,
        *BtnPesqOnLine, *BtnConservacao;
    QListWidget* GrdConservacao;
    QPlainTextEdit* DBConservacao;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;
    QVariantMap collectValues() const override;
    void loadEditors(const QVariantMap& row) override;

private:
    void applyCopy(const QVariantMap& copy);
    QWidget* fieldWidget(const QString& column) const;
    bool m_shown = false;
    bool m_viewing = false;
};

}  // namespace zc::catalog
