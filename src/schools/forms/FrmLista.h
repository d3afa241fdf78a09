#pragma once
// "Listas": the school book lists. The list page filters the lists by school, number and series;
// the record page edits one list's lines in a working copy that is written whole by "&Gravar" and
// dropped by "&Sair". The batch buttons print, export, re-price and import lists.

#include "schools/SchoolLists.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace zc::core {
class AppContext;
class CodeTableLookup;
class PartyLookup;
class QueryGrid;
}

namespace zc::schools {

class TFrmLista : public QDialog {
    Q_OBJECT
public:
    explicit TFrmLista(core::AppContext& ctx, QWidget* parent = nullptr);

    // List page.
    void Filtrar();
    bool Incluir();
    bool Alterar();
    void Excluir();
    void AtualizarPrecos();
    // Record page.
    void PesquisaProduto();
    void IncluirItem();
    void AlterarItem();
    void ExcluirItem();
    void Desconto();
    void Gravar();
    void Cancelar();

    // The file of "&Planilha" and of "I&mportar" (a save and an open dialog; tests give a path).
    std::function<QString()> escolheArquivoPlanilha, escolheArquivoImportacao;

    const QList<ListLine>& lines() const { return m_lines; }
    const ListTotals& totals() const { return m_totals; }
    bool onRecordPage() const;

    QStackedWidget* PageControl;
    // List page.
    core::PartyLookup* EdtEscola;
    QLineEdit *EdtLista, *EdtSerie;
    QCheckBox* ChkAtivas;
    QPushButton *BtnFiltrar, *BtnIncluir, *BtnAlterar, *BtnExcluir, *BtnAtualizar, *BtnPlanilha, *BtnImprimirTodas,
        *BtnImportar, *BtnSair;
    core::QueryGrid* GrdListas;
    // Record page.
    QLabel *LblProcesso, *LblNPed, *LblData, *LblUsuario, *LblTotal, *LblQtde;
    core::PartyLookup* DBInstituicao;
    QLineEdit* DBSerie;
    QCheckBox *ChkAtiva, *ChkAtualPr;
    core::CodeTableLookup* DBEspec;
    QLineEdit *EdtCod, *EdtAutor, *EdtTitulo, *EdtQtde, *EdtDesc, *EdtPrUnit;
    QRadioButton *RbInicio, *RbPalavras;
    QPushButton *BtnPesquisa, *BtnIncluirItem;
    core::QueryGrid* GrdItens;
    QPlainTextEdit* MemObs;
    QPushButton *BtnAlterarItem, *BtnExcluirItem, *BtnDesconto, *BtnImprimir, *BtnGravar, *BtnCancelar;

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    QWidget* buildListPage();
    QWidget* buildRecordPage();
    void showLines();
    void showTotals();
    void changed();
    void clearEntry();
    void loadCurrent();
    int currentLineIndex() const;
    int currentListNumber() const;

    core::AppContext& m_ctx;
    bool m_espec = false;
    bool m_filtered = false;
    int m_nped = 0;                           // 0: a new list
    QDate m_dtped;
    QList<ListLine> m_lines;
    ListTotals m_totals;
    std::optional<ListProduct> m_product;     // the product the entry row found
    QList<int> m_shown;                       // line index of each grid row
    int m_nint = 0;
};

}  // namespace zc::schools
