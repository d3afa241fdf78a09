#pragma once
// The order in memory and the arithmetic that keeps its header totals in step with its lines.
// There is one engine (one order) per order front end; the header and lines are plain structs owned
// here. Header totals are always the sum of the contributions of the lines that are not excluded:
// adding, changing and removing a line each adjust every total, so the totals never count a line
// twice between two tax checks.

#include "orders/OrderTypes.h"

#include <QStringList>
#include <vector>

namespace zc::core { class AppContext; }

namespace zc::orders {

class OrderEngine {
public:
    // lineCounter: the program-wide running line number (the data module's vNint); the engine keeps
    // its own when none is given. It is not reset by a new order.
    explicit OrderEngine(core::AppContext& ctx, int* lineCounter = nullptr);

    core::AppContext& context() { return m_ctx; }
    AuxCtr& header() { return m_ctr; }
    const AuxCtr& header() const { return m_ctr; }
    // Every line in entry order, excluded ones ("E") included.
    std::vector<AuxPed>& lines() { return m_lines; }
    const std::vector<AuxPed>& lines() const { return m_lines; }
    int lineCounter() const { return *m_nint; }

    // The company setting EMPRESA.VLNF = "L": documents show list prices, so lines of product type
    // "L" count their list value in TOTALPROD and their discount in TOTALDESC. Read from the current
    // branch's company row by NewOrderHeader; settable for callers that already hold the row.
    bool listPriceDocuments() const { return m_listPriceDocs; }
    void setListPriceDocuments(bool on) { m_listPriceDocs = on; }
    void loadCompanySettings();

    // Header operations.
    void NewOrderHeader();
    // Replaces the header by a given one (the stored-order loader builds it).
    void setHeader(const AuxCtr& ctr) { m_ctr = ctr; }
    void SetOrderParty(const QString& op, const QString& party, const QString& partyKind, int entrega, int aluno,
                       const QString& instituicao, const QString& transp, const QString& vendedor);
    // tag "T" text, "I" integer, "F" number with a decimal comma; any other tag assigns nothing.
    // Throws OrderError on an unknown field name or a value that does not convert.
    void SetOrderHeaderField(const QString& field, const QString& value, const QString& tag);
    void SetOrderFiscalNumber(const QString& number, const QString& tpnf, const QString& serie, const QString& cpfCnpj);
    void SetOrderShippingData(const QString& transp, const QString& especie, const QString& peso,
                              const QStringList& obsLines, int volumes, bool recipientPays, const QString& npedcli,
                              const QString& rastreamento, const QString& pliq);
    // Header freight and other costs; TOTALOUTROS and TOTALNF follow the new values, so calling it
    // twice does not count the costs twice.
    void SetOrderFreightAndCosts(Money otherCosts, Money freight);

    // Totals.
    void ClearOrderTotals();
    void AddItemToOrderTotals(const AuxPed& line);
    void RemoveItemFromOrderTotals(const AuxPed& line);
    void ReplaceItemInOrderTotals(const AuxPed& previous, const AuxPed& current);
    // Clear, then add every line that is not excluded.
    void RebuildOrderTotals();

    // Lines.
    void ClearItems();
    // Appends an empty line with state "I"; the running line number moves on (as before an insert).
    AuxPed& InsertItem();
    // A line whose NINT is 0 takes the running number (as before a post).
    void PostItem(AuxPed& line);
    // Insert, fill from the given line, post and add to the totals; returns the line's index.
    int AddItem(const AuxPed& line);
    // Replaces a line and its contribution to the totals; the line becomes "A" unless it is excluded.
    void ChangeItem(int index, const AuxPed& changed);
    // Takes the line out of the totals and marks it excluded ("E"); it stays in the set.
    void RemoveItem(int index);
    // The lines that are not excluded (the "ST<>'E'" filter).
    std::vector<AuxPed*> activeLines();

    // Line value: quantity x unit price rounded to cents (halves to the even cent).
    static Money lineValue(Money prunit, int qtde);

private:
    struct Contribution;
    Contribution contributionOf(const AuxPed& line) const;
    void apply(const Contribution& c, int sign);

    core::AppContext& m_ctx;
    AuxCtr m_ctr;
    std::vector<AuxPed> m_lines;
    int m_ownCounter = 0;
    int* m_nint;
    bool m_listPriceDocs = false;
};

}  // namespace zc::orders
