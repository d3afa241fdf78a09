#include "finance/collection/forms/FrmCobrVinculacao.h"

#include "core/AppContext.h"
#include "core/UserMessageError.h"
#include "core/forms/FrmModRel.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "finance/collection/CollectionSheet.h"
#include "finance/collection/forms/CollectionCriteria.h"
#include "finance/collection/forms/CollectionScreenParts.h"
#include "finance/collection/forms/FrmCobrVincAt.h"
#include "finance/forms/FrmRMovCx.h"
#include "parties/SheetExport.h"
#include "platform/db/DbError.h"
#include "platform/report/ValueFormat.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::finance {

namespace {

// Trims each part, drops the blank ones and joins the rest with two spaces, so {" a ", "", "b"}
// gives "a  b".
QString joinNonEmpty(const QStringList& parts) {
    QStringList out;
    for (const QString& p : parts)
        if (!p.trimmed().isEmpty()) out << p.trimmed();
    return out.join(QStringLiteral("  "));
}

}  // namespace

TFrmCobrVinculacao::TFrmCobrVinculacao(core::AppContext& ctx, QWidget* parent) : TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmCobrVinculacao"));
    setWindowTitle(QStringLiteral("Vinculação de Cobrança"));
    LblProcesso->setText(QStringLiteral("Vinculação de Cobrança"));
    Criteria = new CollectionCriteria(ctx, criteria(), this,
                                      CollectionCriteria::DateKind | CollectionCriteria::Fpg | CollectionCriteria::Seller |
                                          CollectionCriteria::Customer | CollectionCriteria::Place | CollectionCriteria::AttendantField |
                                          CollectionCriteria::Person | CollectionCriteria::ShowLinked,
                                      {QStringLiteral("Vencimento"), QStringLiteral("Venda")});
    DBGrid1 = new core::QueryGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns({report::col(QStringLiteral("codigo"), QStringLiteral("Codigo"), 60), report::col(QStringLiteral("nome"), QStringLiteral("Nome")),
                         report::col(QStringLiteral("cidade"), QStringLiteral("Cidade"), 110), report::col(QStringLiteral("estado"), QStringLiteral("UF"), 30),
                         report::col(QStringLiteral("fj"), QStringLiteral("FJ"), 30), report::col(QStringLiteral("vendedor"), QStringLiteral("Vendedor"), 70),
                         report::col(QStringLiteral("valor"), QStringLiteral("Valor"), 80).money(),
                         report::col(QStringLiteral("atendente"), QStringLiteral("Atendente"), 80), report::col(QStringLiteral("marca"), QStringLiteral("Marca"), 40)});
    criteria()->addRow(DBGrid1);
    auto* totals = new QHBoxLayout;
    LblQtde = new QLabel(this);
    LblQtde->setObjectName(QStringLiteral("LblQtde"));
    LblTotal = new QLabel(this);
    LblTotal->setObjectName(QStringLiteral("LblTotal"));
    LblProc = new QLabel(this);
    LblProc->setObjectName(QStringLiteral("LblProc"));
    totals->addWidget(LblQtde);
    totals->addWidget(LblTotal);
    totals->addWidget(LblProc);
    criteria()->addRow(totals);

    auto button = [this](const char* name, const char* caption) { return AddPanelButton(Panel1, name, QString::fromUtf8(caption)); };
    BtnGravar = button("BtnGravar", "&Gravar");
    BtnVincular = button("BtnVincular", "&Vincular");
    BtnDistribuir = button("BtnDistribuir", "&Distribuir");
    BtnTodos = button("BtnTodos", "&Todos");
    BtnLimpar = button("BtnLimpar", "&Limpar");
    BtnFiltrar = button("BtnFiltrar", "&Filtrar");
    BtnImp->setText(QStringLiteral("&Relatório"));
    BtnVis->setText(QStringLiteral("&Planilha"));
    // Gravar becomes enabled only after Vincular or Distribuir changes links, and done() treats it
    // as the flag for unsaved changes.
    BtnGravar->setEnabled(false);
    connect(BtnFiltrar, &QPushButton::clicked, this, [this] { BtnFiltrarClick(); });
    connect(BtnLimpar, &QPushButton::clicked, this, [this] { BtnLimparClick(); });
    connect(BtnTodos, &QPushButton::clicked, this, [this] { BtnTodosClick(); });
    connect(BtnDistribuir, &QPushButton::clicked, this, [this] { BtnDistribuirClick(); });
    connect(BtnVincular, &QPushButton::clicked, this, [this] { BtnVincularClick(); });
    connect(BtnGravar, &QPushButton::clicked, this, [this] { BtnGravarClick(); });
    connect(DBGrid1, &core::QueryGrid::activated, this, [this](int row) { toggle(row); });
    // These are the default hooks: the report opens in preview and the sheet name comes from a
    // save dialog. An empty name makes BtnVisClick stop without writing.
    onReport = [this](core::TFrmModRel& rel) { rel.preview(this); };
    askFileName = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Planilha"), QString(), QStringLiteral("excel (*.xlsx)"));
    };
    // This must run after every widget exists because it touches Criteria, the buttons, the labels
    // and DBGrid1. It also draws the initial empty grid and the zero totals.
    BtnLimparClick();
    resize(900, 640);
}

