#pragma once
// Stored orders and documents loaded back into the order in memory, for copies, re-issues, returns,
// later invoices and audits. A mode text chosen by the caller says what is carried over: "Copia" and
// "Lista" start new lines, "EstornaNFe" reverses quantities and values, "NFeSubst" replaces consumer
// documents, "TrocaNF", "NFPosImportação" and "EstornaNFe" keep the stored fiscal values.

#include "orders/OrderItemTaxes.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <optional>

namespace zc::core { class AppContext; class Interaction; }

namespace zc::orders {

class OrderEngine;

// Loads the header of order nped from "CTR" or "CTRPED" into the engine's header. On failure shows
// "Erro ao incluir o cabeçalho do pedido" and returns false.
bool CopyOrderHeader(OrderEngine& order, const QString& op, const QString& table, int nped, const QString& mode,
                     core::Interaction* ui);

// The caller's query of stored lines (the loader reads its columns by name) with its bound values.
struct StoredLinesQuery {
    QString sql;
    db::Params params;
};

struct LoadItemsOptions {
    QString op;                // operation of the new document
    QString lineState = QStringLiteral("I");  // "I" or "A" for every loaded line
    bool keepPrices = false;
    QString lineTable;         // stored line table, for the earlier-document reference and type write-back
    QString mode;
    QString partyState;        // state of the document's party ("EX" abroad)
};

// Appends the stored lines to the order and adds them to the totals. Returns true when a report of
// products whose price rose was shown. Product types are read from tables.
bool LoadOrderItems(OrderEngine& order, TaxTables& tables, const StoredLinesQuery& source,
                    const LoadItemsOptions& options, core::Interaction* ui);

// The fiscal note of the earlier order a return line refers to.
struct ReferencedNote {
    int nped = 0;              // earlier order
    int nf = 0;
    QString serie, tpnf, es, cliforn, filial;
    QString xml;               // access key of the note
    QDate dtemissao;
    QString cgc, nome;         // of the note's party
};
// Found only when the earlier order has a note number and exactly one note row of the branch matches.
std::optional<ReferencedNote> FindReferencedFiscalNote(db::Connection& db, const QString& filial, const QString& op,
                                                       int nregAnt);

// Recomputes the taxes of the stored lines of an issued order and of every order on the same note,
// in one transaction; a failure rolls back and reaches the caller.
void RecomputeStoredOrderTaxes(core::AppContext& ctx, int nped);

}  // namespace zc::orders
