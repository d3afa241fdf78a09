/*
 * Runs a two-page wizard for issuing bank slips. Page one searches receivables by period, date
 * kind, person type, reprint flag and remittance file, and shows them in Grid1. Agrupar turns them
 * into lines with AgrupaBoletos and opens page two, where the user picks an account and marks
 * lines; the marked count and sum live in m_qtde and m_valor. Print, email, record, remittance and
 * report all work on the marked lines, and every path but the report ends in finishRun. Accounts,
 * the print layout and the slip engine are loaded on the first show.
 */
#include "boletos/forms/FrmBol.h"

#include "boletos/forms/FrmEmailBol.h"
#include "core/MachineRoutines.h"
#include "core/TextRoutines.h"

#include "boletos/FrmUtilBoletos.h"
#include "boletos/OrderSlips.h"
#include "boletos/SlipRemittance.h"
#include "boletos/component/print/BoletoFCFortes.h"
#include "boletos/forms/FrmGravaRemessa.h"
#include "boletos/forms/FrmRelBol.h"
#include "boletos/forms/FrmRemessaBase.h"
#include "boletos/forms/SlipFormSupport.h"
#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/UserMessageError.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zc::boletos {

// m_booklet picks the booklet variant; it sets the title, the page-two column widths and the
// layout name passed to IssueSlips.
TFrmBol::TFrmBol(core::AppContext& ctx, bool booklet, QWidget* parent) : core::TFrmPerg(ctx, parent), m_booklet(booklet) {
    setObjectName(QStringLiteral("FrmBol"));
    setWindowTitle(booklet ? QStringLiteral("Carnê - Boleto Bancário") : QStringLiteral("Boleto Bancário"));
    resize(900, 560);
    LblEtapa = new QLabel(QStringLiteral("Etapa 1 - Agrupar Boletos"), content());
    QFont f = LblEtapa->font();
    f.setBold(true);
    LblEtapa->setFont(f);
    Pages = new QStackedWidget(content());
    auto* lay = new QVBoxLayout(content());
    lay->addWidget(LblEtapa);
    lay->addWidget(Pages, 1);

    // Step 1
    auto* p1 = new QWidget(Pages);
    DtIni = new core::DateEdit(p1);
    DtIni->setObjectName(QStringLiteral("DtIni"));
    DtFim = new core::DateEdit(p1);
    DtFim->setObjectName(QStringLiteral("DtFim"));
    const QDate today = ctx.clock().pegaData();
    // The default search period runs from 15 days before the application clock's date up to that
    // date.
    DtIni->setDate(today.addDays(-15));
    DtFim->setDate(today);
    TpData = new QComboBox(p1);
    TpData->setObjectName(QStringLiteral("TpData"));
    TpData->addItems({QStringLiteral("Data de Emissão"), QStringLiteral("Vencimento")});
    CkTodos = new QCheckBox(QStringLiteral("Mostrar todos"), p1);
    CkTodos->setObjectName(QStringLiteral("CkTodos"));
    CkReimp = new QCheckBox(QStringLiteral("Reimpressão"), p1);
    CkReimp->setObjectName(QStringLiteral("CkReimp"));
    EdtArq = new QLineEdit(p1);
    EdtArq->setObjectName(QStringLiteral("EdtArq"));
    Pessoa = new QComboBox(p1);
    Pessoa->setObjectName(QStringLiteral("Pessoa"));
    Pessoa->addItems({QStringLiteral("Ambas"), QStringLiteral("Física"), QStringLiteral("Jurídica")});
    Grid1 = new core::QueryGrid(p1);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setSearchVisible(false);
    // These column keys must match the RowSet column names built in BtnFiltrarClick, or the cells
    // stay empty.
    Grid1->setColumns({SlipGridColumn("GRUPO", "#", 40), SlipGridColumn("NOME", "Cliente", 220),
                       SlipGridColumn("DTLCTO", "Lançamento", 80, report::Format::Date),
                       SlipGridColumn("DTPGTO", "Vencimento", 80, report::Format::Date), SlipGridColumn("NPED", "Pedido", 60),
                       SlipGridColumn("NF", "NFiscal", 60), SlipGridColumn("VLPGTO", "Valor", 90, report::Format::Money)});
    BtnFiltrar = new QPushButton(QStringLiteral("&Filtrar"), p1);
    BtnFiltrar->setObjectName(QStringLiteral("BtnFiltrar"));
    BtnAgrupar = new QPushButton(QStringLiteral("&Agrupar"), p1);
    BtnAgrupar->setObjectName(QStringLiteral("BtnAgrupar"));
    BtnAgrupar->setEnabled(false);
    auto* row1 = new QHBoxLayout;
    row1->addWidget(new QLabel(QStringLiteral("Período:"), p1));
    row1->addWidget(DtIni);
    row1->addWidget(new QLabel(QStringLiteral("até"), p1));
    row1->addWidget(DtFim);
    row1->addWidget(TpData);
    row1->addWidget(CkTodos);
    row1->addWidget(CkReimp);
    auto* row2 = new QHBoxLayout;
    row2->addWidget(new QLabel(QStringLiteral("Arquivo Remessa"), p1));
    row2->addWidget(EdtArq);
    row2->addWidget(new QLabel(QStringLiteral("Pessoa"), p1));
    row2->addWidget(Pessoa);
    row2->addStretch();
    row2->addWidget(BtnFiltrar);
    row2->addWidget(BtnAgrupar);
    auto* l1 = new QVBoxLayout(p1);
    l1->addLayout(row1);
    l1->addLayout(row2);
    l1->addWidget(Grid1, 1);
    Pages->addWidget(p1);

    // Step 2
    auto* p2 = new QWidget(Pages);
    CbBanco = new QComboBox(p2);
    CbBanco->setObjectName(QStringLiteral("CbBanco"));
    LblBanco = new QLabel(p2);
    LblBanco->setObjectName(QStringLiteral("LblBanco"));
    Grid2 = new core::QueryGrid(p2);
    Grid2->setObjectName(QStringLiteral("Grid2"));
    Grid2->setSearchVisible(false);
    Memo = new QPlainTextEdit(p2);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setMaximumHeight(60);
    LblQtde = new QLabel(QStringLiteral("Qtde: 0"), p2);
    LblQtde->setObjectName(QStringLiteral("LblQtde"));
    LblValor = new QLabel(QStringLiteral("Valor: 0,00"), p2);
    LblValor->setObjectName(QStringLiteral("LblValor"));
    BtnTodos = new QPushButton(QStringLiteral("&Todos"), p2);
    BtnTodos->setObjectName(QStringLiteral("BtnTodos"));
    auto* bank = new QHBoxLayout;
    bank->addWidget(new QLabel(QStringLiteral("Banco"), p2));
    bank->addWidget(CbBanco);
    bank->addWidget(LblBanco, 1);
    auto* foot = new QHBoxLayout;
    foot->addWidget(BtnTodos);
    foot->addWidget(new QLabel(QStringLiteral("Instruções:"), p2));
    foot->addWidget(Memo, 1);
    foot->addWidget(LblQtde);
    foot->addWidget(LblValor);
    auto* l2 = new QVBoxLayout(p2);
    l2->addLayout(bank);
    l2->addWidget(Grid2, 1);
    l2->addLayout(foot);
    Pages->addWidget(p2);

    // The standard OK/Cancel buttons are replaced by the wizard's own buttons in Panel1's row.
    BtnOK->hide();
    BtnCancelar->hide();
    auto* buttons = static_cast<QHBoxLayout*>(Panel1->layout());
    const auto button = [this, buttons](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, Panel1);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        // Each new button is inserted ahead of the layout's last item, so the buttons appear in
        // creation order before that item.
        buttons->insertWidget(buttons->count() - 1, b);
        return b;
    };
    BtnVoltar = button("BtnVoltar", QStringLiteral("&Voltar"));
    BtnEmail = button("BtnEmail", QStringLiteral("&Email"));
    BtnRelatorio = button("BtnRelatorio", QStringLiteral("&Relatório"));
    BtnImprimir = button("BtnImprimir", QStringLiteral("&Imprimir"));
    BtnGravar = button("BtnGravar", QStringLiteral("&Gravar"));
    BtnRemessa = button("BtnRemessa", QStringLiteral("Re&messa"));
    BtnSair = button("BtnSair", QStringLiteral("&Sair"));
    // On page one only Sair is visible; BtnAgruparClick and BtnVoltarClick switch the others on
    // and off.
    for (QPushButton* b : {BtnVoltar, BtnEmail, BtnRelatorio, BtnImprimir, BtnGravar, BtnRemessa}) b->setVisible(false);

    connect(BtnFiltrar, &QPushButton::clicked, this, [this] { BtnFiltrarClick(); });
    connect(BtnAgrupar, &QPushButton::clicked, this, [this] { BtnAgruparClick(); });
    connect(BtnVoltar, &QPushButton::clicked, this, [this] { BtnVoltarClick(); });
    connect(BtnTodos, &QPushButton::clicked, this, [this] { BtnTodosClick(); });
    connect(BtnImprimir, &QPushButton::clicked, this, [this] { BtnImprimirClick(); });
    connect(BtnGravar, &QPushButton::clicked, this, [this] { BtnGravarClick(); });
    connect(BtnRelatorio, &QPushButton::clicked, this, [this] { BtnRelatorioClick(); });
    connect(BtnRemessa, &QPushButton::clicked, this, [this] { BtnRemessaClick(); });
    connect(BtnEmail, &QPushButton::clicked, this, [this] { BtnEmailClick(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::close);
    // Activating a row in Grid2 flips that line's mark.
    connect(Grid2, &core::QueryGrid::activated, this, [this](int r) { toggle(r); });
    // Changing the account refreshes the bank label and throws away the instructions text. When
    // the account's diasprot is above zero, the text is refilled with a protest line; for example,
    // diasprot 5 gives "SUJEITO A PROTESTO APÓS 5 DIAS DO VENCIMENTO.".
    connect(CbBanco, &QComboBox::currentIndexChanged, this, [this](int) {
        const std::optional<SlipAccount> a = chosenAccount();
        LblBanco->setText(a ? a->nome + QStringLiteral("   Conta: ") + a->conta : QString());
        Memo->clear();
        if (a && a->diasprot > 0)
            Memo->setPlainText(QStringLiteral("SUJEITO A PROTESTO APÓS %1 DIAS DO VENCIMENTO.").arg(a->diasprot));
    });
    // A changed criterion closes the last result.
    for (QComboBox* c : {TpData, Pessoa})
        connect(c, &QComboBox::currentIndexChanged, this, [this](int) {
            // This clears the result and disables Agrupar, so grouping can't run on rows found
            // under the old criteria. Only these two combo boxes do this; the dates and check
            // boxes do not.
            m_slips.clear();
            Grid1->setRows(report::RowSet());
            BtnAgrupar->setEnabled(false);
        });
}

TFrmBol::~TFrmBol() = default;

void TFrmBol::showEvent(QShowEvent* e) {
    core::TFrmPerg::showEvent(e);
    // mailAccount is checked again on every show, and Email is enabled only while it is set.
    BtnEmail->setEnabled(bool(mailAccount));
    // m_engine is created last, so it serves as the "already loaded" flag and the rest runs only
    // on the first show.
    if (m_engine) return;
    m_accounts = SlipAccountsOfBranch(m_ctx.db(), m_ctx.session().vFilial);
    {
        // Signals are blocked while the list is filled, so the index handler doesn't fire for each
        // item. The leading empty item, with empty data, means no account is chosen.
        const QSignalBlocker block(CbBanco);
        CbBanco->addItem(QString(), QString());
        for (const SlipAccount& a : m_accounts) CbBanco->addItem(a.codigo + QStringLiteral(" - ") + a.nome, a.codigo);
    }
    // With exactly one account it is preselected. This happens after the blocker ends, so the
    // handler fills the bank label and the instructions.
    if (m_accounts.size() == 1) CbBanco->setCurrentIndex(1);
    m_layout = std::make_unique<TRIRiBoletoFCFortes>();
    // The engine takes the layout by reference, so the layout must be built first.
    m_engine = std::make_unique<TFrmUtilBoletos>(m_ctx, *m_layout);
}

std::optional<SlipAccount> TFrmBol::chosenAccount() const {
    // The isEmpty test keeps the blank first entry from matching any account. A matching account
    // is returned by value.
    const QString codigo = CbBanco->currentData().toString();
    for (const SlipAccount& a : m_accounts)
        if (!codigo.isEmpty() && a.codigo == codigo) return a;
    return std::nullopt;
}

void TFrmBol::BtnFiltrarClick() {
    RunSearch s;
    s.first = DtIni->date();
    s.last = DtFim->date();
    s.byDueDate = TpData->currentIndex() == 1;
    s.showAll = CkTodos->isChecked();
    s.reprint = CkReimp->isChecked();
    s.pessoa = Pessoa->currentIndex();
    s.remFile = EdtArq->text();
    s.filial = m_ctx.session().vFilial;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // When ran is false the search did not complete, so the grid and the Agrupar button are left
    // as they were.
    const bool ran = RunSlipAction(this, [&] { m_slips = FindRunSlips(m_ctx.db(), s); });
    QApplication::restoreOverrideCursor();
    if (!ran) return;
    // FiltraBoletos' answer decides whether Agrupar is enabled and whether the "no slips in
    // period" warning is shown.
    const bool found = FiltraBoletos(m_slips, true);
    report::RowSet rs({QStringLiteral("GRUPO"), QStringLiteral("NOME"), QStringLiteral("DTLCTO"), QStringLiteral("DTPGTO"),
                       QStringLiteral("NPED"), QStringLiteral("NF"), QStringLiteral("VLPGTO")});
    for (const RunSlip& r : m_slips)
        rs.addRow(QVector<QVariant>{r.runGroup, r.r.nome, r.r.dtlcto, r.r.dtpgto, r.r.nped, r.r.nf > 0 ? QVariant(r.r.nf) : QVariant(),
                                    QVariant::fromValue(r.r.vlpgto)});
    Grid1->setRows(rs);
    BtnAgrupar->setEnabled(found);
    if (!found) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), kMsgSemBoletosPeriodo);
        return;
    }
    if (!EdtArq->text().trimmed().isEmpty()) {
        BtnAgruparClick();
        m_qtde = 0;
        BtnTodosClick();
    }
}

