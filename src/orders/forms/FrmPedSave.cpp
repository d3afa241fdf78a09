// Closing an order on the counter form: validation, the customer payment, the save pipelines of firm
// and pending documents, printing and marking pending documents as sent.
#include "orders/forms/FrmPed.h"

#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/TextRoutines.h"
#include "orders/CustomerChecks.h"
#include "core/CustomerCredit.h"
#include "core/Interaction.h"
#include "core/PartyLookups.h"
#include "core/SingleValueLookups.h"
#include "core/widgets/Messages.h"
#include "orders/CounterItems.h"
#include "orders/CounterSave.h"
#include "orders/ItemSaveSteps.h"
#include "orders/OrderPrinting.h"
#include "orders/OrderSave.h"
#include "orders/OrderTaxCheck.h"
#include "orders/PartyCredit.h"
#include "orders/PaymentEntry.h"
#include "orders/PaymentInstalments.h"
#include "orders/PendingOrderSave.h"
#include "orders/forms/FrmEmail.h"
#include "orders/forms/FrmFat.h"
#include "orders/forms/FrmFatFF.h"
#include "orders/forms/FrmFreteOrc.h"
#include "orders/forms/FrmNFExp.h"
#include "orders/forms/FrmPergImp.h"
#include "orders/forms/FrmSinal.h"
#include "orders/reports/FrmRPed.h"
#include "orders/reports/FrmRPed2.h"
#include "orders/reports/FrmRPedFF.h"
#include "orders/reports/FrmRPedFF2.h"
#include "orders/reports/FrmRItSep.h"
#include "orders/reports/OrderReportData.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTime>