void TFrmCobrVinculacao::MostraTotais() {
    // Shows the counters kept by the marking methods rather than a recount of m_rows, so they stay
    // right only while every mark change updates them.
    LblQtde->setText(QStringLiteral("Qtde: ") + report::formatValue(m_marked, report::Format::Integer));
    LblTotal->setText(QStringLiteral("Total: ") + m_markedTotal.toDisplay());
}

void TFrmCobrVinculacao::showRows() {
    report::RowSet rs({QStringLiteral("codigo"), QStringLiteral("nome"), QStringLiteral("cidade"), QStringLiteral("estado"), QStringLiteral("fj"),
                       QStringLiteral("vendedor"), QStringLiteral("valor"), QStringLiteral("atendente"), QStringLiteral("marca")});
    // Values are added in the same order as the names given to the RowSet and to DBGrid1, and a
    // marked row shows a check mark under Marca.
    for (const LinkRow& r : m_rows)
        rs.addRow({r.codigo, r.nome, r.cidade, r.estado, r.fj, r.vendedor, QVariant::fromValue(r.valor), r.atendente,
                   r.marca ? QStringLiteral("✔") : QString()});
    // The current row is read before setRows replaces the grid's rows. It is restored only when it
    // still indexes m_rows, so toggling keeps the cursor on the toggled line.
    const int current = DBGrid1->currentRow();
    DBGrid1->setRows(std::move(rs));
    if (current >= 0 && current < m_rows.size()) DBGrid1->setCurrentRow(current);
    MostraTotais();
}

void TFrmCobrVinculacao::BtnLimparClick() {
    m_rows.clear();
    m_listed = false;
    m_marked = 0;
    m_markedTotal = Money();
    // Clearing drops any links not yet saved without asking, and it disables Gravar so that
    // closing afterwards does not prompt.
    Criteria->clear();
    BtnGravar->setEnabled(false);
    BtnTodos->setText(QStringLiteral("&Todos"));
    showRows();
}

void TFrmCobrVinculacao::BtnFiltrarClick() {
    // An invalid period, as judged by periodOk, leaves the current list and its marks untouched.
    if (!Criteria->periodOk(this)) return;
    // A new listing replaces m_rows and resets the marks, the counters and Gravar. Links made on
    // the previous list and not saved are discarded without a prompt.
    m_rows = ListLinkCustomers(m_ctx, Criteria->filter());
    m_listed = true;
    m_marked = 0;
    m_markedTotal = Money();
    BtnGravar->setEnabled(false);
    BtnTodos->setText(QStringLiteral("&Todos"));
    showRows();
    if (m_rows.isEmpty())
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Não existem registros que atendem a estes critérios"));
}

void TFrmCobrVinculacao::toggle(int row) {
    // Indexes outside m_rows are ignored.
    if (row < 0 || row >= m_rows.size()) return;
    LinkRow& r = m_rows[row];
    r.marca = !r.marca;
    // Both counters move by this row's change alone. Marking a row of 150,00 when 2 rows are
    // marked for 300,00 gives 3 and 450,00, and unmarking it reverses this.
    m_marked += r.marca ? 1 : -1;
    m_markedTotal += r.marca ? r.valor : -r.valor;
    showRows();
}

void TFrmCobrVinculacao::BtnTodosClick() {
    // Does nothing before a Filtrar, since m_listed is set only there.
    if (!m_listed) return;
    const bool mark = BtnTodos->text() == QLatin1String("&Todos");
    m_marked = 0;
    m_markedTotal = Money();
    for (LinkRow& r : m_rows) {
        r.marca = mark;
        if (mark) {
            ++m_marked;
            m_markedTotal += r.valor;
        }
    }
    BtnTodos->setText(mark ? QStringLiteral("Des&marca") : QStringLiteral("&Todos"));
    showRows();
}

