// Signing, verification, schema validation, saving and loading of notes through the container, with a
// certificate chain made at test time and the xmlsec1 command as the independent verifier.

#include "NFeWTestSupport.h"
#include "TestCertificates.h"

#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/xml/NFeTxtLayout.h"
#include "platform/crypto/SecretBox.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zc::fiscal::nfe;
using namespace nfetest;

namespace {

struct Componente {
    QTemporaryDir dir;
    std::unique_ptr<TRIRiNFe> nfe;
    explicit Componente(const QString& pfx = CertificadosDeTeste().valido, const QString& senha = CertificadosDeTeste().senha)
    {
        auto box = std::make_shared<zc::crypto::SecretBox>(dir.filePath(QStringLiteral("zelcora.key")));
        nfe = std::make_unique<TRIRiNFe>(box);
        TConfiguracoesNFe& c = nfe->Configuracoes();
        c.Certificados.ArquivoPFX = pfx;
        c.Certificados.setSenha(senha);
        c.Arquivos.PathSalvar = dir.filePath(QStringLiteral("Docs"));
        c.WebServices.TimeZoneConf.ModoDeteccao = tzManual;
        c.WebServices.TimeZoneConf.TimeZoneStr = QStringLiteral("-03:00");
    }
    NotaFiscal& Nota(const TNFe& modelo)
    {
        NotaFiscal& n = nfe->NotasFiscais().Add();
        n.NFe = modelo;
        return n;
    }
};

QByteArray Ler(const QString& arquivo)
{
    QFile f(arquivo);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

std::vector<std::pair<std::string, TNFe>> Corpus()
{
    std::vector<std::pair<std::string, TNFe>> c;
    c.emplace_back("venda", nfewtest::NotaBase());
    TNFe exterior = nfewtest::NotaBase();
    nfewtest::DestinatarioNoExterior(exterior.Dest);
    c.emplace_back("exterior", exterior);
    TNFe grande = nfewtest::NotaBase();
    grande.Det.Clear();
    for (int i = 1; i <= 50; ++i) grande.Det.Add() = nfewtest::ItemLivro(i, 10 + i);
    c.emplace_back("cinquenta-itens", grande);
    // Free texts that canonicalisation treats specially: accents, markup characters, quotes, runs of
    // blanks and line breaks, characters outside the BMP.
    const char* textos[] = {"Livros & revistas <promoção> \"especial\"", "linha1\r\nlinha2\tcom   tab",
                            "Ação — crédito ’aspas’ e ✓ e 𝄞", "'apóstrofo' > < & &amp; &#38;"};
    int i = 0;
    for (const char* t : textos) {
        TNFe n = nfewtest::NotaBase();
        n.InfAdic.infCpl = QString::fromUtf8(t);
        n.Emit.xNome = QString::fromUtf8(t).left(60);
        c.emplace_back("texto-livre-" + std::to_string(i++), n);
    }
    return c;
}

}  // namespace

// Every note is signed, saved, loaded back and saved again: the bytes never change and both the
// xmlsec1 command and our own check accept the signature; the schema accepts the signed note.
TEST(NotasFiscaisTest, CorpusAssinadoVerificaDepoisDeSalvarECarregar)
{
    for (auto& [nome, modelo] : Corpus()) {
        SCOPED_TRACE(nome);
        Componente comp;
        NotaFiscal& n = comp.Nota(modelo);
        n.Assinar();
        ASSERT_FALSE(n.XMLAssinado().isEmpty());
        EXPECT_EQ(n.XMLAssinado(), n.XMLOriginal());
        EXPECT_TRUE(n.NFe.signature.URI == QStringLiteral("#NFe") + n.NumID());
        EXPECT_NO_THROW(n.Validar());
        EXPECT_TRUE(n.VerificarAssinatura()) << n.ErroValidacao().toStdString();

        // Signing saved the signed text under the key's name.
        const QString arquivo = n.CalcularNomeArquivoCompleto();
        ASSERT_EQ(Ler(arquivo), n.XMLAssinado());
        EXPECT_EQ(VerificarComXmlsec1(arquivo), "");

        TNotasFiscais& notas = comp.nfe->NotasFiscais();
        notas.Clear();
        ASSERT_TRUE(notas.LoadFromFile(arquivo));
        ASSERT_EQ(notas.Count(), 1);
        NotaFiscal& lida = notas.Items(0);
        EXPECT_EQ(lida.XMLAssinado(), Ler(arquivo));
        EXPECT_EQ(lida.NomeArq(), arquivo);
        EXPECT_TRUE(lida.VerificarAssinatura()) << lida.ErroValidacao().toStdString();
        const QString copia = comp.dir.filePath(QStringLiteral("copia.xml"));
        ASSERT_TRUE(lida.GravarXML(copia));
        EXPECT_EQ(Ler(copia), Ler(arquivo));
        EXPECT_EQ(VerificarComXmlsec1(copia), "");
        // Generating the loaded note again gives the same signed group, so the signature stays.
        lida.GerarXML();
        EXPECT_TRUE(lida.VerificarAssinatura()) << lida.ErroValidacao().toStdString();
    }
}

// Changing a signed note and generating it again signs it again: the old signature never leaves with
// new content (rejections 297/298).
TEST(NotasFiscaisTest, RegerarNotaAssinadaAlteradaAssinaDeNovo)
{
    Componente comp;
    NotaFiscal& n = comp.Nota(nfewtest::NotaBase());
    n.Assinar();
    const QString digestAntes = n.NFe.signature.DigestValue;
    n.NFe.InfAdic.infCpl = QStringLiteral("Observação acrescentada depois");
    n.GerarXML();
    EXPECT_NE(n.NFe.signature.DigestValue, digestAntes);
    EXPECT_EQ(n.XMLAssinado(), n.XMLOriginal());
    EXPECT_TRUE(n.VerificarAssinatura()) << n.ErroValidacao().toStdString();
    const QString arquivo = comp.dir.filePath(QStringLiteral("regerada.xml"));
    ASSERT_TRUE(n.GravarXML(arquivo));
    EXPECT_EQ(VerificarComXmlsec1(arquivo), "");
}

// A text altered after signing fails both checks; the reason is in ErroValidacao.
TEST(NotasFiscaisTest, TextoAlteradoDepoisDeAssinadoNaoVerifica)
{
    Componente comp;
    NotaFiscal& n = comp.Nota(nfewtest::NotaBase());
    n.Assinar();
    QByteArray adulterado = n.XMLAssinado();
    adulterado.replace("<nNF>1234</nNF>", "<nNF>1235</nNF>");
    ASSERT_NE(adulterado, n.XMLAssinado());
    const QString arquivo = comp.dir.filePath(QStringLiteral("adulterado.xml"));
    comp.nfe->Gravar(arquivo, adulterado);
    EXPECT_NE(VerificarComXmlsec1(arquivo), "");

    TNotasFiscais& notas = comp.nfe->NotasFiscais();
    notas.Clear();
    ASSERT_TRUE(notas.LoadFromFile(arquivo));
    QString erros;
    EXPECT_FALSE(notas.VerificarAssinatura(erros));
    EXPECT_TRUE(erros.startsWith(QStringLiteral("Falha na validação da assinatura da nota: 1235"))) << erros.toStdString();
}

// A wrong password, an expired certificate and another company's certificate each stop signing with
// a clear message; nothing is signed or saved.
TEST(NotasFiscaisTest, FalhasDoCertificadoNaoAssinamNada)
{
    const Certificados& c = CertificadosDeTeste();
    struct Caso { const char* nome; QString pfx; QString senha; QString mensagem; };
    const Caso casos[] = {
        {"senha errada", c.valido, QStringLiteral("errada"), QStringLiteral("Não foi possível abrir o certificado. Verifique a senha.")},
        {"vencido", c.vencido, c.senha, QStringLiteral("Certificado digital vencido em ")},
        {"outro CNPJ", c.outroCnpj, c.senha, QStringLiteral("O CNPJ do Documento é diferente do CNPJ do Certificado Digital")},
        {"arquivo ausente", c.pasta + QStringLiteral("/nao-existe.pfx"), c.senha, QStringLiteral("Arquivo do certificado não encontrado")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Componente comp(caso.pfx, caso.senha);
        NotaFiscal& n = comp.Nota(nfewtest::NotaBase());
        try {
            n.Assinar();
            ADD_FAILURE() << "assinou";
        } catch (const VEZIzURiZozuvoduv& e) {
            EXPECT_TRUE(e.message().startsWith(caso.mensagem)) << e.message().toStdString();
        }
        EXPECT_TRUE(n.XMLOriginal().isEmpty());
        EXPECT_TRUE(n.NFe.signature.SignatureValue.isEmpty());
        EXPECT_FALSE(QDir(comp.nfe->Configuracoes().Arquivos.PathSalvar).exists()
                     && !QDir(comp.nfe->Configuracoes().Arquivos.PathSalvar).isEmpty(QDir::Files | QDir::NoDotAndDotDot));
    }
}

// The password is held sealed and never appears in the settings as plain text.
TEST(NotasFiscaisTest, SenhaDoCertificadoGuardadaSelada)
{
    Componente comp;
    const TCertificadosConf& c = comp.nfe->Configuracoes().Certificados;
    EXPECT_TRUE(zc::crypto::SecretBox::isEncrypted(c.SenhaSelada()));
    EXPECT_FALSE(c.SenhaSelada().contains(CertificadosDeTeste().senha));
    EXPECT_EQ(c.SenhaAberta(), CertificadosDeTeste().senha);
    EXPECT_EQ(comp.nfe->SSL().CertCNPJ(), QStringLiteral("11222333000181"));
}

// The schema check runs on the signed text; a broken note raises with the note's number and the
// schema's message, and its texts are left as they were.
TEST(NotasFiscaisTest, ValidarRejeitaNotaForaDoSchema)
{
    Componente comp;
    NotaFiscal& n = comp.Nota(nfewtest::NotaBase());
    n.NFe.Emit.xNome.clear();  // required by the schema
    n.Assinar();
    const QByteArray antes = n.XMLAssinado();
    try {
        n.Validar();
        ADD_FAILURE() << "validou";
    } catch (const ERIRiNFeException& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Falha na validação dos dados da nota: 1234\r\n")));
        EXPECT_TRUE(e.message().contains(QStringLiteral("xNome"))) << e.message().toStdString();
    }
    EXPECT_EQ(n.XMLAssinado(), antes);

    NotaFiscal& vazia = comp.nfe->NotasFiscais().Add();
    vazia.setXMLOriginal("<outro/>");
    EXPECT_THROW(vazia.Validar(), ERIRiNFeException);
}

// Two documents in one file load as two notes in file order, each named after the file; a text
// without an NF-e adds nothing.
TEST(NotasFiscaisTest, CarregarVariasNotasDeUmArquivo)
{
    Componente comp;
    TNFe a = nfewtest::NotaBase();
    TNFe b = nfewtest::NotaBase();
    b.Ide.nNF = 4321;
    NotaFiscal& na = comp.Nota(a);
    NotaFiscal& nb = comp.Nota(b);
    comp.nfe->Configuracoes().Arquivos.Salvar = false;
    comp.nfe->NotasFiscais().Assinar();
    EXPECT_FALSE(QDir(comp.nfe->Configuracoes().Arquivos.PathSalvar).exists());
    const QByteArray semDeclaracaoB = nb.XMLAssinado().mid(nb.XMLAssinado().indexOf("?>") + 2);
    const QString arquivo = comp.dir.filePath(QStringLiteral("duas.xml"));
    comp.nfe->Gravar(arquivo, na.XMLAssinado() + "\r\n" + semDeclaracaoB);

    TNotasFiscais& notas = comp.nfe->NotasFiscais();
    notas.Clear();
    EXPECT_FALSE(notas.LoadFromString("<nada/>"));
    ASSERT_TRUE(notas.LoadFromFile(arquivo));
    ASSERT_EQ(notas.Count(), 2);
    EXPECT_EQ(notas.Items(0).NFe.Ide.nNF, 1234);
    EXPECT_EQ(notas.Items(1).NFe.Ide.nNF, 4321);
    EXPECT_EQ(notas.Items(1).NomeArq(), arquivo);
    QString erros;
    EXPECT_TRUE(notas.VerificarAssinatura(erros)) << erros.toStdString();
    EXPECT_TRUE(notas.Items(0).ValidarConcatChave());
}

TEST(NotasFiscaisTest, NomesDeArquivo)
{
    Componente comp;
    NotaFiscal& n = comp.Nota(nfewtest::NotaBase());
    EXPECT_THROW(n.CalcularNomeArquivoCompleto(), ERIRiNFeException);
    n.GerarXML();
    EXPECT_EQ(n.CalcularNomeArquivoCompleto(QStringLiteral("/tmp/x/nota.xml"), QStringLiteral("/outra")),
              QStringLiteral("/tmp/x/nota.xml"));
    EXPECT_EQ(n.CalcularNomeArquivoCompleto(QStringLiteral("nota.xml"), QStringLiteral("/pasta")),
              QStringLiteral("/pasta/nota.xml"));
    // A note whose key changes keeps its folder and takes its new default name.
    n.setNomeArq(QStringLiteral("/pasta/antiga.xml"));
    n.NFe.Ide.nNF = 999;
    n.NFe.Ide.cNF = 0;
    n.GerarXML();
    EXPECT_EQ(n.NomeArq(), QStringLiteral("/pasta/") + n.NumID() + QStringLiteral("-nfe.xml"));
}

// XMLOriginal is always UTF-8 with its declaration: a text declaring another encoding is taken in
// the 8-bit code page and converted; only a text holding a signature becomes XMLAssinado.
TEST(NotasFiscaisTest, XMLOriginalSempreEmUtf8)
{
    struct Caso { const char* nome; QByteArray entrada; QByteArray saida; bool assinado; };
    const QByteArray decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const Caso casos[] = {
        {"utf-8", decl + "<NFe>ação</NFe>", decl + "<NFe>ação</NFe>", false},
        {"sem declaração", "<NFe>ação</NFe>", decl + "<NFe>ação</NFe>", false},
        {"iso-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><NFe>a\xe7\xe3o</NFe>", decl + "<NFe>ação</NFe>", false},
        {"assinado", decl + "<NFe><Signature/></NFe>", decl + "<NFe><Signature/></NFe>", true},
    };
    Componente comp;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        NotaFiscal& n = comp.nfe->NotasFiscais().Add();
        n.setXMLOriginal(c.entrada);
        EXPECT_EQ(n.XMLOriginal(), c.saida);
        EXPECT_EQ(n.TemXMLAssinado(), c.assinado);
    }
    QString erros;
    comp.nfe->NotasFiscais().Clear();
    EXPECT_FALSE(comp.nfe->NotasFiscais().VerificarAssinatura(erros));
    EXPECT_EQ(erros, QStringLiteral("Nenhuma NFe carregada"));
}

// Generating again a signed note of another company (an imported supplier note) whose content
// changed must not sign it with our certificate.
TEST(NotasFiscaisTest, RegerarNotaDeOutraEmpresaNaoAssinaComNossoCertificado)
{
    Componente outra(CertificadosDeTeste().outroCnpj);
    TNFe modelo = nfewtest::NotaBase();
    modelo.Emit.CNPJCPF = QStringLiteral("99888777000100");
    NotaFiscal& origem = outra.Nota(modelo);
    origem.Assinar();

    Componente nossa;
    ASSERT_TRUE(nossa.nfe->NotasFiscais().LoadFromString(origem.XMLAssinado()));
    NotaFiscal& n = nossa.nfe->NotasFiscais().Items(0);
    n.NFe.InfAdic.infCpl = QStringLiteral("alterada");
    EXPECT_THROW(n.GerarXML(), VEZIzURiZozuvoduv);
    EXPECT_EQ(n.XMLAssinado(), origem.XMLAssinado());
}

TEST(NotasFiscaisTest, LayoutsTxtPorVersao)
{
    struct Caso {
        const char* versao;
        int linhas;
        const char* primeira;
    };
    for (const Caso& c : {Caso{"4.00", 130, "<B>       NOTA FISCAL|1"}, Caso{"3.10", 118, "<B>       NOTA FISCAL|1"},
                          Caso{"2.00", 105, "<B01>     NOTA FISCAL|1"}, Caso{"1.10", 87, "<B01>     NOTA FISCAL|1"}}) {
        const QStringList l = zc::fiscal::xml::NFeTxtLayout(QString::fromLatin1(c.versao)).split(QStringLiteral("\r\n"));
        EXPECT_EQ(l.size(), c.linhas) << c.versao;
        EXPECT_EQ(l.value(0), QString::fromLatin1(c.primeira)) << c.versao;
        EXPECT_EQ(l.value(1), QStringLiteral("<B01>     A|") + QString::fromLatin1(c.versao) + QStringLiteral("|^ID^")) << c.versao;
    }
    const QString v400 = zc::fiscal::xml::NFeTxtLayout(QStringLiteral("4.00"));
    EXPECT_TRUE(v400.contains(QStringLiteral("<N01>     N|\r\n")));
    EXPECT_TRUE(v400.contains(QStringLiteral("<C01>     C02A|CPF\u00A8")));
    EXPECT_TRUE(zc::fiscal::xml::NFeTxtLayout(QStringLiteral("1.10")).contains(QStringLiteral("<N01>     N\r\n")));
    EXPECT_TRUE(zc::fiscal::xml::NFeTxtLayout(QStringLiteral("4.01")).isEmpty());
}

TEST(NotasFiscaisTest, FormaTxtDaNotaEDoLote)
{
    Componente comp;
    NotaFiscal& n = comp.Nota(nfewtest::NotaBase());
    const QString txt = n.GerarTXT();
    const QStringList linhas = txt.split(QStringLiteral("\r\n"));
    auto registro = [&](const QString& nome) {
        for (const QString& l : linhas)
            if (l.startsWith(nome + QLatin1Char('|'))) return l;
        return QString();
    };
    EXPECT_EQ(registro(QStringLiteral("A")), QStringLiteral("A|4.00|") + QStringLiteral("NFe") + n.NumID());
    const QString item = registro(QStringLiteral("I"));
    ASSERT_FALSE(item.isEmpty()) << txt.toStdString();
    EXPECT_EQ(item.section(QLatin1Char('|'), 1, 1), n.NFe.Det.Items().at(0).Prod.cProd);
    EXPECT_FALSE(registro(QStringLiteral("W02")).isEmpty());
    EXPECT_FALSE(txt.contains(QChar(0x00A8))) << "campos não escritos ficam vazios";
    // The XML written with it is the note's XML, and no alert says the TXT form is missing.
    EXPECT_TRUE(n.XMLOriginal().contains("<infNFe"));
    EXPECT_FALSE(n.Alertas().contains(QStringLiteral("TXT")));

    // The batch file: its own header line, then each note's text; an empty container writes nothing.
    const QString arquivo = comp.dir.filePath(QStringLiteral("lote.txt"));
    ASSERT_TRUE(comp.nfe->NotasFiscais().GravarTXT(arquivo));
    const QByteArray conteudo = Ler(arquivo);
    EXPECT_TRUE(conteudo.startsWith("NOTA FISCAL|1\r\n")) << conteudo.left(80).toStdString();
    EXPECT_TRUE(conteudo.contains(("\r\nI|" + n.NFe.Det.Items().at(0).Prod.cProd).toLatin1()));
    ASSERT_TRUE(n.GravarTXT(QString(), comp.dir.filePath(QStringLiteral("txt"))));
    EXPECT_TRUE(n.NomeArq().endsWith(QStringLiteral("-nfe.xml")));
    EXPECT_TRUE(QFile::exists(comp.dir.filePath(QStringLiteral("txt/")) + n.NumID() + QStringLiteral("-nfe.txt")));
    comp.nfe->NotasFiscais().Clear();
    EXPECT_FALSE(comp.nfe->NotasFiscais().GravarTXT(arquivo + QStringLiteral("2")));

    // A layout version without a TXT layout says so.
    NotaFiscal& velha = comp.Nota(nfewtest::NotaBase());
    velha.NFe.infNFe.Versao = 4.01;
    EXPECT_TRUE(velha.GerarTXT().isEmpty());
    EXPECT_TRUE(velha.Alertas().contains(QStringLiteral("TXT")));
}
