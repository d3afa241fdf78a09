#include "core/ProductSearch.h"

#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/Interaction.h"
#include "core/ProductTitleIndex.h"
#include "core/SearchTextCheck.h"
#include "core/TextRoutines.h"
#include "platform/db/Query.h"

#include <QSqlRecord>

namespace zc::core {

namespace {

const QString kFromStock = QStringLiteral(" FROM livros lv LEFT JOIN estoque ON (lv.nbook = estoque.nbook AND estoque.filial = :filial)");

const QString kStockListColumns = QStringLiteral(
    "SELECT lv.nbook, publisher, lv.isbn1, author, lv.title, edition, volume, binding, lv.ativo, disc, peso, qtpag, "
    "supplier, moeda, lv.subj1, lv.subj2, lv.subj3, statcd, statdt, ano, lv.di, sellpr, lv.desccli, list, prcusto, "
    "marca, lv.tpprod, lv.autor, lv.colecao, locest, disp, reserva, consig, qtped, exame, ev, dp");

QString orderClause(const AppContext& ctx) {
    return ctx.session().vSfw == QLatin1String("Tamblor") ? QStringLiteral(" ORDER BY title")
                                                            : QStringLiteral(" ORDER BY author, title");
}

bool allDigits(const QString& s) {
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return !s.isEmpty();
}

// The other form of a typed ISBN/EAN: the EAN-13 of an ISBN-10, the ISBN-10 of a "978" EAN-13. A 979
// EAN has no ISBN-10: the ISBN-10 of its digits belongs to another book.
QString otherIsbnForm(const QString& code) {
    if (code.size() == 13 && code.startsWith(QLatin1String("978")) && allDigits(code.mid(3, 9)))
        return CompleteIsbn10(code.mid(3, 9));
    if (code.size() == 10 && allDigits(code.left(9))) return CompleteEan13(QStringLiteral("978") + code);
    return {};
}

int countProducts(AppContext& ctx, const SqlClause& clause) {
    db::Query q(ctx.db(), QStringLiteral("SELECT COUNT(*) AS qtde") + kFromStock + clause.sql);
    q.bind(QStringLiteral(":filial"), ctx.session().vFilial).bind(clause.params).exec();
    return q.next() ? q.value(0).toInt() : 0;
}

QList<ProductSearchRow> readRows(db::Query& q) {
    QList<ProductSearchRow> out;
    while (q.next()) out.append(ProductSearchRow::read(q));
    return out;
}

}  // namespace

ProductSearchRow ProductSearchRow::read(const db::Query& q) {
    const QSqlRecord rec = q.record();
    auto v = [&](const char* name) -> QVariant {
        const int i = rec.indexOf(QLatin1String(name));
        return i < 0 ? QVariant() : q.value(i);
    };
    ProductSearchRow r;
    r.nbook = v("nbook").toString();
    r.publisher = v("publisher").toString();
    r.isbn1 = v("isbn1").toString();
    r.author = v("author").toString();
    r.title = v("title").toString();
    r.edition = v("edition").toString();
    r.volume = v("volume").toString();
    r.binding = v("binding").toString();
    r.supplier = v("supplier").toString();
    r.moeda = v("moeda").toString();
    r.subj1 = v("subj1").toString();
    r.subj2 = v("subj2").toString();
    r.subj3 = v("subj3").toString();
    r.statcd = v("statcd").toString();
    r.statdt = v("statdt").toString();
    r.ano = v("ano").toString();
    r.di = v("di").toString();
    r.tpprod = v("tpprod").toString();
    r.autor = v("autor").toString();
    r.colecao = v("colecao").toString();
    r.locest = v("locest").toString();
    r.conservacao = v("conservacao").toString();
    r.ativo = db::Query::toFlag(v("ativo"));
    r.marca = db::Query::toFlag(v("marca"));
    r.disc = v("disc").toDouble();
    r.peso = v("peso").toDouble();
    r.desccli = v("desccli").toDouble();
    r.qtpag = v("qtpag").toInt();
    r.disp = v("disp").toInt();
    r.reserva = v("reserva").toInt();
    r.consig = v("consig").toInt();
    r.qtped = v("qtped").toInt();
    r.exame = v("exame").toInt();
    r.ev = v("ev").toInt();
    r.dp = v("dp").toInt();
    r.sellpr = Money::fromVariant(v("sellpr"));
    r.list = Money::fromVariant(v("list"));
    r.prcusto = Money::fromVariant(v("prcusto"));
    return r;
}

QStringList SplitTitleWords(const QString& title) {
    QStringList out;
    QString cur;
    for (QChar c : title) {
        if (c == u' ' || c == u'\'' || c == u'"' || IsSymbolChar(c)) {
            if (!cur.isEmpty()) out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.isEmpty()) out << cur;
    return out;
}

bool IsSearchWord(const QString& word) {
    static const QStringList kLeftOut = {QStringLiteral("THE"), QStringLiteral("WITH"), QStringLiteral("DE"),
                                         QStringLiteral("DO"),  QStringLiteral("AS"),   QStringLiteral("OS"),
                                         QStringLiteral("DEL"), QStringLiteral("EL"),   QStringLiteral("DA")};
    if (word.size() <= 1) return false;
    return !kLeftOut.contains(word);
}

QString TitleLikePattern(const QString& title) {
    QString p = QStringLiteral("%");
    for (const QString& w : SplitTitleWords(title))
        if (IsSearchWord(w)) p += w + QLatin1Char('%');
    return p;
}

QList<ProductSearchRow> ProductSelectSql(AppContext& ctx, const SqlClause& clause, const QString& availability) {
    QString avail;
    if (!availability.isEmpty()) {
        avail = availability + QStringLiteral(" AS disp, ");
    } else {
        const bool sodisp = db::Query::toFlag(ctx.db().scalar(QStringLiteral("SELECT sodisp FROM empresa WHERE filial = :f"),
                                                              {{QStringLiteral(":f"), ctx.session().vFilial}}));
        avail = sodisp ? QStringLiteral("(disp - reserva) AS disp, ") : QStringLiteral("disp, ");
    }
    const QString sql = QStringLiteral("SELECT lv.nbook, isbn1, author, title, publisher, edition, ano, statcd, ativo, ") + avail +
                        QStringLiteral("list, sellpr, lv.desccli, lv.di, lv.tpprod, prcusto, disc, moeda, marca, conservacao") +
                        kFromStock + clause.sql + orderClause(ctx);
    db::Query q(ctx.db(), sql);
    q.bind(QStringLiteral(":filial"), ctx.session().vFilial).bind(clause.params).exec();
    return readRows(q);
}

ProductSearchResult SearchProducts(AppContext& ctx, Interaction& ui, const ProductSearchRequest& request,
                                   const ProductSearchOptions& options) {
    ProductSearchResult result;
    for (const QString* typed : {&request.code, &request.author, &request.title, &request.publisherOrMode}) {
        if (const QString why = SearchTextProblem(*typed); !why.isEmpty()) {
            ui.inform(QStringLiteral("Atenção!"), why);
            return result;
        }
    }
    const QString code = request.code.trimmed();
    const QString mode = request.publisherOrMode;
    if (code.isEmpty() && request.author.trimmed().isEmpty() && request.title.trimmed().isEmpty() && mode.size() < 6) {
        ui.inform(QStringLiteral("Atenção!"), kMsgPesquisaVazia);
        return result;
    }

    SqlClause clause;
    if (!code.isEmpty()) {
        clause.params.push_back({QStringLiteral(":code"), code});
        if (code.size() <= 6) {
            clause.sql = QStringLiteral(" WHERE lv.nbook = :code");
        } else {
            const QString other = otherIsbnForm(code);
            if (other.isEmpty()) {
                clause.sql = QStringLiteral(" WHERE lv.isbn1 = :code");
            } else {
                clause.sql = QStringLiteral(" WHERE lv.isbn1 IN (:code, :code2)");
                clause.params.push_back({QStringLiteral(":code2"), other});
            }
        }
    } else {
        QStringList parts;
        if (mode.size() == 6) {
            parts << QStringLiteral("(lv.publisher = :pub)");
            clause.params.push_back({QStringLiteral(":pub"), mode});
        }
        // Searches ignore case, as the catalogue's users always expected.
        const QString author = request.author.trimmed().toUpper();
        if (!author.isEmpty()) {
            parts << QStringLiteral("((UPPER(lv.author) LIKE :a1) OR (UPPER(lv.autor) LIKE :a2))");
            clause.params.push_back({QStringLiteral(":a1"), author + QLatin1Char('%')});
            clause.params.push_back({QStringLiteral(":a2"), QLatin1Char('%') + author + QLatin1Char('%')});
        }
        const QString title = request.title.trimmed().toUpper();
        if (!title.isEmpty()) {
            if (request.titleWords) {
                // Candidates come from the word index (each word as the beginning of a title word);
                // the pattern then checks the words and their order on those titles only.
                const QStringList words = TitleIndexWords(title);
                if (!words.isEmpty() && SyncProductTitleIndex(ctx.db())) {
                    for (int i = 0; i < words.size(); ++i) {
                        QString lo, hi;
                        PrefixRange(words[i], &lo, &hi);
                        parts << QStringLiteral("lv.nbook IN (SELECT nbook FROM livros_palavra WHERE palavra >= :wl%1 AND palavra < :wh%1)")
                                     .arg(i);
                        clause.params.push_back({QStringLiteral(":wl%1").arg(i), lo});
                        clause.params.push_back({QStringLiteral(":wh%1").arg(i), hi});
                    }
                }
                parts << QStringLiteral("(UPPER(lv.title) LIKE :t)");
                clause.params.push_back({QStringLiteral(":t"), TitleLikePattern(title)});
            } else {
                parts << QStringLiteral("(UPPER(lv.title) LIKE :t)");
                clause.params.push_back({QStringLiteral(":t"), title + QLatin1Char('%')});
            }
        }
        clause.sql = QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
        if (mode == QLatin1String("U")) {
            clause.sql += QStringLiteral(" AND (lv.statcd IN ('U', 'S'))");
        } else if (mode != QLatin1String("H")) {
            clause.sql += QStringLiteral(" AND (lv.ativo = 1) AND ((lv.statcd <> 'X') OR (lv.statcd IS NULL) OR (lv.statcd = '') OR (disp > 0))");
        }
    }

    result.count = countProducts(ctx, clause);
    if (result.count == 0 && !code.isEmpty() && options.searchSupplierCode) {
        clause = SqlClause{QStringLiteral(" WHERE (lv.nsuppl = :code)"), {{QStringLiteral(":code"), code}}};
        result.count = countProducts(ctx, clause);
    }
    if (result.count == 0) {
        ui.inform(QStringLiteral("Atenção!"), kMsgPesquisaNada);
        return result;
    }
    if (result.count > kSearchConfirmAbove &&
        !ui.ask(QStringLiteral("Atenção!"),
                QStringLiteral("Foram encontrados %1 ítens com estes critérios. Continuar?").arg(result.count)))
        return result;

    if (mode == QLatin1String("P")) {
        db::Query q(ctx.db(), kStockListColumns + kFromStock + clause.sql + orderClause(ctx));
        q.bind(QStringLiteral(":filial"), ctx.session().vFilial).bind(clause.params).exec();
        result.rows = readRows(q);
        result.withStock = true;
    } else {
        result.rows = ProductSelectSql(ctx, clause);
    }
    result.opened = true;
    return result;
}

}  // namespace zc::core
