#pragma once
// "Troca de Vendedor": moves a stored sale or sale return to another seller, with its instalments, the
// documents that settled its items and, for a credit sale, the exam goods it consumed. The whole change
// is one transaction: a refusal or a database error leaves every table as it was.

#include "platform/types/Money.h"

#include <QDateTime>
#include <QString>

namespace zc::core {
class AppContext;
class Interaction;
}

namespace zc::parties {

struct SellerChangeOrder {
    int nped = 0;
    QString op, vendedor, nomeVend, cliforn, nomeCli, instituicao, nomeInst;
    Money vlped;
    double comissao = 0;
    QDateTime dtDocto;
    bool creditSale() const { return op == QLatin1String("N"); }
};

// The order as the form shows it. Throws core::UserMessageError with "Número de Pedido inválido",
// "Pedido não encontrado" or "Este pedido não é uma Venda ou Devolução".
SellerChangeOrder LoadSellerChangeOrder(core::AppContext& ctx, const QString& number);

struct SellerChange {
    int nped = 0;
    QString vendedor;       // the new seller
    double comissao = 0;    // rate written into the order and its instalments
    QString instituicao;    // school of the order
    QDateTime dtDocto;      // date of the sale
};

inline const QString kTrocaVendedorCaption = QStringLiteral("Troca de Vendedor");

// Performs the change. False when the new seller does not hold a credit sale's goods on exam (after
// the check's message, caption "Troca de Vendedor"); throws core::UserMessageError for missing
// fields or goods that cannot be moved, and db::DbError for a database failure, with nothing written.
bool ApplySellerChange(core::AppContext& ctx, core::Interaction& ui, const SellerChange& change);

}  // namespace zc::parties