void TFrmBol::BtnAgruparClick() {
    m_lines = AgrupaBoletos(m_slips, m_booklet);
    m_qtde = 0;
    m_valor = Money();
    BtnTodos->setText(QStringLiteral("&Todos"));
    // In booklet mode the client column is widened and the description column is given width 0.
    Grid2->setColumns({SlipGridColumn("GRUPO", "#", 40), SlipGridColumn("CLIENTE", "Cliente", m_booklet ? 370 : 200),
                       SlipGridColumn("DESCR", "Descrição", m_booklet ? 0 : 200), SlipGridColumn("NDOCTO", "Nr Docto", 90),
                       SlipGridColumn("DTVENCTO", "Vencimento", 80, report::Format::Date),
                       SlipGridColumn("VALOR", "Valor", 90, report::Format::Money), SlipGridColumn("IMP", "Imp", 30)});
    showLines();
    LblEtapa->setText(QStringLiteral("Etapa 2 - Imprimir/Remessa/Gravar Boletos"));
    Pages->setCurrentIndex(1);
    // Pessoa is hidden on page two and shown again by BtnVoltarClick.
    Pessoa->hide();
    for (QPushButton* b : {BtnVoltar, BtnEmail, BtnRelatorio, BtnImprimir, BtnGravar, BtnRemessa}) b->setVisible(true);
}