void TFrmCobrVinculacao::BtnDistribuirClick() {
    if (m_marked == 0) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Atenção!"), QStringLiteral("Marque os clientes que deseja vincular."));
        return;
    }
    if (!core::askYesNo(this, QStringLiteral("Atenção!"),
                        QStringLiteral("Você irá vincular automaticamente os clientes marcados,\ndistribuindo de forma sequencial pelos atendentes.")))
        return;
    try {
        // The active attendants are read again at each click and passed with m_rows to
        // DistributeMarked. A UserMessageError shows its text and returns before the counters,
        // Gravar or the grid are touched.
        DistributeMarked(m_rows, ActiveAttendants(m_ctx));
    } catch (const core::UserMessageError& e) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Atenção!"), e.message());
        return;
    }
    LblProc->setText(QStringLiteral("Proc: 100,0%"));
    // After distribution the counters are zeroed and the cursor is cleared before the grid is
    // rebuilt.
    m_marked = 0;
    m_markedTotal = Money();
    BtnGravar->setEnabled(true);
    DBGrid1->setCurrentRow(-1);
    showRows();
}

void TFrmCobrVinculacao::BtnVincularClick() {
    if (m_marked == 0) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Atenção!"), QStringLiteral("Marque os clientes que deseja vincular."));
        return;
    }
    // The dialog opens without the bonus edit, and its labels show the marked count and total.
    TFrmCobrVincAt dlg(m_ctx, QString::number(m_marked) + QStringLiteral(" clientes"), m_markedTotal,
                       QStringLiteral("Associar os clientes marcados ao atendente selecionado. "), false, this);
    if (dlg.exec() == QDialog::Accepted) {
        const QString at = dlg.attendant();
        // Every marked row takes the chosen code, which is empty when the lookup holds no valid
        // attendant, and the row is unmarked, so the counters drop to zero with it.
        for (LinkRow& r : m_rows) {
            if (!r.marca) continue;
            r.atendente = at;
            r.marca = false;
        }
        m_marked = 0;
        m_markedTotal = Money();
        BtnGravar->setEnabled(true);
    }
    // The grid is rebuilt even when the dialog is cancelled, and the marks stay as they were.
    showRows();
}

void TFrmCobrVinculacao::BtnGravarClick() {
    if (!core::askYesNo(this, QStringLiteral("Vinculação de Cobrança"), QStringLiteral("Gravar as alterações e sair?"))) return;
    try {
        // SaveLinks receives every row together with the application clock's date. On a DbError
        // Gravar stays enabled, so the changes remain pending and closing still asks.
        SaveLinks(m_ctx, m_rows, m_ctx.clock().pegaData());
    } catch (const db::DbError& e) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"),
                          QStringLiteral("Os vínculos não foram gravados: ") + QString::fromUtf8(e.what()));
        return;
    }
    LblProc->setText(QStringLiteral("Proc: 100,0%"));
    // Gravar must be disabled before accept(), because done() asks about abandoning changes while
    // it is enabled.
    BtnGravar->setEnabled(false);
    accept();
}

void TFrmCobrVinculacao::done(int r) {
    // Every way of closing passes through here, and answering no to the abandon question keeps the
    // dialog open.
    if (BtnGravar->isEnabled() && !core::askYesNo(this, QStringLiteral("Vinculação de Cobrança"), QStringLiteral("Abandonar alterações efetuadas?")))
        return;
    TFrmModFiltro::done(r);
}

