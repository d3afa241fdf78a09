// Issuing an NF-e or NFC-e from the counter form: the checks of the fiscal document, the number
// reserved, the note built while the order is saved, the number linked, the note sent, and the DANFE
// and e-mail of an authorised note.
#include "orders/forms/FrmPed.h"

#include "core/TextRoutines.h"
#include "core/AppContext.h"
#include "core/DocumentChecks.h"
#include "core/FiscalNumbering.h"
#include "core/Interaction.h"
#include "core/IssueChecks.h"
#include "core/PartyLookups.h"
#include "core/widgets/Messages.h"
#include "invoicing/FrmNFE.h"
#include "orders/CounterSave.h"
#include "orders/FiscalLink.h"
#include "orders/ItemSaveSteps.h"
#include "orders/OrderSave.h"
#include "orders/OrderTaxCheck.h"
#include "orders/PaymentInstalments.h"
#include "orders/StoredOrderLoader.h"
#include "orders/TaxTables.h"
#include "orders/forms/BuyerTaxId.h"
#include "orders/forms/FiscalIssue.h"
#include "platform/db/Transaction.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace zc::orders {

namespace {

// Caption shared by the issue warnings.
const QString kIssueCaption = QStringLiteral("Atenção!");

// Same test as on the customer form: op must be exactly one character and that character must be
// in codes.
bool issueOpIn(const QString& op, const char* codes) { return op.size() == 1 && QString::fromLatin1(codes).contains(op); }

// Whole-number text of a value, the scale the typed supplier totals are compared on.
QString inteiroNF(Money m) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(m.toDouble(), 'f', 0); }

// The save pipeline's own messages, held back while the note is built inside it: a build error is
// shown as the builder wrote it, not as a failed save step.
class SaveMessagesHeld : public core::Interaction {
public:
    // Questions and progress go straight to the real interaction; only informs are queued.
    explicit SaveMessagesHeld(core::Interaction& real) : m_real(real) {}
    bool ask(const QString& caption, const QString& text) override { return m_real.ask(caption, text); }
    // Each message is kept in order of arrival, with its caption and icon.
    void inform(const QString& caption, const QString& text, Icon icon) override { m_held.push_back({caption, text, icon}); }
    std::unique_ptr<core::Progress> progress(const QString& label, int maximum) override {
        return m_real.progress(label, maximum);
    }
    // Replays the queued messages in their original order and empties the queue, so a second call
    // shows nothing.
    void release() {
        for (const Held& h : m_held) m_real.inform(h.caption, h.text, h.icon);
        m_held.clear();
    }

private:
    struct Held {
        QString caption, text;
        Icon icon;
    };
    core::Interaction& m_real;
    std::vector<Held> m_held;
};

