#pragma once
// The save of a firm order (a sale, a purchase, a return, a transfer, an exam shipment, a stock entry
// or exit): in ONE transaction the order number is taken, the header written, then the lines with
// their stock counters, export data, price differences, the settlement of earlier operations,
// reservations, receivables and cash entries, the seller's commission and the party's credit. Any
// failure rolls everything back and names the step that failed.

#include "core/StatementCache.h"
#include "orders/OrderEngine.h"
#include "orders/OrderToSave.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>

namespace zc::core {
class AppContext;
class Interaction;
}

namespace zc::orders {

// Step names shown when a step fails.
namespace SaveStep {
inline const QString Begin = QStringLiteral("INÍCIO DA GRAVAÇÃO");
inline const QString Header = QStringLiteral("CABEÇALHO DO PEDIDO");
inline const QString Items = QStringLiteral("ÍTENS DO PEDIDO");
inline const QString ItemPrefix = QStringLiteral("ITEM DO PEDIDO - ");
inline const QString Export = QStringLiteral("DADOS DA NOTA DE EXPORTAÇÃO");
inline const QString PriceDiff = QStringLiteral("DIFERENÇA NO PEDIDO");
inline const QString Previous = QStringLiteral("PEDIDO COM OPERAÇÃO ANTERIOR");
inline const QString Reservation = QStringLiteral("RESERVA DO PEDIDO");
inline const QString Finance = QStringLiteral("FINANCEIRO DO PEDIDO");
inline const QString Commission = QStringLiteral("COMISSÃO DO VENDEDOR DO PEDIDO");
inline const QString Credit = QStringLiteral("CRÉDITO CLIENTE/FORNECEDOR");
inline const QString Commit = QStringLiteral("CONFIRMAÇÃO DA GRAVAÇÃO (COMMIT)");
}  // namespace SaveStep

inline const QString kSaveFailedPrefix = QStringLiteral("Não foi possível gravar o pedido na operação: ");

// The message of a save that failed at step: the prefix, the step and what to do (wait and save again
// when another workstation held the rows past the lock timeout, otherwise check the data).
QString SaveFailureMessage(const db::Connection& db, const std::exception& e, const QString& step);

struct SaveOrderArgs {
    QString op;                  // operation code
    QString cfop, natop;         // written to the header of codes B and C and of the deposit party
    QString lineTable;           // movcli, movfor or movfil
    QString ufEmbarq, locEmbarq; // export state and place of shipment
    bool autorizado = false;     // paid in full earlier by a down payment: one cash entry
    bool lateLink = true;        // the NF-e/NFC-e number is linked after the save
    double cambio = 1;           // exchange rate of a purchase in a foreign currency
};

class OrderSaver {
public:
    OrderSaver(core::AppContext& ctx, core::Interaction& ui);

    // Saves the order; true when committed. On success vNPED (here and in the session) holds the new
    // order number; on failure it is 0, nothing of the order remains and failedStep names the step.
    bool SaveOrder(OrderToSave& order, const SaveOrderArgs& args);
    // The order of an engine with its active lines.
    bool SaveOrder(OrderEngine& engine, const core::AxPgto& payments, const SaveOrderArgs& args,
                   const QList<ImportDeclaration>& importDeclarations = {});

    int vNPED = 0;
    QString failedStep;
    QString lastMessage;

    // The installation synchronises its stock with the RAWE portal (the data module's TemSincRawe):
    // the stock marks then include RAWE, and transfers out of the head office give the product its
    // marketplace row.
    bool temSincRawe = false;

    // Runs inside the transaction once the header row exists (the fiscal document is built here from
    // the order number); an exception from it fails the header step.
    std::function<void(int nped)> onNumbered;
    // Called after each step has done its work, with the step's name ("ITEM DO PEDIDO - " + product for
    // each line). Tests throw from it to fail a step, or stop the process there.
    std::function<void(const QString& step)> afterStep;

private:
    void reach(const QString& step);
    core::AppContext& m_ctx;
    core::Interaction& m_ui;
    core::StatementCache m_cache;
    // The portal columns of the stock marks, read on the first save as the data module reads them once.
    std::optional<QStringList> m_portals;
    bool m_portalsWithRawe = false;
};

}  // namespace zc::orders
