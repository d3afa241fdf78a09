#pragma once
// "Pendências": lines of sent supplier orders of the branch still to be received, for a period and
// optionally one supplier or section. Marked lines are printed or mailed to the supplier, cancelled,
// ordered again from another supplier or declared sold out.

#include "purchasing/SupplierPendencies.h"
#include "purchasing/forms/SupplierOrderCounter.h"

#include "platform/net/SmtpClient.h"

#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace zc::core {
class AppContext;
class CodeTableLookup;
class DateEdit;
class PartyLookup;
class QueryGrid;
class TFrmModRel;
}

namespace zc::purchasing {

// "Novo pedido de pendências ao fornecedor": the supplier of the new order.
class TFrmNvPedFF : public QDialog {
    Q_OBJECT
public:
    explicit TFrmNvPedFF(core::AppContext& ctx, QWidget* parent = nullptr);
    QString supplier() const;
    void BtnOKClick();
    core::PartyLookup* EdtForn;
    QPushButton *BtnOK, *BtnCancelar;
};

class TFrmCPendFF : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCPendFF(core::AppContext& ctx, QWidget* parent = nullptr);
    ~TFrmCPendFF() override;

    CounterRunner openOrder;
    std::function<net::MailAccount()> mailAccount;

    void BtnFiltrarClick();
    void BtnLimparClick();
    void BtnMarcaClick();
    void BtnCancelarClick();
    void BtnNovoPedClick();
    void BtnEsgotarClick();
    void BtnEmailClick();
    void ToggleMark(int row);
    // The pendency report of the marked lines; nullptr (with the message) when it cannot be printed.
    std::unique_ptr<core::TFrmModRel> pendencyReport();

    const QList<Pendency>& rows() const { return m_rows; }

private:
    QList<Pendency> marked() const;
    bool checkSupplierAndMarks();
    void showRows();
    void refilter();

    core::AppContext& m_ctx;
    QList<Pendency> m_rows;
    bool m_open = false;

    core::PartyLookup* EdtEdit;
    QLabel* LblEditora;
    core::DateEdit *DtIni, *DtFim;
    core::CodeTableLookup* EdtSecao;
    core::QueryGrid* Grid;
    QPushButton *BtnFiltrar, *BtnLimpar, *BtnRelPend, *BtnEmail, *BtnNovoPed, *BtnMarca, *BtnHistorico, *BtnEsgotar,
        *BtnCancelar, *BtnSair;
};

}  // namespace zc::purchasing
