/*
 * Tests TGerador, which writes fiscal XML one field at a time. wCampo formats a value by its field
 * type and uses the occurrence to decide whether an empty or zero value is written or left out.
 * Size and content problems go into ListaDeAlertas as "TAG:path ID:id/tag(description) - message."
 * wGrupo writes opening and closing groups, and it also builds the path shown by TagNivel, which
 * skips tags on the ignore list. Settings made through Opcoes() before writing change separators,
 * empty-tag form, accents, line breaks, indentation, and whether XML is produced at all.
 * gtAjustarRegistros builds the TXT form from a layout after the fields are written.
 */
#include "fiscal/xml/DFeException.h"
#include "fiscal/xml/Gerador.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace zc::fiscal::xml;

namespace {

// Returns the generated XML as std::string so EXPECT_EQ can compare it with plain literals.
std::string xmlOf(const TGerador& g) { return g.xml(); }

// Describes one wCampo call and what it must produce.
struct FieldCase {
    const char* name;
    TfscTipoCampo tipo;
    // min and max bound the length of the written content. An occ of 0 lets an empty or zero value
    // be left out, 1 makes the field required, and a negative value drops the field even when it
    // has content.
    int16_t min, max, occ;
    // The value is built implicitly from doubles, integers, strings, booleans or Money, as the
    // table shows.
    FieldValue value;
    const char* xml;
    const char* alert;  // message part of the single alert, or nullptr
};

}  // namespace

