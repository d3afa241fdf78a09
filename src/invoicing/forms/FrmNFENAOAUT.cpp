/*
 * Lists the notes that were not authorised and runs actions on the selected one. btnAtualizarClick
 * reloads m_notas, and the grid rows keep its order, so atual() maps the current grid row back to
 * its note. Emitir rebuilds the order in an OrderEngine through CarregaNFe, recomputes taxes,
 * creates the XML through TFrmNFE and sends it. The other actions check the note type and, for
 * some, the note's state at SEFAZ, then record the outcome. While an action calls TFrmNFE, comTela
 * lends it this dialog's interaction if it has none. Actions that settle a note call
 * fecharSeVazia, which closes the dialog once the list is empty.
 */
#include "invoicing/forms/FrmNFENAOAUT.h"

#include "core/AppContext.h"
#include "core/IcmsTaxpayer.h"
#include "core/OrderFinanceLookups.h"
#include "core/PartyLookups.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "invoicing/CancelamentoNF.h"
#include "invoicing/FrmNFE.h"
#include "invoicing/forms/FiscalDialogs.h"
#include "orders/OrderTaxCheck.h"
#include "orders/StoredOrderLoader.h"
#include "orders/SystemRow.h"
#include "orders/TaxTables.h"
#include "orders/forms/FiscalIssue.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::invoicing {

namespace {

const QString kAtencaoNaoAut = QStringLiteral("Atenção!");
// Shown for notes whose es is "C".
const QString kCanceladaSemAut = QStringLiteral("Nota Cancelada sem autorização deve ser inutilizada");

// Sets the wait cursor for one scope and restores it on any exit, including an exception.
struct CursorNaoAut {
    CursorNaoAut() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorNaoAut() { QApplication::restoreOverrideCursor(); }
};

// What the authority's status means for an action ("emitir", "denegar", "inutilizar") that it stops.
QString textoDoStatus(const QString& status, const QString& verbo)
{
    if (status == QLatin1String("Autorizada")) return QStringLiteral("Nota já AUTORIZADA na SEFAZ. Clique no botão Recuperar");
    if (status == QLatin1String("Cancelada"))
        return verbo == QLatin1String("inutilizar") ? QStringLiteral("Nota CANCELADA na SEFAZ. Utilize a rotina Cancelar NFe/NFCe")
                                                    : QStringLiteral("Nota CANCELADA na SEFAZ. Utilize a rotina Cancelar NFe");
    if (status == QLatin1String("Denegada") && verbo != QLatin1String("denegar")) return QStringLiteral("Nota DENEGADA na SEFAZ. Clique no botão Denegar");
    if (status == QLatin1String("Inutilizada") && verbo != QLatin1String("inutilizar"))
        return verbo == QLatin1String("emitir") ? QStringLiteral("Nota INUTILIZADA na SEFAZ. Entre em contato com a Orvandel")
                                                : QStringLiteral("Nota INUTILIZADA na SEFAZ. Clique no botão Inutilizar");
    // Reached for any status without specific advice, or whose advice would name the action being
    // taken. For example, "Denegada" with "denegar" and "Inutilizada" with "inutilizar" both end
    // here.
    return QStringLiteral("Não é possível ") + verbo + QStringLiteral(" esta nota. Status: ") + status;
}

// Row order follows notas, which atual() relies on. The column names match those set on the grid.
// Each note costs one PartyName lookup.
report::RowSet linhasDaLista(core::AppContext& ctx, const QList<NotaNaoAutorizada>& notas)
{
    report::RowSet rows({QStringLiteral("dtemissao"), QStringLiteral("tpnf"), QStringLiteral("nome"), QStringLiteral("nped"), QStringLiteral("nf"),
                         QStringLiteral("serie"), QStringLiteral("vlcontabil"), QStringLiteral("es"), QStringLiteral("natop")});
    for (const NotaNaoAutorizada& n : notas)
        rows.addRow(QVector<QVariant>{n.dtemissao.date(), n.tpnf, core::PartyName(ctx.db(), n.cliforn, n.tipoParte()), n.nped, n.nf, n.serie,
                     QVariant::fromValue(n.vlcontabil), n.es, n.natop});
    return rows;
}

}  // namespace

