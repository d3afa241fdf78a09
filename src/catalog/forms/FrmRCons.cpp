/*
 * Builds the "Consulta de Livros" report. The constructor fixes the title and columns. setProducts
 * then fills one row per product, with the sale price converted to local currency, and sets a
 * summary band that prints the row count. setProducts must run after construction, because the
 * band captures the count of that call.
 */
#include "catalog/forms/FrmRCons.h"

#include "core/AppContext.h"
#include "core/CurrencyRates.h"
#include "platform/report/ReportDocument.h"

namespace zc::catalog {

using report::col;

TFrmRCons::TFrmRCons(core::AppContext& ctx) : TFrmModRel(ctx) {
    QR().title = QStringLiteral("Consulta de Livros");
    QR().columns = {col(QStringLiteral("nbook"), QStringLiteral("#Livro"), 60), col(QStringLiteral("author"), QStringLiteral("Autor"), 130),
                    col(QStringLiteral("title"), QStringLiteral("Título")), col(QStringLiteral("edition"), QStringLiteral("Ed"), 30),
                    col(QStringLiteral("ano"), QStringLiteral("Ano"), 40),
                    col(QStringLiteral("preco"), QStringLiteral("Preço R$"), 80).money()};
}

void TFrmRCons::setProducts(const QList<core::ProductSearchRow>& rows) {
    report::RowSet set({QStringLiteral("nbook"), QStringLiteral("author"), QStringLiteral("title"), QStringLiteral("edition"),
                        QStringLiteral("ano"), QStringLiteral("preco")});
    for (const core::ProductSearchRow& p : rows)
        set.addRow({p.nbook, p.author, p.title, p.edition, p.ano,
                    core::PriceInLocalCurrency(m_ctx.db(), p.moeda, p.sellpr).toDouble()});
    // The count is taken before the set is moved into setRows, so it does not read from a
    // moved-from object.
    const int count = set.rowCount();
    setRows(std::move(set));
    QR().summaryBand = report::Band{40, [count](report::BandPainter& p) {
                                        p.text(0, 4, p.width(), 16, QStringLiteral("Qtde de Livros:  ") + QString::number(count));
                                        p.text(0, 22, p.width(), 16,
                                               QStringLiteral("Os preços poderão sofrer alteração pelo câmbio ou pela editora"));
                                    }};
}

}  // namespace zc::catalog
