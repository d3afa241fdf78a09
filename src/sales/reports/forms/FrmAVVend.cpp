/*
 * Builds the "Vendas por Vendedor" criteria form and its report. makeReport reads the period,
 * fetches the seller documents through SellerDocuments and hands them to TFrmRAVVend. That class
 * totals list and sale values per seller and overall, then lays out either every document grouped
 * by seller or one total line per seller. The discount shown for a seller or for the period is
 * computed from summed values, not averaged from per-document discounts.
 */
#include "sales/reports/forms/FrmAVVend.h"

#include "core/AppContext.h"
#include "core//widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "platform/report/ValueFormat.h"
#include "sales/reports/SalesAnalyses.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <map>

namespace zc::sales {

using report::col;

namespace {

// Percent off list price, with two decimals. For example, lista 200 and venda 150 give (1 −
// 150/200) × 100 = 25.00. A zero list gives 0.
QString discountText(double lista, double venda) { return report::formatNumber(lista == 0 ? 0 : (1 - venda / lista) * 100, 2); }

class TFrmRAVVend : public core::TFrmModRel {
public:
    TFrmRAVVend(core::AppContext& ctx, const QString& caption, const QString& tit, bool summaryOnly, report::RowSet docs) : TFrmModRel(ctx) {
        QR().title = caption;
        QR().pageHeader = TitleLines({tit});
        // The discount of a seller's total is taken from its sums.
        struct S { double lista = 0, venda = 0; int count = 0; QString nome; };
        // Keyed by seller code. nome keeps the last name read for that code, and count counts the
        // documents.
        std::map<QString, S> sellers;
        S all;
        for (int r = 0; r < docs.rowCount(); ++r) {
            S& s = sellers[docs.value(r, QStringLiteral("vendedor")).toString()];
            s.nome = docs.value(r, QStringLiteral("nomevend")).toString();
            // One pass adds each row both to its seller and to the period totals.
            for (S* t : {&s, &all}) {
                t->lista += docs.value(r, QStringLiteral("lista")).toDouble();
                t->venda += docs.value(r, QStringLiteral("venda")).toDouble();
                ++t->count;
            }
        }
        QStringList cols = docs.columns();
        cols << QStringLiteral("gdesc");
        // Both layouts carry the columns of docs plus gdesc, the seller's discount text.
        report::RowSet rows(cols);
        if (summaryOnly) {
            // One line per seller: its totals.
            const int n = docs.columnCount();
            // Walks runs of consecutive rows with the same seller code. It relies on docs arriving
            // with each seller's rows together; a seller split into two runs would get two total
            // lines.
            for (int r = 0; r < docs.rowCount();) {
                const QString v = docs.value(r, QStringLiteral("vendedor")).toString();
                // Every column except nomecli, the five sums and gdesc stays null, so the order
                // number, date and operation print blank.
                QVector<QVariant> sum(n + 1);
                sum[docs.indexOf(QStringLiteral("nomecli"))] = QStringLiteral("Total de: ") + sellers[v].nome;
                for (; r < docs.rowCount() && docs.value(r, QStringLiteral("vendedor")).toString() == v; ++r)
                    for (const char* c : {"qtde", "lista", "venda", "frete", "valor"}) {
                        const int i = docs.indexOf(QString::fromLatin1(c));
                        sum[i] = sum[i].toDouble() + docs.value(r, i).toDouble();
                    }
                sum[n] = discountText(sellers[v].lista, sellers[v].venda);
                rows.addRow(sum);
            }
        } else {
            for (int r = 0; r < docs.rowCount(); ++r) {
                const S& s = sellers[docs.value(r, QStringLiteral("vendedor")).toString()];
                // Each detail row repeats its seller's gdesc so the group footer can show it.
                QVector<QVariant> row = docs.row(r);
                row << discountText(s.lista, s.venda);
                rows.addRow(row);
            }
            QR().groups = {report::group(QStringLiteral("vendedor"))
                               .header(QStringLiteral("Vendedor: {nomevend}"))
                               .footer(QStringLiteral("Total de: {nomevend}   %Desc: {gdesc}"))};
        }
        // In the summary layout the per-document desconto is null, so the column prints the
        // seller's gdesc instead.
        auto desc = col(QStringLiteral("desconto"), QStringLiteral("%Desc"), 50).number(2);
        if (summaryOnly) desc.text([](const report::RowRef& r) { return r.text(QStringLiteral("gdesc")); });
        QR().columns = {col(QStringLiteral("nped"), QStringLiteral("Pedido"), 50),
                        col(QStringLiteral("dtped"), QStringLiteral("Data"), 55).date(),
                        col(QStringLiteral("operacao"), QStringLiteral("Operação"), 65),
                        col(QStringLiteral("nomecli"), QStringLiteral("Cliente")),
                        col(QStringLiteral("qtde"), QStringLiteral("Qtde"), 45).integer().sum(),
                        col(QStringLiteral("lista"), QStringLiteral("PrLista"), 70).money().sum(),
                        desc,
                        col(QStringLiteral("venda"), QStringLiteral("Vl Prod"), 70).money().sum(),
                        col(QStringLiteral("frete"), QStringLiteral("Frete"), 55).money().sum(),
                        col(QStringLiteral("valor"), QStringLiteral("Valor Ped"), 70).money().sum()};
        QR().summary = QStringLiteral("Total do período:");
        // The period band counts documents across all sellers and takes the discount from the
        // overall sums.
        QR().summaryBand = TotalLines({{QStringLiteral("Qtde Pedidos: ") + QString::number(all.count), QString()},
                                       {QStringLiteral("%Desc"), discountText(all.lista, all.venda)}});
        setRows(std::move(rows));
    }
};

}  // namespace

TFrmAVVend::TFrmAVVend(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmAVVend"));
    setWindowTitle(QStringLiteral("Vendas por Vendedor"));
    EdtVend = new core::SellerLookup(ctx.db(), this);
    EdtVend->setObjectName(QStringLiteral("EdtVend"));
    LblVend = AddChoiceLabel(EdtVend, QString());
    criteria()->addRow(QStringLiteral("Vendedor:"), EdtVend);
    // AddPeriod creates the two date editors. Their pointers are also kept under the form's own
    // field names.
    m_period = AddPeriod(ctx, this, criteria(), QStringLiteral("EdtInicio"), QStringLiteral("EdtFim"));
    EdtInicio = m_period.start;
    EdtFim = m_period.end;
    CBResumo = new QCheckBox(QStringLiteral("Mostrar Resumo por Vendedor"), this);
    CBResumo->setObjectName(QStringLiteral("CBResumo"));
    criteria()->addRow(CBResumo);
}

std::unique_ptr<core::TFrmModRel> TFrmAVVend::makeReport() {
    Period p;
    // If the period cannot be read, no report is made.
    if (!ReadPeriod(this, m_period, &p)) return nullptr;
    // The wait cursor covers only the query and is restored before any message is shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    report::RowSet docs = SellerDocuments(m_ctx, p, EdtVend->code());
    QApplication::restoreOverrideCursor();
    // When there are no documents, a message is shown and no report is made.
    if (docs.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Não existem comissões com estes critérios"));
        return nullptr;
    }
    return std::make_unique<TFrmRAVVend>(m_ctx, windowTitle(), QStringLiteral("Vendas por Vendedor: ") + PeriodText(m_period), CBResumo->isChecked(),
                                         std::move(docs));
}

}  // namespace zc::sales
