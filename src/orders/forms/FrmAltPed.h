#pragma once
// The order-line dialog: adds one product line to the order in memory ("Inclusão") or changes one
// ("Alteração"). It shows what OrderLineEditor proposes, passes what is typed, and lets the editor
// check and write the line and the header totals.
//
//   orders::TFrmAltPed dlg(ctx, engine, doc, nbook, &declarations, this);   // new line
//   orders::TFrmAltPed dlg(ctx, engine, doc, lineIndex, &declarations, this); // change a line
//   if (dlg.exec() == QDialog::Accepted) refreshTotals();
//
// doc is LineDocument::fromSession(ctx.session()) with vCF, vUF, vOP, vMoeda, vCambio and
// TravaAlteracao set. The constructors throw OrderError ("Produto não cadastrado.") for a product
// that does not exist.

#include "core/forms/FrmPerg.h"
#include "orders/OrderLineRules.h"

#include <memory>

class QLabel;
class QLineEdit;
class QComboBox;
class QTabWidget;
class QPushButton;

namespace zc::core { class MoneyEdit; class QuantityEdit; class DateEdit; class BranchLookup; }

namespace zc::orders {

class OrderLineNeighbours;

class TFrmAltPed : public core::TFrmPerg {
    Q_OBJECT
public:
    TFrmAltPed(core::AppContext& ctx, OrderEngine& engine, const LineDocument& doc, const QString& nbook,
               QList<ImportDeclaration>* declarations = nullptr, QWidget* parent = nullptr);
    TFrmAltPed(core::AppContext& ctx, OrderEngine& engine, const LineDocument& doc, int lineIndex,
               QList<ImportDeclaration>* declarations = nullptr, QWidget* parent = nullptr);
    ~TFrmAltPed() override;

    // The information buttons use these when given (and the settings show them).
    void setNeighbours(OrderLineNeighbours* n);
    OrderLineEditor& editor() { return *m_editor; }
    // The index in engine.lines() of the line written (after Accepted).
    int lineIndex() const { return m_editor->lineIndex(); }

    // Controls.
    QLabel *Nbook, *ISBN, *Author, *Titulo, *Edicao, *Ano, *Estoque, *Editora, *Espec, *Status, *Encad, *Total;
    QLabel* LblPreco;
    core::QuantityEdit* DBQtde;
    core::MoneyEdit *DBPrLista, *DBDesc, *DBPrUnit;
    QWidget* PnFilial;
    core::BranchLookup* DBFilial;
    QLabel* LblFilial;
    QTabWidget* PGImportacao;
    QPushButton *BtnEstoque, *BtnEstFFExt, *BtnFicha, *BtnCopiaISBN;

    // Import pages.
    QLineEdit *EdtCST, *EdtCSTIPI, *EdtCSTPIS, *EdtCSTCOFINS;
    core::MoneyEdit *EdtBaseICMS, *EdtAliqICMS, *EdtICMS, *EdtBaseIPI, *EdtAliqIPI, *EdtIPI, *EdtBasePIS, *EdtAliqPIS,
        *EdtPIS, *EdtBaseCOFINS, *EdtAliqCOFINS, *EdtCOFINS, *EdtFrete, *EdtSeg, *EdtOutro, *EdtAFRMM, *EdtVlDesc;
    QLineEdit *EdtDI, *EdtUFDesemb, *EdtLocDesemb, *EdtCodExp, *EdtCNPJ, *EdtUFTerceiro, *EdtAdicao, *EdtSeqAdicao,
        *EdtCodFab, *EdtNDraw;
    core::DateEdit *EdtDtDI, *EdtDtDesemb;
    QComboBox *CbViaTransp, *CbIntermedio;

    // False when the prices were refused (the message was shown).
    bool CalcTotais();
    void BtnOKClick();

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void build();
    void FormShow();
    void collectImport();
    void showPrices();
    void BtnEstoqueClick();
    void BtnEstFFExtClick();
    void BtnFichaClick();

    OrderEngine& m_engine;
    std::unique_ptr<OrderLineEditor> m_editor;
    OrderLineNeighbours* m_neighbours = nullptr;
    bool m_showing = false;
};

}  // namespace zc::orders
