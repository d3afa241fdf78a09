// The NFC-e QR code: its text for each version against hashes made here independently, and the
// signed NFC-e that receives it after signing while its signature still verifies (our own check and
// the xmlsec1 command), after a save and a load.

#include "NFeWTestSupport.h"
#include "TestCertificates.h"

#include "fiscal/nfe/NFCeQRCode.h"
#include "fiscal/nfe/NotasFiscais.h"
#include "platform/crypto/SecretBox.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zc::fiscal::nfe;
using nfewtest::M;

namespace {

// A 44-digit access key; index 34 is its emission-type digit, since 2+4+14+2+3+9 digits precede it
// in the key layout built by Chavear.
const QString kChave = QStringLiteral("35250311222333000181650010000012341482137659");
const QString kCSC = QStringLiteral("0123456789ABCDEF0123456789ABCDEF0123");

// Upper-case hex SHA-1 of the Latin-1 bytes, computed here with Qt alone so the expected hash does
// not come from the code under test.
QString Sha1Hex(const QString& texto)
{
    return QString::fromLatin1(QCryptographicHash::hash(texto.toLatin1(), QCryptographicHash::Sha1).toHex().toUpper());
}

// Fills every field the QR code reads; homologation makes the environment 2 in the expected texts,
// and the manual -03:00 zone fixes the offset written into the emission date.
TDadosQRCode Dados(TfscVersaoQrCode versao, int cUF, const QString& base)
{
    TDadosQRCode d;
    d.Base = base;
    d.Versao = versao;
    d.cUF = cUF;
    d.TipoAmbiente = taHomologacao;
    d.AChaveNFe = kChave;
    d.DataHoraEmissao = QDateTime(QDate(2025, 3, 5), QTime(10, 0, 0));
    d.ValorTotalNF = M(100);
    d.ValorTotalICMS = M(18);
    d.DigestValue = QStringLiteral("AAAA=");
    d.IdCSC = QStringLiteral("000001");
    d.CSC = kCSC;
    d.TimeZone.ModoDeteccao = tzManual;
    d.TimeZone.TimeZoneStr = QStringLiteral("-03:00");
    return d;
}

// Hexadecimal of "2025-03-05T10:00:00-03:00" and of "AAAA=".
const QString kDhHex = QStringLiteral("323032352D30332D30355431303A30303A30302D30333A3030");
const QString kDigHex = QStringLiteral("414141413D");

}  // namespace