// m_ui wraps this dialog as an interaction. It is passed to the order loaders and tax check, and
// comTela lends it to TFrmNFE.
TFrmNFENAOAUT::TFrmNFENAOAUT(core::AppContext& ctx, TFrmNFE& nfe, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_nfe(nfe), m_ui(std::make_unique<core::WidgetInteraction>(this))
{
    setObjectName(QStringLiteral("FrmNFENAOAUT"));
    setWindowTitle(QStringLiteral("Nota Fiscal Eletrônica"));
    setToolTip(QStringLiteral("Notas Não Autorizadas"));
    resize(960, 560);
    auto* raiz = new QVBoxLayout(this);
    Grid = new core::QueryGrid(this);
    Grid->setSearchVisible(false);
    Grid->setToolTip(QStringLiteral("Clique 2 vezes para Visualizar"));
    Grid->setColumns({report::col(QStringLiteral("dtemissao"), QStringLiteral("Data"), 70).date(),
                      report::col(QStringLiteral("tpnf"), QStringLiteral("Tipo"), 29), report::col(QStringLiteral("nome"), QStringLiteral("Nome"), 284),
                      report::col(QStringLiteral("nped"), QStringLiteral("Pedido"), 60).integer(),
                      report::col(QStringLiteral("nf"), QStringLiteral("NF"), 60).integer(), report::col(QStringLiteral("serie"), QStringLiteral("Série"), 35),
                      report::col(QStringLiteral("vlcontabil"), QStringLiteral("Valor"), 80).money(),
                      report::col(QStringLiteral("es"), QStringLiteral("ES"), 25),
                      report::col(QStringLiteral("natop"), QStringLiteral("Natureza da Operação"), 240)});
    raiz->addWidget(Grid, 1);
    MemoRetorno = new QPlainTextEdit(this);
    MemoRetorno->setReadOnly(true);
    MemoRetorno->setMaximumHeight(70);
    MemoRetorno->setToolTip(QStringLiteral("Observações da nota"));
    raiz->addWidget(MemoRetorno);

    auto botao = [this](const QString& texto, const QString& dica) {
        auto* b = new QPushButton(texto, this);
        b->setToolTip(dica);
        b->setAutoDefault(false);
        return b;
    };
    BtnVis = botao(QStringLiteral("&Visualizar"), QStringLiteral("Visualizar Nota"));
    BtnImp = botao(QStringLiteral("&Emitir"), QStringLiteral("Emitir/Imprimir Nota/Cupom"));
    BtnConsulta = botao(QStringLiteral("&Consultar"), QStringLiteral("Consultar Nota"));
    BtnXML = botao(QStringLiteral("&XML"), QStringLiteral("Ver o conteúdo do XML da  Nota Fiscal"));
    BtnDenegar = botao(QStringLiteral("&Denegar"), QStringLiteral("Considerar NFe Denegada"));
    BtnRecuperarXML = botao(QStringLiteral("&Recuperar"), QStringLiteral("Recuperar NFe"));
    BtnInutiliza = botao(QStringLiteral("Inutilizar"), QStringLiteral("Inutilizar NFe/NFCe"));
    BtnCancSAT = botao(QStringLiteral("Canc SAT"), QStringLiteral("Cancelar CFe SAT"));
    btnAtualizar = botao(QStringLiteral("&Atualizar"), QStringLiteral("Atualizar lista"));
    BtnSair = botao(QStringLiteral("&Sair"), QString());
    // The stored-order view is not part of this version: its button waits.
    BtnVis->setEnabled(false);
    BtnVis->setToolTip(QStringLiteral("Visualização disponível com a consulta de pedidos"));
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {BtnVis, BtnImp, BtnConsulta, BtnXML, BtnDenegar, BtnRecuperarXML, BtnInutiliza, BtnCancSAT, btnAtualizar, BtnSair})
        botoes->addWidget(b);
    raiz->addLayout(botoes);

    connect(BtnImp, &QPushButton::clicked, this, &TFrmNFENAOAUT::BtnImpClick);
    connect(BtnConsulta, &QPushButton::clicked, this, &TFrmNFENAOAUT::BtnConsultaClick);
    connect(BtnXML, &QPushButton::clicked, this, &TFrmNFENAOAUT::BtnXMLClick);
    connect(BtnDenegar, &QPushButton::clicked, this, &TFrmNFENAOAUT::BtnDenegarClick);
    connect(BtnInutiliza, &QPushButton::clicked, this, &TFrmNFENAOAUT::BtnInutilizaClick);
    connect(BtnRecuperarXML, &QPushButton::clicked, this, &TFrmNFENAOAUT::BtnRecuperarXMLClick);
    connect(BtnCancSAT, &QPushButton::clicked, this, &TFrmNFENAOAUT::BtnCancSATClick);
    connect(btnAtualizar, &QPushButton::clicked, this, [this] { btnAtualizarClick(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    // The memo shows the authority's reply for the current row, and empty text when no note is
    // selected.
    connect(Grid, &core::QueryGrid::currentRowChanged, this, [this](int) {
        const NotaNaoAutorizada* n = atual();
        MemoRetorno->setPlainText(n ? n->retorno : QString());
    });
    // The list loads during construction, so the dialog opens already filled.
    btnAtualizarClick();
}

TFrmNFENAOAUT::~TFrmNFENAOAUT() = default;

// Returns the count so that fecharSeVazia can close the dialog on zero.
int TFrmNFENAOAUT::btnAtualizarClick()
{
    m_notas = ListaNaoAutorizadas(m_ctx);
    Grid->setRows(linhasDaLista(m_ctx, m_notas));
    // With no rows there is no current note to show, so the memo is cleared here.
    if (!m_notas.isEmpty()) Grid->setCurrentRow(0);
    else MemoRetorno->clear();
    return int(m_notas.size());
}

const NotaNaoAutorizada* TFrmNFENAOAUT::atual() const
{
    const int r = Grid->currentRow();
    // A row outside m_notas, such as -1 with no selection, gives null. Every action returns on
    // null.
    return r >= 0 && r < m_notas.size() ? &m_notas[r] : nullptr;
}

// Notes with es "C" were cancelled without authorisation. Returning true tells the caller to stop.
// XML and Inutilizar do not call this check, so such notes can still be viewed and inutilised.
bool TFrmNFENAOAUT::canceladaSemAutorizacao(const NotaNaoAutorizada& n)
{
    if (n.es != QLatin1String("C")) return false;
    core::showMessage(this, core::MsgIcon::Information, kAtencaoNaoAut, kCanceladaSemAut);
    return true;
}

QString TFrmNFENAOAUT::statusNaSefaz(const NotaNaoAutorizada& n, const QString& rotina, const QString& semConsulta)
{
    // With the simulanfe flag set, or no XML file name, SEFAZ is not queried. The caller's
    // fallback is returned instead, such as "Inexistente" for Emitir, which lets the note be
    // rebuilt.
    if (orders::BaseFlag(m_ctx.db(), QStringLiteral("simulanfe")) || n.xml.isEmpty()) return semConsulta;
    return m_nfe.ConsultarNFe(n.dtemissao, n.xml, rotina, n.tpnf);
}

// m_ui is lent only when TFrmNFE has no interaction of its own. The handle owns nothing. When its
// last copy is destroyed, the deleter puts back the earlier value, so callers keep it in a local
// for the whole action.
std::shared_ptr<void> TFrmNFENAOAUT::comTela()
{
    core::Interaction* antes = m_nfe.interacao;
    if (!antes) m_nfe.interacao = m_ui.get();
    return std::shared_ptr<void>(nullptr, [this, antes](void*) { m_nfe.interacao = antes; });
}

void TFrmNFENAOAUT::fecharSeVazia()
{
    // Reloads the list and accepts the dialog only when no note remains.
    if (btnAtualizarClick() == 0) accept();
}

// Rebuilds the note's order in a fresh engine: the header, the lines of every order in the note, a
// sale's payments and the observations, then checks taxes. It returns false at the first refusal.
// m_engine, m_pagamentos and m_obs are left for BtnImpClick.
bool TFrmNFENAOAUT::CarregaNFe(const NotaNaoAutorizada& n)
{
    db::Connection& db = m_ctx.db();
    core::Session& s = m_ctx.session();
    const QString K = n.tipoParte(), T = n.tabelaItens();
    const auto parte = core::OpenPartyByCode(db, K, n.cliforn);
    // The destination state is the party's own. If the party is missing or its state is blank, the
    // state of the session's branch in empresa is used.
    const QString uf = parte && !parte->estado.trimmed().isEmpty()
                           ? parte->estado.trimmed()
                           : db.scalar(QStringLiteral("SELECT estado FROM empresa WHERE filial = :f"), {{QStringLiteral(":f"), s.vFilial}}).toString().trimmed();
    // An unknown or blank person kind counts as "F".
    const QString fj = parte && !parte->fj.trimmed().isEmpty() ? parte->fj.trimmed() : QStringLiteral("F");
    // For an NC note, the party's CNPJ/CPF goes into the session's CPFCupom before the rebuild.
    if (n.tpnf == QLatin1String("NC") && parte) s.CPFCupom = parte->cgc;
    const QString op = db.scalar(QStringLiteral("SELECT op FROM ctr WHERE nped = :n"), {{QStringLiteral(":n"), n.nped}}).toString();
    // These session fields take the note's values and stay set after the method returns.
    s.vES = n.es;
    s.vTipoCF = n.tipocf;

    m_engine = std::make_unique<orders::OrderEngine>(m_ctx);
    m_pagamentos.clear();
    m_obs.clear();
    // A refused header copy stops the rebuild before any line is loaded.
    if (!orders::CopyOrderHeader(*m_engine, op, QStringLiteral("CTR"), n.nped, QStringLiteral("NaoAutorizada"), m_ui.get())) return false;
    orders::TaxTables tabelas = orders::TaxTables::load(db, s.vFilial);
    // One note can cover several orders. Each order's lines are loaded into the same engine from
    // the note's own item table, ordered by nreg.
    const QList<int> pedidos = PedidosDaNota(m_ctx, n);
    for (int nped : pedidos) {
        orders::LoadItemsOptions o;
        o.op = op;
        o.lineState = QStringLiteral("A");
        o.keepPrices = true;
        o.lineTable = T;
        o.mode = QStringLiteral("NaoAutorizada");
        o.partyState = uf;
        orders::LoadOrderItems(*m_engine, tabelas,
                               {QStringLiteral("SELECT * FROM ") + T + QStringLiteral(" WHERE nped = :n ORDER BY nreg"), {{QStringLiteral(":n"), nped}}}, o,
                               m_ui.get());
    }
    // A sale is an op equal to 2, I, L or N. The isEmpty test is needed because contains with an
    // empty string is true.
    const bool venda = !op.isEmpty() && QStringLiteral("2ILN").contains(op);
    QList<core::MovFinRow> parcelas;
    if (venda) {
        parcelas = core::OpenSiteOrderFinance(m_ctx, n.nped, m_engine->header().NSITE);
        for (const core::MovFinRow& f : parcelas) {
            // Instalments with a nominal are skipped; only the rest become payments of the note.
            if (!f.nominal.trimmed().isEmpty()) continue;
            core::AxPgtoRow p;
            p.TIPO = f.fpg;
            p.NDOCTO = f.ndocto;
            p.DATA = f.dtpgto;
            p.VALOR = f.vlpgto;
            m_pagamentos << p;
        }
        // A sale with no payment left after that filter cannot be rebuilt.
        if (m_pagamentos.isEmpty()) return false;
    }
    const QString obs = db.scalar(QStringLiteral("SELECT obs FROM ctr WHERE nped = :n"), {{QStringLiteral(":n"), n.nped}}).toString().trimmed();
    if (!obs.isEmpty()) m_obs = obs;
    // obs comes from n.nped but obsnf from the first order of the note. obsnf is kept only when
    // longer than five characters, so "abc" is dropped. It is appended after obs under its own
    // heading.
    const QString obsnf = db.scalar(QStringLiteral("SELECT obsnf FROM ctr WHERE nped = :n"), {{QStringLiteral(":n"), pedidos.first()}}).toString().trimmed();
    if (obsnf.size() > 5) m_obs += (m_obs.isEmpty() ? QString() : QStringLiteral("\n")) + QStringLiteral("Observações da Nota Fiscal:\n") + obsnf;

    orders::OrderItemTaxes taxas(tabelas);
    orders::ItemTaxContext c;
    c.direction = n.es;
    c.op = op;
    c.use = QStringLiteral("Comercial");
    // An op of 3, 4, 7, 8, L, M or Q makes the origin "Dev/Acerto"; any other op, or none, gives
    // "Direta".
    c.origin = QStringLiteral("3478LMQ").contains(op) && !op.isEmpty() ? QStringLiteral("Dev/Acerto") : QStringLiteral("Direta");
    c.personKind = fj;
    c.serie = n.serie;
    c.tpnf = n.tpnf;
    c.destUF = uf;
    if (parte) {
        c.partySimples = parte->simples;
        c.taxpayer = core::IsIcmsTaxpayer(parte->fj, parte->inscr);
        c.party = {parte->codigo, parte->estado.trimmed(), parte->cidade, parte->cgc};
    }
    // A failed tax check stops the emission; nothing has been written yet at this point.
    if (!orders::CheckOrderTaxes(*m_engine, taxas, c, true, m_ui.get()).ok) return false;

    // A total that changed with the recomputed taxes corrects the stored lines, the instalments of a
    // sale by boleto and the note's totals before it is built, all or nothing.
    const orders::AuxCtr& h = m_engine->header();
    // Totals are compared at four decimals. When they are equal, nothing stored needs to change.
    if (h.TOTALNF.rounded(4) == n.vlcontabil.rounded(4)) return true;
    // Only a last instalment paid by "BR" counts as a sale by boleto. It alone has its instalments
    // rewritten.
    const bool boleto = !parcelas.isEmpty() && parcelas.last().fpg == QLatin1String("BR");
    {
        db::Transaction tx(db);
        QStringList sets = {QStringLiteral("prlista = :prlista"), QStringLiteral("prunit = :prunit"), QStringLiteral("vlvenda = :vlvenda"),
                            QStringLiteral("desconto = :desconto"), QStringLiteral("vfrete = :vfrete"), QStringLiteral("vseg = :vseg"),
                            QStringLiteral("voutro = :voutro")};
        // Each item tax column is added to the update, and CopyItemTaxesToMovement fills its value
        // below.
        for (const QString& col : orders::ItemTaxColumns()) sets << col + QStringLiteral(" = :") + col;
        const QString update = QStringLiteral("UPDATE ") + T + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE nreg = :nreg");
        for (const orders::AuxPed* l : m_engine->activeLines()) {
            // The update is keyed by nreg, so lines without a positive NREG have no stored row to
            // correct.
            if (l->NREG <= 0) continue;
            db::Params p = {{QStringLiteral(":prlista"), QVariant::fromValue(l->PRLISTA)}, {QStringLiteral(":prunit"), QVariant::fromValue(l->PRUNIT)},
                            {QStringLiteral(":vlvenda"), QVariant::fromValue(l->VALOR)},   {QStringLiteral(":desconto"), l->DESCONTO},
                            {QStringLiteral(":vfrete"), QVariant::fromValue(l->VFRETE)},   {QStringLiteral(":vseg"), QVariant::fromValue(l->VSEG)},
                            {QStringLiteral(":voutro"), QVariant::fromValue(l->VOUTRO)}};
            orders::CopyItemTaxesToMovement(*l, p);
            p.emplace_back(QStringLiteral(":nreg"), l->NREG);
            db.execute(update, p);
        }
        if (boleto) {
            QList<Money> valores;
            for (const core::MovFinRow& f : parcelas) valores << f.vlpgto;
            // RateiaParcelas yields one value per instalment, in the same order as parcelas, from
            // the stored total and the new total.
            const QList<Money> novos = RateiaParcelas(valores, n.vlcontabil, h.TOTALNF);
            for (qsizetype i = 0; i < parcelas.size(); ++i)
                db.execute(QStringLiteral("UPDATE movfin SET vlpgto = :v WHERE nreg = :r"),
                           {{QStringLiteral(":v"), QVariant::fromValue(novos[i])}, {QStringLiteral(":r"), parcelas[i].nreg}});
            const db::Params d = {{QStringLiteral(":n"), n.nped}};
            // The cash debit is corrected only when exactly one exists for the order. With none or
            // several, it is left as it was.
            if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM caixa WHERE nped = :n AND dc = 'D'"), d).toInt() == 1)
                db.execute(QStringLiteral("UPDATE caixa SET valor = :v WHERE nped = :n AND dc = 'D'"),
                           {{QStringLiteral(":v"), QVariant::fromValue(h.TOTALNF)}, {QStringLiteral(":n"), n.nped}});
        }
        // The note's stored totals are replaced by the engine's recomputed ones, keyed by the
        // note's main order.
        db.execute(QStringLiteral("UPDATE nfiscal SET vlcontabil = :v, totprod = :p, desconto = :de, baseicms = :bi, impicms = :ii, baseicmsst = :bs, "
                                  "impicmsst = :is, impipi = :ip, pis = :pi, cofins = :co, vlfrete = :fr, vlseg = :se, vlacess = :ac WHERE nped = :n"),
                   {{QStringLiteral(":v"), QVariant::fromValue(h.TOTALNF)},  {QStringLiteral(":p"), QVariant::fromValue(h.TOTALPROD)},
                    {QStringLiteral(":de"), QVariant::fromValue(h.TOTALDESC)}, {QStringLiteral(":bi"), QVariant::fromValue(h.BASEICMS)},
                    {QStringLiteral(":ii"), QVariant::fromValue(h.VLICMS)},    {QStringLiteral(":bs"), QVariant::fromValue(h.BASEICMSST)},
                    {QStringLiteral(":is"), QVariant::fromValue(h.VLICMSST)},  {QStringLiteral(":ip"), QVariant::fromValue(h.VLIPI)},
                    {QStringLiteral(":pi"), QVariant::fromValue(h.VPIS)},      {QStringLiteral(":co"), QVariant::fromValue(h.VCOFINS)},
                    {QStringLiteral(":fr"), QVariant::fromValue(h.VLFRETE)},   {QStringLiteral(":se"), QVariant::fromValue(h.VLSEG)},
                    {QStringLiteral(":ac"), QVariant::fromValue(h.VLACESS)},   {QStringLiteral(":n"), n.nped}});
        tx.commit();
    }
    // The warning comes only after the commit. Its text depends on whether boleto instalments were
    // rewritten.
    core::showMessage(this, core::MsgIcon::Information, kAtencaoNaoAut,
                      boleto ? QStringLiteral("O valor total da NF foi alterado. Gere novamente os boletos, caso já tenham sido emitidos")
                             : QStringLiteral("O valor total da NF foi alterado. Verificar o financeiro desta nota, se houver"));
    return true;
}

void TFrmNFENAOAUT::BtnImpClick()
{
    const NotaNaoAutorizada* sel = atual();
    if (!sel || canceladaSemAutorizacao(*sel)) return;
    // A copy, because fecharSeVazia reloads m_notas and the pointer from atual() would then be
    // left dangling.
    const NotaNaoAutorizada n = *sel;
    const auto tela = comTela();
    if (n.tpnf == QLatin1String("CE")) {
        // The CF-e goes back to the companion SAT service, which issues it again.
        bool carregou = false;
        {
            CursorNaoAut cursor;
            carregou = CarregaNFe(n);
        }
        if (!carregou) return;
        try {
            // Status 5 is written before the SAT is called again. If the write fails, the message
            // is shown and the SAT is not called.
            m_ctx.db().execute(QStringLiteral("UPDATE nfiscal SET statusnf = 5 WHERE nped = :n"), {{QStringLiteral(":n"), n.nped}});
        } catch (const std::exception& e) {
            core::showMessage(this, core::MsgIcon::Warning, kAtencaoNaoAut, QString::fromUtf8(e.what()));
            return;
        }
        m_nfe.EmitirSAT(QString::number(n.nped));
        fecharSeVazia();
        return;
    }
    // Emission stops when TFrmNFE reports the service for this note type as inactive.
    if (!m_nfe.ServicoNFeAtivo(n.tpnf)) return;
    const QString status = statusNaSefaz(n, QStringLiteral("Emitir"), QStringLiteral("Inexistente"));
    bool carregou = false;
    // Only a note unknown at SEFAZ is rebuilt. Any other status gets advice, except statuses
    // starting with "Erro", which end silently.
    if (status == QLatin1String("Inexistente")) {
        CursorNaoAut cursor;
        carregou = CarregaNFe(n);
    }
    if (!carregou) {
        if (status.startsWith(QLatin1String("Erro"))) return;
        core::showMessage(this, core::MsgIcon::Warning, kAtencaoNaoAut, textoDoStatus(status, QStringLiteral("emitir")));
        return;
    }
    const orders::AuxCtr& h = m_engine->header();
    // A zero instalment count is sent as 1.
    orders::NoteFormValues valores{h.OP, n.natop, n.codfiscal, n.cliforn, m_obs, h.FPG, h.PARC > 0 ? h.PARC : 1};
    CriarXMLArgs a = orders::NoteArgs(m_ctx, h, n.tpnf, n.nped, QString::number(n.nf), n.serie, valores);
    a.Transportadora = n.transp;
    QString xml;
    {
        CursorNaoAut cursor;
        // CriarXML returns either the XML or a text starting with "Erro", which is shown to the
        // user.
        xml = m_nfe.CriarXML(a, PedidoDoMotor(*m_engine, m_pagamentos), *m_ui);
    }
    if (xml.startsWith(QLatin1String("Erro"))) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencaoNaoAut, xml);
        return;
    }
    const orders::SavedNote nota{n.nped, n.tpnf, xml, h.OP, QString::number(n.nf), n.serie, n.tipoNF(), h};
    // Only after a successful send are the recomputed item taxes stored and the order marked
    // atualizar = 'S', both in one transaction.
    if (orders::SendSavedNote(m_ctx, this, m_nfe, nota)) {
        // The recomputed taxes go into the stored lines of the note just authorised.
        db::Connection& db = m_ctx.db();
        QStringList sets;
        for (const QString& col : orders::ItemTaxColumns()) sets << col + QStringLiteral(" = :") + col;
        const QString update = QStringLiteral("UPDATE ") + n.tabelaItens() + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) +
                               QStringLiteral(" WHERE nreg = :nreg");
        db::Transaction tx(db);
        for (const orders::AuxPed* l : m_engine->activeLines()) {
            if (l->NREG <= 0) continue;
            db::Params p;
            orders::CopyItemTaxesToMovement(*l, p);
            p.emplace_back(QStringLiteral(":nreg"), l->NREG);
            db.execute(update, p);
        }
        db.execute(QStringLiteral("UPDATE ctr SET atualizar = 'S' WHERE nped = :n"), {{QStringLiteral(":n"), n.nped}});
        tx.commit();
    }
    // The list is reloaded whether or not the send succeeded.
    fecharSeVazia();
}

