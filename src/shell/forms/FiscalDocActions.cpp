/*
 * Hooks the fiscal-document menu entries on the main window and offers, after login, to send NFC-e
 * issued offline. Screens that talk to the main window's invoicing service open inside a
 * ServicoNaTela scope. That scope fills in the service's PDF and receipt hooks when they are
 * missing. For as long as it lives, it also points the service's interaction at the main window,
 * unless another interaction is already set, and puts back the previous one when it ends. One
 * query screen serves seven entries, one mode each, and ChecaNFCeOffLine ends in the same send
 * routine as its menu entry.
 */
#include "shell/forms/FiscalDocActions.h"

#include "core/AppContext.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/Messages.h"
#include "invoicing/FrmNFE.h"
#include "invoicing/forms/FrmAudTpProd.h"
#include "invoicing/forms/FrmCNFInutil.h"
#include "invoicing/forms/FrmCancNF.h"
#include "invoicing/forms/FrmImpXMLSEFAZ.h"
#include "invoicing/forms/FrmConsultaNFe.h"
#include "invoicing/forms/FrmNFENAOAUT.h"
#include "invoicing/forms/FrmNFPos.h"
#include "boletos/forms/FrmImpBolAv.h"
#include "invoicing/forms/FrmNFEmitidas.h"
#include "invoicing/forms/FrmNFSubstCF.h"
#include "invoicing/forms/FrmRecalcNF.h"
#include "invoicing/forms/FrmTabICMS.h"
#include "invoicing/forms/FrmTravaFiscal.h"
#include "invoicing/forms/FrmTrocaNF.h"
#include "orders/TextReceipt.h"
#include "orders/forms/FrmEmail.h"
#include "orders/forms/FrmVisCupom.h"
#include "parties/forms/CustomerPicker.h"
#include "platform/db/Query.h"
#include "shell/UserProfile.h"
#include "shell/forms/CounterActions.h"
#include "shell/forms/FrmPrincipal.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QUrl>