// Shows the wait cursor for the guard's lifetime. The destructor restores it even when the guarded
// call throws.
class IssueWaitCursor {
public:
    IssueWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~IssueWaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// Maps the order header and the form values onto the note builder's arguments. nf and serie arrive
// as text and are turned into numbers. FPGRed joins the instalments and the payment code, so 3 and
// "BOL" give "3 BOL". Emission and exit take the same clock reading.
invoicing::CriarXMLArgs NoteArgs(core::AppContext& ctx, const AuxCtr& h, const QString& tipo, int nped, const QString& nf,
                                 const QString& serie, const NoteFormValues& form) {
    const int parcelas = form.parcelas;
    invoicing::CriarXMLArgs a;
    a.Op = form.op;
    a.NaturezaOperacao = form.natop;
    a.CFOP = form.cfop;
    a.ClienteFornecedor = form.party;
    a.ObsNF = form.obsNF;
    a.TipoCF = h.TIPO;
    a.Vendedor = h.VENDEDOR;
    a.Transportadora = h.TRANSP;
    a.FreteCta = h.FRETECTA;
    a.Especie = h.ESPECIE;
    a.Peso = h.PESO;
    a.PLiq = h.PLIQ;
    a.FPG = form.fpg;
    a.FPGRed = QString::number(parcelas) + QLatin1Char(' ') + form.fpg;
    a.NPedCli = h.NPEDCLI;
    // Text that is not a number converts to 0.
    a.NF = nf.toInt();
    a.Serie = serie.toInt();
    a.QtCompl = h.QTCOMPL;
    a.vEntrega = h.ENTREGA;
    a.Parcelas = parcelas;
    a.Nped = nped;
    a.NSite = h.NSITE;
    a.DtEmissao = ctx.clock().pegaDataHora();
    a.DtSaida = a.DtEmissao;
    a.TPNF = tipo;
    a.Rastreamento = h.RASTREAMENTO;
    return a;
}

// Builds the fiscal-link arguments of a saved note. The access key is the file name of the note's
// xml path, and emission is the clock reading at the time of the call.
LinkArgs NoteLinkArgs(core::AppContext& ctx, const SavedNote& n, const QString& cfop, const QString& natop,
                      const QString& uf, const QString& fj) {
    LinkArgs link;
    link.op = n.op;
    link.cfop = cfop;
    link.natop = natop;
    link.accessKey = QFileInfo(n.xml).fileName();
    link.uf = uf;
    link.personType = fj;
    link.emission = ctx.clock().pegaDataHora();
    link.status = 9;   // not authorised until the answer says otherwise
    link.tpnf = n.tipo;
    link.note = n.nf;
    link.serie = n.serie;
    link.label = n.documento;
    return link;
}

// Sends a saved note and, once it is authorised, prints its DANFE and, for an NF-e only, mails the
// customer. It returns false only when the note is refused. A printing or mailing failure is
// logged and the function still returns true.
bool SendSavedNote(core::AppContext& ctx, QWidget* parent, invoicing::TFrmNFE& nfe, const SavedNote& n) {
    const AuxCtr& h = n.header;
    const bool nfce = n.tipo == QLatin1String("NC");
    bool autorizada = false;
    {
        // The wait cursor covers only the send, so the refusal message below appears with the
        // normal cursor.
        IssueWaitCursor wait;
        // True also for a note issued in contingency, offline or in simulation.
        autorizada = nfe.EmitirNotaDoPedido(n.nped, n.tipo, n.xml, n.op);
    }
    if (!autorizada) {
        core::showMessage(parent, core::MsgIcon::Warning, kIssueCaption,
                          QStringLiteral("A ") + n.documento + QStringLiteral(" foi recusada/invalidada pelo motivo:\r") +
                              nfe.MsgMotivo + QLatin1Char('\r') + nfe.MsgRetorno +
                              QStringLiteral("\rO pedido foi gravado e poderá ser impresso em NFe não Autorizadas."));
        return false;
    }
    // A DANFE or an e-mail that fails does not undo the note; the reason is logged.
    try {
        nfe.ImprimirNFe(n.tipo, n.xml, false);
    } catch (const std::exception& e) {
        qWarning("DANFE of order %d not printed: %s", n.nped, e.what());
    }
    // An NFC-e is never mailed.
    if (nfce) return true;
    // A blank TIPO is looked up as a customer ("C").
    const auto cliente = core::OpenPartyByCode(ctx.db(), h.TIPO.isEmpty() ? QStringLiteral("C") : h.TIPO, h.CLIFORN);
    // Web-shop orders are mailed by the shop, unless the sale was keyed in by the site's own sellers.
    const bool lojaEnvia = h.NSITE != 0 && !h.VENDEDOR.startsWith(QLatin1String("SITE")) &&
                           h.VENDEDOR != QLatin1String("EV") && h.VENDEDOR != QLatin1String("REVIVUZE");
    // No mail is sent when the party is not found, when the shop mails it, or when the party has
    // neither address.
    if (!cliente || lojaEnvia || (cliente->email.trimmed().isEmpty() && cliente->emailnfe.trimmed().isEmpty())) return true;
    // The carrier's e-mail is looked up only when a carrier is set; otherwise it stays empty.
    const QString transp = h.TRANSP.trimmed().isEmpty()
                               ? QString()
                               : ctx.db()
                                     .scalar(QStringLiteral("SELECT email FROM transp WHERE codigo = :c"),
                                             {{QStringLiteral(":c"), h.TRANSP}})
                                     .toString()
                                     .trimmed();
    // The NF-e address is preferred over the general one.
    const QString para = cliente->emailnfe.trimmed().isEmpty() ? cliente->email.trimmed() : cliente->emailnfe.trimmed();
    const QString nome = cliente->razsocial.trimmed().isEmpty() ? cliente->nome : cliente->razsocial;
    // A blank person kind counts as "F".
    const QString fj = cliente->fj.trimmed().isEmpty() ? QStringLiteral("F") : cliente->fj.trimmed();
    try {
        if (!nfe.EnviarEmail(n.tipo, n.xml, para, n.nf, n.serie, transp, nome, fj, false))
            qWarning("e-mail of the NF-e of order %d not sent", n.nped);
    } catch (const std::exception& e) {
        qWarning("e-mail of the NF-e of order %d not sent: %s", n.nped, e.what());
    }
    return true;
}

// With no invoicing dialog, or one that yields null, all three issue buttons are disabled and
// given an explanatory tooltip. Otherwise only the NF-e button is turned off, when settings
// disable NF-e; no button is enabled here.
void TFrmPed::updateIssueButtons() {
    if (!dialogs.invoicing || !dialogs.invoicing()) {
        const QString notBuilt = QStringLiteral("Disponível com a emissão de documentos fiscais");
        for (QPushButton* b : {BtnNF, btnNFCe, BtnCupom}) {
            b->setEnabled(false);
            b->setToolTip(notBuilt);
        }
        return;
    }
    if (!m_settings.nfe) BtnNF->setEnabled(false);
}

// ---------------------------------------------------------------------------------------------
// Checks of the fiscal document inside ValidaPedido.

bool TFrmPed::ValidaDocumentoFiscal(const QString& acao, EtapaFiscal etapa) {
    // Runs one stage per call, chosen by etapa. Parte checks the parties and the referenced notes.
    // Impostos computes and checks taxes and totals. Any other stage checks the consumer payment
    // and the issuing service. Each check tells the user before returning false.
    const core::Session& s = m_ctx.session();
    db::Connection& db = m_ctx.db();
    AuxCtr& h = m_engine->header();
    const bool emitir = acao == QLatin1String("EmitirNF");
    // The party is looked up with a blank TIPO read as "C" and may be missing; every check that
    // needs it is then skipped.
    const auto party = core::OpenPartyByCode(db, h.TIPO.isEmpty() ? QStringLiteral("C") : h.TIPO, vCF);
    // Only the digits are kept, so the root comparison below uses the first eight digits:
    // "12.345.678/0001-90" gives "12345678".
    const QString companyCgc = core::DigitsOnly(
        db.scalar(QStringLiteral("SELECT cgc FROM empresa WHERE filial = :f"), {{QStringLiteral(":f"), s.vFilial}}).toString());

    if (etapa == EtapaFiscal::Parte) {
        // Transfers between branches need the same CNPJ root on both sides.
        if (emitir && issueOpIn(vOp, "9A") && vCF != QLatin1String("DP") && party &&
            core::DigitsOnly(party->cgc).left(8) != companyCgc.left(8)) {
            core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Operação Inválida!"),
                              QStringLiteral("Transferências entre Filiais só podem ser efetuadas\rquando Emitente e "
                                             "Destinatário tiverem mesma raiz de CNPJ"));
            return false;
        }
        // Party data are checked for an NF-e to a named customer when issuing, or when the
        // session's tipo is "FF".
        if (vTpNF == QLatin1String("NE") && vCF != kConsumidor && (emitir || s.vTipoCF == QLatin1String("FF")) && party &&
            !core::CheckInvoiceCustomerData(db, *m_ui, *party, h.ENTREGA, true))
            return false;
        // A return names the note each line gives back.
        if (issueOpIn(vOp, "873Q4") && (emitir || acao == QLatin1String("EmitirPed")) && vCFOP != QLatin1String("1904") &&
            vCFOP != QLatin1String("2904")) {
            bool semNota = false;
            for (AuxPed* l : m_engine->activeLines()) {
                // A line whose earlier record has no fiscal note is flagged but does not stop the
                // loop; the user decides afterwards.
                const auto ref = FindReferencedFiscalNote(db, s.vFilial, vOp, l->NREGANT);
                if (!ref) {
                    semNota = true;
                    continue;
                }
                // USUARIO takes characters 3 and 4 of the referenced note's xml value, which the
                // check below compares as the note's year. The date is appended to the title only
                // once, so validating again adds nothing.
                l->USUARIO = ref->xml.mid(2, 2);
                const QString data = ref->dtemissao.toString(QStringLiteral("dd/MM/yy"));
                if (!l->TITULO.endsWith(data)) l->TITULO += QLatin1Char(' ') + data;
            }
            if (semNota && !m_ui->ask(kIssueCaption, QStringLiteral("Foram encontrados itens sem notas referenciadas\rA NFe "
                                                                    "não será autorizada. Continuar?")))
                return false;
            // This check runs only for a party in the company's own state that IsFinalConsumer
            // accepts.
            if (party && party->estado.trimmed() == m_settings.estado && core::IsFinalConsumer(*party, vTpNF)) {
                std::vector<AuxPed*> lines = m_engine->activeLines();
                // After the sort, blank values come first and are skipped, and ref is the smallest
                // value. A different later value blocks only when it compares at or below "18":
                // ref "17" with "18" blocks, while ref "18" with "19" passes.
                std::stable_sort(lines.begin(), lines.end(), [](const AuxPed* a, const AuxPed* b) { return a->USUARIO < b->USUARIO; });
                QString ref;
                for (const AuxPed* l : lines) {
                    if (l->USUARIO.trimmed().isEmpty()) continue;
                    if (ref.isEmpty()) ref = l->USUARIO;
                    else if (l->USUARIO != ref && l->USUARIO <= QLatin1String("18")) {
                        core::showMessage(this, core::MsgIcon::Critical, kIssueCaption,
                                          QStringLiteral("Os produtos referenciam notas de anos diferentes\rRefaça o pedido, "
                                                         "mantendo itens de notas do mesmo ano"));
                        return false;
                    }
                }
            }
        }
        // Entries (vES "E") from abroad (vUF "EX") need an import declaration for each active
        // line, unless the order is only being saved.
        if (acao != QLatin1String("GravarPed") && s.vES == QLatin1String("E") && vUF == QLatin1String("EX") && FaltaDi())
            return false;
        return true;
    }

