/*
 * Picks the open 'BR' instalments that are not yet in collection and belong to customers with a
 * CPF/CNPJ, writes them as the agency's 26-column sheet, and flags them as sent. The RowSet from
 * SelectCollectionSheet feeds both WriteCollectionSheet and MarkSheetSent, and MarkSheetSent needs
 * its nreg column. Once a row is marked, cobranca becomes 1, so the same select no longer returns
 * it. XlsxFileName turns a typed name into the one the sheet is saved under.
 */
#include "finance/collection/CollectionSheet.h"

#include "core/AppContext.h"
#include "parties/SheetExport.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QFileInfo>

namespace zc::finance {

namespace {

// %1 is the date column filtered by the period, %2 an extra due cutoff and %3 the person-kind
// clause; only the constants built below are substituted. The ordering keeps each order's
// instalments together.
const char* const kSheetSelect =
    "SELECT f.nreg, f.nped, f.compl, f.ndocto, f.dt_docto, f.dtvencto, f.dtpgto, f.vlpgto, c.codigo, c.fj, c.cgc, c.inscr, "
    "c.nome, c.endereco, c.num, c.complemento, c.bairro, c.cidade, c.estado, c.cep, c.telres, c.telcom, c.celular, c.tel2, "
    "c.email, c.dtnasc, c.filiacao, c.spc "
    "FROM movfin f JOIN cliforn c ON c.codigo = f.cliforn AND c.tipo = 'C' "
    "WHERE f.%1 >= :ini AND f.%1 <= :fim %2 AND f.baixa = 'N' AND f.fpg = 'BR' AND COALESCE(f.cobranca, 0) = 0 "
    "AND c.cgc IS NOT NULL AND c.cgc <> '' %3 ORDER BY f.nped, f.dtpgto, f.nreg";

}  // namespace

report::RowSet SelectCollectionSheet(core::AppContext& ctx, const QDate& from, const QDate& to, SheetDateKind dateKind,
                                     PersonKind kind) {
    // With Sale, the period applies to dt_docto and rows also need dtpgto before today minus two
    // days; with Due, the period applies to dtpgto alone.
    const bool sale = dateKind == SheetDateKind::Sale;
    const QString person = kind == PersonKind::Natural ? QStringLiteral("AND c.fj = 'F'")
                           : kind == PersonKind::Legal ? QStringLiteral("AND c.fj = 'J'")
                                                       : QString();
    const QString sql = QString::fromLatin1(kSheetSelect)
                            .arg(sale ? QStringLiteral("dt_docto") : QStringLiteral("dtpgto"),
                                 sale ? QStringLiteral("AND f.dtpgto < :dby") : QString(), person);
    db::Params p{{QStringLiteral(":ini"), from}, {QStringLiteral(":fim"), to}};
    // For example, with today the 10th, :dby is the 8th, so an instalment with dtpgto on the 8th
    // or later is left out.
    if (sale) p.emplace_back(QStringLiteral(":dby"), ctx.clock().pegaData().addDays(-2));
    return report::RowSet::fromSql(ctx.db(), sql, p);
}

// heads and fields are parallel arrays of 26, and both loops index them with that count. Row 1 is
// the bold header and data starts at row 2. Every column is text, so codes, CPF/CNPJ and CEP keep
// their leading zeros. Dates are written as dd/MM/yyyy, vlpgto as the display amount and spc as S
// or N.
bool WriteCollectionSheet(const report::RowSet& rows, const QString& path, QString* error) {
    static const char* const heads[] = {"NPED", "PARC", "NDOCTO", "DT_DOCTO", "VENCTO", "VLPGTO", "COD_CLIENTE", "FJ", "CPF/CNPJ",
                                        "RG/IE", "NOME", "ENDERECO", "NUM", "COMPLEMENTO", "BAIRRO", "CIDADE", "UF", "CEP",
                                        "TELRES", "TELCOM", "CELULAR", "RECADOS", "EMAIL", "DTNASC", "FILIACAO", "SPC"};
    static const char* const fields[] = {"nped", "compl", "ndocto", "dt_docto", "dtvencto", "vlpgto", "codigo", "fj", "cgc",
                                         "inscr", "nome", "endereco", "num", "complemento", "bairro", "cidade", "estado", "cep",
                                         "telres", "telcom", "celular", "tel2", "email", "dtnasc", "filiacao", "spc"};
    parties::SheetContent sheet;
    sheet.defaultColumnWidth = 25;
    sheet.boldRows.insert(1);
    for (int c = 0; c < 26; ++c) {
        sheet.cells << parties::SheetCell{1, c + 1, QString::fromLatin1(heads[c]), {}};
        sheet.textColumns.insert(c + 1);
    }
    for (int r = 0; r < rows.rowCount(); ++r) {
        for (int c = 0; c < 26; ++c) {
            const QString f = QString::fromLatin1(fields[c]);
            const QVariant v = rows.value(r, f);
            QString text;
            if (f == QLatin1String("dt_docto") || f == QLatin1String("dtvencto") || f == QLatin1String("dtnasc"))
                text = db::Query::toDate(v).toString(QStringLiteral("dd/MM/yyyy"));
            else if (f == QLatin1String("vlpgto"))
                text = Money::fromVariant(v).toDisplay();
            else if (f == QLatin1String("spc"))
                text = db::Query::toFlag(v) ? QStringLiteral("S") : QStringLiteral("N");
            else
                text = v.toString();
            sheet.cells << parties::SheetCell{r + 2, c + 1, text, {}};
        }
    }
    return parties::WriteSheet(sheet, path, error);
}

// One prepared update is rebound to each row's nreg inside one transaction, and commit comes only
// after every row has run. An empty RowSet commits without changing anything.
void MarkSheetSent(core::AppContext& ctx, const report::RowSet& rows) {
    db::Transaction tx(ctx.db());
    db::Query q(ctx.db(), QStringLiteral("UPDATE movfin SET cobranca = 1 WHERE nreg = :n"));
    for (int r = 0; r < rows.rowCount(); ++r) q.bind(QStringLiteral(":n"), rows.value(r, QStringLiteral("nreg"))).exec();
    tx.commit();
}

// Worked cases: "cobr.xls" becomes "cobr.xlsx", "cobr" becomes "cobr.xlsx", "cobr.XLSX" is kept as
// typed, and "cobr.csv" becomes "cobr.csv.xlsx". Surrounding spaces are trimmed first.
QString XlsxFileName(const QString& typed) {
    const QString t = typed.trimmed();
    const QString suffix = QFileInfo(t).suffix().toLower();
    if (suffix == QLatin1String("xlsx")) return t;
    if (suffix == QLatin1String("xls")) return t + QLatin1Char('x');
    return t + QStringLiteral(".xlsx");
}

}  // namespace zc::finance
