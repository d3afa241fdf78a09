#include "catalog/forms/FrmRevBdExt.h"

#include "catalog/ImportMappings.h"
#include "catalog/forms/FormHelpers.h"
#include "core/AppContext.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <exception>

namespace zc::catalog {

namespace {

const QString kAtencaoRev = QStringLiteral("Atenção!");

core::QueryGrid* namedGrid(QWidget* parent, const char* name) {
    auto* g = new core::QueryGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    return g;
}

// Upper case as the user types, like the program's code edits.
QLineEdit* upperEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        // setText moves the cursor to the end, so the position is saved and restored; without
        // this, typing in the middle of the text would jump to the end.
        const int pos = e->cursorPosition();
        // A programmatic setText does not emit textEdited, so this handler does not re-enter
        // itself.
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
    });
    return e;
}

}  // namespace

TFrmRevBdExt::TFrmRevBdExt(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("TFrmRevBdExt"));
    setWindowTitle(QStringLiteral("Revisão de Fornecedor"));
    resize(820, 480);
    auto* heading = new QLabel(QStringLiteral("Revisão Base de dados on line"), this);
    NomeFFExt = new QLabel(this);
    NomeFFExt->setObjectName(QStringLiteral("NomeFFExt"));
    QFont bold = NomeFFExt->font();
    bold.setBold(true);
    NomeFFExt->setFont(bold);

    Pages = new QTabWidget(this);
    auto* tabEd = new QWidget(Pages);
    auto* tabCat = new QWidget(Pages);
    Pages->addTab(tabEd, QStringLiteral("Editoras"));
    Pages->addTab(tabCat, QStringLiteral("Categorias"));

    Editoras = namedGrid(tabEd, "Editoras");
    Editoras->setColumns({forms::gridColumn("editora", "Editora", 260)});
    Fornec = namedGrid(tabEd, "Fornec");
    Fornec->setColumns({forms::gridColumn("codigo", "Código", 70), forms::gridColumn("nome", "Nome", 260)});
    EdtEdit = upperEdit(tabEd, "EdtEdit");
    BtnGravarEd = new QPushButton(QStringLiteral("&Associar"), tabEd);
    BtnGravarEd->setObjectName(QStringLiteral("BtnGravarEd"));
    BtnGravarEd->setToolTip(QStringLiteral("Gravar"));
    BtnIncluirEd = new QPushButton(QStringLiteral("Incluir &Todos"), tabEd);
    BtnIncluirEd->setObjectName(QStringLiteral("BtnIncluirEd"));
    BtnIncluirEd->setToolTip(QStringLiteral("Inclui todas as editoras como novas"));
    {
        auto* search = new QHBoxLayout;
        search->addWidget(new QLabel(QStringLiteral("Pesquisa:"), tabEd));
        search->addWidget(EdtEdit, 1);
        auto* grids = new QHBoxLayout;
        grids->addWidget(Editoras, 1);
        grids->addWidget(Fornec, 1);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(BtnGravarEd);
        buttons->addWidget(BtnIncluirEd);
        auto* lay = new QVBoxLayout(tabEd);
        lay->addLayout(search);
        lay->addLayout(grids, 1);
        lay->addLayout(buttons);
    }

    Assunto = namedGrid(tabCat, "Assunto");
    Assunto->setColumns({forms::gridColumn("assunto", "Categoria", 260)});
    Espec = namedGrid(tabCat, "Espec");
    Espec->setColumns({forms::gridColumn("codigo", "Código", 70), forms::gridColumn("nome", "Nome", 260)});
    EdtAssunto = upperEdit(tabCat, "EdtAssunto");
    BtnIncluirAssunto = new QPushButton(QStringLiteral("&Associar"), tabCat);
    BtnIncluirAssunto->setObjectName(QStringLiteral("BtnIncluirAssunto"));
    BtnIncluirAssunto->setToolTip(QStringLiteral("Inclui Assunto Catavento"));
    {
        auto* search = new QHBoxLayout;
        search->addWidget(new QLabel(QStringLiteral("Pesquisa:"), tabCat));
        search->addWidget(EdtAssunto, 1);
        auto* grids = new QHBoxLayout;
        grids->addWidget(Assunto, 1);
        grids->addWidget(Espec, 1);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(BtnIncluirAssunto);
        auto* lay = new QVBoxLayout(tabCat);
        lay->addLayout(search);
        lay->addLayout(grids, 1);
        lay->addLayout(buttons);
    }

    BtnSair = new QPushButton(QStringLiteral("Sair"), this);
    BtnSair->setObjectName(QStringLiteral("BtnSair"));
    auto* top = new QHBoxLayout;
    top->addWidget(heading);
    top->addStretch();
    top->addWidget(NomeFFExt);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(BtnSair);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(Pages, 1);
    lay->addLayout(bottom);

    // Picking a name turns it, in upper case, into the candidate query and runs that query at
    // once, so the user starts from the exact outside name.
    connect(Editoras, &core::QueryGrid::currentRowChanged, this, [this](int) {
        EdtEdit->setText(Editoras->currentRecord().value(QStringLiteral("editora")).toString().toUpper());
        FiltraEditora();
    });
    connect(Assunto, &core::QueryGrid::currentRowChanged, this, [this](int) {
        EdtAssunto->setText(Assunto->currentRecord().value(QStringLiteral("assunto")).toString().toUpper());
        FiltraAssunto();
    });
    // Enter in a search edit searches; it presses no button.
    for (QPushButton* b : {BtnGravarEd, BtnIncluirEd, BtnIncluirAssunto, BtnSair}) b->setAutoDefault(false);
    connect(EdtEdit, &QLineEdit::returnPressed, this, &TFrmRevBdExt::FiltraEditora);
    connect(EdtAssunto, &QLineEdit::returnPressed, this, &TFrmRevBdExt::FiltraAssunto);
    connect(BtnGravarEd, &QPushButton::clicked, this, &TFrmRevBdExt::BtnGravarEdClick);
    connect(BtnIncluirEd, &QPushButton::clicked, this, &TFrmRevBdExt::BtnIncluirEdClick);
    connect(BtnIncluirAssunto, &QPushButton::clicked, this, &TFrmRevBdExt::BtnIncluirAssuntoClick);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::accept);

    showNames(Assunto, QStringLiteral("assunto"), UnmappedCategories(ctx.db()));
    showNames(Editoras, QStringLiteral("editora"), UnmappedPublisherNames(ctx.db()));
}

