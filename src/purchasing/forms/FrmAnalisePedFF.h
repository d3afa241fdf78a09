#pragma once
// "Análise de Pedido ao Fornecedor": the lines of one open supplier order against the branch's demand
// and supply; the buyer changes or zeroes quantities and saves them ("&Gravar").

#include "purchasing/SupplierOrderAnalysis.h"

#include <QDate>
#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;

namespace zc::core {
class AppContext;
class QueryGrid;
}

namespace zc::purchasing {

// "Alteração - Análise de Pedido ao Fornecedor": a new quantity for one line.
class TFrmAltAnalisePedFF : public QDialog {
    Q_OBJECT
public:
    TFrmAltAnalisePedFF(core::AppContext& ctx, const AnalysisRow& row, QWidget* parent = nullptr);
    int quantity() const;
    QSpinBox* DBQtde;
    QLabel *LblTotal, *LblProduto;
    QPushButton *BtnOK, *BtnCancelar;
};

class TFrmAnalisePedFF : public QDialog {
    Q_OBJECT
public:
    TFrmAnalisePedFF(core::AppContext& ctx, int nped, const QDate& dtped, const QString& supplier, QWidget* parent = nullptr);

    void Alterar();
    void Excluir();
    void Gravar();
    void UpdateLine(int row, int qtde);
    const QList<AnalysisRow>& rows() const { return m_rows; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void showRows();

    core::AppContext& m_ctx;
    int m_nped;
    QList<AnalysisRow> m_rows;

    QLabel *LblNPed, *lblData, *LblQtde, *LblTotal, *LblDif;
    core::QueryGrid* Grid;
    QPushButton *BtnGravar, *BtnExcluir, *BtnAlterar, *BtnHistorico, *BtnEstFiliais, *BtnSair;
};

}  // namespace zc::purchasing
