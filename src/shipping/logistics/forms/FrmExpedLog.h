#pragma once
// "Expedição" (menu "Logística/Faturamento"): the orders handed to the logistics operator with their
// logistics status. Opening it synchronises once (issued notes re-sent, the operator's replies read);
// an order the operator reported with problems is changed in the counter form and sent again.

#include "core/forms/FrmModFiltro.h"
#include "core/forms/FrmPerg.h"
#include "platform/net/FtpClient.h"

#include <QDate>
#include <functional>
#include <memory>

class QButtonGroup;
class QComboBox;
class QPushButton;
class QTableWidget;

namespace zc::core { class DateEdit; }
namespace zc::orders {
class TFrmPed;
class OrderEngine;
struct AuxCtr;
}
namespace zc::invoicing { class TFrmNFE; }

namespace zc::shipping {

struct PedidoLogistica {
    int nped = 0, nf = 0, stLog = 0;
    QDate dtped;
    QString op, es, bx, cliforn, nome, vendedor, transp, fpg;
    double vlped = 0, tqtde = 0, tqtsep = 0;
};

class TFrmLegenda_StLog : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmLegenda_StLog(core::AppContext& ctx, QWidget* parent = nullptr);
};

class TFrmExpedLog : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmExpedLog(core::AppContext& ctx, QWidget* parent = nullptr);
    ~TFrmExpedLog() override;

    void BtnFiltrarClick();
    void BtnLimparClick();
    void BtnSincClick();
    void BtnLegendaClick();
    void BtnVisClick() override;   // "Alterar"
    void BtnImpClick() override;   // "&Faturar"
    void BtnCancelarClick();
    void TipoClick();

    const QList<PedidoLogistica>& pedidos() const { return m_pedidos; }

    QButtonGroup* Tipo;
    QComboBox* EdtVendedor;
    core::DateEdit* DtInicio;
    QPushButton *BtnFiltrar, *BtnLimpar, *BtnSinc, *BtnLegenda, *BtnCancelar;
    QTableWidget* Grd;

    // The note's shipping data; true when the user confirmed them.
    bool ComplementoNota(orders::AuxCtr& h);
    // Records the note of the order in memory; empty on success, else the step that failed.
    QString GravaNFeLog(orders::OrderEngine& engine, const QString& cfop, const QString& natop, const QString& uf,
                        const QString& fj);

    // Opens the counter form prepared by the given step (set by the main window).
    using Prepare = std::function<void(orders::TFrmPed&)>;
    std::function<void(const Prepare&)> openOrder;
    // The invoicing service of the notes issued here; unset: one of the form's own.
    std::function<invoicing::TFrmNFE*()> invoicing;
    // The shipping-data dialog; unset: the order complement dialog of the counter.
    std::function<bool(orders::AuxCtr&)> complemento;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void mostrar();
    const PedidoLogistica* atual() const;
    invoicing::TFrmNFE* ownInvoicing();
    QString letraTipo() const;
    bool m_aberto = false;
    net::FtpClient m_ftp;
    std::unique_ptr<invoicing::TFrmNFE> m_nfe;
    QList<PedidoLogistica> m_pedidos;
};

// Prepares the counter form to change an order the operator reported with problems.
void PrepareLogisticsChange(orders::TFrmPed& form, int nped, const QString& tipo);

void OpenLogisticsMonitor(core::AppContext& ctx, QWidget* parent, std::function<void(const TFrmExpedLog::Prepare&)> openOrder);

}  // namespace zc::shipping