// Replaces the grid's rows with a single-column set holding the names, and selects the first name
// when there is one.
void TFrmRevBdExt::showNames(core::QueryGrid* grid, const QString& column, const QStringList& names) {
    report::RowSet rows({column});
    for (const QString& n : names) rows.addRow(QVector<QVariant>{n});
    grid->setRows(rows);
    if (!names.isEmpty()) grid->setCurrentRow(0);
}

// Rebuilds the grid without the current row instead of deleting it in place. It then selects the
// row that took its place, or the new last row when the removed row was last. For example,
// removing index 4 of 5 rows leaves 4 rows and selects index 3. With no current row, nothing
// changes.
void TFrmRevBdExt::removeCurrent(core::QueryGrid* grid) {
    const int current = grid->currentRow();
    if (current < 0) return;
    const report::RowSet& all = grid->rows();
    report::RowSet rest(all.columns());
    for (int r = 0; r < all.rowCount(); ++r)
        if (r != current) rest.addRow(all.row(r));
    grid->setRows(rest);
    // When the only row is removed, the grid is left empty and no row is selected.
    if (rest.rowCount() > 0) grid->setCurrentRow(std::min(current, rest.rowCount() - 1));
}

// Replaces the candidate grid with the suppliers that SuppliersNamed returns for the trimmed
// search text.
void TFrmRevBdExt::FiltraEditora() { Fornec->setRows(SuppliersNamed(m_ctx.db(), EdtEdit->text().trimmed())); }