void TFrmBol::BtnVoltarClick() {
    LblEtapa->setText(QStringLiteral("Etapa 1 - Agrupar boletos"));
    Pages->setCurrentIndex(0);
    Pessoa->show();
    for (QPushButton* b : {BtnVoltar, BtnEmail, BtnRelatorio, BtnImprimir, BtnGravar, BtnRemessa}) b->setVisible(false);
}

void TFrmBol::showLines() {
    // The selected row is remembered across the rebuild and restored only if it still falls within
    // the line list.
    const int current = Grid2->currentRow();
    report::RowSet rs({QStringLiteral("GRUPO"), QStringLiteral("CLIENTE"), QStringLiteral("DESCR"), QStringLiteral("NDOCTO"),
                       QStringLiteral("DTVENCTO"), QStringLiteral("VALOR"), QStringLiteral("IMP")});
    for (const RunLine& l : m_lines)
        rs.addRow(QVector<QVariant>{l.grupo > 0 ? QVariant(l.grupo) : QVariant(), l.cliente, l.descr, l.ndocto, l.dtvencto,
                                    QVariant::fromValue(l.valor), l.marked ? QStringLiteral("X") : QString()});
    Grid2->setRows(rs);
    if (current >= 0 && current < m_lines.size()) Grid2->setCurrentRow(current);
    LblQtde->setText(QStringLiteral("Qtde: ") + SlipCount(m_qtde));
    LblValor->setText(QStringLiteral("Valor: ") + SlipTotal(m_valor.toDouble()));
}

