#pragma once
// The counter form: one screen for sales, exams, returns, purchases, transfers and the pending
// documents. The mode word the menu sets decides what it is (CounterModeOf); the order itself lives
// in the order engine and every line change goes through it, so the totals shown are the engine's.
// Neighbouring dialogs (line, discount, pickers, payment and saving) are reached through the
// functions in `dialogs`, which the program wires when it opens the form.

#include "core/Edition.h"
#include "core/LookupRows.h"
#include "core/PaymentWorkSet.h"
#include "core/ProductSearch.h"
#include "core/WorkSets.h"
#include "orders/CounterModes.h"
#include "orders/CustomerChecks.h"
#include "orders/OrderEngine.h"
#include "orders/OrderToSave.h"
#include "orders/OrderTypes.h"
#include "orders/StoredOrderLoader.h"
#include "platform/net/SmtpClient.h"

#include <QDate>
#include <QDialog>
#include <QHash>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class QWidget;

namespace zc::core {
class AppContext;
class DateEdit;
class Interaction;
}

namespace zc::invoicing { class TFrmNFE; }

namespace zc::orders {

struct OrderPrintJob;
struct AuxPedFF;
struct SaveOrderArgs;

// What the customer register is asked when it is used as a picker.
struct CustomerPickRequest {
    bool eventCustomers = false;   // the event-customer register instead of the customer register
    QString current;               // start on this customer and only allow changing it (empty: none)
};

// What the order-line dialog gets. It writes the line through the engine (AddItem / ChangeItem) and
// returns true on OK.
struct LineDialogRequest {
    QString operation;             // "Inclusão" or "Alteração" (its caption)
    QString tpprod, nbook;
    int lineIndex = -1;            // engine index of the line changed
    QString party, partyState, moeda, vOp;
    Money cambio;
    bool travaAlteracao = false;
    int qtde = 1;                  // EdtQtde
    Money prunit;                  // EdtPrunit
    double desconto = 0;           // EdtDesc
    OrderEngine* engine = nullptr;
};

class TFrmPed : public QDialog {
    Q_OBJECT
public:
    // engine: an order an opener prepared (its lines stay); the form keeps its own when none is given.
    explicit TFrmPed(core::AppContext& ctx, QWidget* parent = nullptr, OrderEngine* engine = nullptr);
    ~TFrmPed() override;

    struct Dialogs {
        std::function<std::optional<QString>(const CustomerPickRequest&)> customerPicker;   // customer register
        std::function<bool(LineDialogRequest&)> lineDialog;                                  // order line
        std::function<bool(OrderEngine&)> discountDialog;                                    // "Desconto Geral"
        // Several products found: the picker returns the chosen one.
        std::function<std::optional<core::ProductSearchRow>(const QList<core::ProductSearchRow>&, bool supplierDoc)>
            productPicker;
        std::function<void()> multiSearch;                    // multi-criteria search and its result grid
        std::function<QString()> productRegister;             // register a product; its code or empty
        std::function<std::optional<int>(const QString& institution)> schoolListPicker;
        std::function<std::optional<StoredLinesQuery>()> orderCopy;   // "Copia Pedido": the chosen order's lines
        std::function<void(int nped)> orderSlips;             // "Boleto Bancário" of a saved order
        std::function<std::optional<QString>(const QString& current)> sellerPicker;
        std::function<std::optional<core::Delivery>(const QList<core::Delivery>&)> deliveryPicker;
        std::function<void()> complement;                     // fiscal-note complement (BtnCompl)
        // The user's mail account; throws std::runtime_error with the user's message when not set up.
        std::function<net::MailAccount()> mailAccount;
        std::function<void(int nped)> shippingLabel;          // shipping label of a saved order
        // "Selecione o aluno": a student of the customer at the school (customer register).
        std::function<std::optional<core::Student>(const QString& customer, const QString& school,
                                                   const QString& customerName, const QString& schoolName)>
            studentPicker;
        // The program's invoicing service, which builds, issues, prints and mails the fiscal documents.
        std::function<invoicing::TFrmNFE*()> invoicing;
    } dialogs;

    core::AppContext& context() { return m_ctx; }
    OrderEngine& engine() { return *m_engine; }
    const CounterMode& mode() const { return m_mode; }
    const CounterSettings& settings() const { return m_settings; }
    core::Interaction& interaction() { return *m_ui; }
    core::Edition edition() const;

