#pragma once
// Small routines over web-shop and quote orders: the amount already paid for a web order, dropping an
// imported order that cannot be completed, marking quote items sent, the picked status of a web
// order, and the return flag of receivables of orders placed by the sales platform.

#include <QDate>
#include <QString>

namespace zc::core {

class AppContext;

// Sum of vlpgto of the party's instalments of the web order (nsite above 0), else of the quote document
// (ndocto) or of the order; then, when nothing is found, by document number, by launch date and payment
// form, and by the party's first web order of that day. 0 when nothing is found.
double SitePaymentTotal(AppContext& ctx, qint64 nsite, int nped, const QString& ndocto, const QDate& date,
                        const QString& fpg, const QString& cliforn);

// Deletes the pending header and quote lines of an imported order in one transaction and returns the
// message to show: kind "Cadastro" names a product missing from the catalogue, any other kind an error
// writing the item.
QString DropImportedOrder(AppContext& ctx, int nped, int position, const QString& product, const QString& kind);

// When any quote line of the order is not yet sent, marks all its lines sent (env 1, baixa "R").
void MarkQuoteItemsSent(AppContext& ctx, int nped);

// Sets the web status of a picked order (99 when its env is "F", else 97), asks for its upload
// (atualizar "S") and records the status in the site log with the note given. Nothing happens for an
// order that does not exist.
void SetOrderPickedStatus(AppContext& ctx, int nped, int nf, const QString& serie, const QString& tpnf);

// For the one installation whose code (base.codigo) is mercosInstallation: flags the receivable nreg
// (bdev 1) when it belongs to a web order placed by the sales platform (user "MERCOS"). Returns whether
// it was flagged. An empty installation code switches the routine off.
bool FlagMercosFinanceReturn(AppContext& ctx, int nreg, const QString& mercosInstallation);

}  // namespace zc::core
