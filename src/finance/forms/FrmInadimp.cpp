/*
 * Builds the delinquency filter screen on the shared receivable-filter base, runs the query on
 * Filtrar and turns the kept result into a printed report or a spreadsheet. BtnFiltrarClick reads
 * the criteria through filter() and, by the Resumido box, fills either m_res with summary rows or
 * m_rows with detail rows, recording which one in m_summary. BtnImpClick and BtnVisClick read only
 * that stored result and m_summary, so Filtrar must run first, and both return without output
 * while the chosen result is empty. Changes to several criteria call clearResult, so an output is
 * not built from criteria other than those that produced it.
 */
#include "finance/forms/FrmInadimp.h"

#include "core/AppContext.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "finance/forms/FrmRMovCx.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zc::finance {

TFrmInadimp::TFrmInadimp(core::AppContext& ctx, QWidget* parent) : TFrmRecFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmInadimp"));
    setWindowTitle(QStringLiteral("Inadimplência"));
    LblProcesso->setText(QStringLiteral("Inadimplência"));
    // The addresses of EdtInicio and EdtFim are passed so the helper can create the two period
    // editors into them. The clock's date is handed in as their starting value.
    AddPeriodRows(criteria(), this, ctx.clock().pegaData(), &EdtInicio, &EdtFim);
    // The index is sent as dateKind by filter(). Titulo treats index 1 as "Vencimento", so the
    // item order must stay as listed.
    TpData = addChoice("TpData", QStringLiteral("Data"), {QStringLiteral("Venda/Data Docto"), QStringLiteral("Vencimento")});
    DBCF = addCustomer(QStringLiteral("Instituição"), QStringLiteral("Todas as instituições"));
    EdtVend = addSeller("EdtVend");
    DBParc = new QLineEdit(this);
    DBParc->setObjectName(QStringLiteral("DBParc"));
    DBParc->setToolTip(QStringLiteral("Digite o número da parcela"));
    criteria()->addRow(QStringLiteral("Parcela"), DBParc);
    // Index 1 ("Vendedor") becomes bySeller in filter() and picks the seller grouping in Titulo,
    // BtnImpClick and BtnVisClick.
    TpGrupo = addChoice("TpGrupo", QStringLiteral("Agrupar por:"), {QStringLiteral("Data"), QStringLiteral("Vendedor")});
    // Index 1 ("Boleto") becomes onlySlips in filter(); index 0 places no limit.
    Fpg = addChoice("Fpg", QStringLiteral("Forma Pgto"), {QStringLiteral("Todos"), QStringLiteral("Boleto")});
    // Creates the Resumido checkbox and stores its count label into LblQtde through the pointer.
    Resumido = addSummaryRow(&LblQtde);

    BtnImp->setText(QStringLiteral("&Relatório"));
    BtnVis->setText(QStringLiteral("&Planilha"));
    BtnFiltrar = addPanelButton("BtnFiltrar", QStringLiteral("&Filtrar"), 1);
    BtnLimpar = addPanelButton("BtnLimpar", QStringLiteral("&Limpar"), 2);
    connect(BtnFiltrar, &QPushButton::clicked, this, [this] { BtnFiltrarClick(); });
    connect(BtnLimpar, &QPushButton::clicked, this, [this] { BtnLimparClick(); });
    // A result stays only while the criteria that shaped it stand.
    for (QComboBox* c : {TpData, TpGrupo}) connect(c, &QComboBox::currentIndexChanged, this, [this] { clearResult(); });
    connect(Resumido, &QCheckBox::toggled, this, [this] { clearResult(); });
    connect(EdtVend, &core::LookupField::changed, this, [this] { clearResult(); });
    connect(DBCF, &core::LookupField::changed, this, [this] { clearResult(); });
    // Only a non-empty text clears the result; erasing the field down to empty leaves the current
    // result in place.
    connect(DBParc, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!t.isEmpty()) clearResult();
    });
    resize(520, 520);
}

// Empties both result containers and resets the count label. m_summary is left as it was, but with
// both containers empty every output returns early.
void TFrmInadimp::clearResult() {
    m_rows = report::RowSet();
    m_res.clear();
    LblQtde->setText(QStringLiteral("Qtde: 0"));
}

void TFrmInadimp::BtnLimparClick() {
    const QDate today = m_ctx.clock().pegaData();
    EdtInicio->setDate(today);
    EdtFim->setDate(today);
    DBCF->clear();
    EdtVend->clear();
    DBCF->nameLabel()->setText(QStringLiteral("Todas as instituições"));
    EdtVend->nameLabel()->setText(QStringLiteral("Todos os franqueados"));
}

// Customer and seller are set only when their lookup holds a valid code; otherwise those fields
// keep DelinquencyFilter's defaults. The parcel text is trimmed and may be empty.
DelinquencyFilter TFrmInadimp::filter() const {
    DelinquencyFilter f;
    f.dateKind = TpData->currentIndex();
    f.from = EdtInicio->date();
    f.to = EdtFim->date();
    if (DBCF->isValid()) f.customer = DBCF->code();
    if (EdtVend->isValid()) f.seller = EdtVend->code();
    f.parc = DBParc->text().trimmed();
    f.bySeller = TpGrupo->currentIndex() == 1;
    f.onlySlips = Fpg->currentIndex() == 1;
    return f;
}

