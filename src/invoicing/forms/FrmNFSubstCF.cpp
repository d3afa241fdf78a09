/*
 * Issues an NF-e that replaces a sale already recorded as an NFCe, SAT or cupom. The user picks
 * the document type, then finds the sale by order number or by coupon number and series, using
 * "..." or Enter in any of those fields. The search fills m_venda and shows the sale's customer,
 * who can be swapped through customerPicker. "&Emitir" requires a found sale and a real customer.
 * It copies the sale into a new outgoing order with its items, reserves the next "NE" number and
 * builds the note XML inside the order save. It then links the number to the order and sends the
 * note.
 */
#include "invoicing/forms/FrmNFSubstCF.h"

#include "core/AppContext.h"
#include "core/DocumentChecks.h"
#include "core/FiscalNumbering.h"
#include "core/PartyLookups.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/Messages.h"
#include "invoicing/FrmNFE.h"
#include "orders/FiscalLink.h"
#include "orders/OrderEngine.h"
#include "orders/OrderItemTaxes.h"
#include "orders/OrderSave.h"
#include "orders/StoredOrderLoader.h"
#include "orders/forms/FiscalIssue.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace zc::invoicing {

namespace {

// Title of every error box raised by BtnOKClick.
const QString kEmissao = QStringLiteral("Emissão de NFe");

// Builds a line edit that upper-cases what the user types and puts the cursor back where it was.
// textEdited fires only on user edits, not on setText, so the handler does not call itself again.
QLineEdit* campoMaiusculo(QWidget* pai, const char* nome, const QString& dica)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setToolTip(dica);
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        if (t != t.toUpper()) {
            const int pos = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(pos);
        }
    });
    return e;
}

}  // namespace

TFrmNFSubstCF::TFrmNFSubstCF(core::AppContext& ctx, TFrmNFE& nfe, QWidget* parent)
    : core::TFrmPerg(ctx, parent), m_nfe(nfe), m_ui(std::make_unique<core::WidgetInteraction>(this))
{
    setObjectName(QStringLiteral("FrmNFSubstCF"));
    setWindowTitle(QStringLiteral("NFe Substitutiva de Cupom Fiscal/SAT/NFCe"));
    auto* g = new QGridLayout(content());
    Nped = campoMaiusculo(this, "Nped", QStringLiteral("Informe o pedido"));
    cmbxTPNF = new QComboBox(this);
    cmbxTPNF->setObjectName(QStringLiteral("cmbxTPNF"));
    // The blank first entry means no type is chosen; BtnPesqCFClick and BtnOKClick both refuse to
    // go on while it is selected.
    cmbxTPNF->addItems({QString(), QStringLiteral("NFCe"), QStringLiteral("SAT"), QStringLiteral("Cupom")});
    cmbxTPNF->setToolTip(QStringLiteral("Selecione o tipo do Documento Fiscal"));
    NCupom = campoMaiusculo(this, "NCupom", QStringLiteral("Informe o nr do cupom fiscal"));
    Serie = campoMaiusculo(this, "Serie", QStringLiteral("Informe a série do cupom fiscal"));
    // Series starts at "1"; a successful search overwrites it with the series stored on the sale.
    Serie->setText(QStringLiteral("1"));
    BtnPesqCF = new QPushButton(QStringLiteral("..."), this);
    BtnPesqCF->setObjectName(QStringLiteral("BtnPesqCF"));
    BtnPesqCF->setToolTip(QStringLiteral("Pesquisa Cupom"));
    g->addWidget(new QLabel(QStringLiteral("Pedido"), this), 0, 0);
    g->addWidget(Nped, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Tipo"), this), 0, 2);
    g->addWidget(cmbxTPNF, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Número"), this), 1, 0);
    g->addWidget(NCupom, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Série"), this), 1, 2);
    g->addWidget(Serie, 1, 3);
    g->addWidget(BtnPesqCF, 1, 4);
    QFont negrito = font();
    negrito.setBold(true);
    LblPedido = new QLabel(this);
    LblPedido->setFont(negrito);
    g->addWidget(LblPedido, 2, 0, 1, 5);
    BtnCF = new QPushButton(QStringLiteral("&Cliente"), this);
    BtnCF->setObjectName(QStringLiteral("BtnCF"));
    BtnCF->setToolTip(QStringLiteral("Seleciona/Inclui Cliente"));
    LblCF = new QLabel(this);
    LblCF->setFont(negrito);
    LblEndereco = new QLabel(this);
    lblContato = new QLabel(this);
    lblCGC = new QLabel(this);
    g->addWidget(BtnCF, 3, 0);
    g->addWidget(LblCF, 3, 1, 1, 4);
    g->addWidget(LblEndereco, 4, 1, 1, 4);
    g->addWidget(lblContato, 5, 1, 1, 4);
    g->addWidget(lblCGC, 6, 1, 1, 4);
    // Warns about the same states that BtnOKClick rejects for an NFCe.
    auto* aviso = new QLabel(QStringLiteral("Atenção: AM, MT e RJ não permitem NFe Substitutiva para NFCe."), this);
    aviso->setFont(negrito);
    aviso->setStyleSheet(QStringLiteral("color: red"));
    g->addWidget(aviso, 7, 0, 1, 5);
    BtnOK->setText(QStringLiteral("&Emitir"));
    BtnOK->setToolTip(QStringLiteral("Emite Nota Fiscal Eletrônica"));
    BtnCancelar->setText(QStringLiteral("&Sair"));
    BtnCancelar->setToolTip(QStringLiteral("Sai da Rotina"));

    connect(cmbxTPNF, &QComboBox::currentIndexChanged, this, [this] { cmbxTPNFChange(); });
    // Enter in the order, coupon or series field runs the search (see eventFilter).
    for (QLineEdit* e : {NCupom, Serie, Nped}) e->installEventFilter(this);
    connect(BtnPesqCF, &QPushButton::clicked, this, &TFrmNFSubstCF::BtnPesqCFClick);
    connect(BtnCF, &QPushButton::clicked, this, &TFrmNFSubstCF::BtnCFClick);
    // Drops every connection from BtnOK to this dialog, so "&Emitir" runs only BtnOKClick and
    // closes the dialog only when that method calls accept().
    disconnect(BtnOK, nullptr, this, nullptr);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmNFSubstCF::BtnOKClick);
}

TFrmNFSubstCF::~TFrmNFSubstCF() = default;

bool TFrmNFSubstCF::eventFilter(QObject* obj, QEvent* e)
{
    // The key is consumed after the search, so Enter does not go on to the dialog; all other
    // events go to the base filter.
    if (e->type() == QEvent::KeyPress && (obj == Nped || obj == NCupom || obj == Serie)) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            BtnPesqCFClick();
            return true;
        }
    }
    return core::TFrmPerg::eventFilter(obj, e);
}

