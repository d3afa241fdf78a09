/*
 * Runs the product register's list search, save and delete. The search builds its where clause
 * either from a code or ISBN alone or from the other filter fields, passes it to ProductSelectSql
 * and copies the trimmed rows into a RowSet. SaveProduct runs CheckProduct, replaces a taken
 * internal barcode, refuses a duplicate ISBN and asks the out-of-print question before it opens a
 * transaction. Inside that transaction it writes the row, the logs, the marketplace marks and the
 * stock row, and it starts the out-of-print routine only after the commit. ReadProduct,
 * WriteProductRow and the save all use the column list of ProductColumns.
 */
#include "catalog/ProductRegister.h"

#include "catalog/ProductRules.h"
#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/DataModule.h"
#include "core/Interaction.h"
#include "core/MarketplaceRows.h"
#include "core/OperationLogs.h"
#include "core/ProductChecks.h"
#include "core/ProductDataRoutines.h"
#include "core/ProductSearch.h"
#include "core/RowWrites.h"
#include "core/StockRows.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace zc::catalog {

namespace {

const QString kAtencao = QStringLiteral("Atenção:");

// A missing key gives an invalid QVariant, so the result is an empty string; callers treat empty
// and missing alike.
QString txt(const QVariantMap& v, const char* c) { return v.value(QString::fromLatin1(c)).toString().trimmed(); }

// "####0.00" and "##,##0.00" as the log shows prices.
QString plainPrice(Money m) { return m.toString(2).replace(QLatin1Char('.'), QLatin1Char(',')); }

}  // namespace

// An update finds its row by oldKey, not by the nbook in values, so a row whose code is replaced
// in values is still the row updated.
void WriteProductRow(db::Connection& db, const QVariantMap& values, bool inserting, const QString& oldKey) {
    if (inserting) core::InsertRow(db, QStringLiteral("livros"), ProductColumns(), values);
    else core::UpdateRow(db, QStringLiteral("livros"), ProductColumns(), values, QStringLiteral("nbook = :oldkey"), {{QStringLiteral(":oldkey"), oldKey}});
}

// The list is built once, on the first call; ReadProduct selects these columns in this order.
const QStringList& ProductColumns() {
    static const QStringList c = {"nbook", "isbn1", "publisher", "supplier", "author", "autor", "title", "colecao",
                                  "edition", "volume", "ano", "qtpag", "peso", "formato", "binding", "di",
                                  "subj1", "subj2", "subj3", "cst", "tpprod", "statcd", "statdt", "moeda",
                                  "list", "sellpr", "disc", "desccli", "prcusto", "estmin", "nsuppl", "ativo",
                                  "flagpr", "flagdados", "conservacao", "dtcad", "dtatual", "cadlocal", "unid",
                                  "mgvarejo", "mgatacado"};
    return c;
}

