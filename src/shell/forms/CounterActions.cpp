/*
 * Maps the counter-document menu ids to the order form TFrmPed and to the header dialogs that lead
 * into it. Each kCounterEntries row fixes the session's operation, party kind, direction and
 * optional operation code through PrepareCounterSession, which the openers call before building a
 * form. connectPickers wires a form's hooks to the catalogue, customer, slip, label, mail and
 * invoicing services. RunPreparedCounter reuses that wiring for forms opened from dialogs.
 * RegisterCounterActions binds every table id to the plain opener, then calls setHandler again for
 * the incoming-note ids and the two other-operation ids with their header-dialog openers.
 */
#include "shell/forms/CounterActions.h"
#include "orders/forms/FrmTroca.h"

#include "catalog/forms/CounterHooks.h"
#include "catalog/forms/ProductRegisterHook.h"
#include "catalog/forms/FrmCadLv.h"
#include "catalog/ProductRegister.h"
#include "boletos/forms/OrderSlipsHook.h"
#include "core/AppContext.h"
#include "orders/OrderEngine.h"
#include "invoicing/FrmNFE.h"
#include "orders/forms/CounterWiring.h"
#include "orders/forms/FrmAltDevFF.h"
#include "orders/forms/FrmCabNF.h"
#include "orders/forms/FiscalDocumentEmail.h"
#include "orders/forms/FrmCabONF.h"
#include "core/IssueChecks.h"
#include "core/forms/FrmStatus.h"
#include "orders/forms/FrmPed.h"
#include "orders/forms/FrmPedCred.h"
#include "parties/forms/CustomerPicker.h"
#include "parties/forms/FrmForn.h"
#include "fiscal/xml/NFe.h"
#include "core/TextRoutines.h"
#include "parties/forms/FrmSelAlunos.h"
#include "shipping/logistics/forms/FrmExpedLog.h"
#include "sales/forms/FrmAtRes.h"
#include "shell/UserProfile.h"
#include "shell/forms/FrmPrincipal.h"
#include "shipping/expedition/OrderShippingLabel.h"

#include <QApplication>
#include <QPushButton>

