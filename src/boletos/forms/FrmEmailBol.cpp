/*
 * Keeps the mail list of a slip run: AddSlipMailRow writes one customer's row into the maladir
 * work table, and TFrmEmailBol works on its own copy of such rows. In each row nf serves as the
 * status, and m_qtde counts the rows marked "S". toggle, BtnTodosClick and BtnEnviarClick each
 * change the statuses, keep m_qtde in step, and call showRows to redraw the grid and the counter.
 * BtnEnviarClick mails each marked row's PDF with one reused TFrmEmail and writes every resulting
 * status back to maladir.
 */
#include "boletos/forms/FrmEmailBol.h"

#include "boletos/forms/SlipFormSupport.h"
#include "core/AppContext.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "orders/forms/FrmEmail.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::boletos {

void AddSlipMailRow(db::Connection& db, const SlipMailRow& r) {
    // Name, address and file name are cut to 70, 60 and 100 characters; nf is stored as the row
    // holds it, "S" unless changed.
    db.execute(QStringLiteral("INSERT INTO maladir (codigo, nome, assin, endereco, nped, nf) VALUES (:c, :n, :a, :e, :q, :s)"),
               {{QStringLiteral(":c"), r.codigo},
                {QStringLiteral(":n"), r.nome.left(70)},
                {QStringLiteral(":a"), r.assin.left(60)},
                {QStringLiteral(":e"), r.endereco.left(100)},
                {QStringLiteral(":q"), r.nped},
                {QStringLiteral(":s"), r.nf}});
}

TFrmEmailBol::TFrmEmailBol(core::AppContext& ctx, net::MailAccount account, const QList<SlipMailRow>& rows, QWidget* parent)
    : core::TFrmPerg(ctx, parent), m_account(std::move(account)), m_rows(rows) {
    setObjectName(QStringLiteral("FrmEmailBol"));
    setWindowTitle(QStringLiteral("Boletos"));
    resize(640, 400);
    auto* head = new QLabel(QStringLiteral("Envio de Boletos por Email"), content());
    QFont f = head->font();
    f.setBold(true);
    head->setFont(f);
    Grid = new core::QueryGrid(content());
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setSearchVisible(false);
    Grid->setColumns({SlipGridColumn("CODIGO", "Código", 70), SlipGridColumn("NOME", "Nome", 220),
                      SlipGridColumn("ASSIN", "Email", 200), SlipGridColumn("NPED", "Qtde", 45), SlipGridColumn("IMP", "Imp", 40)});
    LblEnviar = new QLabel(content());
    LblEnviar->setObjectName(QStringLiteral("LblEnviar"));
    auto* lay = new QVBoxLayout(content());
    lay->addWidget(head);
    lay->addWidget(Grid, 1);
    lay->addWidget(LblEnviar);
    BtnOK->hide();
    BtnCancelar->setText(QStringLiteral("&Sair"));
    auto* buttons = static_cast<QHBoxLayout*>(Panel1->layout());
    // The caption starts at "&Desmarcar"; BtnTodosClick reads the caption to decide whether to
    // mark or unmark.
    BtnTodos = new QPushButton(QStringLiteral("&Desmarcar"), Panel1);
    BtnTodos->setObjectName(QStringLiteral("BtnTodos"));
    BtnEnviar = new QPushButton(QStringLiteral("&Enviar"), Panel1);
    BtnEnviar->setObjectName(QStringLiteral("BtnEnviar"));
    // Each button goes in just before BtnCancelar, whose index moves on, so the bar reads
    // Desmarcar, Enviar, Sair.
    for (QPushButton* b : {BtnTodos, BtnEnviar}) {
        b->setAutoDefault(false);
        buttons->insertWidget(buttons->indexOf(BtnCancelar), b);
    }
    // The starting count is the number of rows that came in marked "S".
    for (const SlipMailRow& r : m_rows)
        if (r.nf == QLatin1String("S")) ++m_qtde;
    connect(BtnTodos, &QPushButton::clicked, this, [this] { BtnTodosClick(); });
    connect(BtnEnviar, &QPushButton::clicked, this, [this] { BtnEnviarClick(); });
    connect(Grid, &core::QueryGrid::activated, this, [this](int r) { toggle(r); });
    showRows();
}