void TFrmNFSubstCF::cmbxTPNFChange()
{
    // Maps the combo text to the tpnf code used in ctr: NFCe gives "NC", SAT gives "CE", Cupom
    // gives "CF", and the blank entry gives an empty code.
    const QString t = cmbxTPNF->currentText();
    m_tipo = t == QLatin1String("NFCe") ? QStringLiteral("NC") : t == QLatin1String("SAT") ? QStringLiteral("CE")
             : t == QLatin1String("Cupom")                    ? QStringLiteral("CF")
                                                               : QString();
}

void TFrmNFSubstCF::BtnPesqCFClick()
{
    // A type is required because the ctr query always filters on tpnf.
    if (cmbxTPNF->currentText().isEmpty()) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Selecione o tipo de cupom para continuar"));
        cmbxTPNF->setFocus();
        return;
    }
    const QString ped = Nped->text().trimmed(), cupom = NCupom->text().trimmed();
    // With both fields blank the search does nothing and shows no message.
    if (ped.isEmpty() && cupom.isEmpty()) return;
    // An order number takes precedence. Only when it is blank are the coupon number and series
    // used; non-numeric text becomes 0 through toInt.
    db::Query q(m_ctx.db(), ped.isEmpty() ? QStringLiteral("SELECT * FROM ctr WHERE nf = :nf AND serie = :s AND tpnf = :t")
                                          : QStringLiteral("SELECT * FROM ctr WHERE nped = :n AND tpnf = :t"));
    if (ped.isEmpty()) q.bind(QStringLiteral(":nf"), cupom.toInt()).bind(QStringLiteral(":s"), Serie->text().trimmed());
    else q.bind(QStringLiteral(":n"), ped.toInt());
    q.bind(QStringLiteral(":t"), m_tipo).exec();
    // Cleared before the result is read, so a failed search leaves no earlier sale behind for
    // BtnOKClick to issue.
    m_venda.reset();
    if (!q.next()) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Não existe cupom gravado com este número"));
        NCupom->setFocus();
        return;
    }
    Venda v;
    v.nped = q.toInt(QStringLiteral("nped"));
    v.nf = q.toInt(QStringLiteral("nf"));
    // A stored installment count of 0 or less becomes 1.
    v.parc = std::max(1, q.toInt(QStringLiteral("parc")));
    v.entrega = q.toInt(QStringLiteral("entrega"));
    v.serie = q.value(QStringLiteral("serie")).toString().trimmed();
    v.es = q.value(QStringLiteral("es")).toString().trimmed();
    v.fpg = q.value(QStringLiteral("fpg")).toString().trimmed();
    v.caixa = q.value(QStringLiteral("caixa")).toString().trimmed();
    v.cliforn = q.value(QStringLiteral("cliforn")).toString().trimmed();
    v.dtped = q.date(QStringLiteral("dtped"));
    v.vlped = Money::fromVariant(q.value(QStringLiteral("vlped")));
    m_venda = v;
    // The value uses Brazilian formatting, e.g. 1234.5 shows as "1.234,50".
    LblPedido->setText(QStringLiteral("Pedido: ") + QString::number(v.nped) + QStringLiteral("  Data: ") + v.dtped.toString(QStringLiteral("dd/MM/yy")) +
                       QStringLiteral("  Valor: ") + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.vlped.toDouble(), 'f', 2));
    // The sale's customer becomes the party. The coupon fields are rewritten from the record, so a
    // search by order number also fills number and series.
    m_parte = v.cliforn;
    NCupom->setText(QString::number(v.nf));
    Serie->setText(v.serie);
    MostraCliente();
}