void TFrmInadimp::BtnFiltrarClick() {
    // Clearing first means a rejected period or an empty query leaves no rows from an earlier run.
    clearResult();
    if (!periodOk(EdtInicio, EdtFim)) return;
    const DelinquencyFilter f = filter();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Records which container this run fills, so the outputs later read the same one.
    m_summary = Resumido->isChecked();
    int count = 0;
    if (m_summary) {
        m_res = DelinquencySummary(m_ctx, f);
        count = int(m_res.size());
    } else {
        m_rows = DelinquencyRows(m_ctx, f);
        count = m_rows.rowCount();
    }
    // The wait cursor is restored before noRows can show its message.
    QApplication::restoreOverrideCursor();
    // With no rows the label keeps the "Qtde: 0" that clearResult set.
    if (count == 0) return noRows();
    LblQtde->setText(QStringLiteral("Qtde : ") + report::formatValue(count, report::Format::Integer));
}

// Built from the current widgets at output time. For example, grouping by Data with date kind
// Venda gives "Inadimplência por Data: Vendas " + start text + " a " + end text.
QString TFrmInadimp::Titulo() const {
    return (TpGrupo->currentIndex() == 1 ? QStringLiteral("Inadimplência por Franqueado:") : QStringLiteral("Inadimplência por Data:")) +
           (TpData->currentIndex() == 1 ? QStringLiteral(" Vencimento ") : QStringLiteral(" Vendas ")) + EdtInicio->text() +
           QStringLiteral(" a ") + EdtFim->text();
}

// Empty when neither lookup is valid. With both valid the result is "Instituição: <name> -
// Franqueado: <name>"; with only the seller it is "Franqueado: <name>".
QString TFrmInadimp::SubTitulo() const {
    QString s;
    if (DBCF->isValid()) s = QStringLiteral("Instituição: ") + DBCF->name();
    if (EdtVend->isValid()) s += (s.isEmpty() ? QStringLiteral("Franqueado: ") : QStringLiteral(" - Franqueado: ")) + EdtVend->name();
    return s;
}

namespace {

// The column order is relied on by BtnVisClick, which renames column 0, removes column 1 and
// relabels the remaining seven by position. The three Qtde/value pairs hold received, overdue and
// total; "perc" is not summed because its period figure comes from inPeriodPercent.
std::vector<report::ReportColumn> inSummaryColumns(bool bySeller) {
    return {report::col(QStringLiteral("grupo"), bySeller ? QStringLiteral("Vendedor") : QStringLiteral("Data de Vencimento"), 90),
            report::col(QStringLiteral("nome"), QString()),
            report::col(QStringLiteral("qtrec"), QStringLiteral("Qtde"), 40).integer().sum(),
            report::col(QStringLiteral("vlrec"), QStringLiteral("Recebido"), 75).money().sum(),
            report::col(QStringLiteral("qtprev"), QStringLiteral("Qtde"), 40).integer().sum(),
            report::col(QStringLiteral("vlprev"), QStringLiteral("Atrasado"), 75).money().sum(),
            report::col(QStringLiteral("perc"), QStringLiteral("Perc%"), 55).percent(),
            report::col(QStringLiteral("qttotal"), QStringLiteral("Qtde"), 40).integer().sum(),
            report::col(QStringLiteral("vltotal"), QStringLiteral("Total"), 75).money().sum()};
}

// "Perc%" of the whole period: the overdue part of the total, per cent.
double inPeriodPercent(const QList<DelinquencySummaryRow>& res) {
    // Values are summed as Money and converted to double only for the division. For example,
    // overdue 250 of a total of 1000 gives 25. A zero total gives 0 instead of a division by zero.
    Money prev, total;
    for (const DelinquencySummaryRow& r : res) {
        prev += r.vlPrev;
        total += r.vlTotal;
    }
    return total.isZero() ? 0 : prev.toDouble() / total.toDouble() * 100;
}

}  // namespace

