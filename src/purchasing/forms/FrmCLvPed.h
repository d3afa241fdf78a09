#pragma once
// "Produtos Pedidos": lines of the branch's sent supplier and branch orders, pending or settled, for a
// period, a supplier or a branch ordered from, and a product; printed as "Livros Pedidos".

#include "core/forms/FrmModFiltro.h"

class QLabel;
class QLineEdit;
class QRadioButton;

namespace zc::core {
class LookupField;
class DateEdit;
class PartyLookup;
}

namespace zc::purchasing {

class TFrmCLvPed : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmCLvPed(core::AppContext& ctx, QWidget* parent = nullptr);
    std::unique_ptr<core::TFrmModRel> makeReport() override;
    void Pesquisar();
    void Limpar();

    core::DateEdit *dtInicio, *dtFim;
    core::PartyLookup* EdtEdit;
    QLabel *LblEditora, *LblFilial;
    core::LookupField* EdtFilial;
    QLineEdit *EdtCod, *EdtAutor, *EdtTit;
    QRadioButton *RBPendentes, *RBBaixados, *RBProduto, *RBData;
};

}  // namespace zc::purchasing
