/*
 * Records or issues one fiscal note for a group of orders. prepare() reads the first order's row
 * in ctr and its party, and ConfiguraTela() proposes the series, dates, CFOP, nature of operation
 * and the note types offered. TipoNFSelect, SerieChange and NumNFExit keep the type, series and
 * number consistent. "&Gravar" records without sending and "&Emitir" builds the XML through
 * TFrmNFE and sends it; both run NotaFiscal, which loads every order's lines into one OrderEngine,
 * reserves the number and writes through GravaNFPos. m_holdsD and UsouNrNota track a held series
 * "D" number, which done() returns to the series when no note used it.
 */
#include "invoicing/forms/FrmNFPos2.h"

#include "core/AppContext.h"
#include "core/CustomerCredit.h"
#include "core/DocumentChecks.h"
#include "core/Edition.h"
#include "core/FiscalNumbering.h"
#include "core/IcmsTaxpayer.h"
#include "core/IssueChecks.h"
#include "core/OperationCodes.h"
#include "core/PartyLookups.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "finance/forms/FrmAltFpg2.h"
#include "invoicing/FrmNFE.h"
#include "invoicing/forms/FrmGravaNFePos.h"
#include "orders/OrderEngine.h"
#include "orders/OrderTaxCheck.h"
#include "orders/StoredOrderLoader.h"
#include "orders/TaxTables.h"
#include "orders/forms/FiscalIssue.h"
#include "orders/forms/StoredOrderQuery.h"
#include "orders/OrderToSave.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QVBoxLayout>

#include <optional>

namespace zc::invoicing {

namespace {

const QString kAtencaoNFPos = QStringLiteral("Atenção!");
const QString kGerarNFPos = QStringLiteral("GERAR");
const QString kErroNumeroNFPos = QStringLiteral("Erro ao gerar número da nota. Verifique se tem alguém emitindo.");

// Brazilian format with fixed decimals, for example 1234.5 with 2 decimals gives "1.234,50".
QString fmtNFPos(double v, int decimals)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', decimals);
}

struct CursorNFPos {
    CursorNFPos() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorNFPos() { QApplication::restoreOverrideCursor(); }
};

// Keeps only the digits, for example "12.345.678/0001-90" gives "12345678000190". checkIssue
// compares the first eight of these.
QString digitsNFPos(const QString& s)
{
    QString d;
    for (QChar c : s)
        if (c.isDigit()) d += c;
    return d;
}

}  // namespace

