// The simplified 100 x 150 mm label DANFE and the NFC-e DANFCe on an A4 page: both render to PDF (page
// images kept as artefacts), the label's key barcode and the DANFCe's QR code decode from the page
// images, and the marks, totals and consumer lines follow the note.

#include "fiscal/danfe/DANFeRL.h"
#include "fiscal/danfe/DanfceA4.h"
#include "fiscal/danfe/DanfeFRComponentes.h"
#include "fiscal/danfe/DanfeSimplificado.h"
#include "fiscal/danfe/ImprimirDanfe.h"
#include "fiscal/xml/AccessKey.h"
#include "fiscal_danfe/DanfeTestSupport.h"

#include <QBuffer>
#include <QTemporaryDir>

using namespace zc::fiscal::danfe;
using namespace zc::fiscal::xml;
namespace t = zc::fiscal::danfe::teste;

namespace {

// The fixture note made an NFC-e (model 65, its key rebuilt with the check digit).
TNFe NotaNFCe() {
    // The fixture's key is rebuilt for model 65 so that its check digit stays consistent with the
    // changed model.
    TNFe n = t::NotaFixture();
    n.Ide.modelo = 65;
    // The first 43 digits drop the old check digit, and the two digits at offset 20 (the model)
    // become "65".
    QString chave = QString::fromLatin1(t::kChave).left(43);
    chave.replace(20, 2, QStringLiteral("65"));
    int dv = 0;
    // EXPECT rather than ASSERT, because this helper returns a value; a failure is reported but
    // the note is still built.
    EXPECT_TRUE(AccessKeyCheckDigit(chave, dv));
    // The new ID is "NFe", the 43 digits and the recomputed check digit.
    n.infNFe.ID = QStringLiteral("NFe") + chave + QString::number(dv);
    n.Dest.CNPJCPF = QStringLiteral("12345678909");
    n.Dest.IE.clear();
    // A fixed digest, so the QR text can be recomputed in the test with the same value.
    n.signature.DigestValue = QStringLiteral("3q2+7w==");
    return n;
}

// An NF-e component configured for the NFC-e of the state of São Paulo.
struct ComponenteQR {
    // The CSC pair and the URL callback below are what the DANFCe uses to build its QR code;
    // RegrasDaPagina clears CSC to make building fail.
    zc::fiscal::nfe::TRIRiNFe nfe;
    ComponenteQR() {
        auto& c = nfe.Configuracoes();
        c.Geral.IdCSC = QStringLiteral("000002");
        c.Geral.CSC = QStringLiteral("0123456789ABCDEF0123456789ABCDEF0123");
        // A manual -03:00 zone keeps the times in the QR text fixed.
        c.WebServices.TimeZoneConf.ModoDeteccao = tzManual;
        c.WebServices.TimeZoneConf.TimeZoneStr = QStringLiteral("-03:00");
        // Any state other than SP gets an empty URL. For SP, the key "URL-QRCode" returns the QR
        // base with the layout version appended; any other key returns the consultation URL
        // printed on the page.
        nfe.LerURLNFCe = [](const QString& chave, const QString& uf, TfscTipoAmbiente, int versao) {
            if (uf != QLatin1String("SP")) return QString();
            return chave == QLatin1String("URL-QRCode") ? QStringLiteral("https://nfce.exemplo.sp/qrcode/v") + QString::number(versao)
                                                        : QStringLiteral("https://nfce.exemplo.sp/consulta");
        };
    }
};

}  // namespace

