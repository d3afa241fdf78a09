/*
 * Builds the filter form: six upper-casing fields. Publisher, speciality and status each come with
 * a picker button and a label. Each label follows its field: every textChanged looks the name up
 * in the database. A picker writes the chosen code into its field, and that edit refreshes the
 * label the same way. filter() copies the field texts as typed, and clear() empties them and
 * restores the "all" captions.
 */
#include "catalog/forms/MaintenanceFilterPanel.h"

#include "catalog/ProductInclusion.h"
#include "catalog/forms/SearchFormWidgets.h"
#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/widgets/Lookups.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zc::catalog {

namespace {
const QString kTodasEditorasForn2 = QStringLiteral("Todas as editoras/fornecedores");
const QString kTodosStatus = QStringLiteral("Todos os status");

}  // namespace

MaintenanceFilterPanel::MaintenanceFilterPanel(core::AppContext& ctx, const QString& especCaption, QWidget* parent)
    : QWidget(parent), m_ctx(ctx) {
    m_form = new QFormLayout(this);
    // Maximum lengths: 13 for code or ISBN, 75 title, 100 author, 6 publisher code, 3 speciality,
    // 1 status.
    EdtPesquisa = UpperCaseEdit(this, "EdtPesquisa", 13);
    EdtTit = UpperCaseEdit(this, "EdtTit", 75);
    EdtAutor = UpperCaseEdit(this, "EdtAutor", 100);
    EdtEdit = UpperCaseEdit(this, "EdtEdit", 6);
    EdtEspec = UpperCaseEdit(this, "EdtEspec", 3);
    EdtPesqST = UpperCaseEdit(this, "EdtPesqST", 1);
    BtnEditora = new QPushButton(QStringLiteral("&F"), this);
    BtnPesqEsp = new QPushButton(QStringLiteral("&E"), this);
    BtnPesqSt = new QPushButton(QStringLiteral("&S"), this);
    LblEditora = new QLabel(kTodasEditorasForn2, this);
    LblPesqEsp = new QLabel(kTodasEspecialidades, this);
    LblPesqStatus = new QLabel(kTodosStatus, this);
    m_form->addRow(QStringLiteral("#Livro/ISBN"), EdtPesquisa);
    m_form->addRow(QStringLiteral("Título"), EdtTit);
    m_form->addRow(QStringLiteral("Autor"), EdtAutor);
    // Lays out field, button and label side by side, with the label taking the spare width.
    auto row = [this](const QString& caption, QLineEdit* e, QPushButton* b, QLabel* l) {
        auto* h = new QHBoxLayout;
        h->addWidget(e);
        h->addWidget(b);
        h->addWidget(l, 1);
        m_form->addRow(caption, h);
    };
    row(QStringLiteral("Editora"), EdtEdit, BtnEditora, LblEditora);
    row(especCaption, EdtEspec, BtnPesqEsp, LblPesqEsp);
    row(QStringLiteral("Status"), EdtPesqST, BtnPesqSt, LblPesqStatus);

    // The supplier is looked up only once exactly six characters are typed. Any other length,
    // including an empty field, blanks the label rather than restoring the "all" caption.
    connect(EdtEdit, &QLineEdit::textChanged, this, [this](const QString& t) {
        const QString code = t.trimmed();
        const auto s = code.size() == 6 ? core::OpenSupplierByCode(m_ctx.db(), code) : std::nullopt;
        LblEditora->setText(s ? s->nome : QString());
    });
    connect(EdtEspec, &QLineEdit::textChanged, this, [this](const QString& t) {
        // An empty speciality blanks the label; otherwise it shows SectionName for the trimmed
        // code.
        LblPesqEsp->setText(t.trimmed().isEmpty() ? QString() : core::SectionName(m_ctx.db(), t.trimmed()));
    });
    connect(EdtPesqST, &QLineEdit::textChanged, this, [this](const QString& t) {
        LblPesqStatus->setText(t.trimmed().isEmpty() ? QString()
                                                     : m_ctx.db()
                                                           .scalar(QStringLiteral("SELECT nome FROM status WHERE codigo = :c"),
                                                                   {{QStringLiteral(":c"), t.trimmed()}})
                                                           .toString());
    });
    // The lookup stays hidden while search() runs. Setting the code fires textChanged above, so
    // the label is refreshed by the same path as typing.
    connect(BtnEditora, &QPushButton::clicked, this, [this] {
        core::PartyLookup lookup(m_ctx.db(), QStringLiteral("F"), this);
        lookup.hide();
        if (lookup.search()) EdtEdit->setText(lookup.code());
    });
    connect(BtnPesqEsp, &QPushButton::clicked, this, [this] {
        core::CodeTableLookup lookup(m_ctx.db(), QStringLiteral("espec"), QStringLiteral("Cadastro de Especialidades"), this);
        lookup.hide();
        if (lookup.search()) EdtEspec->setText(lookup.code());
    });
    connect(BtnPesqSt, &QPushButton::clicked, this, [this] {
        core::CodeTableLookup lookup(m_ctx.db(), QStringLiteral("status"), QStringLiteral("Cadastro de Status"), this, 1);
        lookup.hide();
        if (lookup.search()) EdtPesqST->setText(lookup.code());
    });
}

// Texts go out untrimmed; they are already upper case through UpperCaseEdit.
MaintenanceFilter MaintenanceFilterPanel::filter() const {
    MaintenanceFilter f;
    f.code = EdtPesquisa->text();
    f.title = EdtTit->text();
    f.author = EdtAutor->text();
    f.publisher = EdtEdit->text();
    f.espec = EdtEspec->text();
    f.status = EdtPesqST->text();
    return f;
}

void MaintenanceFilterPanel::clear() {
    // Clearing a non-empty field fires its textChanged handler, which blanks the label. The
    // captions are therefore set after this loop, never before.
    for (QLineEdit* e : {EdtPesquisa, EdtTit, EdtAutor, EdtEdit, EdtEspec, EdtPesqST}) e->clear();
    LblEditora->setText(QStringLiteral("Todas as editoras"));
    LblPesqStatus->setText(kTodosStatus);
    LblPesqEsp->setText(kTodasEspecialidades);
    EdtPesquisa->setFocus();
}

}  // namespace zc::catalog
