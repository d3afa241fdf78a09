/*
 * Lets the branch work through supplier order lines that haven't been delivered yet. TFrmCPendFF
 * reads them with ReadPendencies for a supplier, a period and a section into m_rows, renders that
 * list into the grid, and keeps each line's mark flag in m_rows; activating a grid row toggles its
 * mark. The action buttons take the marked lines and do one of five things: print them with the
 * company's address data, mail them to the supplier, cancel them, move them to a new order for a
 * supplier chosen in TFrmNvPedFF, or mark their products out of print. Most actions then re-read
 * the list. m_open records that a filter has run and gates every action on marked lines.
 */
#include "purchasing/forms/FrmCPendFF.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/ProductChecks.h"
#include "core/ProductLookups.h"
#include "core/forms/FrmModRel.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "orders/forms/FrmEmail.h"
#include "platform/db/Query.h"
#include "platform/report/ReportDocument.h"
#include "stock/forms/FrmFichaLv.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::purchasing {

namespace {

// Caption and "mark first" prompt shared by the warnings below.
const QString kPendCaption = QStringLiteral("Atenção");
const QString kPendMarkFirst = QStringLiteral("Marque os ítens desejados antes de continuar");

// Every button here is non-auto-default, so none becomes a default button that Enter in an input
// field would press.
QPushButton* pendButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// The company's data under the list, for the supplier to know where to deliver.
QStringList companyBlock(core::AppContext& ctx) {
    // Reads the company row of the session's branch. With no such row the function returns an
    // empty list, and the report prints no company lines.
    db::Query q(ctx.db(), QStringLiteral("SELECT * FROM empresa WHERE filial = :f"));
    q.bind(QStringLiteral(":f"), ctx.session().vFilial).exec();
    if (!q.next()) return {};
    // A column missing from the record reads as empty text rather than failing, so the lines below
    // may name optional fields.
    auto v = [&q](const char* c) { return q.record().indexOf(QString::fromLatin1(c)) >= 0 ? q.str(QString::fromLatin1(c)).trimmed() : QString(); };
    QStringList out = {QStringLiteral("Dados Cadastrais:"), v("razsocial"),
                       v("endereco") + QLatin1Char(' ') + v("num") + QLatin1Char(' ') + v("complemento"),
                       v("cep") + QLatin1Char(' ') + v("cidade") + QStringLiteral("  ") + v("estado"),
                       QStringLiteral("CNPJ: ") + v("cgc") + QStringLiteral("  INSCR: ") + v("inscr"),
                       QStringLiteral("Contato: ") + v("contato") + QStringLiteral("  Tel: ") + v("telres") + QStringLiteral("  ") +
                           v("telcom") + QStringLiteral("  Fax: ") + v("fax")};
    // The delivery address section is added only when the delivery street (ende) is filled, and it
    // is preceded by a blank line.
    if (!v("ende").isEmpty())
        out << QString() << QStringLiteral("Endereço de Entrega:")
            << QStringLiteral("Contato: ") + v("contatoe") + QStringLiteral("  Tel: ") + v("tele")
            << v("ende") + QLatin1Char(' ') + v("nume") + QLatin1Char(' ') + v("comple")
            << v("cepe") + QLatin1Char(' ') + v("cide") + QStringLiteral("  ") + v("ufe");
    return out;
}

class TFrmRPendFF : public core::TFrmModRel {
public:
    // Layout for the pending-items letter: a supplier heading on the first page, the marked lines,
    // and the company block in the summary band.
    TFrmRPendFF(core::AppContext& ctx, const QString& caption, const core::Party& supplier, const QStringList& company)
        : core::TFrmModRel(ctx) {
        using report::col;
        QR().title = caption;
        const QStringList head = {QStringLiteral("Fornecedor: ") + supplier.nome,
                                  QStringLiteral("Contato: ") + supplier.contato + QStringLiteral("   Tel: ") + supplier.tel +
                                      QStringLiteral("   Fax: ") + supplier.fax,
                                  QStringLiteral("Produtos solicitados e ainda não entregues")};
        // The band height grows with the heading lines at 18 units each: three lines give 54, with
        // line i drawn at 18·i.
        QR().firstPageHeader = report::Band{18.0 * head.size(), [head](report::BandPainter& p) {
                                                for (int i = 0; i < head.size(); ++i) p.text(0, 18.0 * i, p.width(), 16, head[i]);
                                            }};
        QR().columns = {col(QStringLiteral("nbook"), QStringLiteral("#Livro"), 55),
                        col(QStringLiteral("descricao"), QStringLiteral("Descrição")),
                        col(QStringLiteral("nped"), QStringLiteral("Pedido"), 55).integer(),
                        col(QStringLiteral("dtped"), QStringLiteral("Data"), 60).date(),
                        col(QStringLiteral("qtde"), QStringLiteral("Qtde"), 45).integer().sum(),
                        col(QStringLiteral("editora"), QStringLiteral("Editora"), 55),
                        col(QStringLiteral("isbn1"), QStringLiteral("ISBN"), 95)};
        QR().summary = QStringLiteral("Total pendente:");
        // One extra 18-unit slot is reserved and the company lines start at offset 18. Six lines
        // therefore give a 126-unit band with text at 18 through 108, and an empty company list
        // leaves just the blank slot.
        QR().summaryBand = report::Band{18.0 * (company.size() + 1), [company](report::BandPainter& p) {
                                            for (int i = 0; i < company.size(); ++i) p.text(0, 18.0 * (i + 1), p.width(), 16, company[i]);
                                        }};
    }
};

}  // namespace

