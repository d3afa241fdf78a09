/*
 * Narrows a product search to a single row. OneProduct returns nothing, the only row, or the row
 * picked in TFrmEscolheProduto. The dialog lists the search rows in their order, and chosen()
 * gives the current grid row index.
 */
#include "catalog/forms/ProductChoice.h"

#include "catalog/forms/FormHelpers.h"
#include "core/widgets/QueryGrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::catalog {

TFrmEscolheProduto::TFrmEscolheProduto(const QList<core::ProductSearchRow>& rows, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmEscolheProduto"));
    setWindowTitle(QStringLiteral("Pesquisa de Produtos"));
    resize(640, 360);
    Grd = new core::QueryGrid(this);
    Grd->setColumns({forms::gridColumn("nbook", "#Livro", 60), forms::gridColumn("isbn1", "ISBN", 110),
                     forms::gridColumn("author", "Autor", 140), forms::gridColumn("title", "Título", 300)});
    report::RowSet set({QStringLiteral("nbook"), QStringLiteral("isbn1"), QStringLiteral("author"), QStringLiteral("title")});
    // Rows are copied trimmed and in the same order, so a grid row index is also an index into
    // rows. OneProduct relies on this.
    for (const core::ProductSearchRow& r : rows) set.addRow(QVector<QVariant>{r.nbook.trimmed(), r.isbn1.trimmed(), r.author.trimmed(), r.title.trimmed()});
    Grd->setRows(set);
    if (!set.isEmpty()) Grd->setCurrentRow(0);
    BtnOK = new QPushButton(QStringLiteral("&OK"), this);
    BtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancelar);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(Grd, 1);
    lay->addLayout(buttons);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grd, &core::QueryGrid::activated, this, [this](int) { accept(); });
}

int TFrmEscolheProduto::chosen() const { return Grd->currentRow(); }

std::optional<core::ProductSearchRow> OneProduct(const core::ProductSearchResult& found, QWidget* parent) {
    // An unopened search or one with no rows yields nothing. A single row is returned without
    // showing the dialog.
    if (!found.opened || found.rows.isEmpty()) return std::nullopt;
    if (found.rows.size() == 1) return found.rows.front();
    TFrmEscolheProduto choice(found.rows, parent);
    // chosen() is -1 when no row is current, for example when the grid is empty.
    if (choice.exec() != QDialog::Accepted || choice.chosen() < 0) return std::nullopt;
    return found.rows.at(choice.chosen());
}

}  // namespace zc::catalog