void TFrmBol::toggle(int line) {
    if (line < 0 || line >= m_lines.size()) return;
    RunLine& l = m_lines[line];
    l.marked = !l.marked;
    // The totals are kept incrementally rather than recounted. For example, with 2 lines marked
    // totalling 250,00, marking a line of 100,00 gives 3 and 350,00.
    m_qtde += l.marked ? 1 : -1;
    m_valor += l.marked ? l.valor : -l.valor;
    showLines();
}

void TFrmBol::BtnTodosClick() {
    const bool all = BtnTodos->text() == QLatin1String("&Todos");
    m_qtde = 0;
    m_valor = Money();
    for (RunLine& l : m_lines) {
        l.marked = all;
        if (all) {
            ++m_qtde;
            m_valor += l.valor;
        }
    }
    BtnTodos->setText(all ? QStringLiteral("&Desm") : QStringLiteral("&Todos"));
    showLines();
}

bool TFrmBol::needMarkedAndAccount() {
    // With nothing marked this returns false without any message.
    if (m_qtde <= 0) return false;
    const std::optional<SlipAccount> a = chosenAccount();
    if (!a) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("Selecione o Banco/Carteira antes de continuar"));
        CbBanco->setFocus();
        return false;
    }
    // The check reads obs from the base table. When its second character (mid(1,1)) is "A", an
    // empty account number is accepted; for example, an obs starting "XA" passes even though conta
    // is blank.
    const QString obs = m_ctx.db().scalar(QStringLiteral("SELECT obs FROM base")).toString();
    if (obs.mid(1, 1) != QLatin1String("A") && a->conta.trimmed().isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("Entre em Utilitários / Setup de Boletos\re inclua a conta para este banco."));
        return false;
    }
    return true;
}

