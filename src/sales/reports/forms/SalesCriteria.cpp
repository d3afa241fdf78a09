/*
 * Builds the criteria widgets that the sales report forms share, and the report pieces those forms
 * print. AddPeriod, AddPositions and AddChoiceLabel place widgets on a caller's QFormLayout and
 * hand back what the form reads later, through ReadPeriod or the spin box value. TotalLines and
 * TitleLines return bands whose draw lambdas capture their lines by value, so a band outlives the
 * caller's list. RankingTotalLines turns a RankingTotals into four TotalLines rows. CompanyName
 * and CompanyLine read the empresa row of the session's branch, and SaveWorkbook writes a document
 * as xlsx and reports the outcome in a message box.
 */
#include "sales/reports/forms/SalesCriteria.h"

#include "core/AppContext.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/LookupField.h"
#include "core/widgets/Messages.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ValueFormat.h"
#include "sales/reports/Rankings.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

namespace zc::sales {

// Both editors start on the date from ctx.clock(). Their object names are set from the arguments
// so that each form can tell them apart. The trailing stretch keeps start, the literal "a" and end
// packed to the left of the row.
PeriodFields AddPeriod(core::AppContext& ctx, QWidget* form, QFormLayout* layout, const QString& startName, const QString& endName) {
    PeriodFields f;
    f.start = new core::DateEdit(form);
    f.start->setObjectName(startName);
    f.end = new core::DateEdit(form);
    f.end->setObjectName(endName);
    const QDate today = ctx.clock().pegaData();
    f.start->setDate(today);
    f.end->setDate(today);
    auto* row = new QWidget(form);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(f.start);
    h->addWidget(new QLabel(QStringLiteral("a"), row));
    h->addWidget(f.end);
    h->addStretch();
    layout->addRow(QStringLiteral("Período:"), row);
    return f;
}

// Checks start before end and stops at the first field that fails. With both fields invalid, only
// one message is shown and the start field gets the focus. out is written only when true is
// returned.
bool ReadPeriod(QWidget* form, const PeriodFields& f, Period* out) {
    for (core::DateEdit* e : {f.start, f.end}) {
        // A field passes only when both its date() is valid and the editor itself reports valid.
        if (e->date().isValid() && e->isValid()) continue;
        core::showMessage(form, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Data inválida"));
        e->setFocus();
        return false;
    }
    out->start = f.start->date();
    out->end = f.end->date();
    return true;
}

// Each side uses dd/MM/yy, so the year keeps only its last two digits.
QString PeriodText(const PeriodFields& f) {
    return f.start->date().toString(QStringLiteral("dd/MM/yy")) + QStringLiteral(" a ") + f.end->date().toString(QStringLiteral("dd/MM/yy"));
}

// Reuses the field's own name label instead of creating one. The lambda captures the field, the
// label and the caption by value, and Qt drops the connections when either object is destroyed.
QLabel* AddChoiceLabel(core::LookupField* field, const QString& emptyCaption) {
    QLabel* l = field->nameLabel();
    const auto update = [field, l, emptyCaption] { l->setText(field->isEmpty() ? emptyCaption : field->name()); };
    // After every lookup, since a lookup writes the label itself.
    QObject::connect(field, &core::LookupField::changed, l, update);
    QObject::connect(field, &core::LookupField::valid, l, update);
    // Sets the caption once now, for whatever code the field already holds before any signal
    // fires.
    update();
    return l;
}

// Looks branches up in empresa by filial and shows nome. EdtFilial is the object name the field is
// given.
core::LookupField* NewBranchLookup(core::AppContext& ctx, QWidget* parent) {
    auto* f = new core::LookupField(ctx.db(),
                                    core::LookupDef{QStringLiteral("empresa"), QStringLiteral("filial"), QStringLiteral("nome"),
                                                    QStringLiteral("Pesquisa de Filiais"), 3, false, {}, {}},
                                    parent);
    f->setObjectName(QStringLiteral("EdtFilial"));
    return f;
}

// An empty code means no branch is chosen, which AddChoiceLabel shows as its empty caption.
// Otherwise the session's vFilial becomes the code.
void SetBranchDefault(core::AppContext& ctx, core::LookupField* branch) {
    branch->setCode(HeadOfficeSetting(ctx.db()) ? QString() : ctx.session().vFilial);
}

report::Band TotalLines(const QList<QPair<QString, QString>>& lines) {
    report::Band b;
    // Each line takes 18 units plus 4 in all. Three lines give 58, and the draw loop starts at y =
    // 2, which leaves 2 units above and below the 54 units of text.
    b.height = 18.0 * lines.size() + 4;
    b.draw = [lines](report::BandPainter& p) {
        const double w = p.width();
        const report::FontSpec bold = p.font(0, true);
        for (int i = 0; i < lines.size(); ++i) {
            const double y = 2 + 18.0 * i;
            // The caption box runs from 0.35 to 0.75 of the width and the value box from 0.75 to
            // the end. On a width of 500 that is x 175..375 and 375..500, both drawn right-aligned
            // in bold.
            p.text(w * 0.35, y, w * 0.4, 18, lines[i].first, Qt::AlignRight | Qt::AlignVCenter, &bold);
            p.text(w * 0.75, y, w * 0.25, 18, lines[i].second, Qt::AlignRight | Qt::AlignVCenter, &bold);
        }
    };
    return b;
}

// Returns what QFileDialog gives back, which is empty on cancel. The filter only offers xlsx, and
// SaveWorkbook adds the suffix when it is missing.
QString AskWorkbookFile(QWidget* parent, const QString& proposed) {
    return QFileDialog::getSaveFileName(parent, QString(), proposed, QStringLiteral("excel (*.xlsx)"));
}

// Appends .xlsx unless the path already ends with it in any letter case, so "vendas" becomes
// "vendas.xlsx" and "VENDAS.XLSX" stays as it is. Only report::ReportError is caught; it becomes a
// critical message and false, and any other exception passes to the caller.
bool SaveWorkbook(QWidget* parent, const report::ReportDocument& doc, const QString& path) {
    QString file = path;
    if (!file.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) file += QStringLiteral(".xlsx");
    try {
        report::writeXlsx(doc, file);
    } catch (const report::ReportError& e) {
        core::showMessage(parent, core::MsgIcon::Critical, QStringLiteral("Erro"),
                          QStringLiteral("Não foi possível gravar o arquivo.\n") + e.message());
        return false;
    }
    core::showMessage(parent, core::MsgIcon::Information, QStringLiteral("Informação"), QStringLiteral("Planilha gerada com sucesso."));
    return true;
}

// The first line is drawn at size 12 and the others at 10, all bold and centred across the full
// width in 20-unit rows starting at y = 0. Two lines give a height of 44, with the 4 spare units
// below.
report::Band TitleLines(const QStringList& lines) {
    report::Band b;
    b.height = 20.0 * lines.size() + 4;
    b.draw = [lines](report::BandPainter& p) {
        for (int i = 0; i < lines.size(); ++i) {
            const report::FontSpec f = p.font(i == 0 ? 12 : 10, true);
            p.text(0, 20.0 * i, p.width(), 20, lines[i], Qt::AlignHCenter | Qt::AlignVCenter, &f);
        }
    };
    return b;
}

// The period row shows a fixed 100,0%, and the ranking row shows t.percRank() with one decimal.
// The charges and period-sales rows carry only a money value. The three-space separator keeps
// quantity, value and percentage apart inside the single value column.
report::Band RankingTotalLines(const RankingTotals& t) {
    const QString sep = QStringLiteral("   ");
    return TotalLines({{QStringLiteral("Totais do período:"), report::formatNumber(t.periodQty, 0) + sep + MoneyText(t.periodValue) + sep + QStringLiteral("100,0%")},
                       {QStringLiteral("Totais do Ranking:"), report::formatNumber(t.rankedQty, 0) + sep + MoneyText(t.rankedValue) + sep +
                                                                 report::formatNumber(t.percRank(), 1) + QLatin1Char('%')},
                       {QStringLiteral("Valor Frete/IPI/Outros:"), MoneyText(t.charges)},
                       {QStringLiteral("Vendas do Período:"), MoneyText(t.periodSales())}});
}

// Gives the trimmed nome of the session's branch in empresa.
QString CompanyName(core::AppContext& ctx) {
    return ctx.db()
        .scalar(QStringLiteral("SELECT nome FROM empresa WHERE filial = :f"), {{QStringLiteral(":f"), ctx.session().vFilial}})
        .toString()
        .trimmed();
}

// Joins the trimmed cgc and razsocial of the session's branch with " - ". It gives an empty string
// when no empresa row matches.
QString CompanyLine(core::AppContext& ctx) {
    report::RowSet r = report::RowSet::fromSql(ctx.db(), QStringLiteral("SELECT cgc, razsocial FROM empresa WHERE filial = :f"),
                                               {{QStringLiteral(":f"), ctx.session().vFilial}});
    if (r.isEmpty()) return {};
    return r.value(0, 0).toString().trimmed() + QStringLiteral(" - ") + r.value(0, 1).toString().trimmed();
}

// A value of 0 means all positions: the label then reads `all`, and otherwise the count plus
// suffix, so 10 with " itens" reads "10 itens". The label is created with `all` because the spin
// box starts at 0 and valueChanged does not fire for that initial value. *label is written, so
// label must not be null.
QSpinBox* AddPositions(QWidget* form, QFormLayout* layout, const QString& suffix, const QString& all, QLabel** label) {
    auto* spin = new QSpinBox(form);
    spin->setObjectName(QStringLiteral("Qtde"));
    spin->setRange(0, 99999);
    auto* l = new QLabel(all, form);
    l->setObjectName(QStringLiteral("LblQtde"));
    QObject::connect(spin, &QSpinBox::valueChanged, l, [l, suffix, all](int n) { l->setText(n == 0 ? all : QString::number(n) + suffix); });
    auto* row = new QWidget(form);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(spin);
    h->addWidget(l, 1);
    layout->addRow(QStringLiteral("Posições:"), row);
    *label = l;
    return spin;
}

QString MoneyText(double v) { return report::formatNumber(v, 2); }

// The discount amount and its share of the list value, each with two decimals. A list of 50 and a
// sale of 40 give "10,00   20,00%".
QString DiscountText(double list, double sale) {
    return MoneyText(list - sale) + QStringLiteral("   ") + report::formatNumber(Ratio(list - sale, list) * 100, 2) + QLatin1Char('%');
}

}  // namespace zc::sales
