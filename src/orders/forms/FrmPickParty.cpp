/*
 * A modal chooser of branches (type "X") or suppliers (any other type). It lists code, name and
 * "city / state" from ListParties, filtered by the search text and leaving out the excluded code.
 * The list reloads on every keystroke. OK accepts only while a row with a code is selected, and
 * PickParty wraps the dialog to return that code, or nothing on cancel.
 */
#include "orders/forms/FrmPickParty.h"

#include "orders/CustomerChecks.h"
#include "orders/forms/PickGrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zc::orders {

TFrmPickParty::TFrmPickParty(core::AppContext& ctx, const QString& type, const QString& excluded,
                             const QString& current, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_type(type), m_excluded(excluded), m_current(current) {
    setObjectName(QStringLiteral("FrmPickParty"));
    setWindowTitle(type == QLatin1String("X") ? QStringLiteral("Cadastro de Filiais") : QStringLiteral("Cadastro de Fornecedores"));
    auto* root = new QVBoxLayout(this);
    EdtPesq = new QLineEdit(this);
    EdtPesq->setObjectName(QStringLiteral("EdtPesq"));
    EdtPesq->setPlaceholderText(QStringLiteral("Código ou nome"));
    root->addWidget(EdtPesq);
    Grid = NewPickGrid(this, {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Cidade")}, 1, 320);
    root->addWidget(Grid, 1);
    auto* buttons = new QHBoxLayout;
    AddPickButtons(buttons, this, BtnOK, BtnCancelar, QStringLiteral("OK"), QStringLiteral("Cancelar"));
    root->addLayout(buttons);
    resize(600, 400);
    connect(EdtPesq, &QLineEdit::textChanged, this, [this] { fill(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] {
        if (selected()) accept();
    });
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click goes through BtnOK, so it gets the same selection check before accepting.
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] { BtnOK->click(); });
    fill();
}

void TFrmPickParty::fill() {
    const QList<PartyChoice> rows = ListParties(m_ctx, m_type, EdtPesq->text(), m_excluded);
    Grid->setRowCount(int(rows.size()));
    // For codes A, B, C and current B, start ends at 1. If the current code is absent it stays 0,
    // and an empty list leaves -1 so nothing is selected.
    int start = rows.isEmpty() ? -1 : 0;
    for (int r = 0; r < rows.size(); ++r) {
        Grid->setItem(r, 0, new QTableWidgetItem(rows[r].codigo));
        Grid->setItem(r, 1, new QTableWidgetItem(rows[r].nome));
        Grid->setItem(r, 2, new QTableWidgetItem(rows[r].cidade + QStringLiteral(" / ") + rows[r].estado));
        if (rows[r].codigo == m_current) start = r;
    }
    if (start >= 0) Grid->selectRow(start);
}

std::optional<QString> TFrmPickParty::selected() const {
    const int r = Grid->currentRow();
    // A missing current row, or a row without a code item, yields no choice, and then OK keeps the
    // dialog open.
    if (r < 0 || !Grid->item(r, 0)) return std::nullopt;
    return Grid->item(r, 0)->text();
}

std::optional<QString> PickParty(core::AppContext& ctx, const QString& type, const QString& excluded,
                                 const QString& current, QWidget* parent) {
    TFrmPickParty dlg(ctx, type, excluded, current, parent);
    // The code is read after exec() returns, while the dialog and its grid still exist.
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.selected();
}

}  // namespace zc::orders
