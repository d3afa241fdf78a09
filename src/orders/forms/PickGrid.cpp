/*
 * Builds the common parts of the small picker dialogs. NewPickGrid makes an empty read-only table
 * that selects one whole row at a time. AddPickButtons pushes the two buttons to the right end of
 * the caller's row and returns them through the reference parameters, so the dialog can connect
 * them.
 */
#include "orders/forms/PickGrid.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace zc::orders {

// The grid starts with zero rows, which the caller fills. Only wideColumn gets an explicit width;
// the other columns keep Qt's default width.
QTableWidget* NewPickGrid(QWidget* parent, const QStringList& headers, int wideColumn, int wideWidth) {
    auto* grid = new QTableWidget(0, int(headers.size()), parent);
    grid->setObjectName(QStringLiteral("Grid"));
    grid->setHorizontalHeaderLabels(headers);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->setColumnWidth(wideColumn, wideWidth);
    return grid;
}

void AddPickButtons(QBoxLayout* row, QWidget* parent, QPushButton*& ok, QPushButton*& cancel, const QString& okCaption,
                    const QString& cancelCaption) {
    row->addStretch();
    ok = new QPushButton(okCaption, parent);
    ok->setObjectName(QStringLiteral("BtnOK"));
    cancel = new QPushButton(cancelCaption, parent);
    // Only the exact caption "&Sair" gives the name BtnSair; any other caption, including "Sair"
    // without the ampersand, gives BtnCancelar.
    cancel->setObjectName(cancelCaption == QLatin1String("&Sair") ? QStringLiteral("BtnSair") : QStringLiteral("BtnCancelar"));
    // With autoDefault off, focusing either button does not make it the dialog's default, so
    // pressing Enter does not press it.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    row->addWidget(ok);
    row->addWidget(cancel);
}

}  // namespace zc::orders