    // State fields.
    QString vOp, vNomeArq, vCF, vUF, vFJ, vFPG, vMoeda, vSerie, vTipoUtilizacao, vOrigemNF;
    bool Contribuinte = false;
    int vParc = 1;
    Money vCambio = Money::fromUnits(1);
    QDate vDtEmissao;
    Money vSaldo_Aberto, vCredCliente, vSaldo_Exame, vSinal;
    QString vNF, vTpNF;
    Money vValorNF, vValorProdNF;
    QString vCFOP, vNatOP, vOBSNF;
    int vNSite = 0;
    int QtCopias = 1;
    bool DescGeral = true;
    bool Autorizado = false;
    bool SimplesNacional = false;
    bool TravaAlteracao = false;
    bool TemLista = false;
    bool vPedEnviado = false;
    bool vBoleto = false;
    QDate vDtFat;
    Money vlTroco, vFaturamento_aPrazo;
    QString UFEmb, LocEmb, vChaveNFe, XML;
    core::AxPgto AxPgto;                          // payment lines of the sale
    QList<ImportDeclaration> importDeclarations;  // typed in the line dialog, saved with the order
    // Runs inside the save's transaction once the order has its number: a caller's own writes that
    // must stand or fall with the order (an exception rolls the whole order back).
    std::function<void(int nped)> onOrderNumbered;
    int EdtQtde = 1;
    Money EdtPrunit;
    double EdtDesc = 0;
    // Work sets of the party: returnable or exam lines, reserved lines, supplier returns.
    QList<core::AxExameRow> AxExame;
    QList<core::AxReservaRow> AxReserva;
    QList<core::AxDevFFRow> AxDevFF;

    // Set-up on show, totals, consumer-document buttons.
    void ConfiguraTela();
    void ConfiguraBotoesConsumidor();
    void MostraTotais();
    void refreshGrid();

    // Customer choice (FrmPedCustomer.cpp).
    void BtnCFClick();
    bool SelecionaCli(const QString& mode);
    void SelEntrega(const QString& type);
    bool SelVendedor();
    void BtnAlunoClick();
    void IncluiObsAluno();

    // Lines (FrmPedItems.cpp).
    void BtnPesqtitClick();
    void BtnPesqClick();
    void IncAltPed(const QString& operation, const QString& tpprod, const QString& nbook,
                   const core::ProductSearchRow* product = nullptr);
    void BtnAltClick();
    void BtnExcluirClick();
    void BtnDescClick();
    void ChecaIncSemEstoque(int from);
    void Inclui_Lista(int nped);

    // Saving, payment and printing (FrmPedSave.cpp). The result says whether the order was stored; the
    // form never infers it from the state of its buttons.
    enum class SaveResult { NotSaved, Saved };
    SaveResult BtnGravarClick();
    SaveResult BtnXClick();
    SaveResult EmitePedido();
    void EmailBoletoEtiqueta(const QString& tipo);
    bool ValidaPedido(const QString& acao);
    bool Faturamento();
    bool FatForn();
    void ChecaAutorizado(Money totalNF, Money sinal);
    void DBFpgChange();
    void BtnImpClick();
    void ImpPed();
    bool ConsideraEnviado();
    void BtnEmailClick();
    // Why "E-mail"/"Enviar" cannot send this document here (a route of a screen not built yet);
    // empty when it can.
    QString unavailableSendRoute() const;
    // Stored documents (FrmPedStored.cpp): a quote loaded for invoicing by the expedition screens,
    // the vouchers a later purchase note settled.
    bool FaturaOrc(const QString& origem, const QString& cliforn, bool tqtBaixa, int nped);
    void BxPedAntCompra();
    // Issuing a fiscal document from the form (FrmPedIssue.cpp). The totals typed from a supplier's
    // note, compared with the computed ones before a save.
    Money vDescNF, BaseICMSNF, ICMSNF, BaseICMSSTNF, ICMSSTNF, IPINF;
    void BtnNFClick(QPushButton* sender);
    bool EmiteNota(const QString& tipo);
    // The CF-e SAT: the order is saved with its fiscal record waiting for the companion SAT service,
    // which the invoicing service then waits for.
    void BtnCupomClick();
    bool SAT();
    bool validaSAT();
    bool ValidaTotaisNF(bool nossaNF);
    bool FaltaDi();
    // The checks of ValidaPedido that concern the fiscal document, by the stage of the validation
    // they belong to.
    enum class EtapaFiscal { Parte, Impostos, Final };
    bool ValidaDocumentoFiscal(const QString& acao, EtapaFiscal etapa);
    void updateIssueButtons();
    // Returns and transfer references (FrmPedReturns.cpp).
    void BtnAuxClick(QPushButton* sender);
    void BtnPedidoAnteriorClick();
    void BtnFFClick();
    void BtnFilialClick();
    void FiltraDevFF();
    void DtLimiteChange();

