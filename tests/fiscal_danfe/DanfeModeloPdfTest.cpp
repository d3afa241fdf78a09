// The template DANFE end to end: the processed fixture note loaded into the NF-e component, its PDF
// written under "<key>-nfe.pdf", read back with pdftotext, and the key barcode decoded with zbarimg;
// events and voidings under their own names; the template errors.

#include "fiscal/danfe/DanfeFRComponentes.h"
#include "fiscal/danfe/DanfeSaida.h"
#include "fiscal_danfe/DanfeTestSupport.h"

#include <QBuffer>
#include <QTemporaryDir>

using namespace zc::fiscal::danfe;
using namespace zc::fiscal::xml;
namespace t = zc::fiscal::danfe::teste;

namespace {

// Checks the template-based DANFE component end to end, from a loaded note to files on disk, bytes
// in a stream or captured previews. Each test builds a Componentes, which wires the renderer to an
// NF-e holder, sets the note, event and voiding templates and a fresh temporary folder as the PDF
// destination, and loads the processed fixture note. Tests then call ImprimirDANFEPDF,
// ImprimirEVENTOPDF or ImprimirINUTILIZACAOPDF and read ArquivoPDF for the name of what was
// written. The output is checked by extracting its text and its barcodes, and bad template paths
// by catching ERIRiNFeDANFEFR. A subclass overriding mostrarPreview records preview documents
// instead of showing them.
struct Componentes {
    zc::fiscal::nfe::TRIRiNFe nfe;
    TRIRiNFeDANFEFR danfe;
    // The folder and every PDF written into it are removed when the Componentes is destroyed, so
    // tests never see each other's files.
    QTemporaryDir pasta;
    Componentes() {
        // The renderer reads notes through this pointer; because nfe is declared first it is
        // destroyed after danfe, so the pointer stays valid for the renderer's whole life.
        danfe.setRIRiNFe(&nfe);
        // Uses a backslash-separated template path while the event and voiding templates use
        // forward slashes; the note tests below print with it.
        danfe.setFastFile(QStringLiteral("report\\DANFeRetrato_Basic.fr3"));
        danfe.setFastFileEvento(QStringLiteral("report/EVENTOS.fr3"));
        danfe.setFastFileInutilizacao(QStringLiteral("report/INUTILIZACAO.fr3"));
        danfe.setPathPDF(pasta.path());
        danfe.Sistema = QStringLiteral("Zelcora - Sistema de Gestão");
        danfe.Usuario = QStringLiteral("MARIA");
        danfe.ImprimeTotalLiquido = true;
        // Every test starts with exactly one note loaded; a failed load marks the test failed
        // without stopping it.
        EXPECT_TRUE(nfe.NotasFiscais().LoadFromString(t::LerFixture("nfe-autorizada.xml")));
    }
};

}  // namespace

