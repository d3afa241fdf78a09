#pragma once
// Tax codes and values of an order line: unit, NCM, origin, ICMS situation (CST or CSOSN), CFOP,
// ICMS, ICMS-ST, IPI, PIS and COFINS, computed from the line's product type, the company row and the
// document's context. Everything is read from TaxTables (loaded once); only a return line reads the
// earlier line it returns.

#include "orders/OrderTypes.h"
#include "orders/TaxTables.h"
#include "platform/db/Connection.h"

#include <QString>
#include <memory>
#include <optional>

namespace zc::orders {

// Outcomes of ComputeItemTaxes, as the callers list them.
inline const QString kTaxOk = QStringLiteral("OK");
inline const QString kTaxTpProd = QStringLiteral("TPPROD");
inline const QString kTaxCest = QStringLiteral("CEST");
inline const QString kTaxErro = QStringLiteral("ERRO");
// Nature of operation of a sale to a legal person in a free-trade-zone city.
inline const QString kZfmSaleNature = QStringLiteral("VENDA DE MERCADORIA ZFM");

// The party row facts the CFOP rules read.
struct PartyTaxFacts {
    QString codigo;
    QString estado;
    QString cidade;
    QString cgc;
};

// The document context passed by the order front ends.
struct ItemTaxContext {
    QString direction;       // "E" or "S"
    QString op;              // operation code
    bool partySimples = false;
    bool taxpayer = false;   // a legal person with a state registration other than empty or "ISENTO"
    QString manualCfop;
    QString use;             // "Comercial", "Consumo", "Imobilizado", "Mudança", "DevolucaoSAT"
    QString origin;          // "Direta", "Dev/Acerto", "Manual", "Importação", "XML" or empty
    QString personKind;      // "F" or "J"
    QString serie;
    QString tpnf;            // document type
    QString destUF;          // destination state; "EX" abroad
    PartyTaxFacts party;
};

class OrderItemTaxes {
public:
    explicit OrderItemTaxes(TaxTables& tables);
    ~OrderItemTaxes();

    // Computes the taxes of one line (its VALOR is the line value) and returns kTaxOk, kTaxTpProd,
    // kTaxCest or kTaxErro. A product type that does not exist gives kTaxTpProd. On kTaxErro the line
    // is left as it was.
    QString ComputeItemTaxes(AuxPed& line, const ItemTaxContext& ctx);
    // Works out once what depends only on the document (rates of the party's state, the operation's
    // CFOPs, the kind of document); ComputeItemTaxes(line) then taxes any number of lines with it.
    void PrepareContext(const ItemTaxContext& ctx);
    QString ComputeItemTaxes(AuxPed& line);

    QString ChooseCfop(const QString& op, const QString& personKind, const QString& destUF, bool stFlag,
                       bool taxpayer, const QString& use, const QString& nbook, const PartyTaxFacts& party);
    QString OwnImprintCfop(const QString& cfop, const QString& nbook);
    bool IsConsignedSaleProduct(const QString& nbook);
    // kind "Interna": the state's internal rate; any other: the interstate rate into it. An empty
    // state is the company's; a state missing from TABICMS gives 0.
    Percent IcmsRateForState(const QString& kind, const QString& state) const;
    // MVA of the product type for the destination; 0 for "EX" or an empty state; no value for a
    // state that has no MVA column.
    static std::optional<Percent> MvaForState(const TipoProdutoRow& tipo, const QString& destUF);
    QString ZfmSaleNature(const QString& op, const QString& personKind, const PartyTaxFacts& party) const;

    TaxTables& tables() { return m_t; }

private:
    struct EarlierLine;
    struct Prepared;
    std::optional<EarlierLine> readEarlierLine(int nreg, const QString& op);
    void prepareInto(Prepared& p, const ItemTaxContext& ctx) const;
    QString productCfop(const Prepared& p, QString cfop, const QString& nbook);
    const TipoProdutoRow* tipoProduto(const QString& code);
    TaxTables& m_t;
    std::unique_ptr<Prepared> m_prep;
    // Lines of one order share few product types: the last one found is kept.
    QString m_lastTypeCode;
    const TipoProdutoRow* m_lastType = nullptr;
    quint64 m_lastTypeGeneration = 0;
};

// The tax columns the save pipeline copies from an order line into the stored line row (movcli,
// movfor, movfil); REDICMS and the cost shares are not among them.
const QStringList& ItemTaxColumns();
// Appends the line's tax values as parameters ":un", ":ncm" ... named after ItemTaxColumns().
void CopyItemTaxesToMovement(const AuxPed& line, db::Params& row);

// Money arithmetic of the tax rules, exact on the four-decimal values.
// value x rate / 100, rounded to cents with halves to the even cent.
Money PercentOfRounded(Money value, Percent rate);
// value x (1 - rate / 100), kept to four decimals.
Money ReducedBy(Money value, Percent rate);
// value x num / den kept to four decimals (den must not be 0).
Money ScaledBy(Money value, int64_t num, int64_t den);

}  // namespace zc::orders
