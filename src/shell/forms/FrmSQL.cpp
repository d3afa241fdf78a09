/*
 * A support SQL console dialog with two pages in PG: a password page and a statement page with the
 * statement box, the result grid and a status line. podeAbrir checks the user's right and, for a
 * non-administrator, the restricted connection; FormShow then chooses the page on every showing,
 * and administrators skip the password. Editar runs a query through SqlConsole and keeps the rows
 * in m_rows, which Planilha exports. Executar runs a statement and is enabled only for
 * administrators. F5 to F12 in the statement box press the matching buttons, and each close
 * through done clears the result because the same instance is shown again later.
 */
#include "shell/forms/FrmSQL.h"

#include "core/AppContext.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "platform/report/ReportError.h"
#include "shell/ExceptionTranslator.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace zc::shell {

namespace {

// Hourglass for the length of a statement, restored on every way out.
struct ConsoleWaitCursor {
    // The restore in the destructor runs on every exit from the scope, including when the
    // statement throws.
    ConsoleWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~ConsoleWaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Builds the console's uniform buttons; autoDefault is turned off so Enter inside the dialog does
// not press them.
QPushButton* consoleButton(QWidget* parent, const char* name, const QString& caption, const QString& hint) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    // At least the classic size, wider when the caption (with its picture) needs it.
    b->setMinimumSize(75, 25);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// m_console is built from the same context and does the access checks, password checks and
// statement execution for the form.
TFrmSQL::TFrmSQL(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx), m_console(ctx) {
    setObjectName(QStringLiteral("FrmSQL"));
    setWindowTitle(QStringLiteral("SQL"));
    resize(679, 454);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    PG = new QStackedWidget(this);
    outer->addWidget(PG);

    // Password page.
    Senha = new QWidget(PG);
    Senha->setObjectName(QStringLiteral("Senha"));
    auto* sl = new QVBoxLayout(Senha);
    sl->addStretch();
    auto* aviso = new QLabel(QStringLiteral("Atenção: Esta rotina é restrita ao pessoal técnico da Orvandel!"), Senha);
    QFont bold = aviso->font();
    bold.setBold(true);
    aviso->setFont(bold);
    aviso->setAlignment(Qt::AlignCenter);
    sl->addWidget(aviso);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(new QLabel(QStringLiteral("Senha:"), Senha));
    EdtSenha = new QLineEdit(Senha);
    EdtSenha->setObjectName(QStringLiteral("EdtSenha"));
    EdtSenha->setEchoMode(QLineEdit::Password);
    EdtSenha->setFixedWidth(121);
    EdtSenha->setToolTip(QStringLiteral("Digite a sua senha de acesso ao sistema"));
    row->addWidget(EdtSenha);
    BtnOK = new QPushButton(QStringLiteral("&OK"), Senha);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setFixedSize(40, 25);
    BtnOK->setDefault(true);
    row->addWidget(BtnOK);
    row->addStretch();
    sl->addLayout(row);
    sl->addStretch();
    PG->addWidget(Senha);

    // Statement page.
    Tab = new QWidget(PG);
    Tab->setObjectName(QStringLiteral("Tab"));
    auto* tl = new QVBoxLayout(Tab);
    tl->setContentsMargins(0, 0, 0, 0);
    pnlSQL = new QWidget(Tab);
    pnlSQL->setObjectName(QStringLiteral("pnlSQL"));
    // The panel starts at kMinPanel, 129 pixels; BitBtn1 and BitBtn2 change its height in steps of
    // 20 up to kMaxPanel.
    pnlSQL->setFixedHeight(kMinPanel);
    auto* pl = new QHBoxLayout(pnlSQL);
    auto* memoCol = new QVBoxLayout;
    auto* lblSql = new QLabel(QStringLiteral("SQL"), pnlSQL);
    lblSql->setFont(bold);
    memoCol->addWidget(lblSql);
    Memo1 = new QPlainTextEdit(pnlSQL);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->installEventFilter(this);
    memoCol->addWidget(Memo1);
    pl->addLayout(memoCol, 1);
    auto* pnlBotoes = new QWidget(pnlSQL);
    pnlBotoes->setObjectName(QStringLiteral("pnlBotoes"));
    pnlBotoes->setMinimumWidth(165);
    pnlBotoes->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* bl = new QGridLayout(pnlBotoes);
    btnEditar = consoleButton(pnlBotoes, "btnEditar", QStringLiteral("&Editar"), QStringLiteral("Editar consulta (F5)"));
    btnExecutar = consoleButton(pnlBotoes, "btnExecutar", QStringLiteral("E&xecutar"), QStringLiteral("Executar instrução (F6)"));
    btnPlanilha = consoleButton(pnlBotoes, "btnPlanilha", QStringLiteral("&Planilha"), QStringLiteral("Gerar planilha (F8)"));
    btnLimpar = consoleButton(pnlBotoes, "btnLimpar", QStringLiteral("&Limpar"), QStringLiteral("Limpar grade (F11)"));
    btnSair = consoleButton(pnlBotoes, "btnSair", QStringLiteral("&Sair"), QStringLiteral("Sair da rotina (F12)"));
    BitBtn1 = new QPushButton(QStringLiteral("&-"), pnlBotoes);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("&+"), pnlBotoes);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    for (QPushButton* b : {BitBtn1, BitBtn2}) {
        b->setMinimumSize(19, 17);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        b->setAutoDefault(false);
    }
    bl->addWidget(btnEditar, 0, 0);
    bl->addWidget(btnExecutar, 0, 1);
    bl->addWidget(btnPlanilha, 1, 1);
    bl->addWidget(btnLimpar, 2, 0);
    bl->addWidget(btnSair, 2, 1);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(BitBtn1);
    sizeRow->addWidget(BitBtn2);
    sizeRow->addStretch();
    bl->addLayout(sizeRow, 3, 0, 1, 2);
    bl->setRowStretch(4, 1);
    pl->addWidget(pnlBotoes);
    tl->addWidget(pnlSQL);
    DBGrid1 = new core::QueryGrid(Tab);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSearchVisible(false);
    // Result text in blue; the focused cell stands out in red and yellow.
    DBGrid1->view()->setStyleSheet(QStringLiteral("QTableView { color: blue; selection-background-color: red; "
                                                  "selection-color: yellow; }"));
    tl->addWidget(DBGrid1, 1);
    sttBar = new QLabel(Tab);
    sttBar->setObjectName(QStringLiteral("sttBar"));
    sttBar->setMinimumWidth(300);
    sttBar->setFrameShape(QFrame::StyledPanel);
    tl->addWidget(sttBar);
    PG->addWidget(Tab);

    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(btnEditar, &QPushButton::clicked, this, [this] { btnEditarClick(); });
    connect(btnExecutar, &QPushButton::clicked, this, [this] { btnExecutarClick(); });
    connect(btnPlanilha, &QPushButton::clicked, this, [this] { btnPlanilhaClick(); });
    connect(btnLimpar, &QPushButton::clicked, this, [this] { btnLimparClick(); });
    connect(btnSair, &QPushButton::clicked, this, [this] { btnSairClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });

    // The default file chooser returns an empty path on cancel, and btnPlanilhaClick treats an
    // empty path as a stop.
    SD = [this] {
        QFileDialog dlg(this, QStringLiteral("Gerar planilha"), QString(), QStringLiteral("excel (*.xlsx)"));
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setDefaultSuffix(QStringLiteral("xlsx"));
        return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty() ? dlg.selectedFiles().first() : QString();
    };
}

// m_access is read again on each call, so changes to the user's rights since the last opening are
// taken into account.
bool TFrmSQL::podeAbrir() {
    m_access = m_console.access();
    if (!m_access.allowed) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("O usuário não tem direito de acesso a esta rotina."));
        return false;
    }
    if (!m_access.admin) {
        // Without its restricted connection the console is not opened at all for this user.
        try {
            // The returned connection is discarded; this call only tests whether a connection can
            // be obtained. Only ConsoleRefused is caught here, so any other exception reaches the
            // caller.
            m_console.readerConnection();
        } catch (const ConsoleRefused& e) {
            core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), e.message());
            return false;
        }
    }
    return true;
}

void TFrmSQL::FormShow() {
    // The counter goes back to zero on each showing, so every opening gets three fresh password
    // tries.
    m_wrong = 0;
    m_access = m_console.access();
    EdtSenha->clear();
    // Administrators go straight to the statements; everybody else confirms his password first.
    if (m_access.admin) {
        PG->setCurrentWidget(Tab);
        Memo1->setFocus();
    } else {
        PG->setCurrentWidget(Senha);
        EdtSenha->setFocus();
    }
    // A non-administrator never has Executar enabled, and btnExecutarClick checks isEnabled as
    // well, so F6 and direct calls are blocked too.
    btnExecutar->setEnabled(m_access.admin);
}

void TFrmSQL::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // FormShow runs after the base class has shown the dialog, every time it is shown, because the
    // same instance is reused.
    FormShow();
}

bool TFrmSQL::onStatementPage() const { return PG->currentWidget() == Tab; }

void TFrmSQL::BtnOKClick() {
    // The right is checked as well, so a correct password alone does not open the statement page.
    // The box is cleared after every try; on the third wrong password m_wrong reaches 3 and the
    // dialog is rejected.
    if (m_access.allowed && m_console.verifyPassword(EdtSenha->text())) {
        PG->setCurrentWidget(Tab);
        Memo1->setFocus();
    } else {
        ++m_wrong;
    }
    EdtSenha->clear();
    if (m_wrong >= 3) reject();
}

