#pragma once
// Register query, NFC-e security-code administration and document distribution of the local
// tax-authority server.

#include <QString>
#include <QStringList>

namespace sefaz {

// retConsCad for a ConsCad request: the registered CNPJ 11222333000181 (IE 111222333444) and the CPF
// 12345678909 are found; anything else is not registered (259).
QString ResponderCadastro(const QString& texto);
// retAdmCscNFCe: consult lists the codes, a new one is made, a known one is revoked (462 otherwise).
QString ResponderCSC(const QString& texto);
// retDistDFeInt: four documents by NSU (a note summary in gzip, an event summary in zlib, a processed
// cancellation event in a zip container, a denied processed note in gzip); by key, the summary of an
// authorised note. Mode "docruim" sends a docZip that is not Base64.
QString ResponderDistribuicao(const QString& texto, const QStringList& modos);

}  // namespace sefaz
