/*
 * Keeps the tax and price profile of product types: the column and code lists the record page
 * uses, the next free code, the save checks, the save itself, and the tax-burden and mark-up
 * updates. The column lists and code lists are built once, on first use, and returned by
 * reference. SaveProductType does no checks of its own, so ProductTypeProblem has to be called
 * before it. Atualiza_Aliq only changes the map it is given, so its rates reach the table only
 * through a later save.
 */
#include "catalog/ProductTypes.h"

#include "core/AppContext.h"
#include "core/ProductRepricing.h"
#include "core/RowWrites.h"
#include "core/StockRows.h"
#include "core/TextRoutines.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/types/Money.h"

namespace zc::catalog {

namespace {

// Column value as trimmed text; a missing or null column gives an empty string.
QString t(const QVariantMap& r, const QString& c) { return r.value(c).toString().trimmed(); }
// True for a null column or one holding only blanks; the completeness and CEST checks treat both
// alike.
bool empty(const QVariantMap& r, const QString& c) { return r.value(c).isNull() || t(r, c).isEmpty(); }

}  // namespace

// The 27 state codes become "mva_ac" ... "mva_to"; the lambda runs only on the first call, and
// later calls get the same list.
const QStringList& MvaColumns() {
    static const QStringList c = [] {
        QStringList out;
        for (const char* uf : {"ac", "al", "am", "ap", "ba", "ce", "df", "es", "go", "ma", "mg", "ms", "mt", "pa",
                               "pb", "pe", "pi", "pr", "rj", "rn", "ro", "rr", "rs", "sc", "se", "sp", "to"})
            out << QStringLiteral("mva_") + QString::fromLatin1(uf);
        return out;
    }();
    return c;
}

// 27 fixed columns followed by the 27 MVA columns, 54 in all, in the order InsertRow and UpdateRow
// receive them. cadlocal is among them, so the "S" that SaveProductType sets is written.
const QStringList& ProductTypeColumns() {
    static const QStringList c = QStringList{"codigo", "nome", "classfisc", "un", "origem", "secao", "cstnac", "csosn",
                                             "icms", "redicms", "st", "ipi", "cstipie", "cstipis", "pis", "cofins",
                                             "cstpis", "cstcofins", "cstpise", "cstcofinse", "cest", "ibpt_fed", "ibpt",
                                             "ibpt_mun", "margem", "arred", "cadlocal"} +
                                 MvaColumns();
    return c;
}

// Situations for cstnac; ProductTypeProblem reads cstnac when the company regime is 3 and csosn
// otherwise.
const CodeList& CstIcmsList() {
    static const CodeList l = {{"00", "Tributada integralmente"},
                               {"10", "Tributada e com cobrança do ICMS por substituição tributária"},
                               {"20", "Com redução de base de cálculo"},
                               {"30", "Isenta ou não tributada e com cobrança do ICMS por substituição tributária"},
                               {"40", "Isenta"},
                               {"41", "Não tributada"},
                               {"50", "Suspensão"},
                               {"51", "Diferimento"},
                               {"60", "ICMS cobrado anteriormente por substituição tributária"},
                               {"70", "Com redução de base de cálculo e cobrança do ICMS por substituição tributária"},
                               {"90", "Outras"}};
    return l;
}

// Simples Nacional situations, matched against csosn for any regime other than 3.
const CodeList& CsosnList() {
    static const CodeList l = {{"101", "Tributada pelo Simples Nacional com permissão de crédito"},
                               {"102", "Tributada pelo Simples Nacional sem permissão de crédito"},
                               {"103", "Isenção do ICMS no Simples Nacional para faixa de receita bruta"},
                               {"201", "Tributada com permissão de crédito e com cobrança do ICMS por ST"},
                               {"202", "Tributada sem permissão de crédito e com cobrança do ICMS por ST"},
                               {"203", "Isenção do ICMS para faixa de receita bruta e com cobrança do ICMS por ST"},
                               {"300", "Imune"},
                               {"400", "Não tributada pelo Simples Nacional"},
                               {"500", "ICMS cobrado anteriormente por ST ou por antecipação"},
                               {"900", "Outros"}};
    return l;
}

// Entry and exit IPI lists are kept apart: the entry codes run up to 49 and the exit codes start
// at 50.
const CodeList& CstIpiEntradaList() {
    static const CodeList l = {{"00", "Entrada com recuperação de crédito"}, {"01", "Entrada tributada com alíquota zero"},
                               {"02", "Entrada isenta"},                     {"03", "Entrada não-tributada"},
                               {"04", "Entrada imune"},                      {"05", "Entrada com suspensão"},
                               {"49", "Outras entradas"}};
    return l;
}

const CodeList& CstIpiSaidaList() {
    static const CodeList l = {{"50", "Saída tributada"},     {"51", "Saída tributada com alíquota zero"},
                               {"52", "Saída isenta"},        {"53", "Saída não-tributada"},
                               {"54", "Saída imune"},         {"55", "Saída com suspensão"},
                               {"99", "Outras saídas"}};
    return l;
}

// PIS/COFINS exit situations (01-09, 49, 99); the entry ones (50-99) follow in their own list,
// each as code and description in display order.
const CodeList& CstPisCofinsSaidaList() {
    static const CodeList l = {{"01", "Operação tributável com alíquota básica"},
                               {"02", "Operação tributável com alíquota diferenciada"},
                               {"03", "Operação tributável com alíquota por unidade de medida de produto"},
                               {"04", "Operação tributável monofásica - revenda a alíquota zero"},
                               {"05", "Operação tributável por substituição tributária"},
                               {"06", "Operação tributável a alíquota zero"},
                               {"07", "Operação isenta da contribuição"},
                               {"08", "Operação sem incidência da contribuição"},
                               {"09", "Operação com suspensão da contribuição"},
                               {"49", "Outras operações de saída"},
                               {"99", "Outras operações"}};
    return l;
}

const CodeList& CstPisCofinsEntradaList() {
    static const CodeList l = {
        {"50", "Operação com direito a crédito - receita tributada no mercado interno"},
        {"51", "Operação com direito a crédito - receita não tributada no mercado interno"},
        {"52", "Operação com direito a crédito - receita de exportação"},
        {"53", "Operação com direito a crédito - receitas tributadas e não-tributadas no mercado interno"},
        {"54", "Operação com direito a crédito - receitas tributadas no mercado interno e de exportação"},
        {"55", "Operação com direito a crédito - receitas não-tributadas no mercado interno e de exportação"},
        {"56", "Operação com direito a crédito - receitas tributadas e não-tributadas no mercado interno e de exportação"},
        {"60", "Crédito presumido - aquisição vinculada a receita tributada no mercado interno"},
        {"61", "Crédito presumido - aquisição vinculada a receita não-tributada no mercado interno"},
        {"62", "Crédito presumido - aquisição vinculada a receita de exportação"},
        {"63", "Crédito presumido - receitas tributadas e não-tributadas no mercado interno"},
        {"64", "Crédito presumido - receitas tributadas no mercado interno e de exportação"},
        {"65", "Crédito presumido - receitas não-tributadas no mercado interno e de exportação"},
        {"66", "Crédito presumido - receitas tributadas e não-tributadas no mercado interno e de exportação"},
        {"67", "Crédito presumido - outras operações"},
        {"70", "Operação de aquisição sem direito a crédito"},
        {"71", "Operação de aquisição com isenção"},
        {"72", "Operação de aquisição com suspensão"},
        {"73", "Operação de aquisição a alíquota zero"},
        {"74", "Operação de aquisição sem incidência da contribuição"},
        {"75", "Operação de aquisição por substituição tributária"},
        {"98", "Outras operações de entrada"},
        {"99", "Outras operações"}};
    return l;
}

// Origin codes; Atualiza_Aliq treats origin 0 as national and any other value as imported when it
// picks the federal rate.
const CodeList& OrigemList() {
    static const CodeList l = {{"0", "Nacional"}, {"1", "Estrangeira - Importado direto"}, {"2", "Estrangeira - Adquirido de terceiros"}};
    return l;
}

// Works from the highest code of each leading digit. MAX compares text, so "045" is the top of the
// 0xx codes and gives "046". When that top ends in "99", the next digit is tried: with "099" and a
// top of "123" for digit 1, the result is "124"; with "099" and no 1xx codes, the 100 already
// computed is kept. If no code starts with 0 at all, the result is "001", whatever the other
// digits hold.
QString NovoTpProd(db::Connection& db) {
    // Highest code starting with the digit, trimmed; empty when nothing matches.
    auto maxOf = [&](int digit) {
        return db.scalar(QStringLiteral("SELECT MAX(codigo) FROM tipo_produto WHERE codigo LIKE :p"),
                         {{QStringLiteral(":p"), QString::number(digit) + QLatin1Char('%')}})
            .toString()
            .trimmed();
    };
    QString top = maxOf(0);
    if (top.isEmpty()) return QStringLiteral("001");
    // toInt gives 0 for a code that is not a number, so such a top yields 1.
    int number = top.toInt() + 1;
    // mid(1, 2) is the last two of three characters, so only a full hundred (x99) moves on. The
    // loop also stops at a digit with no codes, because an empty top fails the test.
    for (int digit = 1; top.mid(1, 2) == QLatin1String("99") && digit <= 9; ++digit) {
        top = maxOf(digit);
        if (!top.isEmpty()) number = top.toInt() + 1;
    }
    return core::PadLeft(QString::number(number), 3, u'0');
}

// Regime of the session's branch; ProductTypeProblem uses 3 to choose cstnac over csosn.
int CompanyCrt(core::AppContext& ctx) {
    return ctx.db().scalar(QStringLiteral("SELECT crt FROM empresa WHERE filial = :f"), {{QStringLiteral(":f"), ctx.session().vFilial}}).toInt();
}

// Surrounding blanks are ignored, so " 60" also shows the tab.
bool ShowsMvaTab(const QString& cstnac) {
    const QString c = cstnac.trimmed();
    return c == QLatin1String("10") || c == QLatin1String("60") || c == QLatin1String("70");
}

// Runs the checks in order and returns on the first failure: a taken code (only when inserting),
// missing fields, then the CEST rule. field receives the column to focus on only when a check
// fails, and it may be null.
QString ProductTypeProblem(db::Connection& db, const QVariantMap& rec, bool inserting, int crt, QString* field) {
    auto fail = [&](const char* f, const QString& m) {
        if (field) *field = QString::fromLatin1(f);
        return m;
    };
    // The code is compared trimmed. On an update this check is skipped, so the code is not tested
    // against other types here.
    if (inserting && db.exists(QStringLiteral("SELECT 1 FROM tipo_produto WHERE codigo = :c"), {{QStringLiteral(":c"), t(rec, "codigo")}}))
        return fail("codigo", QStringLiteral("Código já cadastrado!"));
    static const QStringList required = {"codigo", "nome", "classfisc", "icms", "ipi", "redicms", "cstipis", "cstipie", "un",
                                         "st", "origem", "margem", "cstpis", "cstcofins", "pis", "cofins", "ibpt",
                                         "cstpise", "cstcofinse", "secao", "ibpt_fed"};
    // At least one of cstnac and csosn must be filled, and so must every column in required. Any
    // gap gives the same message with the focus on nome.
    bool incomplete = empty(rec, "cstnac") && empty(rec, "csosn");
    for (const QString& c : required) incomplete = incomplete || empty(rec, c);
    if (incomplete) return fail("nome", QStringLiteral("Todos os campos devem ser preenchidos"));
    // The ICMS situation that counts follows the regime: regime 3 reads cstnac and any other
    // regime reads csosn. A record that fills only the other column passes completeness and is not
    // held to the CEST rule.
    const QString icms = crt == 3 ? t(rec, "cstnac") : t(rec, "csosn");
    static const QStringList stCodes = {"10", "30", "60", "70", "201", "202", "203", "500"};
    // For example, regime 1 with csosn "500" and a blank cest fails with the focus on cest, while
    // csosn "102" passes.
    if (stCodes.contains(icms) && empty(rec, "cest")) return fail("cest", QStringLiteral("O campo CEST é obrigatório para este CST ICMS"));
    return {};
}

// rec is taken by value, so the cadlocal mark stays out of the caller's map. The commit is reached
// only if the write and the stock update both get through.
void SaveProductType(core::AppContext& ctx, QVariantMap rec, bool inserting, const QString& oldCode) {
    db::Connection& db = ctx.db();
    rec.insert(QStringLiteral("cadlocal"), QStringLiteral("S"));
    db::Transaction tx(db);
    // An update matches on the old code, so the code itself can change; the stock marks below use
    // the new code.
    if (inserting) core::InsertRow(db, QStringLiteral("tipo_produto"), ProductTypeColumns(), rec);
    else core::UpdateRow(db, QStringLiteral("tipo_produto"), ProductTypeColumns(), rec, QStringLiteral("codigo = :old"), {{QStringLiteral(":old"), oldCode}});
    const QString code = t(rec, "codigo");
    // Stock marks happen only for types other than "L" and only when r04 has rows. The branch's
    // rows with disp above zero, for products of this type, then get atualizar 'S' and the current
    // time.
    if (code != QLatin1String("L") && db.scalar(QStringLiteral("SELECT COUNT(*) FROM r04")).toInt() > 0) {
        db.execute(QStringLiteral("UPDATE estoque SET dtatu = :now, atualizar = 'S' WHERE filial = :f AND disp > 0 AND nbook IN "
                                  "(SELECT nbook FROM livros WHERE tpprod = :c)"),
                   {{QStringLiteral(":now"), ctx.clock().pegaDataHora()}, {QStringLiteral(":f"), ctx.session().vFilial}, {QStringLiteral(":c"), code}});
    }
    tx.commit();
}

// Counts the livros rows whose tpprod equals the code exactly as given, without trimming.
int ProductsOfType(db::Connection& db, const QString& code) {
    return db.scalar(QStringLiteral("SELECT COUNT(tpprod) FROM livros WHERE tpprod = :c"), {{QStringLiteral(":c"), code}}).toInt();
}

// Looks up ibpt by the trimmed NCM in classfisc. The first row is copied with lowercased column
// names, and a second row makes it return false before rec is touched, so rec is unchanged
// whenever the result is false.
bool Atualiza_Aliq(db::Connection& db, QVariantMap& rec) {
    db::Query q(db, QStringLiteral("SELECT cest, descricao, nac_fed, imp_fed, est, mun FROM ibpt WHERE ncm = :n"));
    q.bind(QStringLiteral(":n"), t(rec, "classfisc")).exec();
    if (!q.next()) return false;
    const QSqlRecord row = q.record();
    QVariantMap found;
    for (int i = 0; i < row.count(); ++i) found.insert(row.fieldName(i).toLower(), q.value(i));
    if (q.next()) return false;  // the NCM is there twice: nothing is changed
    // The name comes from the description, cut to 50 characters, and only when nome is blank. cest
    // is filled only when it is blank and the ibpt row has one.
    if (empty(rec, "nome")) rec.insert(QStringLiteral("nome"), found.value(QStringLiteral("descricao")).toString().trimmed().left(50));
    if (empty(rec, "cest") && !found.value(QStringLiteral("cest")).toString().trimmed().isEmpty())
        rec.insert(QStringLiteral("cest"), found.value(QStringLiteral("cest")).toString().trimmed());
    // origem is read as a number: 0, blank or null picks nac_fed, and 1 or 2 picks imp_fed. The
    // three rates are always overwritten.
    rec.insert(QStringLiteral("ibpt_fed"), rec.value(QStringLiteral("origem")).toInt() == 0 ? found.value(QStringLiteral("nac_fed")).toDouble()
                                                                                              : found.value(QStringLiteral("imp_fed")).toDouble());
    rec.insert(QStringLiteral("ibpt"), found.value(QStringLiteral("est")).toDouble());
    rec.insert(QStringLiteral("ibpt_mun"), found.value(QStringLiteral("mun")).toDouble());
    return true;
}

// A mark-up of 30 becomes the factor 1.3. The decimals are passed on to RepriceProducts, and its
// count is returned unchanged.
int ApplyTypeMarkup(core::AppContext& ctx, const QString& code, double markup, int decimals) {
    return core::RepriceProducts(ctx.db(), QStringLiteral("tpprod = :c"), {{QStringLiteral(":c"), code}}, markup / 100.0 + 1.0, decimals,
                                 QStringLiteral("S"));
}

}  // namespace zc::catalog
