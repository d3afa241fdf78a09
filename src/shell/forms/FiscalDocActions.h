#pragma once
// The menu entries of issued electronic fiscal documents (the query and actions screen in each of its
// modes, the transmission of NFC-e issued offline) and the offer of that transmission at start-up.

namespace zc::shell {

class TFrmPrincipal;

void RegisterFiscalDocActions(TFrmPrincipal& main);
// After the login: when this machine issues NFC-e and some wait since they were issued offline,
// offers to send them now.
void ChecaNFCeOffLine(TFrmPrincipal& main);

}  // namespace zc::shell
