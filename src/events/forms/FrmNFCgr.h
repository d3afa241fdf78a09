#pragma once
// "Congressos/Evento" - "Nota Fiscal Posterior/Lote": the event sales still without a fiscal
// document; the user marks orders, may give an order of the anonymous consumer a registered customer,
// and issues their NF-e or NFC-e in a batch, with a history of the run.

#include "core/forms/FrmModFiltro.h"
#include "core/forms/FrmPerg.h"
#include "events/LaterInvoices.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace zc::core {
class DateEdit;
class PartyLookup;
}

namespace zc::invoicing { class TFrmNFE; }

namespace zc::events {

class LaterInvoiceModel;

// "Troca Consumidor por Cliente Cadastrado": the customer an order's fiscal document will name.
class TFrmNFCgr_Cli : public core::TFrmPerg {
    Q_OBJECT
public:
    TFrmNFCgr_Cli(core::AppContext& ctx, const LaterInvoiceRow& order, QWidget* parent = nullptr);

    // The chosen customer's code.
    QString vCF;

    core::PartyLookup* BtnCF;
    QLabel *LblCliente, *LblEndereco, *LblContato, *LblCnpj, *Pedido, *Fpg, *Valor;

private:
    void showCustomer(const QString& code);
};

class TFrmNFCgr : public core::TFrmModFiltro {
    Q_OBJECT
public:
    // Without the invoicing service the issue buttons show, disabled.
    explicit TFrmNFCgr(core::AppContext& ctx, invoicing::TFrmNFE* nfe = nullptr, QWidget* parent = nullptr);

    void BtnFiltrarClick();
    void BtnMTodosClick();
    void DBGrid1DblClick();
    void BtnClienteNFeClick();
    // "&Histórico": the history lines into a file the user names.
    void BtnVisClick() override;
    // "&NFe" ("NE") and "&NFCe" ("NC"): one document per marked order, each order fully invoiced or
    // left untouched, with the outcome of each in the history.
    void BtnListaClick(const QString& tpnf);
    void BtnImpClick() override { BtnListaClick(QStringLiteral("NC")); }
    // Writes the history to the file; false when it cannot be written.
    bool GravaHistorico(const QString& path);

    const QList<LaterInvoiceRow>& rows() const;
    int vQtde = 0;
    int NFEmitida = 0, NFRecusada = 0, NFNaoGerada = 0;

    core::PartyLookup* DBCF;
    core::DateEdit *dtInicio, *dtFim;
    QLineEdit* PedEvento;
    QRadioButton *RbTodos, *RbConsumidor, *RbCadastrados;
    QCheckBox* CbTodas;
    QPushButton *BtnFiltrar, *BtnMTodos, *BtnLista, *BtnClienteNFe;
    QTableView* DBGrid1;
    QLabel* Qtde;
    QPlainTextEdit* Memo1;

private:
    void showCount();
    LaterInvoiceFilter currentFilter() const;
    LaterInvoiceModel* m_model;
    invoicing::TFrmNFE* m_nfe;
};

}  // namespace zc::events
