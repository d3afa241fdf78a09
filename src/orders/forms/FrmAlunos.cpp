/*
 * Builds the student picker and runs its search. A school code of six or more characters typed in
 * EdtEscola, or a school chosen in the register, fills the series combo from the series table.
 * Filtrar then builds a query over alunos from whichever of school, series and name are filled and
 * loads it into the grid. Choosing a row, by button or by activating it, copies that row into
 * m_selected, sets Selecionado and accepts.
 */
#include "orders/forms/FrmAlunos.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/forms/FrmCad.h"
#include "core/widgets/QueryGrid.h"
#include "platform/db/Query.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zc::orders {

TFrmAlunos::TFrmAlunos(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FrmAlunos"));
    setWindowTitle(QStringLiteral("Alunos"));
    auto* panel = new QGridLayout;
    panel->addWidget(new QLabel(QStringLiteral("Escola:"), this), 0, 0);
    EdtEscola = new QLineEdit(this);
    EdtEscola->setObjectName(QStringLiteral("EdtEscola"));
    BtnEscola = new QToolButton(this);
    BtnEscola->setObjectName(QStringLiteral("BtnEscola"));
    BtnEscola->setText(QStringLiteral("&E"));
    BtnEscola->setToolTip(QStringLiteral("Digite/Selecione a Escola/Evento"));
    LblEscola = new QLabel(QStringLiteral("Todas as escolas"), this);
    panel->addWidget(EdtEscola, 0, 1);
    panel->addWidget(BtnEscola, 0, 2);
    panel->addWidget(LblEscola, 0, 3);
    panel->addWidget(new QLabel(QStringLiteral("Série/Turma:"), this), 1, 0);
    DBSERIEALUNO = new QComboBox(this);
    DBSERIEALUNO->setObjectName(QStringLiteral("DBSERIEALUNO"));
    panel->addWidget(DBSERIEALUNO, 1, 1, 1, 3);
    panel->addWidget(new QLabel(QStringLiteral("Aluno:"), this), 2, 0);
    EdtPesquisa = new QLineEdit(this);
    EdtPesquisa->setObjectName(QStringLiteral("EdtPesquisa"));
    panel->addWidget(EdtPesquisa, 2, 1, 1, 2);
    BtnFiltrar = new QPushButton(QStringLiteral("&Filtrar"), this);
    BtnFiltrar->setObjectName(QStringLiteral("BtnFiltrar"));
    panel->addWidget(BtnFiltrar, 2, 3);
    Grid = new core::QueryGrid(this);
    Grid->setSearchVisible(false);
    std::vector<report::ReportColumn> cols(3);
    const char* fields[] = {"nreg", "nome", "serie"};
    const QString captions[] = {QStringLiteral("Código"), QStringLiteral("Nome do Aluno"), QStringLiteral("Série/Turma")};
    const double widths[] = {60, 0, 120};
    for (int i = 0; i < 3; ++i) {
        cols[size_t(i)].field = QString::fromLatin1(fields[i]);
        cols[size_t(i)].caption = captions[i];
        cols[size_t(i)].width = widths[i];
    }
    Grid->setColumns(cols);
    BtnSelecionar = new QPushButton(QStringLiteral("S&elecionar"), this);
    BtnSelecionar->setObjectName(QStringLiteral("BtnSelecionar"));
    BtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    // With autoDefault off, pressing Enter in EdtPesquisa only runs the filter through
    // returnPressed and does not also press a default button such as Selecionar.
    for (QPushButton* b : {BtnFiltrar, BtnSelecionar, BtnCancelar}) b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnSelecionar);
    buttons->addWidget(BtnCancelar);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(panel);
    lay->addWidget(Grid, 1);
    lay->addLayout(buttons);

    connect(BtnFiltrar, &QPushButton::clicked, this, &TFrmAlunos::BtnFiltrarClick);
    connect(EdtPesquisa, &QLineEdit::returnPressed, this, &TFrmAlunos::BtnFiltrarClick);
    connect(EdtEscola, &QLineEdit::textEdited, this, &TFrmAlunos::EdtEscolaChange);
    connect(BtnEscola, &QToolButton::clicked, this, &TFrmAlunos::BtnEscolaClick);
    connect(BtnSelecionar, &QPushButton::clicked, this, &TFrmAlunos::Selecionar);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grid, &core::QueryGrid::activated, this, [this](int) { Selecionar(); });
    // Typing a name in the open list moves to the first student whose name begins with it.
    connect(EdtPesquisa, &QLineEdit::textEdited, this, [this](const QString& text) {
        const report::RowSet& rows = Grid->rows();
        // The empty-text test stops the search at once, so clearing the field leaves the current
        // row where it was. Only rows already loaded are searched, in grid order, which is by
        // name. Typing "ma" moves to the first loaded name starting with "Ma", in any case.
        for (int r = 0; r < rows.rowCount() && !text.isEmpty(); ++r)
            if (rows.value(r, QStringLiteral("nome")).toString().startsWith(text, Qt::CaseInsensitive)) {
                Grid->setCurrentRow(r);
                break;
            }
    });
    resize(560, 420);
}