void TFrmBol::finishRun() {
    m_qtde = 0;
    m_valor = Money();
    close();
}

void TFrmBol::BtnImprimirClick() {
    if (!needMarkedAndAccount()) return;
    // needMarkedAndAccount has just confirmed an account is chosen, so dereferencing the result
    // here is valid.
    const SlipAccount a = *chosenAccount();
    // Accounts with tipoimp "B" have the bank print the slips, so printing here is refused and the
    // user is pointed to Remessa.
    if (a.tipoimp == QLatin1String("B")) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("Os boletos serão impressos pelo banco. Utilize o botão Remessa."));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool done = RunSlipAction(this, [&] {
        // Groups become receivables first, so each printed slip stands for one.
        RecordRunLines(m_ctx, a, m_lines, m_slips, true);
        QList<SlipRow> rows = MarkedReceivables(m_ctx.db(), m_lines);
        // One run per customer: each one's slips carry its own payer.
        while (!rows.isEmpty()) {
            const QString cf = rows.first().cliforn;
            QList<SlipRow> own;
            for (qsizetype i = rows.size() - 1; i >= 0; --i)
                if (rows[i].cliforn == cf) own.prepend(rows.takeAt(i));
            const std::optional<core::Party> customer = core::OpenCustomerByCode(m_ctx.db(), QStringLiteral("C"), cf);
            // A throw here ends the whole action: customers already issued stay issued, done is
            // false, and the form stays open.
            if (!customer) throw core::UserMessageError(QStringLiteral("O cliente %1 não foi encontrado.").arg(cf));
            IssueSlips(m_ctx, *m_engine, a, *customer, own,
                       {QStringLiteral("Imprimir"), m_booklet ? QStringLiteral("Carnê") : QStringLiteral("Padrão"),
                        Memo->toPlainText(), QString()});
        }
    });
    QApplication::restoreOverrideCursor();
    if (done) finishRun();
}

