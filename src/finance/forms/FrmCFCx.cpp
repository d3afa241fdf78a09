/*
 * Offers cash reports and the register closing in one filter dialog, with three pages (reports,
 * closing, daily summary) whose tab bar is hidden, so the CashEntry given to the constructor picks
 * the page and the visible controls. Visualizar sends each preview or print to the routine for the
 * current page or entry, and print chooses between the receipt printer and a banded report.
 * Closing runs in order: BtnFiltrarClick finds the register's newest closing, VisFechamento
 * previews its movement and enables Gravar, and BtnGravarClick either stores a new pending closing
 * or confirms the pending one. NrFecha's text, m_closing and vSaldo carry the state between these
 * steps.
 */
#include "finance/forms/FrmCFCx.h"

#include "core/AppContext.h"
#include "core/UserMessageError.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "finance/CashReports.h"
#include "finance/forms/FrmAuditoria.h"
#include "finance/forms/FrmCheques.h"
#include "finance/forms/FrmRMovCx.h"
#include "platform/db/Query.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QTabWidget>

namespace zc::finance {

namespace {

// Text put in NrFecha while a closing without a number is prepared. generating() compares against
// it, and closing numbers are written with QString::number, so they can never equal it.
const QString kCfGerar = QStringLiteral("GERAR");

// The validator accepts only digits, including empty text. Later toInt calls therefore return 0
// for an empty field rather than failing on other characters.
QLineEdit* cfDigits(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    return e;
}

core::DateEdit* cfDate(QWidget* parent, const char* name, const QDate& d) {
    auto* e = new core::DateEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setDate(d);
    return e;
}

// Fixed day-first format used in printed titles, e.g. 5 March 2024 becomes "05/03/2024".
QString cfDateText(const core::DateEdit* e) { return e->date().toString(QStringLiteral("dd/MM/yyyy")); }

}  // namespace

TFrmCFCx::TFrmCFCx(core::AppContext& ctx, CashEntry entry, QWidget* parent)
    : core::TFrmModFiltro(ctx, parent), Output(ctx), m_entry(entry) {
    setObjectName(QStringLiteral("FrmCFCx"));
    setWindowTitle(QStringLiteral("Fechamento de Caixa"));
    setToolTip(windowTitle());
    // The application clock supplies the default dates for the report and closing pages. The
    // summary range below is based on QDate::currentDate instead.
    const QDate today = ctx.clock().pegaData();
    Tabs = new QTabWidget(this);
    // With the tab bar hidden, the user cannot switch pages. Only the entry switch below changes
    // the page, and Visualizar relies on the current page to choose a routine.
    Tabs->tabBar()->hide();
    criteria()->addRow(Tabs);

    TabRel = new QWidget;
    auto* rel = new QFormLayout(TabRel);
    EdData = cfDate(TabRel, "EdData", today);
    rel->addRow(QStringLiteral("Data:"), EdData);
    EdCaixa = cfDigits(TabRel, "EdCaixa");
    rel->addRow(QStringLiteral("Caixa:"), EdCaixa);
    EdNFecha = cfDigits(TabRel, "EdNFecha");
    LblNFecha = new QLabel(QStringLiteral("Fechamento:"), TabRel);
    rel->addRow(LblNFecha, EdNFecha);
    auto* kind = new QWidget(TabRel);
    auto* kindLay = new QHBoxLayout(kind);
    kindLay->setContentsMargins(0, 0, 0, 0);
    RbDetalhado = new QRadioButton(QStringLiteral("Detalhado"), kind);
    RbDetalhado->setObjectName(QStringLiteral("RbDetalhado"));
    RbResumido = new QRadioButton(QStringLiteral("Resumido"), kind);
    RbResumido->setObjectName(QStringLiteral("RbResumido"));
    RbDetalhado->setChecked(true);
    kindLay->addWidget(RbDetalhado);
    kindLay->addWidget(RbResumido);
    rel->addRow(kind);
    Tabs->addTab(TabRel, QStringLiteral("Relatórios"));

    TabFCx = new QWidget;
    auto* fcx = new QFormLayout(TabFCx);
    CxFecha = cfDigits(TabFCx, "CxFecha");
    CxFecha->setText(ctx.session().vNCaixa);
    fcx->addRow(QStringLiteral("Nr. Caixa:"), CxFecha);
    UsFecha = new QComboBox(TabFCx);
    UsFecha->setObjectName(QStringLiteral("UsFecha"));
    {
        // Lists the operators of the session's branch, trimmed and sorted by name.
        db::Query q(ctx.db(), QStringLiteral("SELECT nome FROM us WHERE filial = :f ORDER BY nome"));
        q.bind(QStringLiteral(":f"), ctx.session().vFilial).exec();
        while (q.next()) UsFecha->addItem(q.str(QStringLiteral("nome")).trimmed());
    }
    // Adds the session user when the branch query did not return them, so that setCurrentText
    // always selects them.
    if (UsFecha->findText(ctx.session().vUsuario) < 0) UsFecha->addItem(ctx.session().vUsuario);
    UsFecha->setCurrentText(ctx.session().vUsuario);
    fcx->addRow(QStringLiteral("Operador:"), UsFecha);
    DtFecha = cfDate(TabFCx, "DtFecha", today);
    // DtFecha starts at today, so it is empty only when the user clears it. BtnFiltrarClick fills
    // an empty DtFecha with the oldest open entry date.
    DtFecha->setAllowEmpty(true);
    fcx->addRow(QStringLiteral("Data:"), DtFecha);
    LblFechamento = new QLabel(QStringLiteral("Fechamento:"), TabFCx);
    NrFecha = new QLabel(TabFCx);
    NrFecha->setObjectName(QStringLiteral("NrFecha"));
    fcx->addRow(LblFechamento, NrFecha);
    LblAnterior = new QLabel(QStringLiteral("Anterior:"), TabFCx);
    CxAnterior = new QLabel(TabFCx);
    CxAnterior->setObjectName(QStringLiteral("CxAnterior"));
    fcx->addRow(LblAnterior, CxAnterior);
    auto* actions = new QHBoxLayout;
    BtnFiltrar = new QPushButton(QStringLiteral("&Filtrar"), TabFCx);
    BtnFiltrar->setObjectName(QStringLiteral("BtnFiltrar"));
    BtnFiltrar->setToolTip(QStringLiteral("Filtra os lançamentos"));
    BtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), TabFCx);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    BtnCancelar->setToolTip(QStringLiteral("Cancelar Prévia do Fechamento de caixa"));
    // Turning off autoDefault keeps Enter in a field from triggering Filtrar or Cancelar.
    for (QPushButton* b : {BtnFiltrar, BtnCancelar}) {
        b->setAutoDefault(false);
        actions->addWidget(b);
    }
    fcx->addRow(actions);
    Tabs->addTab(TabFCx, QStringLiteral("Fechamento"));

    TabResumo = new QWidget;
    auto* res = new QFormLayout(TabResumo);
    DtInicio = cfDate(TabResumo, "DtInicio", QDate::currentDate().addDays(-30));
    DtFim = cfDate(TabResumo, "DtFim", QDate::currentDate());
    res->addRow(QStringLiteral("Início:"), DtInicio);
    res->addRow(QStringLiteral("Fim:"), DtFim);
    Tabs->addTab(TabResumo, QStringLiteral("Resumo"));

    BtnGravar = new QPushButton(QStringLiteral("&Gravar"), Panel1);
    BtnGravar->setObjectName(QStringLiteral("BtnGravar"));
    BtnGravar->setToolTip(QStringLiteral("Gravar Fechamento"));
    BtnGravar->setAutoDefault(false);
    BtnGravar->hide();
    // Gravar goes into the button panel at position 3 only when that panel is laid out
    // horizontally.
    if (auto* buttons = qobject_cast<QHBoxLayout*>(Panel1->layout())) buttons->insertWidget(3, BtnGravar);
    // These stay hidden until BtnFiltrarClick has found something to show. Cancelar appears only
    // for a pending closing and only for admins.
    BtnCancelar->hide();
    LblFechamento->hide();
    NrFecha->hide();
    LblAnterior->hide();
    CxAnterior->hide();

    connect(BtnFiltrar, &QPushButton::clicked, this, [this] { BtnFiltrarClick(); });
    connect(BtnGravar, &QPushButton::clicked, this, [this] { BtnGravarClick(); });
    connect(BtnCancelar, &QPushButton::clicked, this, [this] { BtnCancelarClick(); });

    switch (entry) {
    // Vis stays disabled until a filter has run, and Gravar stays disabled until a preview has
    // found movement.
    case CashEntry::Fechamento:
        Tabs->setCurrentWidget(TabFCx);
        LblProcesso->setText(QStringLiteral("Fechamento de Caixa"));
        BtnVis->setEnabled(false);
        BtnImp->hide();
        BtnGravar->show();
        BtnGravar->setEnabled(false);
        break;
    // With EdData disabled, VisRelatorio passes an invalid day and selects the movement by closing
    // number alone.
    case CashEntry::RelFechamento:
        LblProcesso->setText(QStringLiteral("Fechamento de Caixa"));
        EdData->setEnabled(false);
        break;
    case CashEntry::MovDiario:
        LblProcesso->setText(QStringLiteral("Movimento do dia"));
        LblNFecha->hide();
        EdNFecha->hide();
        break;
    case CashEntry::MapaVendas:
        LblProcesso->setText(QStringLiteral("Mapa de Vendas"));
        LblNFecha->hide();
        EdNFecha->hide();
        kind->hide();
        break;
    // Both of these hand the report to another form, so the detailed/summary choice does not apply
    // here.
    case CashEntry::Cheques:
    case CashEntry::Auditoria:
        LblProcesso->setText(entry == CashEntry::Cheques ? QStringLiteral("Relação de Cheques") : QStringLiteral("Auditoria"));
        kind->hide();
        break;
    case CashEntry::ResumoMovDiario:
        Tabs->setCurrentWidget(TabResumo);
        LblProcesso->setText(QStringLiteral("Resumo do Movimento Diário"));
        break;
    }
}