// Every field type's format, presence rule and size alert, with the default options.
TEST(TGeradorTest, FieldTypesFormatAndAlert)
{
    // Rounding is half away from zero even where the binary double lies just below the half, as
    // with 2.675 giving 2.68. Money::fromRaw(123450) holds four decimals, 12.3450, which rounds to
    // 12.35. At one decimal, -0.04 prints 0.0 with no minus sign. Sizes count only the integer
    // digits, so 1e15 has 16 digits, passes 15 and is quoted without decimals. tcStrOrig measures
    // " x " with its blanks against max 3 but writes it trimmed. tcEsp content that is not digits
    // raises an alert but is still written.
    const FieldCase kCases[] = {
        {"decimal zero left out", tcDe2, 1, 15, 0, 0.0, "", nullptr},
        {"decimal zero required", tcDe2, 1, 15, 1, 0.0, "<v>0.00</v>", nullptr},
        {"decimal without thousands", tcDe2, 1, 15, 1, 1234.5, "<v>1234.50</v>", nullptr},
        {"decimal half away from zero", tcDe2, 1, 15, 1, 2.675, "<v>2.68</v>", nullptr},
        {"negative half away from zero", tcDe2, 1, 15, 1, -1.005, "<v>-1.01</v>", nullptr},
        {"negative rounding to zero", tcDe1, 1, 15, 1, -0.04, "<v>0.0</v>", nullptr},
        {"three decimals", tcDe3, 1, 15, 1, 2.675, "<v>2.675</v>", nullptr},
        {"money to two decimals", tcDe2, 1, 15, 1, zc::Money::fromRaw(123450), "<v>12.35</v>", nullptr},
        {"money to ten decimals", tcDe10, 1, 15, 1, zc::Money::fromRaw(15000), "<v>1.5000000000</v>", nullptr},
        {"integer as decimal", tcDe4, 1, 15, 1, 7, "<v>7.0000</v>", nullptr},
        {"decimal from text", tcDe2, 1, 15, 1, "12,5", "<v>12.50</v>", nullptr},
        {"decimal not a number", tcDe4, 1, 15, 1, "abc", "<v>0.00</v>", nullptr},
        {"decimal not a number left out", tcDe2, 1, 15, 0, "abc", "", nullptr},
        {"decimal too long", tcDe2, 1, 15, 1, 1e15, "<v>1000000000000000.00</v>",
         "Tamanho maior que o máximo permitido [1000000000000000]"},
        {"empty required text", tcStr, 1, 60, 1, "", "<v/>", "Nenhum valor informado"},
        {"empty optional text", tcStr, 1, 60, 0, "", "", nullptr},
        {"text shorter than min", tcStr, 2, 60, 1, "A", "<v>A</v>", "Tamanho menor que o mínimo permitido [A]"},
        {"text trimmed", tcStr, 1, 60, 1, "  ab  ", "<v>ab</v>", nullptr},
        {"original text keeps blanks for sizes", tcStrOrig, 1, 3, 1, " x ", "<v>x</v>", nullptr},
        {"integer zero filled", tcInt, 7, 7, 1, 123, "<v>0000123</v>", nullptr},
        {"integer from bad text", tcInt, 7, 7, 1, "abc", "<v>0000000</v>", nullptr},
        {"integer text loses zeros", tcInt, 1, 9, 1, " 0042 ", "<v>42</v>", nullptr},
        {"integer zero left out", tcInt, 1, 9, 0, 0, "", nullptr},
        {"32-bit overflow gives zero", tcInt, 1, 11, 1, 99999999999LL, "<v>0</v>", nullptr},
        {"64-bit integer", tcInt64, 1, 11, 1, 99999999999LL, "<v>99999999999</v>", nullptr},
        {"whole double as integer", tcInt, 1, 9, 1, 12.0, "<v>12</v>", nullptr},
        {"negative integer filled after sign", tcInt, 3, 3, 1, -5, "<v>-05</v>", nullptr},
        {"only digits", tcEsp, 1, 8, 1, "12a", "<v>12a</v>", "Conteúdo inválido"},
        {"number text filled", tcNumStr, 3, 3, 1, "7", "<v>007</v>", nullptr},
        {"boolean", tcBoolStr, 4, 5, 1, true, "<v>true</v>", nullptr},
        {"boolean false", tcBoolStr, 4, 5, 0, false, "<v>false</v>", nullptr},
        {"decimal 7 always empty content", tcDe7, 0, 10, 0, 3.5, "<v></v>", nullptr},
        {"bank date always empty content", tcDatBol, 0, 10, 0, "x", "<v></v>", nullptr},
        {"negative occurrence", tcStr, 1, 1, -1, "abc", "", nullptr},
    };
    // Each case uses a fresh generator, so alerts and XML never carry over between cases.
    for (const FieldCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TGerador g;
        // The arguments are type, ID, tag, min, max, occurrence, value and description. With no
        // group open, the path in the alert is empty, which gives "TAG: ID:X01/v(Campo)".
        g.wCampo(c.tipo, "X01", "v", c.min, c.max, c.occ, c.value, "Campo");
        if (c.xml) {
            EXPECT_EQ(xmlOf(g), c.xml);
        }
        if (c.alert) {
            // Exactly one alert is allowed, and ASSERT stops before first() could be called on an
            // empty list.
            ASSERT_EQ(g.ListaDeAlertas().size(), 1);
            EXPECT_EQ(g.ListaDeAlertas().first(),
                      QStringLiteral("TAG: ID:X01/v(Campo) - %1.").arg(QString::fromUtf8(c.alert)));
        } else if (c.xml) {
            // When no alert is expected, any alert fails the case and all of them are printed.
            EXPECT_TRUE(g.ListaDeAlertas().isEmpty()) << g.ListaDeAlertas().join('\n').toStdString();
        }
    }
}

