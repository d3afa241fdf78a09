/*
 * Lets the user pick one product from several search matches. ChooseProduct shows the rows in a
 * modal grid and returns the row under the cursor when the dialog is accepted. SearchAnyProduct
 * trims the typed code, author and title, runs the shared product search, and returns a single
 * match directly. It calls ChooseProduct only when the search returns more than one row.
 */
#include "parties/forms/ProductChooser.h"

#include "core/forms/FrmStatus.h"
#include "core/widgets/QueryGrid.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace zc::parties {

std::optional<core::ProductSearchRow> ChooseProduct(core::AppContext&, const QList<core::ProductSearchRow>& rows, QWidget* parent) {
    QDialog dlg(parent);
    dlg.setObjectName(QStringLiteral("FrmEscolheProduto"));
    dlg.setWindowTitle(QStringLiteral("Selecione o produto"));
    dlg.resize(640, 360);
    auto* grid = new core::QueryGrid(&dlg);
    grid->setColumns({report::col(QStringLiteral("nbook"), QStringLiteral("Código"), 70), report::col(QStringLiteral("author"), QStringLiteral("Autor"), 160),
                      report::col(QStringLiteral("title"), QStringLiteral("Título")), report::col(QStringLiteral("edition"), QStringLiteral("Ed"), 40)});
    report::RowSet rs({QStringLiteral("nbook"), QStringLiteral("author"), QStringLiteral("title"), QStringLiteral("edition")});
    for (const core::ProductSearchRow& r : rows) rs.addRow(QVector<QVariant>{r.nbook, r.author, r.title, r.edition});
    grid->setRows(rs);
    // Starting on the first row means OK or Enter with no navigation returns rows[0].
    grid->setCurrentRow(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    auto* lay = new QVBoxLayout(&dlg);
    lay->addWidget(grid);
    lay->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    // Activating a row (Enter or a double click) closes the dialog as accepted, like OK, and keeps
    // that row current.
    QObject::connect(grid, &core::QueryGrid::activated, &dlg, [&dlg](int) { dlg.accept(); });
    // A cancelled dialog, or a grid left with no current row, gives nothing.
    if (dlg.exec() != QDialog::Accepted || grid->currentRow() < 0) return std::nullopt;
    // The grid rows were added in the same order as rows, so the grid index is also the list
    // index.
    return rows.value(grid->currentRow());
}

std::optional<core::ProductSearchRow> SearchAnyProduct(core::AppContext& ctx, QWidget* parent, const QString& code,
                                                       const QString& author, const QString& title) {
    core::ProductSearchRequest req;
    req.code = code.trimmed();
    req.author = author.trimmed();
    req.title = title.trimmed();
    req.publisherOrMode = QStringLiteral("H");
    core::WidgetInteraction ui(parent);
    const core::ProductSearchResult res = core::SearchProducts(ctx, ui, req);
    // The search reports its own failures to the user through ui, so an unopened or empty search
    // just returns nothing here.
    if (!res.opened || res.rows.isEmpty()) return std::nullopt;
    // With exactly one match no dialog is shown.
    if (res.rows.size() == 1) return res.rows.first();
    return ChooseProduct(ctx, res.rows, parent);
}

}  // namespace zc::parties
