#pragma once
// What the order front ends share once an order is saved with its fiscal number linked: the note sent
// through the invoicing service with the answer recorded, and for an authorised note the DANFE and
// the e-mail of the XML and PDF to the customer. A refusal is shown with the reason; the order stays
// saved and is followed up among the notes not authorised.

#include "invoicing/FrmNFE.h"
#include "orders/FiscalLink.h"
#include "orders/OrderTypes.h"

#include <QString>

class QWidget;

namespace zc::core { class AppContext; }

namespace zc::orders {

struct SavedNote {
    int nped = 0;
    QString tipo;        // "NE" or "NC"
    QString xml;         // the note's file
    QString op, nf, serie;
    QString documento;   // "NFe" or "NFCe", as the messages name it
    const AuxCtr& header;
};

// What an order front end holds beside the header for its note: the operation, nature and CFOP,
// the party, the note's observations, the payment method and the number of instalments.
struct NoteFormValues {
    QString op, natop, cfop, party, obsNF, fpg;
    int parcelas = 1;
};

// The arguments of the note builder from the order header and the form's values, for document type
// tipo, order nped and number nf of series serie.
invoicing::CriarXMLArgs NoteArgs(core::AppContext& ctx, const AuxCtr& h, const QString& tipo, int nped, const QString& nf,
                                 const QString& serie, const NoteFormValues& form);

// The link of the note's number to the saved order (status 9 until the answer), for LinkFiscalNumber.
LinkArgs NoteLinkArgs(core::AppContext& ctx, const SavedNote& note, const QString& cfop, const QString& natop,
                      const QString& uf, const QString& fj);

// True when the note was authorised (or, for an NFC-e, issued offline).
bool SendSavedNote(core::AppContext& ctx, QWidget* parent, invoicing::TFrmNFE& nfe, const SavedNote& note);

}  // namespace zc::orders
