#pragma once
// Utilities every fiscal document of the component shares: validators of the identification numbers
// that appear in an NF-e, signature support, the technical-responsible hash and small text helpers.
// The access-key routines are in AccessKey.h, the document validators in DocumentValidators.h.

#include <QDate>
#include <QString>
#include <cstdint>

namespace zc::fiscal::xml {

// Digest kinds of the security layer.
enum TSSLDgst : uint8_t { dgstMD5, dgstSHA1, dgstSHA256, dgstSHA512 };

// Nine digits in three groups of three joined by dots ("000.000.123").
QString FormatDocumentNumber(const QString& numero);

// "Current year" defaults to the workstation's date; tests pass their own.
bool ValidateExportRegistrationNumber(const QString& nRE, const QDate& today = QDate::currentDate());
bool ValidateDrawbackNumber(const QString& nDraw, const QDate& today = QDate::currentDate());
bool ValidateRecopiNumber(const QString& nRECOPI);
bool ValidateNVE(const QString& NVE);
// 1 listed country code, 0 passes the modulus-11 test, -1 invalid.
int CheckCountryCode(int cPais);
bool IsValidUF(const QString& UF);
bool ValidateMunicipalityCode(int cMun);
bool ValidateStateRegistration(const QString& IE, const QString& UF);
// A text that is not a SUFRAMA number (letters among its first nine characters) is invalid.
bool ValidateSuframa(const QString& suframa);
bool IsValidCNPJorCPF(const QString& documento);
bool IsValidGTIN(const QString& GTIN);
bool IsValidGTINPrefix(const QString& GTIN);
bool IsValidReferencedNFModel(int modelo, double versaoLayout);
bool IsServiceListCode(int codigo);

// Signature support.
bool XmlIsSigned(const QString& xml);
QString BuildSignatureTemplate(const QString& URI, bool comCertificado, const QString& signatureAttributes,
                               const QString& signatureValueAttributes, TSSLDgst digest = dgstSHA1);
// Raises VEZIzURiZozuvoduv when the attribute value has no quotes.
QString ExtractSignatureURI(const QString& xml, const QString& elemento = QString(),
                            const QString& atributo = QString());
QString ExtractGroupWithNamespace(const QString& xml, const QString& grupo, const QString& namespaceURI);

// Base64 of the SHA-1 of the CSRT followed by the access key (28 characters).
QString ComputeCsrtHash(const QString& CSRT, const QString& chave);

// A street number of one or two digits gets leading zeros to three when `ajustar` is set.
QString PadCodeTo3Digits(bool ajustar, const QString& texto);

}  // namespace zc::fiscal::xml
