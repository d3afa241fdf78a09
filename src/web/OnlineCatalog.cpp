/*
 * Reads and writes the web-shop catalogue data of products: the marketplace row in lv_mp beside
 * the book row in livros, the branch's stock row in estoque and the sync row in st_mp.
 * SearchOnlineCatalog builds one SQL query from a filter and returns its rows, joining stock and
 * sync data for the session's branch. OnlineCatalogTotal counts the products that have both a
 * marketplace row and a book row. PrepareOnlineCatalog turns NULL outside-supplier stock into 0.
 * ReadCatalogRow and WriteCatalogRow load and save one product's marketplace fields, and the
 * writer also decides whether the product's register is complete.
 */
#include "web/OnlineCatalog.h"

#include "core/AppContext.h"
#include "core/ProductDataRoutines.h"
#include "core/ProductSearch.h"
#include "platform/db/Query.h"

namespace zc::web {

namespace {

// %1 is filled with the stock expression that becomes the disp column, either kAllStock or
// kOwnStock.
const QString kColumns = QStringLiteral(
    "SELECT lv.*, mp.sinopse, mp.altura, mp.largura, mp.lombada, mp.link_img, mp.cad_ok, mp.idioma, mp.dtlcto, "
    "est.locest, %1 AS disp, est.cod_ff, est.disp_ff, "
    "CASE WHEN mp.cad_ok = 1 THEN 'OK' ELSE '' END AS cad");

// A stock row written before the outside supplier's column existed holds NULL there: it counts as 0.
const QString kAllStock = QStringLiteral("(COALESCE(est.disp, 0) + COALESCE(est.disp_ff, 0) - COALESCE(est.reserva, 0))");
// Available stock without the outside supplier's share. With disp 3, disp_ff 2 and reserva 4,
// kAllStock gives 1 and this gives -1.
const QString kOwnStock = QStringLiteral("(COALESCE(est.disp, 0) - COALESCE(est.reserva, 0))");

}  // namespace

report::RowSet SearchOnlineCatalog(core::AppContext& ctx, const CatalogFilter& f) {
    // :filial is bound in every case, because each query shape joins estoque on it.
    db::Params params{{QStringLiteral(":filial"), ctx.session().vFilial}};
    const QString code = f.code.trimmed();
    QString sql;
    // A code overrides every other filter: the product is found by the code alone, with no sync
    // join and no ordering.
    if (!code.isEmpty()) {
        sql = kColumns.arg(kAllStock) +
              QStringLiteral(" FROM (livros lv LEFT JOIN lv_mp mp ON lv.nbook = mp.nbook)"
                             " LEFT JOIN estoque est ON lv.nbook = est.nbook AND est.filial = :filial");
        // A code longer than six characters is read as an ISBN and matched both as typed and as
        // ConvertIsbn returns it. Six characters or fewer are matched against nbook.
        if (code.size() > 6) {
            sql += QStringLiteral(" WHERE (lv.isbn1 = :isbn) OR (lv.isbn1 = :other)");
            params.push_back({QStringLiteral(":isbn"), code});
            params.push_back({QStringLiteral(":other"), core::ConvertIsbn(code)});
        } else {
            sql += QStringLiteral(" WHERE lv.nbook = :nbook");
            params.push_back({QStringLiteral(":nbook"), code});
        }
        return report::RowSet::fromSql(ctx.db(), sql, params);
    }

    QStringList cond;
    const QString author = f.author.trimmed();
    if (!author.isEmpty()) {
        // The author term must start the author column but may appear anywhere in autor. For
        // example, "Silva" is bound as "Silva%" and as "%Silva%".
        cond << QStringLiteral("((lv.author LIKE :a1) OR (lv.autor LIKE :a2))");
        params.push_back({QStringLiteral(":a1"), author + QLatin1Char('%')});
        params.push_back({QStringLiteral(":a2"), QLatin1Char('%') + author + QLatin1Char('%')});
    }
    if (!f.publisher.trimmed().isEmpty()) {
        cond << QStringLiteral("(lv.publisher = :pub)");
        params.push_back({QStringLiteral(":pub"), f.publisher.trimmed()});
    }
    if (!f.title.trimmed().isEmpty()) {
        cond << QStringLiteral("(lv.title LIKE :tit)");
        params.push_back({QStringLiteral(":tit"), core::TitleLikePattern(f.title.trimmed())});
    }
    if (!f.subject.trimmed().isEmpty()) {
        // A subject matches when it is in any of the three subject columns.
        cond << QStringLiteral("((lv.subj1 = :sb) OR (lv.subj2 = :sb) OR (lv.subj3 = :sb))");
        params.push_back({QStringLiteral(":sb"), f.subject.trimmed()});
    }
    using C = CatalogFilter::Condition;
    switch (f.condicao) {
    case C::Usados: cond << QStringLiteral("(lv.statcd = 'U' OR lv.statcd = 'S')"); break;
    // A NULL statcd counts as new, because COALESCE turns it into an empty string, which differs
    // from both U and S.
    case C::Novos: cond << QStringLiteral("(COALESCE(lv.statcd, '') <> 'U' AND COALESCE(lv.statcd, '') <> 'S')"); break;
    case C::PreVenda: cond << QStringLiteral("(lv.statcd = 'A')"); break;
    case C::Promocao: cond << QStringLiteral("(lv.statcd = 'P')"); break;
    case C::Todos: break;
    }
    using R = CatalogFilter::Register;
    if (f.cadastro == R::Completo) cond << QStringLiteral("(mp.cad_ok = 1)");
    // A product with no lv_mp row gets a NULL cad_ok through the left join, so it counts as
    // incomplete.
    if (f.cadastro == R::Incompleto) cond << QStringLiteral("(mp.cad_ok IS NULL OR mp.cad_ok = 0)");
    using A = CatalogFilter::Active;
    // These tests drop products with no lv_mp row, because their ativo is NULL.
    if (f.situacao == A::Ativos) cond << QStringLiteral("(mp.ativo = 1)");
    if (f.situacao == A::Inativos) cond << QStringLiteral("(mp.ativo = 0)");
    // A product counts as not synchronised when it has no st_mp row for the branch, or when its
    // rawe is NULL or below 1.
    if (f.naoSincronizados) cond << QStringLiteral("(st.nbook IS NULL OR st.rawe IS NULL OR st.rawe < 1)");
    using S = CatalogFilter::Stock;
    switch (f.stock) {
    // With disp 3, disp_ff 2 and reserva 4: Com passes (1), Fisico fails (-1) and Virtual fails (2
    // - 4 = -2).
    case S::Com: cond << kAllStock + QStringLiteral(" > 0"); break;
    case S::Fisico: cond << kOwnStock + QStringLiteral(" > 0"); break;
    case S::Virtual: cond << QStringLiteral("(COALESCE(est.disp_ff, 0) - COALESCE(est.reserva, 0)) > 0"); break;
    // Only products that have a stock row in the branch.
    case S::Sem: cond << QStringLiteral("est.nbook IS NOT NULL AND ") + kAllStock + QStringLiteral(" <= 0"); break;
    case S::Todos: break;
    }

    // With no filter, only products that have a marketplace row are listed, the same set
    // OnlineCatalogTotal counts, and the rows are not ordered.
    if (cond.isEmpty()) {
        // The whole catalogue, with the available stock that leaves out the outside supplier's.
        sql = kColumns.arg(kOwnStock) +
              QStringLiteral(" FROM ((lv_mp mp INNER JOIN livros lv ON mp.nbook = lv.nbook)"
                             " LEFT JOIN st_mp st ON mp.nbook = st.nbook AND st.filial = :filial)"
                             " LEFT JOIN estoque est ON mp.nbook = est.nbook AND est.filial = :filial");
        return report::RowSet::fromSql(ctx.db(), sql, params);
    }
    // With filters, every book is a candidate through left joins, so books without a marketplace
    // row appear unless a test on mp drops them. The conditions are joined with AND and the rows
    // are sorted by title.
    sql = kColumns.arg(kAllStock) +
          QStringLiteral(" FROM ((livros lv LEFT JOIN lv_mp mp ON lv.nbook = mp.nbook)"
                         " LEFT JOIN st_mp st ON lv.nbook = st.nbook AND st.filial = :filial)"
                         " LEFT JOIN estoque est ON lv.nbook = est.nbook AND est.filial = :filial"
                         " WHERE ") +
          cond.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY lv.title");
    return report::RowSet::fromSql(ctx.db(), sql, params);
}

int OnlineCatalogTotal(core::AppContext& ctx) {
    return ctx.db().scalar(QStringLiteral("SELECT COUNT(*) FROM lv_mp mp INNER JOIN livros lv ON mp.nbook = lv.nbook")).toInt();
}

void PrepareOnlineCatalog(core::AppContext& ctx) {
    db::Connection& db = ctx.db();
    // Changes the rows of every branch; running it again changes nothing further.
    db.execute(QStringLiteral("UPDATE estoque SET disp_ff = 0 WHERE disp_ff IS NULL"));
}

CatalogRow ReadCatalogRow(core::AppContext& ctx, const QString& nbook) {
    CatalogRow r;
    db::Query q(ctx.db(), QStringLiteral("SELECT sinopse, link_img, idioma, altura, largura, lombada, dtlcto, ativo, cad_ok "
                                         "FROM lv_mp WHERE nbook = :n"));
    q.bind(QStringLiteral(":n"), nbook).exec();
    // An unknown product gives a default CatalogRow with exists false.
    if (!q.next()) return r;
    r.exists = true;
    r.sinopse = q.str(QStringLiteral("sinopse"));
    r.linkImg = q.str(QStringLiteral("link_img")).trimmed();
    r.idioma = q.str(QStringLiteral("idioma")).trimmed();
    r.altura = q.toDouble(QStringLiteral("altura"));
    r.largura = q.toDouble(QStringLiteral("largura"));
    r.lombada = q.toDouble(QStringLiteral("lombada"));
    r.dtlcto = q.date(QStringLiteral("dtlcto"));
    // A NULL ativo reads as active.
    r.ativo = q.isNull(QStringLiteral("ativo")) || q.flag(QStringLiteral("ativo"));
    r.cadOk = q.flag(QStringLiteral("cad_ok"));
    q.finish();
    return r;
}

// Inserts or updates the product's lv_mp row from the given values. Returns whether the register
// counts as complete, and that same result is stored as cad_ok.
bool WriteCatalogRow(core::AppContext& ctx, const QString& nbook, const CatalogRow& row) {
    db::Connection& db = ctx.db();
    db::Query lv(db, QStringLiteral("SELECT isbn1, publisher, dtatual FROM livros WHERE nbook = :n"));
    lv.bind(QStringLiteral(":n"), nbook).exec();
    QVariant isbn, publisher, dtatual;
    // When livros has no row for the product, isbn, publisher and dtatual stay null and are
    // written as NULL.
    if (lv.next()) {
        isbn = lv.value(QStringLiteral("isbn1"));
        publisher = lv.value(QStringLiteral("publisher"));
        dtatual = lv.value(QStringLiteral("dtatual"));
    }
    lv.finish();
    core::ProductRegister reg;
    core::MarketplaceProduct mp;
    core::ReadProductRegister(db, nbook, &reg, &mp);
    // Only the ISBN, synopsis, image link and the three dimensions of the loaded marketplace
    // record are replaced before the completeness check. The rest come from ReadProductRegister.
    mp.ISBN = isbn.toString().trimmed();
    mp.SINOPSE = row.sinopse;
    mp.LINK_IMG = row.linkImg;
    mp.ALTURA = row.altura;
    mp.LARGURA = row.largura;
    mp.LOMBADA = row.lombada;
    const bool complete = core::IsMarketplaceProductComplete(reg, mp);
    // Blank text is stored as NULL, and an invalid launch date is stored as NULL as well.
    const auto opt = [](const QString& s) { return s.trimmed().isEmpty() ? QVariant() : QVariant(s); };
    const db::Params p{{QStringLiteral(":n"), nbook},
                       {QStringLiteral(":isbn"), isbn},
                       {QStringLiteral(":pub"), publisher},
                       {QStringLiteral(":dt"), dtatual},
                       {QStringLiteral(":sin"), opt(row.sinopse)},
                       {QStringLiteral(":alt"), row.altura},
                       {QStringLiteral(":lar"), row.largura},
                       {QStringLiteral(":lom"), row.lombada},
                       {QStringLiteral(":img"), opt(row.linkImg)},
                       {QStringLiteral(":ok"), complete ? 1 : 0},
                       {QStringLiteral(":lcto"), row.dtlcto.isValid() ? QVariant(row.dtlcto) : QVariant()},
                       {QStringLiteral(":idi"), opt(row.idioma)},
                       {QStringLiteral(":atv"), row.ativo ? 1 : 0}};
    // Updates the lv_mp row when one exists, and otherwise inserts one with the same values.
    if (db.exists(QStringLiteral("SELECT 1 FROM lv_mp WHERE nbook = :n"), {{QStringLiteral(":n"), nbook}}))
        db.execute(QStringLiteral("UPDATE lv_mp SET isbn = :isbn, publisher = :pub, dtatual = :dt, sinopse = :sin, altura = :alt, "
                                  "largura = :lar, lombada = :lom, link_img = :img, cad_ok = :ok, dtlcto = :lcto, idioma = :idi, "
                                  "ativo = :atv WHERE nbook = :n"),
                   p);
    else
        db.execute(QStringLiteral("INSERT INTO lv_mp (nbook, isbn, publisher, dtatual, sinopse, altura, largura, lombada, link_img, "
                                  "cad_ok, dtlcto, idioma, ativo) VALUES (:n, :isbn, :pub, :dt, :sin, :alt, :lar, :lom, :img, :ok, "
                                  ":lcto, :idi, :atv)"),
                   p);
    return complete;
}

}  // namespace zc::web
