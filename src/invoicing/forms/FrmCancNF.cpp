/*
 * Lets the user find orders (ctr) of the session's branch and cancel one. The dialog owns a
 * WidgetInteraction and a CancelamentoNF service built on it. The party kind picked in OD is
 * passed to the service with defineTipo, and the service's vTipo and vNomeArq then drive both the
 * name lookup and the filter query. Cancelling runs a fixed sequence: refusals by document type
 * and state, the fiscal lock, NF-e status checks, linked credits, CarregaPedido, a late-cancel
 * confirmation, ChecaCancNF, the reason dialog, then CancelaNF. Success resets and reloads the
 * list.
 */
#include "invoicing/forms/FrmCancNF.h"

#include "core/AppContext.h"
#include "core/FiscalNumbering.h"
#include "core/OperationCodes.h"
#include "core/PartyLookups.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "core/forms/FrmMotivoCanc.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zc::invoicing {

namespace {

const QString kCancNaoPermitido = QStringLiteral("Cancelamento não permitido!");

struct TipoParte {
    const char *titulo, *todos, *tipo, *dica;
};
// Indexed by the radio button id, 0 to 2. The tipo code is the party kind passed to the service
// and used in the queries.
const TipoParte kTiposParte[] = {
    {"Cliente", "Todos os clientes", "C", "Digite o código do cliente"},
    {"Fornec", "Todos os fornecedores", "F", "Digite o código do fornecedor"},
    {"Filial", "Todas as filiais", "X", "Digite o código da filial"},
};

// Restores the cursor however the action ends.
struct CursorOcupado {
    CursorOcupado() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorOcupado() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// m_servico is built from *m_ui. Members initialise in declaration order, so m_ui must be declared
// before m_servico.
TFrmCancNF::TFrmCancNF(core::AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_ui(std::make_unique<core::WidgetInteraction>(this)),
      m_servico(std::make_unique<CancelamentoNF>(ctx, *m_ui))
{
    setObjectName(QStringLiteral("FrmCancNF"));
    setWindowTitle(QStringLiteral("Cancelamento de Pedidos"));
    resize(820, 540);
    auto* raiz = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    raiz->addLayout(g);

    auto* tipos = new QHBoxLayout;
    OD = new QButtonGroup(this);
    // These labels must stay in the same order as kTiposParte, because the button ids index that
    // table.
    const char* rotulos[] = {"Cliente", "Fornecedor", "Filial"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(QString::fromLatin1(rotulos[i]), this);
        OD->addButton(b, i);
        tipos->addWidget(b);
    }
    // setChecked does not emit idClicked, which is why BtnLimparClick calls ODClick itself.
    OD->button(0)->setChecked(true);
    g->addLayout(tipos, 0, 0, 1, 4);

    Ped = new QLineEdit(this);
    Ped->setObjectName(QStringLiteral("Ped"));
    NF = new QLineEdit(this);
    NF->setObjectName(QStringLiteral("NF"));
    g->addWidget(new QLabel(QStringLiteral("Pedido"), this), 1, 0);
    g->addWidget(Ped, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("NF"), this), 1, 2);
    g->addWidget(NF, 1, 3);

    TitCF = new QLabel(this);
    DBCF = new QLineEdit(this);
    DBCF->setObjectName(QStringLiteral("DBCF"));
    DBCF->setMaxLength(8);
    LblCF = new QLabel(this);
    g->addWidget(TitCF, 2, 0);
    g->addWidget(DBCF, 2, 1);
    g->addWidget(LblCF, 2, 2, 1, 2);

    dtInicio = new core::DateEdit(this);
    dtFim = new core::DateEdit(this);
    g->addWidget(new QLabel(QStringLiteral("Período"), this), 3, 0);
    g->addWidget(dtInicio, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("até"), this), 3, 2);
    g->addWidget(dtFim, 3, 3);

