#pragma once
// Products registered twice: the audit list of the products that share an ISBN (new products) or that
// repeat ISBN, title, list price and condition text (used copies), the rules of the automatic merge of
// that list, and the prepared list of orphan codes (orfaos) that support merges in one go.

#include "catalog/ProductMerge.h"
#include "platform/report/RowSet.h"

#include <QDate>
#include <QList>
#include <QString>

namespace zc::core { class AppContext; }

namespace zc::catalog {

struct DuplicateFilter {
    enum class State { Novo, Usado } estado = State::Novo;
    enum class Kind { Todos, Livros, Outros } tipo = Kind::Todos;
    QString publisher;   // empty: every publisher
};

struct DuplicateRow {
    QString isbn1, nbook, author, title, edition, ano, descricao;
    Money list, sellpr;
    QDate dtcad;
    bool flagpr = false, flagdados = false;
    int disp = 0;        // available at the session's branch
};

// The audit list. Novo: every product of each ISBN that more than one product without a used status
// has (the filters count inside), ordered by ISBN and code. Usado: the used copies (status "S" or
// "U") that another product repeats in ISBN, title, list price and condition text, with the filters
// applied to the listed rows, ordered by ISBN and title.
QList<DuplicateRow> DuplicateProducts(core::AppContext& ctx, const DuplicateFilter& filter);
// The list as the grid and the report show it (columns isbn1, nbook, descricao, list, sellpr, dtcad,
// disp, manual, author, title).
report::RowSet DuplicateRowSet(const QList<DuplicateRow>& rows);

// One merge of the automatic audit merge: `from` disappears into `to`.
struct MergePair {
    QString from, to;
    bool operator==(const MergePair&) const = default;
};
// The merges the automatic audit merge makes, in order. Consecutive rows of one ISBN form a group whose
// first row is the candidate; against each following row, a code of the maker's catalogue beats a local
// one, and between codes of the same origin the one registered later survives (the later row on equal
// dates). The survivor is the candidate for the rest of the group.
QList<MergePair> PlanAutomaticMerge(const QList<DuplicateRow>& rows);

// The codes of one ISBN, oldest registration first: the pair "Juntar 2" proposes.
QStringList CodesOfIsbn(core::AppContext& ctx, const QString& isbn);

// The orphan list: codes that must disappear and the code that replaces each, in the table's order
// (rows without a replacement are left out).
QList<MergePair> OrphanCodes(core::AppContext& ctx);

}  // namespace zc::catalog
