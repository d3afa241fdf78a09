/*
 * Checks the free functions that map layout values to web-service names and schemas, schemas to
 * their text stems, service names back to layouts, schemas to event stems, and QR code versions to
 * text and numbers. Each test drives these functions from a table of expected rows and compares
 * every result, so a new enumeration member needs a new row here to be covered.
 */
#include "fiscal/xml/NFeLayOut.h"

#include <gtest/gtest.h>

using namespace zc::fiscal::xml;

namespace {
// Converts a UTF-8 literal so expected texts compare equal to the QString results, including any
// non-ASCII characters.
QString u8(const char* s) { return QString::fromUtf8(s); }
}  // namespace

TEST(NFeLayOutTest, ServiceNamesAndSchemasOfEveryLayout)
{
    // One row per layout: the service name it must give, its schema, and the text SchemaNFeToStr
    // gives for that schema.
    struct Case { TLayOut layout; const char* service; TSchemaNFe schema; const char* stem; };
    const Case cases[] = {
        {LayNfeRecepcao, "NfeRecepcao", schNfe, "Nfe"},
        {LayNfeRetRecepcao, "NfeRetRecepcao", schconsReciNFe, "consReciNFe"},
        {LayNfeCancelamento, "NfeCancelamento", schcancNFe, "cancNFe"},
        {LayNfeInutilizacao, "NfeInutilizacao", schInutNFe, "InutNFe"},
        {LayNfeConsulta, "NfeConsultaProtocolo", schconsSitNFe, "consSitNFe"},
        {LayNfeStatusServico, "NfeStatusServico", schconsStatServ, "consStatServ"},
        {LayNfeCadastro, "NfeConsultaCadastro", schconsCad, "consCad"},
        {LayNFeCCe, "RecepcaoEvento", schenvEvento, "envEvento"},
        {LayNFeEvento, "RecepcaoEvento", schenvEvento, "envEvento"},
        {LayNFeEventoAN, "RecepcaoEvento", schenvEvento, "envEvento"},
        {LayNFeConsNFeDest, "NfeConsultaDest", schconsNFeDest, "consNFeDest"},
        {LayNFeDownloadNFe, "NfeDownloadNF", schdownloadNFe, "downloadNFe"},
        {LayNfeAutorizacao, "NfeAutorizacao", schNfe, "Nfe"},
        {LayNfeRetAutorizacao, "NfeRetAutorizacao", schretEnviNFe, "retEnviNFe"},
        {LayAdministrarCSCNFCe, "AdministrarCSCNFCe", schadmCscNFCe, "admCscNFCe"},
        {LayDistDFeInt, "NFeDistribuicaoDFe", schdistDFeInt, "distDFeInt"},
        {LayNFCeEPEC, "EventoEPEC", scheventoEPEC, "eventoEPEC"},
        {LayNFeURLQRCode, "", schErro, "Erro"},
        {LayURLConsultaNFe, "", schErro, "Erro"},
        {LayURLConsultaNFCe, "", schErro, "Erro"},
    };
    // Each row is checked forwards and, where a service name exists, backwards through
    // ServiceNameToLayOut and NomeServicoToNomeSchema.
    for (const auto& c : cases) {
        // Prints the numeric layout with any failure, so the failing row can be found among the
        // shared expectations.
        SCOPED_TRACE(int(c.layout));
        EXPECT_EQ(LayOutToServiceName(c.layout), u8(c.service));
        EXPECT_EQ(LayOutToSchema(c.layout), c.schema);
        EXPECT_EQ(SchemaNFeToStr(c.schema), u8(c.stem));
        // The URL layouts have no service name, and an empty name does not resolve, so the reverse
        // checks are skipped for them.
        if (*c.service == '\0') continue;
        bool ok = false;
        const TLayOut back = ServiceNameToLayOut(ok, u8(c.service));
        EXPECT_TRUE(ok);
        // The shared event service reads back as its last row.
        EXPECT_EQ(back, QLatin1String(c.service) == QLatin1String("RecepcaoEvento") ? LayNFeEventoAN : c.layout);
        // The service name alone must lead to the same stem as the layout's schema, so this lookup
        // agrees with the forward table.
        EXPECT_EQ(NomeServicoToNomeSchema(u8(c.service)), u8(c.stem));
    }
}

