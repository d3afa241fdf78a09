#pragma once
// One tab of a seller's commission rules ("% Seção", "%Editora", "%Produto", "%Cliente"): the list of
// the seller's bands for one rule table, and the entry page ("Comissão por Seção - Inclusão"...) with
// the key, "Desc Mínimo", "Desc Máximo" and the rate. Each rule is stored by its own OK.

#include "orders/SellerCommission.h"

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace zc::core {
class AppContext;
class LookupField;
class QueryGrid;
}

namespace zc::parties {

class CommissionRuleTab : public QWidget {
    Q_OBJECT
public:
    CommissionRuleTab(core::AppContext& ctx, const orders::CommissionRuleTable& table, QWidget* parent = nullptr);

    // The seller of the record being edited (its code and name as typed).
    std::function<QString()> sellerCode;
    std::function<QString()> sellerName;

    // Re-reads the seller's rules (each time the tab is shown).
    void reload();
    int rowCount() const;
    bool onEntry() const;

    void Incluir();
    void Alterar();
    void Excluir();
    bool Confirmar();
    void Sair();

    QLabel *LblVendedor, *LblEntrada;
    core::QueryGrid* Grid;
    QPushButton *BtnIncluir, *BtnAlterar, *BtnExcluir, *BtnOK, *BtnSair;
    core::LookupField* LkChave;
    QLineEdit *EdtDescMin, *EdtDescMax, *EdtComissao;

private:
    void showEntry(bool inclusao);
    core::AppContext& m_ctx;
    const orders::CommissionRuleTable& m_table;
    QStackedWidget* m_pages;
    int m_editing = 0;   // nreg of the rule being changed; 0 while including
};

}  // namespace zc::parties
