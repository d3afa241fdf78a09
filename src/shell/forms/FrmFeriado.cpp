/*
 * Holiday register form built on the generic maintenance page. A table definition keyed by date
 * feeds the list, a masked date box jumps the list to a typed date, and the record page binds a
 * date editor and a name box to the two columns. The weekday label beside the date is refreshed
 * whenever the date changes, and again after the base class starts an insert or edit. Validation
 * checks the date first, then refuses a second holiday on the same date by looking at the rows
 * already loaded.
 */
#include "shell/forms/FrmFeriado.h"

#include "core/AppContext.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/QueryGrid.h"
#include "platform/db/Query.h"
#include "shell/Holidays.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace zc::shell {

namespace {

// The date is the only key column and also the sort order, so the list runs chronologically and
// each record is identified by its date.
core::RegisterTableDef feriadoTableDef() {
    core::RegisterTableDef d;
    d.table = QStringLiteral("feriados");
    d.keyColumns = {QStringLiteral("dtferiado")};
    d.columns = {QStringLiteral("dtferiado"), QStringLiteral("nome")};
    d.orderBy = QStringLiteral("dtferiado");
    d.nameColumn = QStringLiteral("nome");
    return d;
}

}  // namespace

TFrmFeriado::TFrmFeriado(core::AppContext& ctx, QWidget* parent)
    : core::TFrmManPageControl(ctx, std::make_unique<core::RegisterTable>(ctx.db(), feriadoTableDef()), parent) {
    setObjectName(QStringLiteral("FrmFeriado"));
    setWindowTitle(QStringLiteral("Cadastro de Feriados"));
    report::ReportColumn data;
    data.field = QStringLiteral("dtferiado");
    data.caption = QStringLiteral("Data");
    data.width = 80;
    data.format = report::Format::Date;
    report::ReportColumn nome;
    nome.field = QStringLiteral("nome");
    nome.caption = QStringLiteral("Descrição");
    nome.width = 260;
    setGridColumns({data, nome});

    LblPesquisa->setText(QStringLiteral("Data:"));
    // The mask takes two digits each for day, month and year, with '_' as the blank, matching the
    // dd/MM/yy text that showEvent puts in.
    EdtPesquisa->setInputMask(QStringLiteral("99/99/99;_"));
    EdtPesquisa->setMinimumWidth(63);
    EdtPesquisa->setMaximumWidth(80);
    EdtPesquisa->setToolTip(QStringLiteral("Digite a data para pesquisa"));
    connect(EdtPesquisa, &QLineEdit::textChanged, this, [this](const QString& t) { FeriadoPesquisaChange(t); });

    DBData = new core::DateEdit(ficha());
    DBData->setObjectName(QStringLiteral("DBData"));
    DBData->setToolTip(QStringLiteral("Digite a Data do Feriado"));
    DBData->setAllowEmpty(false);
    DBData->setFixedWidth(83);
    LblDsemana = new QLabel(QStringLiteral("Dia da semana"), ficha());
    LblDsemana->setObjectName(QStringLiteral("LblDsemana"));
    auto* dataRow = new QHBoxLayout;
    dataRow->addWidget(DBData);
    dataRow->addWidget(LblDsemana);
    dataRow->addStretch();
    fichaLayout()->addRow(QStringLiteral("Data"), dataRow);
    DBNome = new QLineEdit(ficha());
    DBNome->setObjectName(QStringLiteral("DBNome"));
    DBNome->setMaxLength(40);
    DBNome->setMinimumWidth(268);
    DBNome->setToolTip(QStringLiteral("Digite o nome do feriado"));
    fichaLayout()->addRow(QStringLiteral("Descrição"), DBNome);
    bindField(QStringLiteral("dtferiado"), DBData);
    bindField(QStringLiteral("nome"), DBNome);
    connect(DBData, &core::DateEdit::dateChanged, this, [this](const QDate&) { DBDataExit(); });
}

void TFrmFeriado::showEvent(QShowEvent* e) {
    core::TFrmManPageControl::showEvent(e);
    // Setting today's date here fires textChanged, so opening the form also moves the list to
    // today's holiday when there is one.
    EdtPesquisa->setText(m_ctx.clock().pegaData().toString(QStringLiteral("dd/MM/yy")));
    EdtPesquisa->setFocus();
}

void TFrmFeriado::FeriadoPesquisaChange(const QString& text) {
    const QDate d = Holidays::searchDate(text, m_ctx.clock().pegaData());
    // Nothing happens for a date that searchDate rejects or before the table exists. A date with
    // no holiday (rowOf below zero) leaves the current row where it was.
    if (!d.isValid() || !Tabela()) return;
    const int r = Holidays::rowOf(Tabela()->rows(), d);
    if (r >= 0) setCurrentRow(r);
}

void TFrmFeriado::DBDataExit() { LblDsemana->setText(Holidays::weekdayLabel(DBData->date())); }

bool TFrmFeriado::Incluir() {
    if (!core::TFrmManPageControl::Incluir()) return false;
    // A new record starts on today's date, and the label is refreshed explicitly here.
    DBData->setDate(m_ctx.clock().pegaData());
    DBDataExit();
    DBData->setFocus();
    return true;
}

bool TFrmFeriado::Alterar() {
    if (!core::TFrmManPageControl::Alterar()) return false;
    // The base class has loaded the record by now, so the label follows that record's date.
    DBDataExit();
    return true;
}

std::vector<core::TFrmManutencao::Problem> TFrmFeriado::validar() const {
    std::vector<Problem> problems;
    if (!DBData->isValid() || !DBData->date().isValid()) {
        problems.push_back({DBData, QStringLiteral("Data inválida !!!")});
        return problems;
    }
    // One holiday per date: said here rather than as a key violation.
    const int r = Holidays::rowOf(Tabela()->rows(), DBData->date());
    const QDate original = db::Query::toDate(m_editKey.value(QStringLiteral("dtferiado")));
    // Example: editing the 25/12 holiday and keeping 25/12 passes, because the date matches the
    // original key. Changing it to another listed date, or inserting any listed date, adds the
    // problem.
    if (r >= 0 && !(state() == State::Edit && original == DBData->date()))
        problems.push_back({DBData, QStringLiteral("Já existe um feriado cadastrado nesta data.")});
    return problems;
}

}  // namespace zc::shell
