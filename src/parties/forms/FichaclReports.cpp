/*
 * Builds the report specs of the customer card printouts on TFrmModRel. Each constructor sets the
 * title and columns of QR(), puts the customer block in a 48-high first-page header, and adds
 * right-aligned bold summary lines. ReadCardCustomerBlock prepares that block from the customer
 * record. The reservation report has a separated edition, reached through TFrmRFichaRe1, which
 * adds a quantity column and a second summary line and turns the page to landscape.
 */
#include "parties/forms/FichaclReports.h"

#include "core/PartyLookups.h"
#include "core/AppContext.h"
#include "platform/report/ReportDocument.h"

#include <QLocale>

namespace zc::parties {

namespace {

using report::col;

// Formats a quantity with Brazilian Portuguese digit grouping, so 1234 prints as 1.234.
QString reportQty(int v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v); }

void cardCustomerBand(report::ReportSpec& spec, const CardCustomerBlock& b) {
    // The block is captured by value, so the band stays valid after the caller's block is gone.
    // Three 15-high lines at 0, 15 and 30 fit inside the 48 height.
    spec.firstPageHeader = report::Band{48, [b](report::BandPainter& p) {
        p.text(0, 0, p.width(), 15, b.cliente);
        p.text(0, 15, p.width(), 15, b.endereco);
        p.text(0, 30, p.width(), 15, b.contato);
    }};
}

void cardSummaryLines(report::ReportSpec& spec, const QStringList& lines) {
    // The height grows by 16 per line plus a margin of 4, so three lines give 52. Each line starts
    // at 2 + 16·i.
    spec.summaryBand = report::Band{16.0 * lines.size() + 4, [lines](report::BandPainter& p) {
        const report::FontSpec bold = p.font(0, true);
        for (int i = 0; i < lines.size(); ++i) p.text(0, 2 + 16.0 * i, p.width(), 15, lines[i], Qt::AlignRight | Qt::AlignVCenter, &bold);
    }};
}

}  // namespace

CardCustomerBlock ReadCardCustomerBlock(core::AppContext& ctx, const QString& code) {
    CardCustomerBlock b;
    const auto c = core::OpenCustomerByCode(ctx.db(), QStringLiteral("C"), code);
    // An unknown code still prints the code itself on the first line, and the address and contact
    // lines stay empty.
    if (!c) {
        b.cliente = QStringLiteral("Cliente: ") + code;
        return b;
    }
    // Trims each part and drops blank ones before joining, so missing fields leave no doubled
    // separators. For example, street "RUA A" with an empty number and complement gives just "RUA
    // A".
    auto join = [](const QStringList& parts, const QString& sep) {
        QStringList kept;
        for (const QString& p : parts)
            if (!p.trimmed().isEmpty()) kept << p.trimmed();
        return kept.join(sep);
    };
    b.cliente = QStringLiteral("Cliente: ") + c->codigo.trimmed() + QStringLiteral(" - ") + c->nome.trimmed();
    // Street, number and complement are joined with spaces into one part, which is then joined
    // with city, state and postal code using " - ".
    b.endereco = QStringLiteral("Endereço: ") +
                 join({join({c->endereco, c->num, c->complemento}, QStringLiteral(" ")), c->cidade, c->estado, c->cep},
                      QStringLiteral(" - "));
    b.contato = QStringLiteral("Contato: ") + join({c->telres, c->telcom, c->contato}, QStringLiteral("  "));
    return b;
}

TFrmRFichacl::TFrmRFichacl(core::AppContext& ctx, const QString& title, const CardCustomerBlock& block, const CardTotals& t,
                           bool values)
    : core::TFrmModRel(ctx) {
    QR().title = title;
    cardCustomerBand(QR(), block);
    QR().columns = {col("data", "Data", 55).date(), col("nbook", "#Livro", 50), col("nome", "Autor/Título/Edição"),
                    col("nped", "Pedido", 50).integer(), col("nf", "NFiscal", 50).integer(), col("op", "Operação", 65),
                    col("qtde", "Qtde", 40).quantity(), col("usuario", "Operador", 60)};
    // With values off, only the quantity follows the caption, as in "Vendas: 12". With values on,
    // three spaces and the money with two decimals follow.
    auto line = [values](const char* caption, int q, Money v) {
        return QString::fromUtf8(caption) + QLatin1Char(' ') + reportQty(q) + (values ? QStringLiteral("   ") + v.toDisplay(2) : QString());
    };
    cardSummaryLines(QR(), {line("Livros em Exame:", t.qtExame, t.vExame), line("Congresso:", t.qtCongr, t.vCongr),
                        line("Vendas:", t.qtVendas, t.vVendas)});
}