// The caption "Erro!" gives a critical icon, and any other caption gives a warning icon.
void TFrmCFCx::warn(const QString& text, const QString& caption) {
    core::showMessage(this, caption == QLatin1String("Erro!") ? core::MsgIcon::Critical : core::MsgIcon::Warning, caption, text);
}

bool TFrmCFCx::generating() const { return NrFecha->text() == kCfGerar; }

// The current page is checked before the entry. A closing or summary page therefore wins even for
// report entries, and every other entry falls through to VisRelatorio.
void TFrmCFCx::Visualizar(bool preview) {
    if (Tabs->currentWidget() == TabFCx) return VisFechamento(preview);
    if (Tabs->currentWidget() == TabResumo) return VisResumo(preview);
    if (m_entry == CashEntry::Cheques) return VisCheques(preview);
    if (m_entry == CashEntry::Auditoria) return VisAuditoria(preview);
    VisRelatorio(preview);
}

void TFrmCFCx::BtnFiltrarClick() {
    const QString caixa = CxFecha->text().trimmed();
    // NrFecha starts as the generate marker. It is replaced only when the newest closing is still
    // pending.
    m_closing = NewestClosing(m_ctx, caixa);
    LblProcesso->setText(QStringLiteral("Novo Fechamento de Caixa"));
    NrFecha->setText(kCfGerar);
    if (m_closing.found) {
        UsFecha->setCurrentText(m_closing.operador.trimmed());
        if (m_closing.fechado) {
            CxAnterior->setText(QString::number(m_closing.nfecha) + QStringLiteral(" - ") +
                                m_closing.data.toString(QStringLiteral("dd/MM/yy")) + u' ' +
                                m_closing.horaFim.toString(QStringLiteral("HH:mm")));
            LblAnterior->show();
            CxAnterior->show();
            if (DtFecha->isEmpty()) {
                const QDate oldest = OldestOpenEntryDate(m_ctx, caixa);
                if (oldest.isValid()) DtFecha->setDate(oldest);
            }
            // The closed closing is cleared after its label is built, so VisFechamento titles the
            // preview as a new closing instead of the previous one.
            m_closing = CashClosing();
        } else {
            // Only the pending closing can be handled until it is confirmed or cancelled.
            DtFecha->setDate(m_closing.data);
            NrFecha->setText(QString::number(m_closing.nfecha));
            LblProcesso->setText(QStringLiteral("Prévia Fechamento de Caixa"));
            for (QWidget* w : std::initializer_list<QWidget*>{CxFecha, UsFecha, DtFecha, BtnFiltrar}) w->setEnabled(false);
            BtnCancelar->setVisible(UserIsAdmin(m_ctx));
        }
    }
    LblFechamento->show();
    NrFecha->show();
    // Every filter disables Gravar again, so a new preview is required before anything is stored.
    BtnGravar->setEnabled(false);
    BtnVis->setEnabled(true);
}

