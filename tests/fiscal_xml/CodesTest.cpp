/*
 * Checks the value-to-text and text-to-value tables for fiscal codes, state and ICMS group
 * lookups, schema-name parsing, and event-type codes, names and the converter registry. Each StrTo
 * function reports through its bool flag whether the text was recognised and returns a default
 * value otherwise. The registry check depends on call order: a converter registered first under a
 * name stays in use when another is registered under the same name in different letter case.
 */
#include "fiscal/xml/DFeException.h"
#include "fiscal/xml/EventTypes.h"
#include "fiscal/xml/FiscalCodes.h"

#include <gtest/gtest.h>

using namespace zc::fiscal::xml;

TEST(FiscalCodesTest, TableRulesBothWays)
{
    // An unknown text returns the default, taProducao here, with ok cleared.
    bool ok = false;
    EXPECT_EQ(TipoAmbienteToStr(taHomologacao), QStringLiteral("2"));
    EXPECT_EQ(StrToTipoAmbiente(ok, QStringLiteral("2")), taHomologacao);
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrToTipoAmbiente(ok, QStringLiteral("3")), taProducao);
    EXPECT_FALSE(ok);
    EXPECT_EQ(StrToTipoAmbiente(ok, QStringLiteral("1 ")), taProducao);
    EXPECT_FALSE(ok) << "texts are not trimmed";

    // Empty text maps to csosnVazio with ok set, while unrecognised text gives the same value with
    // ok cleared.
    EXPECT_EQ(StrToCSOSNIcms(ok, QStringLiteral("abc")), csosnVazio);
    EXPECT_FALSE(ok);
    EXPECT_EQ(StrToCSOSNIcms(ok, QString()), csosnVazio);
    EXPECT_TRUE(ok);

    // The two directions of the CST use different tables.
    EXPECT_EQ(CSTIcmsToStr(cstICMSOutraUF), QStringLiteral("90"));
    // Reading maps 90 to cst90 and 91 to cstICMSOutraUF, although cstICMSOutraUF writes as 90, so
    // the two directions are not inverses.
    EXPECT_EQ(StrToCSTIcms(ok, QStringLiteral("90")), cst90);
    EXPECT_EQ(StrToCSTIcms(ok, QStringLiteral("91")), cstICMSOutraUF);
    EXPECT_EQ(StrToCSTIcms(ok, QStringLiteral("10PART")), cstPart10);
    EXPECT_TRUE(ok);
    // cst74 has no text, and 99 is not recognised when reading.
    EXPECT_EQ(CSTIcmsToStr(cst74), QString());
    EXPECT_EQ(StrToCSTIcms(ok, QStringLiteral("99")), cstVazio);
    EXPECT_FALSE(ok);

    // The last row carrying a value gives its text.
    EXPECT_EQ(RegTribToStr(RTRegimeNormal), QStringLiteral("3"));
    // Reading 0 also yields RTRegimeNormal, whose written text is 3.
    EXPECT_EQ(StrToRegTrib(ok, QStringLiteral("0")), RTRegimeNormal);
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrToRegTribISSQN(ok, QStringLiteral("7")), RTISSNenhum);
    EXPECT_FALSE(ok);
    // Lower-case s is read as irSim.
    EXPECT_EQ(StrToIndRatISSQN(ok, QStringLiteral("s")), irSim);
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrToCodigoMP(ok, QStringLiteral("14")), mpDinheiro);
    EXPECT_FALSE(ok);
    EXPECT_EQ(CodigoMPToDescricao(mpPagamentoInstantaneo), QStringLiteral("Pagamento Instantâneo (PIX)"));
    EXPECT_EQ(CstPisToStr(pis49), QStringLiteral("49"));
    EXPECT_EQ(StrToCstCofins(ok, QStringLiteral("98")), cof98);
    EXPECT_EQ(StrToOrigemMercadoria(ok, QStringLiteral("x")), oeNacional);
    EXPECT_FALSE(ok);
}

