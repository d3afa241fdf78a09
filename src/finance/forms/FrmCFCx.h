#pragma once
// "Fechamento de Caixa": the closing of the workstation's register (generate a pending closing, confirm
// or cancel it) and the cash reports of the branch (closing report, daily movement, sales map, cheques,
// audit and the summary of daily receipts). Each menu entry opens the form on its own tab and report.

#include "core/forms/FrmModFiltro.h"
#include "finance/CashReceiptTexts.h"
#include "finance/CashRegister.h"
#include "finance/CashReports.h"
#include "finance/forms/CashOutput.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace zc::core { class DateEdit; }

namespace zc::finance {

enum class CashEntry { Fechamento, RelFechamento, MovDiario, MapaVendas, Cheques, Auditoria, ResumoMovDiario };

class TFrmCFCx : public core::TFrmModFiltro {
    Q_OBJECT
public:
    TFrmCFCx(core::AppContext& ctx, CashEntry entry, QWidget* parent = nullptr);

    void BtnVisClick() override { Visualizar(true); }
    void BtnImpClick() override { Visualizar(false); }
    void Visualizar(bool preview);

    // Closing tab.
    void BtnFiltrarClick();
    void BtnGravarClick();
    void BtnCancelarClick();
    void VisFechamento(bool preview);

    QTabWidget* Tabs;
    QWidget *TabRel, *TabFCx, *TabResumo;
    QLineEdit* CxFecha;
    QComboBox* UsFecha;
    core::DateEdit* DtFecha;
    QLabel *LblFechamento, *NrFecha, *LblAnterior, *CxAnterior;
    QPushButton *BtnFiltrar, *BtnGravar, *BtnCancelar;
    // Report tab.
    core::DateEdit* EdData;
    QLineEdit *EdCaixa, *EdNFecha;
    QLabel* LblNFecha;
    QRadioButton *RbDetalhado, *RbResumido;
    // Summary tab.
    core::DateEdit *DtInicio, *DtFim;

    Money vSaldo;
    QString vCFCgr, vNomeCGR;   // an event's report
    CashOutput Output;

private:
    void VisRelatorio(bool preview);
    void VisCheques(bool preview);
    void VisAuditoria(bool preview);
    void VisResumo(bool preview);
    void print(bool preview, const CashPrintout& p, const CashMovement& m, const SalesMap* map = nullptr);
    void warn(const QString& text, const QString& caption = QStringLiteral("Atenção!"));
    bool generating() const;

    CashEntry m_entry;
    CashClosing m_closing;
};

}  // namespace zc::finance
