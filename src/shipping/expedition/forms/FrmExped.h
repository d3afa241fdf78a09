#pragma once
// "Etiquetas/Planilha para Expedição": lists orders and invoices, lets the user mark those that leave,
// and prints their labels, writes the courier spreadsheet or shows the hand-over reports.

#include "core/forms/FrmModFiltro.h"
#include "core/forms/FrmPerg.h"
#include "platform/report/ReportDocument.h"
#include "shipping/expedition/ExpeditionList.h"

#include <functional>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QRadioButton;
class QTableWidget;
class QToolButton;

namespace zc::core { class DateEdit; }

namespace zc::shipping {

// The question dialog of the labels and reports: printer, label model or report, and the total.
class TFrmAxExped : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmAxExped(core::AppContext& ctx, QWidget* parent = nullptr);
    QLabel* LblEntidade;
    QComboBox* Impressora;
    QComboBox* ModEtiqueta;
    QComboBox* ModRel;
    QLabel* Total;
};

class TFrmExped : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmExped(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnFiltrarClick();
    void BtnVisClick() override;   // "T&odos" / "Des&marca"
    void BtnImpClick() override;   // "&Etiquetas"
    void BtnExcelClick();
    void BtnRelClick();
    void ImpEtiquetas(const QString& modelo);
    void GeraRelatorio(const QString& relatorio);
    void TipoCFClick();
    void DBCFChange();
    void BtnCFClick();
    void BtnTranspClick();
    void TranspChange();

    const QList<PedidoExped>& pedidos() const { return m_pedidos; }
    int total() const { return m_total; }
    TipoParte tipo() const;

    QLineEdit* Ped;
    QLineEdit* NF;
    core::DateEdit* EdtInicio;
    QGroupBox* TipoCF;
    QButtonGroup* m_tipoGrupo;
    QRadioButton* RbEscola;
    QLineEdit* DBCF;
    QToolButton* BtnCF;
    QLabel* LblCFTitulo;
    QLabel* LblCF;
    QLineEdit* Transp;
    QToolButton* BtnTransp;
    QLabel* LblTransp;
    QGroupBox* Ordem;
    QButtonGroup* m_ordemGrupo;
    QPushButton* BtnFiltrar;
    QPushButton* BtnExcel;
    QPushButton* BtnRel;
    QTableWidget* DBGrid1;
    QLabel* LblTotal;

    // Where the outputs ask or go; the tests answer them.
    std::function<QString()> askFileName;                             // the spreadsheet's file
    std::function<bool(QPrinter&)> askPrinter;                        // the print dialog of the box labels
    std::function<void(const report::ReportDocument&, QPrinter&)> printDocument;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void mostrarLista();
    void mostrarTotal();
    void alternarMarca(int row);
    void marcarNumero(QLineEdit* campo, const char* coluna);
    void celulaEditada(int row, int col);
    ContextoMalaDir contexto();
    bool transpEscolhida() const;
    void previsualizar(const report::ReportDocument& doc);
    QList<PedidoExped> m_pedidos;
    int m_total = 0;
    bool m_preenchendo = false;
    bool m_escolaDisponivel = false;
};

// Opens the screen as the menu does.
void OpenExpedition(core::AppContext& ctx, QWidget* parent);

}  // namespace zc::shipping