TEST(NFeLayOutTest, UnknownServiceNames)
{
    bool ok = false;
    // Matching ignores letter case, and a match sets ok.
    EXPECT_EQ(ServiceNameToLayOut(ok, u8("nfeautorizacao")), LayNfeAutorizacao);  // case ignored
    EXPECT_TRUE(ok);
    // A name without its suffix, an empty name, a trailing space and a URL-style name all fail to
    // match.
    for (const char* name : {"NfeConsulta", "", "NfeAutorizacao ", "URL-QRCode"}) {
        // ok is set true before each call, so the check below proves the function itself clears
        // it.
        ok = true;
        // On failure the result falls back to LayNfeRecepcao, so callers must read ok rather than
        // trust the returned layout.
        EXPECT_EQ(ServiceNameToLayOut(ok, u8(name)), LayNfeRecepcao) << name;
        EXPECT_FALSE(ok) << name;
        EXPECT_EQ(NomeServicoToNomeSchema(u8(name)), QString()) << name;
    }
}

TEST(NFeLayOutTest, EventSchemaStems)
{
    const std::pair<TSchemaNFe, const char*> eventos[] = {
        {schEnvCCe, "e110110"}, {schcancNFe, "e110111"}, {schCancSubst, "e110112"}, {schEnvEPEC, "e110140"},
        {schPedProrrog1, "e111500"}, {schPedProrrog2, "e111501"}, {schCanPedProrrog1, "e111502"},
        {schCanPedProrrog2, "e111503"}, {schManifDestConfirmacao, "e210200"}, {schManifDestCiencia, "e210210"},
        {schManifDestDesconhecimento, "e210220"}, {schManifDestOperNaoRealizada, "e210240"},
        {schCompEntrega, "e110130"}, {schCancCompEntrega, "e110131"}, {schAtorInteressadoNFe, "e110150"},
        {schInsucessoEntregaNFe, "e110192"}, {schCancInsucessoEntregaNFe, "e110193"},
        {schConcFinanceira, "e110750"}, {schCancConcFinanceira, "e110751"},
    };
    int withStem = 0;
    // Walks every schema value up to schCancConcFinanceira; any value not in the table must give
    // an empty event stem.
    for (int s = 0; s <= int(schCancConcFinanceira); ++s) {
        const auto schema = TSchemaNFe(s);
        QString want;
        for (const auto& [e, stem] : eventos)
            if (e == schema) want = u8(stem);
        EXPECT_EQ(SchemaEventoToStr(schema), want) << SchemaNFeToStr(schema).toStdString();
        withStem += !want.isEmpty();
    }
    // Exactly 19 schemas in the range have a stem, one per table row, so no row was skipped or
    // matched twice.
    EXPECT_EQ(withStem, 19);
    // The event envelope schema has no event stem of its own.
    EXPECT_EQ(SchemaEventoToStr(schEnvEventoCancNFe), QString());
    // Confirms by its text that the loop's upper bound is the intended member.
    EXPECT_EQ(SchemaNFeToStr(schCancConcFinanceira), u8("CancConcFinanceira"));
}

TEST(NFeLayOutTest, QrCodeVersions)
{
    // Each QR code version formats as integer text and as the same number in double form.
    EXPECT_EQ(VersaoQrCodeToStr(veqr000), u8("0"));
    EXPECT_EQ(VersaoQrCodeToStr(veqr100), u8("1"));
    EXPECT_EQ(VersaoQrCodeToStr(veqr200), u8("2"));
    EXPECT_DOUBLE_EQ(VersaoQrCodeToDbl(veqr000), 0);
    EXPECT_DOUBLE_EQ(VersaoQrCodeToDbl(veqr100), 1);
    EXPECT_DOUBLE_EQ(VersaoQrCodeToDbl(veqr200), 2);
}