    // True once a save closed (or is closing) the form: what an opener reads after exec().
    bool savedOnClose() const { return m_closingSaved; }
    // The engine index of the grid's current row, or -1.
    int currentLineIndex() const;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildLayout();
    void FormCreate();
    void applyMode();
    void fillPartyLabels();
    void resetEntryRow();
    void enableSave() ;
    void afterLineChange();
    void GridTitleClick(int column);
    void applyCustomer(const CustomerCheckOutcome& out);
    void loadCustomerLists(bool changed);
    bool quoteFocusOnTitle() const;
    void updateHookButtons();
    void updateEmailButton();
    void guarded(const std::function<void()>& action);
    void notConnected(const QString& screen);
    SaveResult saveFirm(bool lateLink, const QString& validation);
    SaveResult savePending();
    SaveResult saveAltered();
    SaveOrderArgs saveArgs(bool lateLink) const;
    void afterStoredPurchase(int nped);
    void offerShippingLabel(int nped);
    void afterFirmSave(int nped, bool print);
    void fillSaleMemo();
    void printSupplierOrder(int nped, const std::vector<AuxPed>& items);
    // The picking list of the quote just saved: its lines for the matrix printer, or the report.
    std::vector<AuxPedFF> PreencheAxPedFF() const;
    void printPickingList(int nped);
    OrderPrintJob textPrintJob(int nped) const;
    bool askCopies(bool& print);
    void closeSaved();

    core::AppContext& m_ctx;
    std::unique_ptr<OrderEngine> m_ownEngine;
    OrderEngine* m_engine;
    std::unique_ptr<core::Interaction> m_ui;
    CounterMode m_mode;
    CounterSettings m_settings;
    QString m_sortField = QStringLiteral("NINT");
    std::vector<int> m_rowIndex;   // grid row -> engine line index
    bool m_configured = false;
    bool m_closingSaved = false;
    bool m_inClose = false;        // the close question runs the save: it must not close again   // a save closes the form: no question about unsaved lines

public:
    // Controls, named as the system names them.
    QWidget *PnOrc, *PnNF, *PnPed, *PnFF;
    QPushButton *BtnCF, *BtnFF, *BtnFilial, *BtnAluno, *BtnVendedor, *BtnPesqtit;
    QLabel *LblCliente, *LblEndereco, *LblContato, *LblCGC, *LblSaldo, *LblCredCliente, *TitEntrega, *LblEntrega,
        *LblVendedor, *lblOP, *LblNPed, *lblData, *UltVd, *DtUltVd, *VlUltvd;
    QLineEdit *EdtCod, *EdtAutor, *EdtTit;
    QRadioButton *RBInicio, *RBChave;
    QLabel* TitTpPedFF;
    QComboBox *TpPedFF, *TpPgto_PedFF, *TpFrete_PedFF;
    QTableWidget* Grid;
    QLabel *LblFpg, *LblParc;
    QComboBox* DBFpg;
    QSpinBox* DBParc;
    QPushButton *BtnCsg, *BtnPed, *BtnDev, *BtnRes, *BtnPedidoAnterior;
    QLabel *LblPedidoAnterior, *lblDtLimite, *LblNotaFF;
    QLineEdit* PedidoAnterior;
    core::DateEdit* DtLimite;
    QLabel *TQtde, *TBruto, *TLiq, *TIPI, *TOutros, *TNF;
    QPlainTextEdit* Memo1;
    QLabel *LblQtde, *LblTotal;
    QPushButton *BtnPesq, *BtnAlt, *BtnExcluir, *BtnDesc, *BtnCompl, *BtnImp, *BtnEmail, *BtnNF, *btnNFCe, *BtnCupom,
        *BtnX, *BtnGravar, *BtnSair;
};

}  // namespace zc::orders
