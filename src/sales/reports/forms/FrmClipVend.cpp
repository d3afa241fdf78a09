/*
 * Builds the "Clientes por Vendedor" filter form and the report it opens. The constructor puts a
 * seller lookup, an activity combo and an address check box in the criteria layout. makeReport
 * requires a seller, fetches that seller's customers filtered by the combo, and hands the rows to
 * TFrmRClipVend. The report prints the columns of kClipColumns either as plain columns or, when
 * the address is asked for, as hand-drawn bands with a second line for the address. Both layouts
 * end with a count of the rows.
 */
#include "sales/reports/forms/FrmClipVend.h"

#include "core/AppContext.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "sales/reports/RegisterListings.h"
#include "sales/reports/forms/SalesCriteria.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

namespace zc::sales {

using report::col;

namespace {

// One printed column: the row field it reads, its heading, its width and whether the value is
// formatted as a date. Both layouts read this table, so a column added here appears in each.
struct ClipColumn { const char* field; const char* caption; double width; bool date; };
const ClipColumn kClipColumns[] = {{"codigo", "Código", 55, false},  {"nome", "Nome", 210, false},   {"contato", "Contato", 120, false},
                                   {"telres", "Telefone", 95, false}, {"ultorc", "UltOrc", 60, true}, {"ultvenda", "UltVenda", 60, true}};

class TFrmRClipVend : public core::TFrmModRel {
public:
    TFrmRClipVend(core::AppContext& ctx, const QString& caption, const QString& seller, bool address, report::RowSet rows) : TFrmModRel(ctx) {
        QR().title = caption;
        const QString tit = QStringLiteral("Clientes por Vendedor: ") + seller.trimmed();
        if (!address) {
            QR().pageHeader = TitleLines({tit});
            for (const ClipColumn& c : kClipColumns) {
                auto column = col(QString::fromLatin1(c.field), QString::fromUtf8(c.caption), c.width);
                if (c.date) column.date();
                QR().columns.push_back(column);
            }
            QR().rowHeight = 21;
        } else {
            // Two lines per party: the columns, then the address.
            QR().pageHeader.height = 48;
            // The header is drawn by hand. The title is centred in the top 22 units. Each caption
            // starts where the previous column ended (x = 0, 55, 265, 385, 480, 540) and is inset
            // 3 units on each side. A rule is drawn at 46, inside the 48-unit band.
            QR().pageHeader.draw = [tit](report::BandPainter& p) {
                const report::FontSpec big = p.font(12, true), bold = p.font(0, true);
                p.text(0, 0, p.width(), 22, tit, Qt::AlignHCenter | Qt::AlignVCenter, &big);
                double x = 0;
                for (const ClipColumn& c : kClipColumns) {
                    p.text(x + 3, 26, c.width - 6, 20, QString::fromUtf8(c.caption), Qt::AlignLeft | Qt::AlignVCenter, &bold);
                    x += c.width;
                }
                p.line(0, 46, p.width(), 46);
            };
            QR().detail.height = 42;
            // Each 42-unit row repeats the header's column positions in its top 21 units. The
            // lower 21 units hold the trimmed address pieces across the full width, joined by
            // spaces.
            QR().detail.draw = [](report::BandPainter& p, const report::RowRef& r) {
                double x = 0;
                for (const ClipColumn& c : kClipColumns) {
                    const QVariant v = r.value(QString::fromLatin1(c.field));
                    const QString s = report::formatValue(v, c.date ? report::Format::Date : report::Format::Text).trimmed();
                    p.text(x + 3, 0, c.width - 6, 21, s);
                    x += c.width;
                }
                const auto t = [&r](const char* f) { return r.text(QString::fromLatin1(f)).trimmed(); };
                p.text(3, 21, p.width() - 6, 21,
                       t("endereco") + QLatin1Char(' ') + t("bairro") + QStringLiteral(" CEP: ") + t("cep") + QLatin1Char(' ') + t("cidade") +
                           QLatin1Char(' ') + t("estado"));
            };
        }
        // The count is taken before the rows are moved into the report by setRows.
        QR().summaryBand = TotalLines({{QStringLiteral("Total:"), QString::number(rows.rowCount())}});
        setRows(std::move(rows));
    }
};

}  // namespace

TFrmClipVend::TFrmClipVend(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmClipVend"));
    setWindowTitle(QStringLiteral("Clientes por Vendedor"));
    EdtVend = new core::SellerLookup(ctx.db(), this);
    EdtVend->setObjectName(QStringLiteral("EdtVend"));
    LblVend = EdtVend->nameLabel();
    criteria()->addRow(QStringLiteral("Vendedor:"), EdtVend);
    Tipo = new QComboBox(this);
    Tipo->setObjectName(QStringLiteral("Tipo"));
    Tipo->addItems({QStringLiteral("Ambos"), QStringLiteral("Ativos"), QStringLiteral("Inativos")});
    criteria()->addRow(QStringLiteral("Tipo:"), Tipo);
    MostrarEndereco = new QCheckBox(QStringLiteral("Mostrar endereço"), this);
    MostrarEndereco->setObjectName(QStringLiteral("MostrarEndereco"));
    criteria()->addRow(MostrarEndereco);
}

// Returns null, so no report opens, in two cases. With no seller chosen it warns and moves focus
// to the lookup first. When the query finds no customers it shows a message instead.
std::unique_ptr<core::TFrmModRel> TFrmClipVend::makeReport() {
    const QString seller = EdtVend->code();
    if (seller.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Selecione o vendedor antes de continuar"));
        EdtVend->setFocus();
        return nullptr;
    }
    // The combo index is cast straight to Activity, so the item order Ambos, Ativos, Inativos must
    // match that enum.
    report::RowSet rows = CustomersOfSeller(m_ctx, seller, Activity(Tipo->currentIndex()));
    if (rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Não existem clientes para este vendedor"));
        return nullptr;
    }
    return std::make_unique<TFrmRClipVend>(m_ctx, windowTitle(), LblVend->text(), MostrarEndereco->isChecked(), std::move(rows));
}

}  // namespace zc::sales