    if (etapa == EtapaFiscal::Impostos) {
        // Saving a plain order skips the whole tax stage.
        if (acao == QLatin1String("GravarPed")) return true;
        if (vOrigemNF == QLatin1String("Importação")) ProrateOrderCosts(*m_engine);
        // Taxes are recomputed unless the note came from XML or import, and only when issuing or
        // when a note number is already set.
        if (vOrigemNF != QLatin1String("XML") && vOrigemNF != QLatin1String("Importação") && (emitir || !vNF.isEmpty())) {
            TaxTables tables = TaxTables::load(db, s.vFilial);
            OrderItemTaxes taxes(tables);
            ItemTaxContext c;
            c.direction = s.vES;
            c.op = vOp;
            c.partySimples = SimplesNacional;
            c.taxpayer = Contribuinte;
            c.manualCfop = vCFOP;
            c.use = vTipoUtilizacao;
            c.origin = vOrigemNF;
            c.personKind = vFJ;
            c.serie = vSerie;
            c.tpnf = vTpNF;
            c.destUF = vUF;
            if (party) c.party = {party->codigo, party->estado.trimmed(), party->cidade, party->cgc};
            // A failed tax check stops the issue. On success, an empty CFOP takes the first active
            // line's CFOP.
            if (!CheckOrderTaxes(*m_engine, taxes, c, true, m_ui.get()).ok) return false;
            const auto active = m_engine->activeLines();
            if (vCFOP.isEmpty() && !active.empty()) vCFOP = active.front()->CFOP;
            MostraTotais();
        }
        // An empty nature of operation is filled from tpop by the operation code.
        if (vNatOP.isEmpty())
            vNatOP = db.scalar(QStringLiteral("SELECT nome FROM tpop WHERE codigo = :c"), {{QStringLiteral(":c"), vOp}}).toString();
        // Notes that came from XML skip the comparison with the typed totals.
        if (vOrigemNF != QLatin1String("XML") && !ValidaTotaisNF(true)) return false;
        return true;
    }