void TFrmNFENAOAUT::BtnConsultaClick()
{
    const NotaNaoAutorizada* n = atual();
    if (!n || canceladaSemAutorizacao(*n)) return;
    if (n->tpnf == QLatin1String("CE")) {
        core::showMessage(this, core::MsgIcon::Critical, kAtencaoNaoAut, QStringLiteral("Não é possível CONSULTAR Cupom Eletrônico na SEFAZ"));
        return;
    }
    const auto tela = comTela();
    // Unlike statusNaSefaz, this always queries SEFAZ, even when the simulanfe flag is set or the
    // note has no XML name.
    const QString status = m_nfe.ConsultarNFe(n->dtemissao, n->xml, QStringLiteral("Consulta"), n->tpnf);
    if (!status.startsWith(QLatin1String("Erro")))
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Nota Fiscal Eletrônica"), QStringLiteral("Situação da nota na SEFAZ: ") + status);
}

void TFrmNFENAOAUT::BtnXMLClick()
{
    const NotaNaoAutorizada* n = atual();
    if (!n) return;
    if (n->tpnf == QLatin1String("CE")) {
        core::showMessage(this, core::MsgIcon::Critical, kAtencaoNaoAut, QStringLiteral("Só é possível visualizar o XML de Notas Eletrônicas"));
        return;
    }
    // DefineCaminho sets caminhoXML for the emission date; the file path is built from it.
    m_nfe.DefineCaminho(n->dtemissao);
    TFrmVisXML v(this);
    v.mostrar(m_nfe.caminhoXML + QLatin1Char('/') + n->xml, n->chave(), core::PartyName(m_ctx.db(), n->cliforn, n->tipoParte()),
              QString::number(n->nf), QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n->vlcontabil.toDouble(), 'f', 2));
    v.exec();
}

