#pragma once
// Moving a web-shop order awaiting authorisation (stsite 1) on: authorised (card, 2) or received
// (bank slip, 3) with its lines reserved and its instalments posted; card refused (4); cancelled by
// the customer (10, reversal) or for lack of payment (5). Each change runs in ONE transaction with its
// status history row, and re-reads the order first, so an order another workstation already moved is
// left alone with a message.

#include "platform/types/Money.h"

#include <QDate>
#include <QString>

namespace zc::core {
class AppContext;
class Interaction;
}

namespace zc::web {

// The two bank-slip payment methods; every other method is a card.
bool IsSlipMethod(const QString& fpg);

class SiteOrderAuthoriser {
public:
    SiteOrderAuthoriser(core::AppContext& ctx, core::Interaction& ui);

    // Authorises the order with the typed authorisation (card) or slip number, booking on `date`.
    // A 16-digit card number is kept as its last four digits. False with message on a refusal or error.
    bool Autorizar(int nped, const QString& number, const QDate& date);
    // Card refused: status 4.
    bool NaoAutorizar(int nped);
    // byCustomer: status 10 with the reversal flag; otherwise status 5.
    bool Cancelar(int nped, bool byCustomer);

    // The customer pays another way before authorisation: new method, instalments, document,
    // complement and validity of the order, status 11. Refused for an order already authorised.
    bool TrocarPagamento(int nped, const QString& fpg, int parc, const QString& ndocto, const QString& complement,
                         const QString& validade);

    // The slip fee of the branch's site orders (empresa.vlbolsite).
    Money SlipFee();

    QString message;

private:
    core::AppContext& m_ctx;
    core::Interaction& m_ui;
};

}  // namespace zc::web