void TFrmCFCx::VisFechamento(bool preview) {
    const QString caixa = CxFecha->text().trimmed();
    // A new closing may only be generated for the session's own register. Previewing an existing
    // pending closing skips this check.
    if (generating() && caixa != m_ctx.session().vNCaixa) return warn(QString::fromUtf8(closing_msg::kOwnRegister));
    if (!DtFecha->isValid() || DtFecha->isEmpty()) return warn(QStringLiteral("Data inválida !!!"));
    MovementQuery q;
    q.caixa = caixa;
    // A new closing takes every open entry up to the chosen date. A pending closing is read back
    // by its number instead.
    if (generating()) {
        q.date = DtFecha->date();
        q.upToDate = true;
        q.openOnly = true;
    } else {
        q.nfecha = NrFecha->text().toInt();
    }
    const CashMovement m = Movimento(m_ctx, q);
    // vSaldo is updated even when the movement turns out to be empty.
    vSaldo = m.saldo;
    if (m.isEmpty()) return warn(QString::fromUtf8(closing_msg::kNoMovement));
    // Gravar becomes usable only after a preview that found movement.
    BtnGravar->setEnabled(true);
    CashPrintout p;
    if (m_closing.found) {
        p.title = ClosingTitle(m_closing);
        p.details = ClosingDetails(m_closing);
    } else {
        p.title = QStringLiteral("Novo Fechamento de Caixa - ") + cfDateText(DtFecha);
        p.details = QStringLiteral("Caixa ") + caixa + QStringLiteral(" - Operador ") + UsFecha->currentText();
    }
    p.totalCaption = QStringLiteral("Saldo:");
    p.totalValue = vSaldo.toDisplay();
    print(preview, p, m);
}

