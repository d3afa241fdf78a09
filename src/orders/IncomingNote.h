#pragma once
// The header of an incoming document typed in "Dados da Nota Fiscal": a purchase, a consignment
// received, the settlement of a consignment, a customer's sale or exam return, a transfer entry, a
// deposit return or a complementary value note. The header is checked, the earlier documents its
// lines may settle are loaded, and the counter form takes it over.

#include "core/WorkSets.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QList>
#include <QString>

namespace zc::core { class AppContext; }

namespace zc::orders {

// The operation code of an incoming mode word ("Compra" "6", "Consignação" "5", "Compra Csg" "M",
// "Dev.Venda" "4", "Dev.Exame" "3", "DevSimbCsg" "T", "Trf Entrada" and every word beginning "Ret"
// "A", "Entrada" "B", "Complementar" "U"); empty for any other word.
QString IncomingOperationCode(const QString& modeWord);

// The party the header names: "Fornecedor", "Cliente" or "Filial".
QString IncomingPartyTitle(const QString& modeWord);

// Purchase kinds ("TpCompra"), in their order.
enum class PurchaseKind { None = -1, Compra = 0, Vale, Posterior, Simbolica };

struct IncomingNoteInput {
    QString modeWord, opCode, partyTitle, heading;
    QString party;                 // code typed or picked
    QString partyCgc;              // CNPJ/CPF of that party (empty when unknown)
    QString numnf, serie, tpnf = QStringLiteral("NE"), chave, xmlFile;
    QDate dtEmissao, serverDate;
    Money baseIcms, icms, baseIcmsSt, icmsSt, ipi, frete, seguro, acess, produtos, desconto, total;
    bool purchaseKindShown = false;
    PurchaseKind purchaseKind = PurchaseKind::None;
    QString nfRef, pedRef;         // referenced note and order
    bool nfRefShown = false;       // the referenced-note field is part of this mode's header
    bool todas = false;
    QList<int> notasReferenciadas; // notes the XML refers to (symbolic exam returns)
    QString xmlCnpj;               // CNPJ/CPF of the XML's issuer
    QString filial;
};

// An NF-e access key: 44 digits whose last is the modulo-11 check digit of the other 43.
bool ChaveValida(const QString& key);

// The note total the header shows: products - discount + freight + IPI + other costs + insurance.
Money IncomingNoteTotal(const IncomingNoteInput& in);

// The first check that refuses the header, as its message; empty when the header may go on. Reads the
// database for the duplicate-note check. A key typed without an XML file replaces the number by the one
// it carries (numnf is updated).
QString CheckIncomingNote(core::AppContext& ctx, IncomingNoteInput& in);

// The origin of the note the counter form records: "Dev/Acerto" for the returns and settlements,
// "Importação" for a purchase from abroad, "Direta" for a note of 1.00 or less, else "Manual".
QString IncomingNoteOrigin(const QString& opCode, const QString& partyState, Money total);

// The main form's mode word for a purchase kind: "Vale/Compra", "NFP Compra", "Compra Simb", or the
// mode word itself.
QString IncomingModeWord(const QString& modeWord, PurchaseKind kind);

}  // namespace zc::orders
