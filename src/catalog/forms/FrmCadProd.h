/*
 * Declares the register form for goods that are not books, built on ProductRegisterForm. Its list
 * criteria and record editors are public members created in the constructor, and the overridden
 * actions set defaults, check and save. A caller may set SoIncluir before showing it; the form
 * then opens straight into an insert and closes after saving or cancelling, with vNbook holding
 * the saved code.
 */
#pragma once
// The register of other products: the product table worded for goods that are not books
// (manufacturer, distributor, product group, barcode), with a valid GTIN required.

#include "catalog/forms/ProductRegisterForm.h"

class QComboBox;
class QSpinBox;

namespace zc::core { class MoneyEdit; }

namespace zc::catalog {

class TFrmCadProd : public ProductRegisterForm {
    Q_OBJECT
public:
    explicit TFrmCadProd(core::AppContext& ctx, QWidget* parent = nullptr);

    bool SoIncluir = false;
    QString vNbook;

    bool Incluir() override;
    bool Alterar() override;
    bool Excluir() override;
    bool Confirmar() override;
    void Cancelar() override;
    void BtnFiltrarClick();
    void BtnLimparClick();
    void DBCodExit();

    QLineEdit *EdtTit, *EdtGrupo, *EdtFabric;
    QLabel *LblFabric, *LblEdit, *LblForn, *LblSubj1, *LblStatus, *LblTpProd;
    QToolButton *BtnFiltrar, *BtnLimpar, *BtnFabric;
    QLineEdit *DBCod, *DBISBN, *DBEdit, *DBForn, *DBAuthor, *DBTitle, *DBSubj1, *DBStatCd, *DBStatDt, *DBUnid, *DBTpProd,
        *DBNSuppl, *DBFormato;
    core::MoneyEdit *DBList, *DBSellPr, *DBPrCusto, *DBDisc, *DBMgVarejo, *DBMgAtacado, *DBPeso;
    QSpinBox *DBQtPag, *DBEstMin;
    QComboBox* CbDI;
    QPushButton *BtnEdit, *BtnForn, *BtnEspec, *BtnStatus, *BtnTipoProd;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;
    QVariantMap collectValues() const override;
    void loadEditors(const QVariantMap& row) override;

private:
    // Set on the first show, so the SoIncluir insert starts only once.
    bool m_shown = false;
};

}  // namespace zc::catalog