report::RowSet SearchProductList(core::AppContext& ctx, const ProductRegisterFilter& c, QString* message) {
    core::SqlClause where;
    QStringList parts;
    const QString code = c.codeOrIsbn.trimmed();
    if (!code.isEmpty()) {
        // A code longer than six characters is taken as an ISBN. For 13 characters, the other form
        // is completed from the characters after the first three. Otherwise "978" is put in front
        // and the EAN is completed, so a 10-character ISBN also finds its 13-digit row.
        if (code.size() > 6) {
            QString other;
            try {
                other = code.size() == 13 ? core::CompleteIsbn10(code.mid(3)) : core::CompleteEan13(QStringLiteral("978") + code);
            } catch (const std::invalid_argument&) {
                // Input that the check-digit routines reject is looked up only as typed, since
                // both parameters then hold the same value.
                other = code;
            }
            where.sql = QStringLiteral(" where (lv.isbn1 = :isbn or lv.isbn1 = :other)");
            where.params = {{QStringLiteral(":isbn"), code}, {QStringLiteral(":other"), other}};
        } else {
            where.sql = QStringLiteral(" where lv.nbook = :nbook");
            where.params = {{QStringLiteral(":nbook"), code}};
        }
    } else {
        // With no code and every filter blank, the routine returns an empty set and the
        // empty-search message instead of listing the whole register.
        if (c.author.trimmed().isEmpty() && c.publisher.trimmed().isEmpty() && c.title.trimmed().isEmpty() &&
            c.status.trimmed().isEmpty() && c.subject.trimmed().isEmpty()) {
            if (message) *message = core::kMsgPesquisaVazia;
            return {};
        }
        if (!c.author.trimmed().isEmpty()) {
            // The author filter matches lv.author by prefix and lv.autor anywhere: "SILVA" binds
            // "SILVA%" and "%SILVA%".
            parts << QStringLiteral("(lv.author LIKE :a1 OR lv.autor LIKE :a2)");
            where.params.push_back({QStringLiteral(":a1"), c.author.trimmed() + QLatin1Char('%')});
            where.params.push_back({QStringLiteral(":a2"), QLatin1Char('%') + c.author.trimmed() + QLatin1Char('%')});
        }
        if (!c.publisher.trimmed().isEmpty()) {
            parts << QStringLiteral("lv.publisher = :pub");
            where.params.push_back({QStringLiteral(":pub"), c.publisher.trimmed()});
        }
        if (!c.title.trimmed().isEmpty()) {
            parts << QStringLiteral("lv.title LIKE :tit");
            where.params.push_back({QStringLiteral(":tit"), c.title.trimmed() + QLatin1Char('%')});
        }
        if (!c.status.trimmed().isEmpty()) {
            parts << QStringLiteral("lv.statcd = :st");
            where.params.push_back({QStringLiteral(":st"), c.status.trimmed()});
        }
        if (!c.subject.trimmed().isEmpty()) {
            // One :sb value serves all three subject columns.
            parts << QStringLiteral("(lv.subj1 = :sb OR lv.subj2 = :sb OR lv.subj3 = :sb)");
            where.params.push_back({QStringLiteral(":sb"), c.subject.trimmed()});
        }
        where.sql = QStringLiteral(" where ") + parts.join(QStringLiteral(" and "));
    }
    const QList<core::ProductSearchRow> rows = core::ProductSelectSql(ctx, where);
    report::RowSet out({"nbook", "isbn1", "author", "title", "edition", "ano", "statcd", "moeda", "sellpr", "disp"});
    for (const core::ProductSearchRow& r : rows)
        out.addRow(QVector<QVariant>{r.nbook.trimmed(), r.isbn1.trimmed(), r.author.trimmed(), r.title.trimmed(), r.edition.trimmed(),
                                     r.ano.trimmed(), r.statcd.trimmed(), r.moeda.trimmed(), QVariant::fromValue(r.sellpr), r.disp});
    // The message is set only for an empty result, and it says whether a code or a set of filters
    // found nothing.
    if (out.isEmpty() && message)
        *message = code.isEmpty() ? QStringLiteral("Não existem produtos com estes critérios") : QStringLiteral("Código não cadastrado");
    return out;
}

// stop records the field and message and returns a copy of r, so the first failing check wins. An
// empty message means every check passed, and saved stays false either way.
ProductSaveResult CheckProduct(const QVariantMap& values) {
    ProductSaveResult r;
    auto stop = [&](const char* field, const QString& msg) {
        r.field = QString::fromLatin1(field);
        r.message = msg;
        return r;
    };
    const QString barcode = BarcodeProblem(txt(values, "isbn1"));
    if (!barcode.isEmpty()) return stop("isbn1", barcode);
    if (txt(values, "publisher").isEmpty()) return stop("publisher", QStringLiteral("Selecione a  EDITORA antes de continuar"));
    if (txt(values, "supplier").isEmpty()) return stop("supplier", QStringLiteral("Selecione o FORNECEDOR antes de continuar"));
    if (txt(values, "cst").isEmpty()) return stop("cst", QStringLiteral("Selecione a Seção antes de continuar"));
    if (txt(values, "tpprod").isEmpty()) return stop("tpprod", QStringLiteral("Selecione o Tipo de Produto antes de continuar"));
    if (txt(values, "title").isEmpty()) return stop("title", QStringLiteral("O preenchimento do campo TÍTULO é obrigatório"));
    return r;
}