void TFrmBol::BtnEmailClick() {
    // Email does nothing without a mail account or without marked lines and a valid account.
    if (!mailAccount || !needMarkedAndAccount()) return;
    const SlipAccount a = *chosenAccount();
    if (a.tipoimp == QLatin1String("B")) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("Os boletos serão impressos/enviados pelo banco. Utilize o botão Remessa."));
        return;
    }
    net::MailAccount account;
    QList<SlipMailRow> mail;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool done = RunSlipAction(this, [&] {
        account = mailAccount();
        RecordRunLines(m_ctx, a, m_lines, m_slips, true);
        QList<SlipRow> rows = MarkedReceivables(m_ctx.db(), m_lines);
        const QString folder = m_ctx.session().Dirdados + QStringLiteral("boletos/");
        core::ForceDirectory(folder);
        // One PDF per customer, named after it.
        while (!rows.isEmpty()) {
            const QString cf = rows.first().cliforn;
            QList<SlipRow> own;
            for (qsizetype i = rows.size() - 1; i >= 0; --i)
                if (rows[i].cliforn == cf) own.prepend(rows.takeAt(i));
            const std::optional<core::Party> customer = core::OpenCustomerByCode(m_ctx.db(), QStringLiteral("C"), cf);
            if (!customer) throw core::UserMessageError(QStringLiteral("O cliente %1 não foi encontrado.").arg(cf));
            // Each customer's PDF is written to the "boletos" folder under Dirdados, named after
            // the customer.
            const QString file = core::SafeFileName(customer->nome.trimmed()) + QStringLiteral(".PDF");
            const QString written =
                IssueSlips(m_ctx, *m_engine, a, *customer, own,
                           {QStringLiteral("PDF"), m_booklet ? QStringLiteral("Carnê") : QStringLiteral("Padrão"),
                            Memo->toPlainText(), folder + file});
            SlipMailRow r;
            r.codigo = cf;
            r.nome = customer->nome.trimmed();
            // The slip e-mail address (emailbol) is preferred; the general e-mail is used when it
            // is blank.
            r.assin = customer->emailbol.trimmed().isEmpty() ? customer->email.trimmed() : customer->emailbol.trimmed();
            // The row records the name of the file IssueSlips actually wrote, falling back to the
            // planned name when it returns an empty path.
            r.endereco = written.isEmpty() ? file : QFileInfo(written).fileName();
            r.nped = int(own.size());
            AddSlipMailRow(m_ctx.db(), r);
            mail << r;
        }
    });
    QApplication::restoreOverrideCursor();
    if (!done) return;
    // The mail list opens only after every PDF is written, and the wizard closes once it is
    // dismissed, whatever the user did there.
    TFrmEmailBol list(m_ctx, account, mail, this);
    list.exec();
    finishRun();
}