void TFrmEmailBol::showRows() {
    // Read before setRows, which replaces the grid's contents, so the selection can be put back
    // afterwards.
    const int current = Grid->currentRow();
    report::RowSet rs({QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("ASSIN"), QStringLiteral("NPED"),
                       QStringLiteral("IMP")});
    for (const SlipMailRow& r : m_rows) {
        // Any status other than S, E or R shows as an empty cell.
        const QString status = r.nf == QLatin1String("S")   ? QStringLiteral("Enviar")
                               : r.nf == QLatin1String("E") ? QStringLiteral("Enviado")
                               : r.nf == QLatin1String("R") ? QStringLiteral("Não enviado")
                                                            : QString();
        rs.addRow(QVector<QVariant>{r.codigo, r.nome, r.assin, r.nped, status});
    }
    Grid->setRows(rs);
    // The old row is selected again only while it is still in range.
    if (current >= 0 && current < m_rows.size()) Grid->setCurrentRow(current);
    LblEnviar->setText(QStringLiteral("Enviar: ") + QString::number(m_qtde));
}

void TFrmEmailBol::toggle(int row) {
    if (row < 0 || row >= m_rows.size()) return;
    SlipMailRow& r = m_rows[row];
    // Any status other than "S", including "E" and "R", becomes "S", so a row already sent can be
    // marked again. For example, with 3 marked, toggling an "E" row gives "S" and a count of 4.
    const bool mark = r.nf != QLatin1String("S");
    r.nf = mark ? QStringLiteral("S") : QString();
    m_qtde += mark ? 1 : -1;
    showRows();
}

void TFrmEmailBol::BtnTodosClick() {
    const bool all = BtnTodos->text() == QLatin1String("&Todos");
    for (SlipMailRow& r : m_rows) r.nf = all ? QStringLiteral("S") : QString();
    m_qtde = all ? int(m_rows.size()) : 0;
    BtnTodos->setText(all ? QStringLiteral("&Desmarcar") : QStringLiteral("&Todos"));
    showRows();
}

void TFrmEmailBol::BtnEnviarClick() {
    // With nothing marked, nothing is looked up or sent.
    if (m_qtde <= 0) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString company = m_ctx.db()
                                .scalar(QStringLiteral("SELECT nome FROM empresa WHERE filial = :f"),
                                        {{QStringLiteral(":f"), m_ctx.session().vFilial}})
                                .toString()
                                .trimmed();
    const QString folder = m_ctx.session().Dirdados + QStringLiteral("boletos/");
    int sent = 0;
    // One mail dialog is reused for every recipient; only the address, subject, body and
    // attachment are set again each time.
    orders::TFrmEmail mail(m_account, this);
    mail.MostraMsg = false;
    for (SlipMailRow& r : m_rows) {
        if (r.nf != QLatin1String("S")) continue;
        mail.Emailto->setText(r.assin);
        mail.EdAssunto->setText(QStringLiteral("Boleto ") + company);
        mail.Corpo_Boleto(m_ctx);
        mail.AnexoBoleto(folder + r.endereco);
        // A blank address counts as not sent, and EnviaEmail is not called for it.
        const bool ok = !r.assin.trimmed().isEmpty() && mail.EnviaEmail();
        r.nf = ok ? QStringLiteral("E") : QStringLiteral("R");
        if (ok) ++sent;
        // Each outcome is saved at once, matched by customer code and PDF name.
        m_ctx.db().runSql(QStringLiteral("UPDATE maladir SET nf = :s WHERE codigo = :c AND endereco = :e"),
                          {{QStringLiteral(":s"), r.nf}, {QStringLiteral(":c"), r.codigo}, {QStringLiteral(":e"), r.endereco}});
        showRows();
        // Redraws the grid after every mail; user input is excluded, so nothing can be toggled
        // during the loop.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    QApplication::restoreOverrideCursor();
    // m_qtde still holds the count from before the loop; for example, 5 marked with 3 sent gives
    // "Enviados: 3  Não Enviados: 2".
    core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"),
                      QStringLiteral("Emails Enviados: %1  Não Enviados: %2").arg(sent).arg(m_qtde - sent));
    // Every marked row became "E" or "R" in the loop, so the recount normally ends at 0.
    m_qtde = 0;
    for (const SlipMailRow& r : m_rows)
        if (r.nf == QLatin1String("S")) ++m_qtde;
    showRows();
}

}  // namespace zc::boletos