    BtnFiltrar = new QPushButton(QStringLiteral("&Filtrar"), this);
    BtnLimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    auto* acoes = new QHBoxLayout;
    acoes->addWidget(BtnFiltrar);
    acoes->addWidget(BtnLimpar);
    acoes->addStretch();
    raiz->addLayout(acoes);

    DBGrid1 = new core::QueryGrid(this);
    DBGrid1->setSearchVisible(false);
    DBGrid1->setToolTip(QStringLiteral("Tecle ENTER ou clique 2 vezes para Cancelar"));
    // The base observation is read once and captured by the computed column, so later changes are
    // not seen until the dialog is reopened.
    const QString obsBase = core::ReadBaseObs(ctx.db());
    report::ReportColumn nop = report::col(QStringLiteral("op"), QStringLiteral("Operação"), 60);
    nop.align = Qt::AlignCenter;
    // The operation text is derived from op, bx, fpg and the note's statusnf, which the filter
    // query selects for this purpose.
    nop.compute = [obsBase](const report::RowRef& r) {
        return core::OperationName(r.text(QStringLiteral("op")), r.text(QStringLiteral("bx")), r.text(QStringLiteral("fpg")),
                                   r.value(QStringLiteral("statusnf")).toInt(), obsBase);
    };
    DBGrid1->setColumns({report::col(QStringLiteral("dtped"), QStringLiteral("Data"), 70).date(),
                         report::col(QStringLiteral("nome"), QStringLiteral("Nome"), 358),
                         report::col(QStringLiteral("nped"), QStringLiteral("Pedido"), 59).integer(),
                         report::col(QStringLiteral("tpnf"), QStringLiteral("Tp"), 30),
                         report::col(QStringLiteral("nf"), QStringLiteral("NFiscal"), 47).integer(),
                         report::col(QStringLiteral("serie"), QStringLiteral("Serie"), 30), nop,
                         report::col(QStringLiteral("fpg"), QStringLiteral("Pg"), 19),
                         report::col(QStringLiteral("vlped"), QStringLiteral("Valor"), 67).money()});
    raiz->addWidget(DBGrid1, 1);

    BtnVis = new QPushButton(QStringLiteral("C&ancelar"), this);
    BtnVis->setObjectName(QStringLiteral("BtnVis"));
    BtnVis->setToolTip(QStringLiteral("Cancelar NF/Pedido"));
    BtnSair = new QPushButton(QStringLiteral("&Sair"), this);
    auto* rodape = new QHBoxLayout;
    rodape->addStretch();
    rodape->addWidget(BtnVis);
    rodape->addWidget(BtnSair);
    raiz->addLayout(rodape);
    // Without autoDefault, Enter in Ped or NF triggers only the filter through returnPressed, not
    // a button press.
    for (QPushButton* b : {BtnFiltrar, BtnLimpar, BtnVis, BtnSair}) b->setAutoDefault(false);

