/*
 * Lists products that look duplicated and merges them, as one dialog over DuplicateProducts,
 * PlanAutomaticMerge and MergeDuplicateProduct. The filter from the radio buttons and the
 * publisher code is captured only when "&Filtrar" is clicked. fill() reruns that captured filter,
 * so the refresh after a merge shows the same selection even if the widgets changed since. m_rows
 * holds the list on screen and feeds the grid, the report, the automatic merge plan and the row
 * actions, which find their row through currentIndex(). The history button stays disabled until
 * setHistoryOpener supplies a callback.
 */
#include "catalog/forms/FrmAudLvDupl.h"

#include "catalog/forms/FrmLvDupl.h"
#include "catalog/forms/MergeWindow.h"
#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/UserMessageError.h"
#include "core/forms/FrmModRel.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zc::catalog {

namespace {

using report::col;

const QString kTodasEditoras = QStringLiteral("Todas as editoras");

// The printed audit list.
class TFrmRAudLvDupl : public core::TFrmModRel {
public:
    // The printed columns are the on-screen grid's columns plus the sale price.
    explicit TFrmRAudLvDupl(core::AppContext& ctx) : TFrmModRel(ctx) {
        QR().title = QStringLiteral("Auditoria - Produtos duplicados por Código de barras");
        QR().columns = {col(QStringLiteral("isbn1"), QStringLiteral("ISBN"), 90),
                        col(QStringLiteral("nbook"), QStringLiteral("#Livro"), 50),
                        col(QStringLiteral("descricao"), QStringLiteral("Descrição")),
                        col(QStringLiteral("list"), QStringLiteral("PrLista"), 60).money(),
                        col(QStringLiteral("sellpr"), QStringLiteral("Venda"), 60).money(),
                        col(QStringLiteral("dtcad"), QStringLiteral("DtCad"), 60).date(),
                        col(QStringLiteral("manual"), QStringLiteral("Mn"), 25),
                        col(QStringLiteral("disp"), QStringLiteral("Disp"), 40).integer()};
    }
    void setList(const QList<DuplicateRow>& rows) {
        setRows(DuplicateRowSet(rows));
        const int count = int(rows.size());
        // The count is captured by value, so the summary shows the size of the list given here,
        // e.g. "Qtde de Produtos:  12" for 12 rows.
        QR().summaryBand = report::Band{20, [count](report::BandPainter& p) {
                                            p.text(0, 2, p.width(), 16, QStringLiteral("Qtde de Produtos:  ") + QString::number(count));
                                        }};
    }
};

QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QString& hint = {}) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    // Not auto-default, so pressing Enter in the dialog does not trigger this button.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

