#pragma once
// The product search of the catalogue search screens: by code (product code, ISBN-10 or EAN-13, each
// also found under the other form), or by author, title or title words, optionally restricted to a
// publisher, with the filter modes of the screens. Counts first, asks before listing more than 200.
// Every typed text is a bound value.

#include "platform/db/Connection.h"
#include "platform/types/Money.h"

#include <QList>
#include <functional>
#include <QString>
#include <QStringList>

namespace zc::db { class Query; }

namespace zc::core {

class AppContext;
class Interaction;

inline const QString kMsgPesquisaVazia = QStringLiteral("É necessário preencher pelo menos 1 campo de pesquisa.");
inline const QString kMsgPesquisaNada = QStringLiteral("Não foram encontrados itens com estes critérios!");
// Above this many matches the user is asked before the list is opened.
inline constexpr int kSearchConfirmAbove = 200;

// A product with its stock row of the session's branch. The list of the filter mode "P" (the
// original's LvEst) fills every field; the plain list (PesqLv) fills its own columns, the rest stay
// empty.
struct ProductSearchRow {
    QString nbook, publisher, isbn1, author, title, edition, volume, binding, supplier, moeda, subj1, subj2,
        subj3, statcd, statdt, ano, di, tpprod, autor, colecao, locest, conservacao;
    bool ativo = false, marca = false;
    double disc = 0, peso = 0, desccli = 0;
    int qtpag = 0, disp = 0, reserva = 0, consig = 0, qtped = 0, exame = 0, ev = 0, dp = 0;
    Money sellpr, list, prcusto;
    static ProductSearchRow read(const db::Query& q);
};

// A WHERE clause (starting with " where", or empty) with its bound values. Callers build the text from
// constants only.
struct SqlClause {
    QString sql;
    db::Params params;
};

struct ProductSearchRequest {
    QString code;
    QString author;
    QString title;
    bool titleWords = false;   // title as words in any position instead of a title beginning
    // A 6-character publisher code, or the filter mode: "U" used products only, "H" everything,
    // "P" the list with stock columns; anything else hides inactive products and those marked "X"
    // without stock.
    QString publisherOrMode;
};

struct ProductSearchOptions {
    // Installation setting: a code that finds nothing is tried as the supplier's product code.
    bool searchSupplierCode = false;
};

struct ProductSearchResult {
    bool opened = false;       // a list was produced (the user did not stop and something matched)
    int count = 0;             // matches counted before listing
    bool withStock = false;    // the list of the filter mode "P"
    QList<ProductSearchRow> rows;
};

ProductSearchResult SearchProducts(AppContext& ctx, Interaction& ui, const ProductSearchRequest& request,
                                   const ProductSearchOptions& options = {});

// The plain product list for a clause: products with their availability in the session's branch,
// ordered by author and title (by title in the "Tamblor" edition). availability is an SQL expression
// from code constants, or empty for the company's rule (disp - reserva when EMPRESA.SODISP, else disp).
QList<ProductSearchRow> ProductSelectSql(AppContext& ctx, const SqlClause& clause, const QString& availability = {});

// The words of a title as the search splits them: at blanks, apostrophes, double quotes and the symbol
// characters; empty pieces dropped.
QStringList SplitTitleWords(const QString& title);
// "%" followed by each search word and "%": O NOME DA ROSA gives %NOME%ROSA%. The pattern is bound as a
// value, so it is not quoted.
QString TitleLikePattern(const QString& title);
// False for words of one character or fewer and for THE WITH DE DO AS OS DEL EL DA (exact, capitals).
bool IsSearchWord(const QString& word);

// Creates the indexes of the prefix and substring searches of titles and authors (once per database;
// cheap afterwards).
void EnsureSearchIndexes(db::Connection& db);
// A condition keeping the products whose column ("title" or "autor", upper-cased) contains each of the
// texts, to go before the caller's own LIKE check: on SQLite the candidates of the trigram table, with
// its query bound as param; empty where there is nothing to narrow by (PostgreSQL, texts under three
// characters, no trigram table), and the check alone then decides.
QString TrigramCandidates(db::Connection& db, const char* column, const QString& param, const QStringList& texts,
                          SqlClause& clause);
// The literal runs of a LIKE pattern without escape: the pieces between its wildcards.
QStringList PatternLiterals(const QString& pattern);
// A LIKE value that matches the text literally inside "%...%" (with ESCAPE '\\').
QString ContainsPattern(const QString& text);
// "The column of lv (upper-cased) contains the text", taken literally; the pattern is bound as param,
// the trigram candidates (where there are) as param + "m".
QString ContainsCondition(db::Connection& db, const char* column, const QString& param, const QString& text, SqlClause& clause);
// The author search: the short author begins with the text or the full author contains it (the text
// upper-cased). Binds :alo, :ahi, :acont.
QString AuthorCondition(db::Connection& db, const QString& author, SqlClause& clause);

// A search list with its count. columns is the SELECT list, tail the FROM, WHERE and ORDER BY. Up to
// kSearchConfirmAbove products the rows come with their count in one statement; above that the user
// is asked first and the rows are read only on Yes. listed is false when nothing matched or the user
// said No; readRow then may have seen no row at all.
struct CountedList {
    int count = 0;
    bool listed = false;
};
CountedList ListCounted(AppContext& ctx, Interaction& ui, const QString& columns, const QString& tail, const db::Params& params,
                        const std::function<void(const db::Query&)>& readRow);

}  // namespace zc::core