    // Final stage: the payment of a consumer note, then the service and the size of the note.
    if (issueOpIn(vOp, "2IL") && !Autorizado && vTpNF == QLatin1String("NC") && !PaymentsFitNfce(m_ctx, AxPgto)) {
        core::showMessage(this, core::MsgIcon::Warning, kIssueCaption, QStringLiteral("Forma de Pagamento não configurada para NFCe"));
        return false;
    }
    // The CF-e is issued by the companion SAT service, not through the tax authority's web services.
    if (!emitir || vTpNF == QLatin1String("CE")) return true;
    // Only NF-e and NFC-e issues reach the service check; a missing invoicing dialog fails
    // validation.
    invoicing::TFrmNFE* nfe = dialogs.invoicing ? dialogs.invoicing() : nullptr;
    if (!nfe) return false;
    nfe->interacao = m_ui.get();
    if (!nfe->ServicoNFeAtivo(vTpNF)) return false;
    // More than 650 active lines asks for confirmation; exactly 650 passes.
    if (m_engine->activeLines().size() > 650 &&
        !m_ui->ask(QStringLiteral("Nota Fiscal Eletrônica"),
                   QStringLiteral("Nota com mais de 650 linhas. Pode ser recusada pelo tamanho excessivo.\rDeseja Continuar?")))
        return false;
    return true;
}

