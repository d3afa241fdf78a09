#pragma once
// The 44-digit access key of a fiscal document: check digit, validation, field extraction, building
// with a random numeric code, cutting and formatting.
//
// Layout (1-based): cUF 1-2, AAMM 3-6, CNPJ 7-20 (a CPF at 10-20 after three zeros), mod 21-22,
// serie 23-25, nNF 26-34, tpEmis 35, cNF 36-43, cDV 44.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <string_view>

namespace zc::fiscal::xml {

// Modulus-11 digit of the first 43 digits (weights 2 to 9 from the right; remainder 0 or 1 gives 0).
// Succeeds only when the text holds exactly 43 digits; with more the digit is still computed over the
// first 43.
bool AccessKeyCheckDigit(const QString& key, int& digit);
bool IsValidAccessKey(const QString& key);
bool IsValidYearMonth(const QString& AAMM);
bool IsValidUFCode(int code);
bool IsValidCNPJ(const QString& digits);
bool IsValidCPF(const QString& digits);
bool IsDigitsOnly(const QString& text);

QString ExtractModelFromAccessKey(const QString& key);
int ExtractSeriesFromAccessKey(const QString& key);
int ExtractEmissionTypeFromAccessKey(const QString& key);
QString ExtractIssuerDocumentFromAccessKey(const QString& key);
int ExtractCodeFromAccessKey(const QString& key);
int ExtractCheckDigitFromAccessKey(const QString& key);
int ExtractUFCodeFromAccessKey(const QString& key);

// Same rules under the names the DFe utilities use.
inline bool ValidateAccessKey(const QString& key) { return IsValidAccessKey(key); }
inline bool ValidateYearMonth(const QString& AAMM) { return IsValidYearMonth(AAMM); }

// Builds the key. A code of 0 or -1, or one equal to the note's number, is replaced by a random code
// from the system's cryptographic generator; below -1 the code is 0. With a site digit (0-9) the code
// takes 7 digits after it, otherwise 8.
QString BuildAccessKey(int cUF, const QDate& dataEmissao, const QString& CNPJCPF, int serie, int numero,
                       int tpEmis, int codigo, int modelo, int site = -1);
inline QString BuildAccessKey(int cUF, const QDateTime& dataEmissao, const QString& CNPJCPF, int serie,
                              int numero, int tpEmis, int codigo, int modelo, int site = -1)
{
    return BuildAccessKey(cUF, dataEmissao.date(), CNPJCPF, serie, numero, tpEmis, codigo, modelo, site);
}

// A numeric code of `length` digits (7 or 8) drawn from OpenSSL's RAND_bytes that differs from the note's
// number and from the forbidden codes (zero, repeated digits, ascending runs).
int RandomAccessKeyCode(int numero, int length = 8);
bool IsValidAccessKeyCode(int code, int numero, int length = 8);

// Digits in groups of four separated by one blank.
QString FormatAccessKey(const QString& key);

// Hot-path forms over bare ASCII digits.
int AccessKeyCheckDigitOf43(std::string_view digits43);
bool IsValidAccessKeyDigits(std::string_view digits44);

}  // namespace zc::fiscal::xml
