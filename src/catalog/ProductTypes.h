#pragma once
// Product types (tipo_produto): the tax profile and price policy of the products of each type. Next
// free code, the save checks (completeness and the CEST rule of tax-substitution situations), the
// delete check, the tax-burden rates of a type from the ibpt table, and the mark-up applied to the
// products of a type.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace zc::db { class Connection; }
namespace zc::core { class AppContext; }

namespace zc::catalog {

// Columns of tipo_produto the register reads and writes.
const QStringList& ProductTypeColumns();
// The 27 state columns of the tax-substitution margins ("mva_ac" ...).
const QStringList& MvaColumns();

// Code lists of the record page: code and description.
using CodeList = QList<QPair<QString, QString>>;
const CodeList& CstIcmsList();
const CodeList& CsosnList();
const CodeList& CstIpiEntradaList();
const CodeList& CstIpiSaidaList();
const CodeList& CstPisCofinsSaidaList();
const CodeList& CstPisCofinsEntradaList();
const CodeList& OrigemList();

// 001 ... 099, then the next free number of the next leading digit.
QString NovoTpProd(db::Connection& db);

// The company's tax regime (empresa.crt of the session's branch); 3 is the normal regime.
int CompanyCrt(core::AppContext& ctx);
// Tax-substitution MVA tab: shown for the ICMS situations 10, 60 and 70.
bool ShowsMvaTab(const QString& cstnac);

// The save checks in their order; empty when the type may be saved. inserting: a new type, whose
// code must be free. crt: the company's regime.
QString ProductTypeProblem(db::Connection& db, const QVariantMap& rec, bool inserting, int crt, QString* field = nullptr);

// Writes the type (cadlocal "S"), and, when the type is not "L" and the point-of-sale register has
// rows, marks for the next stock file the branch's stock rows of its products with stock. One
// transaction.
void SaveProductType(core::AppContext& ctx, QVariantMap rec, bool inserting, const QString& oldCode);

// Number of products of the type.
int ProductsOfType(db::Connection& db, const QString& code);

// Fills the record's tax-burden data from the ibpt row of its NCM: name when empty, CEST when empty,
// federal rate by origin, state and municipal rates. False (record untouched) unless exactly one
// row has the NCM.
bool Atualiza_Aliq(db::Connection& db, QVariantMap& rec);

// New sale prices for the products of the type: list × (mark-up / 100 + 1) rounded to the decimals.
// Products whose price is locked by hand (flagpr) keep theirs. Returns the number changed.
int ApplyTypeMarkup(core::AppContext& ctx, const QString& code, double markup, int decimals);

}  // namespace zc::catalog