// Compares the typed note totals with the header in whole units through inteiroNF, so typed 100,40
// and computed 99,60 both read "100" and pass. Outside Vale/Compra, with a typed note value above
// Money::fromUnits(1), value, discount and products must all match. Otherwise each non-zero typed
// tax value is checked, and the first difference stops.
bool TFrmPed::ValidaTotaisNF(bool nossaNF) {
    Q_UNUSED(nossaNF);
    const AuxCtr& h = m_engine->header();
    auto difere = [this](const QString& texto) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Atenção !!!"), texto);
        return false;
    };
    // Once this branch is taken the tax checks below are never reached.
    if (m_ctx.session().Op != QLatin1String("Vale/Compra") && vValorNF > Money::fromUnits(1)) {
        if (inteiroNF(vValorNF) == inteiroNF(h.TOTALNF) &&
            inteiroNF(vDescNF) == inteiroNF(h.TOTALLISTA - h.TOTALLIQ) &&
            inteiroNF(vValorProdNF) == inteiroNF(h.TOTALLISTA))
            return true;
        return difere(QStringLiteral("Os totais lançados diferem do valor da Nota."));
    }
    // The typed tax values of a supplier note, each against the computed one.
    const struct {
        Money typed, computed;
        const char* text;
    } checks[] = {
        {BaseICMSNF, h.BASEICMS, "A base ICMS lançada difere do valor calculado.\rLançado: "},
        {ICMSNF, h.VLICMS, "O ICMS lançado difere do valor calculado.\rLançado: "},
        {BaseICMSSTNF, h.BASEICMSST, "A base ICMS ST lançada difere do valor calculado.\rLançado: "},
        {ICMSSTNF, h.VLICMSST, "O ICMS ST lançado difere do valor calculado.\rLançado: "},
        {IPINF, h.VLIPI, "O IPI lançado difere do valor calculado.\rLançado: "},
    };
    // A zero typed value counts as not typed and is skipped.
    for (const auto& c : checks)
        if (c.typed > Money() && inteiroNF(c.typed) != inteiroNF(c.computed))
            return difere(QString::fromUtf8(c.text) + c.typed.toDisplay() + QStringLiteral("  Calculado: ") + c.computed.toDisplay());
    return true;
}

// Returns true and warns when there are no import declarations, or when some active line has no
// declaration whose nint equals its NINT. The loop stops at the first such line.
bool TFrmPed::FaltaDi() {
    bool falta = importDeclarations.isEmpty();
    for (const AuxPed* l : m_engine->activeLines()) {
        if (falta) break;
        falta = std::none_of(importDeclarations.begin(), importDeclarations.end(),
                             [l](const ImportDeclaration& d) { return d.nint == l->NINT; });
    }
    if (falta) core::showMessage(this, core::MsgIcon::Warning, kIssueCaption, QStringLiteral("Está faltando DI"));
    return falta;
}

// ---------------------------------------------------------------------------------------------
// The issue buttons.

void TFrmPed::BtnNFClick(QPushButton* sender) {
    // An order with no active lines does nothing.
    if (m_engine->activeLines().empty()) return;
    const QString operador = m_ctx.db()
                                 .scalar(QStringLiteral("SELECT ftp_log FROM empresa WHERE filial = :f"),
                                         {{QStringLiteral(":f"), m_ctx.session().vFilial}})
                                 .toString()
                                 .trimmed();
    // Exits of a company served by that logistics operator are invoiced there.
    if (operador == QLatin1String("Ferrolda") && m_ctx.session().vES == QLatin1String("S")) {
        core::showMessage(this, core::MsgIcon::Warning, kIssueCaption,
                          QStringLiteral("Grave esta operação como Pedido e fature em Logística/Faturamento"));
        return;
    }
    // A true result from the consignment check stops the issue.
    if (core::BlockConsignmentForMei(m_ctx, *m_ui, m_ctx.session().Op)) return;
    // The button stays disabled during the issue. The Reenable guard turns it back on at every
    // exit of this method, including an exception.
    sender->setEnabled(false);
    // btnNFCe issues an NFC-e ("NC"); any other sender issues an NF-e ("NE").
    vTpNF = sender == btnNFCe ? QStringLiteral("NC") : QStringLiteral("NE");
    struct Reenable {
        QPushButton* b;
        ~Reenable() { b->setEnabled(true); }
    } reenable{sender};
    EmiteNota(vTpNF);
}

