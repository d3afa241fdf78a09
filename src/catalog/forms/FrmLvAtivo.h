#pragma once
// "Ativa/Desativa Produtos": products chosen by filters have their active flag switched with a double
// click; "&Gravar" writes the switched ones and closes the screen.

#include "catalog/ProductMaintenance.h"
#include "core/Interaction.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace zc::core { class AppContext; }

namespace zc::catalog {

class MaintenanceFilterPanel;

class TFrmLvAtivo : public QDialog {
    Q_OBJECT
public:
    explicit TFrmLvAtivo(core::AppContext& ctx, QWidget* parent = nullptr);
    ~TFrmLvAtivo() override;

    void BtnFiltrarClick();
    void BtnLimparClick();
    void BtnVisClick();
    void GrdManutencaoDblClick(int row);
    const ActiveProducts& list() const { return m_list; }

    MaintenanceFilterPanel* Filtro;
    QRadioButton *RBTodos, *RBAtivos, *RBInativos;
    QTableWidget* GrdManutencao;
    QLabel* Qtde;
    QPushButton *BtnFiltrar, *BtnLimpar, *BtnVis, *BtnSair;

private:
    void fillGrid();
    core::AppContext& m_ctx;
    std::unique_ptr<core::Interaction> m_ui;
    ActiveProducts m_list;
};

}  // namespace zc::catalog
