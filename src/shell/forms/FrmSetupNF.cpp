/*
 * Edits the invoice print layout in a seven-column table. reload fills the grid from
 * Parameters::setupNF, and collect turns the grid back into rows. OK saves the collected rows and
 * reloads them, so the grid shows what was stored, and OK does not close the dialog. The Item
 * column is read-only and the Imp column is a checkbox. Line, column and size hold integers.
 */
#include "shell/forms/FrmSetupNF.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zc::shell {

TFrmSetupNF::TFrmSetupNF(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_params(ctx) {
    setObjectName(QStringLiteral("FrmSetupNF"));
    setWindowTitle(QStringLiteral("Configuração de Nota Fiscal"));
    resize(620, 420);
    auto* top = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Nota Fiscal Modelo 1"), this);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    top->addWidget(label);
    // ColumnCount is the enum's last value, seven. The table starts with no rows, and reload sizes
    // it.
    Grid = new QTableWidget(0, ColumnCount, this);
    Grid->setObjectName(QStringLiteral("GrdSetupNF"));
    Grid->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Linha"),
                                     QStringLiteral("Coluna"), QStringLiteral("Tamanho"), QStringLiteral("Imp")});
    Grid->horizontalHeader()->setSectionResizeMode(ColNome, QHeaderView::Stretch);
    Grid->verticalHeader()->hide();
    top->addWidget(Grid, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("BtnOk"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancel->setObjectName(QStringLiteral("BtnCancelar"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    top->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    connect(cancel, &QPushButton::clicked, this, [this] { BtnCancelarClick(); });
    reload();
}

void TFrmSetupNF::reload() {
    const QList<SetupNFRow> rows = m_params.setupNF();
    // setItem deletes any item already in a cell, so reloading replaces the old cells rather than
    // piling up new ones.
    Grid->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        const SetupNFRow& row = rows[r];
        auto* item = new QTableWidgetItem(QString::number(row.item));
        // Item is the row's key and is read back in collect, so it cannot be edited.
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);  // the key of the line
        Grid->setItem(r, ColItem, item);
        Grid->setItem(r, ColCodigo, new QTableWidgetItem(row.codigo));
        Grid->setItem(r, ColNome, new QTableWidgetItem(row.nome));
        // Numbers as numbers: the grid edits them with spin boxes.
        for (const auto& [col, value] : {std::pair{ColLinha, row.linha}, std::pair{ColColuna, row.coluna}, std::pair{ColTamanho, row.tamanho}}) {
            auto* n = new QTableWidgetItem;
            n->setData(Qt::EditRole, value);
            Grid->setItem(r, col, n);
        }
        auto* imp = new QTableWidgetItem;
        // Checkable but not editable: only the check state changes, and the cell has no text.
        imp->setFlags((imp->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        imp->setCheckState(row.imp ? Qt::Checked : Qt::Unchecked);
        Grid->setItem(r, ColImp, imp);
    }
}

QList<SetupNFRow> TFrmSetupNF::collect() const {
    QList<SetupNFRow> out;
    for (int r = 0; r < Grid->rowCount(); ++r) {
        SetupNFRow row;
        // Every cell has an item, because reload created all seven per row.
        row.item = Grid->item(r, ColItem)->text().toInt();
        row.codigo = Grid->item(r, ColCodigo)->text().trimmed();
        row.nome = Grid->item(r, ColNome)->text().trimmed();
        // Positions cannot be negative; a typed minus is read as zero.
        row.linha = qMax(0, Grid->item(r, ColLinha)->data(Qt::EditRole).toInt());
        row.coluna = qMax(0, Grid->item(r, ColColuna)->data(Qt::EditRole).toInt());
        row.tamanho = qMax(0, Grid->item(r, ColTamanho)->data(Qt::EditRole).toInt());
        row.imp = Grid->item(r, ColImp)->checkState() == Qt::Checked;
        out.append(row);
    }
    return out;
}

void TFrmSetupNF::BtnOkClick() {
    // Saving then reloading shows the stored values, including clamped numbers and trimmed texts.
    m_params.saveSetupNF(collect());
    reload();
}

void TFrmSetupNF::BtnCancelarClick() { reject(); }

}  // namespace zc::shell