// Validates, reserves a number, saves the order while building the note inside the save, then
// links and sends the note. The number must exist before the save so the builder can use it. A
// failed save releases it again. After a successful save the method returns true, whatever
// happened to the note.
bool TFrmPed::EmiteNota(const QString& tipo) {
    core::Session& s = m_ctx.session();
    invoicing::TFrmNFE* nfe = dialogs.invoicing ? dialogs.invoicing() : nullptr;
    if (!nfe) return false;
    nfe->interacao = m_ui.get();
    // A true result from the company e-mail check stops the issue.
    if (core::CheckCompanyEmailData(m_ctx, *m_ui)) return false;
    const bool nfce = tipo == QLatin1String("NC");
    // The buyer's tax id is cleared before AskBuyerTaxId may fill it again.
    if (nfce) s.CPFCupom.clear();
    s.vTipoNF = tipo;
    if (!ValidaPedido(QStringLiteral("EmitirNF"))) return false;

    const QString documento = nfce ? QStringLiteral("NFCe") : QStringLiteral("NFe");
    vSerie = nfce ? s.vSerieNFCe : s.vSNFisc;
    if (nfce) AskBuyerTaxId(m_ctx, vCF, QStringLiteral("NFCe"), this);

    // An empty number stops the issue before anything is written.
    vNF = core::NextFiscalNumber(m_ctx, *m_ui, tipo, vSerie);
    if (vNF.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção"), QStringLiteral("Erro ao gerar número da nota!"));
        return false;
    }

    AuxCtr& h = m_engine->header();
    // The header carries number, type, series and buyer tax id into the save.
    m_engine->SetOrderFiscalNumber(vNF, tipo, vSerie, s.CPFCupom);
    BtnGravar->setEnabled(false);
    XML.clear();
    // The cash line of a consumer note kept the amount tendered for the note; the order keeps what stays.
    if (nfce && vlTroco > Money()) {
        for (int i = int(AxPgto.size()) - 1; i >= 0; --i)
            if (AxPgto[i].TIPO == QLatin1String("R$")) {
                AxPgto[i].VALOR -= vlTroco;
                break;
            }
    }
    // Lines reach the note sorted by title unless ordemped is "E", in which case they keep engine
    // order. The stable sort keeps equal titles in engine order.
    const bool porTitulo = ReadCounterSaveSettings(m_ctx).ordemped != QLatin1String("E");
    std::vector<const AuxPed*> linhas;
    for (const AuxPed* l : m_engine->activeLines()) linhas.push_back(l);
    if (porTitulo)
        std::stable_sort(linhas.begin(), linhas.end(), [](const AuxPed* a, const AuxPed* b) { return a->TITULO < b->TITULO; });

    // The note is built once the order has its number, inside the save: a build error rolls the
    // whole order back.
    QString erroNota;
    // Save messages are held so that, if the build fails, they can be dropped in favour of the
    // builder's own text.
    SaveMessagesHeld held(*m_ui);
    OrderSaver saver(m_ctx, held);
    // Runs inside the save once the order number exists. A builder result starting with "Erro" is
    // kept in erroNota and thrown so that SaveOrder fails. A non-empty erroNota later tells this
    // failure apart from others.
    saver.onNumbered = [&](int nped) {
        invoicing::CriarXMLArgs a =
            NoteArgs(m_ctx, h, tipo, nped, vNF, vSerie, {vOp, vNatOP, vCFOP, vCF, vOBSNF, vFPG, DBParc->value()});
        a.UFEmb = UFEmb;
        a.LocEmb = LocEmb;
        a.NSite = vNSite;
        invoicing::PedidoEmMemoria pedido;
        pedido.AuxCtr = &h;
        pedido.AuxPed = linhas;
        pedido.AxPgto = &AxPgto;
        if (!importDeclarations.isEmpty()) pedido.DI = &importDeclarations;
        XML = nfe->CriarXML(a, pedido, *m_ui);
        if (XML.startsWith(QLatin1String("Erro"))) {
            erroNota = XML;
            throw std::runtime_error("fiscal document not built");
        }
        // Listeners are told the order number only after the note was built.
        if (onOrderNumbered) onOrderNumbered(nped);
    };
    const SaveOrderArgs args = saveArgs(true);
    bool saved = false;
    {
        IssueWaitCursor wait;
        saved = saver.SaveOrder(*m_engine, AxPgto, args, importDeclarations);
    }
    // On failure the held messages are dropped when the build caused it and replayed otherwise.
    // Either way the number is released, the header number is reset to "0" and save is re-enabled.
    if (!saved) {
        // Nothing of the order stays and the number goes back; the order is still on screen, to be
        // corrected and issued again.
        if (!erroNota.isEmpty()) {
            core::ReleaseFiscalNumber(m_ctx, *m_ui, tipo, vSerie, QString());
            core::showMessage(this, core::MsgIcon::Warning, kIssueCaption, erroNota);
        } else {
            held.release();
            core::ReleaseFiscalNumber(m_ctx, *m_ui, tipo, vSerie, QStringLiteral("Atenção! O pedido não foi gravado. Verifique"));
        }
        m_engine->SetOrderFiscalNumber(QStringLiteral("0"), QString(), QString(), QString());
        vNF.clear();
        XML.clear();
        BtnGravar->setEnabled(true);
        return false;
    }
    // On success the held save messages are shown as well.
    held.release();
    const int nped = saver.vNPED;
    LblNPed->setText(QString::number(nped));

    try {
        // The link and the send use the same saved-note data.
        LinkArgs link = NoteLinkArgs(m_ctx, {nped, tipo, XML, vOp, vNF, vSerie, documento, h}, vCFOP, vNatOP, vUF, vFJ);
        link.showMessage = false;
        const auto active = m_engine->activeLines();
        // If the link fails, the order stays saved but the note is not sent.
        if (!LinkFiscalNumber(m_ctx, *m_ui, h, active.empty() ? QString() : active.front()->CFOP, link)) {
            core::showMessage(this, core::MsgIcon::Warning, kIssueCaption,
                              QStringLiteral("Erro ao gravar a ") + documento + QStringLiteral(" para emissão.\rO pedido foi "
                                                                                           "gravado e a nota poderá ser "
                                                                                           "emitida em NF Posterior"));
        } else {
            // VendaOnLine is set before sending.
            s.VendaOnLine = core::IsRemoteSale(vNSite, vOp, h.VENDEDOR);
            // The boleto and label e-mail goes out only when SendSavedNote reports the note
            // authorised.
            if (SendSavedNote(m_ctx, this, *nfe, {nped, tipo, XML, vOp, vNF, vSerie, documento, h}))
                EmailBoletoEtiqueta(QStringLiteral("Nota"));
        }
    } catch (const std::exception& e) {
        // The order is saved whatever happened here; the note is followed up among the notes not
        // authorised, where it is consulted before it is sent again.
        qWarning("issue of order %d stopped: %s", nped, e.what());
        core::showMessage(this, core::MsgIcon::Warning, kIssueCaption,
                          QStringLiteral("Erro ao emitir a ") + documento + QStringLiteral(": ") + QString::fromUtf8(e.what()) +
                              QStringLiteral("\rO pedido foi gravado e poderá ser impresso em NFe não Autorizadas."));
    }
    // Quotes are closed on their own, whether or not the note went out; a failure here is only
    // logged.
    try {
        CloseFulfilledCustomerQuotes(m_ctx, h, nped);
    } catch (const std::exception& e) {
        qWarning("quotes of order %d not closed: %s", nped, e.what());
    }
    closeSaved();
    return true;
}

