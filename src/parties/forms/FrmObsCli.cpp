/*
 * Lists the customer service notes of a period, narrowed by subject, operator and customer, and
 * turns the last filtered result into a report or a spreadsheet. Filtrar reads the criteria into a
 * NotesFilter, loads the rows through CustomerNotes and keeps them in m_rows, with their count in
 * m_count; the grid shows the same rows. Relatório and Planilha work only on that stored result,
 * so Filtrar must run first. Limpar zeroes the count, and both outputs then refuse until the next
 * filter.
 */
#include "parties/forms/FrmObsCli.h"

#include "core/AppContext.h"
#include "core/forms/FrmModRel.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "parties/forms/FormParts.h"
#include "parties/SubRecords.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace zc::parties {

TFrmObsCli::TFrmObsCli(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmObsCli"));
    setWindowTitle(QStringLiteral("Atendimentos/Histórico por Cliente"));
    resize(760, 520);
    BtnVis->setText(QStringLiteral("&Planilha"));
    BtnImp->setText(QStringLiteral("&Relatório"));
    DtInicio = new core::DateEdit(this);
    DtFim = new core::DateEdit(this);
    CbAssunto = new QComboBox(this);
    // The blank first entry carries an empty string as data, and that is what the filter receives
    // when no subject is chosen; subtitle also treats index 0 as no subject.
    CbAssunto->addItem(QString(), QString());
    for (const auto& [c, n] : NoteSubjects(ctx)) CbAssunto->addItem(n, c);
    CbUsuario = new QComboBox(this);
    // The operator combo also starts with a blank entry. Each user name is trimmed and stored as
    // both text and data, so currentData is the name passed to the filter.
    CbUsuario->addItem(QString(), QString());
    {
        db::Query q(ctx.db(), QStringLiteral("SELECT nome FROM us ORDER BY nome"));
        q.exec();
        while (q.next()) CbUsuario->addItem(q.value(0).toString().trimmed(), q.value(0).toString().trimmed());
    }
    LkCliente = new core::PartyLookup(ctx.db(), QStringLiteral("C"), this);
    LkCliente->codeEdit()->setToolTip(QStringLiteral("Digite o código do cliente"));
    BtnFiltrar = new QPushButton(QStringLiteral("&Filtrar"), this);
    BtnLimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    LblQtde = new QLabel(QStringLiteral("Qtde: 0"), this);
    Grid = new core::QueryGrid(this);
    Grid->setSearchVisible(false);
    Grid->setColumns({report::col(QStringLiteral("dtcad"), QStringLiteral("Data"), 110).dateTime(),
                      report::col(QStringLiteral("usuario"), QStringLiteral("Usuário"), 70),
                      report::col(QStringLiteral("nome_cliente"), QStringLiteral("Cliente"), 160),
                      report::col(QStringLiteral("nome_assunto"), QStringLiteral("Assunto"), 100),
                      report::col(QStringLiteral("obs"), QStringLiteral("Observação"))});
    auto* period = PeriodRow(this, DtInicio, DtFim);
    criteria()->addRow(QStringLiteral("Período:"), period);
    criteria()->addRow(QStringLiteral("Assunto:"), CbAssunto);
    criteria()->addRow(QStringLiteral("Usuário:"), CbUsuario);
    criteria()->addRow(QStringLiteral("Cliente:"), LkCliente);
    criteria()->addRow(FilterActionsRow(BtnFiltrar, BtnLimpar, LblQtde));
    criteria()->addRow(Grid);
    const QDate today = QDate::currentDate();
    // The default period is the 90 days up to today.
    DtInicio->setDate(today.addDays(-90));
    DtFim->setDate(today);
    connect(BtnFiltrar, &QPushButton::clicked, this, &TFrmObsCli::BtnFiltrarClick);
    connect(BtnLimpar, &QPushButton::clicked, this, &TFrmObsCli::BtnLimparClick);
    // This is a replaceable function, so the spreadsheet path can be supplied without the file
    // dialog; an empty return means the user cancelled.
    askFileName = [this] { return QFileDialog::getSaveFileName(this, windowTitle(), QString(), QStringLiteral("excel (*.xlsx)")); };
}