TEST(DanfeModeloPdfTest, NotaAutorizadaEmPdf) {
    Componentes c;
    c.danfe.ImprimirDANFEPDF();
    // Expected name: the destination folder, the 44-digit access key, then the "-nfe.pdf" suffix.
    const QString arquivo = c.pasta.path() + QStringLiteral("/") + QString::fromLatin1(t::kChave) + QStringLiteral("-nfe.pdf");
    EXPECT_EQ(c.danfe.ArquivoPDF(), arquivo);
    ASSERT_TRUE(QFile::exists(arquivo));

    const QString texto = t::TextoDoPdf(arquivo);
    // Each string is searched anywhere in the extracted text and the failure message names the
    // missing one; the key appears grouped in fours and the protocol with its date and time.
    for (const char* esperado :
         {"DANFE", "DOCUMENTO AUXILIAR DA", "NOTA FISCAL ELETRÔNICA", "Nº 000.001.234", "SÉRIE 001", "fl. 1/1",
          "LIVRARIA MODELO LTDA", "3524 0511 2223 3300 0181 5500 1000 0012 3412 0240 5176", "PROTOCOLO DE AUTORIZAÇÃO DE USO",
          "135240001234567 17/05/2024 10:21:05", "VENDA DE MERCADORIA", "DISTRIBUIDORA DE LIVROS ALFA S/A", "44.555.666/0001-99",
          "13010-000", "DOM CASMURRO - EDICAO ESPECIAL", "49019900", "5102", "90,00", "DUPLICATAS", "17/06/2024",
          "TRANSPORTES RAPIDO LTDA", "0 - REMETENTE", "RECEBEMOS DE LIVRARIA MODELO LTDA", "VENDEDOR JOAO",
          "DATA / HORA DA IMPRESSÃO:", "- MARIA", "Zelcora - Sistema de Gestão"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado;

    // Page images are kept in the artefacts folder under the "modelo-retrato" prefix; each decoded
    // symbol comes back as "TYPE:data".
    const QStringList codigos = t::CodigosDoPdf(arquivo, t::PastaArtefatos(), QStringLiteral("modelo-retrato"));
    EXPECT_TRUE(codigos.contains(QStringLiteral("CODE-128:") + QString::fromLatin1(t::kChave))) << codigos.join(u' ').toStdString();

    // Into a stream: the same pages.
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    // This overload writes to an already opened device instead of a file; only the PDF signature
    // at the start of the bytes is checked.
    c.danfe.ImprimirDANFEPDF(&buf);
    EXPECT_TRUE(bytes.startsWith("%PDF"));
}

TEST(DanfeModeloPdfTest, NFCeEmPdf) {
    Componentes c;
    // Items(0) gives a reference, so the edits below change the loaded note itself before
    // printing.
    TNFe& nfce = c.nfe.NotasFiscais().Items(0).NFe;
    nfce.Ide.modelo = 65;
    nfce.Dest.CNPJCPF.clear();
    nfce.infNFeSupl.urlChave = QStringLiteral("www.fazenda.sp.gov.br/nfce/consulta");
    c.danfe.ImprimirDANFEPDF();
    // The file name keeps the "-nfe.pdf" suffix even though the model is 65.
    EXPECT_TRUE(c.danfe.ArquivoPDF().endsWith(QString::fromLatin1(t::kChave) + QStringLiteral("-nfe.pdf")));
    // The query URL reaches the engine's identification dataset, row 0, column "URL".
    EXPECT_EQ(c.danfe.Engine().Datasets().Identificacao.Texto(0, QStringLiteral("URL")), QStringLiteral("www.fazenda.sp.gov.br/nfce/consulta"));
    EXPECT_TRUE(t::TextoDoPdf(c.danfe.ArquivoPDF()).contains(QStringLiteral("DISTRIBUIDORA DE LIVROS ALFA S/A")));
    // pdfinfo reports the document metadata, which names the document type.
    EXPECT_TRUE(t::Executar(QStringLiteral("pdfinfo"), {c.danfe.ArquivoPDF()}).contains(QStringLiteral("Nota Fiscal Eletrônica")));
}

TEST(DanfeModeloPdfTest, VariasNotasENomeDoDocumento) {
    Componentes c;
    // Loading again adds a second copy of the fixture, so two notes are printed.
    ASSERT_TRUE(c.nfe.NotasFiscais().LoadFromString(t::LerFixture("nfe-autorizada.xml")));
    c.danfe.ImprimirDANFEPDF();
    // With two notes this component still reports one name with no line break.
    EXPECT_FALSE(c.danfe.ArquivoPDF().contains(u'\n')) << "the name of the last file written";
    c.danfe.setNomeDocumento(QStringLiteral("copia"));
    c.danfe.ImprimirDANFEPDF();
    // A document name replaces the key-based name, with ".pdf" appended inside the destination
    // folder.
    EXPECT_EQ(c.danfe.ArquivoPDF(), c.pasta.path() + QStringLiteral("/copia.pdf"));
    EXPECT_EQ(c.danfe.FIndexImpressaoIndividual, 0);
}

TEST(DanfeModeloPdfTest, CanceladaEmHomologacao) {
    Componentes c;
    // Homologation environment plus a forced cancellation: both marks and the cancellation
    // protocol label must appear.
    c.nfe.NotasFiscais().Items(0).NFe.Ide.tpAmb = taHomologacao;
    c.danfe.Cancelada = true;
    c.danfe.ImprimirDANFEPDF();
    const QString texto = t::TextoDoPdf(c.danfe.ArquivoPDF());
    EXPECT_TRUE(texto.contains(QStringLiteral("SEM VALOR FISCAL")));
    EXPECT_TRUE(texto.contains(QStringLiteral("NFE CANCELADA")));
    EXPECT_TRUE(texto.contains(QStringLiteral("PROTOCOLO DE HOMOLOGAÇÃO DO CANCELAMENTO")));
}

TEST(DanfeModeloPdfTest, EventoEInutilizacao) {
    Componentes c;
    TEventoImpresso ev;
    // Event id layout: "ID", the event type, the access key, then the two-digit sequence.
    ev.InfEvento.ID = QStringLiteral("ID110110") + QString::fromLatin1(t::kChave) + QStringLiteral("01");
    ev.InfEvento.chNFe = QString::fromLatin1(t::kChave);
    ev.InfEvento.tpEvento = teCCe;
    ev.InfEvento.dhEvento = QDateTime(QDate(2024, 5, 18), QTime(9, 0));
    ev.InfEvento.detEvento.xCorrecao = QStringLiteral("ONDE SE LE VOLUME 2|LEIA-SE VOLUME 3");
    ev.InfEvento.detEvento.xCondUso = QStringLiteral("A Carta de Correcao e disciplinada pelo paragrafo 1o-A");
    ev.RetInfEvento.cStat = 135;
    ev.RetInfEvento.xMotivo = QStringLiteral("Evento registrado e vinculado a NF-e");
    ev.RetInfEvento.nProt = QStringLiteral("135240009999999");
    c.danfe.EventoNFe = {ev};
    c.danfe.ImprimirEVENTOPDF();
    // The event file name is the id without its "ID" prefix, followed by "-procEventoNFe.pdf".
    const QString arquivo =
        c.pasta.path() + QStringLiteral("/110110") + QString::fromLatin1(t::kChave) + QStringLiteral("01-procEventoNFe.pdf");
    EXPECT_EQ(c.danfe.ArquivoPDF(), arquivo);
    const QString texto = t::TextoDoPdf(arquivo);
    // The issuer name and the note number come from the loaded note whose key matches chNFe; the
    // status line joins cStat and xMotivo with " - ".
    for (const char* esperado : {"CARTA DE CORREÇÃO ELETRÔNICA", "135 - Evento registrado e vinculado a NF-e", "LEIA-SE VOLUME 3",
                                 "CONDIÇÕES DE USO", "CORREÇÃO", "LIVRARIA MODELO LTDA", "05/24", "000.001.234"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado;
    EXPECT_TRUE(t::CodigosDoPdf(arquivo, t::PastaArtefatos(), QStringLiteral("modelo-evento"))
                    .contains(QStringLiteral("CODE-128:") + QString::fromLatin1(t::kChave)));

    // TemInutilizacao must be set before printing a voiding; without it the print throws, as shown
    // at the end of the next test.
    c.danfe.TemInutilizacao = true;
    c.danfe.InutNFe.RetInutNFe.Id = QStringLiteral("ID35241122233300018155001000000010000000015");
    c.danfe.InutNFe.RetInutNFe.nNFIni = 10;
    c.danfe.InutNFe.RetInutNFe.nNFFin = 15;
    c.danfe.InutNFe.RetInutNFe.cStat = 102;
    c.danfe.InutNFe.RetInutNFe.xMotivo = QStringLiteral("Inutilizacao de numero homologado");
    c.danfe.InutNFe.RetInutNFe.xJust = QStringLiteral("Falha no sistema de emissao");
    c.danfe.ImprimirINUTILIZACAOPDF();
    // The voiding file is named from its Id without the "ID" prefix, followed by
    // "-procInutNFe.pdf".
    EXPECT_EQ(c.danfe.ArquivoPDF(), c.pasta.path() + QStringLiteral("/35241122233300018155001000000010000000015-procInutNFe.pdf"));
    const QString inut = t::TextoDoPdf(c.danfe.ArquivoPDF());
    EXPECT_TRUE(inut.contains(QStringLiteral("INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E")));
    // The voided range is printed as "nNFIni a nNFFin".
    EXPECT_TRUE(inut.contains(QStringLiteral("10 a 15")));
    EXPECT_TRUE(inut.contains(QStringLiteral("102 - Inutilizacao de numero homologado")));
}

TEST(DanfeModeloPdfTest, ErrosDeModeloEDestino) {
    Componentes c;
    struct Caso { QString arquivo; QString mensagem; };
    // A whitespace-only path counts as not set, while a path that does not exist and a string that
    // is not a path at all are both rejected with the value quoted.
    const Caso casos[] = {
        {QStringLiteral("   "), QStringLiteral("Caminho do arquivo de impressão do DANFE não assinalado.")},
        {QStringLiteral("/nao/existe/Outro.FR3"), QStringLiteral("Caminho do arquivo de impressão do DANFE \"/nao/existe/Outro.FR3\" inválido.")},
        {QStringLiteral("<xml>modelo</xml>"), QStringLiteral("Caminho do arquivo de impressão do DANFE \"<xml>modelo</xml>\" inválido.")},
    };
    for (const Caso& k : casos) {
        c.danfe.setFastFile(k.arquivo);
        try {
            c.danfe.ImprimirDANFEPDF();
            // Reached only if no exception was thrown; ADD_FAILURE records it and the loop goes on
            // to the next case.
            ADD_FAILURE() << "no error for " << k.arquivo.toStdString();
        } catch (const ERIRiNFeDANFEFR& e) {
            EXPECT_EQ(e.message(), k.mensagem);
        }
    }
    // A note template is set back so that only the missing voiding template can fail below.
    c.danfe.setFastFile(QStringLiteral("report/danferetrato_basic.fr3"));
    c.danfe.setFastFileInutilizacao(QString());
    try {
        c.danfe.ImprimirINUTILIZACAOPDF();
        ADD_FAILURE() << "no error";
    } catch (const ERIRiNFeDANFEFR& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Caminho do arquivo de impressão de INUTILIZAÇÃO não assinalado."));
    }
    c.danfe.setFastFileInutilizacao(QStringLiteral("report/INUTILIZACAO.fr3"));
    // With a template set but no voiding loaded (TemInutilizacao still false), printing still
    // throws.
    EXPECT_THROW(c.danfe.ImprimirINUTILIZACAOPDF(), ERIRiNFeDANFEFR) << "no voiding loaded";

    try {
        // AjustarArquivoPDF rejects a blank file name before touching the disk.
        AjustarArquivoPDF(QStringLiteral("  "));
        ADD_FAILURE();
    } catch (const zc::fiscal::nfe::ERIRiNFeException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Erro ao gerar PDF. Arquivo não informado"));
    }
    // A regular file named "arquivo" makes it impossible to create "arquivo/sub" as a directory.
    QFile bloqueio(c.pasta.path() + QStringLiteral("/arquivo"));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    try {
        AjustarArquivoPDF(c.pasta.path() + QStringLiteral("/arquivo/sub/danfe.pdf"));
        ADD_FAILURE();
    } catch (const zc::fiscal::nfe::ERIRiNFeException& e) {
        // The message names the directory that could not be created, not the PDF file.
        EXPECT_EQ(e.message(), QStringLiteral("Erro ao gerar PDF. Diretório: %1/arquivo/sub não pode ser criado").arg(c.pasta.path()));
    }
}

namespace {
// Overrides the preview hook so the tests can count and inspect what would have been shown.
class ModeloCapturado : public TRIRiNFeDANFEFR {
public:
    // One entry per preview call, in call order.
    std::vector<zc::report::ReportDocument> mostrados;

protected:
    void mostrarPreview(const zc::report::ReportDocument& doc) override { mostrados.push_back(doc); }
};
}  // namespace

TEST(DanfeModeloPdfTest, VisualizacaoReuneNotasEEventos) {
    zc::fiscal::nfe::TRIRiNFe nfe;
    // Two concatenated copies of the fixture load as two notes.
    ASSERT_TRUE(nfe.NotasFiscais().LoadFromString(t::LerFixture("nfe-autorizada.xml") + t::LerFixture("nfe-autorizada.xml")));
    ModeloCapturado danfe;
    danfe.setRIRiNFe(&nfe);
    danfe.setFastFile(QStringLiteral("report/DANFeRetrato_Basic.fr3"));
    danfe.setFastFileEvento(QStringLiteral("report/EVENTOS.fr3"));
    danfe.ImprimirDANFE();
    ASSERT_EQ(danfe.mostrados.size(), 1u);
    // Both notes go into a single preview document, one page each.
    EXPECT_EQ(danfe.mostrados[0].pageCount(), 2) << "every loaded note in one preview";

    danfe.ImprimirEVENTO();
    // With EventoNFe empty, ImprimirEVENTO shows nothing and the count stays at 1.
    EXPECT_EQ(danfe.mostrados.size(), 1u) << "no events: nothing shown";
    TEventoImpresso ev;
    ev.InfEvento.ID = QStringLiteral("ID110111") + QString::fromLatin1(t::kChave) + QStringLiteral("01");
    ev.InfEvento.chNFe = QString::fromLatin1(t::kChave);
    ev.InfEvento.tpEvento = teCancelamento;
    TEventoImpresso outro = ev;
    // The second event points at a key that no loaded note has.
    outro.InfEvento.chNFe = QStringLiteral("35240511222333000181550010000099991202405170");
    outro.InfEvento.ID = QStringLiteral("ID110111") + outro.InfEvento.chNFe + QStringLiteral("01");
    danfe.EventoNFe = {ev, outro};
    danfe.ImprimirEVENTO();
    ASSERT_EQ(danfe.mostrados.size(), 2u);
    const zc::report::ReportDocument& eventos = danfe.mostrados[1];
    ASSERT_EQ(eventos.pageCount(), 2) << "both events in one report";
    // The first event's page carries the issuer band because its note is loaded; the second has
    // none.
    EXPECT_TRUE(eventos.pageTexts(0).contains(QStringLiteral("EMITENTE"))) << "its note is loaded";
    EXPECT_FALSE(eventos.pageTexts(1).contains(QStringLiteral("EMITENTE"))) << "no note for the second event";
}