void TFrmAlunos::EdtEscolaChange() {
    const QString code = EdtEscola->text().trimmed();
    // Codes shorter than six characters are never looked up. "12345" clears the school label and
    // empties the series combo, so no series filter can be chosen until a school is found.
    const QList<core::Party> school = code.size() >= 6 ? core::OpenSchools(m_ctx.db(), code) : QList<core::Party>();
    if (school.isEmpty()) {
        LblEscola->clear();
        DBSERIEALUNO->clear();
        return;
    }
    LblEscola->setText(school.first().nome);
    // loadSeries reads EdtEscola again, so it lists the series of the code that was just typed.
    loadSeries();
}

void TFrmAlunos::BtnEscolaClick() {
    core::TFrmCad cad(m_ctx, core::CodeTables::escolas(), this);
    cad.DefinirBotoes(false);
    cad.exec();
    if (!cad.Selecionado) return;
    // setText does not emit textEdited, so EdtEscolaChange does not run here. The label is
    // therefore set directly from the chosen record.
    EdtEscola->setText(cad.selectedRecord().value(QStringLiteral("codigo")).toString());
    LblEscola->setText(cad.selectedRecord().value(QStringLiteral("nome")).toString());
    loadSeries();
}

void TFrmAlunos::loadSeries() {
    DBSERIEALUNO->clear();
    // The blank first item stands for no series filter, because BtnFiltrarClick skips the series
    // condition when the current text is empty.
    DBSERIEALUNO->addItem(QString());
    db::Query q(m_ctx.db(), QStringLiteral("SELECT nome FROM series WHERE instituicao = :i ORDER BY nome"));
    q.bind(QStringLiteral(":i"), EdtEscola->text().trimmed()).exec();
    while (q.next()) DBSERIEALUNO->addItem(q.str(QStringLiteral("nome")));
}

void TFrmAlunos::BtnFiltrarClick() {
    QString sql = QStringLiteral("SELECT nreg, codigo, escola, nome, serie FROM alunos");
    db::Params params;
    QStringList where;
    const QString escola = EdtEscola->text().trimmed();
    const QString nome = EdtPesquisa->text().trimmed();
    // The series filter applies only together with a school; a series picked while the school
    // field is empty is ignored.
    if (!escola.isEmpty()) {
        where << QStringLiteral("escola = :e");
        params.push_back({QStringLiteral(":e"), escola});
        if (!DBSERIEALUNO->currentText().isEmpty()) {
            where << QStringLiteral("serie = :s");
            params.push_back({QStringLiteral(":s"), DBSERIEALUNO->currentText()});
        }
    }
    if (!nome.isEmpty()) {
        where << QStringLiteral("nome LIKE :n");
        // The name is wrapped in % on both sides, so "silva" becomes "%silva%" and matches the
        // text anywhere in the name.
        params.push_back({QStringLiteral(":n"), QLatin1Char('%') + nome + QLatin1Char('%')});
    }
    // With no school and no name the query has no WHERE clause and lists every student.
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    Grid->load(m_ctx.db(), sql + QStringLiteral(" ORDER BY nome"), params);
    // Putting the cursor on the first row lets Selecionar work right after a filter without a
    // click.
    if (!Grid->rows().isEmpty()) Grid->setCurrentRow(0);
}

void TFrmAlunos::Selecionar() {
    const int r = Grid->currentRow();
    // With no current row nothing happens and the dialog stays open.
    if (r < 0) return;
    // The map holds the columns the filter loaded: nreg, codigo, escola, nome and serie.
    m_selected = Grid->rows().rowMap(r);
    Selecionado = true;
    accept();
}

}  // namespace zc::orders