void TFrmCFCx::BtnGravarClick() {
    const bool fresh = generating();
    // The question depends on the mode: generating stores the closing as PENDING, and otherwise
    // the pending closing is stored as closed.
    const bool yes =
        fresh ? core::askYesNo(this, QStringLiteral("Novo Fechamento de Caixa!"),
                               QStringLiteral("Você irá gerar um novo Fechamento de Caixa\ne gravá-lo como PENDENTE. Continuar? "))
              : core::askYesNo(this, QStringLiteral("Fechamento de Caixa!"),
                               QStringLiteral("Você irá gravar este Fechamento de Caixa,\nconsiderando-o FECHADO. Continuar? "));
    if (!yes) return;
    const QString caixa = CxFecha->text().trimmed();
    try {
        int n = NrFecha->text().toInt();
        if (fresh) {
            // GenerateClosing returns the new number. Writing it into NrFecha ends generate mode,
            // so the preview below reads the movement by that number.
            n = GenerateClosing(m_ctx, caixa, DtFecha->date(), UsFecha->currentText());
            NrFecha->setText(QString::number(n));
        } else {
            ConfirmClosing(m_ctx, caixa, n);
        }
        // Loading the stored closing gives the final preview its title and details. A
        // UserMessageError from any step is shown to the user, and the dialog stays open.
        m_closing = LoadClosing(m_ctx, caixa, n);
    } catch (const core::UserMessageError& e) {
        return warn(e.message());
    }
    LblProcesso->setText(QStringLiteral("Fechamento de Caixa"));
    VisFechamento(true);
    accept();
}