TEST(NFCeQRCodeTest, TextoDeCadaVersao)
{
    {
        SCOPED_TRACE("versão 2 em linha: três valores");
        // Online version 2 payload: key, version 2, environment 2; the CSC id then appears with
        // its leading zeros dropped ("000001" becomes "1"), and the hash covers the payload, that
        // id and the CSC.
        const QString p = kChave + QStringLiteral("|2|2|");
        // The base has no query yet, so ?p= is appended to it.
        EXPECT_EQ(MontarURLQRCode(Dados(veqr200, 35, QStringLiteral("https://nfce.exemplo/qrcode"))),
                  QStringLiteral("https://nfce.exemplo/qrcode?p=") + p + QStringLiteral("1|") + Sha1Hex(p + QStringLiteral("1") + kCSC));
    }
    {
        SCOPED_TRACE("versão 2 off-line: seis valores, endereço que já tem ?p=");
        TDadosQRCode d = Dados(veqr200, 35, QStringLiteral("https://nfce.exemplo/qrcode?p="));
        // Putting 9 in the emission-type digit makes version 2 use the off-line form with six
        // values.
        d.AChaveNFe[34] = u'9';
        // Off-line adds the day of emission (05), the total with two decimals and the lower-case
        // hex of DigestValue before the CSC id.
        const QString p = d.AChaveNFe + QStringLiteral("|2|2|05|100.00|") + kDigHex.toLower() + QStringLiteral("|");
        EXPECT_EQ(MontarURLQRCode(d),
                  QStringLiteral("https://nfce.exemplo/qrcode?p=") + p + QStringLiteral("1|") + Sha1Hex(p + QStringLiteral("1") + kCSC));
    }
    {
        SCOPED_TRACE("versão 1 no RJ: hexadecimal maiúsculo, identificador de seis dígitos, & depois de ?");
        TDadosQRCode d = Dados(veqr100, 33, QStringLiteral("https://consulta.exemplo/qr?uf=rj"));
        // In version 1 a one-digit id is padded to six ("1" becomes "000001"), and the recipient
        // is written without its surrounding spaces.
        d.IdCSC = QStringLiteral("1");
        d.Destinatario = QStringLiteral(" 12345678909 ");
        const QString p = QStringLiteral("chNFe=") + kChave + QStringLiteral("&nVersao=100&tpAmb=2&cDest=12345678909&dhEmi=")
                          + kDhHex + QStringLiteral("&vNF=100.00&vICMS=18.00&digVal=") + kDigHex + QStringLiteral("&cIdToken=");
        // This base already carries a query, so the parameters are joined with & instead of a
        // second ?.
        EXPECT_EQ(MontarURLQRCode(d), QStringLiteral("https://consulta.exemplo/qr?uf=rj&") + p + QStringLiteral("000001&cHashQRCode=")
                                          + Sha1Hex(p + QStringLiteral("000001") + kCSC));
    }
    {
        SCOPED_TRACE("versão 1 em SP: hexadecimal minúsculo");
        // Only the prefix is compared here: what changes for SP is the case of the hex values, and
        // the hash at the end is covered by the RJ case.
        const QString qr = MontarURLQRCode(Dados(veqr100, 35, QStringLiteral("https://nfce.exemplo/qrcode")));
        EXPECT_TRUE(qr.startsWith(QStringLiteral("https://nfce.exemplo/qrcode?chNFe=") + kChave + QStringLiteral("&nVersao=100&tpAmb=2&dhEmi=")
                                  + kDhHex.toLower() + QStringLiteral("&vNF=100.00&vICMS=18.00&digVal=") + kDigHex.toLower()))
            << qr.toStdString();
    }
    // Version 0 under layout 4.00 becomes version 1, version 2 stays, and version 2 under layout
    // 3.10 becomes veqr000.
    EXPECT_EQ(AjustarVersaoQRCode(veqr000, ve400), veqr100);
    EXPECT_EQ(AjustarVersaoQRCode(veqr200, ve400), veqr200);
    EXPECT_EQ(AjustarVersaoQRCode(veqr200, ve310), veqr000);

    // Without the taxpayer's security code no QR code is made.
    TDadosQRCode semCSC = Dados(veqr200, 35, QStringLiteral("https://nfce.exemplo/qrcode"));
    // A CSC of spaces counts as missing: MontarURLQRCode throws with this message instead of
    // hashing with it.
    semCSC.CSC = QStringLiteral("  ");
    try {
        MontarURLQRCode(semCSC);
        ADD_FAILURE() << "gerou sem CSC";
    } catch (const ERIRiNFeException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("CSC (Código de Segurança do Contribuinte) não informado: não é possível gerar o QR Code da NFC-e."));
    }
}

