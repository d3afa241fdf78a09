/*
 * Builds the SQL filters for the two main-menu catalogue lists and runs them. RunProductList joins
 * conditions for publisher, speciality, promotion, manual price, origin and status, reads the rows
 * through core::ProductSelectSql and pairs each row with its publisher's short name.
 * RunNewProducts counts the matching books first and reads them through ReadSearchList only when
 * the count is nonzero, carrying that count into the result. The text in the base table's obs
 * column is read for two choices: its first character picks the publisher label of the title, and
 * its third decides whether a list with no criterion may run.
 */
#include "catalog/ProductLists.h"

#include "core/AppContext.h"
#include "core/Interaction.h"
#include "core/PartyLookups.h"
#include "core/ProductLookups.h"
#include "platform/db/Query.h"

#include <QHash>

namespace zc::catalog {

namespace {


// Returns a list so that appending it with << adds nothing for Origin::Ambos.
QStringList originCondition(Origin o) {
    if (o == Origin::Nacional) return {QStringLiteral("(lv.di = 'D')")};
    if (o == Origin::Importado) return {QStringLiteral("(lv.di = 'I')")};
    return {};
}

// A blank or whitespace-only speciality adds no condition; otherwise the one :espec value is
// matched against all three subject columns.
void especCondition(const QString& espec, QStringList& parts, db::Params& params) {
    if (espec.trimmed().isEmpty()) return;
    parts << QStringLiteral("((lv.subj1 = :espec) OR (lv.subj2 = :espec) OR (lv.subj3 = :espec))");
    params.push_back({QStringLiteral(":espec"), espec.trimmed()});
}

}  // namespace

// Any descricaoped other than "A" gives the title alone; with "A", ordemped "T" puts the title
// first and anything else puts the author first. Example: title "Anatomia", author "Silva",
// edition "3", settings "A"/"T" gives "Anatomia - Silva 3  ED".
QString ListDescription(const core::DescriptionSettings& s, const core::ProductSearchRow& p) {
    QString out;
    if (s.descricaoped != QLatin1String("A")) out = p.title;
    else if (s.ordemped == QLatin1String("T")) out = p.title + QStringLiteral(" - ") + p.author;
    else out = p.author + QStringLiteral(" - ") + p.title;
    if (!p.edition.isEmpty()) out += QLatin1Char(' ') + p.edition + QStringLiteral("  ED");
    return out;
}

QString ProductListTitle(core::AppContext& ctx, const ProductListCriteria& c) {
    QString t;
    if (c.promocao) t += QStringLiteral("PROMOÇÃO! ");
    if (!c.publisher.trimmed().isEmpty()) {
        // A first character of "7" in obs labels the publisher "Fabricante: ", any other "Editora:
        // ".
        const QString obs = ctx.db().scalar(QStringLiteral("SELECT obs FROM base")).toString();
        t += (obs.left(1) == QLatin1String("7") ? QStringLiteral("Fabricante: ") : QStringLiteral("Editora: ")) +
             core::SupplierName(ctx.db(), c.publisher.trimmed());
    }
    if (!c.espec.trimmed().isEmpty()) t += QStringLiteral("  Especialidade: ") + core::SectionName(ctx.db(), c.espec.trimmed());
    if (c.origin == Origin::Nacional) t += QStringLiteral(" - Nacionais");
    if (c.origin == Origin::Importado) t += QStringLiteral(" - Importados");
    return t;
}

ProductList RunProductList(core::AppContext& ctx, core::Interaction& ui, const ProductListCriteria& c) {
    ProductList out;
    const QString obs = ctx.db().scalar(QStringLiteral("SELECT obs FROM base")).toString();
    const bool anyCriterion = !c.publisher.trimmed().isEmpty() || !c.espec.trimmed().isEmpty() || c.promocao || c.prManual;
    // Origin and status alone do not count as a criterion; without publisher, speciality,
    // promotion or manual price the list runs only when the third character of obs is "N", else it
    // warns and returns with ok false.
    if (!anyCriterion && obs.mid(2, 1) != QLatin1String("N")) {
        ui.inform(kAtencao, core::kMsgPesquisaVazia);
        return out;
    }
    QStringList parts;
    core::SqlClause clause;
    if (!c.publisher.trimmed().isEmpty()) {
        parts << QStringLiteral("(lv.publisher = :pub)");
        clause.params.push_back({QStringLiteral(":pub"), c.publisher.trimmed()});
    }
    especCondition(c.espec, parts, clause.params);
    if (c.promocao) parts << QStringLiteral("(lv.statcd = 'P')");
    if (c.prManual) parts << QStringLiteral("(lv.flagpr = 1)");
    parts << originCondition(c.origin);
    // The status choice is ignored when promotion or manual price is chosen, since those select by
    // statcd and flagpr themselves.
    if (!c.promocao && !c.prManual) {
        if (c.status == ListStatus::Comercializaveis) parts << QStringLiteral("((lv.statcd IS NULL) OR (lv.statcd = ''))");
        if (c.status == ListStatus::ComStatus) parts << QStringLiteral("((lv.statcd IS NOT NULL) AND (lv.statcd <> ''))");
    }
    // With no condition at all (allowed by obs) no WHERE is added and the whole catalogue is read.
    if (!parts.isEmpty()) clause.sql = QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    const QList<core::ProductSearchRow> rows = core::ProductSelectSql(ctx, clause);
    if (rows.isEmpty()) {
        ui.inform(kAtencao, kMsgNenhumProduto);
        return out;
    }
    // Caches the short name so each publisher is looked up once, however many of its products are
    // listed.
    QHash<QString, QString> shortNames;
    for (const core::ProductSearchRow& p : rows) {
        if (!shortNames.contains(p.publisher)) shortNames.insert(p.publisher, core::PublisherShortName(ctx.db(), p.publisher));
        out.rows.append({p, shortNames.value(p.publisher)});
    }
    out.title = ProductListTitle(ctx, c);
    out.ok = true;
    return out;
}

QString NewProductsCaption(const NewProductsCriteria& c) {
    const QString d = c.since.toString(QStringLiteral("dd/MM/yy"));
    switch (c.kind) {
    case NewKind::Lancamentos: return QStringLiteral("Produtos incluídos a partir de ") + d;
    case NewKind::Alterados: return QStringLiteral("Produtos alterados a partir de ") + d;
    default: break;
    }
    return QStringLiteral("Produtos incluídos/alterados a partir de ") + d;
}

FoundProducts RunNewProducts(core::AppContext& ctx, core::Interaction& ui, const NewProductsCriteria& c) {
    FoundProducts out;
    QStringList parts;
    db::Params params{{QStringLiteral(":d"), c.since}};
    switch (c.kind) {
    case NewKind::Lancamentos:
        // Launches are books registered since the date whose ano equals the current year of the
        // session clock, passed as text.
        parts << QStringLiteral("(lv.dtcad >= :d) AND (lv.ano = :ano)");
        params.push_back({QStringLiteral(":ano"), QString::number(ctx.clock().pegaData().year())});
        break;
    // Alterados: changed since the date after their registration; Incluidos: registered since the
    // date and never changed since.
    case NewKind::Alterados: parts << QStringLiteral("(lv.dtatual >= :d) AND (lv.dtcad <> lv.dtatual)"); break;
    case NewKind::Incluidos: parts << QStringLiteral("(lv.dtcad >= :d) AND (lv.dtcad = lv.dtatual)"); break;
    case NewKind::Todos: parts << QStringLiteral("(lv.dtatual >= :d)"); break;
    }
    if (!c.publisher.trimmed().isEmpty()) {
        parts << QStringLiteral("(lv.publisher = :pub)");
        params.push_back({QStringLiteral(":pub"), c.publisher.trimmed()});
    }
    especCondition(c.espec, parts, params);
    parts << originCondition(c.origin);
    parts << QStringLiteral("(lv.tpprod = 'L')");
    // Never empty: the kind and the tpprod condition always add parts.
    const QString where = QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    out.count = ctx.db().scalar(QStringLiteral("SELECT COUNT(*) FROM livros lv") + where, params).toInt();
    if (out.count == 0) {
        ui.inform(kAtencao, kMsgSemRegistros);
        return out;
    }
    // Products are ordered by code unless author or title order is chosen; nbook ends each order
    // so ties keep a fixed order.
    QString order = QStringLiteral(" ORDER BY lv.nbook");
    if (c.order == SearchOrder::Autor) order = QStringLiteral(" ORDER BY lv.author, lv.title, lv.nbook");
    if (c.order == SearchOrder::Titulo) order = QStringLiteral(" ORDER BY lv.title, lv.nbook");
    FoundProducts list = ReadSearchList(ctx, QStringLiteral(" INNER JOIN cliforn pf ON (lv.publisher = pf.codigo AND pf.tipo = 'F')") +
                                                 where + order,
                                        params);
    // The result takes the count from the COUNT query and is marked opened.
    list.count = out.count;
    list.opened = true;
    return list;
}

}  // namespace zc::catalog