void TFrmCFCx::BtnCancelarClick() {
    // NrFecha holds the pending closing's number here, because Cancelar is shown only in that
    // case.
    const int n = NrFecha->text().toInt();
    if (!core::askYesNo(this, QStringLiteral("Cancelamento!"),
                        QStringLiteral("Você irá CANCELAR a Prévia ") + QString::number(n) +
                            QStringLiteral(" do Fechamento de Caixa. Continuar? ")))
        return;
    try {
        CancelClosing(m_ctx, CxFecha->text().trimmed(), n);
    } catch (const core::UserMessageError& e) {
        return warn(e.message());
    }
    core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Prévia cancelada"));
    accept();
}

// The receipt path formats text for the printer width. The report path uses TFrmRMovCx, with
// either a sales map or a movement.
void TFrmCFCx::print(bool preview, const CashPrintout& p, const CashMovement& m, const SalesMap* map) {
    if (Output.receiptPrinter()) {
        CashPrintout text = p;
        // The closing tab prints its rows; the report tab as its kind says.
        text.detailed = Tabs->currentWidget() == TabFCx || RbDetalhado->isChecked();
        Output.receipt(this, ImpMiniFCaixa(Output.width(), Output.companyName(), text, m), preview);
        return;
    }
    TFrmRMovCx rel(m_ctx);
    if (map) {
        rel.setSalesMap(p, *map);
    } else {
        CashPrintout banded = p;
        banded.detailed = Tabs->currentWidget() != TabFCx && RbDetalhado->isChecked();
        rel.setMovement(banded, m);
    }
    Output.report(this, rel, preview);
}

void TFrmCFCx::VisRelatorio(bool preview) {
    const QString caixa = EdCaixa->text().trimmed();
    // A hidden closing field (daily movement and sales map) counts as empty, so no closing lookup
    // is made for those entries.
    const QString fecha = EdNFecha->isHidden() ? QString() : EdNFecha->text().trimmed();
    const bool closingReport = m_entry == CashEntry::RelFechamento;
    // A closing report needs both numbers. Each missing one gets its own warning, and focus goes
    // to the register field first.
    if (closingReport && (caixa.isEmpty() || fecha.isEmpty())) {
        if (caixa.isEmpty()) warn(QStringLiteral("Digite o número do caixa"));
        if (fecha.isEmpty()) warn(QStringLiteral("Digite o número do fechamento"));
        (caixa.isEmpty() ? EdCaixa : EdNFecha)->setFocus();
        return;
    }
    CashClosing closing;
    if (!fecha.isEmpty()) {
        closing = LoadClosing(m_ctx, caixa, fecha.toInt());
        if (!closing.found) {
            warn(QStringLiteral("Não existe fechamento com este número"));
            EdNFecha->setFocus();
            return;
        }
    }
    // A disabled EdData yields an invalid date. This happens only for the closing report, which
    // selects by closing number.
    const QDate day = EdData->isEnabled() ? EdData->date() : QDate();
    CashPrintout p;
    p.title = QStringLiteral("Fechamento de Caixa Detalhado");
    p.totalCaption = QStringLiteral("Total:");
    p.entriesCaption = QStringLiteral("Entradas:");
    p.detailed = RbDetalhado->isChecked();
    if (closing.found) {
        p.title = ClosingTitle(closing);
        p.details = ClosingDetails(closing);
    } else {
        const QString user =
            m_ctx.db().scalar(QStringLiteral("SELECT nome FROM us WHERE nome = :n"), {{QStringLiteral(":n"), m_ctx.session().vUsuario}})
                .toString();
        p.details = caixa.isEmpty() ? QStringLiteral("Operador ") + user
                                    : QStringLiteral("Caixa ") + caixa + QStringLiteral(" - Operador ") + user;
    }
    // A set vCFCgr replaces the register/operator details, including those of a stored closing.
    if (!vCFCgr.isEmpty()) p.details = QStringLiteral("Congresso/Evento: ") + vCFCgr + QStringLiteral(" - ") + vNomeCGR;

    MovementQuery q;
    q.caixa = caixa;
    q.cgr = vCFCgr;
    if (closing.found) q.nfecha = closing.nfecha;
    else q.date = day;
    const CashMovement m = Movimento(m_ctx, q);
    const QString noMovement = QStringLiteral("Não há movimento nas condições informadas. Verifique!");
    const bool empty = m.recebimentos.isEmpty() && m.vendasPrazo.isEmpty() && m.sangrias.isEmpty() && m.suprimentos.isEmpty();
    // The sales map checks only its own rows. It can print when the movement lists are empty, and
    // it uses EdData's date even when EdData is disabled.
    if (m_entry == CashEntry::MapaVendas) {
        const SalesMap map = MapaVendas(m_ctx, EdData->date(), caixa, vCFCgr);
        if (map.rows.isEmpty()) return warn(noMovement, QStringLiteral("Erro!"));
        p.title = QStringLiteral("Mapa de Vendas do Dia ") + cfDateText(EdData);
        p.totalCaption.clear();
        p.entriesCaption.clear();
        p.salesMap = true;
        return print(preview, p, m, &map);
    }
    if (empty) return warn(noMovement, QStringLiteral("Erro!"));
    // The closing report shows the movement balance as its total. The daily report shows revenue
    // as the total and the balance as entries.
    if (closingReport) {
        p.totalCaption = QStringLiteral("Saldo:");
        p.totalValue = m.saldo.toDisplay();
        p.entriesCaption.clear();
    } else {
        p.title = QStringLiteral("Movimento do Dia ") + cfDateText(EdData) +
                  (p.detailed ? QStringLiteral(" - Detalhado") : QStringLiteral(" - Resumido"));
        p.totalCaption = QStringLiteral("Faturamento:");
        p.totalValue = Faturamento(m_ctx, day, caixa, 0, vCFCgr).toDisplay();
        p.entriesValue = m.saldo.toDisplay();
    }
    print(preview, p, m);
}