namespace zc::orders {

namespace {

// Closes an order on the counter form. ValidaPedido runs the checks and the payment dialogs.
// BtnGravarClick then sends the order to saveAltered, savePending or saveFirm. A firm save goes
// through OrderSaver with the payment lines in AxPgto, and its follow-up steps report their errors
// without undoing the stored order; a pending save goes through PendingOrderSaver, may first turn
// a quote into an order with a down payment, and queues shortfalls when it is marked as sent.
// Printing and e-mail need a stored order, shown by a disabled BtnGravar, and may end in
// ConsideraEnviado and closeSaved; the steps share vFPG, vSinal, AxPgto, Autorizado and the saved
// number kept as LblNPed's text.
const QString kSaveCaption = QStringLiteral("Atenção!");
const QString kSaveProblem = QStringLiteral("Ocorreu um problema durante a gravação. Aguarde um pouco e tente novamente");

// True only when op is exactly one character found in codes: saveOpIn("2", "2IL") is true, while
// an empty op or "2I" is false, so a longer op never matches as a substring.
bool saveOpIn(const QString& op, const char* codes) { return op.size() == 1 && QString::fromLatin1(codes).contains(op); }

// Shows the wait cursor for the length of a scope and restores it on destruction, so an early
// return or an exception during a save still gives the cursor back.
class SaveWaitCursor {
public:
    SaveWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~SaveWaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Tax ids are compared by their digits alone, so punctuation differences between stored values
// don't hide a match.
QString cgcDigits(const QString& s) { return core::DigitsOnly(s); }

// What the conversion of a quote into an order changes in the header, put back when the click ends
// without a save (so asking again never adds the freight twice).
struct QuoteOrderTerms {
    QString transp, fpg;
    Money vlfrete;
    int parc = 0;
    // Captures the header values before a conversion changes them; VLACESS is not captured because
    // restore reads its current value from the header.
    static QuoteOrderTerms of(const AuxCtr& h) { return {h.TRANSP, h.FPG, h.VLFRETE, h.PARC}; }
    void restore(OrderEngine& engine) const {
        AuxCtr& h = engine.header();
        h.TRANSP = transp;
        h.FPG = fpg;
        h.PARC = parc;
        // Freight goes back through SetOrderFreightAndCosts rather than a plain field write, with
        // the accessory costs passed as they now stand.
        engine.SetOrderFreightAndCosts(h.VLACESS, vlfrete);
    }
};

// The freight and the down payment of a quote turned into an order. False when the customer gave up
// the payment: nothing is saved then.
bool askQuoteDownPayment(TFrmPed& f) {
    core::AppContext& ctx = f.context();
    OrderEngine& engine = f.engine();
    {
        // The freight dialog lives in its own block, so it is gone before the down-payment dialog
        // opens; cancelling it keeps the current carrier and freight.
        TFrmFreteOrc frete(ctx, &f);
        frete.setValues(engine.header().TRANSP, engine.header().VLFRETE);
        if (frete.exec() == QDialog::Accepted) {
            engine.header().TRANSP = frete.transp();
            // Replaces the freight the document had, so the total never counts it twice.
            engine.SetOrderFreightAndCosts(engine.header().VLACESS, frete.frete());
            f.MostraTotais();
        }
    }
    // The party is only used for its name; an unknown code passes an empty name and the down
    // payment is still asked.
    const auto party = core::OpenPartyByCode(ctx.db(), QStringLiteral("C"), f.vCF);
    const auto sinal = SinalOrc(ctx, &f, f.vCF, f.LblVendedor->text().trimmed(), party ? party->nome : QString(),
                                QStringLiteral("GERAR"), engine.header().TOTALNF);
    // An empty result means the customer gave up the payment; savePending then restores the quote
    // terms and saves nothing.
    if (!sinal) return false;
    f.vFPG = sinal->fpg;
    f.vParc = sinal->parc;
    f.vSinal = sinal->valor;
    f.AxPgto = sinal->payments;
    // Both header fields are written through SetOrderHeaderField, PARC as its decimal text, so the
    // header matches the form's vFPG and vParc.
    engine.SetOrderHeaderField(QStringLiteral("FPG"), f.vFPG, QStringLiteral("T"));
    engine.SetOrderHeaderField(QStringLiteral("PARC"), QString::number(f.vParc), QStringLiteral("I"));
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Payment controls and the customer payment step.

void TFrmPed::DBFpgChange() {
    // Keeps vFPG in step with the data of the selected payment method.
    vFPG = DBFpg->currentData().toString();
    // While a down payment exists the instalment control is left as it is.
    if (vSinal.isZero()) {
        const PaymentMethodTerms m = ReadPaymentMethod(m_ctx.db(), vFPG);
        // A method whose terms read parc "N" forces one instalment and locks the spin box;
        // otherwise the box is enabled only when the method combo itself is.
        if (m.found && m.parc == QLatin1String("N")) {
            DBParc->setValue(1);
            DBParc->setEnabled(false);
        } else {
            DBParc->setEnabled(DBFpg->isEnabled());
        }
    }
    m_engine->SetOrderHeaderField(QStringLiteral("FPG"), vFPG, QStringLiteral("T"));
}

void TFrmPed::ChecaAutorizado(Money totalNF, Money sinal) {
    // Zero or negative down payments never authorize the order.
    if (sinal <= Money()) return;
    // The order counts as paid when the down payment rounded to cents is within 0.09 of the total:
    // total 100.00 with 99.91 gives 99.91 + 0.09 = 100.00 >= 100.00 and locks both payment
    // controls; 99.90 does not. Autorizado is never cleared here.
    if (sinal.roundedHalfEven(2) + Money::fromDouble(0.09) >= totalNF) {
        Autorizado = true;
        DBFpg->setEnabled(false);
        DBParc->setEnabled(false);
    }
}

bool TFrmPed::Faturamento() {
    AuxCtr& h = m_engine->header();
    // Falls back to the combo when either the form's or the header's method is empty, so the
    // dialog never opens without a method.
    if (vFPG.isEmpty() || h.FPG.isEmpty()) {
        vFPG = DBFpg->currentData().toString();
        m_engine->SetOrderHeaderField(QStringLiteral("FPG"), vFPG, QStringLiteral("T"));
    }
    const PaymentMethodTerms method = ReadPaymentMethod(m_ctx.db(), vFPG);
    // A method with ctarec set is refused for the kConsumidor code and focus returns to the method
    // combo.
    if (method.ctarec && vCF == kConsumidor) {
        core::showMessage(this, core::MsgIcon::Warning, kSaveCaption, QStringLiteral("Não é possível vender a prazo para CONSUMIDOR"));
        DBFpg->setFocus();
        return false;
    }
    const CounterSaveSettings company = ReadCounterSaveSettings(m_ctx);
    // The limit applies only when parcmax is above zero and the user is not admin: with parcmax 6,
    // asking for 8 instalments fails unless the customer is named and has a positive general
    // discount.
    if (company.parcmax > 0 && !m_settings.admin && DBParc->value() > company.parcmax) {
        // Customers with a general discount of their own may go beyond the company's limit.
        if (vCF.isEmpty() || vCF == kConsumidor || CustomerGeneralDiscount(m_ctx, vCF) <= 0) {
            core::showMessage(this, core::MsgIcon::Critical, kSaveCaption, QStringLiteral("Parcelamento acima do permitido"));
            DBParc->setFocus();
            return false;
        }
    }
    TFrmFat dlg(m_ctx, this);
    dlg.vDtEmissao = vDtEmissao;
    const QString seller = LblVendedor->text().trimmed();
    dlg.Configura(vFPG, vCF, h.VLICMSST, vSinal, h.TOTALNF, DBParc->value(), vNSite, seller);
    // With RotImpNFe set the dialog is confirmed without being shown; its result is still checked
    // below.
    if (m_ctx.session().RotImpNFe) dlg.BtnOKClick();
    else dlg.exec();
    if (dlg.result() != QDialog::Accepted) return false;

    AxPgto = dlg.payment().lines();
    vDtFat = dlg.firstDate();
    m_engine->SetOrderHeaderField(QStringLiteral("Vendedor"), dlg.seller(), QStringLiteral("T"));
    vlTroco = dlg.vlTroco();
    vBoleto = false;
    // vBoleto is true when any payment line is of type BR; EmailBoletoEtiqueta uses it to offer
    // slips after the save.
    for (const core::AxPgtoRow& r : AxPgto)
        if (r.TIPO == QLatin1String("BR")) vBoleto = true;
    // The change comes out of the cash lines; a consumer document keeps the amount tendered.
    const bool consumerDoc = vTpNF == QLatin1String("NC") || vTpNF == QLatin1String("CE");
    for (int i = 0; i < AxPgto.size() && vlTroco > Money();) {
        if (AxPgto[i].TIPO != QLatin1String("R$")) {
            ++i;
            continue;
        }
        if (vlTroco >= AxPgto[i].VALOR) {
            vlTroco -= AxPgto[i].VALOR;
            AxPgto.removeAt(i);
            continue;
        }
        if (!consumerDoc) {
            AxPgto[i].VALOR -= vlTroco;
            vlTroco = Money();
        }
        ++i;
    }
    // A down payment becomes an extra SN line dated today. The method combo moves to OU when that
    // entry exists, and the instalment count becomes the number of payment lines.
    if (vSinal > Money()) {
        core::AxPgtoRow sn;
        sn.TIPO = QStringLiteral("SN");
        sn.DATA = m_ctx.clock().pegaData();
        sn.VALOR = vSinal;
        AxPgto.append(sn);
        const int ou = DBFpg->findData(QStringLiteral("OU"));
        if (ou >= 0) DBFpg->setCurrentIndex(ou);
        DBParc->setValue(int(AxPgto.size()));
    }
    return true;
}

bool TFrmPed::FatForn() {
    TFrmFatFF dlg(m_ctx, this);
    const auto supplier = core::OpenSupplierByCode(m_ctx.db(), vCF);
    // The supplier's own method and terms seed the dialog; an unknown supplier passes empty ones.
    dlg.Configura(vDtEmissao, m_engine->header().TOTALNF, supplier ? supplier->fpg : QString(),
                  supplier ? supplier->condpg : QString());
    // Payment lines of an earlier attempt are dropped.
    AxPgto.clear();
    // A cancel leaves AxPgto empty, because it was cleared before the dialog ran.
    if (dlg.exec() != QDialog::Accepted) return false;
    AxPgto = dlg.AxPgto();
    vFPG = dlg.fpg();
    m_engine->SetOrderHeaderField(QStringLiteral("FPG"), vFPG, QStringLiteral("T"));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Validation before a save.

bool TFrmPed::ValidaPedido(const QString& acao) {
    const core::Session& s = m_ctx.session();
    AuxCtr& h = m_engine->header();
    // "GravarPed" means the pending pipeline; the other actions (GravarNF, EmitirPed) also get the
    // export, cost-proration and supplier-payment steps below.
    const bool pendingSave = acao == QLatin1String("GravarPed");
    const CounterSaveSettings company = ReadCounterSaveSettings(m_ctx);
    // NC documents can't name a carrier.
    if (vTpNF == QLatin1String("NC") && !h.TRANSP.trimmed().isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kSaveCaption,
                          QStringLiteral("O NFC-e é apenas para venda presencial. Para entrega, utilize a opção de NF-e."));
        return false;
    }
    // Transfers, entries, exits and events may name the company itself.
    const bool selfAllowed = (vOp >= QLatin1String("9") && vOp <= QLatin1String("H")) || IsPendingOperation(vOp);
    // The self check compares the digit-only tax ids of the party (looked up by header type, F
    // when empty) and the company; an empty party tax id never matches.
    if (!selfAllowed && !vCF.isEmpty() && !company.cgc.isEmpty()) {
        const auto party = core::OpenPartyByCode(m_ctx.db(), h.TIPO.isEmpty() ? QStringLiteral("F") : h.TIPO, vCF);
        if (party && !cgcDigits(party->cgc).isEmpty() && cgcDigits(party->cgc) == cgcDigits(company.cgc)) {
            core::showMessage(this, core::MsgIcon::Warning, kSaveCaption,
                              QStringLiteral("Não é possível fazer essa operação para si mesmo!"));
            return false;
        }
    }
    // With a list in use, TemNegativo stops the save. An order with zero quantity is refused
    // without a message unless the op is U.
    if (TemLista && TemNegativo(*m_ui, *m_engine)) return false;
    if (h.QTDE == 0 && vOp != QLatin1String("U")) return false;
    // The prompt names the party kind from the session's vTipoCF.
    if (vCF.trimmed().isEmpty()) {
        const QString kind = s.vTipoCF;
        core::showMessage(this, core::MsgIcon::Warning, kSaveCaption,
                          kind == QLatin1String("FF")   ? QStringLiteral("Selecione o fornecedor antes de continuar")
                          : kind == QLatin1String("FI") ? QStringLiteral("Selecione a filial antes de continuar")
                                                        : QStringLiteral("Selecione o cliente antes de continuar"));
        return false;
    }
    if (m_settings.baseObs.left(1) == QLatin1String("5")) {
        // School sales: a school customer names the student the goods are for.
        if (BtnAluno->isEnabled() && h.ALUNO <= 0) BtnAlunoClick();
        if (h.ALUNO <= 0 && TemLista) return false;
        if (h.ALUNO > 0) IncluiObsAluno();
    }
    if (saveOpIn(vOp, "2IL") && DBFpg->currentData().toString().isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kSaveCaption,
                          QStringLiteral("Selecione a forma de pagamento antes de continuar"));
        return false;
    }
    // Op 1 recomputes vSaldo_Exame from the total and the exam items before the credit check reads
    // it.
    if (vOp == QLatin1String("1")) vSaldo_Exame = core::OrderTotalWithExamItems(h.TOTALNF, AxExame);
    const bool named = vCF != kConsumidor;
    if (saveOpIn(vOp, "12IL") && named &&
        CheckCreditLimit(*m_ui, vOp, QStringLiteral("Bloquear"), PartyCreditLimit(m_ctx, QStringLiteral("C"), vCF),
                         h.TOTALNF, vSaldo_Exame, vSaldo_Aberto))
        return false;
    // Fiscal validation runs in three stages between the other steps: Parte here, Impostos after
    // costs are prorated and totals redrawn, Final after the payment.
    if (!ValidaDocumentoFiscal(acao, EtapaFiscal::Parte)) return false;
    // Pending saves of ops O and R need a seller and must pass the Pedido credit check; in the
    // Tamblor edition SemDesconto can also stop them.
    if (pendingSave && saveOpIn(vOp, "OR")) {
        if (edition().is(core::EditionId::Tamblor) && SemDesconto(*m_ui, *m_engine)) return false;
        if (LblVendedor->text().trimmed().isEmpty() && !SelVendedor()) return false;
        if (CheckCreditLimit(*m_ui, vOp, QStringLiteral("Pedido"), PartyCreditLimit(m_ctx, QStringLiteral("C"), vCF),
                             h.TOTALNF, vSaldo_Exame, vSaldo_Aberto))
            return false;
    }
    // Outgoing documents to UF EX, other than types CE and NC, ask for the shipping state and
    // place, which saveArgs passes on.
    if (!pendingSave && s.vES == QLatin1String("S") && vUF == QLatin1String("EX") && vTpNF != QLatin1String("CE") &&
        vTpNF != QLatin1String("NC")) {
        TFrmNFExp dlg(m_ctx, this);
        if (dlg.exec() != QDialog::Accepted) return false;
        UFEmb = dlg.uf();
        LocEmb = dlg.localEmbarque();
    }
    // Documents with origin XML or Importação keep their item costs and CFOP as loaded; the others
    // prorate the header costs over the items and take the first active line's CFOP when none is
    // set.
    if (!pendingSave && vOrigemNF != QLatin1String("XML") && vOrigemNF != QLatin1String("Importação")) {
        ProrateOrderCostsToItems(*m_engine);
        if (vCFOP.isEmpty()) {
            const auto active = m_engine->activeLines();
            if (!active.empty()) vCFOP = active.front()->CFOP;
        }
        MostraTotais();
        // Net weight is computed only when the company enables it and the document is outgoing; a
        // failure stops the save.
        if (company.calcPesoNf && s.vES == QLatin1String("S") && !CalcPesoLiq(m_ctx, *m_ui, *m_engine)) return false;
    }
    if (!ValidaDocumentoFiscal(acao, EtapaFiscal::Impostos)) return false;
    // Purchases and consignment settlements state how the supplier is paid.
    const bool purchase = (vOp == QLatin1String("6") && s.Op != QLatin1String("Vale/Compra")) || vOp == QLatin1String("M");
    if (!pendingSave && purchase && !FatForn()) return false;
    // Skipped when Autorizado is set, as ChecaAutorizado does once the down payment covers the
    // total.
    if (saveOpIn(vOp, "2IL") && !Autorizado) {
        if (!Faturamento()) return false;
        // CL and OU payments must be covered by the customer's credit in vCredCliente.
        if ((vFPG == QLatin1String("CL") || vFPG == QLatin1String("OU")) &&
            !core::CheckCreditPaymentCovered(AxPgto, vCredCliente, *m_ui))
            return false;
        // This credit check uses the amount from TermPaymentTotal rather than TOTALNF.
        vFaturamento_aPrazo = TermPaymentTotal(AxPgto);
        if (named && CheckCreditLimit(*m_ui, vOp, QStringLiteral("Bloquear"),
                                      PartyCreditLimit(m_ctx, QStringLiteral("C"), vCF), vFaturamento_aPrazo,
                                      vSaldo_Exame, vSaldo_Aberto))
            return false;
    }
    return ValidaDocumentoFiscal(acao, EtapaFiscal::Final);
}

// ---------------------------------------------------------------------------------------------
// Saving.

bool TFrmPed::askCopies(bool& print) {
    TFrmPergImp dlg(m_ctx, this);
    const int r = dlg.exec();
    // Any result other than print or save-only cancels the save; the copy count is kept in both
    // cases.
    if (r != TFrmPergImp::kImprimir && r != TFrmPergImp::kSoGravar) return false;
    QtCopias = dlg.QtCopias();
    print = r == TFrmPergImp::kImprimir;
    return true;
}

void TFrmPed::closeSaved() {
    // m_closingSaved marks the close as following a save; close is not called again while the form
    // is already inside one.
    BtnGravar->setEnabled(false);
    m_closingSaved = true;
    if (!m_inClose) close();
}

// The save pipeline's arguments for this form's order.
SaveOrderArgs TFrmPed::saveArgs(bool lateLink) const {
    SaveOrderArgs args;
    args.op = vOp;
    args.cfop = vCFOP;
    args.natop = vNatOP;
    args.lineTable = vNomeArq;
    args.ufEmbarq = UFEmb;
    args.locEmbarq = LocEmb;
    args.autorizado = Autorizado;
    // lateLink is true only from EmitePedido and false from BtnGravarClick.
    args.lateLink = lateLink;
    args.cambio = vCambio.toDouble();
    return args;
}

TFrmPed::SaveResult TFrmPed::saveFirm(bool lateLink, const QString& validation) {
    core::Session& s = m_ctx.session();
    // validation is the action passed on to ValidaPedido.
    if (!ValidaPedido(validation)) return SaveResult::NotSaved;
    bool print = false;
    // With RotImpNFe set no copies are asked and print stays false.
    if (!s.RotImpNFe && !askCopies(print)) return SaveResult::NotSaved;
    const SaveOrderArgs args = saveArgs(lateLink);
    bool saved = false;
    int nped = 0;
    {
        // The cursor and the saver live in this block, so the normal cursor is back before any
        // message is shown.
        SaveWaitCursor wait;
        OrderSaver saver(m_ctx, *m_ui);
        saver.onNumbered = onOrderNumbered;
        saved = saver.SaveOrder(*m_engine, AxPgto, args, importDeclarations);
        // vNPED is read while the saver still exists.
        nped = saver.vNPED;
    }
    if (!saved) {
        // The pipeline rolled back and named its step; the order stays on screen to be saved again.
        core::showMessage(this, core::MsgIcon::Warning, kSaveCaption, kSaveProblem);
        return SaveResult::NotSaved;
    }
    afterFirmSave(nped, print);
    return SaveResult::Saved;
}

void TFrmPed::afterFirmSave(int nped, bool print) {
    // The label holds the saved number; slips, printing, e-mail and ConsideraEnviado read it back
    // from there.
    LblNPed->setText(QString::number(nped));
    // A disabled BtnGravar is how printing and e-mail know that the order is stored.
    BtnGravar->setEnabled(false);
    // Follow-up steps never undo a stored order: their failures are reported and the form closes.
    try {
        CloseFulfilledCustomerQuotes(m_ctx, m_engine->header(), nped);
        fillSaleMemo();
        if (print) ImpPed();
    } catch (const std::exception& e) {
        core::showMessage(this, core::MsgIcon::Warning, kSaveCaption, QString::fromUtf8(e.what()));
    }
}

void TFrmPed::fillSaleMemo() {
    // Only ops 2, I, 1 and L get this memo, and it is rebuilt from empty each time.
    if (!saveOpIn(vOp, "2I1L")) return;
    const core::Session& s = m_ctx.session();
    const AuxCtr& h = m_engine->header();
    Memo1->clear();
    QString first;
    // Op 1 shows only the operator; the others show the seller, and the operator too when the two
    // differ.
    if (vOp == QLatin1String("1")) {
        first = QStringLiteral("Operador: ") + s.vUsuario + QStringLiteral("   ");
    } else {
        first = QStringLiteral("Vendedor: ") + h.VENDEDOR + QStringLiteral("   ");
        if (s.vUsuario != h.VENDEDOR) first += QStringLiteral("Operador: ") + s.vUsuario + QStringLiteral("   ");
    }
    if (!h.TRANSP.trimmed().isEmpty()) first += QStringLiteral("Transp: ") + h.TRANSP;
    Memo1->appendPlainText(first);
    // For op 1 the memo ends after its first line.
    if (vOp == QLatin1String("1")) return;
    // An authorized order shows the instalment count and the method text instead of the payment
    // lines.
    if (Autorizado) {
        Memo1->appendPlainText(QStringLiteral("Forma de Pagto: ") + DBParc->text() + QLatin1Char(' ') + DBFpg->currentText());
        return;
    }
    // Each payment line is written as type, document, complement, dd/MM/yy date and value, joined
    // by two spaces.
    for (const core::AxPgtoRow& r : AxPgto)
        Memo1->appendPlainText(QStringList{r.TIPO, r.NDOCTO.trimmed(), r.COMPL.trimmed(),
                                           r.DATA.toString(QStringLiteral("dd/MM/yy")), r.VALOR.toDisplay()}
                                   .join(QStringLiteral("  ")));
}

TFrmPed::SaveResult TFrmPed::savePending() {
    if (!ValidaPedido(QStringLiteral("GravarPed"))) return SaveResult::NotSaved;
    core::Session& s = m_ctx.session();
    const CounterSaveSettings company = ReadCounterSaveSettings(m_ctx);
    // vPedEnviado starts false on every call; only the conversion or the question below sets it.
    vPedEnviado = false;
    // The header terms are captured before any conversion, so a declined payment or a failed save
    // can put them back.
    const QuoteOrderTerms quoteTerms = QuoteOrderTerms::of(m_engine->header());
    bool converted = false;
    // Conversion is offered only for Tamblor quotes when the company allows it, and only when
    // nothing is overdue past the tolerance and the term, exam and open balances stay below a
    // nonzero limit: a limit of 1000 with 600 + 300 + 100 = 1000 blocks it.
    if (vOp == QLatin1String("O") && edition().is(core::EditionId::Tamblor) && company.transfOrcPed) {
        const Money limit = PartyCreditLimit(m_ctx, QStringLiteral("C"), vCF);
        const bool overdue =
            OverdueReceivables(m_ctx, vCF, OverdueReferenceDate(m_ctx.clock().pegaData(), m_settings.tolatraso)) > Money();
        const bool overLimit = !limit.isZero() && vFaturamento_aPrazo + vSaldo_Exame + vSaldo_Aberto >= limit;
        if (!overdue && !overLimit &&
            core::askYesNo(this, kSaveCaption, QStringLiteral("Transformar este Orçamento em Pedido de Cliente?"))) {
            // The earlier payment state is wiped, so the down-payment dialog starts empty.
            vFPG.clear();
            vParc = 0;
            vSinal = Money();
            AxPgto.clear();
            converted = true;
            // Declining the down payment restores the header and stops; without pedirSinal the
            // quote converts with no down payment.
            if (company.pedirSinal && !askQuoteDownPayment(*this)) {
                quoteTerms.restore(*m_engine);
                MostraTotais();
                return SaveResult::NotSaved;
            }
            // A converted quote is saved as sent.
            vPedEnviado = true;
        }
    }
    // Op R, and op X when the fourth character of baseObs is M, ask whether to save the document
    // as sent.
    if (vOp == QLatin1String("R") || (vOp == QLatin1String("X") && m_settings.baseObs.mid(3, 1) == QLatin1String("M")))
        vPedEnviado = core::askYesNo(this, kSaveCaption, QStringLiteral("Considerar Enviado?"));

    PendingOrderArgs args;
    args.op = vOp;
    args.fpg = vFPG;
    // The saver names its tables in lower case; the form keeps the captions' spelling.
    args.lineTable = PendingLineTable(vOp);
    args.enviado = vPedEnviado;
    // orderValue carries the down payment; the payment lines and the seller go only when one
    // exists.
    args.orderValue = vSinal;
    args.parc = vParc;
    args.obs = Memo1->toPlainText();
    if (vSinal > Money()) {
        args.downPayment = AxPgto;
        args.seller = LblVendedor->text().trimmed();
    }
    PendingOrderSaver saver(m_ctx, *m_ui);
    // A document this form saved before is saved again under its number, never as a second one.
    saver.vNPED = std::max(0, LblNPed->text().toInt());
    bool saved = false;
    {
        SaveWaitCursor wait;
        saved = saver.SavePendingOrder(*m_engine, args);
    }
    if (!saved) {
        core::showMessage(this, core::MsgIcon::Warning, kSaveCaption, kSaveProblem);
        // Clearing vPedEnviado keeps a failed save from queuing shortfalls.
        vPedEnviado = false;
        if (converted) {
            // Nothing was written, the down payment included: the quote is as it was before the click.
            vSinal = Money();
            AxPgto.clear();
            quoteTerms.restore(*m_engine);
            MostraTotais();
        }
        return SaveResult::NotSaved;
    }
    // The number the saver ends with, new or reused, goes to the label.
    const int nped = saver.vNPED;
    LblNPed->setText(QString::number(nped));
    BtnGravar->setEnabled(false);
    // Supplier orders (op P) also store the order type, the freight type and whether payment is
    // Faturado.
    if (vOp == QLatin1String("P"))
        WriteSupplierOrderChoices(m_ctx, nped, TpPedFF->currentText(), TpFrete_PedFF->currentText(),
                                  TpPgto_PedFF->currentText() == QLatin1String("Faturado"));
    if (vPedEnviado) {
        try {
            const bool pendingForCustomer = vOp == QLatin1String("R") || vOp == QLatin1String("O");
            // Ops R and O queue their shortfalls under the session's branch with the order number;
            // the others use vCF with number 0.
            QueueOrderShortfalls(m_ctx, *m_ui, *m_engine, vOp, pendingForCustomer ? s.vFilial : vCF,
                                 pendingForCustomer ? nped : 0, vMoeda);
            if (vOp == QLatin1String("R"))
                core::showMessage(this, core::MsgIcon::Information, kSaveCaption,
                                  QStringLiteral("Reserva gerada: ") + QString::number(nped));
            if (vOp == QLatin1String("O") && edition().is(core::EditionId::Tamblor) &&
                core::askYesNo(this, kSaveCaption, QStringLiteral("Imprimir Itens a Separar e Sair?")))
                printPickingList(nped);
            // vPedEnviado is cleared only when every step succeeded; the form closes either way.
            vPedEnviado = false;
        } catch (const std::exception& e) {
            core::showMessage(this, core::MsgIcon::Warning, kSaveCaption, QString::fromUtf8(e.what()));
        }
        closeSaved();
    }
    return SaveResult::Saved;
}

TFrmPed::SaveResult TFrmPed::BtnGravarClick() {
    // Order of routing: an AltPed usage first, then the pending operations, else the firm save
    // with GravarNF validation.
    if (vTipoUtilizacao.startsWith(QLatin1String("AltPed"))) return saveAltered();
    if (IsPendingOperation(vOp)) return savePending();
    const SaveResult r = saveFirm(false, QStringLiteral("GravarNF"));
    if (r == SaveResult::Saved) {
        // afterStoredPurchase reads the number back from the label that afterFirmSave set.
        afterStoredPurchase(LblNPed->text().toInt());
        closeSaved();
    }
    return r;
}

TFrmPed::SaveResult TFrmPed::BtnXClick() {
    // Nothing is emitted without active lines, and pending operations never emit.
    if (m_engine->activeLines().empty() || IsPendingOperation(vOp)) return SaveResult::NotSaved;
    // The button stays disabled during the save, blocking a second click, and is enabled again
    // whatever the result.
    BtnX->setEnabled(false);
    const SaveResult r = EmitePedido();
    BtnX->setEnabled(true);
    return r;
}

TFrmPed::SaveResult TFrmPed::EmitePedido() {
    // lateLink true and the EmitirPed validation set this apart from the plain save.
    const SaveResult r = saveFirm(true, QStringLiteral("EmitirPed"));
    if (r == SaveResult::Saved) {
        EmailBoletoEtiqueta(QStringLiteral("Pedido"));
        closeSaved();
    }
    return r;
}

// Offers after saving: bank slips and the shipping label. The transfer file belongs to the branch
// exchange files, not built here.
void TFrmPed::EmailBoletoEtiqueta(const QString&) {
    const int nped = LblNPed->text().toInt();
    // Works from the saved number in the label; an unsaved form, read as 0, offers nothing.
    if (nped <= 0) return;
    const bool slipSale = vOp == QLatin1String("2") || vOp == QLatin1String("I") || vOp == QLatin1String("L");
    if (vBoleto && m_settings.impbolvd && dialogs.orderSlips && slipSale &&
        m_ui->ask(QStringLiteral("Atenção!!!"), QStringLiteral("Deseja imprimir o(s) Boleto(s)?"))) {
        try {
            dialogs.orderSlips(nped);
        } catch (const std::exception& e) {
            core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QString::fromUtf8(e.what()));
        }
    }
    offerShippingLabel(nped);
}

// ---------------------------------------------------------------------------------------------
// Printing and marking as sent.

void TFrmPed::BtnImpClick() {
    // Printing needs active lines and a stored order, and an enabled BtnGravar means the order is
    // not stored.
    if (m_engine->activeLines().empty()) return;
    if (BtnGravar->isEnabled()) {
        core::showMessage(this, core::MsgIcon::Warning, kSaveCaption, QStringLiteral("Você deve gravar os dados antes de imprimir"));
        return;
    }
    const QString model = m_ctx.session().vModImp;
    // Models other than Deskjet/Laser first ask for a printer check with OK and Cancel, OK
    // preselected; anything but OK stops.
    if (model != QLatin1String("Deskjet/Laser")) {
        core::MsgButtons b;
        b.yes = b.no = false;
        b.ok = b.cancel = true;
        b.preselected = core::MsgButton::Ok;
        if (core::ask(this, kSaveCaption, QStringLiteral("Verifique se a impressora está OK antes de continuar"), b) !=
            core::MsgButton::Ok)
            return;
    }
    ImpPed();
}

void TFrmPed::ImpPed() {
    SaveWaitCursor wait;
    const core::Session& s = m_ctx.session();
    const AuxCtr& h = m_engine->header();
    // The NF observation, and for ops outside 2, I, 1 and L the operator and seller lines, are
    // appended to the on-screen memo before it is read for printing.
    if (!vOBSNF.trimmed().isEmpty()) Memo1->appendPlainText(vOBSNF);
    if (!saveOpIn(vOp, "2I1L")) {
        const QString seller = LblVendedor->text().trimmed();
        // A label reading "Vendedor" counts as no seller.
        if (!seller.isEmpty() && seller != QLatin1String("Vendedor"))
            Memo1->appendPlainText(s.vUsuario != seller ? QStringLiteral("Operador: ") + s.vUsuario +
                                                              QStringLiteral(" - Vendedor: ") + seller
                                                        : QStringLiteral("Vendedor: ") + seller);
        else
            Memo1->appendPlainText(QStringLiteral("Operador: ") + s.vUsuario);
        if (vNSite > 0) Memo1->appendPlainText(QStringLiteral("NSite: ") + QString::number(vNSite));
    }
    const int nped = LblNPed->text().toInt();
    std::vector<AuxPed> items;
    // Lines are copied so that sorting never reorders the engine; ordemped E sorts by title and
    // keeps equal titles in entry order.
    for (const AuxPed* l : m_engine->activeLines()) items.push_back(*l);
    if (ReadCounterSaveSettings(m_ctx).ordemped == QLatin1String("E"))
        std::stable_sort(items.begin(), items.end(), [](const AuxPed& a, const AuxPed& b) { return a.TITULO < b.TITULO; });
    const QString model = s.vModImp;
    if (vOp == QLatin1String("P")) {
        printSupplierOrder(nped, items);
    } else if (model == QLatin1String("Mini Impressora") || model == QLatin1String("Matricial (Texto)")) {
        const OrderPrintJob job = textPrintJob(nped);
        // At least one copy is printed even when QtCopias is 0, and a failed copy stops the rest.
        for (int copy = 0; copy < std::max(QtCopias, 1); ++copy) {
            TextReceipt receipt(m_ctx);
            OrderPrinting printing(m_ctx, receipt, m_ui.get());
            const bool ok = model == QLatin1String("Mini Impressora") ? printing.PrintOrderReceipt(job, items)
                                                                       : printing.PrintOrderMatrix(job, items);
            if (!ok) break;
        }
    } else {
        OrderReportService service(m_ctx);
        OrderReportData data;
        data.titulo = s.Op + QStringLiteral(" Nº: ") + QString::number(nped);
        if (!vNF.isEmpty()) data.nf = QStringLiteral("N.Fiscal: ") + vNF + QStringLiteral(" Série: ") + vSerie;
        data.dtEmissao = vDtEmissao;
        data.codigo = vCF;
        data.nome = LblCliente->text();
        data.endereco = LblEndereco->text();
        data.entrega = LblEntrega->text();
        data.memo = Memo1->toPlainText().split(QLatin1Char('\n'));
        data.tbruto = h.TOTALLISTA;
        data.tnf = h.TOTALNF;
        if (h.TOTALOUTROS > Money()) data.toutros = h.TOTALOUTROS;
        data.lines = service.lines(items);
        const bool fullLayout = ReadCounterSaveSettings(m_ctx).vlnf == QLatin1String("L") || !saveOpIn(vOp, "O2IL");
        if (fullLayout) {
            TFrmRPed report(m_ctx);
            report.setOrder(data);
            report.preview(this);
        } else {
            TFrmRPed2 report(m_ctx);
            report.setOrder(data);
            report.print();
        }
    }
    // After printing, a pending document may be marked as sent, which also closes the form.
    BtnGravar->setEnabled(false);
    if (ConsideraEnviado()) closeSaved();
}

OrderPrintJob TFrmPed::textPrintJob(int nped) const {
    OrderPrintJob job;
    job.titulo = m_ctx.session().Op;
    job.notaFiscal = vNF;
    job.cliforn = vCF;
    job.op = vOp;
    // TOTALOUTROS fills the job's freight field.
    job.frete = m_engine->header().TOTALOUTROS;
    job.memo = Memo1->toPlainText().split(QLatin1Char('\n'));
    job.nped = nped;
    job.dtped = vDtEmissao;
    return job;
}

void TFrmPed::printSupplierOrder(int nped, const std::vector<AuxPed>& items) {
    const core::Session& s = m_ctx.session();
    const AuxCtr& h = m_engine->header();
    // The buyer block is appended to the memo before the memo is read into the job or the report.
    for (const QString& line : SupplierOrderBuyerBlock(m_ctx)) Memo1->appendPlainText(line);
    const std::vector<AuxPed> lines = SupplierOrderLines(items);
    if (s.vModImp == QLatin1String("Matricial (Texto)")) {
        OrderPrintJob job = textPrintJob(nped);
        job.tipoCF = QStringLiteral("FF");
        std::vector<AuxPedFF> ff;
        // Each line is mapped to AuxPedFF with 0 between the quantity and the list price; a failed
        // copy stops the loop.
        for (const AuxPed& l : lines) ff.push_back({l.NBOOK, l.ISBN, l.SHORTN, l.TITULO, l.QTDE, 0, l.PRLISTA, l.DESCONTO, l.VALOR});
        for (int copy = 0; copy < std::max(QtCopias, 1); ++copy) {
            TextReceipt receipt(m_ctx);
            OrderPrinting printing(m_ctx, receipt, m_ui.get());
            if (!printing.PrintSupplierOrderMatrix(job, ff)) break;
        }
        return;
    }
    OrderReportService service(m_ctx);
    OrderReportData data;
    // The layout with prices only when the company asks for priced supplier orders.
    const bool secondLayout = !ReadCounterSaveSettings(m_ctx).pricedSupplierOrders();
    data.titulo = s.Op + QStringLiteral(" Nº: ") + QString::number(nped);
    // The NF line appears only on the unpriced layout; the totals and the edition notice appear
    // only on the priced one.
    if (secondLayout && !vNF.isEmpty()) data.nf = QStringLiteral("N.Fiscal: ") + vNF + QStringLiteral(" Série: ") + vSerie;
    data.dtEmissao = vDtEmissao;
    data.codigo = vCF;
    data.nome = LblCliente->text();
    data.endereco = LblEndereco->text();
    data.memo = Memo1->toPlainText().split(QLatin1Char('\n'));
    data.lines = service.lines(lines);
    if (!secondLayout) {
        data.memo << QStringLiteral("ATENÇÃO: Enviar sempre a última edição do livro pedido.");
        data.tbruto = h.TOTALLISTA;
        data.tnf = h.TOTALNF;
        if (h.TOTALOUTROS > Money()) data.toutros = h.TOTALOUTROS;
    }
    if (secondLayout) {
        TFrmRPedFF2 report(m_ctx);
        report.setOrder(data);
        report.print();
    } else {
        TFrmRPedFF report(m_ctx);
        report.setOrder(data);
        report.print();
    }
}

std::vector<AuxPedFF> TFrmPed::PreencheAxPedFF() const {
    std::vector<AuxPedFF> out;
    // Uses the same mapping as printSupplierOrder's matrix path, but over the engine's active
    // lines without SupplierOrderLines.
    for (const AuxPed* l : m_engine->activeLines())
        out.push_back({l->NBOOK, l->ISBN, l->SHORTN, l->TITULO, l->QTDE, 0, l->PRLISTA, l->DESCONTO, l->VALOR});
    return out;
}

void TFrmPed::printPickingList(int nped) {
    const core::Session& s = m_ctx.session();
    const QDate today = m_ctx.clock().pegaData();
    const QStringList memo = Memo1->toPlainText().split(QLatin1Char('\n'));
    // The matrix path prints the active lines dated today with the current time; the other models
    // load the list stored under nped.
    if (s.vModImp == QLatin1String("Matricial (Texto)")) {
        OrderPrintJob job = textPrintJob(nped);
        job.titulo = QStringLiteral("Pedido");
        job.subtitulo = QStringLiteral("Itens a Separar");
        job.tipoCF = QStringLiteral("CL");
        job.memo = memo;
        job.dtped = today;
        job.hora = QTime::currentTime().toString(QStringLiteral("hh:mm"));
        TextReceipt receipt(m_ctx);
        OrderPrinting printing(m_ctx, receipt, m_ui.get());
        printing.PrintSupplierOrderMatrix(job, PreencheAxPedFF());
        return;
    }
    auto data = OrderReportService(m_ctx).loadPickingList(nped);
    // Nothing prints when no stored list is found.
    if (!data) return;
    data->dtEmissao = today;
    data->vendedor = LblVendedor->text();
    // When the customer is found, the name is extended with number, complement, city and state.
    if (const auto party = core::OpenPartyByCode(m_ctx.db(), QStringLiteral("C"), vCF))
        data->nome = party->nome + QStringLiteral("  ") + party->num + QStringLiteral("  ") + party->complemento +
                     QLatin1Char(' ') + party->cidade + QLatin1Char(' ') + party->estado;
    data->memo = memo;
    TFrmRItSep report(m_ctx);
    report.setOrder(*data);
    report.QR().title = windowTitle();
    report.preview(this);
}

bool TFrmPed::ConsideraEnviado() {
    // When baseObs starts with 5, quotes are never marked as sent.
    if (m_settings.baseObs.left(1) == QLatin1String("5") && vOp == QLatin1String("O")) return false;
    const int nped = LblNPed->text().toInt();
    // Only pending operations with a saved number that is still unsent get the question.
    if (!IsPendingOperation(vOp) || nped <= 0 || !PendingNotSent(m_ctx, nped)) return false;
    if (!core::askYesNo(this, kSaveCaption, QStringLiteral("Considerar Enviado?"))) return false;
    try {
        // The last argument passes whether the fourth character of baseObs is M.
        MarkPendingSent(m_ctx, *m_ui, *m_engine, nped, vOp, vCF, vMoeda,
                        m_settings.baseObs.mid(3, 1) == QLatin1String("M"));
    } catch (const std::exception& e) {
        core::showMessage(this, core::MsgIcon::Warning, kSaveCaption, QString::fromUtf8(e.what()));
        // A failure returns false, so the caller leaves the form open.
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Sending.

QString TFrmPed::unavailableSendRoute() const {
    db::Connection& db = m_ctx.db();
    // Returns text naming another sending route when e-mail doesn't apply, and empty text when it
    // does. The checks run in order: op X when the fourth character of baseObs is F, then for
    // suppliers only an EDI code with the COMPRADOR option, then the ffext rows.
    if (vOp == QLatin1String("X") && m_settings.baseObs.mid(3, 1) == QLatin1String("F"))
        return QStringLiteral("Disponível com os arquivos de pedido entre filiais");
    if (m_ctx.session().vTipoCF != QLatin1String("FF") || vCF.isEmpty()) return {};
    const auto supplier = core::OpenSupplierByCode(db, vCF);
    if (supplier && !supplier->edi.trimmed().isEmpty() && core::IsEdiOptionOn(db, QStringLiteral("COMPRADOR")))
        return QStringLiteral("Disponível com o envio de pedidos pelo EDI");
    // Only exactly one active ffext row for the branch and supplier blocks e-mail; no row or
    // several leave it allowed.
    if (m_ctx.session().UsaEstFornecedor &&
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM ffext WHERE filial = :f AND codigo = :c AND ativo = :a"),
                  {{QStringLiteral(":f"), m_ctx.session().vFilial}, {QStringLiteral(":c"), vCF}, {QStringLiteral(":a"), true}})
                .toInt() == 1)
        return QStringLiteral("Disponível com o envio de pedidos às plataformas dos distribuidores");
    return {};
}

void TFrmPed::BtnEmailClick() {
    const AuxCtr& h = m_engine->header();
    // A zero total or an unsaved form stops before any question is asked.
    if (h.TOTALNF.isZero()) return;
    if (BtnGravar->isEnabled()) {
        core::showMessage(this, core::MsgIcon::Warning, kSaveCaption, QStringLiteral("Você deve gravar os dados antes de enviar"));
        return;
    }
    const int nped = LblNPed->text().toInt();
    // alreadySent holds for a saved number that is no longer pending unsent; answering yes sends
    // it again.
    const bool alreadySent = nped > 0 && !PendingNotSent(m_ctx, nped);
    if (alreadySent && !core::askYesNo(this, kSaveCaption, QStringLiteral("Pedido já enviado. Continuar?"))) return;
    // A route message or an unset mailAccount callback stops here, with the route message shown
    // when there is one.
    if (const QString why = unavailableSendRoute(); !why.isEmpty() || !dialogs.mailAccount) {
        core::showMessage(this, core::MsgIcon::Warning, kSaveCaption, why.isEmpty() ? QStringLiteral("Envio de e-mail não configurado") : why);
        return;
    }
    net::MailAccount account;
    try {
        // The account callback may throw; its message is shown and nothing is sent.
        account = dialogs.mailAccount();
    } catch (const std::exception& e) {
        core::showMessage(this, core::MsgIcon::Warning, kSaveCaption, QString::fromUtf8(e.what()));
        return;
    }
    const core::Session& s = m_ctx.session();
    TFrmEmail dlg(account, this);
    dlg.LblOp->setText(s.Op + QLatin1Char(':'));
    dlg.LblDescricao->setText(QString::number(nped) + QStringLiteral(" - ") + vDtEmissao.toString(QStringLiteral("dd/MM/yyyy")));
    dlg.vNPed = nped;
    dlg.EdAssunto->setText(s.Op + QStringLiteral(" Nº: ") + QString::number(nped));
    dlg.MemoEmail->setPlainText(Memo1->toPlainText());
    // The party kind is F for suppliers, X for branches and C otherwise; an unknown party leaves
    // the address blank.
    const QString kind = s.vTipoCF == QLatin1String("FF") ? QStringLiteral("F") : s.vTipoCF == QLatin1String("FI") ? QStringLiteral("X") : QStringLiteral("C");
    if (const auto party = core::OpenPartyByCode(m_ctx.db(), kind, vCF)) dlg.Emailto->setText(party->email.trimmed());
    std::vector<AuxPed> items;
    for (const AuxPed* l : m_engine->activeLines()) items.push_back(*l);
    // The body depends on the mode: the branch-order body, the supplier layouts for Pedido mode,
    // else the plain order body.
    if (m_mode.word == core::CounterModeWord::PedFilial) dlg.Corpo_FornFil(items, h);
    else if (m_mode.word == core::CounterModeWord::Pedido) dlg.OfferSupplierLayouts(m_ctx, items, h);
    else dlg.Corpo_Pedido(items, h);
    dlg.exec();
    if (!dlg.Enviou) return;
    // After a send, only a pending document not sent before is offered for marking, and the form
    // closes when it is marked.
    if (IsPendingOperation(vOp) && !alreadySent && ConsideraEnviado()) closeSaved();
}

}  // namespace zc::orders
