/*
 * Runs a stock count for the session's branch. Its empresa row holds the count's state: the start
 * date, whether count 1 or 2 is running, and the scope (whole stock, one section or one
 * publisher). ReadInventoryState loads that state and ApplyInventorySetup changes it. The ctg
 * table holds the counted quantities per product, with a pair of columns for each of the two
 * counts, chosen through CountColumn. Counts come in one product at a time through IncludeCount,
 * from a barcode collector file or from a spreadsheet, and both imports check every line before
 * writing inside one transaction.
 */
#include "stock/Inventory.h"

#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/PartyLookups.h"
#include "core/StockRows.h"
#include "core/UserMessageError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <vector>

namespace zc::stock {

namespace {

// The name of the branch parameter that every query here binds to the session's branch.
const QString kInvBranch = QStringLiteral(":f");

QString invBranch(core::AppContext& ctx) { return ctx.session().vFilial; }

}  // namespace

// Reads the branch's empresa row: tp_bal 1 means section, 2 means publisher, and any other value
// means the whole stock. With no row, the default InventoryState is returned unchanged.
InventoryState ReadInventoryState(core::AppContext& ctx) {
    InventoryState st;
    db::Query q(ctx.db(), QStringLiteral("SELECT ctg, numctg, tp_bal, gr_bal FROM empresa WHERE filial = :f"));
    q.bind(kInvBranch, invBranch(ctx)).exec();
    if (q.next()) {
        st.ctg = q.dateTime(QStringLiteral("ctg"));
        st.numctg = q.value(QStringLiteral("numctg"));
        const int tp = q.toInt(QStringLiteral("tp_bal"));
        st.scope = tp == 1 ? InventoryScope::Secao : tp == 2 ? InventoryScope::Editora : InventoryScope::Geral;
        st.grBal = q.str(QStringLiteral("gr_bal")).trimmed();
    }
    return st;
}

// Returns a fragment to append to a WHERE or ON clause, and adds :gr_bal to params only when the
// fragment is not empty. For example, a section scope with alias "lv" gives " AND (lv.cst =
// :gr_bal)".
QString InventoryScopeCondition(const InventoryState& st, const QString& alias, db::Params& params) {
    if (st.scope == InventoryScope::Geral) return {};
    params.emplace_back(QStringLiteral(":gr_bal"), st.grBal);
    return st.scope == InventoryScope::Secao ? QStringLiteral(" AND (%1.cst = :gr_bal)").arg(alias)
                                             : QStringLiteral(" AND (%1.publisher = :gr_bal)").arg(alias);
}

InventoryTotals ReadInventoryTotals(core::AppContext& ctx, const InventoryState& st) {
    InventoryTotals t;
    db::Params p{{kInvBranch, invBranch(ctx)}};
    const QString scope = InventoryScopeCondition(st, QStringLiteral("lv"), p);
    {
        // The scope sits in the inner join's ON clause, so only products of the section or
        // publisher are summed. Stock rows with both disp and dp zero are skipped.
        db::Query q(ctx.db(), QStringLiteral("SELECT SUM(est.disp) AS tdisp, SUM(est.dp) AS tdp FROM estoque est JOIN livros lv "
                                             "ON est.nbook = lv.nbook%1 WHERE est.filial = :f AND (est.disp <> 0 OR est.dp <> 0)")
                                  .arg(scope));
        q.bind(p).exec();
        if (q.next()) {
            t.estLj = q.toDouble(QStringLiteral("tdisp"));
            t.estDep = q.toDouble(QStringLiteral("tdp"));
        }
    }
    // The counts are not limited by the scope.
    const bool second = st.count() == 2;
    // The counted totals use the second column pair when the state says count 2, and the first
    // pair otherwise.
    db::Query c(ctx.db(), second ? QStringLiteral("SELECT SUM(lj2) AS tlj, SUM(dep2) AS tdep FROM ctg WHERE filial = :f")
                                 : QStringLiteral("SELECT SUM(lj) AS tlj, SUM(dep) AS tdep FROM ctg WHERE filial = :f"));
    c.bind(kInvBranch, invBranch(ctx)).exec();
    if (c.next()) {
        t.ctLj = c.toDouble(QStringLiteral("tlj"));
        t.ctDep = c.toDouble(QStringLiteral("tdep"));
    }
    return t;
}

QString InventoryScopeText(core::AppContext& ctx, const InventoryState& st) {
    switch (st.scope) {
    case InventoryScope::Geral: return QStringLiteral("Tipo: Geral");
    case InventoryScope::Secao: {
        const QString nome = ctx.db().scalar(QStringLiteral("SELECT nome FROM secao WHERE codigo = :c"),
                                             {{QStringLiteral(":c"), st.grBal}}).toString();
        return QStringLiteral("Seção: ") + st.grBal + QStringLiteral(" - ") + nome;
    }
    case InventoryScope::Editora: {
        // An unknown publisher code leaves the name empty after the dash.
        const auto p = core::OpenPartyByCode(ctx.db(), QStringLiteral("F"), st.grBal);
        return QStringLiteral("Fabr/Editora: ") + st.grBal + QStringLiteral(" - ") + (p ? p->nome : QString());
    }
    }
    return {};
}

// Each action sets which count is running. The Zerar actions zero only that count's two columns
// for the branch.
void ApplyInventorySetup(core::AppContext& ctx, SetupAction action, InventoryScope scope, const QString& code) {
    db::Connection& db = ctx.db();
    const db::Params f{{kInvBranch, invBranch(ctx)}};
    db::Transaction tx(db);
    int numctg = 1;
    switch (action) {
    case SetupAction::IncluirContagem1: break;
    case SetupAction::IncluirContagem2: numctg = 2; break;
    case SetupAction::ZerarContagem1: db.execute(QStringLiteral("UPDATE ctg SET lj = 0, dep = 0 WHERE filial = :f"), f); break;
    case SetupAction::ZerarContagem2:
        db.execute(QStringLiteral("UPDATE ctg SET lj2 = 0, dep2 = 0 WHERE filial = :f"), f);
        numctg = 2;
        break;
    // A new inventory deletes every count of the branch and restarts at count 1, dated today at
    // midnight by the server clock. The group code is kept only for a scoped inventory. The scope
    // is stored as int(scope), and ReadInventoryState maps 1 and 2 back, so the enum's values must
    // match that mapping.
    case SetupAction::NovoBalanco: {
        db.execute(QStringLiteral("DELETE FROM ctg WHERE filial = :f"), f);
        const int changed = db.execute(
            QStringLiteral("UPDATE empresa SET ctg = :d, numctg = 1, tp_bal = :tp, gr_bal = :gr WHERE filial = :f"),
            {{QStringLiteral(":d"), QDateTime(ctx.clock().pegaData(), QTime(0, 0))},
             {QStringLiteral(":tp"), int(scope)},
             {QStringLiteral(":gr"), scope == InventoryScope::Geral ? QVariant(QString()) : QVariant(code.trimmed())},
             {kInvBranch, invBranch(ctx)}});
        // If the branch has no empresa row, no inventory is started; the throw happens before the
        // commit.
        if (changed == 0)
            throw core::UserMessageError(QStringLiteral("A filial %1 não está cadastrada na empresa.").arg(invBranch(ctx)));
        tx.commit();
        return;
    }
    }
    db.execute(QStringLiteral("UPDATE empresa SET numctg = :n WHERE filial = :f"), {{QStringLiteral(":n"), numctg}, {kInvBranch, invBranch(ctx)}});
    tx.commit();
}

// Count 2 selects the second pair and any other value the first; for example, Deposito with count
// 2 gives "dep2".
QString CountColumn(CountPlace place, int count) {
    if (place == CountPlace::Deposito) return count == 2 ? QStringLiteral("dep2") : QStringLiteral("dep");
    return count == 2 ? QStringLiteral("lj2") : QStringLiteral("lj");
}

// Returns the refusal text, or no value when the product may be counted. A product that is not
// found is refused too, because its section or publisher cannot match. Values are compared after
// trimming.
std::optional<QString> ScopeRefusal(core::AppContext& ctx, const InventoryState& st, const QString& nbook) {
    if (st.scope == InventoryScope::Geral) return std::nullopt;
    db::Query q(ctx.db(), QStringLiteral("SELECT cst, publisher FROM livros WHERE nbook = :b"));
    q.bind(QStringLiteral(":b"), nbook).exec();
    const bool found = q.next();
    if (st.scope == InventoryScope::Secao) {
        if (found && q.str(QStringLiteral("cst")).trimmed() == st.grBal) return std::nullopt;
        return QStringLiteral("Produto com seção diferente da que está sendo contada. Corrija o Cadastro para continuar.");
    }
    if (found && q.str(QStringLiteral("publisher")).trimmed() == st.grBal) return std::nullopt;
    return QStringLiteral("Produto com Fabricante/Editora diferente do que está sendo contado. Corrija o Cadastro para continuar.");
}

// Without a ctg row, hasRow stays false and locest is not read. Otherwise contado is the current
// count's column for the chosen place.
CountedInfo ReadCounted(core::AppContext& ctx, const InventoryState& st, CountPlace place, const QString& nbook) {
    CountedInfo info;
    const db::Params key{{QStringLiteral(":b"), nbook}, {kInvBranch, invBranch(ctx)}};
    {
        db::Query q(ctx.db(), QStringLiteral("SELECT %1 AS contado FROM ctg WHERE nbook = :b AND filial = :f")
                                  .arg(CountColumn(place, st.count())));
        q.bind(key).exec();
        if (!q.next()) return info;
        info.hasRow = true;
        info.contado = q.toInt(QStringLiteral("contado"));
    }
    info.locest = ctx.db().scalar(QStringLiteral("SELECT locest FROM estoque WHERE nbook = :b AND filial = :f"), key)
                      .toString().trimmed();
    return info;
}

void IncludeCount(core::AppContext& ctx, const InventoryState& st, CountPlace place, const QString& nbook, int quantity,
                  const QString& local) {
    // A blank product or a quantity above 9999 is refused before any write.
    if (nbook.trimmed().isEmpty()) throw core::UserMessageError(kMsgSelecioneProduto);
    if (quantity > 9999) throw core::UserMessageError(kMsgQtdeAcima);
    db::Connection& db = ctx.db();
    const db::Params key{{QStringLiteral(":b"), nbook}, {kInvBranch, invBranch(ctx)}};
    db::Transaction tx(db);
    // Creates the product's count row, with every column at zero, only when none exists yet.
    db.execute(QStringLiteral("INSERT INTO ctg (nbook, filial, lj, dep, lj2, dep2) SELECT :b, :f, 0, 0, 0, 0 WHERE NOT EXISTS "
                              "(SELECT 1 FROM ctg WHERE nbook = :b2 AND filial = :f2)"),
               {{QStringLiteral(":b"), nbook}, {kInvBranch, invBranch(ctx)}, {QStringLiteral(":b2"), nbook}, {QStringLiteral(":f2"), invBranch(ctx)}});
    // A delta, so two people counting the same product at once both count.
    const QString col = CountColumn(place, st.count());
    // COALESCE treats a NULL column as 0; for example, 3 already counted plus 2 gives 5.
    db.execute(QStringLiteral("UPDATE ctg SET %1 = COALESCE(%1, 0) + :q WHERE nbook = :b AND filial = :f").arg(col),
               {{QStringLiteral(":q"), quantity}, {QStringLiteral(":b"), nbook}, {kInvBranch, invBranch(ctx)}});
    // The location is upper-cased. The stock row is opened first with quantity 0 so the UPDATE has
    // a row to change. A blank location leaves the stored one unchanged.
    const QString loc = local.trimmed().toUpper();
    if (!loc.isEmpty()) {
        const QString di = db.scalar(QStringLiteral("SELECT di FROM livros WHERE nbook = :b"), {{QStringLiteral(":b"), nbook}}).toString();
        core::OpenStockRow(ctx, nbook, invBranch(ctx), di, 0, QString());
        db.execute(QStringLiteral("UPDATE estoque SET locest = :l WHERE nbook = :b AND filial = :f"),
                   {{QStringLiteral(":l"), loc}, {QStringLiteral(":b"), nbook}, {kInvBranch, invBranch(ctx)}});
    }
    tx.commit();
}

namespace {

// A marked collector line, kept between checking and writing; lineNo counts from 1.
struct CollectorLine {
    int lineNo = 0;
    QString code;
    int quantity = 0;
};

// True only for a non-empty text of ASCII digits 0–9, because isDigit alone would also accept
// other Unicode digits.
bool collectorDigits(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (!c.isDigit() || c.unicode() > 127) return false;
    return true;
}

}  // namespace

// Adds the collector's quantities to lj whatever count or place is in progress. Unknown codes are
// only counted in notFound, not refused.
CollectorImportResult ImportCollectorFile(core::AppContext& ctx, const QString& path,
                                          const std::function<void(int, int)>& progress) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw core::UserMessageError(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(path, file.errorString()));
    const QByteArray data = file.readAll();
    QList<QByteArray> raw = data.split('\n');
    // Drops the empty piece left after a final newline, so r.lines counts only real lines.
    if (!raw.isEmpty() && raw.last().isEmpty()) raw.removeLast();

