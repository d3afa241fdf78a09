#pragma once
// "Auditoria de Tipos de Produtos/NCM": for one supplier, the products whose type or NCM written on
// its incoming note lines differs from the product's current type and that type's NCM; corrects one
// row or all of them, and prints the list (TFrmRAudTpProd).

#include "core/forms/FrmModFiltro.h"
#include "core/forms/FrmModRel.h"

class QLabel;
class QLineEdit;
class QProgressBar;

namespace zc::core { class QueryGrid; }

namespace zc::invoicing {

class TFrmRAudTpProd : public core::TFrmModRel {
public:
    TFrmRAudTpProd(core::AppContext& ctx, const QString& caption);
};

class TFrmAudTpProd : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmAudTpProd(core::AppContext& ctx, QWidget* parent = nullptr);

    void btnFiltrarClick();
    void BtnEditoraClick();
    void BtnVisClick() override;
    void BtnImpClick() override;   // "&Todos"
    void BtnCorrigirClick();

    QLineEdit* EdtForn;
    QToolButton* BtnEditora;
    QLabel *LblEditora, *Qtde;
    QPushButton *btnFiltrar, *BtnCorrigir;
    QProgressBar* Barra1;
    core::QueryGrid* DBGrid1;

private:
    void EdtFornChange(const QString& text);
    void mostrarQtde();
    QString m_fornFiltrado;   // the supplier whose lines the grid shows
};

}  // namespace zc::invoicing