void TFrmCobrVinculacao::BtnImpClick() {
    // With no rows nothing is printed and no message appears, unlike Planilha.
    if (m_rows.isEmpty()) return;
    report::RowSet rs({QStringLiteral("linha"), QStringLiteral("codigo"), QStringLiteral("fj"), QStringLiteral("atendente"), QStringLiteral("nome"),
                       QStringLiteral("valor"), QStringLiteral("cidade"), QStringLiteral("estado"), QStringLiteral("vendedor"),
                       QStringLiteral("telefones"), QStringLiteral("aluno")});
    int n = 0;
    for (const LinkRow& r : m_rows) {
        // Contacts are read once for each row.
        const CustomerContacts c = ReadCustomerContacts(m_ctx, r.codigo);
        // The residential phone is always written, the other three only when not blank, and then
        // the contact. "1", "2", "", "3" with contact "X" give "Telefones: 1  2  3  X".
        QString phones = QStringLiteral("Telefones: ") + c.telres;
        for (const QString& t : {c.celular, c.telcom, c.tel2})
            if (!t.trimmed().isEmpty()) phones += QStringLiteral("  ") + t;
        phones += QStringLiteral("  ") + c.contato;
        // The student line stays empty when the customer has no student.
        const QString aluno = c.hasStudent ? QStringLiteral("Aluno: ") + joinNonEmpty({c.aluno, c.celularAluno, c.emailAluno}) : QString();
        // linha numbers the rows from 1, so each report group keyed on it holds exactly one row
        // and its footers print under that row.
        rs.addRow({++n, r.codigo, r.fj, r.atendente, r.nome, QVariant::fromValue(r.valor), r.cidade, r.estado, r.vendedor, phones, aluno});
    }
    TFrmRCashList rel(m_ctx);
    rel.QR().title = windowTitle();
    rel.setHeading(QStringLiteral("Vinculação de Clientes a Atendentes de Cobrança"), Criteria->periodText());
    rel.QR().columns = {report::col(QStringLiteral("codigo"), QStringLiteral("Código"), 55), report::col(QStringLiteral("fj"), QStringLiteral("FJ"), 25),
                        report::col(QStringLiteral("atendente"), QStringLiteral("Atendente"), 65), report::col(QStringLiteral("nome"), QStringLiteral("Nome")),
                        report::col(QStringLiteral("valor"), QStringLiteral("Valor"), 75).money().sum(),
                        report::col(QStringLiteral("cidade"), QStringLiteral("Cidade"), 110), report::col(QStringLiteral("estado"), QStringLiteral("UF"), 25),
                        report::col(QStringLiteral("vendedor"), QStringLiteral("Vendedor"), 60)};
    // The phones and the student print under each row.
    rel.QR().groups = {report::group(QStringLiteral("linha")).footer(QStringLiteral("{aluno}")).noTotals(),
                       report::group(QStringLiteral("linha")).footer(QStringLiteral("{telefones}")).noTotals()};
    rel.QR().summary = QStringLiteral("Total do período");
    // The count line counts every listed row, marked or not.
    rel.setCountLine(QStringLiteral("Qtde:"), rs.rowCount());
    rel.setRows(std::move(rs));
    onReport(rel);
}

void TFrmCobrVinculacao::BtnVisClick() {
    if (m_rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Atenção"), QStringLiteral("Não existem dados para gerar a planilha"));
        return;
    }
    const QString typed = askFileName();
    if (typed.isEmpty()) return;
    parties::SheetContent sheet;
    sheet.defaultColumnWidth = 9;
    auto cell = [&sheet](int row, int col, const QString& text) { sheet.cells << parties::SheetCell{row, col, text, {}}; };
    cell(1, 2, QStringLiteral("Vinculação de Clientes aos Atendentes"));
    cell(2, 2, Criteria->periodText());
    // Seventeen headers go on row 4, under the title on row 1 and the period on row 2. Every
    // column except Valor (index 6, sheet column 7) is marked as text.
    const QStringList heads = {"Codigo", "Nome", "Cidade", "UF", "FJ", "Vendedor", "Valor", "Atendente", "Marca", "WhatsApp", "Celular",
                               "Tel Com", "Tel 2", "Contato", "Nome_Aluno", "Celular_Aluno", "Email_Aluno"};
    for (int c = 0; c < heads.size(); ++c) {
        cell(4, c + 1, heads[c]);
        if (c != 6) sheet.textColumns.insert(c + 1);
    }
    // Data rows start at row 5.
    int row = 5;
    for (const LinkRow& r : m_rows) {
        const CustomerContacts c = ReadCustomerContacts(m_ctx, r.codigo);
        // values follows the order of heads. Index 6 is skipped and Valor is written as a number
        // in column 7, so the amount is stored as a number rather than as text.
        const QStringList values = {r.codigo, r.nome, r.cidade, r.estado, r.fj, r.vendedor, QString(), r.atendente,
                                    r.marca ? QStringLiteral("S") : QString(), c.telres, c.celular, c.telcom, c.tel2, c.contato,
                                    c.aluno, c.celularAluno, c.emailAluno};
        for (int i = 0; i < values.size(); ++i)
            if (i != 6) cell(row, i + 1, values[i]);
        sheet.cells << parties::SheetCell{row, 7, QString(), r.valor.toDouble()};
        ++row;
    }
    QString why;
    // The typed name is passed through XlsxFileName before writing. On failure the reason from
    // WriteSheet is shown and no success message follows.
    if (!parties::WriteSheet(sheet, XlsxFileName(typed), &why)) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"), QStringLiteral("Não foi possível gravar o arquivo.\n") + why);
        return;
    }
    MostraTotais();
    core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Informação"), QStringLiteral("Planilha gerada com sucesso."));
}

}  // namespace zc::finance