namespace {

// Declaring dir before nfe means the directory is made first and removed last, so the key file and
// saved documents exist for the whole life of the component.
struct ComponenteNFCe {
    QTemporaryDir dir;
    std::unique_ptr<TRIRiNFe> nfe;
    ComponenteNFCe()
    {
        // The secret box keeps its key file inside the temporary directory, so each component
        // starts with its own key.
        auto box = std::make_shared<zc::crypto::SecretBox>(dir.filePath(QStringLiteral("zelcora.key")));
        nfe = std::make_unique<TRIRiNFe>(box);
        TConfiguracoesNFe& c = nfe->Configuracoes();
        c.Certificados.ArquivoPFX = nfetest::CertificadosDeTeste().valido;
        c.Certificados.setSenha(nfetest::CertificadosDeTeste().senha);
        c.Arquivos.PathSalvar = dir.filePath(QStringLiteral("Docs"));
        c.WebServices.TimeZoneConf.ModoDeteccao = tzManual;
        c.WebServices.TimeZoneConf.TimeZoneStr = QStringLiteral("-03:00");
        c.Geral.ModeloDF = moNFCe;
        c.Geral.IdCSC = QStringLiteral("000002");
        c.Geral.CSC = kCSC;
        // Answers only for SP: the name "URL-QRCode" gives the host plus /qrcode/v and the version
        // number, any other name gives the query address, and other states get an empty text,
        // which signing reports as an error.
        nfe->LerURLNFCe = [](const QString& chave, const QString& uf, TfscTipoAmbiente amb, int versao) {
            if (uf != QLatin1String("SP")) return QString();
            const QString host = amb == taProducao ? QStringLiteral("https://nfce.exemplo.sp") : QStringLiteral("https://homologacao.nfce.exemplo.sp");
            return chave == QLatin1String("URL-QRCode") ? host + QStringLiteral("/qrcode/v") + QString::number(versao)
                                                        : host + QStringLiteral("/consulta");
        };
    }
    // Adds a model 65 note to the component's list and returns a reference into it; the recipient
    // is a CPF and a non-contributor.
    NotaFiscal& Nota()
    {
        NotaFiscal& n = nfe->NotasFiscais().Add();
        n.NFe = nfewtest::NotaBase(65);
        n.NFe.Dest.CNPJCPF = QStringLiteral("12345678909");
        n.NFe.Dest.indIEDest = inNaoContribuinte;
        return n;
    }
};

// Reads the whole file; if it cannot be opened QFile returns an empty array, so the comparisons
// that use it fail instead of stopping the run.
QByteArray LerArquivo(const QString& arquivo)
{
    QFile f(arquivo);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

}  // namespace

// The signed NFC-e carries its QR code and query address; the code holds the signature's own digest
// (version 1) and the signature still verifies after saving, loading and generating again.
TEST(NFCeQRCodeTest, NFCeAssinadaRecebeQRCodeEAssinaturaContinuaValida)
{
    // Each version gets a fresh component, so files and notes from one round do not reach the
    // next.
    for (TfscVersaoQrCode versao : {veqr100, veqr200}) {
        SCOPED_TRACE(int(versao));
        ComponenteNFCe comp;
        comp.nfe->Configuracoes().Geral.VersaoQRCode = versao;
        NotaFiscal& n = comp.Nota();
        // Signing also fills infNFeSupl with the QR code and query address.
        n.Assinar();

        const TinfNFeSupl& s = n.NFe.infNFeSupl;
        EXPECT_TRUE(s.qrCode.startsWith(QStringLiteral("https://nfce.exemplo.sp/qrcode/v") + QString::number(int(versao))))
            << s.qrCode.toStdString();
        EXPECT_EQ(s.urlChave, QStringLiteral("https://nfce.exemplo.sp/consulta"));
        // The public call rebuilt from the note's key, date, totals and the digest made by signing
        // must give the very same text, UF 35 and production matching what the stub was asked.
        EXPECT_EQ(s.qrCode, comp.nfe->GetURLQRCode(35, taProducao, n.NumID(), QStringLiteral("12345678909"), n.NFe.Ide.dEmi,
                                                   M(100), M(18), n.NFe.signature.DigestValue, 4.00));
        // Only version 1 writes the recipient into the code.
        if (versao == veqr100)
            EXPECT_TRUE(s.qrCode.contains(QStringLiteral("&cDest=12345678909&")));
        if (versao == veqr100)
            EXPECT_TRUE(s.qrCode.contains(QStringLiteral("&digVal=")
                                          + QString::fromLatin1(n.NFe.signature.DigestValue.toLatin1().toHex())));
        const QString xml = QString::fromUtf8(n.XMLAssinado());
        // The supplement sits just before Signature, and the signature still verifies afterwards.
        EXPECT_TRUE(xml.contains(QStringLiteral("<urlChave>https://nfce.exemplo.sp/consulta</urlChave></infNFeSupl><Signature")))
            << xml.toStdString();
        // After signing, the original and the signed text are the same bytes.
        EXPECT_EQ(n.XMLAssinado(), n.XMLOriginal());
        EXPECT_TRUE(n.VerificarAssinatura()) << n.ErroValidacao().toStdString();
        EXPECT_NO_THROW(n.Validar());

        // Signing saved the text with the QR code; the independent verifier accepts it.
        const QString arquivo = n.CalcularNomeArquivoCompleto();
        // ASSERT stops the round here, because every later step reads this file.
        ASSERT_EQ(LerArquivo(arquivo), n.XMLAssinado());
        EXPECT_EQ(nfetest::VerificarComXmlsec1(arquivo), "");

        // Clear() destroys the note the supplement belongs to: keep its texts first.
        const QString qrCode = s.qrCode, urlChave = s.urlChave;
        TNotasFiscais& notas = comp.nfe->NotasFiscais();
        notas.Clear();
        // The note is read back from the saved file alone.
        ASSERT_TRUE(notas.LoadFromFile(arquivo));
        NotaFiscal& lida = notas.Items(0);
        EXPECT_EQ(lida.NFe.infNFeSupl.qrCode, qrCode);
        EXPECT_EQ(lida.NFe.infNFeSupl.urlChave, urlChave);
        EXPECT_EQ(lida.XMLAssinado(), LerArquivo(arquivo));
        // Generating again from the loaded fields must reproduce the saved bytes, signature and QR
        // code included.
        lida.GerarXML();
        EXPECT_EQ(lida.XMLAssinado(), LerArquivo(arquivo));
        EXPECT_TRUE(lida.VerificarAssinatura()) << lida.ErroValidacao().toStdString();
    }
}

// A changed NFC-e generated again is signed again and gets a new QR code with the new digest.
TEST(NFCeQRCodeTest, NFCeAlteradaGanhaNovoQRCode)
{
    ComponenteNFCe comp;
    comp.nfe->Configuracoes().Geral.VersaoQRCode = veqr100;
    // Saving is off, so only the in-memory note is compared.
    comp.nfe->Configuracoes().Arquivos.Salvar = false;
    NotaFiscal& n = comp.Nota();
    n.Assinar();
    const QString qrAntes = n.NFe.infNFeSupl.qrCode;
    // Changing the content changes the digest, and so a version 1 code, which carries the digest,
    // must change too.
    n.NFe.InfAdic.infCpl = QStringLiteral("Troca em até 30 dias");
    n.GerarXML();
    EXPECT_NE(n.NFe.infNFeSupl.qrCode, qrAntes);
    // For SP, version 1 writes the digest as lower-case hex of its Latin-1 text.
    EXPECT_TRUE(n.NFe.infNFeSupl.qrCode.contains(QString::fromLatin1(n.NFe.signature.DigestValue.toLatin1().toHex())));
    EXPECT_TRUE(n.VerificarAssinatura()) << n.ErroValidacao().toStdString();
}

// Without a security code or without the state's portal address the NFC-e is not signed: the note
// is left as it was and nothing is saved.
TEST(NFCeQRCodeTest, SemCSCOuEnderecoNadaEAssinado)
{
    // Each case breaks one input of the QR step and names the exact message expected.
    struct Caso { const char* nome; std::function<void(TRIRiNFe&)> mudar; QString mensagem; };
    const Caso casos[] = {
        {"sem CSC", [](TRIRiNFe& c) { c.Configuracoes().Geral.CSC.clear(); },
         QStringLiteral("CSC (Código de Segurança do Contribuinte) não informado: não é possível gerar o QR Code da NFC-e.")},
        {"sem tabela de endereços", [](TRIRiNFe& c) { c.LerURLNFCe = nullptr; },
         QStringLiteral("Endereço \"URL-QRCode\" da NFC-e não configurado para a UF SP no ambiente de produção")},
        {"UF sem endereço", [](TRIRiNFe& c) { c.LerURLNFCe = [](auto&&...) { return QString(); }; },
         QStringLiteral("Endereço \"URL-QRCode\" da NFC-e não configurado para a UF SP no ambiente de produção")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        ComponenteNFCe comp;
        // The change is made on the component before the note is created, so signing sees it.
        caso.mudar(*comp.nfe);
        NotaFiscal& n = comp.Nota();
        try {
            n.Assinar();
            ADD_FAILURE() << "assinou";
        } catch (const ERIRiNFeException& e) {
            EXPECT_EQ(e.message(), caso.mensagem);
        }
        // A failed signing leaves no original or signed text, no digest and no QR code behind.
        EXPECT_TRUE(n.XMLOriginal().isEmpty());
        EXPECT_FALSE(n.TemXMLAssinado());
        EXPECT_TRUE(n.NFe.signature.DigestValue.isEmpty());
        EXPECT_TRUE(n.NFe.infNFeSupl.qrCode.isEmpty());
        // The save folder is not even created.
        EXPECT_FALSE(QDir(comp.nfe->Configuracoes().Arquivos.PathSalvar).exists());
    }
}

TEST(NFCeQRCode, PortalAddressesComeFromTheServiceTable)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("servicos.ini"));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // SP homologation has a plain QR key and one suffixed for version 2; MG's section has only
    // Usar, naming SP's section.
    f.write("[NFCe_SP_H]\nURL-QRCode=https://h.sp/qrcode\nURL-QRCode_2.00=https://h.sp/qrcode2\n"
            "URL-ConsultaNFCe=https://h.sp/consulta\n[NFCe_MG_H]\nUsar=NFCe_SP_H\n");
    f.close();
    auto box = std::make_shared<zc::crypto::SecretBox>(dir.filePath(QStringLiteral("zelcora.key")));
    TRIRiNFe nfe(box);
    // Setting the service table path is enough for LerURLNFCe to answer from it.
    nfe.Configuracoes().Arquivos.IniServicos = ini;
    ASSERT_TRUE(nfe.LerURLNFCe);
    // Version 2 takes the key with the _2.00 suffix, version 1 the plain key.
    EXPECT_EQ(nfe.LerURLNFCe(QStringLiteral("URL-QRCode"), QStringLiteral("SP"), taHomologacao, 2), QStringLiteral("https://h.sp/qrcode2"));
    EXPECT_EQ(nfe.LerURLNFCe(QStringLiteral("URL-QRCode"), QStringLiteral("SP"), taHomologacao, 1), QStringLiteral("https://h.sp/qrcode"));
    // MG has no addresses of its own, so Usar sends the lookup to SP's section.
    EXPECT_EQ(nfe.LerURLNFCe(QStringLiteral("URL-ConsultaNFCe"), QStringLiteral("MG"), taHomologacao, 2), QStringLiteral("https://h.sp/consulta"));
    // A state without a section gives no address, and the QR-code step says which.
    EXPECT_TRUE(nfe.LerURLNFCe(QStringLiteral("URL-QRCode"), QStringLiteral("SP"), taProducao, 2).isEmpty());
    // The numeric UF 35 is looked up under SP, giving SP's query address.
    EXPECT_EQ(nfe.GetURLConsultaNFCe(35, taHomologacao, 4.00), QStringLiteral("https://h.sp/consulta"));
}