QString TFrmSQL::currentStatement() const {
    // QTextCursor::selectedText separates lines with U+2029, so those are turned back into '\n'
    // before statementText chooses between the selection and the whole text.
    return SqlConsole::statementText(Memo1->toPlainText(), Memo1->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
}

void TFrmSQL::showError(const std::exception& e) {
    const QString text = SqlConsole::errorText(e);
    // An empty text from errorText means no message box is shown for that exception.
    if (!text.isEmpty()) core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"), text);
}

void TFrmSQL::btnEditarClick() {
    // The page check makes F5 and direct calls do nothing while the password page is showing.
    if (!onStatementPage() || Memo1->toPlainText().trimmed().isEmpty()) return;
    const QString sql = currentStatement();
    // The previous result is cleared first, so a failed or refused query leaves an empty grid
    // rather than stale rows.
    btnLimparClick();
    try {
        SqlConsole::QueryResult r;
        {
            ConsoleWaitCursor wait;
            r = m_console.query(sql);
        }
        if (!r.ok) {
            core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), r.message);
            return;
        }
        m_rows = r.rows;
        DBGrid1->setColumns({});
        DBGrid1->setRows(m_rows);
        // Columns as wide as what they hold (a very long text stops at half the grid's width).
        DBGrid1->view()->horizontalHeader()->setMaximumSectionSize(std::max(200, DBGrid1->width() / 2));
        DBGrid1->view()->resizeColumnsToContents();
        sttBar->setText(SqlConsole::countText(m_rows.rowCount()));
    } catch (const std::exception& e) {
        showError(e);
    }
}

void TFrmSQL::btnExecutarClick() {
    if (!onStatementPage() || !btnExecutar->isEnabled() || Memo1->toPlainText().trimmed().isEmpty()) return;
    const QString sql = currentStatement();
    int rows = -1;
    try {
        // The wait cursor is destroyed when the try block is left, so it is already restored when
        // showError runs in the handler.
        ConsoleWaitCursor wait;
        rows = m_console.execute(sql);
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    // Said on the status line and in a box, so a statement that changed nothing is noticed too.
    const QString done = SqlConsole::executedText(rows);
    sttBar->setText(QLatin1Char(' ') + done);
    core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Informação"), done);
}

void TFrmSQL::btnPlanilhaClick() {
    // m_rows is empty before any query, after Limpar, and after a failed Editar.
    if (m_rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Atenção"),
                          QStringLiteral("Não existem dados para gerar a planilha"));
        return;
    }
    // A null SD is handled like a cancelled dialog.
    const QString path = SD ? SD() : QString();
    if (path.isEmpty()) return;
    try {
        ConsoleWaitCursor wait;
        // Only ReportError is caught; any other exception leaves this method without either
        // message.
        SqlConsole::exportXlsx(m_rows, path);
    } catch (const report::ReportError&) {
        // Stops here: a file that was not written is never reported as generated.
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"), QStringLiteral("Não foi possível gravar o arquivo."));
        return;
    }
    core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Informação"), QStringLiteral("Planilha gerada com sucesso."));
}

void TFrmSQL::btnLimparClick() {
    // The empty RowSet is also what Planilha checks, so clearing disables the export until the
    // next query.
    m_rows = report::RowSet();
    DBGrid1->setRows(m_rows);
    sttBar->clear();
}

void TFrmSQL::btnSairClick() {
    btnLimparClick();
    reject();
}

void TFrmSQL::BitBtn1Click() {
    const int h = pnlSQL->maximumHeight();
    // The panel never shrinks below 129: at height 149 it becomes 129, and at 129 the check fails.
    // maximumHeight is read because setFixedHeight sets the minimum and the maximum to the same
    // value.
    if (h >= 130) pnlSQL->setFixedHeight(h - 20);
}

void TFrmSQL::BitBtn2Click() {
    const int h = pnlSQL->maximumHeight();
    // The panel grows from 309 to 329 (kMaxPanel) and then stops.
    if (h < kMaxPanel) pnlSQL->setFixedHeight(h + 20);
}

void TFrmSQL::done(int r) {
    // Each way of closing goes through done, including Sair, Esc, the third wrong password, and
    // the reject after a failed check, so the reused dialog always reopens with an empty grid.
    btnLimparClick();
    QDialog::done(r);
}

bool TFrmSQL::eventFilter(QObject* obj, QEvent* e) {
    if (obj == Memo1 && e->type() == QEvent::KeyPress) {
        QPushButton* b = nullptr;
        // F5 to F12 are consumed even when the matching button is disabled, so for a
        // non-administrator F6 does nothing and never reaches the editor. All other keys pass
        // through to the editor.
        switch (static_cast<QKeyEvent*>(e)->key()) {
        case Qt::Key_F5: b = btnEditar; break;
        case Qt::Key_F6: b = btnExecutar; break;
        case Qt::Key_F8: b = btnPlanilha; break;
        case Qt::Key_F11: b = btnLimpar; break;
        case Qt::Key_F12: b = btnSair; break;
        default: break;
        }
        if (b) {
            if (b->isEnabled()) b->click();
            return true;
        }
    }
    return QDialog::eventFilter(obj, e);
}

}  // namespace zc::shell
