/*
 * Shows sales over a period grouped by day, by month or by hour of day. The constructor lays out
 * the grouping choice, the period, the customer type and the branch. makeReport fills a
 * PeriodSalesFilter and picks the query from the grouping: the hour grouping goes to SalesByHour
 * and the TFrmRVdH layout, while day and month both go to SalesByDay and TFrmRVdPer, which folds
 * days into months itself. When an event code is taken from the criteria caption, that caption
 * replaces the period in the title.
 */
#include "sales/reports/forms/FrmCVdPer.h"

#include "core/AppContext.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "platform/report/ValueFormat.h"
#include "sales/reports/PeriodSales.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

namespace zc::sales {

using report::col;

namespace {

// Day or month layout over per-day rows that carry mesano, dtvenda, venda and dev. Days are
// grouped by mesano with a month footer; in month mode they are replaced by one summed row per
// month.
class TFrmRVdPer : public core::TFrmModRel {
public:
    TFrmRVdPer(core::AppContext& ctx, const QString& caption, const QString& tit, const QString& tit2, bool monthsOnly, report::RowSet rows)
        : TFrmModRel(ctx) {
        QR().title = caption;
        QR().pageHeader = TitleLines({tit, tit2});
        if (monthsOnly) {
            // One line per month: the month's caption and its sums.
            report::RowSet months(QStringList{QStringLiteral("mesano"), QStringLiteral("venda"), QStringLiteral("dev")});
            // Sums each run of consecutive rows that share a mesano, so the rows must already be
            // ordered by month. For example, mesano A, A, B with venda 10, 5, 7 gives A 15 and B
            // 7, while A, B, A would give three lines. The inner loop advances r, which is why the
            // outer loop has no increment.
            for (int r = 0; r < rows.rowCount();) {
                const QString key = rows.value(r, QStringLiteral("mesano")).toString();
                double venda = 0, dev = 0;
                for (; r < rows.rowCount() && rows.value(r, QStringLiteral("mesano")).toString() == key; ++r) {
                    venda += rows.value(r, QStringLiteral("venda")).toDouble();
                    dev += rows.value(r, QStringLiteral("dev")).toDouble();
                }
                months.addRow(QVector<QVariant>{key, venda, dev});
            }
            QR().columns = {col(QStringLiteral("mesano"), QStringLiteral("Data"), 160),
                            col(QStringLiteral("venda"), QStringLiteral("Valor Venda"), 120).money().sum(),
                            col(QStringLiteral("dev"), QStringLiteral("Devolução"), 120).money().sum()};
            // The month rows replace the daily ones, so this layout has no per-day detail and sets
            // no group.
            rows = std::move(months);
        } else {
            QR().columns = {col(QStringLiteral("dtvenda"), QStringLiteral("Data"), 160).date(),
                            col(QStringLiteral("venda"), QStringLiteral("Valor Venda"), 120).money().sum(),
                            col(QStringLiteral("dev"), QStringLiteral("Devolução"), 120).money().sum()};
            // The day layout keeps every day row and closes each month with a footer that shows
            // its mesano caption.
            QR().groups = {report::group(QStringLiteral("mesano")).footer(QStringLiteral("{mesano}"))};
        }
        QR().summary = QStringLiteral("Total do Período:");
        setRows(std::move(rows));
    }
};

// Hour-of-day layout. total is the period total that every row's percentage is measured against.
class TFrmRVdH : public core::TFrmModRel {
public:
    TFrmRVdH(core::AppContext& ctx, const QString& caption, const QString& tit, report::RowSet rows, double total) : TFrmModRel(ctx) {
        QR().title = caption;
        QR().pageHeader = TitleLines({tit});
        QR().columns = {col(QStringLiteral("hh"), QStringLiteral("Horário"), 160).text([](const report::RowRef& r) {
                            const QString hh = r.text(QStringLiteral("hh"));
                            // An hour value such as 09 is shown as the span 09:00 - 09:59.
                            return hh + QStringLiteral(":00 - ") + hh + QStringLiteral(":59");
                        }),
                        col(QStringLiteral("valor"), QStringLiteral("Valor"), 120).money().sum(),
                        col(QStringLiteral("perc"), QStringLiteral("Perc%"), 80).right().text([total](const report::RowRef& r) {
                            // Share of the period total: valor 25 against a total of 200 gives
                            // 12.5, formatted with two decimals.
                            return report::formatNumber(Ratio(r.value(QStringLiteral("valor")).toDouble(), total) * 100, 2);
                        }),
                        };
        QR().summary = QStringLiteral("Total:");
        // The percentage column's closing line is the fixed text 100,00, not a sum of the row
        // percentages.
        QR().summaryBand = TotalLines({{QStringLiteral("Perc%"), QStringLiteral("100,00")}});
        setRows(std::move(rows));
    }
};

}  // namespace

TFrmCVdPer::TFrmCVdPer(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmCVdPer"));
    setWindowTitle(QStringLiteral("Vendas por Período"));
    EdtGrupo = new QComboBox(this);
    EdtGrupo->setObjectName(QStringLiteral("EdtGrupo"));
    EdtGrupo->addItems({QStringLiteral("Dia"), QStringLiteral("Mês"), QStringLiteral("Hora")});
    criteria()->addRow(QStringLiteral("Agrupado por:"), EdtGrupo);
    m_period = AddPeriod(ctx, this, criteria(), QStringLiteral("EdtInicio"), QStringLiteral("EdtFim"));
    EdtInicio = m_period.start;
    EdtFim = m_period.end;
    DBTipoCLi = new core::CodeTableLookup(ctx.db(), QStringLiteral("tipo_cliente"), QStringLiteral("Cadastro de Tipos de Clientes"), this, 2);
    DBTipoCLi->setObjectName(QStringLiteral("DBTipoCLi"));
    // With an empty choice text, the label shows nothing while no customer type is chosen. Its
    // text reaches the title only when a type code is set.
    LbTipoCli = AddChoiceLabel(DBTipoCLi, QString());
    criteria()->addRow(QStringLiteral("Tipo de Cliente:"), DBTipoCLi);
    EdtFilial = NewBranchLookup(ctx, this);
    EdtFilial->setObjectName(QStringLiteral("EdtFilial"));
    LblFilial = AddChoiceLabel(EdtFilial, QStringLiteral("Todas as filiais"));
    SetBranchDefault(ctx, EdtFilial);
    criteria()->addRow(QStringLiteral("Filial:"), EdtFilial);
}

std::unique_ptr<core::TFrmModRel> TFrmCVdPer::makeReport() {
    PeriodSalesFilter f;
    if (!ReadPeriod(this, m_period, &f.period)) return nullptr;
    f.customerType = DBTipoCLi->code();
    // LblProcesso is the criteria caption, and EventCodeOf reduces it to an event code. An empty
    // code leaves the title on the plain period text.
    f.event = EventCodeOf(LblProcesso->text());
    f.branch = EdtFilial->code();
    const QString when = f.event.isEmpty() ? PeriodText(m_period) : LblProcesso->text();
    // The customer-type suffix is added only when a type is selected: " - Tipo: " followed by that
    // type's label.
    const QString tipo = f.customerType.isEmpty() ? QString() : QStringLiteral(" - Tipo: ") + LbTipoCli->text();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::unique_ptr<core::TFrmModRel> rel;
    // Index 2 is Hora. The hour layout's header has a single line, so the branch label is not
    // printed there.
    if (EdtGrupo->currentIndex() == 2) {
        HourSales h = SalesByHour(m_ctx, f);
        if (!h.rows.isEmpty())
            rel = std::make_unique<TFrmRVdH>(m_ctx, windowTitle(), QStringLiteral("Vendas por Hora: ") + when + tipo, std::move(h.rows), h.total);
    } else {
        report::RowSet days = SalesByDay(m_ctx, f);
        if (!days.isEmpty())
            rel = std::make_unique<TFrmRVdPer>(m_ctx, windowTitle(), QStringLiteral("Vendas por Período: ") + when, LblFilial->text() + tipo,
                                               EdtGrupo->currentIndex() == 1, std::move(days));
    }
    // The cursor is restored on every path before a message can appear. rel stays null when the
    // chosen query returned no rows.
    QApplication::restoreOverrideCursor();
    if (!rel) core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Não existem vendas neste período"));
    return rel;
}

}  // namespace zc::sales
