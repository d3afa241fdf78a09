#pragma once
// Settlement links between item lines (baixa, qtbaixa, nregant) rebuilt first-in first-out from the
// settling lines: supplier lines (movfor) and customer lines (movcli) of products in a branch, up to a
// limit date. The walk runs in memory per product; only the lines whose marks changed are written.

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace zc::core {
class AppContext;
}

namespace zc::stock {

// The note of a symbolic return from an event: such documents move no stock.
inline const QString kSymbolicEventReturn = QStringLiteral("Retorno Simbólico de Evento");

// One item line with the columns of its header the linking reads.
struct MoveLine {
    int nreg = 0;
    int nped = 0;
    QDate dtped;
    int qtde = 0, qtbaixa = 0;
    QString baixa;
    int nregant = 0;
    QString op, opant, cliforn, obs, vendedor, cgr;
    int nf = 0, nfAnt = 0;
};

// The in-memory walks. Supplier lines must come ordered by cliforn, dtped, nped, nreg; customer lines
// by dtped, nped, nreg. sellerAccounts maps a seller code to the customer account that holds its goods.
void RepairSupplierLinks(std::vector<MoveLine>& lines);
void RepairCustomerLinks(std::vector<MoveLine>& lines, const QHash<QString, QString>& sellerAccounts);

// The full relink of goods held outside the store, over every date: supplier returns and purchases of
// consigned goods settle the consignments of the same supplier note, cancellations without a link
// find their line by party, operation and quantity, symbolic returns take one consignment each
// (supplier lines ordered by cliforn, nped, nreg); customer returns, sales and settlements of exam
// goods settle the exam shipments of the note they refer to (customer lines ordered by nped, nreg).
// A settling line that matches nothing keeps its link.
void RebuildConsignmentLinks(std::vector<MoveLine>& lines);
void RebuildExamLinks(std::vector<MoveLine>& lines);
int RelinkConsignments(core::AppContext& ctx, const QString& filial, const QString& nbook);
int RelinkExams(core::AppContext& ctx, const QString& filial, const QString& nbook);

// Loads the supplier and customer lines of the branch dated up to upTo (of one product when nbook is
// not empty), repairs their links and writes the changed marks. Runs inside the caller's transaction.
// Returns the number of lines written.
int RepairSettlementLinks(core::AppContext& ctx, const QString& filial, const QDate& upTo, const QString& nbook = {});

}  // namespace zc::stock
