#pragma once
// "Importação XML - Pesquisa de Produtos": finds the catalogue product of an XML item that matched
// none. The caller fills the item's labels and the title filter; on OK `escolhido` holds the product.
//
//   TFrmPesqXML dlg(ctx, parent);
//   dlg.DescricaoXML->setText(...); dlg.EdtTit->setText(line.TITULO);
//   if (dlg.exec() == QDialog::Accepted) use(dlg.escolhido->nbook);

#include "core/ProductSearch.h"
#include "core/forms/FrmPerg.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zc::orders {

class TFrmPesqXML : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmPesqXML(core::AppContext& ctx, QWidget* parent = nullptr);

    // Lists the given products at once (the candidates of a duplicate line).
    void mostrar(const QList<core::ProductSearchRow>& rows);
    void BtnPesquisarClick();
    void SelecionarClick();

    QLabel *DescricaoXML, *CodXML, *QtdeXML, *PrecoXML, *LblForn;
    QLineEdit *EdtCod, *EdtAutor, *EdtTit, *EdtForn;
    QPushButton* BtnPesquisar;
    QTableWidget* Grid;
    std::optional<core::ProductSearchRow> escolhido;

private:
    QList<core::ProductSearchRow> m_rows;
};

}  // namespace zc::orders
