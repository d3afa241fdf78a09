/*
 * Builds the customer sales ranking, as a printed report or a workbook. The constructor adds
 * period fields named EdtInicio and EdtFim, a branch lookup, a ProductCriteria group whose editors
 * are exposed as members, a positions spin box and a Planilha button in Panel1. criteriaOf turns
 * these into a CustomerRankingFilter and is shared by makeReport and BtnXLSClick. Both run
 * CustomerRanking and stop with a message when the totals count no lines. With a product filter,
 * TFrmRRankcl shows no charges and bills the product's period value.
 */
#include "sales/reports/forms/FrmCRankcl.h"

#include "core/AppContext.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "platform/report/RowSet.h"
#include "sales/reports/forms/ProductCriteria.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace zc::sales {

using report::col;

namespace {

class TFrmRRankcl : public core::TFrmModRel {
public:
    // product tells whether the ranking was limited to one product, which changes two lines of the
    // summary band.
    TFrmRRankcl(core::AppContext& ctx, const QString& caption, const QString& tit, const QString& subtit, bool product, Ranking r)
        : TFrmModRel(ctx) {
        QR().title = caption;
        QR().pageHeader = TitleLines({tit, subtit});
        QR().columns = {col(QStringLiteral("num"), QStringLiteral("#"), 35).integer(),
                        col(QStringLiteral("nome"), QStringLiteral("Cliente")),
                        col(QStringLiteral("cgc"), QStringLiteral("CNPJ/CPF"), 110),
                        col(QStringLiteral("qtde"), QStringLiteral("Qtde"), 50).integer(),
                        col(QStringLiteral("valor"), QStringLiteral("Vendas"), 80).money(),
                        col(QStringLiteral("perc"), QStringLiteral("Perc%"), 50).percent()};
        const RankingTotals& t = r.totals;
        const QString sep = QStringLiteral("   ");
        // A single product carries no freight or other charges, so zero is shown instead of
        // t.charges.
        const double outros = product ? 0.0 : t.charges;
        // The ranking line shows quantity, value and the ranking's share of the period with one
        // decimal. The period line is fixed at 100,0%.
        QR().summaryBand = TotalLines(
            {{QStringLiteral("Total Frete/Outros:"), MoneyText(outros)},
             {QStringLiteral("Total do Ranking:"), report::formatNumber(t.rankedQty, 0) + sep + MoneyText(t.rankedValue) + sep +
                                                       report::formatNumber(t.percRank(), 1) + QLatin1Char('%')},
             {QStringLiteral("Total Faturamento:"), MoneyText(product ? t.periodValue : t.periodSales())},
             {QStringLiteral("Total do período:"), report::formatNumber(t.periodQty, 0) + sep + MoneyText(t.periodValue) + sep + QStringLiteral("100,0%")}});
        // The position column of the ranking is "num" on this layout.
        report::RowSet rows(QStringList{QStringLiteral("num"), QStringLiteral("nome"), QStringLiteral("cgc"), QStringLiteral("qtde"),
                                        QStringLiteral("valor"), QStringLiteral("perc")});
        // Copies each row into a new set, reading the ranking's "pos" into this layout's "num" and
        // keeping the other five columns by name.
        for (int i = 0; i < r.rows.rowCount(); ++i)
            rows.addRow(QVector<QVariant>{r.rows.value(i, QStringLiteral("pos")), r.rows.value(i, QStringLiteral("nome")),
                                          r.rows.value(i, QStringLiteral("cgc")), r.rows.value(i, QStringLiteral("qtde")),
                                          r.rows.value(i, QStringLiteral("valor")), r.rows.value(i, QStringLiteral("perc"))});
        setRows(std::move(rows));
    }
};

}  // namespace

