#include "orders/forms/FrmAuxER.h"

#include "core/AppContext.h"
#include "orders/CounterSave.h"
#include "orders/OrderEngine.h"
#include "orders/forms/PickGrid.h"
#include "platform/types/Money.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zc::orders {

TFrmAuxER::TFrmAuxER(core::AppContext& ctx, OrderEngine& engine, QList<core::AxExameRow>& rows, QChar vER,
                     const QString& title, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_engine(engine), m_rows(rows), m_vER(vER) {
    setObjectName(QStringLiteral("FrmAuxER"));
    setWindowTitle(title.isEmpty() ? QStringLiteral("Livros em Exame") : title);
    setToolTip(windowTitle());
    auto* root = new QVBoxLayout(this);
    Grid = NewPickGrid(this, {QStringLiteral("Pedido"), QStringLiteral("Data"), QStringLiteral("Código"),
                              QStringLiteral("Título"), QStringLiteral("Qtde"), QStringLiteral("Preço")},
                       3, 320);
    root->addWidget(Grid, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Quantidade:"), this));
    EdtQtde = new QSpinBox(this);
    EdtQtde->setObjectName(QStringLiteral("EdtQtde"));
    EdtQtde->setRange(1, 999999);
    bottom->addWidget(EdtQtde);
    AddPickButtons(bottom, this, BtnOK, BtnSair, QStringLiteral("&Incluir"), QStringLiteral("&Sair"));
    root->addLayout(bottom);
    resize(760, 420);
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnSair, &QPushButton::clicked, this, [this] { m_added > 0 ? accept() : reject(); });
    connect(Grid, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0 && row < m_rows.size()) EdtQtde->setValue(m_rows[row].qtde);
    });
    fill();
}

void TFrmAuxER::fill() {
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    Grid->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const core::AxExameRow& x = m_rows[r];
        const QString texts[] = {QString::number(x.NPED), x.dtped.date().toString(QStringLiteral("dd/MM/yy")), x.nbook,
                                 x.title, br.toString(x.qtde), x.prunit.toDisplay()};
        for (int c = 0; c < 6; ++c) Grid->setItem(r, c, new QTableWidgetItem(texts[c]));
    }
    if (!m_rows.isEmpty()) {
        Grid->selectRow(0);
        EdtQtde->setValue(m_rows.first().qtde);
    }
}

void TFrmAuxER::take(int row, int qtde) {
    core::AxExameRow& x = m_rows[row];
    qtde = std::min(qtde, x.qtde);
    if (qtde <= 0) return;
    m_engine.AddItem(LineFromHeld(m_ctx, x, qtde));
    ++m_added;
    if (qtde >= x.qtde) m_rows.removeAt(row);
    else x.qtde -= qtde;
}

bool TFrmAuxER::addProduct(const QString& nbook, int qtde) {
    for (int r = 0; r < m_rows.size(); ++r) {
        if (m_rows[r].nbook != nbook) continue;
        take(r, qtde);
        fill();
        return true;
    }
    return false;
}

void TFrmAuxER::BtnOKClick() {
    const int row = Grid->currentRow();
    if (row < 0 || row >= m_rows.size()) return;
    take(row, EdtQtde->value());
    fill();
    if (m_rows.isEmpty()) accept();
}

}  // namespace zc::orders
