/*
 * Seller picker built on the shared question form. The given sellers are kept in m_sellers and
 * fill a read-only two-column grid in the same order, so selected() turns the grid's current row
 * into a seller. OK and a double click both accept only when that row is valid.
 */
#include "orders/forms/FrmSelVend.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zc::orders {

TFrmSelVend::TFrmSelVend(core::AppContext& ctx, QList<core::Vendedor> sellers, QWidget* parent)
    : core::TFrmPerg(ctx, parent), m_sellers(std::move(sellers)) {
    setWindowTitle(QStringLiteral("Selecione o Vendedor"));
    Grid = new QTableWidget(int(m_sellers.size()), 2, content());
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Nome")});
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < m_sellers.size(); ++i) {
        Grid->setItem(i, 0, new QTableWidgetItem(m_sellers[i].codigo));
        Grid->setItem(i, 1, new QTableWidgetItem(m_sellers[i].nome));
    }
    // The first seller is preselected so OK works at once; an empty list leaves OK with nothing to
    // accept.
    if (!m_sellers.isEmpty()) Grid->selectRow(0);
    auto* lay = new QVBoxLayout(content());
    lay->addWidget(Grid);
    resize(420, 360);
    // The double-click handler repeats OK's check instead of accepting unconditionally.
    connect(Grid, &QTableWidget::cellDoubleClicked, this, &TFrmSelVend::GridDblClick);
    connect(BtnOK, &QPushButton::clicked, this, [this] {
        if (selected()) accept();
    });
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<core::Vendedor> TFrmSelVend::selected() const {
    const int row = Grid->currentRow();
    // Rejects -1 (no current row) and any index past the list.
    if (row < 0 || row >= m_sellers.size()) return std::nullopt;
    return m_sellers[row];
}

void TFrmSelVend::GridDblClick() {
    if (selected()) accept();
}

}  // namespace zc::orders