void TFrmRevBdExt::FiltraAssunto() { Espec->setRows(SubjectsNamed(m_ctx.db(), EdtAssunto->text().trimmed())); }

void TFrmRevBdExt::BtnGravarEdClick() {
    const QString name = Editoras->currentRecord().value(QStringLiteral("editora")).toString();
    const QVariantMap local = Fornec->currentRecord();
    // Both a name and a local candidate must be selected; otherwise the click does nothing and
    // shows no message.
    if (name.isEmpty() || local.isEmpty()) return;
    core::MsgButtons no;
    // No is preselected, so an accidental Enter does not create a link.
    no.preselected = core::MsgButton::No;
    if (core::ask(this, kAtencaoRev,
                  QStringLiteral("Você associar ") + name + QStringLiteral("\n a ") + local.value(QStringLiteral("nome")).toString().trimmed() +
                      QStringLiteral("\nContinuar?"),
                  no) != core::MsgButton::Yes)
        return;
    try {
        // The link joins the name as shown in the grid to the trimmed local code.
        LinkPublisherName(m_ctx.db(), name, local.value(QStringLiteral("codigo")).toString().trimmed());
    } catch (const std::exception& e) {
        core::showMessage(this, core::MsgIcon::Critical, kAtencaoRev, QString::fromUtf8(e.what()));
        return;
    }
    // The name leaves the list only after the link succeeds; after an error it stays, so the user
    // can try again.
    removeCurrent(Editoras);
}

void TFrmRevBdExt::BtnIncluirAssuntoClick() {
    const QString category = Assunto->currentRecord().value(QStringLiteral("assunto")).toString();
    const QVariantMap local = Espec->currentRecord();
    if (category.isEmpty() || local.isEmpty()) return;
    core::MsgButtons no;
    no.preselected = core::MsgButton::No;
    if (core::ask(this, kAtencaoRev,
                  QStringLiteral("Você vai associar ") + category + QStringLiteral("\n a ") +
                      local.value(QStringLiteral("nome")).toString().trimmed() + QStringLiteral("\nContinuar?"),
                  no) != core::MsgButton::Yes)
        return;
    try {
        LinkCategory(m_ctx.db(), category, local.value(QStringLiteral("codigo")).toString().trimmed());
    } catch (const std::exception& e) {
        core::showMessage(this, core::MsgIcon::Critical, kAtencaoRev, QString::fromUtf8(e.what()));
        return;
    }
    removeCurrent(Assunto);
}

void TFrmRevBdExt::BtnIncluirEdClick() {
    core::MsgButtons no;
    no.preselected = core::MsgButton::No;
    if (core::ask(this, kAtencaoRev,
                  QStringLiteral("Você irá incluir TODAS as editoras como novas\nExecute esta operação somente após esgotar todas as "
                                 "possibilidades de associação, para evitar duplicação de Editoras. Continuar?"),
                  no) != core::MsgButton::Yes)
        return;
    QStringList names;
    // Every listed name is collected, not only the current one, so all still-unlinked publishers
    // are created in one call.
    for (int r = 0; r < Editoras->rows().rowCount(); ++r) names << Editoras->rows().value(r, QStringLiteral("editora")).toString();
    // The override cursor is restored on both paths, and before any message box appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        CreatePublishersForNames(m_ctx.db(), names);
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        core::showMessage(this, core::MsgIcon::Critical, kAtencaoRev, QString::fromUtf8(e.what()));
        return;
    }
    QApplication::restoreOverrideCursor();
    // The list is read again from the database rather than cleared, so any name the creation did
    // not cover still shows.
    showNames(Editoras, QStringLiteral("editora"), UnmappedPublisherNames(m_ctx.db()));
}

}  // namespace zc::catalog