// Decimal text of every width, checked against the integer's own digits with the separator put in by
// hand: money and integers of every length (32-bit and 64-bit magnitudes, both signs), and exact
// binary fractions as floating-point values.
TEST(TGeradorTest, DecimalsOfEveryWidthMatchTheirDigits)
{
    // The digits of a magnitude already scaled, `zeros` more zeros after them, the separator `casas`
    // digits from the right.
    const auto reference = [](uint64_t scaled, int zeros, int casas, bool negativo) {
        std::string s = std::to_string(scaled);
        // Zero gets no trailing zeros, so it pads to "0" followed by the decimals.
        if (scaled != 0) s.append(size_t(zeros), '0');
        // Pads so that at least one digit stays left of the separator. For example, scaled 5 with
        // casas 2 becomes "005" and then "0.05".
        if (int(s.size()) <= casas) s.insert(0, size_t(casas + 1) - s.size(), '0');
        if (casas > 0) s.insert(s.size() - size_t(casas), 1, '.');
        // Zero is never signed, in line with -0.04 printing 0.0.
        if (negativo && scaled != 0) s.insert(0, 1, '-');
        return s;
    };
    // tcDe7 is left out because it always writes empty content.
    const TfscTipoCampo kTipos[] = {tcDe1, tcDe2, tcDe3, tcDe4, tcDe5, tcDe6, tcDe8, tcDe10};
    // The fixed seed makes every run test the same random values.
    std::mt19937_64 rng(20240510);
    // These values sit at the four-decimal rounding edges, at 32-bit limits and near the largest
    // Money magnitudes.
    std::vector<int64_t> brutos = {0, 1, 9, 10, 99, 100, 4999, 5000, 9999, 10000, 123456789, 4294967295LL,
                                   4294967296LL, 99999999999999LL, 922337203685477LL};
    // Dividing by a random divisor spreads the values over every digit length, from fifteen digits
    // down to one.
    for (int i = 0; i < 300; ++i) brutos.push_back(int64_t(rng() % 1000000000000000ULL) / int64_t(1 + rng() % 1000000000));
    for (const int64_t base : brutos) {
        for (const int64_t bruto : {base, -base}) {
            // Negating even the largest value in the list cannot overflow int64_t.
            const uint64_t mag = uint64_t(bruto < 0 ? -bruto : bruto);
            for (const TfscTipoCampo tipo : kTipos) {
                // CasasDecimais gives the decimal count of the field type.
                const int casas = CasasDecimais(tipo);
                SCOPED_TRACE(std::to_string(bruto) + " casas " + std::to_string(casas));
                // Money keeps four decimals and rounds half away from zero below them.
                uint64_t dinheiro = mag;
                // Types with four or more decimals keep the raw digits and add casas - 4 zeros.
                // For example, raw 4999 at tcDe1 uses p = 1000, and (4999 + 500) / 1000 = 5 gives
                // "0.5".
                if (casas < 4) {
                    const uint64_t p = uint64_t(std::pow(10, 4 - casas));
                    dinheiro = (mag + p / 2) / p;
                }
                TGerador g;
                // A max of 40 keeps size alerts out of the way, and occ 1 makes zero appear.
                g.wCampo(tipo, "X", "v", 0, 40, 1, zc::Money::fromRaw(bruto));
                EXPECT_EQ(xmlOf(g), "<v>" + reference(dinheiro, std::max(0, casas - 4), casas, bruto < 0) + "</v>");
                TGerador gi;
                // A plain integer is its digits followed by casas zeros, so 7 at tcDe4 gives
                // reference(7, 4, 4) = "7.0000".
                gi.wCampo(tipo, "X", "v", 0, 40, 1, bruto);
                EXPECT_EQ(xmlOf(gi), "<v>" + reference(mag, casas, casas, bruto < 0) + "</v>");
                // Below 1e10 the double holds the integer plus 0.25 exactly, and two or more
                // decimals show the quarter without rounding.
                if (casas >= 2 && mag < 10000000000LL) {
                    // A quarter is exact in binary: no rounding half at two decimals or more.
                    const double real = double(bruto) + (bruto < 0 ? -0.25 : 0.25);
                    TGerador gr;
                    gr.wCampo(tipo, "X", "v", 0, 40, 1, real);
                    // For example, bruto 3 at casas 2 gives reference(325, 0, 2) = "3.25".
                    EXPECT_EQ(xmlOf(gr), "<v>" + reference(mag * 100 + 25, casas - 2, casas, bruto < 0) + "</v>");
                }
            }
        }
    }
}

TEST(TGeradorTest, LongTextIsWrittenWholeAndQuotedInTheAlert)
{
    TGerador g;
    // One character over the 60 maximum.
    const QString text(61, QLatin1Char('x'));
    g.wCampo(tcStr, "X01", "v", 1, 60, 1, text);
    // Overlong text is written whole, not cut to max.
    EXPECT_EQ(g.ArquivoFormatoXML(), QStringLiteral("<v>") + text + QStringLiteral("</v>"));
    ASSERT_EQ(g.ListaDeAlertas().size(), 1);
    EXPECT_TRUE(g.ListaDeAlertas().first().endsWith(QStringLiteral("Tamanho maior que o máximo permitido [") + text
                                                    + QStringLiteral("].")));
}