// ---------------------------------------------------------------------------------------------
// The CF-e SAT road.

void TFrmPed::BtnCupomClick() {
    // An order with no active lines does nothing; otherwise the button is disabled until SAT
    // returns.
    if (m_engine->activeLines().empty()) return;
    BtnCupom->setEnabled(false);
    struct Reenable {
        QPushButton* b;
        ~Reenable() { b->setEnabled(true); }
    } reenable{BtnCupom};
    SAT();
}

// Checks a CF-e before issuing: no carrier, operation 2, not the company itself, positive
// quantities, and a counter payment (R$, CC, CH or OU). Then ValidaPedido runs and each payment
// line is checked. The database-light checks come before ValidaPedido.
bool TFrmPed::validaSAT() {
    db::Connection& db = m_ctx.db();
    const core::Session& s = m_ctx.session();
    AuxCtr& h = m_engine->header();
    const auto recusa = [this](const QString& texto) {
        core::showMessage(this, core::MsgIcon::Warning, kIssueCaption, texto);
        return false;
    };
    if (!h.TRANSP.trimmed().isEmpty())
        return recusa(QStringLiteral("O SAT é apenas para venda presencial. Para entrega, utilize a opção de NF-e."));
    if (vOp != QLatin1String("2")) return recusa(QStringLiteral("Apenas operação de venda ao consumidor permitida"));
    const auto party = core::OpenPartyByCode(db, h.TIPO.isEmpty() ? QStringLiteral("C") : h.TIPO, vCF);
    const QString companyCgc = core::DigitsOnly(
        db.scalar(QStringLiteral("SELECT cgc FROM empresa WHERE filial = :f"), {{QStringLiteral(":f"), s.vFilial}}).toString());
    // Compares all digits, and is skipped when the company CNPJ is empty.
    if (party && !companyCgc.isEmpty() && core::DigitsOnly(party->cgc) == companyCgc)
        return recusa(QStringLiteral("Não é possível fazer essa operação para si mesmo!"));
    for (const AuxPed* l : m_engine->activeLines())
        if (l->QTDE <= 0) return false;
    // The combo's code is used unless it is blank, in which case vFPG is used.
    const QString fpg = DBFpg->currentData().toString().trimmed().isEmpty() ? vFPG : DBFpg->currentData().toString().trimmed();
    if (fpg.isEmpty()) return recusa(QStringLiteral("Selecione a forma de pagamento antes de continuar"));
    // Only payments the consumer makes at the counter.
    const auto aceita = [&db](const QString& codigo, QString& nome) {
        db::Query q(db, QStringLiteral("SELECT nome, tipopg FROM fpg WHERE codigo = :c"));
        q.bind(QStringLiteral(":c"), codigo).exec();
        if (!q.next()) {
            nome = codigo;
            return false;
        }
        nome = q.str(QStringLiteral("nome")).trimmed();
        return QStringList{QStringLiteral("R$"), QStringLiteral("CC"), QStringLiteral("CH"), QStringLiteral("OU")}.contains(
            q.str(QStringLiteral("tipopg")).trimmed());
    };
    QString nome;
    if (!aceita(fpg, nome))
        return recusa(QStringLiteral("Não é possível efetuar venda ao consumidor com a forma de pagamento: ") + nome);
    // The checks every issue runs: customer, taxes, totals and the payment lines.
    if (!ValidaPedido(QStringLiteral("EmitirNF"))) return false;
    // Each payment line's TIPO is checked with the same lookup.
    for (const core::AxPgtoRow& p : AxPgto)
        if (!aceita(p.TIPO, nome)) return recusa(QStringLiteral("Forma de Pagamento não configurada para SAT"));
    return true;
}