void TFrmNFENAOAUT::BtnDenegarClick()
{
    const NotaNaoAutorizada* sel = atual();
    if (!sel || canceladaSemAutorizacao(*sel)) return;
    const NotaNaoAutorizada n = *sel;
    if (n.tpnf != QLatin1String("NE")) {
        core::showMessage(this, core::MsgIcon::Critical, kAtencaoNaoAut, QStringLiteral("Só é possível DENEGAR Nota Fiscal Eletrônica"));
        return;
    }
    core::MsgButtons b;
    // No is preselected, so a hurried Enter does not mark the note as denied.
    b.preselected = core::MsgButton::No;
    b.icon = core::MsgIcon::Warning;
    if (core::ask(this, kAtencaoNaoAut,
                  QStringLiteral("Ao utilizar esta opção, o sistema irá:\r1. Gravar esta Nota Fiscal como DENEGADA.\r2. Liberar o(s) pedido(s) para "
                                 "nova emissão ou cancelamento.\rConfirma a operação?"),
                  b) != core::MsgButton::Yes)
        return;
    // When the number is already inutilised, the note is only taken off its order, with no SEFAZ
    // call.
    if (NumeroJaInutilizado(m_ctx, n)) {
        RetiraNota(m_ctx, n);
        fecharSeVazia();
        return;
    }
    const auto tela = comTela();
    if (!m_nfe.ServicoNFeAtivo(n.tpnf)) return;
    // A reply already containing "denegada" counts as denied without a query. When no query is
    // made, the fallback is also "Denegada".
    const QString status = n.retorno.contains(QLatin1String("denegada")) ? QStringLiteral("Denegada")
                                                                          : statusNaSefaz(n, QStringLiteral("Denegar"), QStringLiteral("Denegada"));
    if (status == QLatin1String("Denegada")) {
        GravaDenegada(m_ctx, n);
        fecharSeVazia();
        return;
    }
    if (status.startsWith(QLatin1String("Erro"))) return;
    core::showMessage(this, core::MsgIcon::Warning, kAtencaoNaoAut, textoDoStatus(status, QStringLiteral("denegar")));
}