TEST(FiscalCodesTest, StatesAndIcmsGroups)
{
    EXPECT_EQ(CodigoUFToUF(35), QStringLiteral("SP"));
    EXPECT_EQ(CodigoUFToUF(17), QStringLiteral("TO"));
    EXPECT_EQ(CodigoUFToUF(99), QString());
    EXPECT_EQ(CSOSNIcmsToGroupSuffix(csosn400), QStringLiteral("102"));
    EXPECT_EQ(CSOSNIcmsToTagPos(csosn400), QStringLiteral("10d"));
    EXPECT_EQ(CSTIcmsToTagPos(cst45), QString());
    EXPECT_EQ(CSTIcmsToTagPos(cstRep60), QStringLiteral("10b"));
}

TEST(FiscalCodesTest, SchemaNamesOfDistributedDocuments)
{
    // The sch prefix is optional, letter case of the rest is ignored, and resNFe_v1.01 still
    // resolves despite its version suffix.
    EXPECT_EQ(StrToSchemaDFe(QStringLiteral("procNFe")), schprocNFe);
    EXPECT_EQ(StrToSchemaDFe(QStringLiteral("schprocNFe")), schprocNFe);
    EXPECT_EQ(StrToSchemaDFe(QStringLiteral("PROCNFE")), schprocNFe);
    EXPECT_EQ(StrToSchemaDFe(QStringLiteral("resNFe_v1.01")), schresNFe);
    try {
        StrToSchemaDFe(QStringLiteral("SCHprocNFe"));
        FAIL() << "the prefix test counts letter case";
    } catch (const ERIRiException& e) {
        // Because the upper-case prefix is not recognised, sch is prepended and the resulting
        // schSCHprocNFe is named in the exception message.
        EXPECT_EQ(e.message(), QStringLiteral("\"schSCHprocNFe\" não é um valor TSchemaDFe válido."));
    }
}

namespace {
TfscTpEvento fakeNFeConverter(bool& ok, const QString& s)
{
    ok = s == QLatin1String("110111");
    return ok ? teCancelamento : teNaoMapeado;
}
// Always answers teCCe, so a lookup returning teCancelamento shows this converter was not used.
TfscTpEvento otherConverter(bool& ok, const QString&)
{
    ok = true;
    return teCCe;
}
}  // namespace

TEST(EventTypesTest, CodesNamesAndRegistry)
{
    // teCancSubst and teEncerramento share one code; teNaoMapeado and teCTeAutorizado have fixed
    // placeholder codes, and teInsucessoEntregaNFe has no name.
    EXPECT_EQ(TpEventoToStr(teCancSubst), QStringLiteral("110112"));
    EXPECT_EQ(TpEventoToStr(teEncerramento), QStringLiteral("110112"));
    EXPECT_EQ(TpEventoToStr(teNaoMapeado), QStringLiteral("-99999"));
    EXPECT_EQ(TpEventoToStr(teCTeAutorizado), QStringLiteral("000000"));
    EXPECT_EQ(TpEventoToStr(teCancConcFinanceira), QStringLiteral("110751"));
    EXPECT_EQ(TpEventoToName(teCancSubst), QStringLiteral("CancelamentoPorSubstituicao"));
    EXPECT_EQ(TpEventoToName(teautorizadoRedespIntermed), QStringLiteral("AutorizadoRedespIntermed"));
    EXPECT_EQ(TpEventoToName(teCCe), QStringLiteral("CCe"));
    EXPECT_EQ(TpEventoToName(teInsucessoEntregaNFe), QString());

    RegisterStrToTpEventoDFe(fakeNFeConverter, QStringLiteral("NFe"));
    RegisterStrToTpEventoDFe(otherConverter, QStringLiteral("nfe"));  // the first registration stays
    bool ok = false;
    EXPECT_EQ(StrToTpEventoDFe(ok, QStringLiteral("110111"), QStringLiteral("nfe")), teCancelamento);
    EXPECT_TRUE(ok);
    ok = true;
    // With no converter registered for CTe the result is teNaoMapeado.
    EXPECT_EQ(StrToTpEventoDFe(ok, QStringLiteral("110111"), QStringLiteral("CTe")), teNaoMapeado);
    EXPECT_TRUE(ok) << "no converter: the flag is left as given";
}