TEST(DanfeEtiquetaTest, EtiquetaEmPdfComCodigoDeBarras) {
    QTemporaryDir pasta;
    DanfeImpressao o;
    o.leiaute = DanfeImpressao::Leiaute::Simplificado;
    o.pastaPDF = pasta.path();
    const QString pdf = GerarPdfDanfe(t::NotaFixture(), o);
    // The PDF is named <folder>/<key>-nfe.pdf.
    EXPECT_EQ(pdf, pasta.path() + QStringLiteral("/") + QString::fromLatin1(t::kChave) + QStringLiteral("-nfe.pdf"));
    ASSERT_EQ(t::PaginasDoPdf(pdf), 1);
    const QString info = t::Executar(QStringLiteral("pdfinfo"), {pdf});
    // 100 × 150 mm at 72/25.4 points per mm is about 283.46 × 425.20 pts, so the pattern accepts
    // the whole part plus any decimals.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size: +283(\\.\\d+)? x 425(\\.\\d+)? pts")))) << "100 x 150 mm: " << info.toStdString();
    const QString texto = t::TextoDoPdf(pdf);
    // Unlike the datasets, which split infCpl at ";", the label prints "PEDIDO 5555;VENDEDOR JOAO"
    // with the semicolon kept.
    for (const char* s : {"DANFE Simplificado - Etiqueta", "EMISSÃO NORMAL", "Número: 000.001.234 - Série: 001",
                          "Emissão: 17/05/2024 10:20:30", "3524 0511 2223 3300 0181 5500 1000 0012 3412 0240 5176",
                          "Protocolo de Autorização", "135240001234567 17/05/2024 10:21:05", "REMETENTE", "LIVRARIA MODELO LTDA",
                          "RUA DAS FLORES, 100, SALA 2", "01001-000 - CENTRO, SÃO PAULO/ SP", "CNPJ: 11.222.333/0001-81 IE: 111222333444",
                          "DESTINATÁRIO", "CPF/CNPJ: 44.555.666/0001-99 IE: 244555666777", "Qtde Total de Itens", "90,00",
                          "Valor aprox. dos tributos: 12,34(13,71%)(Fonte: IBPT)", "PEDIDO 5555;VENDEDOR JOAO"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(s))) << s;
    // Barcodes are decoded from the page images, which are kept under the artefacts folder with
    // the "etiqueta" prefix. Each result is "<symbology>:<text>".
    const QStringList codigos = t::CodigosDoPdf(pdf, t::PastaArtefatos(), QStringLiteral("etiqueta"));
    EXPECT_TRUE(codigos.contains(QStringLiteral("CODE-128:") + QString::fromLatin1(t::kChave))) << codigos.join(u' ').toStdString();
}