void TFrmInadimp::BtnImpClick() {
    const bool bySeller = TpGrupo->currentIndex() == 1;
    if (m_summary) {
        if (m_res.isEmpty()) return;
        auto rel = std::make_unique<TFrmRCashList>(m_ctx);
        rel->setHeading(Titulo(), SubTitulo());
        rel->QR().columns = inSummaryColumns(bySeller);
        rel->QR().summary = QStringLiteral("Total do período");
        // The period percent is formatted once with two decimals plus '%' and captured by value in
        // the summary band's painter.
        const QString perc = report::formatNumber(inPeriodPercent(m_res), 2) + QLatin1Char('%');
        rel->QR().summaryBand = report::Band{18, [perc](report::BandPainter& b) {
                                                 b.text(0, 0, b.width(), 18, QStringLiteral("Perc%: ") + perc, Qt::AlignRight | Qt::AlignVCenter);
                                             }};
        rel->setRows(DelinquencySummaryRows(m_res));
        return Output.report(this, *rel, true);
    }
    if (m_rows.isEmpty()) return;
    // Each detail row gets a group key. By seller the key is "code - name"; otherwise it is the
    // dtpgto date as dd/MM/yy, such as "05/03/24". vlpgto is passed as the amount column.
    report::RowSet keyed = GroupedRows(m_rows, [bySeller](const report::RowRef& r) {
        return bySeller ? r.text(QStringLiteral("vendedor")) + QStringLiteral(" - ") + r.text(QStringLiteral("nomevendedor"))
                        : db::Query::toDate(r.value(QStringLiteral("dtpgto"))).toString(QStringLiteral("dd/MM/yy"));
    }, QStringLiteral("vlpgto"));
    std::vector<report::ReportColumn> cols = {
        report::col(QStringLiteral("dtpgto"), QStringLiteral("Vencto"), 55).date(),
        report::col(QStringLiteral("cliforn"), QStringLiteral("Código"), 50),
        report::col(QStringLiteral("nome"), QStringLiteral("Cliente")),
        report::col(QStringLiteral("dt_docto"), QStringLiteral("Dt Venda"), 55).date(),
        report::col(QStringLiteral("ndocto"), QStringLiteral("NDocto"), 70),
        report::col(QStringLiteral("compl"), QStringLiteral("Parc"), 30).text([](const report::RowRef& r) {
            // A parcel of "0" prints blank; any other value prints trimmed.
            const QString c = r.text(QStringLiteral("compl")).trimmed();
            return c == QLatin1String("0") ? QString() : c;
        }),
        report::col(QStringLiteral("nf"), QStringLiteral("Nfiscal"), 50),
        report::col(QStringLiteral("vendedor"), QStringLiteral("Franqueado"), 60),
        report::col(QStringLiteral("vlpgto"), QStringLiteral("Valor"), 70).money().sum()};
    // The footer placeholders {grupo}, {count} and {acumulado} are filled per group by
    // NewGroupedListing.
    auto rel = NewGroupedListing(m_ctx, std::move(keyed), Titulo(), SubTitulo(), std::move(cols),
                                 QStringLiteral("Total de {grupo}   Qtde: {count}   Acumulado: {acumulado}"), false);
    Output.report(this, *rel, true);
}

void TFrmInadimp::BtnVisClick() {
    // The subtitle is joined with " - " only when it is non-empty.
    const QString title = Titulo() + (SubTitulo().isEmpty() ? QString() : QStringLiteral(" - ") + SubTitulo());
    if (m_summary) {
        if (m_res.isEmpty()) return;
        const bool bySeller = TpGrupo->currentIndex() == 1;
        std::vector<report::ReportColumn> cols = inSummaryColumns(bySeller);
        // Column 0 gets an upper-case caption. By seller its value merges code and name ("code
        // name"), which makes the separate nome column at index 1 redundant.
        cols[0].caption = bySeller ? QStringLiteral("VENDEDOR") : QStringLiteral("VENCIMENTO");
        cols[0].compute = [bySeller](const report::RowRef& r) {
            return bySeller ? r.text(QStringLiteral("grupo")) + u' ' + r.text(QStringLiteral("nome")) : r.text(QStringLiteral("grupo"));
        };
        // The erase must come before the relabelling: after it, indices 1..7 are the seven numeric
        // columns that caps names in order.
        cols.erase(cols.begin() + 1);
        const char* caps[] = {"QTDE", "RECEBIDO", "QTDE", "ATRASADO", "PERC%", "QTDE", "TOTAL"};
        for (size_t i = 1; i < cols.size(); ++i) cols[i].caption = QString::fromLatin1(caps[i - 1]);
        // The totals row is labelled "Totais:". Its "perc" cell is replaced by the period percent,
        // because that column has no sum.
        return exportSheet(title, cols, DelinquencySummaryRows(m_res), QStringLiteral("Totais:"),
                           {{QStringLiteral("perc"), inPeriodPercent(m_res)}});
    }
    if (m_rows.isEmpty()) return;
    // Returns a formatter that prints the given date field as dd/MM/yyyy. The sheet uses a
    // four-digit year, unlike the printed report.
    auto dateText = [](const char* f) {
        return [f](const report::RowRef& r) {
            return db::Query::toDate(r.value(QString::fromLatin1(f))).toString(QStringLiteral("dd/MM/yyyy"));
        };
    };
    auto c = [](const char* f, const char* caption) { return report::col(QString::fromLatin1(f), QString::fromLatin1(caption)); };
    // The detail sheet exports m_rows ungrouped, and "compl" goes out as stored; the blanking of
    // "0" applies only in the printed report.
    exportSheet(title, {c("dtpgto", "VENCIMENTO").text(dateText("dtpgto")), c("cliforn", "CODIGO"), c("nome", "CLIENTE"),
                        c("dt_docto", "DT_VENDA").text(dateText("dt_docto")), c("ndocto", "NDOCTO"), c("compl", "PARC"),
                        c("nf", "NFISCAL"), c("vendedor", "VENDEDOR"), c("vlpgto", "VALOR").money()},
                m_rows);
}

}  // namespace zc::finance