TFrmAudLvDupl::TFrmAudLvDupl(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FrmAudLvDupl"));
    setWindowTitle(QStringLiteral("Auditoria de Produtos duplicados"));
    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* estado = new QGroupBox(QStringLiteral("Estado"), this);
    auto* el = new QHBoxLayout(estado);
    RBNovo = new QRadioButton(QStringLiteral("Novo"), estado);
    RBUsado = new QRadioButton(QStringLiteral("Usado"), estado);
    RBNovo->setChecked(true);
    el->addWidget(RBNovo);
    el->addWidget(RBUsado);
    auto* tipo = new QGroupBox(QStringLiteral("Tipo"), this);
    auto* tl = new QHBoxLayout(tipo);
    RBTodos = new QRadioButton(QStringLiteral("Todos"), tipo);
    RBLivros = new QRadioButton(QStringLiteral("Livros"), tipo);
    RBOutros = new QRadioButton(QStringLiteral("Outros"), tipo);
    RBTodos->setChecked(true);
    for (QRadioButton* r : {RBTodos, RBLivros, RBOutros}) tl->addWidget(r);
    top->addWidget(estado);
    top->addWidget(tipo);
    lay->addLayout(top);

    auto* ed = new QHBoxLayout;
    ed->addWidget(new QLabel(QStringLiteral("Editora:"), this));
    EdtEdit = new QLineEdit(this);
    EdtEdit->setObjectName(QStringLiteral("EdtEdit"));
    EdtEdit->setToolTip(QStringLiteral("Digite o código da editora"));
    // The six-character limit matches the handler below, which looks a publisher up only at six
    // characters.
    EdtEdit->setMaxLength(6);
    BtnEditora = button(this, "BtnEditora", QStringLiteral("&E"));
    LblEditora = new QLabel(kTodasEditoras, this);
    LblEditora->setObjectName(QStringLiteral("LblEditora"));
    BtnFiltrar = button(this, "BtnFiltrar", QStringLiteral("&Filtrar"));
    ed->addWidget(EdtEdit);
    ed->addWidget(BtnEditora);
    ed->addWidget(LblEditora, 1);
    ed->addWidget(BtnFiltrar);
    lay->addLayout(ed);

    DBGrid1 = new core::QueryGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSearchVisible(false);
    DBGrid1->setColumns({col(QStringLiteral("isbn1"), QStringLiteral("Cod Barras"), 110), col(QStringLiteral("nbook"), QStringLiteral("NBOOK"), 60),
                         col(QStringLiteral("descricao"), QStringLiteral("Descrição"), 300),
                         col(QStringLiteral("list"), QStringLiteral("LIST"), 70).money(),
                         col(QStringLiteral("dtcad"), QStringLiteral("DTCAD"), 75).date(),
                         col(QStringLiteral("disp"), QStringLiteral("Disp"), 50).integer(),
                         col(QStringLiteral("manual"), QStringLiteral("Manual"), 50)});
    lay->addWidget(DBGrid1, 1);
    Gauge = new QProgressBar(this);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->hide();
    lay->addWidget(Gauge);

    auto* bottom = new QHBoxLayout;
    Qtde = new QLabel(QStringLiteral("0"), this);
    Qtde->setObjectName(QStringLiteral("Qtde"));
    BtnVis = button(this, "BtnVis", QStringLiteral("&Relatório"));
    BtnImp = button(this, "BtnImp", QStringLiteral("&Todos"));
    BtnJuntar2 = button(this, "BtnJuntar2", QStringLiteral("&Juntar 2"), QStringLiteral("Junção Manual"));
    BtnFichaLv = button(this, "BtnFichaLv", QStringLiteral("&Histórico"), QStringLiteral("Ficha/Histórico do livro"));
    BtnSair = button(this, "BtnSair", QStringLiteral("&Sair"));
    bottom->addWidget(new QLabel(QStringLiteral("Qtde:"), this));
    bottom->addWidget(Qtde);
    bottom->addStretch();
    for (QPushButton* b : {BtnVis, BtnImp, BtnJuntar2, BtnFichaLv, BtnSair}) bottom->addWidget(b);
    lay->addLayout(bottom);
    // Stays disabled until setHistoryOpener gives it a callback.
    BtnFichaLv->setEnabled(false);

    connect(BtnFiltrar, &QPushButton::clicked, this, [this] { BtnFiltrarClick(); });
    connect(BtnImp, &QPushButton::clicked, this, [this] { BtnImpClick(); });
    connect(BtnJuntar2, &QPushButton::clicked, this, [this] { BtnJuntar2Click(); });
    connect(BtnVis, &QPushButton::clicked, this, [this] { BtnVisClick(); });
    connect(BtnFichaLv, &QPushButton::clicked, this, [this] { BtnFichaLvClick(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(EdtEdit, &QLineEdit::textChanged, this, [this](const QString& t) {
        const QString code = t.trimmed();
        // A blank code shows "Todas as editoras" in the label.
        if (code.isEmpty()) {
            LblEditora->setText(kTodasEditoras);
            return;
        }
        std::optional<core::Party> party;
        // Only a full six-character code is looked up; a shorter or unknown code clears the label.
        if (code.size() >= 6) party = core::OpenPartyByCode(m_ctx.db(), QStringLiteral("F"), code);
        LblEditora->setText(party ? party->nome : QString());
    });
    connect(BtnEditora, &QPushButton::clicked, this, [this] {
        core::PartyLookup lookup(m_ctx.db(), QStringLiteral("F"), this);
        lookup.hide();
        // A cancelled search leaves the field and the label untouched.
        if (!lookup.search()) return;
        // Setting the text fires the handler above, which looks the code up again; the next line
        // then writes the picker's name over whatever that lookup showed.
        EdtEdit->setText(lookup.code());
        LblEditora->setText(lookup.name());
    });
    resize(820, 520);
}

void TFrmAudLvDupl::setHistoryOpener(std::function<void(QWidget*, const QString&, const QString&, const QString&)> open) {
    m_history = std::move(open);
    BtnFichaLv->setEnabled(bool(m_history));
}

DuplicateFilter TFrmAudLvDupl::filter() const {
    DuplicateFilter f;
    f.estado = RBUsado->isChecked() ? DuplicateFilter::State::Usado : DuplicateFilter::State::Novo;
    f.tipo = RBLivros->isChecked() ? DuplicateFilter::Kind::Livros
             : RBOutros->isChecked() ? DuplicateFilter::Kind::Outros
                                     : DuplicateFilter::Kind::Todos;
    f.publisher = EdtEdit->text().trimmed();
    return f;
}

void TFrmAudLvDupl::fill() {
    // Uses the filter saved by the last Filtrar, not the widgets' current state; before any
    // Filtrar this is a default DuplicateFilter.
    m_rows = DuplicateProducts(m_ctx, m_filter);
    DBGrid1->setRows(DuplicateRowSet(m_rows));
    Qtde->setText(QString::number(m_rows.size()));
}

void TFrmAudLvDupl::BtnFiltrarClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The filter is saved even when the query fails; m_rows, the grid and the count then stay as
    // they were, because the throw comes before the assignment.
    m_filter = filter();
    try {
        fill();
    } catch (const std::exception& ex) {
        // The cursor is restored before the message box, so the message is not shown under a wait
        // cursor.
        QApplication::restoreOverrideCursor();
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Atenção"), QString::fromStdString(ex.what()));
        return;
    }
    QApplication::restoreOverrideCursor();
}

int TFrmAudLvDupl::currentIndex() const {
    const int r = DBGrid1->currentRow();
    // With no valid grid row it falls back to the first row, e.g. row -1 with 5 rows gives 0; an
    // empty list gives -1, which the row actions treat as nothing to do.
    return r >= 0 && r < m_rows.size() ? r : (m_rows.isEmpty() ? -1 : 0);
}

void TFrmAudLvDupl::BtnImpClick() {
    // An empty list returns without asking.
    if (m_rows.isEmpty()) return;
    if (!core::askYesNo(this, QStringLiteral("Atenção - Muito Cuidado!"),
                        QStringLiteral("As duplicidades serão eliminadas automaticamente,\rverificando Origem (Orvandel ou Local),Alt "
                                       "Manual,\rPreço Maior e Data de Cadastro como critérios.\rDeseja continuar?")))
        return;
    // The plan is built from the list on screen, so it covers only what the last Filtrar found.
    const QList<MergePair> plan = PlanAutomaticMerge(m_rows);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The gauge counts finished pairs out of the plan's size.
    Gauge->setRange(0, int(plan.size()));
    Gauge->setValue(0);
    Gauge->show();
    QString failure;
    {
        // The merge window lives in this scope, so it closes before the result message appears.
        MergeWindow win(m_ctx, this);
        for (const MergePair& p : plan) {
            win.showPair(p.from, p.to);
            try {
                MergeDuplicateProduct(m_ctx, p.from, p.to, win.progress());
            } catch (const core::UserMessageError& ex) {
                // A UserMessageError's message is shown as it stands; any other error gets the
                // pair in front of it, as "Produtos: from > to".
                failure = ex.message();
            } catch (const std::exception& ex) {
                failure = QStringLiteral("Produtos: ") + p.from + QStringLiteral(" > ") + p.to + QStringLiteral("\r") +
                          QString::fromStdString(ex.what());
            }
            if (!failure.isEmpty()) break;   // each merge is whole; the ones before it stay done
            Gauge->setValue(Gauge->value() + 1);
        }
    }
    Gauge->hide();
    QApplication::restoreOverrideCursor();
    if (!failure.isEmpty()) core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Atenção"), failure);
    else
        core::showMessage(this, core::MsgIcon::Information, QString(),
                          QStringLiteral("Rotina concluída. Verifique se é necessário executá-la novamente"));
    // The list is refreshed with the saved filter whether the run finished or stopped.
    fill();
}

void TFrmAudLvDupl::BtnJuntar2Click() {
    const int r = currentIndex();
    if (r < 0) return;
    // value() gives an empty string when the ISBN has fewer than two codes, so the merge form can
    // open with a blank side.
    const QStringList codes = CodesOfIsbn(m_ctx, m_rows.at(r).isbn1);
    TFrmLvDupl form(m_ctx, this);
    form.setWindowTitle(QStringLiteral("Auditoria - Produto com ISBN Duplicado"));
    form.Edit1->setText(codes.value(0));
    form.Edit2->setText(codes.value(1));
    // The list is refreshed only when the merge form was accepted.
    if (form.exec() == QDialog::Accepted) fill();
}

void TFrmAudLvDupl::BtnVisClick() {
    TFrmRAudLvDupl rel(m_ctx);
    // The report previews exactly the rows on screen, with their count.
    rel.setList(m_rows);
    rel.preview(this);
}

void TFrmAudLvDupl::BtnFichaLvClick() {
    const int r = currentIndex();
    // Does nothing on an empty list or when no opener was set.
    if (r < 0 || !m_history) return;
    m_history(this, m_rows.at(r).nbook, m_rows.at(r).title, m_rows.at(r).author);
}

}  // namespace zc::catalog
