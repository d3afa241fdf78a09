/*
 * Builds the product price lists on the report base. The constructor picks the title and the price
 * columns from the promotion flag. setList fills rows from a ProductList with prices converted to
 * reais, sets the criteria title as a header on every page, and sets a summary with the item
 * count. The status legend appears only in the non-promotion layout.
 */
#include "catalog/forms/FrmRLista.h"

#include "core/AppContext.h"
#include "core/CurrencyRates.h"
#include "core/ProductLookups.h"
#include "platform/report/ReportDocument.h"

namespace zc::catalog {

using report::col;

namespace {
// Prices of another currency are converted by its rate; reais stay as they are.
double inReais(core::AppContext& ctx, const core::ProductSearchRow& p, Money v) {
    // A blank or "R$" currency is taken as reais and returned as is. Otherwise the value is
    // multiplied by the rate: a list price of 10.00 at rate 5.5 becomes 55.00.
    if (p.moeda.trimmed() == QLatin1String("R$") || p.moeda.trimmed().isEmpty()) return v.toDouble();
    return (v * core::CurrencyRate(ctx.db(), p.moeda)).toDouble();
}
}  // namespace

TFrmRLista::TFrmRLista(core::AppContext& ctx, bool promotion) : TFrmModRel(ctx), m_promotion(promotion) {
    QR().title = promotion ? QStringLiteral("Livros em Promoção") : QStringLiteral("Consulta de Produtos");
    QR().columns = {col(QStringLiteral("nbook"), QStringLiteral("#Livro"), 55), col(QStringLiteral("shortn"), QStringLiteral("Editora"), 55),
                    col(QStringLiteral("descricao"), QStringLiteral("Descrição")), col(QStringLiteral("ano"), QStringLiteral("Ano"), 35),
                    col(QStringLiteral("statcd"), QStringLiteral("St"), 22), col(QStringLiteral("isbn1"), QStringLiteral("ISBN"), 95)};
    if (promotion) {
        QR().columns.push_back(col(QStringLiteral("de"), QStringLiteral("De:"), 70).money());
        QR().columns.push_back(col(QStringLiteral("preco"), QStringLiteral("Por:"), 70).money());
    } else {
        QR().columns.push_back(col(QStringLiteral("preco"), QStringLiteral("Preço R$"), 75).money());
    }
}

void TFrmRLista::setList(const ProductList& list) {
    const core::DescriptionSettings ds = core::ReadDescriptionSettings(m_ctx);
    report::RowSet set({QStringLiteral("nbook"), QStringLiteral("shortn"), QStringLiteral("descricao"), QStringLiteral("ano"),
                        QStringLiteral("statcd"), QStringLiteral("isbn1"), QStringLiteral("de"), QStringLiteral("preco")});
    for (const ProductListRow& r : list.rows) {
        const core::ProductSearchRow& p = r.product;
        set.addRow({p.nbook, r.shortn, ListDescription(ds, p), p.ano, p.statcd, p.isbn1, inReais(m_ctx, p, p.list),
                    inReais(m_ctx, p, p.sellpr)});
    }
    const int count = set.rowCount();
    setRows(std::move(set));
    const QString title = list.title;
    const bool legend = !m_promotion;
    QR().firstPageHeader = report::Band{20, [title](report::BandPainter& p) { p.text(0, 2, p.width(), 16, title); }};
    // The first-page header is reused as the ordinary page header, so the criteria title heads
    // every page.
    QR().pageHeader = QR().firstPageHeader;
    // Without the legend the summary holds only the count line, so the band shrinks from 40 to 22.
    QR().summaryBand = report::Band{legend ? 40.0 : 22.0, [count, legend](report::BandPainter& p) {
                                        p.text(0, 4, p.width(), 16, QStringLiteral("Qtde de ítens:  ") + QString::number(count));
                                        if (legend)
                                            p.text(0, 22, p.width(), 16,
                                                   QStringLiteral("Status: A - No Prelo  X - Esgotado, fora de Catálogo   "
                                                                  "D - Esgotado temporariamente na Editora"));
                                    }};
}

}  // namespace zc::catalog