TFrmRFicharec::TFrmRFicharec(core::AppContext& ctx, const CardCustomerBlock& block, Money total) : core::TFrmModRel(ctx) {
    QR().title = QStringLiteral("Ficha Financeira de Cliente - a Receber");
    cardCustomerBand(QR(), block);
    QR().columns = {col("dtpgto", "Data", 55).date(), col("filial", "Filial", 35), col("nped", "Pedido", 50).integer(),
                    col("nf", "NFiscal", 50).integer(), col("serie", "Série", 30), col("fpg", "Fpg", 30),
                    col("ndocto", "Nr. Docto", 80), col("nrobanco", "Boleto", 80), col("vlpgto", "Valor", 70).money()};
    cardSummaryLines(QR(), {QStringLiteral("Saldo: ") + total.toDisplay(2)});
}

// The public constructor gives the plain edition. The separated edition can be reached only
// through the protected overload that TFrmRFichaRe1 uses.
TFrmRFichaRe::TFrmRFichaRe(core::AppContext& ctx, const CardCustomerBlock& block, const CustomerCard& card)
    : TFrmRFichaRe(ctx, block, card, false) {}

TFrmRFichaRe::TFrmRFichaRe(core::AppContext& ctx, const CardCustomerBlock& block, const CustomerCard& card, bool separated)
    : core::TFrmModRel(ctx) {
    QR().title = QStringLiteral("Ficha de Cliente - Livros Reservados");
    QR().landscape = separated;
    cardCustomerBand(QR(), block);
    QR().columns = {col("dtped", "Data", 55).date(), col("nped", "Pedido", 50).integer(), col("nbook", "#Livro", 50),
                    col("title", "Autor/Título/Edição"), col("qtde", "Qtde", 40).quantity()};
    // QtSep lands right after Qtde because it is pushed before the remaining columns are appended,
    // so the order of these two steps sets the column order.
    if (separated) QR().columns.push_back(col("qtsep", "QtSep", 40).quantity());
    QR().columns.insert(QR().columns.end(),
                        {col("dtpedff", "DtPed", 55).date(), col("fornec", "Fornec", 50), col("usuario", "Operador", 60)});
    // The reserved line is always printed; the separated line follows only in the separated
    // edition.
    QStringList lines{QStringLiteral("Livros Reservados: ") + reportQty(card.qtReservado) + QStringLiteral("   ") +
                      card.vlReservado.toDisplay(2)};
    if (separated)
        lines << QStringLiteral("Livros Separados: ") + reportQty(card.qtSeparado) + QStringLiteral("   ") + card.vlSeparado.toDisplay(2);
    cardSummaryLines(QR(), lines);
}

TFrmRFichaRe1::TFrmRFichaRe1(core::AppContext& ctx, const CardCustomerBlock& block, const CustomerCard& card)
    : TFrmRFichaRe(ctx, block, card, true) {}

TFrmRFichacf::TFrmRFichacf(core::AppContext& ctx, const CardCustomerBlock& block, Money saldo) : core::TFrmModRel(ctx) {
    QR().title = QStringLiteral("Ficha Financeira de Cliente");
    cardCustomerBand(QR(), block);
    QR().columns = {col("data", "Data", 55).date(), col("descricao", "Descrição"), col("ndocto", "Nr. Docto", 80),
                    col("dtvencto", "Vencto", 55).date(), col("cred", "Créditos", 70).money(), col("deb", "Débitos", 70).money(),
                    col("saldo", "Saldo", 70).money()};
    cardSummaryLines(QR(), {QStringLiteral("Saldo: ") + saldo.toDisplay(2)});
}

}  // namespace zc::parties
