#pragma once
// Validators of the identification numbers of fiscal documents: CNPJ, CPF, state registration (all
// 27 states) and GTIN. Each answers with an error text in Portuguese, empty when the number is valid.

#include <QString>
#include <QStringView>
#include <string_view>

namespace zc::fiscal::xml {

// The digits of a text, everything else dropped.
QString OnlyNumber(QStringView text);

QString ValidarCNPJ(const QString& CNPJ);
QString ValidarCPF(const QString& CPF);
// CNPJ when the digits number more than 11, else CPF.
QString ValidarCNPJouCPF(const QString& documento);
// State registration of a state (two-letter abbreviation). "ISENTO" is accepted for every state.
QString ValidarIE(const QString& IE, const QString& UF);
// GTIN-8, 12, 13 or 14 with its check digit.
QString ValidarGTIN(const QString& GTIN);
// The GS1 prefix of a GTIN is one that identifies traded goods (not restricted or coupon ranges).
QString ValidarPrefixoGTIN(const QString& GTIN);

// Check digits over bare digits (exactly 14 / 11 ASCII digits), for hot paths.
bool CnpjDigitsValid(std::string_view d14);
bool CpfDigitsValid(std::string_view d11);

}  // namespace zc::fiscal::xml
