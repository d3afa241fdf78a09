#pragma once
// Events (cancellation, correction letter) and number voiding of the local tax-authority server,
// and the parts of the server they share with the note services.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace sefaz {

QString Agora();
QString Tag(const QString& rx, const QString& texto);
void Registrar(const QString& linha);
bool ValidarEsquema(const QByteArray& msg, const QString& arquivo);
// 0 when the signature over the child `elemento` of the root holds; 297 digest differs, 298 otherwise.
int VerificarAssinatura(const QByteArray& documento, const char* elemento);
QString Cabecalho(int cStat, const QString& xMotivo);
// The authorisation of a key, when the server gave one.
bool NotaAutorizada(const QString& chave, QString& nProt, QDateTime& quando);
// Whether a number (CNPJ + model + series + number) was authorised.
bool NumeroUsado(const QString& emitenteNumero);

// retEnvEvento for an envEvento batch (`msg` is the batch, `modos` the address words: prazo=S sets the
// cancellation deadline in seconds, 24 hours by default).
QString ResponderEvento(const QString& texto, const QByteArray& msg, const QStringList& modos);
// retInutNFe for an inutNFe request.
QString ResponderInutilizacao(const QByteArray& msg);

}  // namespace sefaz
