/*
 * Builds the branch stock dialog for one product. Three header labels show its code, ISBN, author
 * and title, and PosEstPriceLine gives the edition, year and price. One query then fills a grid
 * with a row per stock record of that code, ordered by branch. ShowBranchStock opens the dialog
 * modally, and the dialog is destroyed when the user closes it.
 */
#include "catalog/forms/FrmPosEst.h"

#include "core/AppContext.h"
#include "core/CurrencyRates.h"
#include "core/ProductSearch.h"
#include "platform/db/Query.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zc::catalog {

namespace {
struct PosEstColumn {
    const char* field;
    const char* caption;
};
// Gives the captions and the column order. Cells are read by position, so the n-th entry must
// match the n-th column of the SELECT.
const PosEstColumn kColumns[] = {{"filial", "Filial"}, {"locest", "Local"},    {"disp", "Disp"},
                                 {"exame", "Exame"},   {"ev", "Ev/Congr"},     {"dp", "Depósito"},
                                 {"reserva", "Reserva"}, {"qtped", "Ped Forn"}, {"consig", "Consig"}};
}  // namespace

// Each part appears only when its trimmed text is non-empty. Example: edition "2" and a blank ano
// give "Edição: 2  Preço: R$ " followed by the converted sale price.
QString PosEstPriceLine(core::AppContext& ctx, const core::ProductSearchRow& p) {
    QString t;
    if (!p.edition.trimmed().isEmpty()) t += QStringLiteral("Edição: ") + p.edition + QStringLiteral("  ");
    if (!p.ano.trimmed().isEmpty()) t += QStringLiteral("Ano: ") + p.ano + QStringLiteral("  ");
    return t + QStringLiteral("Preço: R$ ") + core::PriceInLocalCurrency(ctx.db(), p.moeda, p.sellpr).toDisplay();
}

TFrmPosEst::TFrmPosEst(core::AppContext& ctx, const core::ProductSearchRow& p, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFrmPosEst"));
    setWindowTitle(QStringLiteral("Posição de Estoque - Detalhado por Filial"));
    auto* v = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Código: ") + p.nbook + QStringLiteral("  ISBN: ") + p.isbn1 +
                            QStringLiteral("   Autor: ") + p.author, this);
    Label2 = new QLabel(p.title, this);
    Label3 = new QLabel(PosEstPriceLine(ctx, p), this);
    for (QLabel* l : {Label1, Label2, Label3}) v->addWidget(l);
    PosEst = new QTableWidget(this);
    PosEst->setObjectName(QStringLiteral("PosEst"));
    PosEst->setColumnCount(int(std::size(kColumns)));
    QStringList captions;
    for (const PosEstColumn& c : kColumns) captions << QString::fromUtf8(c.caption);
    PosEst->setHorizontalHeaderLabels(captions);
    PosEst->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PosEst->verticalHeader()->hide();
    db::Query q(ctx.db(), QStringLiteral("SELECT filial, locest, disp, exame, ev, dp, reserva, qtped, consig FROM estoque "
                                         "WHERE nbook = :b ORDER BY filial"));
    // A product with no stock records leaves the grid with headers and no rows.
    q.bind(QStringLiteral(":b"), p.nbook).exec();
    while (q.next()) {
        const int r = PosEst->rowCount();
        PosEst->insertRow(r);
        for (int c = 0; c < int(std::size(kColumns)); ++c)
            PosEst->setItem(r, c, new QTableWidgetItem(q.value(c).toString()));
    }
    v->addWidget(PosEst);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    v->addWidget(ok);
    resize(640, 320);
}

// The dialog lives on the stack, so exec() blocks until it is closed and the dialog is freed on
// return.
void ShowBranchStock(core::AppContext& ctx, const core::ProductSearchRow& product, QWidget* parent) {
    TFrmPosEst dlg(ctx, product, parent);
    dlg.exec();
}

}  // namespace zc::catalog
