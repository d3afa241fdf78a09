/*
 * A dialog that picks a student of one customer, or registers a new one at the given school. A
 * stacked widget holds a list page at index 0 and an inclusion page at index 1; Incluir fills and
 * shows the second, and its Sair returns to the first. Selecting a row or confirming an inclusion
 * stores the student in m_selected and accepts. PickStudent runs the dialog modally and returns
 * that student, or nothing when it was rejected. Grid rows are built from m_students in the same
 * order, so a grid row index is also an index into m_students.
 */
#include "parties/forms/FrmSelAlunos.h"

#include "core/AppContext.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "parties/SubRecords.h"
#include "platform/db/Query.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zc::parties {

TFrmSelAlunos::TFrmSelAlunos(core::AppContext& ctx, const QString& cliente, const QString& escola, QWidget* parent)
    : core::TFrmPerg(ctx, parent), vCliente(cliente), vEscola(escola) {
    setObjectName(QStringLiteral("FrmSelAlunos"));
    setWindowTitle(QStringLiteral("Selecione o aluno"));
    // The inherited OK and Cancel buttons are hidden, so the dialog closes only through its own
    // buttons or a rejection.
    BtnOK->hide();
    BtnCancelar->hide();
    m_pages = new QStackedWidget(content());
    auto* lay = new QVBoxLayout(content());
    LbCliente = new QLabel(content());
    LbEscola = new QLabel(content());
    lay->addWidget(LbCliente);
    lay->addWidget(LbEscola);
    lay->addWidget(m_pages);

    auto* list = new QWidget;
    Grid = new core::QueryGrid(list);
    Grid->setSearchVisible(false);
    Grid->setColumns({report::col(QStringLiteral("nome"), QStringLiteral("Nome")), report::col(QStringLiteral("serie"), QStringLiteral("Série"), 120)});
    BtnSelecionar = new QPushButton(QStringLiteral("&Selecionar"), list);
    BtnIncluir = new QPushButton(QStringLiteral("&Incluir"), list);
    BtnSair = new QPushButton(QStringLiteral("&Sair"), list);
    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {BtnSelecionar, BtnIncluir, BtnSair}) {
        // With autoDefault off, pressing Enter does not click one of these buttons as the dialog
        // default.
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    auto* ll = new QVBoxLayout(list);
    ll->addWidget(Grid);
    ll->addLayout(bar);
    m_pages->addWidget(list);

    auto* inc = new QWidget;
    EdtNome = new QLineEdit(inc);
    EdtNome->setMaxLength(60);
    CbSerie = new QComboBox(inc);
    BtnIncluirOK = new QPushButton(QStringLiteral("&Incluir"), inc);
    BtnIncluirSair = new QPushButton(QStringLiteral("&Sair"), inc);
    auto* form = new QFormLayout(inc);
    form->addRow(QStringLiteral("Nome"), EdtNome);
    form->addRow(QStringLiteral("Série"), CbSerie);
    auto* ib = new QHBoxLayout;
    ib->addWidget(BtnIncluirOK);
    ib->addWidget(BtnIncluirSair);
    form->addRow(ib);
    m_pages->addWidget(inc);

    connect(BtnSelecionar, &QPushButton::clicked, this, &TFrmSelAlunos::Selecionar);
    connect(Grid, &core::QueryGrid::activated, this, [this](int) { Selecionar(); });
    connect(BtnIncluir, &QPushButton::clicked, this, &TFrmSelAlunos::Incluir);
    connect(BtnSair, &QPushButton::clicked, this, &TFrmSelAlunos::Sair);
    connect(BtnIncluirOK, &QPushButton::clicked, this, &TFrmSelAlunos::IncluirConfirmar);
    connect(BtnIncluirSair, &QPushButton::clicked, this, [this] { m_pages->setCurrentIndex(0); });
    reload();
}

void TFrmSelAlunos::reload() {
    // Each stored record is appended to m_students and to the grid rows in the same step, which
    // keeps both in lockstep.
    m_students.clear();
    report::RowSet rs({QStringLiteral("nome"), QStringLiteral("serie")});
    for (const QVariantMap& row : SubRecordStore(m_ctx, SubKind::Alunos).list(vCliente)) {
        core::Student s;
        s.nreg = row.value(QStringLiteral("nreg")).toInt();
        s.codigo = row.value(QStringLiteral("codigo")).toString().trimmed();
        s.nome = row.value(QStringLiteral("nome")).toString().trimmed();
        s.escola = row.value(QStringLiteral("escola")).toString().trimmed();
        s.serie = row.value(QStringLiteral("serie")).toString().trimmed();
        m_students.append(s);
        rs.addRow(QVector<QVariant>{s.nome, s.serie});
    }
    Grid->setRows(rs);
    // The first row is made current when there is one, and -1 otherwise, so Selecionar on an empty
    // list does nothing.
    Grid->setCurrentRow(m_students.isEmpty() ? -1 : 0);
}

void TFrmSelAlunos::Selecionar() {
    const int r = Grid->currentRow();
    // This guards against no current row, or an index past m_students.
    if (r < 0 || r >= m_students.size()) return;
    m_selected = m_students[r];
    accept();
}

void TFrmSelAlunos::Incluir() {
    EdtNome->clear();
    CbSerie->clear();
    // The series offered are those of the school given to the constructor.
    db::Query q(m_ctx.db(), QStringLiteral("SELECT nome FROM series WHERE instituicao = :i ORDER BY nome"));
    q.bind(QStringLiteral(":i"), vEscola).exec();
    while (q.next()) CbSerie->addItem(q.value(0).toString().trimmed());
    // Index -1 leaves no series preselected, so IncluirConfirmar can tell when the user chose
    // none.
    CbSerie->setCurrentIndex(-1);
    m_pages->setCurrentIndex(1);
    EdtNome->setFocus();
}

void TFrmSelAlunos::IncluirConfirmar() {
    // The name is trimmed and upper-cased before saving, and a name of only spaces is refused.
    const QString nome = EdtNome->text().trimmed().toUpper();
    if (nome.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("O nome é obrigatório"));
        EdtNome->setFocus();
        return;
    }
    // A series is required only when the school has any; with an empty list the student is saved
    // with an empty series.
    if (CbSerie->count() > 0 && CbSerie->currentIndex() < 0) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("A série é obrigatória"));
        CbSerie->setFocus();
        return;
    }
    core::Student s;
    s.codigo = vCliente;
    s.nome = nome;
    s.escola = vEscola;
    s.serie = CbSerie->currentText();
    // insert returns the nreg of the new record, which goes into the returned student. The
    // student's codigo is the customer code.
    s.nreg = SubRecordStore(m_ctx, SubKind::Alunos)
                 .insert(vCliente, {{QStringLiteral("nome"), s.nome}, {QStringLiteral("escola"), s.escola}, {QStringLiteral("serie"), s.serie}});
    m_selected = s;
    accept();
}

void TFrmSelAlunos::Sair() { reject(); }

std::optional<core::Student> PickStudent(core::AppContext& ctx, QWidget* parent, const QString& cliente,
                                         const QString& escola, const QString& customerName, const QString& schoolName) {
    TFrmSelAlunos dlg(ctx, cliente, escola, parent);
    dlg.LbCliente->setText(QStringLiteral("Cliente: ") + customerName);
    dlg.LbEscola->setText(QStringLiteral("Escola: ") + schoolName);
    // The include button is disabled here, so from PickStudent the user can only choose an
    // existing student.
    dlg.BtnIncluir->setEnabled(false);
    // Any rejection, Sair included, gives nullopt.
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.selected();
}

}  // namespace zc::parties
