/*
 * Issues the slips of an order, fiscal document, slip number or customer. prepare runs on show and
 * from openForOrder. On its first call it loads the branch's slip accounts into CbBanco and
 * creates the layout and the TFrmUtilBoletos engine; later calls only update the Email button.
 * search fills m_rows, finds the customer and selects the rows' account, and refreshGrid redraws
 * the grid from m_rows, keeping the selection by nreg. The user marks rows in the IMP column.
 * issue passes all rows, the chosen account and an IssueRequest to IssueSlips for viewing,
 * printing, PDF or registration. Grouping, ungrouping and manual numbers change the stored
 * receivables and then search or redraw again. m_customer is state shared by these steps: it is
 * set by the customer lookup and by search, and it names the PDF and the group.
 */
#include "boletos/forms/FrmImpBolAv.h"

#include "boletos/FrmUtilBoletos.h"
#include "boletos/OrderSlips.h"
#include "boletos/SlipTexts.h"
#include "boletos/component/print/BoletoFCFortes.h"
#include "boletos/forms/FrmAgrupaBol.h"
#include "boletos/forms/FrmBolManual.h"
#include "boletos/forms/SlipFormSupport.h"
#include "core/AppContext.h"
#include "core/MachineRoutines.h"
#include "core/PartyLookups.h"
#include "core/UserMessageError.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "orders/forms/FrmEmail.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>

