/*
 * Renegotiates a customer's slip instalments: load a customer, mark rows, adjust dates and
 * interest, then reissue slips or replace the marked rows with an agreement. MostraCliente looks
 * up the typed or picked customer, shows credit flags and notes, and reloads the rows through
 * Filtrar. The grid edits, ToggleMark, BtnTodosClick and the interest buttons keep m_vltotal equal
 * to the sum of vltotal over rows whose imp is "S". Every change to a marked row adds its
 * difference, and fillGrid plus showTotal redraw afterwards. The slip engine and account list are
 * built on the first show only, so BtnImpClick does nothing before the dialog has been shown.
 * TFrmFatPos collects the new instalments of an agreement, and CheckAgreement validates them
 * against the marked total before SaveAgreement runs.
 */
#include "finance/forms/FrmReneg.h"

#include "boletos/FrmUtilBoletos.h"
#include "boletos/component/print/BoletoFCFortes.h"
#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/CustomerCredit.h"
#include "core/TextRoutines.h"
#include "core/UserMessageError.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "parties/CustomerCard.h"
#include "parties/forms/CustomerPicker.h"
#include "core/widgets/MoneyEdit.h"
#include "finance/forms/FrmJuros.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zc::finance {

namespace {

// Autodefault is turned off so Enter in the customer field triggers only its returnPressed handler
// and not a dialog button.
QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QString& hint) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

void warn(QWidget* parent, const QString& text) {
    core::showMessage(parent, core::MsgIcon::Warning, QStringLiteral("Atenção!"), text);
}

}  // namespace

// ---- agreement dialog ----

