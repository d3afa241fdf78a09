/*
 * Builds the texts that describe a product on order lines, reports and printed notes, following
 * the branch's EMPRESA settings, and looks up single values of one product. The overloads taking
 * AppContext read the settings on each call and pass them to the forms taking DescriptionSettings.
 * Callers formatting many lines can therefore read the settings once and reuse them.
 */
#include "core/ProductLookups.h"

#include "core/AppContext.h"
#include "platform/db/Query.h"

#include <stdexcept>

namespace zc::core {

QString GetStockLocation(AppContext& ctx, const QString& nbook) {
    const QVariant v = ctx.db().scalar(QStringLiteral("SELECT locest FROM estoque WHERE nbook = :nbook AND filial = :filial"),
                                       {{QStringLiteral(":nbook"), nbook}, {QStringLiteral(":filial"), ctx.session().vFilial}});
    // A missing stock row gives a null value, which converts to an empty string.
    return v.toString();
}

DescriptionSettings ReadDescriptionSettings(AppContext& ctx) {
    db::Query q(ctx.db(), QStringLiteral("SELECT descricaoped, ordemped FROM empresa WHERE filial = :f"));
    q.bind(QStringLiteral(":f"), ctx.session().vFilial).exec();
    DescriptionSettings s;
    // Without an EMPRESA row for the branch, both fields stay empty, which selects the title
    // alone.
    if (q.next()) {
        s.descricaoped = q.str(QStringLiteral("descricaoped"));
        s.ordemped = q.str(QStringLiteral("ordemped"));
    }
    return s;
}

QString ProductDescriptionFormula(const DescriptionSettings& s) {
    static const QString kEdition = QStringLiteral("if(Edition<>'',' '+Edition+'  ED','')");
    if (s.descricaoped != QLatin1String("A")) return QStringLiteral("Title+") + kEdition;
    if (s.ordemped == QLatin1String("T")) return QStringLiteral("Title+' - '+Author+") + kEdition;
    return QStringLiteral("Author+' - '+Title+") + kEdition;
}

QString ProductDescriptionFormula(AppContext& ctx) { return ProductDescriptionFormula(ReadDescriptionSettings(ctx)); }

QString ProductDisplayLine(const DescriptionSettings& s, const QString& author, const QString& title,
                           const QString& edition, const QString& year) {
    QString out;
    // Even with "A", the title stands alone when the author is blank. Example: "A" with ordemped
    // "X", author "SMITH", title "TALES", edition "2" and year "1999" gives "SMITH - TALES 2 Ed
    // 1999".
    if (s.descricaoped != QLatin1String("A") || author.trimmed().isEmpty()) out = title;
    else if (s.ordemped == QLatin1String("T")) out = title + QStringLiteral(" - ") + author;
    else out = author + QStringLiteral(" - ") + title;
    if (!edition.trimmed().isEmpty()) out += QLatin1Char(' ') + edition + QStringLiteral(" Ed");
    if (!year.trimmed().isEmpty()) out += QLatin1Char(' ') + year;
    return out;
}

QString ProductDisplayLine(AppContext& ctx, const QString& author, const QString& title, const QString& edition,
                           const QString& year) {
    return ProductDisplayLine(ReadDescriptionSettings(ctx), author, title, edition, year);
}

ProductInvoiceInfo ReadProductInvoiceInfo(db::Connection& db, const QString& nbook) {
    // The inner join needs a publisher row of type 'F'; a product whose publisher has none is
    // reported as not found.
    db::Query q(db, QStringLiteral("SELECT title, author, edition, ano, nome FROM livros lv "
                                   "INNER JOIN cliforn cf ON (lv.publisher = cf.codigo AND cf.tipo = 'F') "
                                   "WHERE nbook = :nbook"));
    q.bind(QStringLiteral(":nbook"), nbook).exec();
    ProductInvoiceInfo info;
    if (!q.next()) return info;
    info.found = true;
    info.title = q.str(QStringLiteral("title"));
    info.author = q.str(QStringLiteral("author"));
    info.edition = q.str(QStringLiteral("edition"));
    info.ano = q.str(QStringLiteral("ano"));
    info.nome = q.str(QStringLiteral("nome"));
    return info;
}

QString ProductInvoiceDescription(db::Connection& db, const QString& nbook, int mode) {
    if (mode != 1) return {};
    const ProductInvoiceInfo i = ReadProductInvoiceInfo(db, nbook);
    if (!i.found) return {};
    return i.title + QStringLiteral(" | ") + i.author + QStringLiteral(" | ") + i.nome + QStringLiteral(" | ED. ") +
           i.edition + QStringLiteral(" | ") + i.ano;
}

QString AppendDocumentRef(db::Connection& db, const QString& description, const QString& itemTable,
                          const QString& earlierKind, int earlierLine, int noteNumber) {
    if (earlierKind.isEmpty() || earlierKind == QLatin1String("R") || earlierKind == QLatin1String("O") ||
        earlierKind == QLatin1String("P"))
        return description;
    // The table name is pasted into the statement text, so it is checked against this list first.
    // The name is lower-cased before the check, so "ORC" is accepted.
    static const QStringList kLineTables = {QStringLiteral("movcli"), QStringLiteral("movfor"), QStringLiteral("movfil"),
                                            QStringLiteral("orc"),    QStringLiteral("reserva"), QStringLiteral("pedfor"),
                                            QStringLiteral("pedfil")};
    const QString table = itemTable.toLower();
    if (!kLineTables.contains(table)) throw std::invalid_argument("Tabela de itens desconhecida");
    const QString cut = description.left(50);
    // A note number takes precedence over the order lookup. Example: a 60-character description
    // with note 123 becomes its first 50 characters plus " NF 123".
    if (noteNumber > 0) return cut + QStringLiteral(" NF ") + QString::number(noteNumber);
    const QVariant nped = db.scalar(QStringLiteral("SELECT nped FROM %1 WHERE nreg = :nreg").arg(table),
                                    {{QStringLiteral(":nreg"), earlierLine}});
    // If no line has that nreg, or its order number is null, only the cut description is returned.
    if (nped.isNull()) return cut;
    return cut + QStringLiteral(" Ped ") + nped.toString();
}

}  // namespace zc::core