TFrmCRankcl::TFrmCRankcl(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmCRankcl"));
    setWindowTitle(QStringLiteral("Ranking por Clientes"));
    m_period = AddPeriod(ctx, this, criteria(), QStringLiteral("EdtInicio"), QStringLiteral("EdtFim"));
    EdtInicio = m_period.start;
    EdtFim = m_period.end;
    EdtFilial = NewBranchLookup(ctx, this);
    EdtFilial->setObjectName(QStringLiteral("EdtFilial"));
    LblFilial = AddChoiceLabel(EdtFilial, QStringLiteral("Todas as filiais"));
    SetBranchDefault(ctx, EdtFilial);
    criteria()->addRow(QStringLiteral("Filial:"), EdtFilial);
    // ProductCriteria adds its own rows to the form; its editors and search button are copied into
    // members so other code can reach them.
    m_product = new ProductCriteria(ctx, this, criteria());
    EdtCod = m_product->EdtCod;
    EdtAutor = m_product->EdtAutor;
    EdtTit = m_product->EdtTit;
    BtnPesq = m_product->BtnPesq;
    Qtde = AddPositions(this, criteria(), QStringLiteral(" maiores clientes"), QStringLiteral("Todos os clientes"), &LblQtde);
    BtnXLS = new QPushButton(QStringLiteral("&Planilha"), Panel1);
    BtnXLS->setObjectName(QStringLiteral("BtnXLS"));
    BtnXLS->setToolTip(QStringLiteral("Criar Planilha EXCEL"));
    BtnXLS->setAutoDefault(false);
    // The button goes just before BtnSair, and only if Panel1's layout is a QHBoxLayout.
    if (auto* h = qobject_cast<QHBoxLayout*>(Panel1->layout())) h->insertWidget(h->indexOf(BtnSair), BtnXLS);
    connect(BtnXLS, &QPushButton::clicked, this, [this] { BtnXLSClick(); });
}

bool TFrmCRankcl::criteriaOf(CustomerRankingFilter* f) {
    if (!ReadPeriod(this, m_period, &f->period)) return false;
    // A typed code not yet resolved must be found by search() or the request stops. An empty code
    // field means no product filter.
    if (m_product->code().isEmpty() && !EdtCod->text().trimmed().isEmpty() && !m_product->search()) return false;
    f->product = m_product->code();
    f->branch = EdtFilial->code();
    f->limit = Qtde->value();
    return true;
}

std::unique_ptr<core::TFrmModRel> TFrmCRankcl::makeReport() {
    CustomerRankingFilter f;
    if (!criteriaOf(&f)) return nullptr;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Ranking r = CustomerRanking(m_ctx, f);
    QApplication::restoreOverrideCursor();
    if (r.totals.lines == 0) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Não existem vendas neste período"));
        return nullptr;
    }
    // The subtitle is left empty without a product. Otherwise it joins the code with the author
    // and title editors' text.
    const QString subtit = f.product.isEmpty()
                               ? QString()
                               : QStringLiteral("Produto: ") + f.product + QStringLiteral(" - ") + EdtAutor->text() + QLatin1Char('/') + EdtTit->text();
    return std::make_unique<TFrmRRankcl>(m_ctx, windowTitle(), QStringLiteral("Ranking de Vendas por Clientes: ") + PeriodText(m_period), subtit,
                                         !f.product.isEmpty(), std::move(r));
}

void TFrmCRankcl::BtnXLSClick() {
    CustomerRankingFilter f;
    if (!criteriaOf(&f)) return;
    // The file is asked for before the query, so cancelling costs no database work.
    const QString file = askFile(this, QStringLiteral("ranking-clientes.xlsx"));
    if (file.isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Ranking r = CustomerRanking(m_ctx, f);
    QApplication::restoreOverrideCursor();
    // Uses the same no-sales test as makeReport, so neither output is made for an empty period.
    if (r.totals.lines == 0) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Não existem vendas neste período"));
        return;
    }
    SaveWorkbook(this,
                 CustomerRankingSheet(r, QStringLiteral("Ranking de Vendas por Clientes: ") + PeriodText(m_period),
                                      QStringLiteral("Empresa: ") + CompanyLine(m_ctx)),
                 file);
}

}  // namespace zc::sales
