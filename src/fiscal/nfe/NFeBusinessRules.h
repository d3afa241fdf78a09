#pragma once
// The tax authority's rejection rules that can be decided from a note and the component's settings
// alone, checked before a note is sent (and, in the invoicing service's simulation mode, instead of
// sending it). Every broken rule gives one line: its rejection code and the authority's wording.

#include "fiscal/nfe/ConfiguracoesNFe.h"
#include "fiscal/xml/NFe.h"

#include <QDateTime>
#include <QString>

namespace zc::fiscal::nfe {

// Checks `nfe` against the rules, `agora` being the current wall-clock time of the emitter's state
// (the reception time is five minutes after it). `keyConcordante` says whether the access key agrees
// with the header fields (rule 502). `Erros` is replaced: empty when no rule is broken, otherwise
// "Erro(s) nas Regras de negócios da nota: " + nNF + CR LF and one line (ended with CR LF) per rule.
bool ValidarRegrasNFe(const zc::fiscal::xml::TNFe& nfe, const TConfiguracoesNFe& conf, const QDateTime& agora,
                      bool keyConcordante, QString& Erros);

}  // namespace zc::fiscal::nfe
