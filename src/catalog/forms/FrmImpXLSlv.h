#pragma once
// "Cadastro" - "Alteração/Inclusão de dados via Planilha": reads a spreadsheet (the program's own
// column names, or the Metabooks product export) into the shared import buffer, shows how each row
// matched the catalogue, lets the user register or choose the product of a row, review the outside
// publisher and category names, register every missing product at once, and finally write the
// buffer into the catalogue and the branch stock.

#include "catalog/CatalogImport.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace zc::core {
class AppContext;
class PartyLookup;
class QueryGrid;
}  // namespace zc::core

namespace zc::catalog {

class TFrmCadLv;

class TFrmImpXLSlv : public QDialog {
    Q_OBJECT
public:
    explicit TFrmImpXLSlv(core::AppContext& ctx, QWidget* parent = nullptr);

    // Ask for the sheet to read and for the model sheet to write; empty when cancelled. Tests
    // replace them.
    std::function<QString()> askSheetFile;
    std::function<QString()> askModelFile;
    // The product screen that "Cadastro" opens (the product register unless the shell gives another).
    std::function<std::unique_ptr<TFrmCadLv>(QWidget* parent)> makeProductForm;

    void AbreAuxPlan();
    void BtnSelArqClick();
    void BtnImpXLSClick();
    void GridDblClick();
    void BtnExcluirClick();
    void BtnRevisaoClick();
    void BtnVisClick();
    void BtnImpClick();
    void BtnExcluirFFClick();
    void BtnModeloClick();
    void BtnLayoutClick();
    void BtnMetabooksClick();

    core::PartyLookup* EdtEdit;
    QComboBox *Autor, *Origem, *Moeda, *FormatoDt;
    QLineEdit* NomeArq;
    QPushButton *BtnSelArq, *BtnImpXLS, *BtnZerar;
    QCheckBox* NaoCad;
    QLabel *Total, *LblProcesso, *LblMetabooks;
    QProgressBar* Progresso;
    core::QueryGrid* Grid;
    QPushButton *BtnModelo, *BtnMetabooks, *BtnLayout, *BtnRevisao, *BtnCadastro, *BtnVis, *BtnExcluir, *BtnImp, *BtnSair;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    bool mayClose();
    void loadBuffer(int keepNreg = -1);
    void closeBuffer();
    void showNaoCad(int count);
    QString publisherCode() const;
    core::AppContext& m_ctx;
    CatalogImport m_import;
    bool m_bufferOpen = false;
    bool m_closing = false;
};

}  // namespace zc::catalog