TEST(TGeradorTest, DateAndTimeTypes)
{
    const QDateTime stamp(QDate(2024, 3, 5), QTime(9, 7, 3));
    // A default QDateTime is null. It is left out with occ 0 and written as an empty tag with occ
    // 1.
    const QDateTime zero;
    struct Case { TfscTipoCampo tipo; int16_t occ; const QDateTime* value; const char* xml; };
    const Case kCases[] = {
        {tcDat, 1, &stamp, "<v>2024-03-05</v>"},
        {tcDatCFe, 1, &stamp, "<v>20240305</v>"},
        {tcDatVcto, 1, &stamp, "<v>05/03/2024</v>"},
        {tcDatHor, 1, &stamp, "<v>2024-03-05T09:07:03</v>"},
        {tcDatHorCFe, 1, &stamp, "<v>20240305090703</v>"},
        {tcHor, 1, &stamp, "<v>09:07:03</v>"},
        {tcHorCFe, 1, &stamp, "<v>090703</v>"},
        {tcDat, 0, &zero, ""},
        {tcDat, 1, &zero, "<v/>"},
        {tcHor, 0, &zero, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(int(c.tipo));
        TGerador g;
        g.wCampo(c.tipo, "X", "v", 0, 20, c.occ, *c.value);
        EXPECT_EQ(g.xml(), c.xml);
    }

    TGerador g;
    // The 30/12/1899 date counts as empty. With min 10 and occ 1, the tag is written empty and one
    // alert is raised.
    const QDate base(1899, 12, 30);
    g.wCampo(tcDat, "B09", "dEmi", 10, 10, 1, base, "Data");
    EXPECT_EQ(g.xml(), "<dEmi/>") << "30/12/1899 is the date-time zero";
    EXPECT_EQ(g.ListaDeAlertas().size(), 1);
    // Text that is not a date throws EConvertError for a date type, whereas bad text in numeric
    // types becomes zero.
    EXPECT_THROW(g.wCampo(tcDat, "B09", "dEmi", 10, 10, 1, "ontem"), EConvertError);
}

TEST(TGeradorTest, AlertPatternCarriesTheGroupPath)
{
    TGerador g;
    // The second argument is the group ID. The group name "<ide>" goes into the path of every
    // alert raised inside it.
    g.wGrupo("ide", "B01");
    g.wCampo(tcStr, "B04", "natOp", 1, 60, 1, "", "Descrição da Natureza da Operação");
    ASSERT_EQ(g.ListaDeAlertas().size(), 1);
    EXPECT_EQ(g.ListaDeAlertas().first(),
              QStringLiteral("TAG:<ide> ID:B04/natOp(Descrição da Natureza da Operação) - Nenhum valor informado."));
}

TEST(TGeradorTest, GroupPathSkipsIgnoredTagsAndDropsWholeItems)
{
    TGerador g;
    // Entries sit between pipes. An entry such as "NFe xmlns" covers the group written as NFe
    // xmlns="...".
    g.setIgnorarTagNivel(QStringLiteral("|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|"));
    g.wGrupo("NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
    g.wGrupo("infNFe versao=\"4.00\" Id=\"NFe1\"");
    EXPECT_EQ(g.TagNivel(), "");
    g.wGrupo("det nItem=\"1\"");
    g.wGrupo("prod");
    // The path keeps each group's attributes as written.
    EXPECT_EQ(g.TagNivel(), "<det nItem=\"1\"><prod>");
    g.wGrupo("/prod");
    g.wGrupo("/det");
    EXPECT_EQ(g.TagNivel(), "") << "closing det removes the item, attributes and all";
    g.wGrupo("/infNFe");
    g.wGrupo("/NFe");
    // Ignored groups are still written to the XML; only the path skips them.
    EXPECT_EQ(g.xml(), "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe1\">"
                       "<det nItem=\"1\"><prod></prod></det></infNFe></NFe>");
}

// The path is worked out from the groups as they were written, whatever happens to the list of ignored
// tags or to the text afterwards; a new document starts with an empty path.
TEST(TGeradorTest, GroupPathKeepsWhatEachGroupWasWrittenUnder)
{
    TGerador g;
    g.wGrupo("ide");
    g.wGrupo("NFref");
    // The 44-character field is required but empty, so an alert is recorded with the path current
    // at this moment.
    g.wCampo(tcStr, "B13", "refNFe", 44, 44, 1, "", "Chave");
    // Changing the list affects only groups opened from now on.
    g.setIgnorarTagNivel(QStringLiteral("|ide|"));
    g.wGrupo("refNF");
    EXPECT_EQ(g.TagNivel(), "<ide><NFref><refNF>") << "groups written before the list changed stay in the path";
    // Replacing the XML text does not reset the path.
    g.setArquivoFormatoXML(QStringLiteral("<outro/>"));
    g.wGrupo("/refNF");
    g.wGrupo("/NFref");
    EXPECT_EQ(g.TagNivel(), "<ide>") << "replacing the text keeps the path";
    g.wCampo(tcStr, "B02", "cUF", 2, 2, 1, "", "UF");
    ASSERT_EQ(g.ListaDeAlertas().size(), 2);
    EXPECT_TRUE(g.ListaDeAlertas()[0].startsWith(QStringLiteral("TAG:<ide><NFref> ID:B13/refNFe")));
    EXPECT_TRUE(g.ListaDeAlertas()[1].startsWith(QStringLiteral("TAG:<ide> ID:B02/cUF")));
    // Starting a new document clears the path.
    g.LimparDocumento();
    EXPECT_EQ(g.TagNivel(), "");
}

TEST(TGeradorTest, TextValuesPassTheFilter)
{
    TGerador g;
    // By default accents are removed, & is escaped and a double space becomes one.
    g.wCampo(tcStr, "C03", "xNome", 1, 60, 1, QStringLiteral("Café & Cia  Ltda"));
    EXPECT_EQ(g.xml(), "<xNome>Cafe &amp; Cia Ltda</xNome>");

    TGerador keep;
    keep.Opcoes().RetirarAcentos = false;
    keep.wCampo(tcStr, "C03", "xNome", 1, 60, 1, QStringLiteral("Café & Cia"));
    EXPECT_EQ(keep.xml(), "<xNome>Café &amp; Cia</xNome>");

    TGerador nfe;
    // QuebraLinha replaces a line break, with CRLF counting as one break. Without it the break is
    // dropped, as the next case shows.
    nfe.Opcoes().QuebraLinha = QStringLiteral("|");
    nfe.wCampo(tcStr, "Z03", "infCpl", 1, 5000, 1, QStringLiteral("linha 1\r\nlinha 2"));
    EXPECT_EQ(nfe.xml(), "<infCpl>linha 1|linha 2</infCpl>");

    TGerador plain;
    plain.wCampo(tcStr, "Z03", "infCpl", 1, 5000, 1, QStringLiteral("linha 1\nlinha 2"));
    EXPECT_EQ(plain.xml(), "<infCpl>linha 1linha 2</infCpl>");

    TGerador raw;
    // The last argument false switches the filter off, so the CDATA section is written as given.
    raw.wCampo(tcStr, "ZX02", "qrCode", 1, 600, 1, "<![CDATA[a&b]]>", "QR", false);
    EXPECT_EQ(raw.xml(), "<qrCode><![CDATA[a&b]]></qrCode>");
}

TEST(TGeradorTest, OptionsShapeTheOutput)
{
    TGerador g;
    // The prefix is put before every tag name.
    g.setPrefixo(QStringLiteral("ns:"));
    // With this off, an empty required field is written as an opening and closing pair and not as
    // <a/>.
    g.Opcoes().TagVaziaNoFormatoResumido = false;
    g.Opcoes().DecimalChar = ',';
    g.wCampo(tcStr, "A", "a", 1, 5, 1, "");
    // The trailing argument is attribute text placed inside the opening tag.
    g.wCampo(tcDe2, "B", "b", 1, 15, 1, 1234.5, "", true, "unid=\"kg\"");
    EXPECT_EQ(g.xml(), "<ns:a></ns:a><ns:b unid=\"kg\">1234,50</ns:b>");

    TGerador s;
    // Decimals are suppressed only when they are all zero: 15.0 gives "15", but 15.5 still gives
    // "15.50".
    s.Opcoes().SuprimirDecimais = true;
    s.wCampo(tcDe2, "A", "a", 1, 15, 1, 15.0);
    s.wCampo(tcDe2, "B", "b", 1, 15, 1, 15.5);
    EXPECT_EQ(s.xml(), "<a>15</a><b>15.50</b>");

    TGerador v;
    // No XML is produced, but alerts are still collected.
    v.Opcoes().SomenteValidar = true;
    v.wCampo(tcStr, "A", "a", 1, 5, 1, "");
    EXPECT_EQ(v.xml(), "");
    EXPECT_EQ(v.ListaDeAlertas().size(), 1);

    TGerador ind;
    // Each element ends with CRLF and is indented three spaces per level.
    ind.Opcoes().IdentarXML = true;
    ind.wGrupo("a");
    ind.wCampo(tcStr, "", "b", 0, 10, 1, "x");
    ind.wGrupo("/a");
    EXPECT_EQ(ind.xml(), "<a>\r\n   <b>x</b>\r\n</a>\r\n");
}

TEST(TGeradorTest, CnpjOrCpfChosenByDigits)
{
    struct Case {
        const char* value;
        bool obrigatorio, preencheZeros;
        const char* xml;
        QStringList alerts;
    };
    const QString cnpjInvalid = QStringLiteral("TAG: ID:C02/CNPJ(CNPJ) - Conteúdo inválido.");
    // When the value fits neither rule, the alert joins both IDs and both tags.
    const QString bothInvalid = QStringLiteral("TAG: ID:C02-C02a/CNPJ-CPF(CNPJ/CPF) - Conteúdo inválido.");
    // The digit count picks the tag: 11 digits make a CPF and other counts a CNPJ. With
    // preencheZeros, 13 digits are padded to 14, and an empty required value becomes fourteen
    // zeros with one alert. An optional empty value writes nothing.
    const Case kCases[] = {
        {"111.444.777-35", true, true, "<CPF>11144477735</CPF>", {}},
        {"11.222.333/0001-81", true, true, "<CNPJ>11222333000181</CNPJ>", {}},
        {"0000000000191", true, true, "<CNPJ>00000000000191</CNPJ>", {}},
        {"", true, true, "<CNPJ>00000000000000</CNPJ>", {cnpjInvalid}},
        {"", true, false, "<CNPJ/>", {}},
        {"", false, true, "", {}},
        {"1122233300018", true, false, "<CNPJ>1122233300018</CNPJ>", {cnpjInvalid, bothInvalid}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.value);
        TGerador g;
        // The arguments are the CNPJ ID, the CPF ID, the value, whether the field is required, and
        // whether to pad with zeros.
        g.wCampoCNPJCPF("C02", "C02a", QString::fromUtf8(c.value), c.obrigatorio, c.preencheZeros);
        EXPECT_EQ(g.xml(), c.xml);
        EXPECT_EQ(g.ListaDeAlertas(), c.alerts);
    }

    TGerador g;
    // A short value is written and alerted with 1058 as the third argument, but becomes an empty
    // tag with no alert with 249.
    g.wCampoCNPJ("BA03", QStringLiteral("11.222.333/0001-81"), 1058, true);
    g.wCampoCNPJ("BA03", QStringLiteral("123"), 1058, true);
    g.wCampoCNPJ("BA03", QStringLiteral("123"), 249, true);
    EXPECT_EQ(g.xml(), "<CNPJ>11222333000181</CNPJ><CNPJ>123</CNPJ><CNPJ/>");
    EXPECT_EQ(g.ListaDeAlertas().size(), 2);  // the short CNPJ: size and check digits
}

TEST(TGeradorTest, TxtFormFollowsTheLayout)
{
    TGerador g;
    // Each layout line is keyed by the group ID passed to wGrupo. Its fields are filled in order,
    // so the unwritten CNPJ leaves an empty last slot. E01 has no written group and produces no
    // record.
    g.LayoutArquivoTXT() = QStringList{QStringLiteral("<B01> IDE|cUF¨|natOp¨"),
                                       QStringLiteral("<C01> EMIT|xNome¨|CNPJ¨"),
                                       QStringLiteral("<E01> DEST|xNome¨")};
    g.wGrupo("ide", "B01");
    g.wCampo(tcInt, "B02", "cUF", 2, 2, 1, 35);
    g.wCampo(tcStr, "B04", "natOp", 1, 60, 1, "Venda");
    g.wGrupo("/ide");
    g.wGrupo("emit", "C01");
    g.wCampo(tcStr, "C03", "xNome", 1, 60, 1, "Loja");
    g.wGrupo("/emit");
    g.gtAjustarRegistros(QStringLiteral("NFe1"));
    // Records are joined by CRLF.
    EXPECT_EQ(g.ArquivoFormatoTXT(), QStringLiteral("IDe|35|Venda\r\nEMIt|Loja|"));
    EXPECT_EQ(g.xml(), "<ide><cUF>35</cUF><natOp>Venda</natOp></ide><emit><xNome>Loja</xNome></emit>");
}
