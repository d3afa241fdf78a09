/*
 * Defines the picking and order-service reports on top of TFrmModRel: each constructor sets only
 * the title, columns, groups, summary and header bands of QR(), and the rows are supplied
 * elsewhere. The header templates name fields in braces, so a row set given to one of these
 * reports needs those fields, for example partyheader in the by-party groups. PickingPartyHeader
 * builds the text that such a partyheader field can hold: the party code and name, and for
 * customers an address line.
 */
#include "shipping/picking/forms/PickingReports.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "shipping/picking/PickingCommon.h"
#include "platform/report/ReportDocument.h"

namespace zc::shipping {

using report::col;
using report::group;

QString PickingPartyHeader(core::AppContext& ctx, const QString& cliforn, int entrega) {
    const QString code = cliforn.trimmed();
    // The stock code gets a fixed line with no lookup.
    if (code == kEstoqueCodigo) return QStringLiteral("Cliente: ESTOQUE");
    // Codes of up to three characters are looked up as type "X" and get only a name: "01" gives
    // "Cliente: 01 - " followed by that name.
    if (code.size() <= 3) {
        const auto b = core::OpenCustomerByCode(ctx.db(), QStringLiteral("X"), code);
        // When nothing is found, the line ends after the dash.
        return QStringLiteral("Cliente: ") + code + QStringLiteral(" - ") + (b ? b->nome : QString());
    }
    const auto c = core::OpenCustomerByCode(ctx.db(), QStringLiteral("C"), code);
    QString name = c ? c->nome : QString();
    QString address;
    // A delivery is looked up only for entrega above 0; when found, its address replaces the
    // customer's and a non-blank contact is appended to the name after " / ".
    if (const auto d = entrega > 0 ? core::OpenDelivery(ctx.db(), entrega) : std::nullopt) {
        if (!d->contatoe.trimmed().isEmpty()) name += QStringLiteral(" / ") + d->contatoe;
        // The street parts are joined with spaces even when blank, so a missing number leaves two
        // spaces; the rest follows the form " - city UF CEP: zip".
        address = QStringList{d->ende, d->nume, d->comple}.join(QLatin1Char(' ')) + QStringLiteral(" - ") + d->cide + QLatin1Char(' ') +
                  d->ufe + QStringLiteral(" CEP: ") + d->cepe;
    } else if (c) {
        // Without a delivery, the customer's own address is used; with neither, the address stays
        // empty.
        address = QStringList{c->endereco, c->num, c->complemento}.join(QLatin1Char(' ')) + QStringLiteral(" - ") + c->cidade +
                  QLatin1Char(' ') + c->estado + QStringLiteral(" CEP: ") + c->cep;
    }
    // For example: "Cliente: 12345 - NAME   Endereço: STREET 10  - CITY SP CEP: 01000".
    return QStringLiteral("Cliente: ") + code + QStringLiteral(" - ") + name + QStringLiteral("   Endereço: ") + address;
}

TFrmRApanha::TFrmRApanha(core::AppContext& ctx, const QString& title) : TFrmModRel(ctx) {
    QR().title = title;
    // Only the quantity column is summed, per group and for the report.
    QR().columns = {col("shortn", "Editora", 60), col("nped", "Pedido", 55).integer(), col("dtped", "Data", 60).date(),
                    col("nbook", "Código", 50), col("isbn", "ISBN/C.Barra", 95), col("title", "Descrição"),
                    col("qtde", "Qtde", 50).quantity().sum()};
    // The group key is the party code, and its header is the prepared partyheader text.
    QR().groups = {group("cliforn").header("{partyheader}").footer("Total:")};
}

TFrmRApanha2::TFrmRApanha2(core::AppContext& ctx, const QString& title, bool byLocation) : TFrmModRel(ctx) {
    QR().title = title;
    // By location there are no groups and only a grand total; otherwise the lines are grouped by
    // publisher name with a total per publisher.
    if (byLocation) {
        QR().columns = {col("shortn", "Editora", 60), col("locest", "Local", 70), col("nbook", "Código", 50),
                        col("isbn", "ISBN/C.Barra", 95), col("title", "Descrição"), col("qtde", "Qtde", 50).quantity().sum()};
        QR().summary = QStringLiteral("Total:");
    } else {
        QR().columns = {col("nped", "Pedido", 55).integer(), col("dtped", "Data", 60).date(), col("nbook", "Código", 50),
                        col("isbn", "ISBN/C.Barra", 95), col("title", "Descrição"), col("qtde", "Qtde", 50).quantity().sum(),
                        col("locest", "Local", 70)};
        // The grouping is by nomeff while the header also shows the publisher code, so rows need
        // both fields.
        QR().groups = {group("nomeff").header("Editora: {publisher} - {nomeff}").footer("Total:")};
    }
}

TFrmRAudSep::TFrmRAudSep(core::AppContext& ctx, const QString& title) : TFrmModRel(ctx) {
    QR().title = title;
    QR().columns = {col("nbook", "#Livro", 50),
                    col("title", "Autor/Título").text([](const report::RowRef& r) {
                        return r.text("title") + QStringLiteral(" - ") + r.text("author");
                    }),
                    col("ano", "Ano", 35), col("edition", "Ed", 30), col("qtsep", "Qtde", 45).quantity().sum(),
                    col("shortn", "Editora", 55), col("valor", "Preço R$", 70).number(2),
                    col("total", "Total R$", 75).number(2).sum()};
    // The groups break on the name field; the header shows both the code and the name.
    QR().groups = {group("nome").header("{cliforn} - {nome}").footer("Total do Cliente")};
    // Both the per-customer and the final totals sum the total column, which is printed with two
    // decimals.
    QR().summary = QStringLiteral("Totais (utilizando preço de venda atual):");
}

TFrmRExpedOrc::TFrmRExpedOrc(core::AppContext& ctx, bool byPublisher) : TFrmModRel(ctx) {
    QR().title = QStringLiteral("Itens a Separar");
    QR().columns = {col("shortn", "Editora", 55), col("nped", "Pedido", 55).integer(), col("dtped", "Data", 60).date(),
                    col("nbook", "Código", 50), col("isbn", "ISBN/C.Barra", 95), col("title", "Descrição"),
                    col("qtde", "Qtde", 50).quantity().sum()};
    // By publisher, the groups break on the publisher code; otherwise a Local column is added at
    // the end and the groups break on the party code.
    if (byPublisher) {
        QR().groups = {group("publisher").header("Editora: {publisher} - {nomeff}").footer("Total:")};
    } else {
        QR().columns.push_back(col("locest", "Local", 60));
        QR().groups = {group("cliforn").header("{partyheader}").footer("Total:")};
    }
}

TFrmResAtPed::TFrmResAtPed(core::AppContext& ctx, const QString& subtitle) : TFrmModRel(ctx) {
    QR().title = QStringLiteral("Resumo de Atendimento de Pedidos - Analítico");
    QR().columns = {col("nped", "Pedido", 50).integer(), col("dtped", "Data", 55).date(), col("cliforn", "Cliente", 55),
                    col("nome", "Nome"), col("vendedor", "Vendedor", 55), col("vlped", "Valor", 60).number(0),
                    col("tqtde", "Qtde", 40).integer(), col("tqtbaixa", "Vend", 40).integer(), col("tqtnat", "Nat", 40).integer(),
                    col("tqtsep", "Faturar", 45).integer(),
                    col("conf", "Conf", 35).text([](const report::RowRef& r) {
                        // Only a trimmed "S" prints "Sim"; any other value prints blank.
                        return r.text("conf").trimmed() == QLatin1String("S") ? QStringLiteral("Sim") : QString();
                    }),
                    col("fpg", "Pg", 30)};
    // noTotals turns off the column sums in this group's footer, which keeps only its caption.
    QR().groups = {group("perc").header("{perccaption}").footer("Total de pedidos:").noTotals()};
    QR().summary = QStringLiteral("Total do Relatório:");
    // The second title line: the queue's time, the period and the criteria, on every page.
    const report::Band line{18, [subtitle](report::BandPainter& p) { p.text(QRectF(0, 0, p.width(), 18), subtitle); }};
    // The same band is set as both the first-page header and the page header, so it appears on the
    // first page and on every later one.
    QR().firstPageHeader = line;
    QR().pageHeader = line;
}

}  // namespace zc::shipping