ProductSaveResult SaveProduct(core::AppContext& ctx, core::Interaction& ui, ProductSaveRequest req) {
    ProductSaveResult r = CheckProduct(req.values);
    if (!r.message.isEmpty()) return r;
    QVariantMap& v = req.values;
    db::Connection& db = ctx.db();
    // This is the code as opened, taken before a new code can replace it; the update and the
    // duplicate check's exclusion both rely on it.
    const QString oldKey = txt(v, "nbook");
    // An internal barcode that another workstation took meanwhile is replaced first.
    if (req.inserting && !txt(v, "isbn1").isEmpty()) v.insert(QStringLiteral("isbn1"), ChecaNovoISBN(db, txt(v, "isbn1")));
    // The same book under its other ISBN form is refused at the save too, not only when the field is
    // left; used copies share the ISBN of the new book on purpose.
    if (!txt(v, "isbn1").isEmpty() && !IsUsedStatus(txt(v, "statcd"))) {
        // When updating, the row's own code is excluded. skipUsed leaves out used copies, so a new
        // book is not reported as a duplicate of its used copy.
        if (const auto m = ExisteProd(db, QStringLiteral("isbn1"), txt(v, "isbn1"), req.inserting ? QString() : oldKey, true)) {
            r.field = QStringLiteral("isbn1");
            r.message = DuplicateMessage(*m);
            return r;
        }
    }
    const QString status = txt(v, "statcd");
    const Money price = Money::fromVariant(v.value(QStringLiteral("sellpr")));
    // Changes are measured only for existing products, against the status and price as opened.
    const bool statusChanged = !req.inserting && status != req.vStatus.trimmed();
    const bool priceChanged = !req.inserting && price != req.vPrecoAnt;
    bool outOfPrint = false;
    // The question is asked before the transaction opens, so no transaction waits on the user. It
    // is asked only when the status changed to X or D.
    if (statusChanged && (status == QLatin1String("X") || status == QLatin1String("D")))
        outOfPrint = ui.ask(kAtencao, QStringLiteral("Você alterou o status deste produto para esgotado.\rCancelar reservas, orçamentos e "
                                                     "pedidos pendentes?"));

    db::Transaction tx(db);
    if (req.inserting) v.insert(QStringLiteral("dtcad"), ctx.clock().pegaData());
    // A new code is generated when the code is empty or kGerar, from the author's letters, inside
    // the transaction that writes it.
    if (oldKey.isEmpty() || oldKey == kGerar) v.insert(QStringLiteral("nbook"), NovoNbook(ctx, ui, v.value(QStringLiteral("author")).toString()));
    const QString nbook = txt(v, "nbook");
    v.insert(QStringLiteral("dtatual"), ctx.clock().pegaDataHora().date());
    v.insert(QStringLiteral("cadlocal"), QStringLiteral("S"));
    WriteProductRow(db, v, req.inserting, oldKey);

    const QString publisher = txt(v, "publisher");
    core::TDM dm(ctx);
    // The sync flag is read once and passed to every marketplace and stock-row call of this save.
    const bool rawe = dm.ChecaSincRawe();
    if (req.inserting) {
        core::WriteUserLog(ctx, core::UserLogOp::IncLv, plainPrice(price), nbook, QString(), 0);
    } else {
        // Price and status changes each write their own log entry and marketplace mark, with 6 for
        // price and 7 for status; both changing gives two of each. With neither changed, a general
        // change entry and mark 7 are written.
        if (priceChanged) {
            core::WriteUserLog(ctx, core::UserLogOp::AltPrLv, plainPrice(req.vPrecoAnt), nbook,
                               QStringLiteral("Novo Preço: ") + price.toDisplay(2), 0);
            core::UpdateMarketplaceStock(ctx, nbook, publisher, 6, rawe);
        }
        if (statusChanged) {
            core::WriteUserLog(ctx, core::UserLogOp::AltStLv, req.vStatus.trimmed(), nbook, QString(), 0);
            core::UpdateMarketplaceStock(ctx, nbook, publisher, 7, rawe);
        }
        if (!priceChanged && !statusChanged) {
            core::WriteUserLog(ctx, core::UserLogOp::AltCadLv, QString(), nbook, QString(), 0);
            core::UpdateMarketplaceStock(ctx, nbook, publisher, 7, rawe);
        }
        // The event row and the marketplace ISBN are refreshed only for products that already
        // existed.
        core::UpdateEventProductRow(ctx, nbook);
        core::SetMarketplaceProductIsbn(ctx, nbook, txt(v, "isbn1"), publisher);
    }
    QString di = txt(v, "di");
    // The stock row is opened for the session's branch, and an empty di is stored as "D".
    core::OpenStockRow(ctx, nbook, ctx.session().vFilial, di.isEmpty() ? QStringLiteral("D") : di, 0, QString(),
                       core::StockPortalColumns(ctx, rawe));
    tx.commit();

    // The new code is shown only after the commit, when it is final.
    if (req.inserting) ui.inform(QStringLiteral("Atenção!"), QStringLiteral("Código do produto: ") + nbook, core::Interaction::Icon::Information);
    r.saved = true;
    r.nbook = nbook;
    r.isbn1 = txt(v, "isbn1");
    r.statcd = status;
    // The out-of-print routine runs after the commit and outside the save's transaction, and only
    // when the question was answered Yes.
    if (outOfPrint) core::MarkProductOutOfPrint(ctx, ui, nbook, core::StockPortalColumns(ctx, rawe));
    return r;
}

