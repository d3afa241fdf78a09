/*
 * Shows the school lists, read once at construction, in a three-column pick grid and hands back
 * the number of the chosen list. Grid rows follow m_lists one to one, so selected() maps the
 * current row straight to its entry. OK accepts only when that mapping gives a number, and a
 * double click goes through the same OK path.
 */
#include "orders/forms/FrmLista.h"

#include "orders/forms/PickGrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zc::orders {

TFrmLista::TFrmLista(core::AppContext& ctx, const QString& institution, QWidget* parent)
    : QDialog(parent), m_lists(ActiveSchoolLists(ctx, institution)) {
    setObjectName(QStringLiteral("FrmLista"));
    setWindowTitle(QStringLiteral("Listas"));
    auto* root = new QVBoxLayout(this);
    Grid = NewPickGrid(this, {QStringLiteral("Lista"), QStringLiteral("Escola"), QStringLiteral("Série")}, 1, 320);
    Grid->setRowCount(int(m_lists.size()));
    for (int r = 0; r < m_lists.size(); ++r) {
        Grid->setItem(r, 0, new QTableWidgetItem(QString::number(m_lists[r].nped)));
        Grid->setItem(r, 1, new QTableWidgetItem(m_lists[r].school));
        Grid->setItem(r, 2, new QTableWidgetItem(m_lists[r].serie));
    }
    // Preselecting the first row lets OK accept at once. With no lists there is no current row,
    // and OK does nothing.
    if (!m_lists.isEmpty()) Grid->selectRow(0);
    root->addWidget(Grid, 1);
    auto* buttons = new QHBoxLayout;
    AddPickButtons(buttons, this, BtnOK, BtnCancelar, QStringLiteral("OK"), QStringLiteral("Cancelar"));
    root->addLayout(buttons);
    resize(560, 360);
    connect(BtnOK, &QPushButton::clicked, this, [this] {
        if (selected()) accept();
    });
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] { BtnOK->click(); });
}

std::optional<int> TFrmLista::selected() const {
    const int r = Grid->currentRow();
    // A row of -1 (nothing current) or one past the list gives no value, which keeps OK from
    // accepting.
    if (r < 0 || r >= m_lists.size()) return std::nullopt;
    return m_lists[r].nped;
}

}  // namespace zc::orders
