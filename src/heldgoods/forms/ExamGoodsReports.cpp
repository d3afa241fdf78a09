/*
 * Configures the five report layouts over the held-goods rows. Each constructor fills the
 * definition returned by QR() with title, header lines, columns, optional groups and summary, then
 * hands over the rows. Line layouts share lineColumns and holder layouts share holderColumns,
 * while the summary layout has its own columns without a money total.
 */
#include "heldgoods/forms/ExamGoodsReports.h"

#include "core/ProductLookups.h"
#include "sales/reports/forms/SalesCriteria.h"

#include <QLocale>

namespace zc::heldgoods {

using report::col;

namespace {

// Appended to summary captions to tell the reader that the money totals use each line's own unit
// price (prunit).
const QString kPriceNote = QStringLiteral("(utilizando preço da nota emitida)");

// Author, title, edition and year as the lines show a product.
std::function<QString(const report::RowRef&)> description(core::AppContext& ctx) {
    // The settings are read once, when the columns are built, and captured by value, so every
    // row's text follows the settings of that moment.
    const core::DescriptionSettings s = core::ReadDescriptionSettings(ctx);
    return [s](const report::RowRef& r) {
        return core::ProductDisplayLine(s, r.text(QStringLiteral("author")), r.text(QStringLiteral("title")), r.text(QStringLiteral("edition")),
                                        r.text(QStringLiteral("ano")));
    };
}

std::vector<report::ReportColumn> lineColumns(core::AppContext& ctx) {
    // Columns read the field names produced by ExamGoodsDetail; qtde and total are summed, total
    // being qtde x prunit computed in the query.
    return {col(QStringLiteral("nbook"), QStringLiteral("#Livro"), 50),
            col(QStringLiteral("isbn1"), QStringLiteral("ISBN"), 90),
            col(QStringLiteral("shortn"), QStringLiteral("Editora"), 60),
            col(QStringLiteral("title"), QStringLiteral("Descrição")).text(description(ctx)),
            col(QStringLiteral("dtped"), QStringLiteral("Data"), 60).date(),
            col(QStringLiteral("nped"), QStringLiteral("Pedido"), 55).integer(),
            col(QStringLiteral("nf"), QStringLiteral("NFiscal"), 55).integer(),
            col(QStringLiteral("qtde"), QStringLiteral("Qtde"), 45).integer().sum(),
            col(QStringLiteral("prunit"), QStringLiteral("Preço"), 65).money(),
            col(QStringLiteral("total"), QStringLiteral("Total"), 70).money().sum()};
}

// Used with grouped detail rows, which carry a total column; the caption names the holder column
// as customer or event.
std::vector<report::ReportColumn> holderColumns(const QString& partyCaption) {
    return {col(QStringLiteral("cliforn"), partyCaption, 60),
            col(QStringLiteral("nome"), QStringLiteral("Nome")),
            col(QStringLiteral("telres"), QStringLiteral("Telefone"), 90),
            col(QStringLiteral("contato"), QStringLiteral("Contato"), 110),
            col(QStringLiteral("qtde"), QStringLiteral("Qtde"), 45).integer().sum(),
            col(QStringLiteral("total"), QStringLiteral("Total"), 70).money().sum()};
}

}  // namespace

TFrmRlvexa3::TFrmRlvexa3(core::AppContext& ctx, const ExamTitles& t, int available, report::RowSet rows) : TFrmModRel(ctx) {
    QR().title = t.tit;
    QR().pageHeader = sales::TitleLines({t.tit, t.heading});
    QR().columns = holderColumns(t.partyCaption);
    QR().summary = QStringLiteral("Total de livros ") + kPriceNote;
    // The available stock is formatted with Brazilian digit grouping, e.g. 1234 as 1.234.
    QR().summaryBand = sales::TotalLines({{QStringLiteral("Estoque Disponível:"), QLocale(QLocale::Portuguese, QLocale::Brazil).toString(available)}});
    setRows(std::move(rows));
}

TFrmRlvexa2::TFrmRlvexa2(core::AppContext& ctx, const ExamTitles& t, report::RowSet rows) : TFrmModRel(ctx) {
    QR().title = t.tit;
    QR().landscape = true;
    QR().pageHeader = sales::TitleLines({t.tit, t.heading});
    QR().columns = lineColumns(ctx);
    QR().summary = QStringLiteral("Total de livros (Utilizando preço da nota emitida)");
    setRows(std::move(rows));
}

TFrmRLvExa5::TFrmRLvExa5(core::AppContext& ctx, const ExamTitles& t, report::RowSet rows) : TFrmModRel(ctx) {
    QR().title = t.tit;
    QR().pageHeader = sales::TitleLines({t.tit});
    QR().columns = holderColumns(t.partyCaption);
    // Groups on nbook; the detail's ORDER BY breaks its ties with nbook, so the holders of one
    // product arrive together.
    QR().groups = {report::group(QStringLiteral("nbook")).header(QStringLiteral("{nbook}  {shortn}  {author} - {title}")).footer(QStringLiteral("Total do Grupo"))};
    QR().summary = QStringLiteral("Totais ") + kPriceNote;
    setRows(std::move(rows));
}

TFrmRLvExa4::TFrmRLvExa4(core::AppContext& ctx, const ExamTitles& t, report::RowSet rows) : TFrmModRel(ctx) {
    QR().title = t.tit;
    QR().landscape = true;
    QR().pageHeader = sales::TitleLines({t.tit});
    QR().columns = lineColumns(ctx);
    // Groups on cliforn, with rows ordered by branch and party first; the header also shows the
    // branch.
    QR().groups = {report::group(QStringLiteral("cliforn"))
                       .header(t.partyCaption + QStringLiteral(": {cliforn} - {nome}  {contato}  {telres}  Filial: {filial}"))
                       .footer(QStringLiteral("Total do Grupo"))};
    QR().summary = QStringLiteral("Totais ") + kPriceNote;
    setRows(std::move(rows));
}

TFrmRRExa::TFrmRRExa(core::AppContext& ctx, const QString& tit, const QString& tit2, const QString& partyCaption, report::RowSet rows)
    : TFrmModRel(ctx) {
    QR().title = tit;
    QR().pageHeader = sales::TitleLines(tit2.isEmpty() ? QStringList{tit} : QStringList{tit, tit2});
    // Summary rows hold no money, so only the quantity is totalled.
    QR().columns = {col(QStringLiteral("cliforn"), partyCaption, 60), col(QStringLiteral("nome"), QStringLiteral("Nome")),
                    col(QStringLiteral("telres"), QStringLiteral("Telefone"), 90), col(QStringLiteral("contato"), QStringLiteral("Contato"), 110),
                    col(QStringLiteral("qtde"), QStringLiteral("Qtde"), 50).integer().sum()};
    QR().summary = QStringLiteral("Total de livros:");
    setRows(std::move(rows));
}

}  // namespace zc::heldgoods