void TFrmNFSubstCF::MostraCliente()
{
    const auto c = core::OpenPartyByCode(m_ctx.db(), QStringLiteral("C"), m_parte);
    // Counts as consumer when no customer is found, when the code is "000001", or when the
    // trimmed, upper-cased name starts with "CLIENTE"; BtnOKClick refuses a consumer.
    m_consumidor = !c || m_parte == QLatin1String("000001") || c->nome.trimmed().toUpper().startsWith(QLatin1String("CLIENTE"));
    if (!c) {
        for (QLabel* l : {LblCF, LblEndereco, lblContato, lblCGC}) l->clear();
        return;
    }
    LblCF->setText(c->codigo + QStringLiteral(" - ") + c->nome);
    LblEndereco->setText(c->endereco + QLatin1Char(' ') + c->num + QLatin1Char(' ') + c->complemento + QLatin1Char(' ') + c->bairro);
    lblContato->setText(c->cep + QLatin1Char(' ') + c->cidade + QLatin1Char(' ') + c->estado + QStringLiteral("   Tel: ") + c->tel);
    lblCGC->setText(QStringLiteral("CNPJ/CPF: ") + c->cgc + QStringLiteral("  IE/RG: ") + c->inscr);
}

void TFrmNFSubstCF::BtnCFClick()
{
    // Does nothing if the shell has not set customerPicker.
    if (!customerPicker) return;
    orders::CustomerPickRequest r;
    // Preselects the current customer only when it is a real one.
    if (!m_consumidor) r.current = m_parte;
    const std::optional<QString> escolhido = customerPicker(r);
    // A cancelled or blank choice keeps the current party.
    if (!escolhido || escolhido->trimmed().isEmpty()) return;
    m_parte = escolhido->trimmed();
    MostraCliente();
}

