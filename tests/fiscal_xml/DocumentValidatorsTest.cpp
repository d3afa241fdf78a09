/*
 * Tests the Brazilian document validators for CNPJ, CPF, state registration (IE) and GTIN. Each
 * validator returns an empty string when it accepts the input and a Portuguese message when it
 * refuses it, so the tests compare the exact text. Cases sit in tables and run in loops, and
 * SCOPED_TRACE adds the input to any failure report.
 */
#include "fiscal/xml/DocumentValidators.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace zc::fiscal::xml;

TEST(DocumentValidatorsTest, CnpjAndCpf)
{
    // An empty error means the input must be accepted. A formatted CNPJ with dots, slash and dash
    // passes while a letter is refused, so punctuation is allowed but other characters are not.
    // The all-zero CNPJ has a weighted sum of zero, so its check digits would match, yet it gets
    // its own general refusal.
    struct Case { const char* doc; const char* error; };
    const Case kCases[] = {
        {"11.222.333/0001-81", ""},
        {"00000000000191", ""},
        {"11222333000182", "Dígito verificador do CNPJ inválido"},
        {"00000000000000", "CNPJ inválido"},
        {"1122233300018", "CNPJ deve ter 14 dígitos"},
        {"11a22333000181", "CNPJ com caracteres inválidos"},
        {"", "CNPJ não informado"},
    };
    for (const Case& c : kCases) {
        // The trace puts the input that failed into the report, since every case in the loop
        // shares one assertion.
        SCOPED_TRACE(c.doc);
        EXPECT_EQ(ValidarCNPJ(QString::fromUtf8(c.doc)), QString::fromUtf8(c.error));
    }
    // A CPF made of one repeated digit gets the general "CPF inválido" message and not the
    // check-digit one. Ten digits fail on length before any digit is checked.
    const Case kCpf[] = {
        {"111.444.777-35", ""},
        {"11144477736", "Dígito verificador do CPF inválido"},
        {"11111111111", "CPF inválido"},
        {"1114447773", "CPF deve ter 11 dígitos"},
    };
    for (const Case& c : kCpf) {
        SCOPED_TRACE(c.doc);
        EXPECT_EQ(ValidarCPF(QString::fromUtf8(c.doc)), QString::fromUtf8(c.error));
    }
    // The combined validator accepts both an 11-digit CPF and a 14-digit CNPJ without punctuation.
    EXPECT_TRUE(ValidarCNPJouCPF(QStringLiteral("11144477735")).isEmpty());
    EXPECT_TRUE(ValidarCNPJouCPF(QStringLiteral("11222333000181")).isEmpty());
}