// Small modal picker for the supplier of the new order; its text warns that the marked lines will
// be cancelled and reordered.
TFrmNvPedFF::TFrmNvPedFF(core::AppContext& ctx, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFrmNvPedFF"));
    setWindowTitle(QStringLiteral("Novo pedido de pendências ao fornecedor"));
    EdtForn = new core::PartyLookup(ctx.db(), QStringLiteral("F"), this);
    EdtForn->setObjectName(QStringLiteral("EdtForn"));
    BtnOK = pendButton(this, "BtnOK", QStringLiteral("OK"));
    BtnCancelar = pendButton(this, "BtnCancelar", QStringLiteral("Cancelar"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("Pedir para:"), this));
    lay->addWidget(EdtForn);
    lay->addWidget(new QLabel(QStringLiteral("Atenção: Você irá CANCELAR todos os ítens marcados\ne criar um NOVO PEDIDO com estes ítens."), this));
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(BtnOK);
    bar->addWidget(BtnCancelar);
    lay->addLayout(bar);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmNvPedFF::BtnOKClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// Empty unless the lookup holds a valid supplier.
QString TFrmNvPedFF::supplier() const { return EdtForn->isValid() ? EdtForn->code() : QString(); }

// Accepts only with a supplier, so an accepted dialog always yields a non-empty code to
// BtnNovoPedClick.
void TFrmNvPedFF::BtnOKClick() {
    if (supplier().isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kPendCaption, QStringLiteral("Selecione o fornecedor antes de continuar"));
        EdtForn->codeEdit()->setFocus();
        return;
    }
    accept();
}