void TFrmNFSubstCF::BtnOKClick()
{
    // erro returns void, so "return erro(...)" shows the message and leaves in one statement.
    const auto erro = [this](const QString& t) { core::showMessage(this, core::MsgIcon::Critical, kEmissao, t); };
    // m_venda is set only by a successful search, so a search must have found the sale first.
    if (cmbxTPNF->currentText().isEmpty() || NCupom->text().trimmed().isEmpty() || !m_venda)
        return erro(QStringLiteral("Selecione um cupom para continuar"));
    db::Connection& db = m_ctx.db();
    core::Session& s = m_ctx.session();
    const QString ufEmpresa =
        db.scalar(QStringLiteral("SELECT estado FROM empresa WHERE filial = :f"), {{QStringLiteral(":f"), s.vFilial}}).toString().trimmed();
    // NFCe substitution is refused when the branch's company state (not the customer's) is AM, MT
    // or RJ.
    if (m_tipo == QLatin1String("NC") && QStringList{QStringLiteral("AM"), QStringLiteral("MT"), QStringLiteral("RJ")}.contains(ufEmpresa))
        return erro(QStringLiteral("SEFAZ estadual não permite essa operação"));
    if (m_consumidor) return erro(QStringLiteral("Esta operação não pode ser feita ao consumidor. Inclua/Selecione um cliente"));
    const Venda v = *m_venda;
    const auto cliente = core::OpenPartyByCode(db, QStringLiteral("C"), m_parte);
    // Re-reads the customer, which may no longer exist since MostraCliente ran.
    if (!cliente) return erro(QStringLiteral("Esta operação não pode ser feita ao consumidor. Inclua/Selecione um cliente"));
    if (!m_nfe.ServicoNFeAtivo(QStringLiteral("NE"))) return;
    if (!core::CheckInvoiceCustomerData(db, *m_ui, *cliente, v.entrega, true)) return;

    // Blocks a second click while the order is built and saved; only the header-copy and numbering
    // failures below turn it back on.
    BtnOK->setEnabled(false);
    const QString fj = cliente->fj.trimmed().isEmpty() ? QStringLiteral("F") : cliente->fj.trimmed();
    const QString uf = cliente->estado.trimmed();
    const QString ie = cliente->inscr.trimmed();
    // Contributor only when a legal entity ("J") has an IE other than "ISENTO". For example, a
    // person ("F") with an IE is not one.
    const bool contribuinte = fj == QLatin1String("J") && !ie.isEmpty() && ie.toUpper() != QLatin1String("ISENTO");
    // vNPED and vES point the header copy at the original sale; both are reset once the items are
    // loaded.
    s.vNPED = v.nped;
    s.vES = v.es;
    s.vTipoCF = QStringLiteral("CL");
    orders::TaxTables tabelas = orders::TaxTables::load(db, s.vFilial);
    orders::OrderItemTaxes impostos(tabelas);
    orders::PartyTaxFacts fatos{cliente->codigo, uf, cliente->cidade, cliente->cgc};
    const QString cfop = impostos.ChooseCfop(QStringLiteral("S"), fj, uf, false, contribuinte, QStringLiteral("Comercial"), QString(), fatos);
    const QString natOp = QStringLiteral("NFe Substitutiva Cupom Fiscal");
    // For example, type SAT and coupon 123 give "ESTA NFe SUBSTITUI O CUPOM FISCAL SAT 123".
    const QString obsFisco = QStringLiteral("ESTA NFe SUBSTITUI O CUPOM FISCAL ") + cmbxTPNF->currentText() + QLatin1Char(' ') + NCupom->text().trimmed();

    orders::OrderEngine motor(m_ctx);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on every return below, and also when an exception leaves the method.
    struct Cursor { ~Cursor() { QApplication::restoreOverrideCursor(); } } cursor;
    if (!orders::CopyOrderHeader(motor, QStringLiteral("S"), QStringLiteral("CTR"), v.nped, QStringLiteral("NFeSubst"), m_ui.get())) {
        s.vNPED = 0;
        BtnOK->setEnabled(true);
        return;
    }
    // The copied header is turned into an outgoing customer order for the chosen party and that
    // party's state.
    orders::AuxCtr& h = motor.header();
    h.OP = QStringLiteral("S");
    h.CLIFORN = m_parte;
    h.TIPO = QStringLiteral("C");
    h.UF = uf;
    // Items are cleared first and then reloaded from the original sale's movcli rows, in nreg
    // order, with their prices kept.
    motor.ClearItems();
    orders::LoadItemsOptions o;
    o.op = QStringLiteral("2");
    o.lineState = QStringLiteral("I");
    o.keepPrices = true;
    o.lineTable = QStringLiteral("movcli");
    o.mode = QStringLiteral("NFeSubst");
    o.partyState = uf;
    orders::LoadOrderItems(motor, tabelas, {QStringLiteral("SELECT * FROM movcli WHERE nped = :n ORDER BY nreg"), {{QStringLiteral(":n"), v.nped}}}, o,
                           m_ui.get());
    s.vNPED = 0;
    s.vES = QStringLiteral("S");
    const QString serie = s.vSNFisc;
    // Reserves the next "NE" number in the session's series. An empty result releases that series
    // and stops, leaving the order unsaved.
    const QString nf = core::NextFiscalNumber(m_ctx, *m_ui, QStringLiteral("NE"), serie);
    if (nf.isEmpty()) {
        core::ReleaseFiscalNumber(m_ctx, *m_ui, QStringLiteral("NE"), serie, QStringLiteral("Erro ao gerar número da nota!"));
        BtnOK->setEnabled(true);
        return;
    }
    motor.SetOrderFiscalNumber(nf, QStringLiteral("NE"), serie, QString());
    const QDateTime agora = m_ctx.clock().pegaDataHora();
    // Unless the company's ordemped is "E", lines are ordered by TITULO; stable_sort keeps the
    // nreg order among equal titles.
    const bool porTitulo = db.scalar(QStringLiteral("SELECT ordemped FROM empresa WHERE filial = :f"), {{QStringLiteral(":f"), s.vFilial}})
                               .toString()
                               .trimmed() != QLatin1String("E");
    std::vector<const orders::AuxPed*> linhas;
    for (const orders::AuxPed* l : motor.activeLines()) linhas.push_back(l);
    if (porTitulo)
        std::stable_sort(linhas.begin(), linhas.end(), [](const orders::AuxPed* a, const orders::AuxPed* b) { return a->TITULO < b->TITULO; });

    // The note is built inside the save once the order has its number: a build error rolls it all back.
    QString xml, erroNota;
    core::AxPgto pagamentos;
    orders::OrderSaver saver(m_ctx, *m_ui);
    // Runs inside SaveOrder once the new order number exists. The note reuses the sale's payment
    // terms and references the coupon number and the sale's caixa.
    saver.onNumbered = [&](int nped) {
        CriarXMLArgs a = orders::NoteArgs(m_ctx, h, QStringLiteral("NE"), nped, nf, serie,
                                          {QStringLiteral("S"), natOp, cfop, m_parte, QString(), v.fpg, v.parc});
        a.ObsNF.clear();
        a.ObsFisco = obsFisco;
        a.FPGRed = QString::number(v.parc) + QLatin1Char(' ') + v.fpg;
        a.FPG = v.fpg;
        a.UFEmb.clear();
        a.LocEmb.clear();
        a.NPedCli.clear();
        a.vEntrega = 0;
        a.Parcelas = v.parc;
        // Issue and exit dates are both the time read before the save started.
        a.DtEmissao = a.DtSaida = agora;
        a.CupomRef = NCupom->text().trimmed();
        a.nECFRef = v.caixa;
        a.cChaveEstorno.clear();
        a.Rastreamento.clear();
        PedidoEmMemoria pedido;
        pedido.AuxCtr = &h;
        pedido.AuxPed = linhas;
        pedido.AxPgto = &pagamentos;
        xml = m_nfe.CriarXML(a, pedido, *m_ui);
        // CriarXML reports failure as text starting with "Erro". The text is kept in erroNota and
        // the throw makes SaveOrder fail.
        if (xml.startsWith(QLatin1String("Erro"))) {
            erroNota = xml;
            throw std::runtime_error("fiscal document not built");
        }
    };
    orders::SaveOrderArgs args;
    args.op = QStringLiteral("S");
    args.cfop = cfop;
    args.natop = natOp;
    args.lineTable = QStringLiteral("movcli");
    if (!saver.SaveOrder(motor, pagamentos, args)) {
        // When the note build failed, the number is released without a message and the build error
        // is shown. Otherwise any written XML file is deleted and the release shows the not-saved
        // warning.
        if (!erroNota.isEmpty()) {
            core::ReleaseFiscalNumber(m_ctx, *m_ui, QStringLiteral("NE"), serie, QString());
            core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), erroNota);
        } else {
            if (!xml.isEmpty()) QFile::remove(xml);
            core::ReleaseFiscalNumber(m_ctx, *m_ui, QStringLiteral("NE"), serie,
                                      QStringLiteral("Atenção! O pedido da Nota Fiscal Eletrônica não foi gravado. Verifique"));
        }
        return;
    }
    const int nped = saver.vNPED;
    const orders::SavedNote nota{nped, QStringLiteral("NE"), xml, QStringLiteral("S"), nf, serie, QStringLiteral("NFe"), h};
    orders::LinkArgs link = orders::NoteLinkArgs(m_ctx, nota, cfop, natOp, uf, fj);
    link.showMessage = false;
    const auto ativas = motor.activeLines();
    // Links the number using the first active line's CFOP, or an empty one when there are no
    // lines. If linking fails, the order stays saved and the dialog still closes as accepted.
    if (!orders::LinkFiscalNumber(m_ctx, *m_ui, h, ativas.empty() ? QString() : ativas.front()->CFOP, link)) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("Erro ao gravar a NFe para emissão.\rO pedido foi gravado e a nota poderá ser emitida em NF Posterior"));
        accept();
        return;
    }
    // The sale flag is cleared before sending; the dialog closes as accepted whatever
    // SendSavedNote does.
    s.VendaOnLine = false;
    orders::SendSavedNote(m_ctx, this, m_nfe, nota);
    accept();
}

}  // namespace zc::invoicing