TEST(NFCeQRCode, ContingencyKeyOfASecurityPaperNote)
{
    // A security-paper note (teFSDA) for a recipient in RJ, with ICMS and without ST.
    TNFe n = nfewtest::NotaBase(55);
    n.Ide.tpNF = tnSaida;
    n.Ide.tpEmis = teFSDA;
    n.Ide.dEmi = QDateTime(QDate(2026, 3, 5), QTime(10, 0));
    n.Dest.EnderDest.UF = QStringLiteral("RJ");
    n.Dest.EnderDest.cMun = 3304557;
    n.Dest.CNPJCPF = QStringLiteral("12345678000195");
    n.Total.ICMSTot.vNF = zc::Money::fromUnits(150);
    n.Total.ICMSTot.vICMS = zc::Money::fromUnits(18);
    n.Total.ICMSTot.vST = zc::Money();
    EXPECT_EQ(TRIRiNFe::GerarChaveContingencia(n), QStringLiteral("335123456780001950000000001500012052"));

    // A foreign recipient: "99" and fourteen zeros; a half cent goes to the even cent.
    n.Dest.EnderDest.UF = QStringLiteral("EX");
    // The raw value is 0.015; half to even gives 2 cents, so the value part of the expected key is
    // thirteen zeros and a 2.
    n.Total.ICMSTot.vNF = zc::Money::fromRaw(150);   // 0,015
    n.Total.ICMSTot.vICMS = zc::Money();
    n.Ide.dEmi = QDateTime(QDate(2026, 3, 31), QTime(10, 0));
    EXPECT_EQ(TRIRiNFe::GerarChaveContingencia(n), QStringLiteral("995000000000000000000000000000222317"));
    // A prefix shorter by one digit gives 0, and the first key without its last digit gives 2, the
    // digit that ends that key.
    EXPECT_EQ(TRIRiNFe::DigitoChaveContingencia(QStringLiteral("3351234567800019500000000015000120")), 0);
    EXPECT_EQ(TRIRiNFe::DigitoChaveContingencia(QStringLiteral("33512345678000195000000000150001205")), 2);
}