void TFrmObsCli::BtnFiltrarClick() {
    NotesFilter f{DtInicio->date(), DtFim->date(), LkCliente->code(), CbUsuario->currentData().toString(), CbAssunto->currentData().toString()};
    // The wait cursor is restored on both paths. If CustomerNotes throws, the catch restores it
    // and rethrows, so a failed query does not leave the busy cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_rows = CustomerNotes(m_ctx, f);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    m_count = m_rows.rowCount();
    Grid->setRows(m_rows);
    // Only a non-empty result updates the label, in the Brazilian locale, so 1234 rows read "Qtde:
    // 1.234".
    if (m_count == 0)
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"),
                          QStringLiteral("Não existem registros que atendem a estes critérios"));
    else LblQtde->setText(QStringLiteral("Qtde: ") + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(m_count));
}

void TFrmObsCli::BtnLimparClick() {
    // Zeroing the count is what makes makeReport return nullptr and BtnVisClick refuse. The combos
    // go back to their blank entries and the customer is cleared; the dates keep their values.
    m_count = 0;
    CbAssunto->setCurrentIndex(0);
    LkCliente->clear();
    CbUsuario->setCurrentIndex(0);
    LblQtde->setText(QStringLiteral("Qtde: 0"));
}

QString TFrmObsCli::subtitle() const {
    // Each part is passed only when chosen: the subject text when an entry past the blank one is
    // selected, and the customer name only when a customer code is filled in. The operator name is
    // empty for the blank entry.
    return NotesSubtitle(CbAssunto->currentIndex() > 0 ? CbAssunto->currentText() : QString(), LkCliente->code().isEmpty() ? QString() : LkCliente->name(),
                         CbUsuario->currentData().toString());
}

std::unique_ptr<core::TFrmModRel> TFrmObsCli::makeReport() {
    // With no rows from the last filter, or after a Limpar, there is no report, and BtnImpClick
    // shows nothing.
    if (m_count == 0) return nullptr;
    auto rel = std::make_unique<core::TFrmModRel>(m_ctx);
    report::ReportSpec& r = rel->QR();
    // The title carries the period in dd/MM/yy form, read from the date edits as they are now
    // rather than from the last filter.
    r.title = QStringLiteral("Atendimentos/Histórico do Cliente - ") + DtInicio->date().toString(QStringLiteral("dd/MM/yy")) + QStringLiteral(" a ") +
              DtFim->date().toString(QStringLiteral("dd/MM/yy"));
    const QString sub = subtitle();
    // The 18-unit first-page band is added only when the subtitle has something to show.
    if (!sub.isEmpty()) r.firstPageHeader = {18, [sub](report::BandPainter& p) { p.text(0, 0, p.width(), 18, sub); }};
    // The report columns differ from the grid's. The first joins the note time, as dd/MM/yy hh:mm,
    // with the trimmed operator name, and the second joins the customer code and name with " - ".
    r.columns = {report::col(QStringLiteral("dtcad"), QStringLiteral("Data/Atendente"), 110).text([](const report::RowRef& row) {
                     return db::Query::toDateTime(row.value(QStringLiteral("dtcad"))).toString(QStringLiteral("dd/MM/yy hh:mm")) +
                            QStringLiteral(" ") + row.text(QStringLiteral("usuario")).trimmed();
                 }),
                 report::col(QStringLiteral("cliente"), QStringLiteral("Cliente"), 180).text([](const report::RowRef& row) {
                     return row.text(QStringLiteral("cliente")).trimmed() + QStringLiteral(" - ") + row.text(QStringLiteral("nome_cliente")).trimmed();
                 }),
                 report::col(QStringLiteral("nome_assunto"), QStringLiteral("Assunto"), 100), report::col(QStringLiteral("obs"), QStringLiteral("Observação"))};
    // Counting on the first column puts the number of notes on the "Total" summary line.
    r.columns[0].total = report::Total::Count;
    r.summary = QStringLiteral("Total");
    rel->setRows(m_rows);
    return rel;
}

void TFrmObsCli::BtnImpClick() {
    if (std::unique_ptr<core::TFrmModRel> rel = makeReport()) rel->preview(this);
}

void TFrmObsCli::BtnVisClick() {
    if (m_count == 0) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Atenção"), QStringLiteral("Não existem dados para gerar a planilha"));
        return;
    }
    // Without an askFileName function the path is empty and nothing is written.
    const QString path = askFileName ? askFileName() : QString();
    if (path.isEmpty()) return;
    // The period line uses the text the date edits display, not a reformatted date.
    const QString periodText = QStringLiteral("Período: ") + DtInicio->text() + QStringLiteral(" a ") + DtFim->text();
    if (!WriteSheet(NotesSheet(m_rows, periodText, subtitle()), path)) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"), QStringLiteral("Não foi possível gravar o arquivo."));
        return;
    }
    core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Informação"), QStringLiteral("Planilha gerada com sucesso."));
}

}  // namespace zc::parties
