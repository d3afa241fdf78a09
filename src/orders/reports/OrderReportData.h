#pragma once
// What the order print layouts show: the header block (party, dates, delivery, totals, observations)
// and the lines as a row set bound by column name. The service reads a stored order (firm order with
// its customer, supplier or branch lines; quote; reservation) or takes the in-memory lines of the
// counter form, and adds per line what the layouts look up (shelf location, quote description,
// author and publisher name).
//
// Line columns: NBOOK, ISBN, TITULO, SHORTN, PRLISTA, PRUNIT, QTDE, DESCONTO, VALOR, QTSEP, LOCAL,
// DESCRICAO, AUTOR, EDITORA.

#include "orders/OrderTypes.h"
#include "platform/report/RowSet.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace zc::core { class AppContext; }

namespace zc::orders {

struct OrderReportData {
    QString titulo;           // mode word + " Nº: " + number ("Nº: " + number on the picking list)
    QString nf;               // fiscal number text; empty when there is none
    QDate dtEmissao;
    QString codigo, nome, contato, tel, fax, cgc;
    QString endereco;         // party address line
    QString entrega;          // delivery address; empty: none
    QString vendedor;         // seller name (picking list)
    QString transp;           // carrier (picking list)
    Money tbruto;             // products total
    Money toutros;            // freight and other costs
    Money tnf;                // order total
    QStringList memo;         // observation lines
    bool impLocalizador = false;  // base.imp_localizador: shelf locations instead of publishers
    report::RowSet lines;
};

enum class StoredOrder { Firm, Quote, Reservation };

class OrderReportService {
public:
    explicit OrderReportService(core::AppContext& ctx);

    // A stored order by number; nullopt when there is no such header. The title is the mode word
    // ("Pedido", "Orçamento", "Venda"...) followed by " Nº: " and the number.
    std::optional<OrderReportData> load(StoredOrder kind, int nped, const QString& modeWord);
    // The picking list of a saved quote: its open lines with their quantities to separate.
    std::optional<OrderReportData> loadPickingList(int nped);

    // The in-memory lines of an order (excluded lines left out), with the lookups filled in.
    report::RowSet lines(const std::vector<AuxPed>& items);
    static QStringList lineColumns();

    // The quote description of a product: title, then edition + " Ed", then the year.
    static QString quoteDescription(const QString& title, const QString& edition, const QString& year);

private:
    void fillParty(OrderReportData& d, const QString& tipo, const QString& code);
    void fillDelivery(OrderReportData& d, const QVariant& entrega);
    void addLookups(report::RowSet& rows);
    void finishTotals(OrderReportData& d);
    bool impLocalizador();

    core::AppContext& m_ctx;
};

}  // namespace zc::orders