namespace zc::shell {

namespace {

// What an entry sets on the form before it shows (caption, CFOP, nature, a fixed party).
using FormSetup = void (*)(core::AppContext&, orders::TFrmPed&);

// A row gives the action id, the Op text, the party kind, the direction (S or E), an optional
// preset vOP, and an optional setup. OpenCounterForm runs the setup after connectPickers and
// before the caller's wire hook.
struct CounterEntry {
    const char* id;
    // This field is read as UTF-8 because several names carry accents (Orçamento, Doação); the
    // other strings are ASCII and read as Latin-1.
    const char* op;
    const char* tipoCF;
    const char* es;
    const char* vOP;     // nullptr: no code preset
    FormSetup setup = nullptr;
};

// Setup of aAdm_Doacao: the window title, CFOP 5910 and its nature text. A wire hook runs
// afterwards and sees these values.
void donation(core::AppContext&, orders::TFrmPed& f) {
    f.setWindowTitle(QStringLiteral("Doação"));
    f.vCFOP = QStringLiteral("5910");
    f.vNatOP = QStringLiteral("DOAÇÃO");
}

// Setup of aRemDep: the issue date from the application clock, CFOP 5905 with its nature, and the
// header's CLIFORN set to DP.
void depositShipment(core::AppContext& ctx, orders::TFrmPed& f) {
    f.vDtEmissao = ctx.clock().pegaData();
    f.vCFOP = QStringLiteral("5905");
    f.vNatOP = QStringLiteral("REMESSA PARA ARMAZENAGEM");
    f.engine().SetOrderHeaderField(QStringLiteral("CLIFORN"), QStringLiteral("DP"), QStringLiteral("T"));
}

// Returns from the deposit always name the deposit branch.
void fromDeposit(core::AppContext&, orders::TFrmPed& f) {
    f.engine().SetOrderHeaderField(QStringLiteral("CLIFORN"), QStringLiteral("DP"), QStringLiteral("T"));
}

// Party kind, direction and operation code of each entry, as the dispatchers set them.
const CounterEntry kCounterEntries[] = {
    {"aVenda", "Venda", "CL", "S", nullptr},
    {"aExame", "Exame", "CL", "S", nullptr},
    {"aReserva", "Reserva", "CL", "S", nullptr},
    {"aOrcamento", "Orçamento", "CL", "S", nullptr},
    {"aVdExame", "Venda Exame", "CL", "S", nullptr},
    {"aEF", "Venda EF", "CL", "S", nullptr},
    {"aRemessaEF", "Remessa EF", "CL", "S", nullptr},
    {"aDevCp_DevCompra", "Dev.Compra", "FF", "S", "8"},
    {"aDevCp_DevConsig", "Dev.Consig", "FF", "S", "7"},
    {"aFil_Saida", "Transf.Saída", "FI", "S", nullptr},
    {"aEnvioProd", "Envio Congr", "CL", "S", nullptr},
    {"aRetProdutos", "Retorno Cgr", "CL", "E", nullptr},
    {"aCompra", "Compra", "FF", "E", nullptr},
    {"aConsignacao", "Consignação", "FF", "E", nullptr},
    {"aAcertoConsig", "Compra Csg", "FF", "E", nullptr},
    {"aDev_Venda", "Dev.Venda", "CL", "E", nullptr},
    {"aDev_Exame", "Dev.Exame", "CL", "E", nullptr},
    {"aDev_SimbExame", "DevSimbCsg", "CL", "E", nullptr},
    {"aFil_Entrada", "Trf Entrada", "FI", "E", nullptr},
    {"aRemDep", "Rem Depósito", "FI", "S", nullptr, depositShipment},
    {"aRetSimbDep", "Ret Simb Dep", "FI", "E", nullptr, fromDeposit},
    {"aRetDep", "Ret Depósito", "FI", "E", nullptr, fromDeposit},
    {"aPedFF", "Pedido", "FF", "E", nullptr},
    {"aPedFil_Pedidos", "Ped Filial", "FI", "E", nullptr},
    {"aAdm_EntXML", "Entrada", "FF", "E", nullptr},
    {"aAdm_EntManual", "Entrada", "FF", "E", nullptr},
    {"aAdm_SaidaProd", "Saída", "CL", "S", nullptr},
    {"aAdm_Doacao", "Doação", "CL", "S", nullptr, donation},
    {"aAdm_NFeCompl", "Complementar", "FF", "E", nullptr},
};

// The program's invoicing service, held by the main window the form was opened from.
invoicing::TFrmNFE* invoicingOf(QWidget* w) {
    // Walks up the parent chain to the first TFrmPrincipal. A widget with no main window among its
    // ancestors, such as one made with a null parent, yields nullptr.
    for (; w; w = w->parentWidget())
        if (auto* main = qobject_cast<TFrmPrincipal*>(w)) return &main->frmNFE();
    return nullptr;
}

// The form's own dialogs, the pickers of the customer register and the catalogue search, and the
// product register ("GERAR").
void connectPickers(core::AppContext& ctx, orders::TFrmPed& form) {
    // The form's own dialog wiring runs first. The hooks assigned below come after it, so on any
    // hook both set, the assignment here stands.
    orders::WireCounterDialogs(form);
    orders::TFrmPed* f = &form;
    // The window is looked up at call time from the form's parents. A form parented on a header
    // dialog therefore reaches the main window through the dialog.
    form.dialogs.invoicing = [f] { return invoicingOf(f); };
    form.dialogs.productRegister = [&ctx, f] { return catalog::RegisterProductForCounter(ctx, f); };
    form.dialogs.orderSlips = [&ctx, f](int nped) { boletos::ShowOrderSlips(ctx, f, nped); };
    form.dialogs.shippingLabel = [&ctx, f](int nped) { shipping::ImpEtiq(ctx, nped, f->windowTitle()); };
    // The account is read from a new UserProfile on each call rather than captured when the form
    // is wired.
    form.dialogs.mailAccount = [&ctx] { return UserProfile(ctx).mailAccount(); };
    form.dialogs.customerPicker = [&ctx, f](const orders::CustomerPickRequest& r) {
        return parties::PickCustomer(ctx, f, r.eventCustomers, r.current);
    };
    form.dialogs.productPicker = [&ctx, f](const QList<core::ProductSearchRow>& rows, bool supplierDoc) {
        return catalog::PickProduct(ctx, f, rows, supplierDoc);
    };
    form.dialogs.studentPicker = [&ctx, f](const QString& customer, const QString& school, const QString& customerName,
                                           const QString& schoolName) {
        return parties::PickStudent(ctx, f, customer, school, customerName, schoolName);
    };
    // This is the same completion callback as in WireCounterSearch: enable saving and redraw the
    // totals after lines are added.
    form.dialogs.multiSearch = [&ctx, f] {
        catalog::CounterMultiSearch(ctx, f, f->engine(), f->vCF, f->AxExame, f->AxReserva, [f] {
            f->BtnGravar->setEnabled(true);
            f->MostraTotais();
        });
    };
}

}  // namespace

// Gives forms built elsewhere the same hooks as the menu's counter forms. It applies no entry
// setup and makes no session change.
void WireCounterForm(core::AppContext& ctx, orders::TFrmPed& form) { connectPickers(ctx, form); }

namespace {

// A counter form opened by a dialog on a document it prepared (header dialogs, stored documents):
// wired like the menu's, shown modally; true when it saved the document.
bool RunPreparedCounter(core::AppContext& ctx, QWidget* owner, const std::function<void(orders::TFrmPed&)>& wire,
                        const std::function<void(orders::TFrmPed&)>& prepare) {
    orders::TFrmPed form(ctx, owner);
    connectPickers(ctx, form);
    if (wire) wire(form);
    // prepare runs after the wiring so the hooks are already in place, and it may save the
    // document itself.
    prepare(form);
    // A document the preparation already saved (accepted XML items) is not shown.
    if (!form.savedOnClose()) form.exec();
    // The flag is read after exec too, so true means the document was saved either by prepare or
    // by the user.
    return form.savedOnClose();
}

// "Entrada Produtos Manual" and "Saída de Produtos": the fiscal header first, then the counter form.
void OpenOtherOperations(core::AppContext& ctx, const QString& actionId, QWidget* parent,
                         const std::function<void(orders::TFrmPed&)>& wire) {
    // An id missing from kCounterEntries returns without any dialog. For the two ids bound to this
    // function, Op becomes Entrada (FF, E) or Saída (CL, S).
    if (!PrepareCounterSession(ctx.session(), actionId)) return;
    orders::TFrmCabONF dlg(ctx, parent);
    // The counter form is parented on the header dialog so it opens over it. The saved flag is not
    // passed back to this dialog.
    dlg.openOrder = [&ctx, &dlg, wire](const orders::TFrmCabONF::Prepare& prepare) { RunPreparedCounter(ctx, &dlg, wire, prepare); };
    dlg.exec();
}

// Matches the id exactly against the table in order and returns nullptr when no row matches.
const CounterEntry* findEntry(const QString& actionId) {
    for (const CounterEntry& e : kCounterEntries)
        if (actionId == QLatin1String(e.id)) return &e;
    return nullptr;
}

// Incoming documents start with their fiscal header ("Dados da Nota Fiscal").
const char* const kIncomingEntries[] = {"aCompra",        "aConsignacao", "aAcertoConsig", "aDev_Venda",
                                        "aDev_Exame",     "aDev_SimbExame", "aFil_Entrada", "aRetSimbDep",
                                        "aRetDep",        "aAdm_EntXML",  "aAdm_NFeCompl"};

void OpenIncomingNote(core::AppContext& ctx, const QString& actionId, QWidget* parent,
                      const std::function<void(orders::TFrmPed&)>& wire) {
    if (!PrepareCounterSession(ctx.session(), actionId)) return;
    core::WidgetInteraction ui(parent);
    // Returns before the dialog when BlockConsignmentForMei refuses the current Op; the session
    // stays as PrepareCounterSession left it.
    if (core::BlockConsignmentForMei(ctx, ui, ctx.session().Op)) return;
    orders::TFrmCabNF dlg(ctx, parent);
    dlg.customerPicker = [&ctx](QWidget* p) { return parties::PickCustomer(ctx, p, false, QString()); };
    dlg.invoicing = [&dlg] { return invoicingOf(&dlg); };
    // Without register rights cadastroProduto stays unset, and the dialog gets no product-register
    // hook.
    if (catalog::UserMayRegisterProducts(ctx))
        dlg.cadastroProduto = [&ctx](QWidget* p, const orders::XmlProductRegistration& item) -> std::optional<QString> {
            catalog::TFrmCadLv form(ctx, p);
            // An item with no nbook is a new product: the form may only insert, and it is
            // prefilled from the XML item. Otherwise the existing record opens for change only.
            if (item.nbook.isEmpty()) {
                form.SoIncluir = true;
                form.Importacao = catalog::ProductPrefill{item.title, item.isbn, item.nsuppl, item.supplier, item.ncm, item.list, item.cost};
            } else {
                form.SoAlterar = true;
                form.vNbook = item.nbook;
            }
            form.exec();
            // A cancelled form or an empty code yields nullopt. Otherwise the code comes back
            // trimmed, e.g. " 123 " gives "123".
            if (!form.Selecionado || form.vNbook.trimmed().isEmpty()) return std::nullopt;
            return form.vNbook.trimmed();
        };
    // supplierDoc is passed as true for every pick made from this dialog.
    dlg.productPicker = [&ctx](QWidget* p, const QList<core::ProductSearchRow>& rows) { return catalog::PickProduct(ctx, p, rows, true); };
    // Prefills a new supplier from the NF-e issuer. Name, street, complement, district and city
    // are upper-cased; number, phone, CNPJ/CPF and IE are kept as given.
    dlg.supplierFromNFe = [&ctx](QWidget* p, const fiscal::xml::TEmit& x) -> std::optional<QString> {
        parties::TFrmForn form(ctx, p);
        const fiscal::xml::TenderEmit& e = x.EnderEmit;
        form.xRazSocial = x.xNome.toUpper();
        form.xEnd = e.xLgr.toUpper();
        form.xNum = e.nro;
        form.xCompl = e.xCpl.toUpper();
        form.xBairro = e.xBairro.toUpper();
        // The CEP is numeric in the XML, so leading zeros are lost; padding restores eight digits,
        // e.g. 1310100 becomes 01310100.
        form.xCEP = core::PadLeft(QString::number(e.CEP), 8, QLatin1Char('0'));
        form.xUF = e.UF;
        form.xCidade = e.xMun.toUpper();
        form.xCodMun = e.cMun;
        form.xTel = e.fone;
        form.xCNPJ = x.CNPJCPF;
        form.xIE = x.IE;
        form.DefinirBotoes(true);
        form.exec();
        if (!form.Selecionado) return std::nullopt;
        // The new supplier's code is taken from the column codigo of the record the form selected,
        // trimmed.
        return form.selectedRecord().value(QStringLiteral("codigo")).toString().trimmed();
    };
    // This header dialog, unlike the other dialogs here, receives whether the counter form saved
    // the document.
    dlg.openOrder = [&ctx, &dlg, wire](const orders::TFrmCabNF::Prepare& prepare) {
        return RunPreparedCounter(ctx, &dlg, wire, prepare);
    };
    dlg.exec();
}

// "Alteração Pedido Devolução": the returns to suppliers that may still change, reopened in the
// counter form.
void OpenReturnChanges(core::AppContext& ctx, QWidget* parent, const std::function<void(orders::TFrmPed&)>& wire) {
    // No PrepareCounterSession call is made here, so the session's Op, party and direction are not
    // reset by this opener.
    orders::TFrmAltDevFF dlg(ctx, parent);
    dlg.openOrder = [&ctx, &dlg, wire](const orders::TFrmAltDevFF::Prepare& prepare) {
        RunPreparedCounter(ctx, &dlg, wire, prepare);
    };
    dlg.exec();
}

// "Atendimento de Reservas": a customer's reservations served through the counter form, wired like
// the menu's; the customer check may refuse the order before the form shows.
void OpenReservationService(core::AppContext& ctx, QWidget* parent, const std::function<void(orders::TFrmPed&)>& wire) {
    sales::TFrmAtRes dlg(ctx, parent);
    dlg.openOrder = [&ctx, &dlg, wire](const sales::TFrmAtRes::Prepare& prepare) {
        // The form is built here rather than through RunPreparedCounter because prepare returns
        // whether to go on. A false prepare returns false without showing the form.
        orders::TFrmPed form(ctx, &dlg);
        connectPickers(ctx, form);
        if (wire) wire(form);
        if (!prepare(form)) return false;
        form.exec();
        return form.savedOnClose();
    };
    dlg.exec();
}

}  // namespace

// Writes the entry's Op, party kind and direction into the session and clears the document number.
// An unknown id returns false before anything is written.
bool PrepareCounterSession(core::Session& s, const QString& actionId) {
    const CounterEntry* e = findEntry(actionId);
    if (!e) return false;
    s.Op = QString::fromUtf8(e->op);
    s.vTipoCF = QString::fromLatin1(e->tipoCF);
    s.vES = QString::fromLatin1(e->es);
    s.vNPED = 0;
    // A code left by an earlier return must not leak into the next operation.
    s.vOP = e->vOP ? QString::fromLatin1(e->vOP) : QString();
    return true;
}

// Returns the ids in table order; RegisterCounterActions binds each of them to OpenCounterForm
// first.
QStringList CounterActionIds() {
    QStringList ids;
    for (const CounterEntry& e : kCounterEntries) ids << QString::fromLatin1(e.id);
    return ids;
}

void OpenCounterForm(core::AppContext& ctx, const QString& actionId, QWidget* parent,
                     const std::function<void(orders::TFrmPed&)>& wire) {
    const CounterEntry* e = findEntry(actionId);
    // The entry is kept for its setup hook; PrepareCounterSession looks the id up again.
    if (!e || !PrepareCounterSession(ctx.session(), actionId)) return;
    orders::TFrmPed form(ctx, parent);
    connectPickers(ctx, form);
    // The setup runs after the pickers and before wire, so a wire hook already sees, for example,
    // the donation's CFOP 5910.
    if (e->setup) e->setup(ctx, form);
    if (wire) wire(form);
    form.exec();
}

StoredQuoteInvoice InvoiceStoredQuote(core::AppContext& ctx, QWidget* parent, const QString& origem, const QString& cliforn,
                                      bool tqtBaixa, int nped) {
    // Turns a stored quote into a sale under the aVenda entry. When FaturaOrc accepts the
    // document, the form shows and the result carries the saved flag and the note's number, series
    // and type. Otherwise the result keeps its defaults.
    StoredQuoteInvoice out;
    core::Session& s = ctx.session();
    s.vNPED = 0;
    if (!PrepareCounterSession(s, QStringLiteral("aVenda"))) return out;
    {
        orders::TFrmPed form(ctx, parent);
        connectPickers(ctx, form);
        if (form.FaturaOrc(origem, cliforn, tqtBaixa, nped)) {
            form.exec();
            out.saved = form.savedOnClose();
            // vNF is text; toInt gives 0 when it is empty or not a number.
            out.nf = form.vNF.toInt();
            out.serie = form.vSerie;
            out.tpnf = form.vTpNF;
        }
    }
    s.vNPED = 0;
    return out;
}

void RegisterCounterActions(TFrmPrincipal& main, std::function<void(orders::TFrmPed&)> wire,
                            std::function<void(orders::TFrmPedCred&)> wireCredit) {
    // The fiscal documents go out in the logged-in user's name through the e-mail form.
    main.frmNFE().FormularioEmail = [&main](const invoicing::TFrmNFE::EmailDocumentoFiscal& e) {
        // The e-mail form opens over the active modal dialog, such as the counter form, when there
        // is one; otherwise it opens over the main window.
        QWidget* parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : &main;
        return orders::SendFiscalDocumentEmail(main.context(), UserProfile(main.context()).mailAccount(), e, parent);
    };
    // Every table id first gets the plain counter opener. The next two loops call setHandler again
    // for their ids with the header-dialog openers.
    for (const QString& id : CounterActionIds())
        main.setHandler(id, [&main, id, wire] { OpenCounterForm(main.context(), id, &main, wire); });
    for (const QString id : {QStringLiteral("aAdm_EntManual"), QStringLiteral("aAdm_SaidaProd")})
        main.setHandler(id, [&main, id, wire] { OpenOtherOperations(main.context(), id, &main, wire); });
    for (const char* entry : kIncomingEntries) {
        const QString id = QString::fromLatin1(entry);
        main.setHandler(id, [&main, id, wire] { OpenIncomingNote(main.context(), id, &main, wire); });
    }
    main.setHandler(QStringLiteral("aDevCp_AltDev"), [&main, wire] { OpenReturnChanges(main.context(), &main, wire); });
    main.setHandler(QStringLiteral("aDev_Consumidor"), [&main] {
        core::AppContext& ctx = main.context();
        orders::TFrmTroca form(ctx, &main);
        // The customer picker starts from the form's vcf as it stands when the picker is called.
        form.pickCustomer = [&ctx, &form] { return parties::PickCustomer(ctx, &form, false, form.vcf); };
        form.exec();
    });
    // The logistics monitor reopens an order the operator reported with problems in the counter form.
    main.setHandler(QStringLiteral("aExped_Log"), [&main, wire] {
        // The monitor's prepare runs through RunPreparedCounter, parented on the main window; the
        // saved result is not used.
        shipping::OpenLogisticsMonitor(main.context(), &main, [&main, wire](const shipping::TFrmExpedLog::Prepare& prepare) {
            RunPreparedCounter(main.context(), &main, wire, prepare);
        });
    });
    main.setHandler(QStringLiteral("aRes_Atendimento"), [&main, wire] { OpenReservationService(main.context(), &main, wire); });
    // The credit sale sets Op, party kind and direction itself rather than through
    // PrepareCounterSession, so vNPED and vOP keep their earlier values.
    main.setHandler(QStringLiteral("aVendaCred"), [&main, wireCredit] {
        core::Session& s = main.context().session();
        s.vTipoCF = QStringLiteral("CL");
        s.Op = QStringLiteral("Venda");
        s.vES = QStringLiteral("S");
        core::AppContext& ctx = main.context();
        orders::TFrmPedCred form(ctx, &main);
        // Invoicing is taken straight from the main window, with no parent walk, because the
        // window is known here.
        form.invoicing = [&main] { return &main.frmNFE(); };
        form.productPicker = [&ctx, &form](const QList<core::ProductSearchRow>& rows, bool supplierDoc) {
            return catalog::PickProduct(ctx, &form, rows, supplierDoc);
        };
        if (wireCredit) wireCredit(form);
        form.exec();
    });
}

}  // namespace zc::shell