void TFrmNFENAOAUT::BtnInutilizaClick()
{
    const NotaNaoAutorizada* sel = atual();
    if (!sel) return;
    const NotaNaoAutorizada n = *sel;
    if (n.tpnf == QLatin1String("CE")) {
        core::showMessage(this, core::MsgIcon::Critical, kAtencaoNaoAut, QStringLiteral("Só é possível inutilizar NFe/NFCe"));
        return;
    }
    core::MsgButtons b;
    // Unlike Denegar, no button is preselected here.
    b.icon = core::MsgIcon::Warning;
    if (core::ask(this, kAtencaoNaoAut,
                  QStringLiteral("Ao utilizar esta opção, o sistema irá:\r1. Inutilizar número da NFe/NFCe.\r2. Retirar o número de NFe/NFCe deste "
                                 "pedido.\r3. Liberar o(s) pedido(s) para nova emissão ou cancelamento.\rConfirma a operação?"),
                  b) != core::MsgButton::Yes)
        return;
    // When the number is already inutilised, the note comes off its order. The list is refreshed,
    // but the dialog stays open even when the list is empty.
    if (NumeroJaInutilizado(m_ctx, n)) {
        RetiraNota(m_ctx, n);
        btnAtualizarClick();
        return;
    }
    const auto tela = comTela();
    if (!m_nfe.ServicoNFeAtivo(n.tpnf)) return;
    const QString status = statusNaSefaz(n, QStringLiteral("Inutilizar"), QStringLiteral("Inexistente"));
    if (status == QLatin1String("Inexistente")) {
        const QString cgc = m_ctx.db().scalar(QStringLiteral("SELECT cgc FROM empresa WHERE filial = :f"), {{QStringLiteral(":f"), m_ctx.session().vFilial}})
                                .toString();
        bool inutilizou = false;
        try {
            // The range is this one number, from nf to nf, in the clock's current year. Model 55
            // is used for NE and 65 for anything else.
            inutilizou = m_nfe.InutilizarNFe(cgc, QStringLiteral("Nota fiscal inutilizada pelo sistema"), n.serie,
                                             m_ctx.clock().pegaDataHora().date().year(), n.tpnf == QLatin1String("NE") ? 55 : 65, n.nf, n.nf);
        } catch (const std::exception&) {
            inutilizou = false;   // the service has said why
        }
        // The number comes off the order only when SEFAZ accepted the inutilisation. The list is
        // refreshed either way.
        if (inutilizou) RetiraNota(m_ctx, n);
        btnAtualizarClick();
        return;
    }
    if (status.startsWith(QLatin1String("Erro"))) return;
    core::showMessage(this, core::MsgIcon::Warning, kAtencaoNaoAut, textoDoStatus(status, QStringLiteral("inutilizar")));
}