TFrmCPendFF::TFrmCPendFF(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("TFrmCPendFF"));
    setWindowTitle(QStringLiteral("Pendências"));
    EdtEdit = new core::PartyLookup(ctx.db(), QStringLiteral("F"), this);
    EdtEdit->setObjectName(QStringLiteral("EdtEdit"));
    LblEditora = new QLabel(QStringLiteral("Todos os fornecedores"), this);
    LblEditora->setObjectName(QStringLiteral("LblEditora"));
    const QDate today = ctx.clock().pegaData();
    DtIni = new core::DateEdit(this);
    DtIni->setObjectName(QStringLiteral("DtIni"));
    // The default period is the 30 days up to the clock's date.
    DtIni->setDate(today.addDays(-30));
    DtFim = new core::DateEdit(this);
    DtFim->setObjectName(QStringLiteral("DtFim"));
    DtFim->setDate(today);
    EdtSecao = new core::CodeTableLookup(ctx.db(), QStringLiteral("secao"), QStringLiteral("Seções"), this, 3);
    EdtSecao->setObjectName(QStringLiteral("EdtSecao"));
    BtnFiltrar = pendButton(this, "BtnFiltrar", QStringLiteral("F&iltrar"));
    BtnLimpar = pendButton(this, "BtnLimpar", QStringLiteral("&Limpar"));
    Grid = new core::QueryGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    using report::col;
    // The grid column keys match the field names showRows writes; bx shows the mark.
    Grid->setColumns({col(QStringLiteral("nbook"), QStringLiteral("#Livro"), 60), col(QStringLiteral("editora"), QStringLiteral("Editora"), 55),
                      col(QStringLiteral("author"), QStringLiteral("Autor"), 130), col(QStringLiteral("title"), QStringLiteral("Título")),
                      col(QStringLiteral("edition"), QStringLiteral("Ed"), 30), col(QStringLiteral("vist"), QStringLiteral("St"), 45),
                      col(QStringLiteral("shortn"), QStringLiteral("Fornec"), 55), col(QStringLiteral("nped"), QStringLiteral("Pedido"), 55).integer(),
                      col(QStringLiteral("dtped"), QStringLiteral("Data"), 65).date(), col(QStringLiteral("qtde"), QStringLiteral("Qtde"), 45).integer(),
                      col(QStringLiteral("bx"), QStringLiteral("Bx"), 25).center()});
    BtnRelPend = pendButton(this, "BtnRelPend", QStringLiteral("&Rel Pend"));
    BtnEmail = pendButton(this, "BtnEmail", QStringLiteral("E&mail"));
    BtnNovoPed = pendButton(this, "BtnNovoPed", QStringLiteral("&Novo Ped"));
    BtnMarca = pendButton(this, "BtnMarca", QStringLiteral("&Marca todos"));
    BtnHistorico = pendButton(this, "BtnHistorico", QStringLiteral("&Histórico"));
    BtnEsgotar = pendButton(this, "BtnEsgotar", QStringLiteral("&Esgotar"));
    BtnCancelar = pendButton(this, "BtnCancelar", QStringLiteral("&Cancelar"));
    BtnSair = pendButton(this, "BtnSair", QStringLiteral("&Sair"));

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Fornecedor:"), this), 0, 0);
    top->addWidget(EdtEdit, 0, 1);
    top->addWidget(LblEditora, 0, 2, 1, 3);
    top->addWidget(new QLabel(QStringLiteral("Período:"), this), 1, 0);
    top->addWidget(DtIni, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("a"), this), 1, 2);
    top->addWidget(DtFim, 1, 3);
    top->addWidget(new QLabel(QStringLiteral("Seção:"), this), 2, 0);
    top->addWidget(EdtSecao, 2, 1);
    top->addWidget(BtnFiltrar, 2, 3);
    top->addWidget(BtnLimpar, 2, 4);
    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {BtnRelPend, BtnEmail, BtnNovoPed, BtnMarca, BtnHistorico, BtnEsgotar, BtnCancelar, BtnSair}) bar->addWidget(b);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(Grid, 1);
    lay->addLayout(bar);
    resize(1000, 600);

    connect(EdtEdit, &core::LookupField::changed, this,
            [this] { LblEditora->setText(EdtEdit->isValid() ? EdtEdit->name() : QStringLiteral("Todos os fornecedores")); });
    connect(BtnFiltrar, &QPushButton::clicked, this, &TFrmCPendFF::BtnFiltrarClick);
    connect(BtnLimpar, &QPushButton::clicked, this, &TFrmCPendFF::BtnLimparClick);
    connect(BtnMarca, &QPushButton::clicked, this, &TFrmCPendFF::BtnMarcaClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &TFrmCPendFF::BtnCancelarClick);
    connect(BtnNovoPed, &QPushButton::clicked, this, &TFrmCPendFF::BtnNovoPedClick);
    connect(BtnEsgotar, &QPushButton::clicked, this, &TFrmCPendFF::BtnEsgotarClick);
    connect(BtnEmail, &QPushButton::clicked, this, &TFrmCPendFF::BtnEmailClick);
    // The report is built on demand and previewed. pendencyReport returns nullptr either silently
    // (no filter yet) or after its own warning, and then nothing opens.
    connect(BtnRelPend, &QPushButton::clicked, this, [this] {
        if (auto rel = pendencyReport()) rel->preview(this);
    });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::close);
    // Activating a grid row toggles that line's mark.
    connect(Grid, &core::QueryGrid::activated, this, [this](int row) { ToggleMark(row); });
    // History works on the current row and checks only that the row is in range, with no mark or
    // filter condition.
    connect(BtnHistorico, &QPushButton::clicked, this, [this] {
        const int row = Grid->currentRow();
        if (row < 0 || row >= m_rows.size()) return;
        stock::OpenProductHistory(m_ctx, this, m_rows[row].nbook, m_rows[row].title, m_rows[row].author);
    });
}

