#pragma once
// The register form with a list page (button bar, name search, grid) and a record page (the fields
// of one row, OK and Cancelar). Also the pick mode in which another form lets the user choose a
// row: DefinirBotoes(abIncluir), exec(), then Selecionado and selectedRecord().
//
//   auto form = TFrmVend(ctx);            // a descendant: adds its fields to fichaLayout()
//   form.DefinirBotoes(false);
//   form.exec();
//   if (form.Selecionado) use(form.selectedRecord().value("codigo"));

#include "core/forms/FrmManutencao.h"
#include "platform/report/ReportSpec.h"

class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QHBoxLayout;

namespace zc::core {

class QueryGrid;

class TFrmManPageControl : public TFrmManutencao {
    Q_OBJECT
public:
    TFrmManPageControl(AppContext& ctx, std::unique_ptr<RegisterTable> tabela, QWidget* parent = nullptr);

    // Columns of the grid, by result name (default: every column read).
    void setGridColumns(std::vector<report::ReportColumn> columns);
    // Where a descendant adds the fields of the record page.
    QFormLayout* fichaLayout() const { return m_fichaLayout; }
    QWidget* ficha() const { return m_ficha; }

    int currentRow() const override;
    void setCurrentRow(int row) override;

    bool Incluir() override;
    bool Alterar() override;
    bool Confirmar() override;
    void Cancelar() override;
    void Visualizar() override;
    void Selecionar();
    void DefinirBotoes(bool abIncluir);
    bool isPickMode() const { return m_pickMode; }
    bool onRecordPage() const;

    // The row chosen in pick mode (empty when none).
    QVariantMap selectedRecord() const { return m_selected; }
    bool Selecionado = false;

    // Locates the first row whose name begins with the text (the search box's action).
    void EdtPesquisaChange(const QString& text);
    void GrdManutencaoDblClick();

    QStackedWidget* PageControl;
    QWidget* TbsLista;
    QWidget* TbsFicha;
    QWidget* Painel;
    QToolButton *BtnIncluir, *BtnAlterar, *BtnExcluir, *BtnVisualizar, *BtnSair, *BtnSelecionar, *BtnCancelar2;
    QLabel* LblPesquisa;
    QLineEdit* EdtPesquisa;
    QueryGrid* GrdManutencao;
    QToolButton* BtnProcesso;
    QLabel* LblProcesso;
    QWidget* Panel2;
    QPushButton* BtnConfirmar;
    QPushButton* BtnCancelar;

protected:
    void listReloaded() override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;
    void showList();
    void showRecord(QToolButton* from, const QString& process);
    // Puts the buttons of the bar in this order (hidden ones keep their place in the list).
    void arrangeButtons(const std::vector<QToolButton*>& order);
    QHBoxLayout* m_buttonsLayout = nullptr;
    QHBoxLayout* m_searchRow = nullptr;  // label, search box, then what a descendant adds

private:
    QToolButton* makeButton(const QString& name, const QString& caption, const QString& hint, int tag);
    QWidget* m_ficha;
    QFormLayout* m_fichaLayout;
    QVariantMap m_selected;
    bool m_pickMode = false;
};

}  // namespace zc::core