// An empty or hidden closing field reaches the cheque form as 0. Copying the output handlers sends
// that form's output to the same destinations as this one.
void TFrmCFCx::VisCheques(bool preview) {
    TFrmCheques c(m_ctx, this);
    c.DataPed->setDate(EdData->date());
    c.TipoRel = QStringLiteral("Fechamento");
    c.vNCaixa = EdCaixa->text().trimmed();
    c.vNFecha = EdNFecha->text().trimmed().toInt();
    c.Output.onReceipt = Output.onReceipt;
    c.Output.onReport = Output.onReport;
    c.Relatorio(preview);
}

// The audit covers exactly EdData's day, with the same register and closing filters as the cheque
// report.
void TFrmCFCx::VisAuditoria(bool preview) {
    TFrmAuditoria a(m_ctx, this);
    a.EdtInicio->setDate(EdData->date());
    a.EdtFim->setDate(EdData->date());
    a.vNCaixa = EdCaixa->text().trimmed();
    a.vNFecha = EdNFecha->text().trimmed().toInt();
    a.Output.onReceipt = Output.onReceipt;
    a.Output.onReport = Output.onReport;
    a.Relatorio(preview);
}

// The summary covers DtInicio to DtFim. It prints on the receipt printer when one is configured
// and as a banded report otherwise.
void TFrmCFCx::VisResumo(bool preview) {
    report::RowSet rows = ResumoMovimento(m_ctx, DtInicio->date(), DtFim->date());
    if (rows.isEmpty()) return warn(QString::fromUtf8(closing_msg::kNoMovement));
    const QString title = QStringLiteral("Resumo do Movimento Diário: ") + cfDateText(DtInicio) + QStringLiteral(" a ") +
                          cfDateText(DtFim);
    if (Output.receiptPrinter()) return Output.receipt(this, ImpMiniResumo(Output.companyName(), title, rows), preview);
    auto rel = NewDailySummaryReport(m_ctx, std::move(rows), title);
    Output.report(this, *rel, preview);
}

}  // namespace zc::finance
