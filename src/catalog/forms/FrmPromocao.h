#pragma once
// "Cadastro de Promoções": products chosen by filters get a promotional price, all at once by a
// discount or one by one in "Alteração de Preço Promocional"; nothing is written until "&Gravar".

#include "catalog/ProductMaintenance.h"

#include "core/Interaction.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace zc::core { class AppContext; class Interaction; }

namespace zc::catalog {

class MaintenanceFilterPanel;

class TFrmAltPromocao : public QDialog {
    Q_OBJECT
public:
    TFrmAltPromocao(core::AppContext& ctx, const core::ProductSearchRow& product, QWidget* parent = nullptr);

    enum class Field { PrLista, Desc, PrUnit };
    // Recalculates from the edit that changed, against the values the dialog opened with.
    void CalcTotais(Field changed);
    Money prLista() const;
    Money prUnit() const;

    QLabel *LbTitulo, *LbNbook, *LbISBN, *LbAutor, *LbEdicao, *LbAno, *LbDisp, *LbProprio, *LbConsig, *LbDispFF;
    QDoubleSpinBox *DBPrLista, *DBDesc, *DBPrUnit;
    QPushButton *BtnOK, *BtnCancelar;

private:
    std::unique_ptr<core::Interaction> m_ui;
    double vPrLista = 0, vPrunit = 0, vDesc = 0;
};

class TFrmPromocao : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPromocao(core::AppContext& ctx, QWidget* parent = nullptr);
    ~TFrmPromocao() override;

    void BtnFiltrarClick();
    void BtnLimparClick();
    void BtnImpClick();
    void BtnRetirarClick();
    void BtnVisClick();
    void GrdManutencaoDblClick(int row);
    const PromotionList& list() const { return m_list; }

    MaintenanceFilterPanel* Filtro;
    QComboBox* SitEstoque;
    QTableWidget* GrdManutencao;
    QDoubleSpinBox* DBDesc;
    QSpinBox* DBCasas;
    QLabel* Qtde;
    QPushButton *BtnFiltrar, *BtnLimpar, *BtnImp, *BtnRetirar, *BtnVis, *BtnSair;

private:
    void fillGrid();
    bool eventFilter(QObject* obj, QEvent* e) override;
    core::AppContext& m_ctx;
    std::unique_ptr<core::Interaction> m_ui;
    PromotionList m_list;
};

}  // namespace zc::catalog
