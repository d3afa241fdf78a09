/*
 * Builds the "Lista de Editoras" filter form and its report. A supplier lookup (party kind "F")
 * and an activity combo feed PublisherList. The rows print as eight columns, with their count as
 * the total. No supplier is required, so an empty lookup still runs the query.
 */
#include "sales/reports/forms/FrmListaEd.h"

#include "core/AppContext.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "sales/reports/RegisterListings.h"
#include "sales/reports/forms/SalesCriteria.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

namespace zc::sales {

using report::col;

namespace {

class TFrmRListaEd : public core::TFrmModRel {
public:
    TFrmRListaEd(core::AppContext& ctx, const QString& caption, const QString& tit, report::RowSet rows) : TFrmModRel(ctx) {
        QR().title = caption;
        QR().pageHeader = TitleLines({tit});
        // Desc% prints with two decimals, Fat Min as money and UltCompra as a date. Nome is the
        // only column given no width.
        QR().columns = {col(QStringLiteral("codigo"), QStringLiteral("Código"), 55), col(QStringLiteral("nome"), QStringLiteral("Nome")),
                        col(QStringLiteral("distrib"), QStringLiteral("Fornec"), 55), col(QStringLiteral("descn"), QStringLiteral("Desc%"), 50).number(2),
                        col(QStringLiteral("fpg"), QStringLiteral("Fpg"), 35), col(QStringLiteral("condpg"), QStringLiteral("Cond Pg"), 80),
                        col(QStringLiteral("fatmin"), QStringLiteral("Fat Min"), 70).money(),
                        col(QStringLiteral("ultcompra"), QStringLiteral("UltCompra"), 60).date()};
        // The count is taken before setRows moves the rows into the report.
        QR().summaryBand = TotalLines({{QStringLiteral("Total:"), QString::number(rows.rowCount())}});
        setRows(std::move(rows));
    }
};

}  // namespace

TFrmListaEd::TFrmListaEd(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmListaEd"));
    setWindowTitle(QStringLiteral("Lista de Editoras"));
    EdtForn = new core::PartyLookup(ctx.db(), QStringLiteral("F"), this);
    EdtForn->setObjectName(QStringLiteral("EdtForn"));
    LblForn = EdtForn->nameLabel();
    criteria()->addRow(QStringLiteral("Fornecedor:"), EdtForn);
    Tipo = new QComboBox(this);
    Tipo->setObjectName(QStringLiteral("Tipo"));
    Tipo->addItems({QStringLiteral("Ambos"), QStringLiteral("Ativas"), QStringLiteral("Inativas")});
    criteria()->addRow(QStringLiteral("Tipo:"), Tipo);
}

std::unique_ptr<core::TFrmModRel> TFrmListaEd::makeReport() {
    const QString supplier = EdtForn->code();
    // The combo index is cast to Activity, so the item order Ambos, Ativas, Inativas must match
    // that enum.
    const Activity a = Activity(Tipo->currentIndex());
    report::RowSet rows = PublisherList(m_ctx, supplier, a);
    if (rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Não existem editoras com estes critérios"));
        return nullptr;
    }
    // The heading checks are applied in order and the last one that matches wins. The activity
    // picks "Editoras Ativas" or "Editoras Inativas". A supplier code longer than five characters
    // then replaces either with "Editoras por Fornecedor: " and the supplier's name. Example:
    // Ativas with a five-character code stays "Editoras Ativas".
    QString tit = QStringLiteral("Lista de Editoras");
    if (a == Activity::Ativos) tit = QStringLiteral("Editoras Ativas");
    if (a == Activity::Inativos) tit = QStringLiteral("Editoras Inativas");
    if (supplier.size() > 5) tit = QStringLiteral("Editoras por Fornecedor: ") + LblForn->text().trimmed();
    return std::make_unique<TFrmRListaEd>(m_ctx, windowTitle(), tit, std::move(rows));
}

}  // namespace zc::sales