    connect(OD, &QButtonGroup::idClicked, this, &TFrmCancNF::ODClick);
    connect(BtnFiltrar, &QPushButton::clicked, this, &TFrmCancNF::BtnFiltrarClick);
    connect(BtnLimpar, &QPushButton::clicked, this, &TFrmCancNF::BtnLimparClick);
    connect(Ped, &QLineEdit::returnPressed, this, &TFrmCancNF::BtnFiltrarClick);
    connect(NF, &QLineEdit::returnPressed, this, &TFrmCancNF::BtnFiltrarClick);
    connect(DBCF, &QLineEdit::textChanged, this, [this] { nomeDaParte(); });
    connect(BtnVis, &QPushButton::clicked, this, &TFrmCancNF::BtnVisClick);
    connect(DBGrid1, &core::QueryGrid::activated, this, [this](int) { BtnVisClick(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    // Sets the initial state: empty fields, customer kind, a 7-day period and no loaded order.
    BtnLimparClick();
}

TFrmCancNF::~TFrmCancNF() = default;

void TFrmCancNF::ODClick(int indice)
{
    // qBound clamps the id to 0..2, so an unexpected id cannot index past the table.
    const TipoParte& t = kTiposParte[qBound(0, indice, 2)];
    TitCF->setText(QString::fromLatin1(t.titulo));
    LblCF->setText(QString::fromUtf8(t.todos));
    DBCF->setToolTip(QString::fromUtf8(t.dica));
    // The service kind is set before DBCF is cleared. Clearing fires textChanged, and nomeDaParte
    // returns early on the empty code.
    m_servico->defineTipo(QString::fromLatin1(t.tipo));
    DBCF->clear();
    LblCF->setText(QString::fromUtf8(t.todos));
}

void TFrmCancNF::nomeDaParte()
{
    const QString codigo = DBCF->text().trimmed().toUpper();
    if (codigo.isEmpty()) return;
    // Customer and supplier names are looked up only from 6 characters, while branch codes are
    // looked up at any length. "12" is looked up as a branch but not as a customer.
    if (codigo.size() < 6 && m_servico->vTipo != QLatin1String("X")) return;
    LblCF->setText(core::PartyName(m_ctx.db(), codigo, m_servico->vTipo));
}

void TFrmCancNF::BtnLimparClick()
{
    Ped->clear();
    NF->clear();
    OD->button(0)->setChecked(true);
    ODClick(0);
    const QDate hoje = m_ctx.clock().pegaData();
    dtInicio->setDate(hoje.addDays(-7));
    dtFim->setDate(hoje);
    // Dropping the loaded order makes sure a later cancellation cannot act on a stale one.
    m_servico->Ctr.reset();
}

void TFrmCancNF::BtnFiltrarClick()
{
    CursorOcupado cursor;
    // The service's table name is spliced into the SQL. The EXISTS limits the list to orders that
    // have rows in that table.
    const QString T = m_servico->vNomeArq;
    QString sql = QStringLiteral("SELECT ctr.dtped, ctr.nped, ctr.nf, ctr.serie, ctr.tpnf, ctr.es, ctr.fpg, ctr.vlped, ctr.op, ctr.bx, ctr.cliforn, "
                                 "cl.nome, nf.statusnf FROM ctr LEFT JOIN cliforn cl ON (ctr.cliforn = cl.codigo AND cl.tipo = :k) "
                                 "LEFT JOIN nfiscal nf ON ctr.nped = nf.nped WHERE EXISTS (SELECT 1 FROM ") +
                  T + QStringLiteral(" m WHERE m.nped = ctr.nped) AND ");
    // :k matches the party kind for the name join, and :f limits the list to the session's branch.
    db::Params p = {{QStringLiteral(":k"), m_servico->vTipo}, {QStringLiteral(":f"), m_ctx.session().vFilial}};
    bool ok = false;
    // Order number takes precedence, then a numeric NF, and otherwise the period plus an optional
    // party. With Pedido empty and NF "123", only ctr.nf = 123 applies. With NF "abc", toInt fails
    // and the period is used.
    const int nf = NF->text().trimmed().toInt(&ok);
    if (!Ped->text().trimmed().isEmpty()) {
        sql += QStringLiteral("ctr.nped = :n ");
        p.push_back({QStringLiteral(":n"), Ped->text().trimmed().toInt()});
    } else if (ok) {
        sql += QStringLiteral("ctr.nf = :nf ");
        p.push_back({QStringLiteral(":nf"), nf});
    } else {
        sql += QStringLiteral("ctr.dtped BETWEEN :i AND :e ");
        p.push_back({QStringLiteral(":i"), dtInicio->date()});
        p.push_back({QStringLiteral(":e"), dtFim->date()});
        if (!DBCF->text().trimmed().isEmpty()) {
            sql += QStringLiteral("AND ctr.cliforn = :c ");
            p.push_back({QStringLiteral(":c"), DBCF->text().trimmed().toUpper()});
        }
    }
    // Cancellation documents are never offered; orders already cancelled only for a substitution,
    // which also leaves out notes issued by others.
    sql += m_substituicao ? QStringLiteral("AND ctr.op <> '0' AND (COALESCE(ctr.nf, 0) = 0 OR EXISTS (SELECT 1 FROM nfiscal n2 "
                                           "WHERE n2.nf = ctr.nf AND n2.cliforn = ctr.cliforn AND n2.tpnf = ctr.tpnf AND n2.nossanf = 1)) ")
                          : QStringLiteral("AND ctr.op <> '0' AND (ctr.bx IS NULL OR ctr.bx <> '0') ");
    // The branch condition comes last, so it applies whichever criterion was chosen above.
    sql += QStringLiteral("AND ctr.filial = :f ORDER BY ctr.nped");
    DBGrid1->load(m_ctx.db(), sql, p);
    if (DBGrid1->rows().rowCount() == 0)
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Não existem notas/pedidos com estes critérios"));
    else DBGrid1->setCurrentRow(0);
}

// Reads the order loaded by CarregaPedido, so it may run only after a successful load. The value
// is shown in Brazilian format, so 1234.5 becomes "1.234,50".
bool TFrmCancNF::MotivoCancNF()
{
    const PedidoCancelar& c = *m_servico->Ctr;
    core::TFrmMotivoCanc d(m_ctx, this);
    QString ped = QStringLiteral("Pedido: ") + QString::number(c.nped) + QStringLiteral(" Data: ") + c.dtped.toString(QStringLiteral("dd/MM/yy")) +
                  QStringLiteral(" Valor: ") + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(c.vlped.toDouble(), 'f', 2);
    // The note type and number are added only for orders that have an invoice.
    if (c.nf > 0) ped += QStringLiteral(" ") + c.tpnf + QStringLiteral(": ") + QString::number(c.nf);
    d.LblPed->setText(ped);
    d.LblCF->setText(QStringLiteral("Cli/Fornec: ") + c.cliforn + QStringLiteral(" ") + c.nome);
    // Cancelling the reason dialog returns false, and the cancellation stops before anything is
    // changed.
    if (d.exec() != QDialog::Accepted) return false;
    m_servico->Memo = d.motivo();
    return true;
}

void TFrmCancNF::BtnVisClick()
{
    const int linha = DBGrid1->currentRow();
    if (linha < 0) return;
    const report::RowSet& r = DBGrid1->rows();
    const auto txt = [&](const char* c) { return r.value(linha, QString::fromLatin1(c)).toString().trimmed(); };
    const QString tpnf = txt("tpnf"), es = txt("es"), op = txt("op"), bx = txt("bx");
    const int nped = r.value(linha, QStringLiteral("nped")).toInt();
    const int nf = r.value(linha, QStringLiteral("nf")).toInt();
    const auto recusa = [this](const QString& t) { core::showMessage(this, core::MsgIcon::Critical, kCancNaoPermitido, t); };
    // Outgoing NFC-e, SAT and receipt documents are refused here because other routines handle
    // them.
    if (es == QLatin1String("S")) {
        if (tpnf == QLatin1String("NC")) return recusa(QStringLiteral("Cancelamento de NFC-e deve ser feito no menu de NF-e/NFC-e/SAT!"));
        if (tpnf == QLatin1String("CE")) return recusa(QStringLiteral("Cancelamento de SAT/CF-e deve ser feito no menu de NF-e/NFC-e/SAT!"));
        if (tpnf == QLatin1String("CF")) return recusa(QStringLiteral("O cancelamento de Cupom deve ser feito na rotina específica."));
    }
    // bx "0" marks an order that is already cancelled, and op "0" marks a cancellation document
    // itself.
    if (bx == QLatin1String("0"))
        return core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Este pedido/NF já está cancelado!"));
    if (op == QLatin1String("0"))
        return core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Não é possível cancelar um cancelamento!"));
    const QDate dtped = r.value(linha, QStringLiteral("dtped")).toDate();
    // The lock is checked against the order date at midnight. A true result ends the action.
    if (core::ShowFiscalLockMessage(m_ctx, *m_ui, QDateTime(dtped, QTime(0, 0)))) return;
    db::Connection& db = m_ctx.db();
    // Only an NE with a number is checked against nfiscal. COALESCE makes a null series or
    // direction match the empty, trimmed grid value. If no row is found, the checks are skipped
    // and the cancellation goes on.
    if (tpnf == QLatin1String("NE") && nf > 0) {
        db::Query ch(db, QStringLiteral("SELECT statusnf, nossanf FROM nfiscal WHERE cliforn = :c AND nf = :nf AND COALESCE(serie, '') = :s "
                                        "AND tpnf = :t AND COALESCE(es, '') = :es AND filial = :f"));
        ch.bind({{QStringLiteral(":c"), txt("cliforn")}, {QStringLiteral(":nf"), nf}, {QStringLiteral(":s"), txt("serie")},
                 {QStringLiteral(":t"), tpnf}, {QStringLiteral(":es"), es}, {QStringLiteral(":f"), m_ctx.session().vFilial}})
            .exec();
        if (ch.next()) {
            // statusnf 9 is refused with the message that the note was not authorized. A nossanf
            // flag sends the user to the NF-e menu instead.
            if (ch.toInt(QStringLiteral("statusnf")) == 9)
                return recusa(QStringLiteral("Esta Nota não foi autorizada pela Receita.\rUtilize a rotina de Notas Não Autorizadas para corrigi-la"));
            if (ch.flag(QStringLiteral("nossanf"))) return recusa(QStringLiteral("O cancelamento de NFe deve ser feito no menu de NF-e/NFC-e/SAT."));
        }
    }
    // A return (op 8) whose credit has a financial record (nregfin > 0) is refused before anything
    // is loaded.
    if (op == QLatin1String("8") && db.exists(QStringLiteral("SELECT 1 FROM credff WHERE nped = :n AND nregfin > 0"), {{QStringLiteral(":n"), nped}}))
        return core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"),
                                 QStringLiteral("Esta Devolução tem crédito ligado a um pagamento. Procure o Financeiro"));
    {
        // The braces limit the wait cursor to loading the order, so the questions that follow show
        // the normal cursor.
        CursorOcupado cursor;
        if (!m_servico->CarregaPedido(nped)) return;
    }
    // daysTo greater than 1 asks for confirmation. An order from two days ago asks, while one from
    // yesterday does not.
    if (dtped.daysTo(m_ctx.clock().pegaData()) > 1 &&
        !core::askYesNo(this, QStringLiteral("Cancelamento"), QStringLiteral("O cancelamento posterior influencia relatórios já emitidos.\r Deseja continuar ?")))
        return;
    // Short-circuit order: the reason dialog opens only if ChecaCancNF passes.
    if (!m_servico->ChecaCancNF() || !MotivoCancNF()) return;
    bool feito = false;
    {
        CursorOcupado cursor;
        feito = m_servico->CancelaNF();
    }
    // The failure message appears only when the service filled Erro. It tells the user that
    // nothing was changed.
    if (!feito) {
        if (!m_servico->Erro.isEmpty())
            core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Atenção!"),
                              QStringLiteral("Não foi possível cancelar o pedido ") + QString::number(nped) +
                                  QStringLiteral(". Nada foi alterado.\r") + m_servico->Erro);
        return;
    }
    // Success resets the filters to their defaults, dropping the loaded order, and then reloads
    // the list.
    BtnLimparClick();
    BtnFiltrarClick();
}

}  // namespace zc::invoicing