void TFrmNFENAOAUT::BtnRecuperarXMLClick()
{
    const NotaNaoAutorizada* sel = atual();
    if (!sel || canceladaSemAutorizacao(*sel)) return;
    const NotaNaoAutorizada n = *sel;
    if (n.tpnf == QLatin1String("CE")) {
        core::showMessage(this, core::MsgIcon::Critical, kAtencaoNaoAut, QStringLiteral("Só é possível RECUPERAR Notas Eletrônicas"));
        return;
    }
    {
        // The warning dialog must be accepted before anything else happens.
        TFrmMsgRecuperaNFe aviso(m_ctx, this);
        if (aviso.exec() != QDialog::Accepted) return;
    }
    if (n.xml.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Information, kAtencaoNaoAut, QStringLiteral("A NFe não possui XML. Verifique"));
        return;
    }
    const auto tela = comTela();
    m_nfe.DefineCaminho(n.dtemissao);
    const QString arquivo = m_nfe.caminhoXML + QLatin1Char('/') + n.xml;
    bool recuperou = false;
    {
        CursorNaoAut cursor;
        // On failure nothing is recorded and the note stays in the list.
        recuperou = m_nfe.RecuperarAntesDeReemitir(n.tpnf, arquivo);
    }
    if (!recuperou) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencaoNaoAut, QStringLiteral("O XML da Nota Fiscal não foi recuperado."));
        return;
    }
    GravaRecuperada(m_ctx, n);
    // Only an NE note gets its DANFE printed. A print failure is logged and does not undo the
    // recovery.
    if (n.tpnf == QLatin1String("NE")) {
        try {
            m_nfe.ImprimirNFe(n.tpnf, arquivo, false);
        } catch (const std::exception& e) {
            qWarning("DANFE of the recovered note %d not printed: %s", n.nf, e.what());
        }
    }
    fecharSeVazia();
}