namespace zc::boletos {

namespace {

// Title of every message box and question in this form.
const QString kCaption = QStringLiteral("Atenção!");

}  // namespace

TFrmImpBolAv::TFrmImpBolAv(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmImpBolAv"));
    setWindowTitle(QStringLiteral("Boleto Bancário"));
    LblProcesso->setText(QStringLiteral("Avulso"));
    resize(820, 560);

    // One validator shared by Ped and NF: digits only, at most 9, and empty allowed.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), this);
    Ped = new QLineEdit(this);
    Ped->setObjectName(QStringLiteral("Ped"));
    Ped->setValidator(digits);
    NF = new QLineEdit(this);
    NF->setObjectName(QStringLiteral("NF"));
    NF->setValidator(digits);
    Boleto = new QLineEdit(this);
    Boleto->setObjectName(QStringLiteral("Boleto"));
    Boleto->setMaxLength(20);
    DBCF = new core::PartyLookup(ctx.db(), QStringLiteral("C"), this);
    DBCF->setObjectName(QStringLiteral("DBCF"));
    BtnFiltrar = new QPushButton(QStringLiteral("&Filtrar"), this);
    BtnFiltrar->setObjectName(QStringLiteral("BtnFiltrar"));
    BtnFiltrar->setAutoDefault(false);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("Pedido"), this));
    searchRow->addWidget(Ped);
    searchRow->addWidget(new QLabel(QStringLiteral("NFiscal"), this));
    searchRow->addWidget(NF);
    searchRow->addWidget(new QLabel(QStringLiteral("Boleto"), this));
    searchRow->addWidget(Boleto);
    searchRow->addWidget(BtnFiltrar);
    criteria()->addRow(searchRow);
    criteria()->addRow(QStringLiteral("Cliente:"), DBCF);

    CbBanco = new QComboBox(this);
    CbBanco->setObjectName(QStringLiteral("CbBanco"));
    LblBanco = new QLabel(this);
    LblConta = new QLabel(this);
    auto* bankRow = new QHBoxLayout;
    bankRow->addWidget(CbBanco);
    bankRow->addWidget(LblBanco, 1);
    bankRow->addWidget(LblConta);
    criteria()->addRow(QStringLiteral("Bco/Cart:"), bankRow);
    CbLayout = new QComboBox(this);
    CbLayout->setObjectName(QStringLiteral("CbLayout"));
    CbLayout->addItems({QStringLiteral("Padrão"), QStringLiteral("Carnê")});
    criteria()->addRow(QStringLiteral("Layout:"), CbLayout);
    // The carnê flag is read once from base: the layout row is visible only when it is set, and
    // issue uses "Padrão" when it is not.
    m_carne = db::Query::toFlag(ctx.db().scalar(QStringLiteral("SELECT carne FROM base")));
    criteria()->setRowVisible(CbLayout, m_carne);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setMaximumHeight(70);
    criteria()->addRow(QStringLiteral("Instruções:"), Memo);

    Grid = new core::QueryGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setSearchVisible(false);
    // In this order PIX is column index 9, the one refreshGrid hides for accounts without Pix.
    Grid->setColumns({SlipGridColumn("NPED", "Pedido", 60), SlipGridColumn("NF", "NFiscal", 60), SlipGridColumn("COMPL", "Parc", 35),
                      SlipGridColumn("NDOCTO", "NDocto", 90), SlipGridColumn("BANCO", "Bco/Carteira", 70),
                      SlipGridColumn("NROBANCO", "Nosso Número", 100), SlipGridColumn("DTPGTO", "Vencimento", 75, report::Format::Date),
                      SlipGridColumn("VLPGTO", "Valor", 100, report::Format::Money), SlipGridColumn("GR", "Gr", 25),
                      SlipGridColumn("PIX", "Pix", 25), SlipGridColumn("IMP", "Imp", 30)});
    criteria()->addRow(Grid);

    // Only creates the buttons; they are placed in the bar further down.
    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, Panel1);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    BtnTodos = button("BtnTodos", QStringLiteral("&Todos"));
    BtnAgrupar = button("BtnAgrupar", QStringLiteral("&Agrupar"));
    BtnManual = button("BtnManual", QStringLiteral("&Nr Manual"));
    BtnDesagrupar = button("BtnDesagrupar", QStringLiteral("&Desagrupar"));
    BtnEmail = button("BtnEmail", QStringLiteral("&Email"));
    BtnPdf = button("BtnPdf", QStringLiteral("&PDF"));
    BtnRegistrar = button("BtnRegistrar", QStringLiteral("&Registrar"));
    // Mail needs the user's account; online registration a bank with a web-service client.
    BtnEmail->setEnabled(false);
    BtnRegistrar->setEnabled(false);
    connect(BtnRegistrar, &QPushButton::clicked, this, [this] { BtnRegistrarClick(); });
    connect(BtnEmail, &QPushButton::clicked, this, [this] { BtnEmailClick(); });
    auto* bar = qobject_cast<QHBoxLayout*>(Panel1->layout());
    int at = 1;
    for (QPushButton* b : {BtnTodos, BtnAgrupar, BtnManual}) bar->insertWidget(at++, b);
    at = bar->indexOf(BtnVis) + 1;
    for (QPushButton* b : {BtnDesagrupar, BtnEmail, BtnPdf}) bar->insertWidget(at++, b);
    bar->insertWidget(bar->indexOf(BtnImp) + 1, BtnRegistrar);

    connect(BtnFiltrar, &QPushButton::clicked, this, [this] { BtnFiltrarClick(); });
    // Upper-cases the slip number on user edits only, keeping the cursor where it was.
    connect(Boleto, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = Boleto->cursorPosition();
        Boleto->setText(t.toUpper());
        Boleto->setCursorPosition(pos);
    });
    connect(DBCF, &core::LookupField::changed, this, [this](const QString&) { customerChanged(); });
    connect(CbBanco, &QComboBox::currentIndexChanged, this, [this](int) { CbBancoChange(); });
    connect(Grid, &core::QueryGrid::activated, this, [this](int row) { GridDblClick(row); });
    connect(BtnTodos, &QPushButton::clicked, this, [this] { BtnTodosClick(); });
    connect(BtnAgrupar, &QPushButton::clicked, this, [this] { BtnAgruparClick(); });
    connect(BtnManual, &QPushButton::clicked, this, [this] { BtnManualClick(); });
    connect(BtnDesagrupar, &QPushButton::clicked, this, [this] { BtnDesagruparClick(); });
    connect(BtnPdf, &QPushButton::clicked, this, [this] { BtnPdfClick(); });
}

TFrmImpBolAv::~TFrmImpBolAv() = default;

void TFrmImpBolAv::showEvent(QShowEvent* e) {
    core::TFrmModFiltro::showEvent(e);
    // Runs on every show; the m_engine guard inside makes the account loading happen only once.
    prepare();
}

