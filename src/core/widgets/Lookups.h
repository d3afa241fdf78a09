#pragma once
// The lookup fields of the common records. Each names its table and columns, nothing more; the
// table is a parameter so tests (and installations with views) can point elsewhere.

#include "core/widgets/LookupField.h"

namespace zc::core {

// A party of `cliforn` of one kind: "C" customer, "F" supplier or publisher, "X" branch.
class PartyLookup : public LookupField {
    Q_OBJECT
public:
    PartyLookup(db::Connection& conn, const QString& tipo, QWidget* parent = nullptr,
                const QString& table = QStringLiteral("cliforn"));
};

// A branch: a party of kind "X".
class BranchLookup : public PartyLookup {
    Q_OBJECT
public:
    explicit BranchLookup(db::Connection& conn, QWidget* parent = nullptr, const QString& table = QStringLiteral("cliforn"))
        : PartyLookup(conn, QStringLiteral("X"), parent, table) {}
};

// A product of `livros` by `nbook`, named by its title.
class ProductLookup : public LookupField {
    Q_OBJECT
public:
    explicit ProductLookup(db::Connection& conn, QWidget* parent = nullptr, const QString& table = QStringLiteral("livros"));
};

// A seller of `vendedor`.
class SellerLookup : public LookupField {
    Q_OBJECT
public:
    explicit SellerLookup(db::Connection& conn, QWidget* parent = nullptr, const QString& table = QStringLiteral("vendedor"));
};

// A code table (`codigo`, `nome`): sections, specialties, banks, statuses, customer types...
class CodeTableLookup : public LookupField {
    Q_OBJECT
public:
    CodeTableLookup(db::Connection& conn, const QString& table, const QString& title, QWidget* parent = nullptr,
                    int codeWidth = 3);
};

}  // namespace zc::core