TEST(DanfeEtiquetaTest, MarcasTotaisEEndereco) {
    struct Caso {
        const char* nome;
        int cStat;
        TfscTipoAmbiente tpAmb;
        TfscTipoEmissao tpEmis;
        bool cancelada;
        const char* marca;
        const char* rotulo;
    };
    // The rejected case shows the xMotivo set below as its mark. Not sent but flagged Cancelada
    // gives no mark, and FS-DA also changes tipoEmissao.
    const Caso casos[] = {
        {"homologação cancelada", 101, taHomologacao, teNormal, false, "NF-e CANCELADA", "Protocolo de Homologação de Cancelamento"},
        {"homologação autorizada", 100, taHomologacao, teNormal, false, "HOMOLOGAÇÂO - SEM VALOR FISCAL", "Protocolo de Autorização"},
        {"não enviada e cancelada", 0, taProducao, teNormal, true, "", "Protocolo de Autorização:"},
        {"rejeitada", 204, taProducao, teNormal, false, "Rejeicao: Duplicidade de NF-e", "Protocolo de Autorização:"},
        {"denegada", 110, taProducao, teNormal, false, "NF-e DENEGADA", "Protocolo de Denegação de Uso"},
        {"FS-DA", 100, taProducao, teFSDA, false, "DANFE em Contingencia - impresso em decorrencia de problemas tecnicos",
         "Protocolo de Autorização:"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TRIRiNFeDANFeRL danfe;
        // tiSimplificado selects the label layout for both the view and the rendered pages.
        danfe.SetTipoDANFE(tiSimplificado);
        danfe.Cancelada = c.cancelada;
        TNFe nota = t::NotaFixture();
        nota.procNFe.cStat = c.cStat;
        nota.procNFe.xMotivo = QStringLiteral("Rejeicao: Duplicidade de NF-e");
        nota.Ide.tpAmb = c.tpAmb;
        nota.Ide.tpEmis = c.tpEmis;
        // The view is built without rendering, so the marks and captions can be compared directly.
        const DanfeSimplificadoView v = MontarDanfeSimplificado(danfe, nota);
        EXPECT_EQ(v.marcaStatus, QString::fromUtf8(c.marca));
        EXPECT_EQ(v.protocoloRotulo, QString::fromUtf8(c.rotulo));
        EXPECT_EQ(v.tipoEmissao, c.tpEmis == teFSDA ? QStringLiteral("CONTINGENCIA FS-DA") : QStringLiteral("EMISSÃO NORMAL"));
        // Pages are rendered only when a mark is expected, to check that the mark really reaches
        // the page text.
        if (*c.marca) EXPECT_TRUE(t::TextoDasPaginas(danfe.PaginasDANFE(nota)).contains(QString::fromUtf8(c.marca)));
    }

    // "#" at the start of the complementary information: no totals, no taxes, the text as it is.
    TRIRiNFeDANFeRL danfe;
    TNFe nota = t::NotaFixture();
    // The leading "#" is kept in the observation and removes the totals and tax lines.
    nota.InfAdic.infCpl = QStringLiteral("#ENTREGA AGENDADA");
    // A street number of "0" is left out, so the line reads "RUA DAS FLORES, SALA 2".
    nota.Emit.EnderEmit.nro = QStringLiteral("0");
    DanfeSimplificadoView v = MontarDanfeSimplificado(danfe, nota);
    EXPECT_TRUE(v.totaisRotulos.isEmpty());
    EXPECT_TRUE(v.tributos.isEmpty());
    EXPECT_EQ(v.observacao, QStringLiteral("#ENTREGA AGENDADA"));
    EXPECT_EQ(v.remetente[1], QStringLiteral("RUA DAS FLORES, SALA 2")) << "no \", 0\"";
    // A delivery place takes the recipient's place, without registration.
    nota.Entrega.xNome = QStringLiteral("CENTRO DE DISTRIBUICAO");
    nota.Entrega.xLgr = QStringLiteral("RODOVIA DOS BANDEIRANTES");
    nota.Entrega.nro = QStringLiteral("KM 20");
    // The seven-digit CEP is padded to eight, giving "07000-000"; the CPF is masked and no IE line
    // follows.
    nota.Entrega.CEP = 7000000;
    nota.Entrega.xMun = QStringLiteral("CAIEIRAS");
    nota.Entrega.UF = QStringLiteral("SP");
    nota.Entrega.CNPJCPF = QStringLiteral("12345678909");
    v = MontarDanfeSimplificado(danfe, nota);
    EXPECT_EQ(v.destinatario, (QStringList{QStringLiteral("CENTRO DE DISTRIBUICAO"), QStringLiteral("RODOVIA DOS BANDEIRANTES, KM 20"),
                                           QStringLiteral("07000-000, CAIEIRAS/ SP"), QStringLiteral("CPF/CNPJ: 123.456.789-09")}));
    // A given protocol text prints instead of the note's.
    danfe.Protocolo = QStringLiteral("999 - 01/01/2024 10:00:00");
    EXPECT_EQ(MontarDanfeSimplificado(danfe, nota).protocolo, QStringLiteral("999 - 01/01/2024 10:00:00"));
}

TEST(DanfceA4Test, PaginaA4ComQRCodeDaConsulta) {
    QTemporaryDir pasta;
    ComponenteQR comp;
    const TNFe nota = NotaNFCe();
    TRIRiNFeDANFCeFortesA4 danfce;
    // The attached component supplies the CSC and URLs; RegrasDaPagina shows that printing without
    // one throws.
    danfce.setRIRiNFe(&comp.nfe);
    danfce.setPathPDF(pasta.path());
    danfce.ImprimirDANFEPDF(&nota);
    // SoDigitos strips the "NFe" prefix, leaving the 44-digit key used in the file name and the QR
    // text.
    const QString chave = SoDigitos(nota.infNFe.ID);
    const QString pdf = danfce.ArquivoPDF();
    EXPECT_EQ(pdf, pasta.path() + QStringLiteral("/") + chave + QStringLiteral("-nfe.pdf"));
    ASSERT_EQ(t::PaginasDoPdf(pdf), 1);
    // The QR text the NF-e component builds from the note's own values.
    const QString esperado = comp.nfe.GetURLQRCode(35, taProducao, chave, QStringLiteral("12345678909"), nota.Ide.dEmi,
                                                   nota.Total.ICMSTot.vNF, nota.Total.ICMSTot.vICMS, QStringLiteral("3q2+7w=="), 4.00);
    // This checks that the SP QR branch of LerURLNFCe was taken, so the decode check below
    // compares against a real URL.
    ASSERT_TRUE(esperado.startsWith(QStringLiteral("https://nfce.exemplo.sp/qrcode/v"))) << esperado.toStdString();
    const QStringList codigos = t::CodigosDoPdf(pdf, t::PastaArtefatos(), QStringLiteral("danfce-a4"));
    EXPECT_TRUE(codigos.contains(QStringLiteral("QR-Code:") + esperado)) << codigos.join(u' ').toStdString();
    const QString texto = t::TextoDoPdf(pdf);
    for (const QString& s : {QStringLiteral("RECEBEMOS DE LIVRARIA MODELO LTDA"), QStringLiteral("Nº 000001234"),
                             QStringLiteral("DANFE NFC-e - Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica"),
                             QStringLiteral("Não permite aproveitamento de crédito de ICMS"), QStringLiteral("CNPJ: 11.222.333/0001-81"),
                             QStringLiteral("RUA DAS FLORES, 100 - SALA 2 - CENTRO - SÃO PAULO - SP - 01001-000 - TEL: (11)3333-4444"),
                             QStringLiteral("DOM CASMURRO - EDICAO ESPECIAL"), QStringLiteral("LIVRO ISENTO"), QStringLiteral("2,00 UN"),
                             QStringLiteral("R$ 45,50"), QStringLiteral("Subtotal :"), QStringLiteral("R$ 91,00"),
                             QStringLiteral("Valor Desconto :"), QStringLiteral("VALOR TOTAL :"), QStringLiteral("R$ 90,00"),
                             QStringLiteral("Forma de Pagamento"), QStringLiteral("Boleto Bancário"),
                             QStringLiteral("Informação dos Tributos Totais (Lei Federal 12.741/2012 ) R$ 12,34"),
                             QStringLiteral("ÁREA DE MENSAGEM DE INTERESSE DO CONTRIBUINTE"), QStringLiteral("PEDIDO: 5555"),
                             QStringLiteral("ÁREA DE MENSAGEM FISCAL"), QStringLiteral("Número 000001234 Série 001 Emissão 17/05/2024 10:20:30"),
                             QStringLiteral("Consulte pela Chave de Acesso em https://nfce.exemplo.sp/consulta"),
                             FormatAccessKey(chave), QStringLiteral("CNPJ/CPF/ID Estrangeiro -123.456.789-09 DISTRIBUIDORA DE LIVROS ALFA S/A"),
                             QStringLiteral("AVENIDA BRASIL 2000 JARDIM AMERICA CAMPINAS"),
                             QStringLiteral("Protocolo de Autorização: 135240001234567 17/05/2024 10:21:05"), QStringLiteral("Zelcora")})
        EXPECT_TRUE(texto.contains(s)) << s.toStdString();

    // The same page through the entry the invoicing service calls, and into a stream.
    DanfeImpressao o;
    // The same A4 page goes through GerarPdfDanfe, which needs componenteNFe for the QR code; a
    // subfolder keeps this file apart from the first one.
    o.leiaute = DanfeImpressao::Leiaute::NFCeA4;
    o.pastaPDF = pasta.path() + QStringLiteral("/servico");
    o.componenteNFe = &comp.nfe;
    EXPECT_TRUE(QFile::exists(GerarPdfDanfe(nota, o)));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    // The summary variant writes into the buffer instead of a file, and a PDF stream starts with
    // "%PDF".
    danfce.ImprimirDANFEResumidoPDF(&buf, &nota);
    EXPECT_TRUE(bytes.startsWith("%PDF"));
}

TEST(DanfceA4Test, RegrasDaPagina) {
    ComponenteQR comp;
    TRIRiNFeDANFCeFortesA4 danfce;
    danfce.setRIRiNFe(&comp.nfe);

    // An unidentified consumer, not yet sent, freight as the only addition, taxes of the component.
    TNFe nota = NotaNFCe();
    // An empty TDest means no stub and an unidentified consumer. cStat 0 replaces the key with the
    // not-sent text.
    nota.Dest = TDest();
    nota.procNFe.cStat = 0;
    // With no discount and a freight of 7, the totals show "Valor Acréscimo" and "Valor Frete"
    // lines and no discount line. VALOR TOTAL stays 90,00 because vNF is not changed.
    nota.Total.ICMSTot.vDesc = zc::Money();
    nota.Total.ICMSTot.vFrete = zc::Money::fromUnits(7);
    nota.pag.vTroco = zc::Money::fromUnits(5);
    nota.InfAdic.infCpl.clear();
    // When set, the component's own federal and state amounts, not the note's, fill the tax line.
    danfce.vTribFed = zc::Money::fromUnits(3);
    danfce.vTribEst = zc::Money::fromUnits(2);
    DanfceView v = danfce.MontarDanfce(nota);
    EXPECT_FALSE(v.canhoto) << "no stub without a recipient's name";
    EXPECT_EQ(v.consumidor, QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO"));
    EXPECT_TRUE(v.chaveNaoEnviada);
    EXPECT_EQ(v.chave, QStringLiteral("NFC-E NÃO ENVIADA PARA SEFAZ"));
    QStringList totais;
    for (const DanfceLinha& l : v.totais) totais << l.rotulo + l.valor;
    EXPECT_EQ(totais, (QStringList{QStringLiteral("Quantidade Total de Itens:1"), QStringLiteral("Subtotal :R$ 91,00"),
                                   QStringLiteral("Valor Acréscimo :R$ 0,00"), QStringLiteral("Valor Frete :R$ 7,00"),
                                   QStringLiteral("VALOR TOTAL :R$ 90,00")}));
    EXPECT_EQ(v.troco, QStringLiteral("R$ 5,00"));
    EXPECT_EQ(v.linhaTributos, QStringLiteral("Tributos aproxidamente R$: 3,00 Federal e  2,00 Estadual"));
    EXPECT_TRUE(v.mensagemContribuinte.isEmpty());
    EXPECT_EQ(v.cabecalhoFiscal, QStringLiteral("ÁREA DE MENSAGEM FISCAL"));
    // With both amounts zero, the line stays visible but prints empty.
    danfce.vTribFed = danfce.vTribEst = zc::Money();
    v = danfce.MontarDanfce(nota);
    EXPECT_TRUE(v.linhaTributosVisivel && v.linhaTributos.isEmpty()) << "the line prints empty";
    // trbSeparadamente produces four separate rows; only the fourth row's label and value are
    // checked here.
    danfce.ImprimeTributos = trbSeparadamente;
    danfce.vTribFed = zc::Money::fromUnits(3);
    danfce.vTribMun = zc::Money::fromUnits(1);
    v = danfce.MontarDanfce(nota);
    ASSERT_EQ(v.tributosSeparados.size(), 4u);
    EXPECT_EQ(v.tributosSeparados[3].rotulo, QStringLiteral("pelos serviços :"));
    EXPECT_EQ(v.tributosSeparados[3].valor, QStringLiteral("R$ 94,00"));

    // A foreign consumer; homologation in contingency; the cancelled mark and the file name that says so.
    nota.Dest.idEstrangeiro = QStringLiteral("AB123");
    nota.Dest.xNome = QStringLiteral("JOHN SMITH");
    nota.Ide.tpAmb = taHomologacao;
    // With teOffLine the key is no longer replaced by the not-sent text, even though cStat is
    // still 0. The fiscal header joins the contingency and homologation texts.
    nota.Ide.tpEmis = teOffLine;
    danfce.Cancelada = true;
    v = danfce.MontarDanfce(nota);
    EXPECT_EQ(v.consumidor, QStringLiteral("CNPJ/CPF/ID Estrangeiro -AB123 JOHN SMITH"));
    EXPECT_EQ(v.cabecalhoFiscal, QStringLiteral("EMITIDA EM CONTINGÊNCIA - AMBIENTE DE HOMOLOGAÇÃO -  SEM VALOR FISCAL"));
    EXPECT_EQ(v.cancelada, QStringLiteral("NF-e CANCELADA"));
    EXPECT_FALSE(v.chaveNaoEnviada);
    QTemporaryDir pasta;
    danfce.setPathPDF(pasta.path());
    danfce.ImprimirDANFEPDF(&nota);
    // A cancelled note gets "-cancelado" before "-nfe.pdf".
    EXPECT_EQ(danfce.ArquivoPDF(), pasta.path() + QStringLiteral("/") + SoDigitos(nota.infNFe.ID) + QStringLiteral("-cancelado-nfe.pdf"));

    // 120 items run over pages, the column header on each.
    const TNFe grande = [] {
        TNFe n = NotaNFCe();
        // Each of the 120 items copies the first one and changes only its name.
        const TDetCollectionItem modelo = n.Det[0];
        n.Det.Clear();
        for (int i = 1; i <= 120; ++i) {
            TDetCollectionItem& d = n.Det.New();
            d = modelo;
            d.Prod.xProd = QStringLiteral("LIVRO NUMERO %1").arg(i);
        }
        return n;
    }();
    // PaginasDANFCe returns the pages without writing a file, so the page count and per-page texts
    // can be checked.
    const zc::report::ReportDocument doc = danfce.PaginasDANFCe(grande);
    ASSERT_GT(doc.pageCount(), 1);
    for (int p = 0; p < doc.pageCount(); ++p) EXPECT_TRUE(doc.pageTexts(p).contains(QStringLiteral("Descrição do Produto"))) << p + 1;
    // The last item still prints, with its extra text on the following line.
    EXPECT_TRUE(t::TextoDasPaginas(doc).contains(QStringLiteral("LIVRO NUMERO 120 - LIVRO ISENTO\nART. 150 CF")));

    // No note and no component; a component that cannot build the QR code stops the print.
    TRIRiNFeDANFCeFortesA4 solto;
    // Printing with no note and no component throws ERIRiNFeException.
    try {
        solto.ImprimirDANFEPDF();
        ADD_FAILURE() << "printed without a note";
    } catch (const zc::fiscal::nfe::ERIRiNFeException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Componente RIRiNFe não atribuí\u00ADdo"));
    }
    // comp is shared with danfce above; clearing its CSC makes QR building fail, which must throw
    // before the folder is created.
    comp.nfe.Configuracoes().Geral.CSC.clear();
    solto.setRIRiNFe(&comp.nfe);
    solto.setPathPDF(pasta.path() + QStringLiteral("/sem-csc"));
    EXPECT_THROW(solto.ImprimirDANFEPDF(&nota), zc::fiscal::nfe::ERIRiNFeException);
    EXPECT_FALSE(QDir(pasta.path() + QStringLiteral("/sem-csc")).exists()) << "nothing written";
}

TEST(DanfceA4Test, ModeloNFCeDoServico) {
    // The template DANFE's NFC-e template prints the DANFCe; the QR code stored in the note is used.
    QTemporaryDir pasta;
    ComponenteQR comp;
    TNFe nota = NotaNFCe();
    // A QR code already stored in the note is printed as it is, not rebuilt.
    nota.infNFeSupl.qrCode = QStringLiteral("https://nfce.exemplo.sp/qrcode/v2?p=GUARDADO|2|1|2|ABCDEF");
    DanfeImpressao o;
    o.leiaute = DanfeImpressao::Leiaute::ModeloNFCe;
    o.pastaPDF = pasta.path();
    o.componenteNFe = &comp.nfe;
    // The service-created component has preview and setup turned off, so printing needs no user
    // action.
    const std::unique_ptr<TRIRiDFeDANFeReport> c = CriarComponenteDanfe(o);
    EXPECT_EQ(c->TipoDANFE(), tiNFCe);
    EXPECT_FALSE(c->MostraPreview);
    EXPECT_FALSE(c->MostraSetup);
    c->ImprimirDANFEPDF(&nota);
    const QString pdf = c->ArquivoPDF();
    EXPECT_TRUE(t::TextoDoPdf(pdf).contains(QStringLiteral("DANFE NFC-e - Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica")));
    const QStringList codigos = t::CodigosDoPdf(pdf, t::PastaArtefatos(), QStringLiteral("danfce-modelo"));
    EXPECT_TRUE(codigos.contains(QStringLiteral("QR-Code:") + nota.infNFeSupl.qrCode)) << codigos.join(u' ').toStdString();

    // The NFC-e template component prints the loaded notes, with its own change, and their events.
    TRIRiNFeDANFCEFR nfce;
    nfce.setFastFile(QStringLiteral("report/DANFeNFCe3_50.fr3"));
    nfce.setFastFileEvento(QStringLiteral("report/EVENTOS.fr3"));
    nfce.setRIRiNFe(&comp.nfe);
    nfce.setPathPDF(pasta.path() + QStringLiteral("/nfce"));
    nfce.vTroco = zc::Money::fromUnits(5);
    // ImprimirDANFEPDF() with no argument prints the notes loaded into the component, which is why
    // the note is added here.
    comp.nfe.NotasFiscais().Add().NFe = NotaNFCe();
    nfce.ImprimirDANFEPDF();
    const QString chave = SoDigitos(NotaNFCe().infNFe.ID);
    EXPECT_EQ(nfce.ArquivoPDF(), pasta.path() + QStringLiteral("/nfce/") + chave + QStringLiteral("-nfe.pdf"));
    const QString texto = t::TextoDoPdf(nfce.ArquivoPDF());
    // The component's own vTroco of 5 prints as "Troco :" with "R$ 5,00".
    EXPECT_TRUE(texto.contains(QStringLiteral("Troco :")) && texto.contains(QStringLiteral("R$ 5,00")));
    TEventoImpresso ev;
    // The event file name is the ID without its "ID" prefix, followed by "-procEventoNFe.pdf";
    // ArquivoPDF reports the last file written.
    ev.InfEvento.ID = QStringLiteral("ID110111") + chave + QStringLiteral("01");
    ev.InfEvento.chNFe = chave;
    ev.InfEvento.tpEvento = teCancelamento;
    nfce.EventoNFe = {ev};
    nfce.ImprimirEVENTOPDF();
    EXPECT_EQ(nfce.ArquivoPDF(), pasta.path() + QStringLiteral("/nfce/110111") + chave + QStringLiteral("01-procEventoNFe.pdf"));
    EXPECT_TRUE(QFile::exists(nfce.ArquivoPDF()));
}
