#pragma once
// "Catálogo de Produtos": the online catalogue. The list page searches the products offered on the web
// shop and the marketplaces by code or ISBN, title, author, publisher, subject, stock, completeness,
// condition, active flag and sync state; the record page is the product register's with the
// catalogue data (synopsis, measures, language, release date, active on the portals) and a stock
// box that posts an adjustment on OK. Other screens open it in include-only or change-only mode
// (SoIncluir, SoAlterar with vNbook) and read vNbook after Selecionado.

#include "catalog/forms/FrmCadLv.h"
#include "web/CatalogCover.h"
#include "web/OnlineCatalog.h"

#include <functional>

class QDateEdit;
class QDoubleSpinBox;

namespace zc::web {

class TFrmCatalogo : public catalog::TFrmCadLv {
    Q_OBJECT
public:
    explicit TFrmCatalogo(core::AppContext& ctx, QWidget* parent = nullptr);

    bool Incluir() override;
    bool Alterar() override;
    void Visualizar() override;
    bool Excluir() override;
    bool Confirmar() override;

    void BtnFiltrarClick();
    void BtnLimparClick();
    void BtnUsadoClick();
    CatalogFilter filter() const;

    // List page.
    QComboBox *SitEstoque, *SitCadastro, *SitCondicao, *Situacao;
    QCheckBox* ChkNaoSinc;
    QLabel *LblQtde, *LblCatalogo, *LblTotal;
    QToolButton *BtnSincronizar, *BtnAtualizar, *BtnRevisar, *BtnPlanilha;
    // Record page: catalogue data and stock box.
    QWidget* TabComplementar;
    QLabel *LblUsado, *LblDisponivel, *LblDisp, *LblLocal, *LblTamanho;
    QLineEdit *EdtIdioma;
    QDateEdit* EdtDtLcto;
    QDoubleSpinBox *EdtLargura, *EdtAltura, *EdtLombada;
    QPlainTextEdit* MemoSinopse;
    QPushButton* BtnCopiaIsbn;
    QCheckBox* ChkIncluirEst;
    QSpinBox* EdtQtdeEst;
    QLineEdit* EdtLocalEst;
    // Cover of the product shown.
    QLabel *Capa, *LblTam;
    QPushButton *BtnColar, *BtnArquivo, *BtnAtual, *BtnGravar;
    QString LinkImg;
    std::function<QString()> askImageFile;  // "&Arquivo"'s file choice; tests replace it
    std::function<QString()> askSheetFile;  // "&Planilha"'s file name; tests replace it
    void BtnPlanilhaClick();

    void MostraImg();
    void AjustaImg();
    void ApagaArqImg();
    void Cancelar() override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void showCatalogRow(const CatalogRow& row);
    CatalogRow catalogRow() const;
    void MostraEstoque(const QString& nbook);
    void refreshUsedView();
    void refreshSynopsisSize();
    CoverKey coverKey() const;
    void findCover(const QString& given);
    QImage m_cover;
    bool m_opened = false;
};

}  // namespace zc::web
