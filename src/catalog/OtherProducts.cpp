/*
 * Searches, checks and saves other products in the livros product table. The search builds its SQL
 * from whichever criteria are filled and binds every value. The check returns the first failing
 * field so the form can point at it. The save completes the code and the dates and then hands the
 * row to WriteProductRow inside a transaction.
 */
#include "catalog/OtherProducts.h"

#include "catalog/ProductRegister.h"
#include "catalog/ProductRules.h"
#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/ProductDataRoutines.h"
#include "core/ProductSearch.h"
#include "platform/db/Transaction.h"

namespace zc::catalog {

namespace {
// Reads a map entry as trimmed text; a missing key gives an empty string.
QString field(const QVariantMap& v, const char* c) { return v.value(QString::fromLatin1(c)).toString().trimmed(); }
}  // namespace

report::RowSet SearchOtherProducts(core::AppContext& ctx, const QString& codeOrBarcode, const QString& title,
                                   const QString& group, const QString& manufacturer, QString* message) {
    db::Connection& db = ctx.db();
    QString sql = QStringLiteral("SELECT lv.nbook, ff.shortn, lv.author, lv.title, lv.sellpr FROM livros lv LEFT JOIN cliforn ff "
                                 "ON (lv.publisher = ff.codigo AND ff.tipo = 'F') WHERE ");
    db::Params p;
    const QString code = codeOrBarcode.trimmed();
    if (!code.isEmpty()) {
        // A code longer than 6 characters is taken as a barcode, and anything shorter as a product
        // code.
        if (code.size() > 6) {
            QString other = code;
            try {
                // Builds the other ISBN form. A 13-character code drops its first three digits and
                // gets an ISBN-10 check digit; a shorter one gets "978" in front and an EAN-13
                // check digit. If the conversion throws, other stays equal to the code and the
                // query simply matches the code twice.
                other = code.size() == 13 ? core::CompleteIsbn10(code.mid(3)) : core::CompleteEan13(QStringLiteral("978") + code);
            } catch (const std::invalid_argument&) {
            }
            sql += QStringLiteral("(lv.isbn1 = :c OR lv.isbn1 = :o)");
            p = {{QStringLiteral(":c"), code}, {QStringLiteral(":o"), other}};
        } else {
            sql += QStringLiteral("lv.nbook = :c");
            p = {{QStringLiteral(":c"), code}};
        }
    } else {
        QStringList parts;
        if (!group.trimmed().isEmpty()) {
            // The group is matched against author as a prefix and against autor anywhere in the
            // text.
            parts << QStringLiteral("(lv.author LIKE :g1 OR lv.autor LIKE :g2)");
            p.push_back({QStringLiteral(":g1"), group.trimmed() + QLatin1Char('%')});
            p.push_back({QStringLiteral(":g2"), QLatin1Char('%') + group.trimmed() + QLatin1Char('%')});
        }
        if (!manufacturer.trimmed().isEmpty()) {
            parts << QStringLiteral("lv.publisher = :m");
            p.push_back({QStringLiteral(":m"), manufacturer.trimmed()});
        }
        if (!title.trimmed().isEmpty()) {
            parts << QStringLiteral("lv.title LIKE :t");
            p.push_back({QStringLiteral(":t"), title.trimmed() + QLatin1Char('%')});
        }
        // With no code and no criterion, the search returns the empty-search message instead of
        // running over the whole table.
        if (parts.isEmpty()) {
            if (message) *message = core::kMsgPesquisaVazia;
            return {};
        }
        sql += parts.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY lv.author, lv.title");
    }
    report::RowSet rows = report::RowSet::fromSql(db, sql, p);
    // The message for an empty result depends on whether a code was searched or the criteria were.
    if (rows.isEmpty() && message)
        *message = code.isEmpty() ? QStringLiteral("Não existem produtos com estes critérios") : QStringLiteral("Código não cadastrado");
    return rows;
}

OtherProductProblem CheckOtherProduct(const QVariantMap& values) {
    const QString barcode = field(values, "isbn1");
    // The checks run in order (barcode, then publisher, then title) and only the first failure is
    // reported. The barcode must have 12 to 14 characters and pass IsEanValid.
    if (barcode.size() < 12 || barcode.size() > 14 || !core::IsEanValid(barcode))
        return {QStringLiteral("isbn1"), QStringLiteral("Código de Barras inválido !!!")};
    if (field(values, "publisher").isEmpty()) return {QStringLiteral("publisher"), QStringLiteral("Selecione a  EDITORA antes de continuar")};
    if (field(values, "title").isEmpty()) return {QStringLiteral("title"), QStringLiteral("O prenchimento do campo TÍTULO é obrigatório")};
    return {};
}

QString SaveOtherProduct(core::AppContext& ctx, QVariantMap values, bool inserting, const QString& oldCode) {
    db::Connection& db = ctx.db();
    db::Transaction tx(db);
    QString code = field(values, "nbook");
    // An empty code or kGerar takes a new code from the group, which is stored in author.
    if (code.isEmpty() || code == kGerar) code = NovoNbookGrupo(ctx, field(values, "author"));
    values.insert(QStringLiteral("nbook"), code);
    // dtcad is set only on insert, while dtatual is set on every save.
    if (inserting) values.insert(QStringLiteral("dtcad"), ctx.clock().pegaData());
    values.insert(QStringLiteral("dtatual"), ctx.clock().pegaData());
    values.insert(QStringLiteral("cadlocal"), QStringLiteral("S"));
    // Code generation and the row write share the transaction committed on the next line.
    WriteProductRow(db, values, inserting, oldCode);
    tx.commit();
    return code;
}

}  // namespace zc::catalog