void TFrmImpBolAv::prepare() {
    // Re-evaluated on every call, since mailAccount can be set after the form is built;
    // BtnEmailClick calls it.
    BtnEmail->setEnabled(bool(mailAccount));
    if (m_engine) return;
    m_accounts = SlipAccountsOfBranch(m_ctx.db(), m_ctx.session().vFilial);
    {
        // Blocked so that clearing and refilling the list does not run CbBancoChange on a
        // half-built list.
        const QSignalBlocker block(CbBanco);
        CbBanco->clear();
        // The blank first entry has empty data and stands for no account chosen.
        CbBanco->addItem(QString(), QString());
        for (const SlipAccount& a : m_accounts) CbBanco->addItem(a.codigo + QStringLiteral(" - ") + a.nome, a.codigo);
    }
    // A branch with a single account gets it selected at once.
    if (m_accounts.size() == 1) chooseAccount(m_accounts.first().codigo);
    // The layout is created first because the engine is built with a reference to it.
    m_layout = std::make_unique<TRIRiBoletoFCFortes>();
    m_engine = std::make_unique<TFrmUtilBoletos>(m_ctx, *m_layout);
}

void TFrmImpBolAv::openForOrder(int nped) {
    Ped->setText(QString::number(nped));
    // With the fields locked the search uses only the order, and BtnFiltrarClick passes markAll =
    // true because Ped is disabled.
    for (QWidget* w : std::initializer_list<QWidget*>{Ped, NF, Boleto, DBCF, BtnFiltrar}) w->setEnabled(false);
    // The accounts must be known before the search positions the list on the rows' account.
    prepare();
    BtnFiltrarClick();
}

bool TFrmImpBolAv::eventFilter(QObject* obj, QEvent* e) {
    // Enter in a number field searches instead of moving on.
    if (EnterRunsSearch(obj, e, {Ped, NF, Boleto}, [this] { BtnFiltrarClick(); })) return true;
    return core::TFrmModFiltro::eventFilter(obj, e);
}

std::optional<SlipAccount> TFrmImpBolAv::chosenAccount() const {
    // For the blank entry this is an empty code.
    const QString codigo = CbBanco->currentData().toString();
    for (const SlipAccount& a : m_accounts)
        if (a.codigo == codigo) return a;
    return std::nullopt;
}

void TFrmImpBolAv::chooseAccount(const QString& codigo) {
    const int i = CbBanco->findData(codigo);
    if (i < 0) return;
    // setCurrentIndex emits nothing when the index does not change, so CbBancoChange is called
    // directly to refresh labels, memo and grid.
    if (CbBanco->currentIndex() == i) CbBancoChange();
    else CbBanco->setCurrentIndex(i);
}

void TFrmImpBolAv::CbBancoChange() {
    const std::optional<SlipAccount> a = chosenAccount();
    LblBanco->setText(a ? a->nome : QString());
    LblConta->setText(a ? QStringLiteral("Conta: ") + a->conta : QString());
    BtnRegistrar->setEnabled(a && TFrmUtilBoletos::RegistroOnline(*a));
    // With no account, labels are cleared and Registrar disabled, but the memo and grid are left
    // as they are.
    if (!a) return;
    Memo->clear();
    // Replaces whatever instructions were typed. For example, diasprot 5 gives "SUJEITO A PROTESTO
    // APÓS 5 DIAS DO VENCIMENTO."
    if (a->diasprot > 0)
        Memo->setPlainText(QStringLiteral("SUJEITO A PROTESTO APÓS %1 DIAS DO VENCIMENTO.").arg(a->diasprot));
    refreshGrid();
}

void TFrmImpBolAv::customerChanged() {
    const QString code = DBCF->code().trimmed();
    // Codes shorter than six characters are ignored, and m_customer keeps the previous customer.
    if (code.size() < 6) return;
    if (const std::optional<core::Party> p = core::OpenPartyByCode(m_ctx.db(), QStringLiteral("C"), code)) {
        m_customer = *p;
        // The customer's own slip account is selected when set; chooseAccount ignores a code that
        // is not in the list.
        if (!p->setbol.trimmed().isEmpty()) chooseAccount(p->setbol.trimmed());
    }
}

void TFrmImpBolAv::BtnFiltrarClick() {
    SlipSearch s{Ped->text(), NF->text(), Boleto->text(), DBCF->code()};
    if (s.isEmpty()) return;
    // markAll is true only when the fields were locked by openForOrder, so every row of that order
    // comes in marked.
    search(!Ped->isEnabled());
}

