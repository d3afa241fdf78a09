#pragma once
// Before a consumer document (NFC-e or CF-e SAT) is issued: asks whether the buyer's CPF/CNPJ goes on
// it and leaves the answer in the session's CPFCupom for the document builder.

#include <QString>

class QWidget;

namespace zc::core { class AppContext; }

namespace zc::orders {

class TFrmCPFCupom;

// The dialog of the question for the party (a customer code) and documentWord ("NFCe" or "SAT"): the
// question "Informar CPF/CNPJ no " + documentWord + "?", and for any party but the anonymous consumer
// "000001" its name and its CPF/CNPJ reduced to digits. The caller owns it.
TFrmCPFCupom* BuyerTaxIdDialog(core::AppContext& ctx, const QString& party, const QString& documentWord,
                               QWidget* parent = nullptr);

// Shows the dialog modally; "&Sim" (a valid or empty number) sets the session's CPFCupom to the typed
// number and returns true; "&Não" leaves CPFCupom as it was and returns false.
bool AskBuyerTaxId(core::AppContext& ctx, const QString& party, const QString& documentWord, QWidget* parent = nullptr);

}  // namespace zc::orders