void TFrmBol::BtnGravarClick() {
    if (!needMarkedAndAccount()) return;
    if (!core::askYesNo(this, QStringLiteral("Atenção!"),
                        QStringLiteral("Utilize esta rotina somente para gravar numeração de boletos\rque não foram "
                                       "impressos pelo sistema. Continuar?")))
        return;
    const SlipAccount a = *chosenAccount();
    // Gravar only records the numbering of the marked lines, calling RecordRunLines without the
    // extra argument the other actions pass; it issues no slips.
    if (RunSlipAction(this, [&] { RecordRunLines(m_ctx, a, m_lines, m_slips); })) finishRun();
}

void TFrmBol::BtnRelatorioClick() {
    // The report is built from the marked lines in memory, with the period and account name in its
    // heading; nothing is written to the database.
    if (m_qtde <= 0) return;
    QList<SlipRow> rows;
    for (const RunLine& l : m_lines) {
        if (!l.marked) continue;
        SlipRow r;
        r.grupo = l.grupo;
        r.nome = l.cliente;
        r.descricao = l.descr;
        r.ndocto = l.ndocto;
        r.nrobanco = l.nrobanco;
        r.dtpgto = l.dtvencto;
        r.vlpgto = l.valor;
        rows << r;
    }
    const std::optional<SlipAccount> a = chosenAccount();
    const QString fmt = QStringLiteral("dd/MM/yyyy");
    const QString heading = QStringLiteral("Boletos: ") + DtIni->date().toString(fmt) + QStringLiteral(" a ") +
                            DtFim->date().toString(fmt) + (a ? QStringLiteral(" - ") + a->nome : QString());
    RunSlipAction(this, [&] {
        TFrmRelBol rel(m_ctx, windowTitle(), {heading}, rows);
        rel.preview(this);
    });
}

void TFrmBol::BtnRemessaClick() {
    if (m_qtde <= 0) return;
    const std::optional<SlipAccount> chosen = chosenAccount();
    QString why;
    // The bank driver is checked before the account: with no account an empty bank code is tested,
    // and the reason returned in why is shown.
    if (!TemDriverBoleto(chosen ? chosen->bank() : QString(), &why)) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), why);
        return;
    }
    if (!needMarkedAndAccount()) return;
    // chosen is non-empty here because needMarkedAndAccount passed.
    const SlipAccount a = *chosen;
    QList<SlipRow> rows;
    if (!RunSlipAction(this, [&] {
            RecordRunLines(m_ctx, a, m_lines, m_slips, true);
            rows = MarkedReceivables(m_ctx.db(), m_lines);
            // The engine is set up with an empty Party, since one remittance file covers every
            // customer; NumberSlips then numbers the rows.
            m_engine->CriaBoletos(QStringLiteral("Padrão"), a, core::Party());
            NumberSlips(m_ctx, *m_engine, rows);
        }))
        return;
    // The dialog receives the recorded rows, the instructions and the marked lines' total from
    // m_valor.
    TFrmGravaRemessa dialog(m_ctx, a, this);
    dialog.setWindowTitle(windowTitle() + QStringLiteral(" - Remessa"));
    dialog.setSlips(rows, Memo->toPlainText());
    dialog.PreencheTela(a.nome, int(rows.size()), m_valor.toDouble());
    // Cancelling leaves the wizard open without finishRun, even though the lines are already
    // recorded.
    if (dialog.exec() != QDialog::Accepted) return;
    RunSlipAction(this, [&] {
        // The report heading names the remittance file and its number, both taken from the
        // dialog's last run.
        TFrmRelBol rel(m_ctx, windowTitle(), {QStringLiteral("Arquivo de Remessa - ") + a.nome,
                                              dialog.lastRun().file + QStringLiteral(" - Arquivo: ") +
                                                  QString::number(dialog.lastRun().number)},
                       rows);
        rel.preview(this);
    });
    finishRun();
}

}  // namespace zc::boletos
