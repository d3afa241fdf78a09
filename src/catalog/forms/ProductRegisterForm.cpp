/*
 * Builds the list page and the helpers shared by the product registers. ProductListTable uses the
 * livros table, keyed by nbook, and holds whatever rows showSearchResult gives it. After setRows,
 * listReloaded makes the page show them. The pickers open registers modally and write the chosen
 * code into a field. Bound name labels then refresh through refreshLabels.
 */
#include "catalog/forms/ProductRegisterForm.h"

#include "catalog/CatalogLookups.h"
#include "catalog/forms/FrmCadTipoProd.h"
#include "core/AppContext.h"
#include "core/forms/FrmCad.h"
#include "core/widgets/Messages.h"
#include "parties/forms/FrmForn.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace zc::catalog {

namespace {
core::RegisterTableDef productListDef() {
    core::RegisterTableDef d;
    d.table = QStringLiteral("livros");
    d.keyColumns = {QStringLiteral("nbook")};
    d.columns = ProductColumns();
    d.nameColumn = QStringLiteral("title");
    // The condition selects rows with a null nbook. The rows the page shows come from setRows.
    d.condition = QStringLiteral("nbook IS NULL");
    return d;
}
}  // namespace

ProductListTable::ProductListTable(db::Connection& conn) : core::RegisterTable(conn, productListDef()) {}

ProductRegisterForm::ProductRegisterForm(core::AppContext& ctx, QWidget* parent)
    : core::TFrmManPageControl(ctx, std::make_unique<ProductListTable>(ctx.db()), parent) {
    // The code box searches; it does not locate by name.
    disconnect(EdtPesquisa, &QLineEdit::textEdited, nullptr, nullptr);
    // Typing in the code box no longer locates by name, because all its textEdited connections are
    // removed.
    EdtPesquisa->setMinimumWidth(120);
}

// The cast holds because the constructor hands the base a ProductListTable.
ProductListTable* ProductRegisterForm::table() const { return static_cast<ProductListTable*>(Tabela()); }

void ProductRegisterForm::showSearchResult(const report::RowSet& rows, const QString& message) {
    table()->setRows(rows);
    // listReloaded comes after setRows so the page shows the new rows. Then row 0 becomes current,
    // or -1 when there are none.
    listReloaded();
    setCurrentRow(rows.isEmpty() ? -1 : 0);
    if (rows.isEmpty() && !message.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), message);
        EdtPesquisa->setFocus();
    }
}

void ProductRegisterForm::clearSearchResult() {
    table()->setRows(report::RowSet());
    listReloaded();
}

QToolButton* ProductRegisterForm::criteriaButton(const char* name, const QString& caption) {
    // The button is parented to Painel; the caller places it in a layout.
    auto* b = new QToolButton(Painel);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    return b;
}

void ProductRegisterForm::pickSupplier(QLineEdit* target) {
    parties::TFrmForn forn(m_ctx, this);
    forn.DefinirBotoes(true);
    forn.exec();
    // Only a selection made in the register changes the field; closing it otherwise leaves the
    // text as it was.
    if (forn.Selecionado) target->setText(forn.selectedRecord().value(QStringLiteral("codigo")).toString().trimmed());
}

void ProductRegisterForm::pickCode(QLineEdit* target, bool status) {
    // The caption is set after the table definition, overriding the one it came with.
    core::CodeTableDef def = status ? core::CodeTables::status() : core::CodeTables::especialidades(true);
    def.caption = status ? QStringLiteral("Cadastro de Status") : QStringLiteral("Cadastro de Especialidades");
    core::TFrmCad cad(m_ctx, def, this);
    cad.DefinirBotoes(false);
    cad.exec();
    if (cad.Selecionado) target->setText(cad.selectedRecord().value(QStringLiteral("codigo")).toString().trimmed());
}

void ProductRegisterForm::pickType(QLineEdit* target) {
    TFrmCadTipoProd tipos(m_ctx, this);
    tipos.DefinirBotoesPick(false);
    tipos.exec();
    if (tipos.Selecionado) target->setText(tipos.selectedRecord().value(QStringLiteral("codigo")).toString().trimmed());
}

void ProductRegisterForm::bindNameLabel(QLineEdit* field, QLabel* label, NameOf kind) {
    // Each bind adds an entry and a connection, so binding the same field twice refreshes its
    // label twice. A change in any bound field refreshes every bound label, one lookup each.
    m_nameLabels.append({field, label, kind});
    connect(field, &QLineEdit::textChanged, this, [this](const QString&) { refreshLabels(); });
}

void ProductRegisterForm::refreshLabels() {
    db::Connection& db = m_ctx.db();
    for (const NameLabel& n : m_nameLabels) {
        // The code goes to the name functions untrimmed.
        const QString code = n.field->text();
        switch (n.kind) {
        case NameOf::Supplier: n.label->setText(PublisherLabel(db, code)); break;
        case NameOf::Subject: n.label->setText(SubjectName(db, code)); break;
        case NameOf::Status: n.label->setText(StatusName(db, code)); break;
        case NameOf::ProductType: n.label->setText(ProductTypeName(db, code)); break;
        }
    }
}

}  // namespace zc::catalog
