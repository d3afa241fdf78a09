#pragma once
// Check digits: the modulo-11 and modulo-10 digits of bank slip numbers and fiscal access keys, the
// taxpayer numbers CPF (persons, 11 digits) and CNPJ (companies, 14 digits), ISBN-10 and the GTIN
// digit of EAN-13, UPC-A and GTIN-14. Digits are read from the right unless said otherwise.
//
// The routines that turn characters into numbers one by one (Mod10CheckDigit, Mod11Remainder,
// Mod11AlternateDigit, EanCheckDigit, CompleteIsbn10, CompleteEan13) throw std::invalid_argument with
// a Portuguese message on a character that is not a digit. The validators never throw: anything that
// is not a well-formed number is simply not valid.

#include <QChar>
#include <QString>
#include <QStringView>

namespace zc::core {

inline const QString kMsgTipoIncompativelCnpjCpf = QStringLiteral("Tipo (Física/Jurídica) incompatível com CNPJ/CPF");
inline const QString kMsgCnpjCpfInvalido = QStringLiteral("CNPJ/CPF inválido");

int DigitValue(QChar c);   // code minus the code of "0"
QChar DigitChar(int value);

// Weights 2..9 and again 2 from the right; r = sum mod 11; "0" for r 0 or 1, else 11 - r. Also the
// check digit of the NF-e access key. Other characters count as their code minus the code of "0"
// (which is also how letters weigh in the alphanumeric CNPJ).
QChar Mod11CheckDigit(QStringView digits);
// Weights 2, 3, 4 ... growing from the right without wrapping; same reduction (the CPF digit).
QChar Mod11PositionalDigit(QStringView digits);
// Weights 2 up to highestWeight, then 2 again; raw: "sum mod 11", else "11 - r" or "0" for r 0 and 1.
QString Mod11Remainder(QStringView digits, int highestWeight, bool raw);
// Weights 2, 1, 2, 1 ... from the right; the digits of the products are summed; "0" or 10 - sum mod 10.
QString Mod10CheckDigit(QStringView digits);
// Check digit of the slip number of bank 341, by the bank's published rule: the modulo-10 digit above.
QChar Mod11AlternateDigit(QStringView digits);

// The two check digits of the first 12 CNPJ digits / the first 9 CPF digits.
QString CnpjCheckDigits(QStringView first12);
QString CpfCheckDigits(QStringView first9);
// Exactly 14 (11) decimal digits whose last two are their check digits. No allocation.
bool IsCnpjValid(QStringView cnpj);
bool IsCpfValid(QStringView cpf);

// The check the registers and the counter do before a document is issued. An empty number and any
// number of a party abroad (state "EX") are valid. Otherwise the digits of the number must form a CPF
// or CNPJ that matches the person type ("F" or "J"). On failure, *message (when given) receives
// kMsgTipoIncompativelCnpjCpf or kMsgCnpjCpfInvalido for the caller to show.
bool ValidateCnpjCpf(QStringView personType, QStringView number, QStringView state, QString* message = nullptr);

// The digits punctuated: 11 as 999.999.999-99, 14 as 99.999.999/9999-99, any other count unpunctuated.
QString FormatCnpjCpf(QStringView text);
// The trimmed text punctuated the same way when it has 11 or 14 characters (taken as they are).
QString PunctuateCnpjCpf(const QString& text);

// Ten characters whose tenth is the ISBN-10 check character of the first nine ("X" for ten; a
// lower-case x is not accepted).
bool IsIsbn10Valid(QStringView text);
// The first nine characters of the trimmed text followed by their ISBN-10 check character; a trimmed
// text shorter than nine characters comes back unchanged.
QString CompleteIsbn10(const QString& text);
// The GTIN check digit of a code of 12 (UPC-A), 13 (EAN-13) or 14 (GTIN-14) characters that include
// the check position. Other lengths throw.
QString EanCheckDigit(QStringView code);
bool IsEanValid(QStringView code);
// The first twelve characters of the trimmed text followed by their EAN-13 check digit; a trimmed text
// shorter than twelve characters comes back unchanged. "978" + an ISBN-10 gives its EAN-13.
QString CompleteEan13(const QString& text);

}  // namespace zc::core