namespace zc::shell {

namespace {

using invoicing::TFrmConsultaNFe;

// The invoicing service's hooks into the screens: event prints and the receipt viewer (its e-mail form is
// connected with the counter actions).
void ligarTelasDoServico(TFrmPrincipal& main)
{
    // Each hook is set only while it is empty, so a hook installed elsewhere is kept.
    invoicing::TFrmNFE& nfe = main.frmNFE();
    if (!nfe.imprimirPdf)
        nfe.imprimirPdf = [](const QString& pdf) { QDesktopServices::openUrl(QUrl::fromLocalFile(pdf)); };
    if (!nfe.mostrarCupom)
        nfe.mostrarCupom = [&main](orders::TextReceipt& r) {
            // The receipt viewer is modal over the main window and shows the receipt the service
            // passes in.
            orders::TFrmVisCupom viewer(main.context(), r, &main);
            viewer.exec();
        };
}

// The invoicing service speaks through the main window while it lives (unless a screen already does).
class ServicoNaTela {
public:
    // Members are set up in declaration order, so m_nfe is bound before m_antes reads its current
    // interaction; reordering the fields would make m_antes read through an unbound reference.
    explicit ServicoNaTela(TFrmPrincipal& main) : m_ui(&main), m_nfe(main.frmNFE()), m_antes(m_nfe.interacao)
    {
        ligarTelasDoServico(main);
        // The service only takes over an empty interaction; an interaction set by an outer scope
        // or another screen is kept.
        if (!m_antes) m_nfe.interacao = &m_ui;
    }
    // Restores the earlier value, null included; with nested scopes the inner one finds the
    // outer's interaction set, leaves it alone and puts back the same pointer.
    ~ServicoNaTela() { m_nfe.interacao = m_antes; }
    invoicing::TFrmNFE& nfe() { return m_nfe; }

private:
    // Its address is handed to the service, and the destructor body resets the pointer before this
    // member is destroyed.
    core::WidgetInteraction m_ui;
    invoicing::TFrmNFE& m_nfe;
    core::Interaction* m_antes;
};

// The form runs entirely inside the scope, so the service speaks through the main window during
// the whole query.
void abrirConsultaNFe(TFrmPrincipal& main, TFrmConsultaNFe::Modo modo)
{
    ServicoNaTela servico(main);
    TFrmConsultaNFe form(main.context(), servico.nfe(), modo, &main);
    form.exec();
}

void MnuContNFeClick(TFrmPrincipal& main)
{
    // The inner block ends the service scope, which restores the interaction and the cursor before
    // the message box shows.
    bool enviou = false;
    {
        ServicoNaTela servico(main);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        enviou = servico.nfe().EnviarNFCeOffLine();
        QGuiApplication::restoreOverrideCursor();
    }
    // Only a successful send shows a message; a false result shows nothing here.
    if (enviou)
        core::showMessage(&main, core::MsgIcon::Information, QStringLiteral("Nota Fiscal ao Consumidor Eletrônica"),
                          QStringLiteral("Notas emitidas Off-line enviadas com sucesso."));
}

// Opens the notes not authorised, or says there are none.
void MnuNFeNaoAutClick(TFrmPrincipal& main)
{
    // The form is built first so it can report whether it has any notes; an empty list gets a
    // message and the form never shows.
    ServicoNaTela servico(main);
    invoicing::TFrmNFENAOAUT form(main.context(), servico.nfe(), &main);
    if (form.vazia())
        core::showMessage(&main, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Não existem Notas não Autorizadas ou Denegadas"));
    else form.exec();
}

}  // namespace

void RegisterFiscalDocActions(TFrmPrincipal& main)
{
    // Seven entries share the one query screen, and each picks its mode.
    const std::pair<const char*, TFrmConsultaNFe::Modo> modos[] = {
        {"aDFe_ConsNFe", TFrmConsultaNFe::Modo::Consulta},
        {"aDFe_CancNFe", TFrmConsultaNFe::Modo::Cancelamento},
        {"aDFe_CancExt", TFrmConsultaNFe::Modo::CancelamentoExtemporaneo},
        {"aDFe_InutNFe", TFrmConsultaNFe::Modo::Inutilizacao},
        {"aDFe_CartaNFe", TFrmConsultaNFe::Modo::CartaCorrecao},
        {"aDFe_ChaveAcesso", TFrmConsultaNFe::Modo::InclusaoChave},
        {"aDFe_Estorno", TFrmConsultaNFe::Modo::Estorno},
    };
    for (const auto& [id, modo] : modos)
        main.setHandler(QString::fromLatin1(id), [&main, m = modo] { abrirConsultaNFe(main, m); });
    main.setHandler(QStringLiteral("aDFe_ContNFe"), [&main] { MnuContNFeClick(main); });
    main.setHandler(QStringLiteral("aAdm_CancPed"), [&main] {
        invoicing::TFrmCancNF form(main.context(), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aAdm_TrocaNF"), [&main] {
        core::AppContext& ctx = main.context();
        invoicing::TFrmTrocaNF form(ctx, &main);
        // Counter forms opened from this screen get the same wiring as the menu's counter entries.
        form.wireCounter = [&ctx](orders::TFrmPed& f) { WireCounterForm(ctx, f); };
        form.exec();
    });
    main.setHandler(QStringLiteral("aDFe_SubstCF"), [&main] {
        ServicoNaTela servico(main);
        invoicing::TFrmNFSubstCF form(main.context(), servico.nfe(), &main);
        // The customer picker opens over this form, with the request's event customers and current
        // choice passed through.
        form.customerPicker = [&main, &form](const orders::CustomerPickRequest& r) {
            return parties::PickCustomer(main.context(), &form, r.eventCustomers, r.current);
        };
        form.exec();
    });
    main.setHandler(QStringLiteral("aDFe_NFInutil"), [&main] {
        invoicing::TFrmCNFInutil form(main.context(), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aDFe_NaoAut"), [&main] { MnuNFeNaoAutClick(main); });
    main.setHandler(QStringLiteral("aAdm_NFPos"), [&main] {
        ServicoNaTela servico(main);
        invoicing::TFrmNFPos form(main.context(), servico.nfe(), &main);
        // The bank-slip form opens for the given order over the parent the caller supplies; its
        // mail account is read from a new UserProfile each time it is asked for.
        form.imprimirBoletos = [&main](QWidget* parent, int nped) {
            boletos::TFrmImpBolAv bol(main.context(), parent);
            bol.mailAccount = [&main] { return UserProfile(main.context()).mailAccount(); };
            bol.openForOrder(nped);
            bol.exec();
        };
        form.exec();
    });
    main.setHandler(QStringLiteral("aDFe_ImpXMLSEFAZ"), [&main] {
        invoicing::TFrmImpXMLSEFAZ form(main.context(), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aUtil_ImpNFEmitidas"), [&main] {
        core::AppContext& ctx = main.context();
        invoicing::TFrmNFEmitidas form(ctx, &main);
        // Same counter wiring as the invoice-exchange entry.
        form.wireCounter = [&ctx](orders::TFrmPed& f) { WireCounterForm(ctx, f); };
        form.exec();
    });
    main.setHandler(QStringLiteral("aUtil_TravaFiscal"), [&main] {
        invoicing::TFrmTravaFiscal form(main.context(), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aUtil_AudTpProd"), [&main] {
        invoicing::TFrmAudTpProd form(main.context(), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aUtil_Sup_RecNF"), [&main] {
        invoicing::TFrmRecalcNF form(main.context(), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aCad_ICMS"), [&main] {
        invoicing::TFrmTabICMS form(main.context(), &main);
        form.exec();
    });
}

// Reads the consumer-document type set for this machine and branch, and the branch's state, before
// it looks at any notes.
void ChecaNFCeOffLine(TFrmPrincipal& main)
{
    core::AppContext& ctx = main.context();
    core::Session& s = ctx.session();
    const QString tpnf = ctx.db().scalar(QStringLiteral("SELECT tpnfconsumidor FROM cfg WHERE nrohd = :hd AND filial = :f"),
                                         {{QStringLiteral(":hd"), s.machineKey()}, {QStringLiteral(":f"), s.vFilial}}).toString().trimmed();
    const QString uf = ctx.db().scalar(QStringLiteral("SELECT estado FROM empresa WHERE filial = :f"), {{QStringLiteral(":f"), s.vFilial}})
                           .toString().trimmed();
    // Trimmed values are compared, so the offer goes on only when the type is "NC" and the state
    // is not "SP"; for example "NC" with "SP" returns here.
    if (tpnf != QLatin1String("NC") || uf == QLatin1String("SP")) return;
    // Looks up the oldest issue time among this branch's "NC" notes that have statusnf 2.
    db::Query q(ctx.db(), QStringLiteral("SELECT MIN(dhemissao) AS menor FROM nfiscal WHERE tpnf = 'NC' AND statusnf = 2 AND filial = :f"));
    q.bind(QStringLiteral(":f"), s.vFilial).exec();
    // MIN over no matching rows still gives one row, holding NULL, so the null check is what ends
    // the check when no such notes exist.
    if (!q.next() || q.isNull(QStringLiteral("menor"))) return;
    const QDateTime menor = q.dateTime(QStringLiteral("menor"));
    // The oldest issue time appears as dd/MM/yy HH:mm, and "\r" separates the lines; answering no
    // leaves the notes for later.
    if (!core::askYesNo(&main, QStringLiteral("Atenção"),
                        QStringLiteral("Existem NFCe emitidas off-line desde ") + menor.toString(QStringLiteral("dd/MM/yy HH:mm")) +
                            QStringLiteral("\r") + QStringLiteral(" que precisam ser enviadas pra SEFAZ.") + QStringLiteral("\r") +
                            QStringLiteral("O envio após 24h da emissão gera multa para sua empresa") + QStringLiteral("\r") +
                            QStringLiteral("O processo pode demorar alguns minutos. Enviar agora?")))
        return;
    // Yes takes the same path as the menu entry, including its wait cursor and success message.
    MnuContNFeClick(main);
}

}  // namespace zc::shell