void TFrmImpBolAv::search(bool markAll, int currentNreg) {
    SlipSearch s{Ped->text(), NF->text(), Boleto->text(), DBCF->code()};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = RunSlipAction(this, [&] {
        QList<SlipRow> rows = SearchOrderSlips(m_ctx.db(), s, m_ctx.session().vFilial);
        m_rows = rows;
        // The customer comes from the first row's cliforn, and the lookup field is set to that
        // same code.
        if (const auto p = core::OpenCustomerByCode(m_ctx.db(), QStringLiteral("C"), m_rows.first().cliforn)) m_customer = *p;
        DBCF->setCode(m_rows.first().cliforn);
    });
    QApplication::restoreOverrideCursor();
    // On failure the rows are not marked and neither the account nor the grid changes.
    if (!ok) return;
    if (markAll)
        for (SlipRow& r : m_rows) r.imp = QStringLiteral("S");
    // Selecting the first row's account runs CbBancoChange, which redraws once; the refresh below
    // then redraws with currentNreg selected.
    if (!m_rows.first().banco.isEmpty()) chooseAccount(m_rows.first().banco);
    refreshGrid(currentNreg);
}

void TFrmImpBolAv::refreshGrid(int currentNreg) {
    report::RowSet rs({QStringLiteral("NREG"), QStringLiteral("NPED"), QStringLiteral("NF"), QStringLiteral("COMPL"),
                       QStringLiteral("NDOCTO"), QStringLiteral("BANCO"), QStringLiteral("NROBANCO"), QStringLiteral("DTPGTO"),
                       QStringLiteral("VLPGTO"), QStringLiteral("GR"), QStringLiteral("PIX"), QStringLiteral("IMP")});
    int current = -1;
    for (int i = 0; i < m_rows.size(); ++i) {
        const SlipRow& r = m_rows[i];
        // The row whose nreg equals currentNreg is selected; for example, after grouping this is
        // the new group row.
        if (r.nreg == currentNreg) current = i;
        // GR shows "G" for grouped receivables and PIX shows "P" when a QR code is stored.
        rs.addRow(QVector<QVariant>{r.nreg, r.nped, r.nf > 0 ? QVariant(r.nf) : QVariant(), r.compl_, r.ndocto, r.banco,
                                    r.nrobanco, r.dtpgto, QVariant::fromValue(r.vlpgto),
                                    r.grupo > 0 ? QStringLiteral("G") : QString(),
                                    r.qrcode.isEmpty() ? QString() : QStringLiteral("P"), r.imp});
    }
    // Taken before setRows; when no nreg matches, the grid's previous row index is kept.
    const int keep = current >= 0 ? current : Grid->currentRow();
    Grid->setRows(rs);
    const std::optional<SlipAccount> a = chosenAccount();
    Grid->view()->setColumnHidden(9, !(a && a->pix));
    if (keep >= 0 && keep < m_rows.size()) Grid->setCurrentRow(keep);
}

void TFrmImpBolAv::GridDblClick(int row) {
    if (row < 0 || row >= m_rows.size()) return;
    QString& imp = m_rows[row].imp;
    // Double-clicking flips the print mark between "S" and empty.
    imp = imp == QLatin1String("S") ? QString() : QStringLiteral("S");
    refreshGrid(m_rows[row].nreg);
}

void TFrmImpBolAv::BtnTodosClick() {
    const bool marking = BtnTodos->text() == QLatin1String("&Todos");
    for (SlipRow& r : m_rows) r.imp = marking ? QStringLiteral("S") : QString();
    BtnTodos->setText(marking ? QStringLiteral("&Desmarca") : QStringLiteral("&Todos"));
    refreshGrid();
}