void TFrmNFENAOAUT::BtnCancSATClick()
{
    const NotaNaoAutorizada* sel = atual();
    if (!sel || canceladaSemAutorizacao(*sel)) return;
    const NotaNaoAutorizada n = *sel;
    if (n.tpnf != QLatin1String("CE")) {
        core::showMessage(this, core::MsgIcon::Critical, kAtencaoNaoAut, QStringLiteral("Só é possível CANCELAR SAT nesta rotina"));
        return;
    }
    // The note comes off and the order is cancelled together: a refusal of the check or a failure
    // leaves the note where it was.
    db::Transaction tx(m_ctx.db());
    // The note comes off inside the transaction, before the cancellation checks run.
    RetiraNota(m_ctx, n);
    CancelamentoNF canc(m_ctx, *m_ui);
    // Type "C" is set before the order is loaded and checked.
    canc.defineTipo(QStringLiteral("C"));
    if (!canc.CarregaPedido(n.nped) || !canc.ChecaCancNF()) return;
    if (!canc.CancelaNF()) {
        core::showMessage(this, core::MsgIcon::Critical, kAtencaoNaoAut,
                          QStringLiteral("Não foi possível cancelar o pedido ") + QString::number(n.nped) + QStringLiteral(". Nada foi alterado.\r") + canc.Erro);
        return;
    }
    // Committed only after CancelaNF succeeds; every earlier return leaves the transaction
    // uncommitted.
    tx.commit();
    fecharSeVazia();
}

}  // namespace zc::invoicing
