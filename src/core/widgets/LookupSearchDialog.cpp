/*
 * Lists up to kMaxRows records of a lookup field's table in a QueryGrid and queries again on every
 * change of the search text. The query reuses the field's whereClause and whereParams, so the list
 * shows only what the field itself would accept. Choosing a row, by activation in the grid or by
 * OK, stores its trimmed code and accepts the dialog. The caller reads chosenCode after exec.
 */
#include "core/widgets/LookupSearchDialog.h"

#include "core/widgets/LookupField.h"
#include "core/widgets/QueryGrid.h"
#include "platform/db/Dialect.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::core {

LookupSearchDialog::LookupSearchDialog(db::Connection& conn, const LookupField& field, QWidget* parent)
    : QDialog(parent), m_conn(conn), m_field(field), m_text(new QLineEdit(this)), m_grid(new QueryGrid(this)) {
    const LookupDef& d = field.definition();
    setWindowTitle(d.title.isEmpty() ? QStringLiteral("Pesquisa") : d.title);
    resize(560, 420);
    m_grid->setSearchVisible(false);
    // Two columns: the code, 90 wide, and the name.
    m_grid->setColumns({report::col(d.codeColumn, QStringLiteral("Código"), 90), report::col(d.nameColumn, QStringLiteral("Nome"))});
    m_text->setToolTip(QStringLiteral("Digite parte do nome ou o início do código"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Pesquisa:"), m_text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(m_grid, 1);
    lay->addWidget(buttons);
    connect(m_text, &QLineEdit::textChanged, this, &LookupSearchDialog::refresh);
    connect(m_grid, &QueryGrid::activated, this, &LookupSearchDialog::choose);
    // OK chooses the grid's current row; with no current row, choose does nothing and the dialog
    // stays open.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { choose(m_grid->currentRow()); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The first load uses an empty text, so it lists the whole kind up to the row limit.
    refresh();
}

void LookupSearchDialog::setSearchText(const QString& text) {
    // setText emits textChanged only when the text differs, so an unchanged text needs the
    // explicit refresh. Either way the list is read once.
    if (m_text->text() == text) refresh();
    else m_text->setText(text);
}

void LookupSearchDialog::refresh() {
    const LookupDef& d = m_field.definition();
    const QString text = m_text->text().trimmed();
    QString where = m_field.whereClause();
    db::Params params = m_field.whereParams();
    if (!text.isEmpty()) {
        // The name is matched anywhere and the code only at the start: "ab" binds "%ab%" for the
        // name and "AB%" for the code.
        const QString match = QStringLiteral("(%1%2:lk_name OR %3 LIKE :lk_code)")
                                  .arg(d.nameColumn, db::DialectSql::ilike(m_conn.dialect()), d.codeColumn);
        where = where.isEmpty() ? match : where + QStringLiteral(" AND ") + match;
        params.push_back({QStringLiteral(":lk_name"), QStringLiteral("%") + text + QStringLiteral("%")});
        params.push_back({QStringLiteral(":lk_code"), text.toUpper() + QStringLiteral("%")});
    }
    // The first arg fills %1 to %4 and leaves %5 for the row limit. %2 appears twice, and both
    // places get the name column.
    const QString sql = QStringLiteral("SELECT %1, %2 FROM %3%4 ORDER BY %2 LIMIT %5")
                            .arg(d.codeColumn, d.nameColumn, d.table,
                                 where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where)
                            .arg(kMaxRows);
    m_grid->load(m_conn, sql, params);
}

void LookupSearchDialog::choose(int sourceRow) {
    if (sourceRow < 0) return;
    // The code is trimmed before it is stored for chosenCode.
    m_chosen = m_grid->rows().value(sourceRow, m_field.definition().codeColumn).toString().trimmed();
    accept();
}

}  // namespace zc::core