// Clearing vNPED on destruction leaves the session field at 0, whatever happened in this dialog.
TFrmCPendFF::~TFrmCPendFF() { m_ctx.session().vNPED = 0; }

// Rebuilds the whole grid from m_rows, because the marks live only there. The previously current
// row is restored only if it is still in range, so after Limpar empties the list no row is
// selected.
void TFrmCPendFF::showRows() {
    const int keep = Grid->currentRow();
    report::RowSet set(QStringList{QStringLiteral("nbook"), QStringLiteral("editora"), QStringLiteral("author"), QStringLiteral("title"),
                                   QStringLiteral("edition"), QStringLiteral("vist"), QStringLiteral("shortn"), QStringLiteral("nped"),
                                   QStringLiteral("dtped"), QStringLiteral("qtde"), QStringLiteral("bx")});
    // The status code becomes text through PendencyStatusText, and a marked line shows a check
    // mark in bx.
    for (const Pendency& p : m_rows)
        set.addRow(QVector<QVariant>{p.nbook, p.editora, p.author, p.title, p.edition, PendencyStatusText(p.statcd), p.shortn, p.nped,
                                     p.dtped, p.qtde, p.marked ? QStringLiteral("\u2714") : QString()});
    Grid->setRows(set);
    if (keep >= 0 && keep < m_rows.size()) Grid->setCurrentRow(keep);
}

// Reloads from the current criteria, replacing m_rows and any marks with what ReadPendencies
// returns. It then sets m_open and resets the mark-all button to its first label.
void TFrmCPendFF::refilter() {
    PendencyFilter f;
    f.from = DtIni->date();
    f.to = DtFim->date();
    f.supplier = EdtEdit->isEmpty() ? QString() : EdtEdit->code();
    f.section = EdtSecao->isEmpty() ? QString() : EdtSecao->code();
    m_rows = ReadPendencies(m_ctx, f);
    m_open = true;
    BtnMarca->setText(QStringLiteral("&Marca todos"));
    showRows();
}

// The warning comes after the reload, so even an empty result leaves m_open set; actions then stop
// at the "mark first" check.
void TFrmCPendFF::BtnFiltrarClick() {
    refilter();
    if (m_rows.isEmpty())
        core::showMessage(this, core::MsgIcon::Warning, kPendCaption, QStringLiteral("Não existem pedidos pendentes com estes critérios"));
}

// Empties the list and clears m_open, so the actions stay silent until the next filter. The dates
// are kept.
void TFrmCPendFF::BtnLimparClick() {
    EdtEdit->clear();
    EdtSecao->clear();
    LblEditora->setText(QStringLiteral("Todos os Fornecedores"));
    m_rows.clear();
    m_open = false;
    showRows();
}

// Out-of-range rows are ignored. After the rebuild the toggled row is made current explicitly,
// because showRows restores the row that was current before, which may differ from the activated
// one.
void TFrmCPendFF::ToggleMark(int row) {
    if (row < 0 || row >= m_rows.size()) return;
    m_rows[row].marked = !m_rows[row].marked;
    showRows();
    Grid->setCurrentRow(row);
}

void TFrmCPendFF::BtnMarcaClick() {
    const bool mark = BtnMarca->text() == QLatin1String("&Marca todos");
    for (Pendency& p : m_rows) p.marked = mark;
    BtnMarca->setText(mark ? QStringLiteral("&Desmarcar") : QStringLiteral("&Marca todos"));
    showRows();
}

