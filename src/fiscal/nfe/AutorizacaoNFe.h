#pragma once
// One call for the issuing road: a signed NF-e or NFC-e goes to the tax authority and the outcome
// comes back as values, never as an exception. The note is checked first (its signature must still
// hold and it must pass the schema), so a text changed after signing is never sent. When the send
// ends without an answer (connection dropped, time-out) the key is consulted once, so a note the
// authority did authorise is recovered with its protocol instead of being sent twice.

#include "fiscal/nfe/RIRiNFe.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace zc::fiscal::nfe {

struct TResultadoAutorizacao {
    bool Autorizada = false;   // protocol 100 or 150
    bool Enviada = false;      // the note reached the authority (a reply or a consult says so)
    bool Recuperada = false;   // the authorisation came from the consult after a lost reply
    int cStat = 0;             // the note's status (0 when none was read)
    QString xMotivo;           // the authority's text for the note
    QString nProt;
    QDateTime dhRecbto;
    QString Chave;
    QByteArray XMLProcessado;  // nfeProc when authorised
    QString Erro;              // why it was not authorised (refusal, transport failure, lock)
};

// `componente` must be configured (certificate, state, environment, model, service table). Its
// notes container is emptied and left holding the note. NFC-e goes synchronously, NF-e by receipt
// unless `sincrono` is set.
TResultadoAutorizacao AutorizarNFe(TRIRiNFe& componente, const QByteArray& xmlAssinado, const QString& lote,
                                   bool sincrono = false);

}  // namespace zc::fiscal::nfe