// One valid registration per state (several where a state has two layouts), each checked against the
// state's published check-digit rule; changing the last digit must make it invalid.
TEST(DocumentValidatorsTest, StateRegistrationOfEveryState)
{
    // Registrations keep each state's written mask of dots, dashes and slashes, so the validator
    // has to accept punctuation for every state.
    struct Case { const char* uf; const char* ie; };
    const Case kValid[] = {
        {"AC", "01.004.823/001-12"}, {"AL", "240000048"},        {"AP", "030123459"},
        {"AM", "04.145.871-0"},      {"BA", "123456-63"},        {"BA", "612345-57"},
        {"BA", "1000003-06"},        {"CE", "06000001-5"},       {"DF", "07300001001-09"},
        {"ES", "99999999-0"},        {"GO", "10.987.654-7"},     {"MA", "12000038-5"},
        {"MT", "0013000001-9"},      {"MS", "28312345-1"},       {"MS", "50123456-0"},
        {"MG", "062.307.904/0081"},  {"PA", "15-999999-5"},      {"PB", "06000001-5"},
        {"PR", "123.45678-50"},      {"PE", "0321418-40"},       {"PE", "18.1.001.0000004-9"},
        {"PI", "01234567-9"},        {"RJ", "99.999.99-3"},      {"RN", "20.040.040-1"},
        {"RN", "20.0.040.040-0"},    {"RS", "224/3658792"},      {"RO", "0000000062521-3"},
        {"RO", "101.62521-3"},       {"RR", "24006628-1"},       {"SC", "251.040.852"},
        {"SP", "110.042.490.114"},   {"SP", "P-01100424.3/002"}, {"SE", "27123456-3"},
        {"TO", "29.01.022783-6"},    {"TO", "29.022.783-6"},
    };
    // Distinct state codes are collected so the final count proves that every state has at least
    // one case.
    QStringList states;
    for (const Case& c : kValid) {
        SCOPED_TRACE(std::string(c.uf) + " " + c.ie);
        const QString ie = QString::fromUtf8(c.ie);
        EXPECT_EQ(ValidarIE(ie, QString::fromUtf8(c.uf)), QString());
        // The check digit of a rural producer of SP sits before its last four characters.
        QString wrong = ie;
        // For "P-01100424.3/002" the size is 16, and 16 - 5 picks index 11, the '3' after the dot.
        // Every other case changes its last character.
        QChar& dv = wrong[wrong.size() - (ie.startsWith(QLatin1Char('P')) ? 5 : 1)];
        // Adding one modulo ten always changes the digit, with 9 wrapping to 0. The reference
        // points into the copy, so the valid ie is left as it was.
        dv = QChar(u'0' + (dv.digitValue() + 1) % 10);
        EXPECT_FALSE(ValidarIE(wrong, QString::fromUtf8(c.uf)).isEmpty()) << wrong.toStdString();
        if (!states.contains(QString::fromUtf8(c.uf))) states << QString::fromUtf8(c.uf);
    }
    // Twenty-seven distinct codes must appear among the valid cases.
    EXPECT_EQ(states.size(), 27);

    // The literal ISENTO is accepted for SP. An empty value gets its own message, separate from a
    // wrong value.
    EXPECT_EQ(ValidarIE(QStringLiteral("ISENTO"), QStringLiteral("SP")), QString());
    EXPECT_EQ(ValidarIE(QString(), QStringLiteral("SP")), QStringLiteral("Inscrição Estadual não informada"));
    // An unknown state code is reported, quoted, before the registration itself is looked at.
    EXPECT_EQ(ValidarIE(QStringLiteral("123"), QStringLiteral("XX")), QStringLiteral("UF inválida: \"XX\""));
    // Ten digits for SP fail on length, before any check digit is computed.
    EXPECT_EQ(ValidarIE(QStringLiteral("1100424901"), QStringLiteral("SP")),
              QStringLiteral("Quantidade de dígitos inválida para a Inscrição Estadual de SP"));
    EXPECT_EQ(ValidarIE(QStringLiteral("250000048"), QStringLiteral("AL")),
              QStringLiteral("Inscrição Estadual inválida para AL"));
    // A letter O in place of a zero keeps the length of a valid SP registration, so the characters
    // message wins over the check-digit one.
    EXPECT_EQ(ValidarIE(QStringLiteral("11O042490114"), QStringLiteral("SP")),
              QStringLiteral("Inscrição Estadual com caracteres inválidos"));
}

TEST(DocumentValidatorsTest, Gtin)
{
    // prefixError is nullptr where the prefix check is skipped. The prefix check is separate from
    // ValidarGTIN, so 2000000000008 and 9900000000004 pass length and check digit yet are refused
    // by ValidarPrefixoGTIN.
    struct Case { const char* gtin; const char* error; const char* prefixError; };
    const Case kCases[] = {
        {"9788535902778", "", ""},
        {"7891000315507", "", ""},
        {"96385074", "", ""},
        {"036000291452", "", ""},
        {"17891000315504", "", ""},
        {"9788535902771", "Dígito verificador do GTIN inválido", nullptr},
        {"978853590277", "Dígito verificador do GTIN inválido", nullptr},
        {"12345", "GTIN deve ter 8, 12, 13 ou 14 dígitos", nullptr},
        {"SEM GTIN", "GTIN com caracteres inválidos", nullptr},
        {"2000000000008", "", "Prefixo do GTIN inválido"},
        {"9900000000004", "", "Prefixo do GTIN inválido"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.gtin);
        EXPECT_EQ(ValidarGTIN(QString::fromUtf8(c.gtin)), QString::fromUtf8(c.error));
        // Cases with a bad length, bad characters or a bad digit run only ValidarGTIN.
        if (c.prefixError) {
            EXPECT_EQ(ValidarPrefixoGTIN(QString::fromUtf8(c.gtin)), QString::fromUtf8(c.prefixError));
        }
    }
}