// Copies of the marked lines in list order; the actions below work on these copies.
QList<Pendency> TFrmCPendFF::marked() const {
    QList<Pendency> out;
    for (const Pendency& p : m_rows)
        if (p.marked) out << p;
    return out;
}

// Shared precondition for the report and the e-mail: a filter has run (otherwise false with no
// message), a supplier is chosen, and at least one line is marked.
bool TFrmCPendFF::checkSupplierAndMarks() {
    if (!m_open) return false;
    if (EdtEdit->isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kPendCaption, QStringLiteral("Selecione um fornecedor e filtre para utilizar esta rotina"));
        return false;
    }
    if (marked().isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kPendCaption, kPendMarkFirst);
        return false;
    }
    return true;
}

std::unique_ptr<core::TFrmModRel> TFrmCPendFF::pendencyReport() {
    if (!checkSupplierAndMarks()) return nullptr;
    // Supplier details for the heading; an unknown code returns nullptr with no message here.
    const auto supplier = core::OpenPartyByCode(m_ctx.db(), QStringLiteral("F"), EdtEdit->code());
    if (!supplier) return nullptr;
    auto rel = std::make_unique<TFrmRPendFF>(m_ctx, windowTitle(), *supplier, companyBlock(m_ctx));
    report::RowSet set(QStringList{QStringLiteral("nbook"), QStringLiteral("descricao"), QStringLiteral("nped"), QStringLiteral("dtped"),
                                   QStringLiteral("qtde"), QStringLiteral("editora"), QStringLiteral("isbn1")});
    // The description comes from ProductDisplayLine with an empty fourth argument, the same call
    // the e-mail lines use, so both outputs describe a line alike.
    for (const Pendency& p : marked())
        set.addRow(QVector<QVariant>{p.nbook, core::ProductDisplayLine(m_ctx, p.author, p.title, p.edition, QString()), p.nped, p.dtped,
                                     p.qtde, p.editora, p.isbn1});
    rel->setRows(set);
    return rel;
}

void TFrmCPendFF::BtnEmailClick() {
    if (!checkSupplierAndMarks()) return;
    const auto supplier = core::OpenPartyByCode(m_ctx.db(), QStringLiteral("F"), EdtEdit->code());
    if (!supplier) return;
    // Op is set in the session before the mail dialog opens and is not reset in this method.
    m_ctx.session().Op = QStringLiteral("PendFF");
    // With no mailAccount callback set, a default-constructed account is used.
    orders::TFrmEmail mail(mailAccount ? mailAccount() : net::MailAccount(), this);
    mail.LblOp->setText(QStringLiteral("Pendências:"));
    mail.LblDescricao->setText(QStringLiteral("Itens pedidos e ainda não entregues"));
    mail.Emailto->setText(supplier->email);
    mail.EdAssunto->setText(QStringLiteral("Pendências"));
    std::vector<orders::AuxPed> lines;
    orders::AuxCtr header;
    header.CLIFORN = supplier->codigo;
    for (const Pendency& p : marked()) {
        orders::AuxPed l;
        l.ISBN = p.isbn1;
        l.TITULO = core::ProductDisplayLine(m_ctx, p.author, p.title, p.edition, QString());
        l.SHORTN = p.editora;
        l.QTDE = p.qtde;
        // The header quantity totals the marked lines: quantities 2, 5 and 1 give 8.
        header.QTDE += p.qtde;
        lines.push_back(l);
    }
    mail.Corpo_FornFil(lines, header);
    mail.exec();
    // The list is re-read whether or not the mail was sent, which replaces the marked rows.
    refilter();
}

