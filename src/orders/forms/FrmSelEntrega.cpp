/*
 * Question dialog that lists delivery addresses (contact, address, city, state) in a read-only
 * grid where one row is selected at a time. The chosen address is reported through selected(). The
 * list is kept in m_rows in grid order, so the current row indexes it directly. The base form's OK
 * and Cancel buttons are relabelled, so that rejecting the dialog means using the registered
 * address rather than just backing out.
 */
#include "orders/forms/FrmSelEntrega.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zc::orders {

TFrmSelEntrega::TFrmSelEntrega(core::AppContext& ctx, QList<core::Delivery> addresses, QWidget* parent)
    : core::TFrmPerg(ctx, parent), m_rows(std::move(addresses)) {
    setWindowTitle(QStringLiteral("Selecione o Endereço de Entrega"));
    DBGrid1 = new QTableWidget(int(m_rows.size()), 4, content());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels(
        {QStringLiteral("Contato"), QStringLiteral("Endereço"), QStringLiteral("Cidade"), QStringLiteral("UF")});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < m_rows.size(); ++i) {
        const core::Delivery& d = m_rows[i];
        const QString cells[] = {d.contatoe, d.ende, d.cide, d.ufe};
        for (int c = 0; c < 4; ++c) DBGrid1->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    // Preselecting the first row lets OK work at once; an empty list leaves nothing selected.
    if (!m_rows.isEmpty()) DBGrid1->selectRow(0);
    auto* lay = new QVBoxLayout(content());
    lay->addWidget(DBGrid1);
    BtnOK->setText(QStringLiteral("Endereço Entrega"));
    BtnOK->setToolTip(QStringLiteral("Clique para usar o endereço selecionado como Endereço de entrega"));
    // This button still only rejects; the caller treats Rejected as using the registered address.
    BtnCancelar->setText(QStringLiteral("Usar End Cadastro"));
    BtnCancelar->setToolTip(QStringLiteral("Clique para usar o endereço do cadastro como endereço de entrega"));
    resize(560, 360);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, &TFrmSelEntrega::DBGrid1DblClick);
    // Accepts only with a valid current row; with no addresses the button does nothing.
    connect(BtnOK, &QPushButton::clicked, this, [this] {
        if (selected()) accept();
    });
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<core::Delivery> TFrmSelEntrega::selected() const {
    const int row = DBGrid1->currentRow();
    // Rejects -1 (no current row) and any index outside m_rows.
    if (row < 0 || row >= m_rows.size()) return std::nullopt;
    return m_rows[row];
}

// A double click follows the same rule as OK: it accepts only when a valid row is current.
void TFrmSelEntrega::DBGrid1DblClick() {
    if (selected()) accept();
}

}  // namespace zc::orders