// Issues a CF-e. The order is saved with note number "0", since the SAT service numbers it. Then
// the fiscal record is posted, quotes are closed, EmitirSAT gets the order number and the change
// is deducted. A failure after the save is reported, but the order stays and true is returned.
bool TFrmPed::SAT() {
    core::Session& s = m_ctx.session();
    invoicing::TFrmNFE* nfe = dialogs.invoicing ? dialogs.invoicing() : nullptr;
    if (!nfe) return false;
    nfe->interacao = m_ui.get();
    vTpNF = QStringLiteral("CE");
    s.vTipoNF = vTpNF;
    if (core::CheckCompanyEmailData(m_ctx, *m_ui)) return false;
    s.CPFCupom.clear();
    if (!validaSAT()) return false;
    AskBuyerTaxId(m_ctx, vCF, QStringLiteral("SAT"), this);

    AuxCtr& h = m_engine->header();
    // The companion SAT service numbers the CF-e.
    vSerie = s.vSerieSAT;
    vNF.clear();
    m_engine->SetOrderFiscalNumber(QStringLiteral("0"), vTpNF, vSerie, s.CPFCupom);
    BtnGravar->setEnabled(false);
    bool saved = false;
    int nped = 0;
    {
        IssueWaitCursor wait;
        OrderSaver saver(m_ctx, *m_ui);
        saved = saver.SaveOrder(*m_engine, AxPgto, saveArgs(true), importDeclarations);
        nped = saver.vNPED;
    }
    // An order number below 1 counts as a failed save.
    if (!saved || nped < 1) {
        core::showMessage(this, core::MsgIcon::Warning, kIssueCaption, QStringLiteral("Atenção! O pedido não foi gravado. Verifique"));
        m_engine->SetOrderFiscalNumber(QStringLiteral("0"), QString(), QString(), QString());
        BtnGravar->setEnabled(true);
        return false;
    }
    LblNPed->setText(QString::number(nped));
    try {
        FiscalRecordArgs args;
        args.op = vOp;
        args.cfop = vCFOP;
        args.natop = vNatOP;
        args.status = 5;
        // Emission is vDtEmissao, or today when that is invalid, at midnight.
        args.emission = QDateTime(vDtEmissao.isValid() ? vDtEmissao : m_ctx.clock().pegaData(), QTime(0, 0));
        args.personType = vFJ;
        args.uf = vUF;
        args.satPath = XML;
        args.ownNote = true;
        const auto active = m_engine->activeLines();
        PostOrderFiscalRecord(m_ctx, h, active.empty() ? QString() : active.front()->CFOP, args);
        CloseFulfilledCustomerQuotes(m_ctx, h, nped);
        nfe->EmitirSAT(QString::number(nped));
        // The cash line kept the amount tendered for the CF-e; the order keeps what stays.
        if (vlTroco > Money()) {
            db::Connection& db = m_ctx.db();
            db::Transaction tx(db);
            db.execute(QStringLiteral("UPDATE movfin SET vlpgto = vlpgto - :t WHERE nped = :n AND fpg = 'R$'"),
                       {{QStringLiteral(":t"), QVariant::fromValue(vlTroco)}, {QStringLiteral(":n"), nped}});
            db.execute(QStringLiteral("UPDATE caixa SET valor = valor - :t WHERE nped = :n AND fpg = 'R$' AND dc = 'C'"),
                       {{QStringLiteral(":t"), QVariant::fromValue(vlTroco)}, {QStringLiteral(":n"), nped}});
            tx.commit();
            vlTroco = Money();
        }
    } catch (const std::exception& e) {
        qWarning("CF-e of order %d: %s", nped, e.what());
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("Ocorreu um erro ao gravar: Tabela de Nota Fiscal\r Pedido: ") + QString::number(nped) +
                              QStringLiteral("  Nota Fiscal: ") + vNF + QStringLiteral("\r") +
                              QStringLiteral(" Entre em contato com a Orvandel e informe este erro"));
    }
    // closeSaved runs both after success and after a caught error.
    closeSaved();
    return true;
}

}  // namespace zc::orders