    // Every marked line is read before anything is written: a bad one leaves the counts untouched.
    CollectorImportResult r;
    r.lines = int(raw.size());
    std::vector<CollectorLine> lines;
    for (int i = 0; i < raw.size(); ++i) {
        QString line = QString::fromLatin1(raw[i]);
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        // Only lines starting with '?' or '!' are records, with the code in characters 3–15 and
        // the quantity in 17–22; for example, "? 1234567890123 000012" counts 12. Other lines are
        // skipped but still counted in r.lines and in the progress.
        if (line.isEmpty() || (line[0] != QLatin1Char('?') && line[0] != QLatin1Char('!'))) continue;
        CollectorLine l;
        l.lineNo = i + 1;
        l.code = line.mid(2, 13).trimmed();
        const QString qty = line.mid(16, 6).trimmed();
        bool ok = false;
        l.quantity = qty.toInt(&ok);
        // This check comes first, so a short line is reported as incomplete rather than as having
        // a bad quantity.
        if (line.size() < 17)
            throw core::UserMessageError(
                QStringLiteral("Linha %1 do arquivo: registro incompleto, sem a quantidade. Nenhuma contagem foi importada.")
                    .arg(l.lineNo));
        if (!collectorDigits(l.code))
            throw core::UserMessageError(
                QStringLiteral("Linha %1 do arquivo: código de barras inválido (\"%2\"). Nenhuma contagem foi importada.")
                    .arg(l.lineNo).arg(line.mid(2, 13)));
        if (!ok || !collectorDigits(qty))
            throw core::UserMessageError(
                QStringLiteral("Linha %1 do arquivo: quantidade inválida (\"%2\"). Nenhuma contagem foi importada.")
                    .arg(l.lineNo).arg(line.mid(16, 6)));
        lines.push_back(l);
    }

