#pragma once
// The student picker: students (alunos) filtered by school, series and name, ordered by name. After
// exec(), Selecionado says whether a student was chosen and selectedRecord() gives its row (NREG,
// NOME, CODIGO of the customer, ESCOLA, SERIE).

#include <QDialog>
#include <QVariantMap>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace zc::core {
class AppContext;
class QueryGrid;
}

namespace zc::orders {

class TFrmAlunos : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAlunos(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnFiltrarClick();
    void EdtEscolaChange();
    void BtnEscolaClick();
    QVariantMap selectedRecord() const { return m_selected; }
    bool Selecionado = false;

    QLineEdit* EdtEscola;
    QToolButton* BtnEscola;
    QLabel* LblEscola;
    QComboBox* DBSERIEALUNO;
    QLineEdit* EdtPesquisa;
    QPushButton *BtnFiltrar, *BtnSelecionar, *BtnCancelar;
    core::QueryGrid* Grid;

private:
    void loadSeries();
    void Selecionar();
    core::AppContext& m_ctx;
    QVariantMap m_selected;
};

}  // namespace zc::orders