bool DeleteProduct(core::AppContext& ctx, core::Interaction& ui, const QString& nbook, const QString& title) {
    if (!ui.ask(kAtencao, QStringLiteral("produto: %1 - %2\rConfirma a exclusão?").arg(nbook, title))) return false;
    db::Connection& db = ctx.db();
    // Export invoice lines count as movements too: one delete rule for both product registers.
    if (core::ProductHasMovements(db, nbook) ||
        db.exists(QStringLiteral("SELECT 1 FROM invoice WHERE nbook = :n"), {{QStringLiteral(":n"), nbook}})) {
        ui.inform(kAtencao, QStringLiteral("Este produto possui movimentação. Não é possível excluí-lo"));
        return false;
    }
    db::Transaction tx(db);
    // Zero deleted rows means the row is gone or held elsewhere. The routine returns false without
    // reaching commit.
    if (db.execute(QStringLiteral("DELETE FROM livros WHERE nbook = :n"), {{QStringLiteral(":n"), nbook}}) == 0) {
        ui.inform(kAtencao, QStringLiteral("Registro não disponível para exclusão\rTente novamente mais tarde"));
        return false;
    }
    // The log entry is written in the same transaction as the delete.
    core::WriteUserLog(ctx, core::UserLogOp::LvExcl, nbook, QString(), QString(), 0);
    tx.commit();
    return true;
}

bool UserMayRegisterProducts(core::AppContext& ctx) {
    db::Query q(ctx.db(), QStringLiteral("SELECT cadliv FROM us WHERE nome = :u"));
    q.bind(QStringLiteral(":u"), ctx.session().vUsuario).exec();
    // A missing user row and an unset flag both give false.
    return q.next() && q.flag(QStringLiteral("cadliv"));
}

QVariantMap ReadProduct(core::AppContext& ctx, const QString& nbook) {
    db::Query q(ctx.db(), QStringLiteral("SELECT %1 FROM livros WHERE nbook = :n").arg(ProductColumns().join(QStringLiteral(", "))));
    q.bind(QStringLiteral(":n"), nbook).exec();
    QVariantMap out;
    // A missing product gives an empty map, and values are returned untrimmed.
    if (!q.next()) return out;
    for (const QString& c : ProductColumns()) out.insert(c, q.value(c));
    return out;
}

}  // namespace zc::catalog