    db::Connection& db = ctx.db();
    const QString filial = invBranch(ctx);
    db::Transaction tx(db);
    db::Query find(db, QStringLiteral("SELECT nbook FROM livros WHERE isbn1 = :c OR isbn1 = :c10"));
    size_t next = 0;
    // Walks every file line so the progress matches the file, and consumes the checked records in
    // order by line number.
    for (int i = 0; i < r.lines; ++i) {
        if (next < lines.size() && lines[next].lineNo == i + 1) {
            const CollectorLine& l = lines[next++];
            // The ISBN-10 form of a 13-digit code: its 4th to 12th digits and their check character.
            const QString isbn10 = l.code.size() == 13 ? core::CompleteIsbn10(l.code.mid(3, 9)) : l.code;
            // Both the code and its ISBN-10 form are tried. For codes of other lengths, the same
            // code fills both parameters.
            find.bind({{QStringLiteral(":c"), l.code}, {QStringLiteral(":c10"), isbn10}}).exec();
            if (find.next()) {
                const QString nbook = find.str(QStringLiteral("nbook"));
                find.finish();
                const db::Params key{{QStringLiteral(":b"), nbook}, {kInvBranch, filial}, {QStringLiteral(":q"), l.quantity}};
                // Adds to an existing lj, or creates the row with the quantity as its lj when the
                // UPDATE changed no row.
                if (db.execute(QStringLiteral("UPDATE ctg SET lj = COALESCE(lj, 0) + :q WHERE nbook = :b AND filial = :f"), key) == 0)
                    db.execute(QStringLiteral("INSERT INTO ctg (nbook, filial, lj) VALUES (:b, :f, :q)"), key);
                // counted counts records, so the same code on two lines counts twice and both
                // quantities are added.
                ++r.counted;
            } else {
                find.finish();
                ++r.notFound;
            }
        }
        if (progress) progress(i + 1, r.lines);
    }
    tx.commit();
    return r;
}

