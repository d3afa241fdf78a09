#pragma once
// The tables the item tax computation reads, loaded once per order (or once per audit) so that
// taxing the lines never goes back to the database per line: the company row of the branch, the
// product types (tax profiles), the ICMS rates per state, the operation table, the free-trade-zone
// cities, the own imprints, and the few facts of the order's products (publisher, consigned stock).

#include "orders/OrderTypes.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace zc::db { class Connection; }

namespace zc::orders {

// The 27 states that have an MVA column in TIPO_PRODUTO (MVA_AC ... MVA_TO), in column order.
inline constexpr std::array<const char*, 27> kMvaStates = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO",
                                                          "MA", "MG", "MS", "MT", "PA", "PB", "PE", "PI", "PR",
                                                          "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
// Index of a state in kMvaStates, -1 when it has no MVA column.
int MvaStateIndex(QStringView uf);

struct EmpresaTaxRow {
    QString FILIAL, ESTADO, CGC, VLNF;
    int CRT = 0;
    bool PRVDICMS = false;
    bool normalRegime() const { return CRT == 3; }
};

struct TipoProdutoRow {
    QString CODIGO, NOME, CLASSFISC, CSTNAC, CSOSN, UN;
    QString NCM;               // CLASSFISC without its punctuation, as the line's 8-digit NCM
    QString ORIGEM;            // origin code as text; empty when the column is null
    Percent ICMS, REDICMS, IPI, PIS, COFINS;
    double ST = 0;             // above 0: goods under ICMS-ST
    QString CSTIPIS, CSTIPIE, CSTPIS, CSTCOFINS, CSTPISE, CSTCOFINSE, CEST;
    std::array<Percent, 27> MVA{};  // by kMvaStates
};

struct TabIcmsRow {
    QString CODIGO, NOME;
    Percent ALIQ;     // interstate rate into the state
    Percent ALIQINT;  // internal rate of the state
};

struct TpopRow {
    QString CODIGO, NOME, ESTADO, FORA, EXTERIOR, ES, ISENTOPF, STESTADO, STFORA;
};

struct ProductTaxFacts {
    bool found = false;       // the product exists in livros
    QString publisher;
    bool consigned = false;   // consigned stock covers at least all other stock of the branch
};

class TaxTables {
public:
    TaxTables() = default;
    // Loads every table for the branch's company row. The connection is kept for product facts
    // that were not preloaded.
    static TaxTables load(db::Connection& db, const QString& filial);

    const EmpresaTaxRow& empresa() const { return m_empresa; }
    void setEmpresa(const EmpresaTaxRow& e) { m_empresa = e; }

    const TipoProdutoRow* tipoProduto(const QString& code) const;
    // NCM is derived from CLASSFISC when it is empty.
    void addTipoProduto(TipoProdutoRow row);

    const TabIcmsRow* tabIcms(const QString& uf) const;
    void addTabIcms(const TabIcmsRow& row) { m_tabicms.insert(row.CODIGO, row); }

    const TpopRow* tpop(const QString& op) const;
    void addTpop(const TpopRow& row) { m_tpop.insert(row.CODIGO, row); }

    bool isZfmCity(const QString& city) const { return m_zfm.contains(city); }
    void addZfmCity(const QString& city) { m_zfm.insert(city); }

    bool hasSelos() const { return !m_selos.isEmpty(); }
    bool isSelo(const QString& publisher) const { return m_selos.contains(publisher); }
    void addSelo(const QString& code) { m_selos.insert(code); }

    // Reads publisher and consigned stock of the given products in one pass per batch.
    void preloadProducts(const QStringList& nbooks);
    // Facts of a product; one that was not preloaded is read (and kept) on first use.
    const ProductTaxFacts& product(const QString& nbook);
    void setProduct(const QString& nbook, const ProductTaxFacts& facts) { m_products.insert(nbook, facts); }

    db::Connection* connection() const { return m_db; }
    const QString& filial() const { return m_filial; }

private:
    db::Connection* m_db = nullptr;
    QString m_filial;
    EmpresaTaxRow m_empresa;
    QHash<QString, TipoProdutoRow> m_tipos;
    QHash<QString, TabIcmsRow> m_tabicms;
    QHash<QString, TpopRow> m_tpop;
    QSet<QString> m_zfm;
    QSet<QString> m_selos;
    QHash<QString, ProductTaxFacts> m_products;
    ProductTaxFacts m_none;
};

}  // namespace zc::orders
