#pragma once
// "Ped Cliente x Recebimento": the branch's current report of received goods allocated to customer
// demand (CreateNewReport), filtered, grouped by customer or by order, and printed as a picking aid.

#include "platform/report/RowSet.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace zc::core {
class AppContext;
class CodeTableLookup;
class RowSetModel;
}

namespace zc::purchasing {

class TFrmPedRec : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPedRec(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnNovoRelClick();
    void BtnFiltrarClick();
    void BtnLimparClick();
    void BtnPesqProdClick();
    void BtnImprimirClick();

    // The rows shown, in their order.
    const report::RowSet& shownRows() const;

    QLabel *Inicio, *Fim, *LblCF, *LblCliente;
    QLineEdit *EdtCF, *EdPedido, *EdCodProd;
    core::CodeTableLookup* EdtSecao;
    QComboBox* Agrupamento;
    QPushButton *BtnC, *BtnFiltrar, *BtnLimpar, *BtnPesqProd, *BtnNovoRel, *BtnImprimir, *BtnSair;
    QTableView* Grid;

    // The customer register in pick mode (wired by the program): the chosen customer's code.
    std::function<std::optional<QString>(QWidget*)> customerPicker;

private:
    bool eventFilter(QObject* obj, QEvent* e) override;
    void loadReport();
    void applyView(int currentRow = 0);
    void sortBy(const QStringList& columns);
    QStringList groupOrder() const;
    void EdtCFChange();
    bool locateIsbn(const QString& code);

    core::AppContext& m_ctx;
    core::RowSetModel* m_model;
    report::RowSet m_all;
    std::vector<int> m_order;      // indexes into m_all, sorted
    QString m_filterColumn;        // empty: no filter
    QVariant m_filterValue;
};

}  // namespace zc::purchasing