namespace {

// The other form of a sheet's ISBN: ISBN-10 of an EAN-13, EAN-13 of an ISBN-10, a lost leading zero
// put back; none for other lengths or codes with other characters.
QString alternativeIsbn(const QString& isbn) {
    try {
        // For example, "12345678901" gives "012345678901". A 10-character code gets "978" in front
        // before CompleteEan13. A std::invalid_argument from either helper gives no value.
        if (isbn.size() == 13) return core::CompleteIsbn10(isbn.mid(3, 9));
        if (isbn.size() == 10) return core::CompleteEan13(QStringLiteral("978") + isbn);
        if (isbn.size() == 11) return QStringLiteral("0") + isbn;
    } catch (const std::invalid_argument&) {
    }
    return {};
}

}  // namespace

SheetImportResult ImportCountSheet(core::AppContext& ctx, const report::SheetTable& sheet, const QString& errorFolder,
                                   const std::function<void(int, int)>& progress) {
    // The sheet needs QTDE, TITULO, and at least one of NBOOK and ISBN.
    if (!(sheet.has(QStringLiteral("NBOOK")) || sheet.has(QStringLiteral("ISBN"))) || !sheet.has(QStringLiteral("TITULO")) ||
        !sheet.has(QStringLiteral("QTDE")))
        throw core::UserMessageError(kMsgPlanilhaInvalida);
    SheetImportResult r;
    r.total = int(sheet.rows.size());
    // Every quantity is read before anything is written.
    QList<int> quantities;
    for (int i = 0; i < r.total; ++i) {
        const QString q = sheet.value(i, QStringLiteral("QTDE")).trimmed();
        bool ok = false;
        const int n = q.toInt(&ok);
        // A bad quantity stops the import before the transaction starts. The row number reported
        // is the sheet's own, or i + 2 when it has none, so the first data row is 2.
        if (!ok)
            throw core::UserMessageError(
                QStringLiteral("Linha %1 da planilha: quantidade inválida (\"%2\"). Nenhuma contagem foi importada.")
                    .arg(sheet.rowNumbers.value(i, i + 2))
                    .arg(q));
        quantities << n;
    }
    const bool hasNbook = sheet.has(QStringLiteral("NBOOK")), hasCodExt = sheet.has(QStringLiteral("COD_EXT")),
               hasLocal = sheet.has(QStringLiteral("LOCAL"));
    QStringList errors{QStringLiteral("COD_DE_BARRAS QTDE TITULO")};
    db::Connection& db = ctx.db();
    const QString filial = invBranch(ctx);
    db::Transaction tx(db);
    for (int i = 0; i < r.total; ++i) {
        QString nbookCell = hasNbook ? sheet.value(i, QStringLiteral("NBOOK")).trimmed() : QString();
        // A code typed in a number cell lost its leading zeros.
        if (nbookCell.size() < 6 && collectorDigits(nbookCell)) nbookCell = nbookCell.rightJustified(6, QLatin1Char('0'));
        const QString isbn = sheet.value(i, QStringLiteral("ISBN")).trimmed();
        QString found;
        // A filled NBOOK cell decides on its own: if that code is unknown, the row is not matched
        // by ISBN or COD_EXT.
        if (!nbookCell.isEmpty()) {
            found = db.scalar(QStringLiteral("SELECT nbook FROM livros WHERE nbook = :b"), {{QStringLiteral(":b"), nbookCell}}).toString();
        } else {
            const QString alt = alternativeIsbn(isbn);
            const QString ext = hasCodExt ? sheet.value(i, QStringLiteral("COD_EXT")).trimmed() : QString();
            // An empty code matches no product (it would otherwise match every product without a barcode).
            QStringList cond;
            db::Params p;
            if (!isbn.isEmpty()) {
                cond << QStringLiteral("isbn1 = :i");
                p.emplace_back(QStringLiteral(":i"), isbn);
            }
            if (!alt.isEmpty()) {
                cond << QStringLiteral("isbn1 = :a");
                p.emplace_back(QStringLiteral(":a"), alt);
            }
            if (!ext.isEmpty()) {
                cond << QStringLiteral("nbook = :x");
                // COD_EXT is padded with zeros to six characters like a product code. The lowest
                // code among all matches is taken.
                p.emplace_back(QStringLiteral(":x"), ext.rightJustified(6, QLatin1Char('0')));
            }
            if (!cond.isEmpty())
                found = db.scalar(QStringLiteral("SELECT nbook FROM livros WHERE %1 ORDER BY nbook LIMIT 1").arg(cond.join(QStringLiteral(" OR "))), p)
                            .toString();
        }
        if (found.isEmpty()) {
            // Each error line holds the ISBN cell, the quantity right-aligned to 4 places, and the
            // title.
            errors << isbn + QStringLiteral(" ") + QString::number(quantities[i]).rightJustified(4, QLatin1Char(' ')) + QStringLiteral(" ") +
                          sheet.value(i, QStringLiteral("TITULO"));
            ++r.notRegistered;
        } else {
            const db::Params key{{QStringLiteral(":b"), found}, {kInvBranch, filial}};
            // included counts only the count rows created by this import, not products that
            // already had one.
            if (!db.exists(QStringLiteral("SELECT 1 FROM ctg WHERE nbook = :b AND filial = :f"), key)) {
                db.execute(QStringLiteral("INSERT INTO ctg (nbook, filial, lj) VALUES (:b, :f, 0)"), key);
                ++r.included;
            }
            db.execute(QStringLiteral("UPDATE ctg SET lj = COALESCE(lj, 0) + :q WHERE nbook = :b AND filial = :f"),
                       {{QStringLiteral(":q"), quantities[i]}, {QStringLiteral(":b"), found}, {kInvBranch, filial}});
            // With a LOCAL column, the location is replaced on every matched row, even by an empty
            // cell, and cut to 40 characters.
            if (hasLocal)
                db.execute(QStringLiteral("UPDATE ctg SET local = :l WHERE nbook = :b AND filial = :f"),
                           {{QStringLiteral(":l"), sheet.value(i, QStringLiteral("LOCAL")).trimmed().left(40)},
                            {QStringLiteral(":b"), found},
                            {kInvBranch, filial}});
        }
        if (progress) progress(i + 1, r.total);
    }
    // The error file is written before the commit, and a failed write throws past tx.commit.
    // QSaveFile replaces the file only when its own commit succeeds. The lines are joined with
    // CRLF and written as UTF-8.
    if (r.notRegistered > 0) {
        r.errorFile = QDir(errorFolder).filePath(kErrosImportacao);
        QSaveFile f(r.errorFile);
        if (!f.open(QIODevice::WriteOnly) || f.write((errors.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8()) < 0 ||
            !f.commit())
            throw core::UserMessageError(
                QStringLiteral("Não foi possível gravar o arquivo %1: %2. Nenhuma contagem foi importada.").arg(r.errorFile, f.errorString()));
    }
    tx.commit();
    return r;
}

}  // namespace zc::stock