TFrmFatPos::TFrmFatPos(core::AppContext& ctx, Money valor, int nped, QWidget* parent)
    : core::TFrmPerg(ctx, parent), m_valor(valor), m_nped(nped) {
    setObjectName(QStringLiteral("FrmFatPos"));
    setWindowTitle(QStringLiteral("Acordo - Renegociação de parcelas"));
    auto* lay = new QVBoxLayout(content());
    LblValor = new QLabel(QStringLiteral("Valor: ") + valor.toDisplay(), content());
    LblValor->setObjectName(QStringLiteral("LblValor"));
    lay->addWidget(LblValor);
    // The grid is read-only and always rebuilt from m_rows by fill(), so m_rows is the only record
    // of the instalments.
    Grid = new QTableWidget(0, ColCount, content());
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setHorizontalHeaderLabels({QStringLiteral("Fpg"), QStringLiteral("Vencto"), QStringLiteral("Valor")});
    lay->addWidget(Grid, 1);
    auto* entry = new QHBoxLayout;
    DBFpg = new QComboBox(content());
    DBFpg->setObjectName(QStringLiteral("DBFpg"));
    DBFpg->addItem(QString());
    {
        // Payment forms that take receivables and are in use.
        db::Query q(ctx.db(), QStringLiteral("SELECT codigo FROM fpg WHERE dc = 'C' AND ctarec = :t AND ativo = :t ORDER BY codigo"));
        // Both placeholders share the name :t, so one bind covers the payment form flag and the
        // active flag.
        q.bind(QStringLiteral(":t"), true);
        q.exec();
        while (q.next()) DBFpg->addItem(q.str(QStringLiteral("codigo")));
    }
    EdtVencto = new core::DateEdit(content());
    EdtVencto->setObjectName(QStringLiteral("EdtVencto"));
    EdtVencto->setDate(ctx.clock().pegaData());
    EdtValor = new core::MoneyEdit(content());
    EdtValor->setObjectName(QStringLiteral("EdtValor"));
    BtnIncluir = new QPushButton(QStringLiteral("&Incluir"), content());
    BtnIncluir->setObjectName(QStringLiteral("BtnIncluir"));
    BtnExcluir = new QPushButton(QStringLiteral("E&xcluir"), content());
    BtnExcluir->setObjectName(QStringLiteral("BtnExcluir"));
    // Entry widgets sit in one row below the grid and feed BtnIncluirClick.
    for (QWidget* w : std::initializer_list<QWidget*>{DBFpg, EdtVencto, EdtValor, BtnIncluir, BtnExcluir}) entry->addWidget(w);
    lay->addLayout(entry);
    BtnOK->setText(QStringLiteral("&OK"));
    BtnCancelar->setText(QStringLiteral("&Sair"));
    connect(BtnIncluir, &QPushButton::clicked, this, [this] { BtnIncluirClick(); });
    connect(BtnExcluir, &QPushButton::clicked, this, [this] { BtnExcluirClick(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    resize(480, 360);
}

// Rebuilds every row from m_rows so grid row i always matches instalment i, which BtnExcluirClick
// relies on.
void TFrmFatPos::fill() {
    Grid->setRowCount(int(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i) {
        const AgreementInstalment& r = m_rows.at(i);
        Grid->setItem(i, ColFpg, new QTableWidgetItem(r.fpg));
        Grid->setItem(i, ColVencto, new QTableWidgetItem(r.vencimento.toString(QStringLiteral("dd/MM/yyyy"))));
        Grid->setItem(i, ColValor, new QTableWidgetItem(r.valor.toDisplay()));
    }
}

void TFrmFatPos::BtnIncluirClick() {
    // Adds the instalment without checking it. Form, date and value are validated together only
    // when OK is pressed.
    m_rows << AgreementInstalment{DBFpg->currentText(), EdtVencto->date(), EdtValor->value()};
    fill();
    // Selects the new last row.
    Grid->setCurrentCell(int(m_rows.size()) - 1, 0);
}

void TFrmFatPos::BtnExcluirClick() {
    const int row = Grid->currentRow();
    // Nothing happens without a selected row, and deleting asks for confirmation first.
    if (row < 0 || row >= m_rows.size()) return;
    if (!core::askYesNo(this, QStringLiteral("Atenção"), QStringLiteral("Confirma a exclusão do registro?"))) return;
    m_rows.removeAt(row);
    fill();
}

void TFrmFatPos::BtnOKClick() {
    // CheckAgreement returns an empty string when the instalments fit the agreement value. Any
    // other text is shown and the dialog stays open.
    const QString problem = CheckAgreement(m_rows, m_valor);
    if (!problem.isEmpty()) {
        warn(this, problem);
        return;
    }
    accept();
}

// ---- renegotiation screen ----

TFrmReneg::TFrmReneg(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FrmReneg"));
    setWindowTitle(QStringLiteral("Crediário"));
    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Cliente"), this));
    DBCF = new QLineEdit(this);
    DBCF->setObjectName(QStringLiteral("DBCF"));
    DBCF->setToolTip(QStringLiteral("Selecione o cliente"));
    top->addWidget(DBCF);
    BtnCF = button(this, "BtnCF", QStringLiteral("&C"), QStringLiteral("Selecione o cliente"));
    BtnLimpaCli = button(this, "BtnLimpaCli", QStringLiteral("&Limpar"), QString());
    top->addWidget(BtnCF);
    top->addWidget(BtnLimpaCli);
    BtnCadCli = button(this, "BtnCadCli", QStringLiteral("&Cadastro"), QString());
    top->addWidget(BtnCadCli);
    LblCF = new QLabel(this);
    LblCF->setObjectName(QStringLiteral("LblCF"));
    top->addWidget(LblCF, 1);
    SPCCRED = new QLabel(this);
    SPCCRED->setObjectName(QStringLiteral("SPCCRED"));
    SPCCRED->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    SPCCRED->hide();
    top->addWidget(SPCCRED);
    lay->addLayout(top);
    LblAtendente = new QLabel(this);
    LblAtendente->setObjectName(QStringLiteral("LblAtendente"));
    lay->addWidget(LblAtendente);

    DBGrid1 = new QTableWidget(0, ColCount, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setToolTip(QStringLiteral("Clique 2 vezes para Marcar/Desmarcar o Boleto"));
    // Due date, account and interest-plus-fine are typed in place; double click marks the row.
    DBGrid1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Pedido"), QStringLiteral("Parc"), QStringLiteral("Docto"),
                                        QStringLiteral("Dt Vencto"), QStringLiteral("Dt Pagto"), QStringLiteral("Banco"),
                                        QStringLiteral("Boleto"), QStringLiteral("Valor Base"), QStringLiteral("Juros+Multa"),
                                        QStringLiteral("Valor Total"), QStringLiteral("Imp")});
    PG = new QTabWidget(this);
    PG->setObjectName(QStringLiteral("PG"));
    // The Tab pointers alias the page widgets so other methods can switch pages by widget.
    TabBoletos = DBGrid1;
    PG->addTab(DBGrid1, QStringLiteral("Boletos"));
    ObsPages = new QTabWidget(this);
    ObsPages->setObjectName(QStringLiteral("ObsPages"));
    TabObs = ObsPages;
    PG->addTab(ObsPages, QStringLiteral("Observações"));
    GrdObs = new core::QueryGrid(this);
    GrdObs->setObjectName(QStringLiteral("GrdObs"));
    GrdObs->setColumns({report::col(QStringLiteral("dtcad"), QStringLiteral("Data"), 120),
                        report::col(QStringLiteral("usuario"), QStringLiteral("Usuário"), 70),
                        report::col(QStringLiteral("nome"), QStringLiteral("Assunto"), 120),
                        report::col(QStringLiteral("txt_flag"), QStringLiteral("Destaque"), 70),
                        report::col(QStringLiteral("obs"), QStringLiteral("Observação"))});
    TabHist = GrdObs;
    ObsPages->addTab(GrdObs, QStringLiteral("Histórico"));
    TabNovo = new QWidget(this);
    {
        auto* v = new QVBoxLayout(TabNovo);
        auto* h = new QHBoxLayout;
        CbAssunto = new QComboBox(TabNovo);
        CbAssunto->setObjectName(QStringLiteral("CbAssunto"));
        CbAssunto->addItem(QString(), QString());
        db::Query q(ctx.db(), QStringLiteral("SELECT codigo, nome FROM obs_assunto ORDER BY nome"));
        q.exec();
        while (q.next()) CbAssunto->addItem(q.str(QStringLiteral("nome")), q.str(QStringLiteral("codigo")));
        ChkDestaque = new QCheckBox(QStringLiteral("Marcar como Destaque"), TabNovo);
        ChkDestaque->setObjectName(QStringLiteral("ChkDestaque"));
        BtnGravar = button(TabNovo, "BtnGravar", QStringLiteral("&Gravar"), QString());
        BtnLimpar = button(TabNovo, "BtnLimpar", QStringLiteral("&Limpar"), QString());
        h->addWidget(new QLabel(QStringLiteral("Assunto"), TabNovo));
        h->addWidget(CbAssunto, 1);
        h->addWidget(ChkDestaque);
        h->addWidget(BtnGravar);
        h->addWidget(BtnLimpar);
        v->addLayout(h);
        MemoNova = new QPlainTextEdit(TabNovo);
        MemoNova->setObjectName(QStringLiteral("MemoNova"));
        v->addWidget(MemoNova, 1);
    }
    ObsPages->addTab(TabNovo, QStringLiteral("Novo Registro"));
    MemoObsCli = new QPlainTextEdit(this);
    MemoObsCli->setObjectName(QStringLiteral("MemoObsCli"));
    MemoObsCli->setReadOnly(true);
    TabObsCli = MemoObsCli;
    ObsPages->addTab(MemoObsCli, QStringLiteral("Observações"));
    GrdWhatsApp = new core::QueryGrid(this);
    GrdWhatsApp->setObjectName(QStringLiteral("GrdWhatsApp"));
    GrdWhatsApp->setColumns({report::col(QStringLiteral("dt_msg"), QStringLiteral("Data"), 120),
                             report::col(QStringLiteral("tipo"), QStringLiteral("Tipo"), 40),
                             report::col(QStringLiteral("msg"), QStringLiteral("Mensagem"))});
    TabWhatsApp = GrdWhatsApp;
    ObsPages->addTab(GrdWhatsApp, QStringLiteral("WhatsApp"));
    // The WhatsApp page stays hidden until loadNotes finds messages for the customer.
    ObsPages->setTabVisible(ObsPages->indexOf(TabWhatsApp), false);
    lay->addWidget(PG, 1);

    auto* slips = new QHBoxLayout;
    slips->addWidget(new QLabel(QStringLiteral("Banco"), this));
    DBSetBol = new QComboBox(this);
    DBSetBol->setObjectName(QStringLiteral("DBSetBol"));
    DBSetBol->setToolTip(QStringLiteral("Digite/Selecione o banco"));
    slips->addWidget(DBSetBol);
    LblSetBol = new QLabel(this);
    LblSetBol->setObjectName(QStringLiteral("LblSetBol"));
    slips->addWidget(LblSetBol, 1);
    LblLayout = new QLabel(QStringLiteral("Layout"), this);
    CBLayout = new QComboBox(this);
    CBLayout->setObjectName(QStringLiteral("CBLayout"));
    CBLayout->addItems({QStringLiteral("Padrão"), QStringLiteral("Carnê")});
    slips->addWidget(LblLayout);
    slips->addWidget(CBLayout);
    // The booklet layout is offered only where the installation prints booklets.
    const bool carne = db::Query::toFlag(ctx.db().scalar(QStringLiteral("SELECT carne FROM base")));
    LblLayout->setVisible(carne);
    CBLayout->setVisible(carne);
    lay->addLayout(slips);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setToolTip(QStringLiteral("Digite as instruções do boleto"));
    Memo1->setMaximumHeight(60);
    lay->addWidget(Memo1);

    auto* buttons = new QHBoxLayout;
    BtnJuros = button(this, "BtnJuros", QStringLiteral("&Juros"), QStringLiteral("Incluir Juros/Desconto"));
    BtnJurosCli = button(this, "BtnJurosCli", QStringLiteral("&Juros"), QStringLiteral("Incluir Juros/Desconto para todos os boletos"));
    BtnAcordo = button(this, "BtnAcordo", QStringLiteral("&Acordo"), QStringLiteral("Gera novo parcelamento, conforme acordo"));
    BtnTodos = button(this, "BtnTodos", QStringLiteral("&Todos"), QString());
    BtnVis = button(this, "BtnVis", QStringLiteral("&Visualizar"), QStringLiteral("Visualiza o boleto"));
    BtnImp = button(this, "BtnImp", QStringLiteral("&Imprimir"), QStringLiteral("Imprimir relatório"));
    BtnEmail = button(this, "BtnEmail", QStringLiteral("&Email"), QStringLiteral("Enviar boletos por email"));
    BtnSair = button(this, "BtnSair", QStringLiteral("&Sair"), QString());
    for (QPushButton* b : {BtnJuros, BtnJurosCli, BtnAcordo, BtnTodos, BtnVis, BtnImp, BtnEmail}) buttons->addWidget(b);
    // Sending slips by e-mail needs the mail service, which this installation does not have yet.
    BtnEmail->setEnabled(false);
    buttons->addStretch();
    buttons->addWidget(new QLabel(QStringLiteral("Total"), this));
    Total = new QLabel(QStringLiteral("0,00"), this);
    Total->setObjectName(QStringLiteral("Total"));
    buttons->addWidget(Total);
    buttons->addWidget(BtnSair);
    lay->addLayout(buttons);

    // The interest and agreement dialogs are run through these function members, and makeLayout
    // creates the slip layout on first show.
    runJuros = [](TFrmJuros& f) { return f.exec(); };
    runAcordo = [](TFrmFatPos& f) { return f.exec(); };
    makeLayout = [] { return std::unique_ptr<boletos::TRIRiBoletoFCClass>(std::make_unique<boletos::TRIRiBoletoFCFortes>()); };
    // Enter with a blank code is ignored.
    connect(DBCF, &QLineEdit::returnPressed, this, [this] {
        if (!DBCF->text().trimmed().isEmpty()) MostraCliente();
    });
    connect(BtnCF, &QPushButton::clicked, this, [this] {
        if (const auto code = parties::PickExistingCustomer(m_ctx, this)) {
            DBCF->setText(*code);
            MostraCliente();
        }
    });
    connect(BtnCadCli, &QPushButton::clicked, this, [this] { BtnCadCliClick(); });
    connect(BtnLimpaCli, &QPushButton::clicked, this, [this] { BtnLimpaCliClick(); });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { ToggleMark(row); });
    connect(DBGrid1, &QTableWidget::cellChanged, this, [this](int row, int col) { cellEdited(row, col); });
    connect(BtnTodos, &QPushButton::clicked, this, [this] { BtnTodosClick(); });
    connect(BtnJuros, &QPushButton::clicked, this, [this] { BtnJurosClick(); });
    connect(BtnJurosCli, &QPushButton::clicked, this, [this] { BtnJurosCliClick(); });
    connect(BtnAcordo, &QPushButton::clicked, this, [this] { BtnAcordoClick(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnGravar, &QPushButton::clicked, this, [this] { BtnGravarClick(); });
    connect(BtnLimpar, &QPushButton::clicked, MemoNova, &QPlainTextEdit::clear);
    connect(BtnVis, &QPushButton::clicked, this, [this] { BtnImpClick(QStringLiteral("Visualizar")); });
    connect(BtnImp, &QPushButton::clicked, this, [this] { BtnImpClick(QStringLiteral("Imprimir")); });
    // activated fires only on user choice, so the setCurrentIndex call inside chooseAccount does
    // not re-enter this handler.
    connect(DBSetBol, &QComboBox::activated, this, [this](int i) { chooseAccount(DBSetBol->itemData(i).toString()); });
    resize(900, 560);
}

TFrmReneg::~TFrmReneg() = default;

void TFrmReneg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Only the first show loads the branch's slip accounts and builds the engine. Later shows keep
    // the list and any selection.
    if (m_engine) return;
    m_accounts = boletos::SlipAccountsOfBranch(m_ctx.db(), m_ctx.session().vFilial);
    DBSetBol->clear();
    DBSetBol->addItem(QString(), QString());
    for (const boletos::SlipAccount& a : m_accounts) DBSetBol->addItem(a.codigo + QStringLiteral(" - ") + a.nome, a.codigo);
    // With exactly one account for the branch, it is selected at once.
    if (m_accounts.size() == 1) chooseAccount(m_accounts.first().codigo);
    m_layout = makeLayout();
    // The engine is built over the layout just made, so m_layout is replaced only on first show as
    // well.
    m_engine = std::make_unique<boletos::TFrmUtilBoletos>(m_ctx, *m_layout);
}

// An unknown code matches no account and changes nothing, leaving the combo, label and
// instructions as they were.
void TFrmReneg::chooseAccount(const QString& codigo) {
    for (const boletos::SlipAccount& a : m_accounts) {
        if (a.codigo != codigo) continue;
        DBSetBol->setCurrentIndex(DBSetBol->findData(codigo));
        LblSetBol->setText(a.nome + QStringLiteral("  Conta: ") + a.conta);
        // The protest days come from the account's configbol row for its own branch.
        const int dias = m_ctx.db().scalar(QStringLiteral("SELECT diasprot FROM configbol WHERE filial = :f AND codigo = :c"),
                                           {{QStringLiteral(":f"), a.filial}, {QStringLiteral(":c"), a.codigo}}).toInt();
        // Instructions already typed in Memo1 are replaced each time an account is chosen. With
        // zero or fewer days the memo is left empty.
        Memo1->clear();
        if (dias > 0)
            Memo1->setPlainText(QStringLiteral("SUJEITO A PROTESTO APÓS ") + QString::number(dias) + QStringLiteral(" DIAS DO VENCIMENTO."));
        return;
    }
}

void TFrmReneg::BtnImpClick(const QString& operacao) {
    if (m_rows.isEmpty() || !m_engine) return;
    const int current = DBGrid1->currentRow();
    // If the selected row is already at the bank (remBanco) and flagged with rem 1, the run is
    // refused. BtnJurosClick is what sets rem to 1.
    if (current >= 0 && current < m_rows.size() && m_rows.at(current).remBanco && m_rows.at(current).rem == 1) {
        warn(this, kMsgJurosRegistrado);
        return;
    }
    const QString codigo = DBSetBol->currentData().toString();
    const boletos::SlipAccount* account = nullptr;
    // Takes the last account whose code matches the combo's data. The empty first entry matches
    // none.
    for (const boletos::SlipAccount& a : m_accounts)
        if (a.codigo == codigo) account = &a;
    if (!account) {
        warn(this, QStringLiteral("Selecione o banco antes de continuar"));
        return;
    }
    // Buttons and grid are disabled for the run and re-enabled afterwards, whether or not it
    // failed.
    for (QWidget* w : std::initializer_list<QWidget*>{BtnVis, BtnImp, DBGrid1}) w->setEnabled(false);
    RenegSlipRun run;
    run.operacao = operacao;
    run.layout = CBLayout->isVisible() ? CBLayout->currentText() : QStringLiteral("Padrão");
    run.memo = Memo1->toPlainText();
    const QString folder = m_ctx.session().Dirdados + QStringLiteral("boletos/");
    QDir().mkpath(folder);
    // The PDF is named after the customer, with '/' replaced. For example, a name "ANA/JOSE" gives
    // "ANA_JOSE.pdf" in the boletos folder under Dirdados.
    QString nome = m_customer.nome.trimmed();
    nome.replace(u'/', u'_');
    run.pdfPath = folder + nome + QStringLiteral(".pdf");
    // A UserMessageError is shown as a warning. m_lastPdf keeps its previous value in that case.
    try {
        m_lastPdf = IssueRenegSlips(m_ctx, *m_engine, *account, m_customer, m_rows, run);
    } catch (const core::UserMessageError& e) {
        warn(this, e.message());
    }
    for (QWidget* w : std::initializer_list<QWidget*>{BtnVis, BtnImp, DBGrid1}) w->setEnabled(true);
    // The marked total is zeroed after every run, successful or not, and the grid is redrawn from
    // m_rows.
    m_vltotal = Money();
    fillGrid();
    if (!m_rows.isEmpty()) DBGrid1->setCurrentCell(0, 0);
    showTotal();
}

void TFrmReneg::loadNotes() {
    // The subject name comes from a sub-select, and txt_flag shows "Atenção!" for notes with the
    // highlight flag.
    GrdObs->load(m_ctx.db(),
                 QStringLiteral("SELECT o.dtcad, o.usuario, o.obs, o.flag, "
                                "(SELECT MIN(a.nome) FROM obs_assunto a WHERE a.codigo = o.assunto) AS nome, "
                                "CASE WHEN o.flag = :t THEN 'Atenção!' ELSE '' END AS txt_flag "
                                "FROM obs_cli o WHERE o.cliente = :c ORDER BY o.dtcad"),
                 {{QStringLiteral(":t"), true}, {QStringLiteral(":c"), m_cliforn}});
    GrdWhatsApp->load(m_ctx.db(), QStringLiteral("SELECT dt_msg, tipo, msg FROM wa_log WHERE cliforn = :c ORDER BY dt_msg"),
                      {{QStringLiteral(":c"), m_cliforn}});
    // The WhatsApp page is shown only when messages exist, with the newest row (last by dt_msg)
    // selected.
    const bool messages = !GrdWhatsApp->rows().isEmpty();
    ObsPages->setTabVisible(ObsPages->indexOf(TabWhatsApp), messages);
    if (messages) GrdWhatsApp->setCurrentRow(GrdWhatsApp->rows().rowCount() - 1);
    // The read-only observations page shows the customer's free-text obs field.
    MemoObsCli->setPlainText(m_ctx.db().scalar(QStringLiteral("SELECT obs FROM cliforn WHERE codigo = :c"),
                                               {{QStringLiteral(":c"), m_cliforn}}).toString());
}

void TFrmReneg::BtnCadCliClick() {
    // Needs a loaded customer.
    if (m_cliforn.isEmpty()) return;
    // The register opens on the customer shown and only lets the user change it.
    if (!parties::PickCustomer(m_ctx, this, false, m_cliforn)) return;
    // After the register closes, name and default slip account are read again, and the credit
    // label is rechecked.
    db::Query q(m_ctx.db(), QStringLiteral("SELECT nome, setbol FROM cliforn WHERE codigo = :c"));
    q.bind(QStringLiteral(":c"), m_cliforn);
    q.exec();
    if (!q.next()) return;
    m_nome = q.str(QStringLiteral("nome")).trimmed();
    LblCF->setText(m_nome);
    // m_customer is replaced only when the lookup returns a customer; otherwise the previous one
    // is kept.
    if (const auto p = core::OpenCustomerByCode(m_ctx.db(), QStringLiteral("C"), m_cliforn)) m_customer = *p;
    const QString setbol = q.str(QStringLiteral("setbol")).trimmed();
    // A blank setbol keeps the current account choice.
    if (!setbol.isEmpty()) chooseAccount(setbol);
    ChecaCredito();
}

void TFrmReneg::BtnGravarClick() {
    // A subject is required. Empty text or no loaded customer returns silently.
    const QString subject = CbAssunto->currentData().toString();
    if (subject.isEmpty()) {
        warn(this, QStringLiteral("selecione o assunto"));
        return;
    }
    const QString text = MemoNova->toPlainText();
    if (text.trimmed().isEmpty() || m_cliforn.isEmpty()) return;
    parties::AddCustomerNote(m_ctx, m_cliforn, subject, text, ChkDestaque->isChecked());
    // After saving, the form is cleared, the notes are reloaded and the history page is brought
    // forward.
    MemoNova->clear();
    loadNotes();
    ObsPages->setCurrentWidget(TabHist);
}

// Decides the warning label by precedence: the SPC flag first, then tp_cobranca 1 ("Analisar!") or
// above 1 ("Excluir!"). Only for tp_cobranca 0 or below is a positive credit balance shown. For
// example, tp_cobranca 2 without the SPC flag shows "Excluir!".
void TFrmReneg::ChecaCredito() {
    db::Query q(m_ctx.db(), QStringLiteral("SELECT spc, tp_cobranca FROM cliforn WHERE codigo = :c"));
    q.bind(QStringLiteral(":c"), m_cliforn);
    q.exec();
    // An unknown customer returns before the label is hidden, so it keeps its previous state.
    if (!q.next()) return;
    SPCCRED->hide();
    if (q.flag(QStringLiteral("spc"))) {
        SPCCRED->setText(QStringLiteral("SPC/SERASA"));
        SPCCRED->show();
    } else {
        const int tp = q.toInt(QStringLiteral("tp_cobranca"));
        if (tp <= 0) {
            const Money credit = core::CustomerCreditBalance(m_ctx, m_cliforn);
            if (credit > Money()) {
                SPCCRED->setText(QStringLiteral("Crédito Cliente: ") + credit.toDisplay());
                SPCCRED->show();
            }
        } else {
            SPCCRED->setText(tp == 1 ? QStringLiteral("Analisar!") : QStringLiteral("Excluir!"));
            SPCCRED->show();
        }
    }
}

void TFrmReneg::MostraCliente() {
    const QString code = DBCF->text().trimmed();
    // Only records of type 'C' are accepted as customers.
    db::Query q(m_ctx.db(), QStringLiteral("SELECT codigo, nome, at_cobranca, spc, tp_cobranca FROM cliforn WHERE codigo = :c AND tipo = 'C'"));
    q.bind(QStringLiteral(":c"), code);
    q.exec();
    if (!q.next()) {
        warn(this, QStringLiteral("Cliente não encontrado"));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_cliforn = q.str(QStringLiteral("codigo"));
    if (const auto p = core::OpenCustomerByCode(m_ctx.db(), QStringLiteral("C"), m_cliforn)) m_customer = *p;
    const QString setbol = m_ctx.db().scalar(QStringLiteral("SELECT setbol FROM cliforn WHERE codigo = :c"),
                                             {{QStringLiteral(":c"), m_cliforn}}).toString().trimmed();
    // The customer's default slip account, when set, is selected through chooseAccount.
    if (!setbol.isEmpty()) chooseAccount(setbol);
    m_nome = q.str(QStringLiteral("nome")).trimmed();
    QString label = m_nome;
    // A linked student name is appended after a slash. The resulting label text is also what
    // BtnAcordoClick passes to SaveAgreement.
    const QString aluno = m_ctx.db().scalar(QStringLiteral("SELECT nome FROM alunos WHERE codigo = :c ORDER BY nome"),
                                            {{QStringLiteral(":c"), m_cliforn}}).toString().trimmed();
    if (!aluno.isEmpty()) label += QStringLiteral(" / ") + aluno;
    LblCF->setText(label);
    const QString at = q.str(QStringLiteral("at_cobranca")).trimmed();
    LblAtendente->setText(at.isEmpty() ? QString() : QStringLiteral("Atendente: ") + at);
    ChecaCredito();
    // Code field and picker stay locked until BtnLimpaCliClick, so the loaded rows always belong
    // to m_cliforn.
    DBCF->setEnabled(false);
    BtnCF->setEnabled(false);
    loadNotes();
    QApplication::restoreOverrideCursor();
    Filtrar();
}

// Reloads the rows, so the marked total restarts at zero and the mark-all button returns to its
// "mark" caption.
void TFrmReneg::Filtrar() {
    m_rows = LoadRenegRows(m_ctx.db(), m_cliforn);
    m_vltotal = Money();
    BtnTodos->setText(QStringLiteral("&Todos"));
    fillGrid();
    showTotal();
    if (m_rows.isEmpty()) warn(this, kMsgSemBoletosCliente);
}

void TFrmReneg::fillGrid() {
    const int current = DBGrid1->currentRow();
    // Blocks signals while items are replaced so cellChanged does not run cellEdited for each new
    // cell.
    const QSignalBlocker block(DBGrid1);
    DBGrid1->setRowCount(int(m_rows.size()));
    const auto date = [](const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); };
    for (int i = 0; i < m_rows.size(); ++i) {
        const RenegRow& r = m_rows.at(i);
        const QStringList cells{QString::number(r.nped), r.compl_, r.ndocto, date(r.dtvencto), date(r.dtpgto), r.banco, r.nrobanco,
                                r.vlvencto.toDisplay(), r.vlacresc.toDisplay(), r.vltotal().toDisplay(), r.imp};
        for (int c = 0; c < ColCount; ++c) {
            auto* item = new QTableWidgetItem(cells.at(c));
            // Only payment date, bank and interest cells stay editable.
            if (c != ColPgto && c != ColBanco && c != ColAcresc) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            DBGrid1->setItem(i, c, item);
        }
    }
    // The previous current row is kept when it still exists.
    if (current >= 0 && current < m_rows.size()) DBGrid1->setCurrentCell(current, 0);
}

void TFrmReneg::cellEdited(int row, int col) {
    if (row < 0 || row >= m_rows.size()) return;
    RenegRow& r = m_rows[row];
    // Invalid input warns and keeps the stored value. The queued redraw then restores the cell
    // text from m_rows.
    const QString text = DBGrid1->item(row, col)->text().trimmed();
    const Money before = r.vltotal();
    if (col == ColPgto) {
        const QDate d = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid()) warn(this, QStringLiteral("Data inválida: use dd/mm/aaaa"));
        else r.dtpgto = d;
    } else if (col == ColAcresc) {
        Money v;
        if (!Money::parse(text, &v)) warn(this, QStringLiteral("Valor inválido"));
        else r.vlacresc = v;
    } else if (col == ColBanco) {
        // Bank text is cut to its first seven characters.
        r.banco = text.left(7);
    }
    // For a marked row the total moves by the change. For example, a row going from 100,00 to
    // 112,50 adds 12,50.
    if (r.imp == QLatin1String("S")) m_vltotal += r.vltotal() - before;
    // Redrawn after the editor has closed.
    QMetaObject::invokeMethod(this, [this] { fillGrid(); showTotal(); }, Qt::QueuedConnection);
}

void TFrmReneg::showTotal() { Total->setText(m_vltotal.toDisplay()); }

// Unlocks the customer field and empties the rows and total. The notes grids are not reloaded
// here.
void TFrmReneg::BtnLimpaCliClick() {
    DBCF->clear();
    LblCF->clear();
    LblAtendente->clear();
    DBCF->setEnabled(true);
    BtnCF->setEnabled(true);
    SPCCRED->hide();
    MemoNova->clear();
    PG->setCurrentWidget(TabBoletos);
    m_cliforn.clear();
    m_nome.clear();
    m_rows.clear();
    m_vltotal = Money();
    fillGrid();
    showTotal();
}

// Rows with committed customer credit cannot be marked.
void TFrmReneg::ToggleMark(int row) {
    if (row < 0 || row >= m_rows.size()) return;
    RenegRow& r = m_rows[row];
    if (TemCreditoEmpenhado(m_ctx.db(), r)) {
        warn(this, kMsgCreditoEmpenhado);
        return;
    }
    // Rows with imp "I" are reprinted only after confirmation.
    if (r.imp == QLatin1String("I") &&
        !core::askYesNo(this, QStringLiteral("Atenção!"), QStringLiteral("Deseja reimprimir este boleto?.\n")))
        return;
    // Any value other than "S" becomes "S" and adds the row's total. "S" becomes empty and
    // subtracts it, so a confirmed "I" row, once unmarked, does not return to "I".
    if (r.imp != QLatin1String("S")) {
        r.imp = QStringLiteral("S");
        m_vltotal += r.vltotal();
    } else {
        r.imp.clear();
        m_vltotal -= r.vltotal();
    }
    fillGrid();
    showTotal();
}

void TFrmReneg::BtnTodosClick() {
    if (m_rows.isEmpty()) return;
    const bool mark = BtnTodos->text() == QLatin1String("&Todos");
    m_vltotal = Money();
    for (RenegRow& r : m_rows) {
        // Rows whose instalment number is not a positive number, such as "0", are left as they are
        // and not added to the new total.
        if (r.compl_.toInt() <= 0) continue;
        r.imp = mark ? QStringLiteral("S") : QString();
        if (mark) m_vltotal += r.vltotal();
    }
    BtnTodos->setText(mark ? QStringLiteral("&Desmarca") : QStringLiteral("&Todos"));
    fillGrid();
    showTotal();
}

void TFrmReneg::BtnJurosClick() {
    const int row = DBGrid1->currentRow();
    if (row < 0 || row >= m_rows.size()) return;
    RenegRow& r = m_rows[row];
    // Rates are taken from the first slip account.
    const SlipRates rates = FirstSlipAccountRates(m_ctx.db());
    const QDate server = m_ctx.clock().pegaData();
    TFrmJuros f(m_ctx, this);
    f.DBData->setDate(InterestBaseDate(r));
    f.DBValor->setValue(InterestBaseValue(r));
    f.DBValor->setReadOnly(true);
    // The settlement date is the later of the server date and the row's payment date.
    f.DBDtBaixa->setDate(server > r.dtpgto ? server : r.dtpgto);
    f.setRates(rates.juros, rates.multa);
    if (runJuros(f) != QDialog::Accepted) return;
    // Interest over 29 days past the due date only warns. The values below are applied anyway.
    if (r.dtvencto.isValid() && r.dtvencto.daysTo(QDate::currentDate()) > 29)
        warn(this, QStringLiteral("Boleto com data superior a 29 dias do vencimento original\n"
                                  "Utilize Acordo para alterar a parcela e gerar novo boleto."));
    const Money before = r.vltotal();
    r.dtvencto = f.DBData->date();
    r.dtpgto = f.DBDtBaixa->date();
    r.vlpgto = core::RoundValue(f.vlPgto(), -2);
    // The increase is the rounded paid value minus the base value. For example, 103,40 paid on
    // 100,00 gives 3,40.
    r.vlacresc = core::RoundValue(r.vlpgto - r.vlvencto, -2);
    r.ret = 0;
    // Setting rem to 1 makes BtnImpClick refuse this row when it is already at the bank.
    r.rem = 1;
    if (r.imp == QLatin1String("S")) m_vltotal += r.vltotal() - before;
    fillGrid();
    showTotal();
}

void TFrmReneg::BtnJurosCliClick() {
    if (m_rows.isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const SlipRates rates = FirstSlipAccountRates(m_ctx.db());
    const QDate server = m_ctx.clock().pegaData();
    // Applies interest to every row, marked or not. The total changes only for marked rows.
    for (RenegRow& r : m_rows) {
        const Money before = r.vltotal();
        ApplyInterest(r, server, rates);
        if (r.imp == QLatin1String("S")) m_vltotal += r.vltotal() - before;
    }
    fillGrid();
    DBGrid1->setCurrentCell(0, 0);
    showTotal();
    QApplication::restoreOverrideCursor();
}

void TFrmReneg::BtnAcordoClick() {
    if (m_rows.isEmpty()) return;
    const RenegRow* model = nullptr;
    // The first marked row supplies the order number for the agreement dialog. Any marked row
    // whose movfin record is nominal "UNICA" aborts with a warning.
    for (const RenegRow& r : m_rows) {
        if (r.imp != QLatin1String("S")) continue;
        if (!model) model = &r;
        const QString nominal = m_ctx.db().scalar(QStringLiteral("SELECT nominal FROM movfin WHERE nreg = :n"),
                                                  {{QStringLiteral(":n"), r.nregExt}}).toString().trimmed();
        if (nominal == QLatin1String("UNICA")) {
            warn(this, kMsgParcelaUnica);
            return;
        }
    }
    if (!model) {
        warn(this, QStringLiteral("Marque as parcelas do acordo"));
        return;
    }
    // The dialog validates the new instalments against the current marked total.
    TFrmFatPos f(m_ctx, m_vltotal, model->nped, this);
    if (runAcordo(f) != QDialog::Accepted) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // On error the cursor is restored before the warning is shown. On success, notes and rows
        // are reloaded, and Filtrar resets the marked total.
        SaveAgreement(m_ctx, m_cliforn, LblCF->text(), m_rows, f.rows());
    } catch (const core::UserMessageError& e) {
        QApplication::restoreOverrideCursor();
        warn(this, e.message());
        return;
    }
    loadNotes();
    QApplication::restoreOverrideCursor();
    Filtrar();
}

}  // namespace zc::finance