void TFrmCPendFF::BtnCancelarClick() {
    if (!m_open) return;
    const QList<Pendency> lines = marked();
    if (lines.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kPendCaption, kPendMarkFirst);
        return;
    }
    if (!core::askYesNo(this, kPendCaption,
                        QStringLiteral("Você irá CANCELAR todos os ítens marcados nos Pedidos aos fornecedores. Continuar?")))
        return;
    // Answering No here does not abort: the cancellation still runs, with refeed false. Only the
    // first question can stop it.
    const bool refeed = core::askYesNo(this, kPendCaption, QStringLiteral("Alimentar novamente Itens sem Pedidos com as reservas existentes?"));
    core::WidgetInteraction ui(this);
    // A failure in CancelPendencies is reported, and the list is still re-read so the grid shows
    // what stayed pending.
    try {
        CancelPendencies(m_ctx, ui, lines, refeed);
    } catch (const std::exception& e) {
        core::showMessage(this, core::MsgIcon::Critical, kPendCaption,
                          QStringLiteral("Os ítens não foram cancelados: ") + QString::fromUtf8(e.what()));
    }
    refilter();
}

void TFrmCPendFF::BtnNovoPedClick() {
    if (!m_open) return;
    const QList<Pendency> lines = marked();
    if (lines.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kPendCaption, kPendMarkFirst);
        return;
    }
    QString supplier;
    {
        // The dialog lives in its own scope, so it is destroyed before the order dialogs open and
        // only the chosen code survives.
        TFrmNvPedFF dlg(m_ctx, this);
        if (dlg.exec() != QDialog::Accepted) return;
        supplier = dlg.supplier();
    }
    SupplierOrderRequest req;
    req.party = supplier;
    req.origin = QStringLiteral("RepEst");
    req.loadStoredLines = true;
    // A negative result aborts. Otherwise the returned number goes to req.openNped, together with
    // the date AskOpenOrder writes into req.openDate.
    const int open = AskOpenOrder(m_ctx, this, supplier, QStringLiteral("P"), QStringLiteral("Este fornecedor possui pedido aberto"),
                                  &req.openDate);
    if (open < 0) return;
    req.openNped = open;
    // Each marked line becomes an order line through PendencyOrderLine.
    for (const Pendency& p : lines) req.lines.push_back(PendencyOrderLine(m_ctx, p));
    // Old lines are written off only after RunSupplierOrder succeeds, so a failed or abandoned
    // order leaves them pending. A write-off failure after a saved order is reported below, and
    // the new order is kept.
    if (!RunSupplierOrder(m_ctx, this, openOrder, req)) return;
    core::WidgetInteraction ui(this);
    try {
        WriteOffReordered(m_ctx, ui, lines);
    } catch (const std::exception& e) {
        core::showMessage(this, core::MsgIcon::Critical, kPendCaption,
                          QStringLiteral("O novo pedido foi gravado, mas os ítens antigos não foram baixados: ") + QString::fromUtf8(e.what()));
    }
    refilter();
}

void TFrmCPendFF::BtnEsgotarClick() {
    if (!m_open) return;
    const QList<Pendency> lines = marked();
    if (lines.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kPendCaption, kPendMarkFirst);
        return;
    }
    core::MsgButtons b;
    b.icon = core::MsgIcon::Warning;
    const QString text = QStringLiteral("MUITA ATENÇÃO! Ao executar esta rotina você irá:\n\n1. Esgotar os ítens no Cadastro de Produtos\n"
                                        "2. Esgotar os ítens nos orçamentos e reservas\n3. Baixar os ítens nos pedidos ao fornecedor\n\n"
                                        "Deseja continuar?");
    // Only an explicit Yes continues.
    if (core::ask(this, kPendCaption, text, b) != core::MsgButton::Yes) return;
    core::WidgetInteraction ui(this);
    QStringList done;
    // Each product is marked out of print only once: two marked lines with the same nbook from
    // different orders lead to a single MarkProductOutOfPrint call.
    for (const Pendency& p : lines) {
        if (done.contains(p.nbook)) continue;
        done << p.nbook;
        core::MarkProductOutOfPrint(m_ctx, ui, p.nbook);
    }
    // With fewer than two rows, the list is emptied and m_open cleared instead of re-read;
    // otherwise it is read again from the current criteria.
    if (m_rows.size() < 2) {
        m_rows.clear();
        m_open = false;
        showRows();
    } else {
        refilter();
    }
}

}  // namespace zc::purchasing