// partyKind is clamped to 0..2 because prepare() uses it to index a three-entry table.
TFrmNFPos2::TFrmNFPos2(core::AppContext& ctx, TFrmNFE& nfe, LaterInvoiceGroup group, int partyKind, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_nfe(nfe), m_group(std::move(group)), m_partyKind(qBound(0, partyKind, 2))
{
    setObjectName(QStringLiteral("FrmNFPos2"));
    setWindowTitle(QStringLiteral("NF Posterior"));
    auto* root = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Nota Fiscal Posterior"), this);
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    heading->setFont(f);
    root->addWidget(heading);
    LblCF = new QLabel(this);
    LblOp = new QLabel(this);
    LblValor = new QLabel(this);
    root->addWidget(LblCF);
    auto* info = new QHBoxLayout;
    info->addWidget(LblOp);
    info->addWidget(LblValor);
    root->addLayout(info);

    auto* g = new QGridLayout;
    root->addLayout(g);
    TipoNF = new QComboBox(this);
    Serie = new QLineEdit(this);
    Serie->setMaxLength(3);
    // "GERAR" is the marker for "no number yet": NotaFiscal reserves a number only while the field
    // still shows it.
    NumNF = new QLineEdit(kGerarNFPos, this);
    DtEmissao = new core::DateEdit(this);
    DtSaida = new core::DateEdit(this);
    CFOP = new QLineEdit(this);
    CFOP->setMaxLength(5);
    Natureza = new QLineEdit(this);
    int row = 0;
    g->addWidget(new QLabel(QStringLiteral("Tipo"), this), row, 0);
    g->addWidget(TipoNF, row, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Série"), this), ++row, 0);
    g->addWidget(Serie, row, 1);
    g->addWidget(new QLabel(QStringLiteral("Número"), this), row, 2);
    g->addWidget(NumNF, row, 3);
    g->addWidget(new QLabel(QStringLiteral("Emissão"), this), ++row, 0);
    g->addWidget(DtEmissao, row, 1);
    g->addWidget(new QLabel(QStringLiteral("Saída"), this), row, 2);
    g->addWidget(DtSaida, row, 3);
    g->addWidget(new QLabel(QStringLiteral("CFOP"), this), ++row, 0);
    g->addWidget(CFOP, row, 1);
    g->addWidget(new QLabel(QStringLiteral("Natureza"), this), row, 2);
    g->addWidget(Natureza, row, 3);

    Transp = new QComboBox(this);
    // The blank first entry has empty data, which checkIssue reads as no carrier chosen.
    Transp->addItem(QString(), QString());
    {
        db::Query q(m_ctx.db(), QStringLiteral("SELECT codigo, nome FROM transp ORDER BY nome"));
        q.exec();
        while (q.next())
            Transp->addItem(q.str(QStringLiteral("codigo")).trimmed() + QStringLiteral(" - ") + q.str(QStringLiteral("nome")).trimmed(),
                            q.str(QStringLiteral("codigo")).trimmed());
    }
    Frete = new QComboBox(this);
    Frete->addItems({QStringLiteral("Emitente"), QStringLiteral("Destinatário"), QStringLiteral("Terceiros"), QStringLiteral("Sem Frete")});
    LblFrete = new QLabel(this);
    Especie = new QLineEdit(this);
    Especie->setMaxLength(10);
    Peso = new QLineEdit(this);
    Peso->setMaxLength(10);
    PLiq = new QLineEdit(this);
    PLiq->setMaxLength(10);
    Volumes = new QSpinBox(this);
    Volumes->setRange(0, 99999);
    NPedCli = new QLineEdit(this);
    NPedCli->setMaxLength(20);
    Rastreamento = new QLineEdit(this);
    Rastreamento->setMaxLength(13);
    Obs = new QPlainTextEdit(this);
    Obs->setMaximumHeight(70);
    g->addWidget(new QLabel(QStringLiteral("Transportadora"), this), ++row, 0);
    g->addWidget(Transp, row, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Frete por conta"), this), ++row, 0);
    g->addWidget(Frete, row, 1);
    g->addWidget(LblFrete, row, 2, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Espécie"), this), ++row, 0);
    g->addWidget(Especie, row, 1);
    g->addWidget(new QLabel(QStringLiteral("Volumes"), this), row, 2);
    g->addWidget(Volumes, row, 3);
    g->addWidget(new QLabel(QStringLiteral("Peso Bruto"), this), ++row, 0);
    g->addWidget(Peso, row, 1);
    g->addWidget(new QLabel(QStringLiteral("Peso Líquido"), this), row, 2);
    g->addWidget(PLiq, row, 3);
    g->addWidget(new QLabel(QStringLiteral("Pedido do Cliente"), this), ++row, 0);
    g->addWidget(NPedCli, row, 1);
    g->addWidget(new QLabel(QStringLiteral("Rastreamento"), this), row, 2);
    g->addWidget(Rastreamento, row, 3);
    g->addWidget(new QLabel(QStringLiteral("Observação"), this), ++row, 0);
    g->addWidget(Obs, row, 1, 1, 3);

    BtnImp = new QPushButton(QStringLiteral("&Emitir"), this);
    BtnImp->setToolTip(QStringLiteral("Emite NF-e"));
    BtnVis = new QPushButton(QStringLiteral("&Gravar"), this);
    BtnVis->setToolTip(QStringLiteral("Grava a Nota Fiscal sem imprimir (para Talão de NF)"));
    BtnFat = new QPushButton(QStringLiteral("&Cobrança"), this);
    BtnFat->setToolTip(QStringLiteral("Altera forma de faturamento"));
    BtnSair = new QPushButton(QStringLiteral("&Sair"), this);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    for (QPushButton* b : {BtnImp, BtnVis, BtnFat, BtnSair}) {
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    root->addLayout(bottom);

    connect(TipoNF, &QComboBox::activated, this, [this](int) { TipoNFSelect(); });
    connect(Serie, &QLineEdit::textChanged, this, [this] { SerieChange(); });
    connect(NumNF, &QLineEdit::editingFinished, this, [this] { NumNFExit(); });
    connect(BtnVis, &QPushButton::clicked, this, &TFrmNFPos2::BtnVisClick);
    connect(BtnImp, &QPushButton::clicked, this, &TFrmNFPos2::BtnImpClick);
    connect(BtnFat, &QPushButton::clicked, this, &TFrmNFPos2::BtnFatClick);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);

    // prepare() must fill m_ctr and m_cf before ConfiguraTela() reads them.
    prepare();
    ConfiguraTela();
}

TFrmNFPos2::~TFrmNFPos2() = default;

// The first order and its party, with the proposed shipping data of the group.
void TFrmNFPos2::prepare()
{
    db::Connection& db = m_ctx.db();
    core::Session& s = m_ctx.session();
    vNomeArq = orders::PartyItemTable(m_partyKind);
    // The chosen code is stored on the session, where BtnFatClick later reads it back.
    static const char* kTipoCF[] = {"CL", "FF", "FI"};
    s.vTipoCF = QString::fromLatin1(kTipoCF[m_partyKind]);
    // An empty group gives order 0, so the query finds no row and the fields stay blank.
    const int first = m_group.orders.value(0);
    db::Query q(db, QStringLiteral("SELECT op, es, cliforn, transp, fretecta, especie, rastreamento, npedcli, obsnf, obs1, obs2, entrega, "
                                   "vendedor, parc, fpg, nsite FROM ctr WHERE nped = :n"));
    q.bind(QStringLiteral(":n"), first).exec();
    if (q.next()) {
        m_ctr.op = q.str(QStringLiteral("op")).trimmed();
        m_ctr.es = q.str(QStringLiteral("es")).trimmed();
        m_ctr.cliforn = q.str(QStringLiteral("cliforn")).trimmed();
        m_ctr.obs1 = q.str(QStringLiteral("obs1")).trimmed();
        m_ctr.obs2 = q.str(QStringLiteral("obs2")).trimmed();
        m_ctr.vendedor = q.str(QStringLiteral("vendedor")).trimmed();
        m_ctr.fpg = q.str(QStringLiteral("fpg")).trimmed();
        m_ctr.parc = q.toInt(QStringLiteral("parc"));
        m_ctr.nsite = q.toInt(QStringLiteral("nsite"));
        m_entrega = q.toInt(QStringLiteral("entrega"));
        const QString transp = q.str(QStringLiteral("transp")).trimmed();
        const int ti = Transp->findData(transp);
        // An unknown or blank carrier code selects the blank entry.
        Transp->setCurrentIndex(ti < 0 ? 0 : ti);
        const int fc = q.toInt(QStringLiteral("fretecta"));
        // Stored values 1..4 map to combo indexes 0..3, and anything else to the first option.
        // NotaFiscal writes the index back plus one.
        Frete->setCurrentIndex(fc >= 1 && fc <= 4 ? fc - 1 : 0);
        Especie->setText(q.str(QStringLiteral("especie")).trimmed());
        Rastreamento->setText(q.str(QStringLiteral("rastreamento")).trimmed());
        NPedCli->setText(q.str(QStringLiteral("npedcli")).trimmed());
        const QString obsnf = q.str(QStringLiteral("obsnf"));
        // A blank note observation on the order falls back to the group's observation.
        Obs->setPlainText(obsnf.trimmed().isEmpty() ? m_group.obs : obsnf);
    }
    NPedCli->setEnabled(m_partyKind == 0);
    LblFrete->setText(QStringLiteral("Frete: ") + fmtNFPos(m_group.vFrete.toDouble(), 2));
    Volumes->setValue(m_group.vQtdCaixasCompl >= 1 ? m_group.vQtdCaixasCompl : 0);
    if (m_group.vPesoBruto > 0) Peso->setText(fmtNFPos(m_group.vPesoBruto, 3));
    if (m_group.vPesoLiq > 0) PLiq->setText(fmtNFPos(m_group.vPesoLiq, 3));
    // A party that is not found leaves a default Party, so the name and fiscal fields are blank.
    m_cf = core::OpenPartyByCode(db, orders::PartyType(m_partyKind), m_ctr.cliforn).value_or(core::Party{});
    LblCF->setText(m_ctr.cliforn + QLatin1Char(' ') + m_cf.nome);
    LblOp->setText(QStringLiteral("Operação: ") + m_group.nop);
    LblValor->setText(QStringLiteral("Valor: ") + fmtNFPos(m_group.vValor.toDouble(), 2));
    // Starts from whether the group was merged; BtnFatClick sets it to true, and it reaches the
    // note as altFat.
    AltFat = m_group.merged;
    // "&Cobrança" is available only when the group has instalments.
    BtnFat->setEnabled(!m_group.AxRec.isEmpty());
}

QString TFrmNFPos2::companyText(const QString& column) const
{
    // The column name is pasted into the SQL text; every caller in this dialog passes a fixed
    // column name.
    return m_ctx.db()
        .scalar(QStringLiteral("SELECT %1 FROM empresa WHERE filial = :f").arg(column), {{QStringLiteral(":f"), m_ctx.session().vFilial}})
        .toString()
        .trimmed();
}

void TFrmNFPos2::ConfiguraTela()
{
    core::Session& s = m_ctx.session();
    // The remembered series is set, and the text is filled under a signal blocker, so SerieChange
    // does not treat the starting series as a change and reserve a number.
    m_serieLembrada = s.vSNFisc;
    {
        const QSignalBlocker b(Serie);
        Serie->setText(s.vSNFisc);
    }
    const QDate hoje = m_ctx.clock().pegaData();
    DtEmissao->setDate(hoje);
    DtSaida->setDate(hoje);
    vOP = m_ctx.session().vOP = m_ctr.op;
    // A blank person type is taken as "F", the same rule NotaFiscal uses.
    const QString fj = m_cf.fj.trimmed().isEmpty() ? QStringLiteral("F") : m_cf.fj.trimmed();
    const QString uf = m_cf.estado.trimmed();
    m_contribuinte = core::IsIcmsTaxpayer(fj, m_cf.inscr);
    // Ops "B" and "C" reuse the CFOP and nature of operation stored in obs1 and obs2 when obs1 is
    // filled; every other case computes them from the tax tables.
    if ((vOP == QLatin1String("B") || vOP == QLatin1String("C")) && !m_ctr.obs1.isEmpty()) {
        m_cfopProposto = m_ctr.obs1;
        m_natProposta = m_ctr.obs2;
    } else {
        orders::TaxTables tabelas = orders::TaxTables::load(m_ctx.db(), s.vFilial);
        orders::OrderItemTaxes taxas(tabelas);
        m_cfopProposto = taxas.ChooseCfop(vOP, fj, uf, false, m_contribuinte, QStringLiteral("Comercial"), QString(),
                                          {m_cf.codigo, uf, m_cf.cidade, m_cf.cgc});
        m_natProposta = core::OperationTypeName(m_ctx.db(), vOP).trimmed();
    }
    Natureza->setText(m_natProposta);
    TipoNF->clear();
    TipoNF->addItem(QStringLiteral("NE - Nota Fiscal Eletrônica"));
    const bool emiteNFe = companyText(QStringLiteral("nfe")).toInt() != 0;
    // The continuous form is offered only for entry orders or when the company does not issue
    // NF-e, and the consumer note only for ops "2" and "N".
    if (m_ctr.es == QLatin1String("E") || !emiteNFe) TipoNF->addItem(QStringLiteral("NF - Nota Fiscal Formulário Contínuo"));
    if (vOP == QLatin1String("2") || vOP == QLatin1String("N")) TipoNF->addItem(QStringLiteral("D1 - Nota Fiscal Consumidor"));
    TipoNF->setCurrentIndex(0);
    m_tpnf = QStringLiteral("NE");
    TipoNFSelect();
}

void TFrmNFPos2::HabilitaCampos(bool acao)
{
    // NPedCli is enabled only for party kind 0, even when the other fields are enabled.
    for (QWidget* w : std::initializer_list<QWidget*>{Transp, Frete, Especie, Peso, PLiq, Volumes, NPedCli, Rastreamento, Obs, DtSaida})
        w->setEnabled(acao && (w != NPedCli || m_partyKind == 0));
}

void TFrmNFPos2::TipoNFSelect()
{
    BtnImp->setEnabled(true);
    CFOP->setText(m_cfopProposto);
    const QString code = TipoNF->currentText().left(2);
    const QString vSNFisc = m_ctx.session().vSNFisc;
    if (code == QLatin1String("NE")) {
        m_tpnf = QStringLiteral("NE");
        // Contingency mode 1 forces series "900". This setText is not blocked, so SerieChange runs
        // and may release a held "D" number and reset the number to "GERAR".
        Serie->setText(companyText(QStringLiteral("contingencia")).toInt() == 1 ? QStringLiteral("900") : vSNFisc);
        Serie->setReadOnly(true);
        DtEmissao->setDate(m_ctx.clock().pegaData());
        DtEmissao->setEnabled(false);
        HabilitaCampos(true);
    } else if (code == QLatin1String("NF")) {
        m_tpnf = QStringLiteral("NF");
        Serie->setReadOnly(false);
        Serie->setText(vSNFisc);
        DtEmissao->setEnabled(true);
        HabilitaCampos(true);
    } else {
        // The consumer note is recorded as type "NF" with series "D" and CFOP 5102. Emitir is
        // disabled, so only "&Gravar" can record it.
        m_tpnf = QStringLiteral("NF");
        Serie->setReadOnly(true);
        Serie->setText(QStringLiteral("D"));
        DtEmissao->setEnabled(true);
        BtnImp->setEnabled(false);
        CFOP->setText(QStringLiteral("5102"));
        HabilitaCampos(false);
    }
    // An NF-e number is never typed: it is either reserved or comes from the recording dialog.
    NumNF->setReadOnly(code == QLatin1String("NE"));
}

void TFrmNFPos2::SerieChange()
{
    const QString serie = Serie->text().trimmed().toUpper();
    // A series equal to the remembered one does nothing, so a case-only change such as "d" to "D"
    // does not reserve again.
    if (serie == m_serieLembrada) return;
    core::WidgetInteraction ui(this);
    if (serie == QLatin1String("D")) {
        // Series "D" reserves the next number at once and holds it while the dialog is open; an
        // empty result means no number was reserved and focus goes back to the series.
        const QString numero = core::NextFiscalNumber(m_ctx, ui, m_tpnf, serie);
        NumNF->setText(numero);
        m_serieLembrada = serie;
        m_holdsD = !numero.isEmpty();
        NumNF->setEnabled(true);
        NumNF->setReadOnly(false);
        BtnImp->setEnabled(false);
        if (numero.isEmpty()) Serie->setFocus();
        else NumNF->setFocus();
        return;
    }
    // Any other series first returns a held "D" number, then goes back to "GERAR" with the number
    // field disabled.
    releaseHeldNumber();
    m_serieLembrada = serie;
    NumNF->setText(kGerarNFPos);
    NumNF->setEnabled(false);
    BtnImp->setEnabled(TipoNF->currentText().left(2) != QLatin1String("D1"));
}

void TFrmNFPos2::releaseHeldNumber()
{
    // The flag is cleared before the release, so each held number is released at most once.
    if (!m_holdsD) return;
    m_holdsD = false;
    core::WidgetInteraction ui(this);
    core::ReleaseFiscalNumber(m_ctx, ui, m_tpnf, QStringLiteral("D"), QString());
}

void TFrmNFPos2::NumNFExit()
{
    bool ok = false;
    const int numero = NumNF->text().trimmed().toInt(&ok);
    // Non-numeric text, including "GERAR", skips the duplicate check.
    if (!ok) return;
    // The direction comes from the operation type in tpop, not from the order, to match how stored
    // notes are looked up.
    const QString es = m_ctx.db().scalar(QStringLiteral("SELECT es FROM tpop WHERE codigo = :c"), {{QStringLiteral(":c"), vOP}}).toString().trimmed();
    const bool existe = m_ctx.db().exists(QStringLiteral("SELECT 1 FROM nfiscal WHERE nf = :nf AND tpnf = :t AND COALESCE(serie, '') = :s AND cliforn = :c "
                                                         "AND es = :es AND filial = :f"),
                                          {{QStringLiteral(":nf"), numero}, {QStringLiteral(":t"), m_tpnf}, {QStringLiteral(":s"), Serie->text().trimmed()},
                                           {QStringLiteral(":c"), m_ctr.cliforn}, {QStringLiteral(":es"), es}, {QStringLiteral(":f"), m_ctx.session().vFilial}});
    // Only warns: answering Yes keeps the duplicate number, and No returns focus to the field
    // without clearing it.
    if (existe && !core::askYesNo(this, kAtencaoNFPos, QStringLiteral("Já existe Nota Fiscal com este número.\rContinuar?"))) NumNF->setFocus();
}

void TFrmNFPos2::aviso(const QString& texto, QWidget* foco)
{
    core::showMessage(this, core::MsgIcon::Warning, kAtencaoNFPos, texto);
    if (foco) foco->setFocus();
}

void TFrmNFPos2::BtnVisClick()
{
    BtnVis->setEnabled(false);
    // The guard re-enables "&Gravar" on every return path, including the early ones.
    const auto reativa = qScopeGuard([this] { BtnVis->setEnabled(true); });
    core::MsgButtons b;
    b.preselected = core::MsgButton::No;
    if (Serie->text().trimmed().toUpper() == QLatin1String("D")) {
        if (core::ask(this, kAtencaoNFPos, QStringLiteral("Esta opção deve ser utilizada com Talão de Nota Fiscal.\rO sistema gravará esta nota sem imprimir. Continuar?"), b) !=
            core::MsgButton::Yes)
            return;
    }
    // For NF-e, "&Gravar" records a note issued elsewhere. The recording dialog supplies its
    // number, series, date and XML, and the series is written under a blocker and remembered so
    // SerieChange neither reserves nor releases anything.
    if (m_tpnf == QLatin1String("NE")) {
        if (core::ask(this, kAtencaoNFPos, QStringLiteral("Esta opção deve ser utilizada para gravar NFe\remitida em sistema anterior ou pelo Emissor da SEFAZ.\rContinuar?"), b) !=
            core::MsgButton::Yes)
            return;
        TFrmGravaNFePos::Pedidos p;
        p.cliforn = m_ctr.cliforn;
        p.cgc = m_cf.cgc;
        p.vValor = m_group.vValor;
        p.vOP = vOP;
        p.natureza = Natureza->text();
        p.vFilial = m_ctx.session().vFilial;
        TFrmGravaNFePos g(m_ctx, m_nfe, p, this);
        // A first CFOP digit above 3 means an exit, for example 5102 gives "S" and 1102 gives "E".
        g.vES = CFOP->text().left(1).toInt() > 3 ? QStringLiteral("S") : QStringLiteral("E");
        if (g.exec() != QDialog::Accepted) return;
        NumNF->setText(QString::number(g.numero()));
        {
            const QSignalBlocker sb(Serie);
            Serie->setText(g.serie());
            m_serieLembrada = g.serie();
        }
        DtEmissao->setDate(g.dtEmissao());
        XML = g.XML;
    }
    // "&Gravar" never reserves a number: while the field still shows "GERAR" it returns without a
    // message.
    if (NumNF->text().trimmed() == kGerarNFPos) return;
    bool ok = false;
    NumNF->text().trimmed().toInt(&ok);
    if (!ok) {
        aviso(QStringLiteral("Ocorreu um erro ao tentar gravar a Nota"), NumNF);
        return;
    }
    try {
        NotaFiscal(QStringLiteral("Gravar"));
    } catch (const std::exception&) {
        aviso(QStringLiteral("Ocorreu um erro ao tentar gravar a Nota"));
    }
}

void TFrmNFPos2::BtnImpClick()
{
    BtnImp->setEnabled(false);
    bool fechou = false;
    try {
        // Emitir stays disabled while the note runs and comes back only when the dialog is still
        // open. Exceptions are shown with their own text.
        fechou = NotaFiscal(QStringLiteral("Emitir"));
    } catch (const std::exception& e) {
        aviso(QString::fromUtf8(e.what()));
    }
    if (!fechou) BtnImp->setEnabled(true);
}

// The instalments of the note, edited in the change-of-payment dialog; they are written when the
// note is recorded, rebuilt from the edited list.
void TFrmNFPos2::BtnFatClick()
{
    finance::PlanChange p;
    // Party kind 0 opens the plan as sales and any other kind as purchases.
    p.mode = m_partyKind == 0 ? finance::PlanMode::Vendas : finance::PlanMode::Compras;
    p.vNped = m_group.orders.value(0);
    p.orders = m_group.orders;
    p.vCF = m_ctr.cliforn;
    p.partyName = m_cf.nome;
    p.vTipoCF = m_ctx.session().vTipoCF;
    p.FormaPgAnt = m_ctr.fpg;
    // True when the order's payment form is flagged ctarec.
    p.vCtaRec = m_ctx.db().exists(QStringLiteral("SELECT 1 FROM fpg WHERE codigo = :c AND ctarec = :t"),
                                  {{QStringLiteral(":c"), m_ctr.fpg}, {QStringLiteral(":t"), true}});
    p.Valor = m_group.vValor;
    p.vlfin = m_group.vValor;
    p.LblValor = QStringLiteral("Ped: ") + QString::number(p.vNped) + QStringLiteral("    Valor: ") + fmtNFPos(m_group.vValor.toDouble(), 2);
    if (m_partyKind == 0) p.vCredCliente = core::CustomerCreditBalance(m_ctx, m_ctr.cliforn);
    // The instalments are copied into plan lines, edited in work-list-only mode, and copied back.
    // Nothing is written to the database here; NotaFiscal passes the list on through note.AxRec.
    for (const AxRecRow& r : m_group.AxRec) {
        finance::PlanLine l;
        l.NREG = r.NREG;
        l.NPED = r.NPED;
        l.TIPO = r.TIPO;
        l.NDOCTO = r.NDOCTO;
        l.CONTA = r.CONTA;
        l.DTVENCTO = r.DTVENCTO;
        l.VALOR = r.VALOR;
        l.GRUPO = r.GRUPO;
        p.lines << l;
    }
    finance::TFrmAltFpg2 f(m_ctx, std::move(p), this);
    f.setWorkListOnly(true);
    if (f.exec() != QDialog::Accepted) return;
    QList<AxRecRow> novas;
    for (const finance::PlanLine& l : f.plan().lines) {
        AxRecRow r;
        r.NREG = l.NREG;
        r.NPED = l.NPED;
        r.TIPO = l.TIPO;
        r.NDOCTO = l.NDOCTO;
        r.CONTA = l.CONTA;
        r.DTVENCTO = l.DTVENCTO;
        r.VALOR = l.VALOR;
        r.GRUPO = l.GRUPO;
        novas << r;
    }
    // A stable sort by due date keeps instalments with the same date in the order the dialog
    // returned them.
    std::stable_sort(novas.begin(), novas.end(), [](const AxRecRow& a, const AxRecRow& b) { return a.DTVENCTO < b.DTVENCTO; });
    m_group.AxRec = novas;
    AltFat = true;
}

bool TFrmNFPos2::checkIssue()
{
    // A weight entered without a carrier is refused.
    const bool comPeso = !Peso->text().trimmed().isEmpty() || !PLiq->text().trimmed().isEmpty();
    if (comPeso && Transp->currentData().toString().isEmpty()) {
        aviso(QStringLiteral("Selecione a transportadora!"), Transp);
        return false;
    }
    // Ops "9" and "A" need the same first eight CNPJ digits as the branch, which the message calls
    // the CNPJ root, unless the party is "DP".
    if ((vOP == QLatin1String("9") || vOP == QLatin1String("A")) && m_ctr.cliforn != QLatin1String("DP") &&
        digitsNFPos(m_cf.cgc).left(8) != digitsNFPos(companyText(QStringLiteral("cgc"))).left(8)) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Operação Inválida!"),
                          QStringLiteral("Transferências entre Filiais só podem ser efetuadas\rquando Emitente e Destinatário tiverem mesma raiz de CNPJ"));
        return false;
    }
    const QDate hoje = m_ctx.clock().pegaData();
    if (!DtEmissao->date().isValid() || DtEmissao->date() > hoje) {
        aviso(QStringLiteral("Data de Emissão inválida"), DtEmissao);
        return false;
    }
    // The exit date must fall between the emission date and 30 days after it, for example an
    // emission on the 10th allows exits up to the 40th.
    if (!DtSaida->date().isValid() || DtSaida->date() < DtEmissao->date() || DtSaida->date() > DtEmissao->date().addDays(30)) {
        aviso(QStringLiteral("Data de saída inválida"), DtSaida);
        return false;
    }
    // Only for one edition: instalments that Fatura_OK rejects need the user's confirmation.
    if (core::Edition(m_ctx.session().vSfw).is(core::EditionId::Tamblor) && !Fatura_OK(m_group.AxRec, hoje) &&
        !core::askYesNo(this, kAtencaoNFPos, QStringLiteral("Esta nota tem faturamento com vencimento\rinferior a 30 dias. Continuar?")))
        return false;
    // When the company issues NF-e, the result depends only on whether TFrmNFE reports the service
    // active for this type; the printer prompt appears only for type "NF" otherwise.
    if (companyText(QStringLiteral("nfe")).toInt() != 0) return m_nfe.ServicoNFeAtivo(m_tpnf);
    if (m_tpnf == QLatin1String("NF")) {
        core::MsgButtons b;
        b.yes = b.no = false;
        b.ok = b.cancel = true;
        b.preselected = core::MsgButton::Ok;
        return core::ask(this, QStringLiteral("Impressão de Nota Fiscal!"), QStringLiteral("Verifique se a impressora está OK antes de continuar"), b) ==
               core::MsgButton::Ok;
    }
    return true;
}

// The issue procedure; true when the dialog closed.
bool TFrmNFPos2::NotaFiscal(const QString& acao)
{
    db::Connection& db = m_ctx.db();
    core::Session& s = m_ctx.session();
    core::WidgetInteraction ui(this);
    const bool emitir = acao == QLatin1String("Emitir");
    // The customer data check runs for both actions, but checkIssue runs only for Emitir.
    if (!core::CheckInvoiceCustomerData(db, ui, m_cf, m_entrega, true)) return false;
    if (emitir && !checkIssue()) return false;

    // Held in an optional so the wait cursor can be dropped before any message box.
    std::optional<CursorNFPos> ampulheta(std::in_place);
    const QString uf = m_cf.estado.trimmed();
    const QString fj = m_cf.fj.trimmed().isEmpty() ? QStringLiteral("F") : m_cf.fj.trimmed();
    const QString es = db.scalar(QStringLiteral("SELECT es FROM tpop WHERE codigo = :c"), {{QStringLiteral(":c"), vOP}}).toString().trimmed();
    // An import is an entry order from a party in "EX". Such a party with a non-entry op instead
    // reads its boarding state and place from nfexp.
    const bool importacao = uf == QLatin1String("EX") && m_ctr.es == QLatin1String("E");
    if (uf == QLatin1String("EX") && es != QLatin1String("E")) {
        db::Query q(db, QStringLiteral("SELECT ufembarq, locembarq FROM nfexp WHERE nped = :n"));
        q.bind(QStringLiteral(":n"), m_group.orders.first()).exec();
        if (q.next()) {
            UFEmb = q.str(QStringLiteral("ufembarq")).trimmed();
            LocEmb = q.str(QStringLiteral("locembarq")).trimmed();
        }
    }
    const QString cfop = CFOP->text().trimmed();
    const QString natop = Natureza->text().trimmed();

    // The order in memory: the first order's header and the lines of every marked order.
    orders::OrderEngine engine(m_ctx);
    // The session order number is set to the first order here and zeroed again in done().
    s.vNPED = m_group.orders.first();
    s.vES = m_ctr.es;
    if (!orders::CopyOrderHeader(engine, vOP, QStringLiteral("CTR"), s.vNPED, QStringLiteral("NFPos"), &ui)) return false;
    orders::TaxTables tabelas = orders::TaxTables::load(db, s.vFilial);
    // The lines of every order go into the same engine in group order, each order's lines sorted
    // by nreg, with their stored prices kept.
    for (int nped : m_group.orders) {
        orders::LoadItemsOptions o;
        o.op = vOP;
        o.lineState = QStringLiteral("A");
        o.keepPrices = true;
        o.lineTable = vNomeArq;
        o.mode = importacao ? QStringLiteral("NFPosImportação") : QStringLiteral("NFPos");
        o.partyState = uf;
        orders::LoadOrderItems(engine, tabelas,
                               {QStringLiteral("SELECT * FROM ") + vNomeArq + QStringLiteral(" WHERE nped = :n ORDER BY nreg"), {{QStringLiteral(":n"), nped}}},
                               o, &ui);
    }
    // Imports skip the tax check. With a "Manual" tax origin the check uses the CFOP typed on
    // screen.
    if (!importacao) {
        orders::OrderItemTaxes taxas(tabelas);
        orders::ItemTaxContext c;
        c.direction = m_ctr.es;
        c.op = vOP;
        c.use = QStringLiteral("Comercial");
        c.origin = TaxTreatmentOf(vOP);
        if (c.origin == QLatin1String("Manual")) c.manualCfop = cfop;
        c.personKind = fj;
        c.partySimples = m_cf.simples;
        c.taxpayer = m_contribuinte;
        c.serie = Serie->text().trimmed();
        c.tpnf = m_tpnf;
        c.destUF = uf;
        c.party = {m_cf.codigo, uf, m_cf.cidade, m_cf.cgc};
        if (!orders::CheckOrderTaxes(engine, taxas, c, true, &ui).ok) return false;
    }

    // The number: reserved now, unless the user typed one (paper pad, or an NF-e issued elsewhere).
    const QString serie = Serie->text().trimmed().toUpper();
    bool reservado = false;
    QString numero = NumNF->text().trimmed();
    if (numero == kGerarNFPos) {
        // An empty result leaves the number at "GERAR" and stops. After a successful reservation,
        // a note already on the last order of the group gives the number back.
        numero = core::NextFiscalNumber(m_ctx, ui, m_tpnf, serie);
        if (numero.isEmpty()) {
            ampulheta.reset();
            aviso(kErroNumeroNFPos);
            NumNF->setText(kGerarNFPos);
            return false;
        }
        reservado = true;
        if (NPedTemNota(m_ctx, m_group.orders.last())) {
            ampulheta.reset();
            core::ReleaseFiscalNumber(m_ctx, ui, m_tpnf, serie, kErroNumeroNFPos);
            NumNF->setText(kGerarNFPos);
            return false;
        }
    }
    // A number reserved here goes back when nothing was recorded; a paper-pad number stays held for
    // another try until the dialog closes.
    const auto devolve = [&] {
        if (!reservado) return;
        core::ReleaseFiscalNumber(m_ctx, ui, m_tpnf, serie, QString());
        NumNF->setText(kGerarNFPos);
    };

    orders::AuxCtr& h = engine.header();
    // Read after the lines are loaded, so it holds the loaded IPI plus ICMS-ST.
    const Money difImpostos = h.VLIPI + h.VLICMSST;
    s.Op = core::OperationName(vOP, QString(), m_ctr.fpg, 0, core::ReadBaseObs(db));

    core::AxPgto pagamentos;
    // For sales, instalments with GRUPO below 3 take the note number as document, with a suffix
    // when there are several, for example note 1520 with three instalments gives 1520-1, 1520-2
    // and 1520-3. The credit entries already in caixa for each order follow them.
    if (IsSaleOperation(vOP)) {
        QList<AxRecRow> parcelas;
        for (const AxRecRow& r : m_group.AxRec)
            if (r.GRUPO < 3) parcelas << r;
        for (int i = 0; i < parcelas.size(); ++i) {
            core::AxPgtoRow p;
            p.TIPO = parcelas[i].TIPO;
            p.NDOCTO = parcelas.size() == 1 ? numero : numero + QLatin1Char('-') + QString::number(i + 1);
            p.DATA = parcelas[i].DTVENCTO;
            p.VALOR = parcelas[i].VALOR;
            pagamentos << p;
        }
        for (int nped : m_group.orders) {
            db::Query q(db, QStringLiteral("SELECT fpg, ndocto, data, valor FROM caixa WHERE nped = :n AND dc = 'C' ORDER BY nreg"));
            q.bind(QStringLiteral(":n"), nped).exec();
            while (q.next()) {
                core::AxPgtoRow p;
                p.TIPO = q.str(QStringLiteral("fpg")).trimmed();
                p.NDOCTO = q.str(QStringLiteral("ndocto")).trimmed();
                p.DATA = q.date(QStringLiteral("data"));
                p.VALOR = q.money(QStringLiteral("valor"));
                pagamentos << p;
            }
        }
    }
    engine.SetOrderFiscalNumber(numero, m_tpnf, serie, m_cf.cgc);
    const QString transp = Transp->currentData().toString();
    engine.SetOrderShippingData(transp, Especie->text(), Peso->text(), Obs->toPlainText().split(QLatin1Char('\n')), Volumes->value(),
                                Frete->currentIndex() != 0, NPedCli->text(), Rastreamento->text(), PLiq->text());
    // Stores the combo index plus one, the inverse of the mapping in prepare().
    h.FRETECTA = QString::number(Frete->currentIndex() + 1);

    LaterInvoiceNote note;
    note.orders = m_group.orders;
    note.partyKind = m_partyKind;
    note.itemTable = vNomeArq;
    note.op = vOP;
    note.tpnf = m_tpnf;
    note.serie = serie;
    note.cfop = cfop;
    note.natop = natop;
    note.fj = fj;
    note.uf = uf;
    note.cliforn = m_ctr.cliforn;
    note.partyName = m_cf.nome;
    note.nf = numero.toInt();
    // The screen date with the current time; Emitir replaces it with the full current date and
    // time.
    note.emissao = QDateTime(DtEmissao->date(), m_ctx.clock().pegaDataHora().time());
    note.transp = transp;
    note.frete = Frete->currentIndex();
    note.obsnf = Obs->toPlainText();
    note.peso = Peso->text();
    note.pliq = PLiq->text();
    note.especie = Especie->text();
    note.rastreamento = Rastreamento->text();
    note.npedcli = NPedCli->text();
    note.volumes = Volumes->value();
    note.difImpostos = difImpostos;
    note.altFat = AltFat;
    note.AxRec = m_group.AxRec;
    note.nossaNF = true;

    bool boleto = false;
    QString erro;
    // "&Gravar" records with status 0 and whatever XML is held, empty unless the NF-e recording
    // dialog supplied one. On failure the reserved number goes back.
    if (!emitir) {
        note.statusNF = 0;
        note.xml = XML;
        if (!GravaNFPos(m_ctx, ui, engine, note, &boleto, &erro)) {
            ampulheta.reset();
            devolve();
            aviso(QStringLiteral("ATENÇÃO: Esta Operação não foi gravada!\rSe houve impressão, cancele o formulário"));
            return false;
        }
        // The series lock is set only when a number was reserved here or a "D" number is held;
        // UsouNrNota keeps done() from releasing it.
        if (reservado || m_holdsD) core::SetFiscalSeriesLock(m_ctx, m_tpnf, serie);
        UsouNrNota = true;
        m_holdsD = false;
        accept();
        return true;
    }

    // A return of a consumer sale refers to the coupon or the CF-e it reverses.
    QString obsFisco, cupomRef, ecfRef, chaveEstorno, cfopNota = cfop, natNota = natop;
    if (vOP == QLatin1String("4")) {
        const QString obs1 = m_ctr.obs1, obs2 = m_ctr.obs2;
        bool inteiro = false;
        obs1.trimmed().toInt(&inteiro);
        // Op "4" either reverses a CF-e (obs1 starting with that 23-character text, with the key
        // in obs2, CFOP 1102 and a reversal nature), or refers to a coupon when obs1 is six
        // digits, with the ECF taken from obs2.
        if (obs1.left(23) == QLatin1String("Devolução de venda CF-e")) {
            obsFisco = QStringLiteral("Devolução de venda CF-e SAT Chave: ") + obs2;
            chaveEstorno = obs2;
            cfopNota = QStringLiteral("1102");
            natNota = QStringLiteral("999 - Estorno de NF-e não cancelada no prazo legal");
        } else if (obs1.trimmed().size() == 6 && inteiro) {
            cupomRef = obs1.trimmed();
            ecfRef = obs2;
            obsFisco = QStringLiteral("Devolução de venda ref Cupom ") + obs1;
        }
    }
    CriarXMLArgs a;
    a.Op = vOP;
    a.NaturezaOperacao = natNota;
    a.CFOP = cfopNota;
    a.ClienteFornecedor = m_ctr.cliforn;
    a.TipoCF = orders::PartyType(m_partyKind);
    a.Vendedor = m_ctr.vendedor;
    a.Transportadora = transp;
    a.FreteCta = QString::number(Frete->currentIndex() + 1);
    a.Especie = Especie->text();
    a.Peso = Peso->text();
    a.PLiq = PLiq->text();
    a.ObsNF = Obs->toPlainText();
    a.FPGRed = QString::number(m_ctr.parc) + QLatin1Char(' ') + m_ctr.fpg;
    a.FPG = m_ctr.fpg;
    a.UFEmb = UFEmb;
    a.LocEmb = LocEmb;
    a.NPedCli = NPedCli->text();
    a.ObsFisco = obsFisco;
    a.NF = numero.toInt();
    a.Serie = serie.toInt();
    a.QtCompl = Volumes->value();
    a.vEntrega = m_entrega;
    a.Parcelas = m_ctr.parc;
    a.Nped = m_group.orders.first();
    a.NSite = m_ctr.nsite;
    a.DtEmissao = m_ctx.clock().pegaDataHora();
    // The exit date takes the emission time.
    a.DtSaida = QDateTime(DtSaida->date(), a.DtEmissao.time());
    // The XML is always built as NF-e, whatever type is selected on screen.
    a.TPNF = QStringLiteral("NE");
    a.CupomRef = cupomRef;
    a.nECFRef = ecfRef;
    a.cChaveEstorno = chaveEstorno;
    a.Rastreamento = Rastreamento->text();
    // An import carries its import declarations, tied to the lines by their stored row.
    QList<orders::ImportDeclaration> declaracoes;
    if (importacao) {
        db::Query q(db, QStringLiteral("SELECT * FROM di WHERE nped = :n ORDER BY nreg"));
        q.bind(QStringLiteral(":n"), m_group.orders.first()).exec();
        while (q.next()) {
            orders::ImportDeclaration d;
            d.nint = q.toInt(QStringLiteral("nint"));
            const int nreg = q.toInt(QStringLiteral("nreg"));
            for (const orders::AuxPed* l : engine.activeLines())
                if (nreg > 0 && l->NREG == nreg) d.nint = l->NINT;
            d.di = q.str(QStringLiteral("di")).trimmed();
            d.uf = q.str(QStringLiteral("uf")).trimmed();
            d.locdesemb = q.str(QStringLiteral("locdesemb")).trimmed();
            d.codexp = q.str(QStringLiteral("codexp")).trimmed();
            d.seqadicao = q.str(QStringLiteral("seqadicao")).trimmed();
            d.codfab = q.str(QStringLiteral("codfab")).trimmed();
            d.cnpj = q.str(QStringLiteral("cnpj")).trimmed();
            d.ufterceiro = q.str(QStringLiteral("ufterceiro")).trimmed();
            d.dtdi = q.date(QStringLiteral("dtdi"));
            d.dtdesemb = q.date(QStringLiteral("dtdesemb"));
            d.adicao = q.toInt(QStringLiteral("adicao"));
            d.tpviatransp = q.toInt(QStringLiteral("tpviatransp"));
            d.tpintermedio = q.toInt(QStringLiteral("tpintermedio"));
            d.vldesc = q.money(QStringLiteral("vldesc"));
            d.vafrmm = q.money(QStringLiteral("vafrmm"));
            d.ndraw = q.value(QStringLiteral("ndraw")).toLongLong();
            declaracoes << d;
        }
    }
    XML = m_nfe.CriarXML(a, PedidoDoMotor(engine, pagamentos, importacao ? &declaracoes : nullptr), ui);
    // A result starting with "Erro" marks a failure. A recording failure is given the same prefix,
    // so one branch below handles both.
    if (!XML.startsWith(QLatin1String("Erro"))) {
        // Status 9 is recorded before sending, with the return CFOP and nature and the exact
        // emission time used in the XML.
        note.statusNF = 9;
        note.xml = XML;
        note.cfop = cfopNota;
        note.natop = natNota;
        note.emissao = a.DtEmissao;
        if (!GravaNFPos(m_ctx, ui, engine, note, &boleto, &erro)) XML = QStringLiteral("Erro ao gravar a nota: ") + erro;
    }
    if (XML.startsWith(QLatin1String("Erro"))) {
        ampulheta.reset();
        core::showMessage(this, core::MsgIcon::Warning, kAtencaoNFPos, XML);
        devolve();
        return false;
    }
    // Once the note is recorded, the series is locked and the number counts as used, whatever the
    // sending returns.
    core::SetFiscalSeriesLock(m_ctx, m_tpnf, serie);
    UsouNrNota = true;
    s.VendaOnLine = core::IsRemoteSale(m_ctr.nsite, vOP, m_ctr.vendedor);
    ampulheta.reset();
    const orders::SavedNote nota{s.vNPED, QStringLiteral("NE"), XML, vOP, numero, serie, QStringLiteral("NFe"), h};
    const bool autorizada = orders::SendSavedNote(m_ctx, this, m_nfe, nota);
    // Slips are offered only for an authorized note whose recording produced a slip, when the
    // branch has impbolvd set and the shell wired the callback.
    if (autorizada && boleto && companyText(QStringLiteral("impbolvd")).toInt() != 0 && imprimirBoletos) {
        core::MsgButtons b;
        if (core::ask(this, QStringLiteral("Atenção!!!"), QStringLiteral("Deseja imprimir o(s) Boleto(s)?"), b) == core::MsgButton::Yes)
            imprimirBoletos(this, s.vNPED);
    }
    accept();
    return true;
}

void TFrmNFPos2::done(int r)
{
    // A paper-pad number reserved and not recorded goes back to the series.
    if (!UsouNrNota) releaseHeldNumber();
    m_ctx.session().vNPED = 0;
    QDialog::done(r);
}

}  // namespace zc::invoicing
