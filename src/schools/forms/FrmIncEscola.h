#pragma once
// "Pedidos sem Escola ou Aluno": web orders taken from school lists that lack the school or the
// student; the record page assigns both to the order.

#include "platform/report/RowSet.h"
#include "schools/OrdersWithoutSchool.h"

#include <QDialog>
#include <QSet>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace zc::core {
class AppContext;
class DateEdit;
class PartyLookup;
class QueryGrid;
}

namespace zc::schools {

inline const QString kMsgSelecioneEscola = QStringLiteral("Selecione a escola pra continuar");

class TFrmInc_Escola : public QDialog {
    Q_OBJECT
public:
    explicit TFrmInc_Escola(core::AppContext& ctx, QWidget* parent = nullptr);

    void Filtrar();
    void Alterar();
    void BtnAlunoClick();
    void Confirmar();
    void Cancelar();
    bool onRecordPage() const;

    QStackedWidget* PageControl;
    QComboBox* CbOperacao;
    core::DateEdit* EdtData;
    QPushButton *BtnFiltrar, *BtnAlterar, *BtnSair, *BtnOK, *BtnCancelar;
    core::QueryGrid* Grid;
    QLabel *LblQtde, *LblValor;
    QLineEdit* EdtPedido;
    QLabel *LblPedido, *LblData, *LblCliente, *LblTotal, *LblFrete, *LblAluno;
    QPlainTextEdit* MemObs;
    core::QueryGrid* GrdItens;
    core::PartyLookup* EdtEscola;
    QLineEdit* EdtAluno;
    QToolButton* BtnAluno;

protected:
    void showEvent(QShowEvent* e) override;

private:
    SchoolOrderKind kind() const;
    void showRows();
    void showStudent();

    core::AppContext& m_ctx;
    report::RowSet m_rows;      // as read; done orders are left out of the grid
    QSet<int> m_done;
    QVariantMap m_order;        // the order on the record page
    bool m_filtered = false;
};

}  // namespace zc::schools
