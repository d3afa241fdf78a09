/*
 * Builds a landscape report of the held-goods lines that still have stock to return, one row for
 * each line with a positive disp. The constructor sets the inherited report's title, columns and
 * total line, then fills a row set whose field names match the column keys. Each row gets the
 * product's shelf location in the session's branch and a discount percentage worked out from list
 * and unit price. The finished set is handed over with setRows.
 */
#include "orders/forms/FrmRDev.h"

#include "core/AppContext.h"
#include "platform/db/Query.h"

namespace zc::orders {

using report::col;

TFrmRDev::TFrmRDev(core::AppContext& ctx, const QString& caption, const QList<core::AxExameRow>& rows) : TFrmModRel(ctx) {
    // The report carries the picker's caption ("Devolução de Compra", ...).
    QR().title = caption;
    QR().landscape = true;
    QR().columns = {col(QStringLiteral("nped"), QStringLiteral("Pedido"), 55).integer(),
                    col(QStringLiteral("dtped"), QStringLiteral("Data"), 60).date(),
                    col(QStringLiteral("nbook"), QStringLiteral("Código"), 50),
                    col(QStringLiteral("locest"), QStringLiteral("Local"), 60),
                    col(QStringLiteral("title"), QStringLiteral("Descrição")),
                    col(QStringLiteral("disp"), QStringLiteral("Disp"), 40).integer(),
                    col(QStringLiteral("isbn1"), QStringLiteral("Cód Barras"), 90),
                    col(QStringLiteral("nf"), QStringLiteral("Nota"), 50).integer(),
                    col(QStringLiteral("prlista"), QStringLiteral("Pr Lista"), 60).money(),
                    col(QStringLiteral("desconto"), QStringLiteral("Desc%"), 45).number(),
                    col(QStringLiteral("prunit"), QStringLiteral("Pr Unit"), 60).money(),
                    col(QStringLiteral("qtde"), QStringLiteral("Qtde"), 40).integer().sum()};
    QR().summary = QStringLiteral("Total:");
    report::RowSet set(QStringList{QStringLiteral("nped"), QStringLiteral("dtped"), QStringLiteral("nbook"), QStringLiteral("locest"),
                                   QStringLiteral("title"), QStringLiteral("disp"), QStringLiteral("isbn1"), QStringLiteral("nf"),
                                   QStringLiteral("prlista"), QStringLiteral("desconto"), QStringLiteral("prunit"), QStringLiteral("qtde")});
    // One prepared query serves every row; only the bound product and branch change on each pass.
    db::Query loc(ctx.db(), QStringLiteral("SELECT locest FROM estoque WHERE nbook = :b AND filial = :f"));
    for (const core::AxExameRow& x : rows) {
        // Lines with zero or negative disp never reach the report.
        if (x.disp <= 0) continue;
        loc.bind(QStringLiteral(":b"), x.nbook).bind(QStringLiteral(":f"), ctx.session().vFilial).exec();
        // A product with no stock record in this branch still gets a row, with an empty location.
        const QString locest = loc.next() ? loc.str(QStringLiteral("locest")) : QString();
        // Example: list 50 and unit 40 give (50 - 40) / 50 * 100 = 20% discount.
        const double list = x.prlista.toDouble(), unit = x.prunit.toDouble();
        // A line without list price has no discount.
        const double desconto = list > 0 ? (list - unit) / list * 100.0 : 0.0;
        // The values must follow the RowSet's field list above in the same order, one value for
        // each column key.
        set.addRow(QVector<QVariant>{x.NPED, x.dtped.date(), x.nbook, locest, x.title, x.disp, x.isbn1, x.NF, list, desconto, unit, x.qtde});
    }
    setRows(std::move(set));
}

}  // namespace zc::orders