void TFrmImpBolAv::setBusy(bool busy) {
    // The output buttons and the grid are locked while issuing; each busy(true) is paired with
    // busy(false) so the override cursor is restored.
    for (QWidget* w : std::initializer_list<QWidget*>{BtnVis, BtnImp, BtnPdf, Grid}) w->setEnabled(!busy);
    if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

QString TFrmImpBolAv::issue(const QString& operacao, bool quiet) {
    // Nothing is issued before prepare created the engine or when the list is empty.
    if (m_rows.isEmpty() || !m_engine) return {};
    const std::optional<SlipAccount> account = chosenAccount();
    if (!account) {
        core::showMessage(this, core::MsgIcon::Warning, kCaption, kMsgSelecioneBanco);
        return {};
    }
    IssueRequest req;
    req.operacao = operacao;
    req.layout = m_carne ? CbLayout->currentText() : QStringLiteral("Padrão");
    req.memo = Memo->toPlainText();
    const QString folder = m_ctx.session().Dirdados + QStringLiteral("boletos/");
    // The PDF is named after the trimmed customer name: "CLIENTE X " gives ".../boletos/CLIENTE
    // X.PDF".
    req.pdfPath = folder + m_customer.nome.trimmed() + QStringLiteral(".PDF");
    setBusy(true);
    // The current row's nreg, or 0 with no selection, so the same row is selected after the
    // refresh.
    const int current = Grid->currentRow() >= 0 ? m_rows.value(Grid->currentRow()).nreg : 0;
    QString written;
    const bool done = RunSlipAction(this, [&] {
        core::ForceDirectory(folder);
        const QString pdf = IssueSlips(m_ctx, *m_engine, *account, m_customer, m_rows, req);
        // Only the PDF operation returns a path; the other operations return empty even when they
        // succeed.
        if (operacao == QLatin1String("PDF")) {
            m_lastPdf = pdf;
            written = pdf;
            if (!quiet) core::showMessage(this, core::MsgIcon::Information, kCaption, QStringLiteral("Boletos gravados em ") + pdf);
        }
    });
    setBusy(false);
    refreshGrid(current);
    // An empty result means failure or an operation other than PDF.
    return done ? written : QString();
}

void TFrmImpBolAv::BtnEmailClick() {
    if (!mailAccount || m_rows.isEmpty()) return;
    net::MailAccount account;
    try {
        // Reading the account may throw; the message is shown and nothing is issued.
        account = mailAccount();
    } catch (const std::exception& e) {
        core::showMessage(this, core::MsgIcon::Warning, kCaption, QString::fromUtf8(e.what()));
        return;
    }
    // Quiet, so the PDF is written without its own message before the mail dialog opens.
    const QString pdf = issue(QStringLiteral("PDF"), true);
    if (!pdf.isEmpty()) EnviarEmail(account, pdf);
}

void TFrmImpBolAv::EnviarEmail(const net::MailAccount& account, const QString& ArqPDF) {
    // The customer is read again by code to get the current mail addresses.
    const std::optional<core::Party> c = core::OpenCustomerByCode(m_ctx.db(), QStringLiteral("C"), m_customer.codigo);
    if (!c) return;
    orders::TFrmEmail dlg(account, this);
    dlg.LblOp->setText(QStringLiteral("Boletos:"));
    dlg.LblDescricao->setText(c->nome);
    // The slip address is preferred; the general address is used only when the slip address is
    // blank.
    dlg.Emailto->setText(c->emailbol.trimmed().isEmpty() ? c->email.trimmed() : c->emailbol.trimmed());
    const QVariant student = m_ctx.db().scalar(QStringLiteral("SELECT email FROM alunos WHERE codigo = :c"),
                                               {{QStringLiteral(":c"), c->codigo}});
    // A copy goes to the alunos address when the query gives a value.
    if (!student.isNull()) dlg.CopiaTo->setText(student.toString().trimmed());
    const QString company = m_ctx.db()
                                .scalar(QStringLiteral("SELECT nome FROM empresa WHERE filial = :f"),
                                        {{QStringLiteral(":f"), m_ctx.session().vFilial}})
                                .toString()
                                .trimmed();
    dlg.EdAssunto->setText(QStringLiteral("Boletos ") + company + QStringLiteral(" - Cliente: ") + c->codigo);
    dlg.Corpo_Boleto(m_ctx);
    dlg.AnexoBoleto(ArqPDF);
    dlg.MostraMsg = true;
    dlg.exec();
}

void TFrmImpBolAv::BtnVisClick() { issue(QStringLiteral("Visualizar")); }
void TFrmImpBolAv::BtnImpClick() { issue(QStringLiteral("Imprimir")); }
void TFrmImpBolAv::BtnPdfClick() { issue(QStringLiteral("PDF")); }
void TFrmImpBolAv::BtnRegistrarClick() { issue(QStringLiteral("Registrar")); }

void TFrmImpBolAv::BtnAgruparClick() {
    const std::optional<SlipAccount> account = chosenAccount();
    if (!account) {
        core::showMessage(this, core::MsgIcon::Warning, kCaption, kMsgSelecioneBanco);
        return;
    }
    GroupPlan plan;
    // PlanGroup works on every row in m_rows; if it fails, nothing is asked.
    if (!RunSlipAction(this, [&] { plan = PlanGroup(m_rows); })) return;
    if (plan.mixed &&
        !core::askYesNo(this, kCaption, QStringLiteral("Você está agrupando pedidos e notas \rno mesmo boleto. Deseja continuar?")))
        return;
    TFrmAgrupaBol dlg(m_ctx, this);
    dlg.setContents(plan.lista, SlipAmount(plan.total), plan.vencimento, true);
    int grupoNreg = 0;
    if (dlg.exec() == QDialog::Accepted) {
        RunSlipAction(this, [&] {
            const int grupo = SaveGroup(m_ctx, m_rows, plan, dlg.vencimento(), m_customer.codigo, m_customer.nome);
            // The highest nreg of the new group's movfin rows is used to select the group's row
            // after the search.
            grupoNreg = m_ctx.db().scalar(QStringLiteral("SELECT MAX(nreg) FROM movfin WHERE grupo = :g"),
                                          {{QStringLiteral(":g"), grupo}}).toInt();
        });
    }
    // Searches again even when the dialog was cancelled; grupoNreg then stays 0, and the selection
    // falls back to the previous row index.
    search(false, grupoNreg);
}

void TFrmImpBolAv::BtnDesagruparClick() {
    const int row = Grid->currentRow();
    if (row < 0 || row >= m_rows.size()) return;
    const SlipRow r = m_rows[row];
    // Only rows of a group can be ungrouped.
    if (r.grupo <= 0) {
        core::showMessage(this, core::MsgIcon::Warning, kCaption, QStringLiteral("Boleto não agrupado!"));
        return;
    }
    TFrmAgrupaBol dlg(m_ctx, this);
    // Receivables that already have a bank number get the notice, since undoing the group here
    // does not withdraw the slip at the bank.
    const QString notice =
        r.nrobanco.isEmpty() ? QString()
                             : QStringLiteral("Este boleto já foi emitido. Se ele foi enviado para \ra instituição bancária, "
                                              "realize o cancelamento dele \rjunto a mesma.");
    dlg.setContents(GroupMemberLines(GroupMembers(m_ctx.db(), r.grupo)), SlipAmount(r.vlpgto), r.dtpgto, false, notice);
    if (dlg.exec() != QDialog::Accepted) return;
    if (!RunSlipAction(this, [&] { UndoGroup(m_ctx, r); })) return;
    // Without a customer or order criterion the grid is left as it is.
    if (!DBCF->code().isEmpty() || !Ped->text().isEmpty()) {
        // The group's receivable is gone from the open list; a search with no rows left says so.
        SlipSearch s{Ped->text(), NF->text(), Boleto->text(), DBCF->code()};
        m_rows = FindSlips(m_ctx.db(), s, SlipListKind::ToIssue, m_ctx.session().vFilial);
        refreshGrid();
    }
}

void TFrmImpBolAv::BtnManualClick() {
    const int row = Grid->currentRow();
    if (row < 0 || row >= m_rows.size()) return;
    // A reference, so a change SetManualNumber makes to the row through it is in m_rows for the
    // refresh.
    SlipRow& r = m_rows[row];
    TFrmBolManual dlg(m_ctx, this);
    dlg.setReceivable(m_customer.nome, r.dtpgto.toString(QStringLiteral("dd/MM/yy")), SlipAmount(r.vlpgto),
                      r.nf > 0 ? QString::number(r.nf) : QString());
    if (dlg.exec() != QDialog::Accepted) return;
    const std::optional<SlipAccount> account = chosenAccount();
    RunSlipAction(this, [&] {
        // A missing account is reported only here, after the number dialog was accepted, as a
        // UserMessageError raised inside the action.
        if (!account) throw core::UserMessageError(kMsgSelecioneBanco);
        SetManualNumber(m_ctx, r, dlg.numero(), *account, m_customer.nome);
    });
    // The same receivable stays selected after the redraw.
    refreshGrid(r.nreg);
}

}  // namespace zc::boletos
