#pragma once
// The inventory result tables: movest (fiscal and physical inventory), est_anual (annual inventory)
// and est_corte (cut-off position), one row per branch and product, and their per-party detail
// tables movest_csg and est_corte_csg. A computation builds its rows in memory and replaces the
// stored result of its branch in one transaction, so a failed or concurrent run never leaves a
// half-rebuilt result.

#include <QMap>
#include <QString>
#include <vector>

namespace zc::db {
class Connection;
}

namespace zc::stock {

namespace inv {
enum Col { SDANT, COMPRA, CONSIG, DEVCPR, DEVCSG, VENDA, EXAME, DEVVDA, DEVEXA, TRFE, TRFS, OUTE, OUTS, DISP, DOACAO, kCols };
}  // namespace inv
inline constexpr int kInvCols = inv::kCols;
extern const char* const kInvColNames[kInvCols];

struct PositionRow {
    QString filial, nbook, titulo, isbn1, ncm, editora, cnpj;
    int v[kInvCols] = {};
    double preco = 0;
    // Own stock: available, at the deposit and out on exam, less the goods of others held.
    int ownStock() const { return v[inv::DISP] + v[inv::OUTS] + v[inv::EXAME] - v[inv::CONSIG]; }
};

// Detail kinds: goods of ours held by a customer, goods of a supplier held by us.
inline const QString kDetailExame = QStringLiteral("1");
inline const QString kDetailConsig = QStringLiteral("2");

struct DetailRow {
    QString filial, nbook, op, cliforn, editora, cnpj;
    int qtde = 0;
};

// Detail rows keyed by branch, product, kind and party; add() sums onto the row of the key.
class DetailSet {
public:
    void add(const QString& filial, const QString& nbook, const QString& op, const QString& cliforn, const QString& editora,
             int qtde);
    void put(const DetailRow& r);
    const QMap<QString, DetailRow>& rows() const { return m_rows; }

private:
    QMap<QString, DetailRow> m_rows;
};

// Conditions on the stored rows: empty members do not restrict.
struct PositionScope {
    QString filial, editora, nbook;
};

// Table names, as code constants (never from input).
inline const QString kMovest = QStringLiteral("movest");
inline const QString kEstAnual = QStringLiteral("est_anual");
inline const QString kEstCorte = QStringLiteral("est_corte");
inline const QString kMovestCsg = QStringLiteral("movest_csg");
inline const QString kEstCorteCsg = QStringLiteral("est_corte_csg");

std::vector<PositionRow> ReadPositionRows(db::Connection& db, const QString& table, const PositionScope& scope);
std::vector<DetailRow> ReadDetailRows(db::Connection& db, const QString& table, const PositionScope& scope);

// Deletes the rows of the branch (every row when filial is empty) and writes the given ones. Runs
// inside the caller's transaction.
void ReplacePositionRows(db::Connection& db, const QString& table, const QString& filial, const std::vector<PositionRow>& rows);
// Same for a detail table; rows with a quantity of 0 or less are not written.
void ReplaceDetailRows(db::Connection& db, const QString& table, const QString& filial, const DetailSet& rows);

}  // namespace zc::stock
