// The built-in DANFE forms: portrait and landscape of a 1-item and a 120-item note rendered to PDF
// (page images kept beside the test as artefacts, the key barcode decoded with zbarimg), the status
// marks by cStat, tpEmis and Cancelada, the continuation of the additional data, the event and
// voiding forms, and the layout routines.

#include "fiscal/danfe/DANFeRL.h"
#include "fiscal/danfe/DFeReportFortes.h"
#include "fiscal/danfe/DanfeDesenho.h"
#include "fiscal/danfe/ImprimirDanfe.h"
#include "fiscal_danfe/DanfeTestSupport.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

using namespace zc::fiscal::danfe;
using namespace zc::fiscal::xml;
namespace t = zc::fiscal::danfe::teste;

// Exercises TRIRiNFeDANFeRL, the built-in DANFE renderer, from the view model to finished PDFs.
// MontarDanfe turns a TNFe into a DanfeView whose fields, such as status marks, protocol label and
// value, columns, fonts, series and number, are checked directly. PaginasDANFE, PaginasEvento and
// PaginasInutilizacao lay a note, event or voiding out as a ReportDocument of pages holding draw
// items and texts. The Imprimir* methods write PDFs named after the key, the event or voiding id,
// or a document name, and report the names through ArquivoPDF. Settings such as print type, stub
// position, logo and pre-printed form are set on the renderer before each build. The static layout
// helpers of TDFeReportFortes, a captured preview hook, and the GerarPdfDanfe and LerNotaParaDanfe
// entry are covered too.
TEST(DanfeRLTest, RetratoEPaisagemEmPdf) {
    QTemporaryDir pasta;
    struct Caso { TfscTipoImpressao tipo; int itens; const char* nome; const char* pagina; };
    // Portrait prints the sheet counter as "fl.", landscape as "FL."; the 120-item cases check
    // only the prefix because the page total depends on the layout.
    const Caso casos[] = {{tiRetrato, 1, "retrato-1", "fl. 1/1"}, {tiRetrato, 120, "retrato-120", "fl. 1/"},
                          {tiPaisagem, 1, "paisagem-1", "FL. 1/1"}, {tiPaisagem, 120, "paisagem-120", "FL. 1/"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A fresh renderer for each case, so no setting carries over; the document name keeps the
        // four files apart in the shared folder.
        TRIRiNFeDANFeRL danfe;
        danfe.SetTipoDANFE(c.tipo);
        danfe.setPathPDF(pasta.path());
        danfe.setNomeDocumento(QString::fromLatin1(c.nome));
        danfe.Usuario = QStringLiteral("MARIA");
        // NotaComItens builds the fixture with the given number of items; the description of the
        // last item carries that number, which the check below uses.
        const TNFe nota = t::NotaComItens(c.itens);
        danfe.ImprimirDANFEPDF(&nota);
        const QString pdf = danfe.ArquivoPDF();
        ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
        const int paginas = t::PaginasDoPdf(pdf);
        if (c.itens == 1) EXPECT_EQ(paginas, 1);
        else EXPECT_GT(paginas, 1) << "continuation pages";
        const QString texto = t::TextoDoPdf(pdf);
        EXPECT_TRUE(texto.contains(QString::fromLatin1(c.pagina)));
        EXPECT_TRUE(texto.contains(QStringLiteral("3524 0511 2223 3300 0181 5500 1000 0012 3412 0240 5176")));
        EXPECT_TRUE(texto.contains(QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO")));
        EXPECT_TRUE(texto.contains(QStringLiteral("LIVRO NUMERO %1 DA COLECAO DE TESTE").arg(c.itens))) << "the last item prints";
        if (c.itens > 1) {
            EXPECT_TRUE(texto.contains(QStringLiteral("CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS")));
            // Both placeholders take the page count, so a three-page note must show "3/3".
            EXPECT_TRUE(texto.contains(QStringLiteral("%1/%2").arg(paginas).arg(paginas))) << "the last page numbers itself";
        }
        const QStringList codigos = t::CodigosDoPdf(pdf, t::PastaArtefatos(), QString::fromLatin1(c.nome));
        const QString chave = QStringLiteral("CODE-128:") + QString::fromLatin1(t::kChave);
        // At least one key symbol per page image; extra matches are allowed, so GE rather than EQ.
        EXPECT_GE(codigos.count(chave), paginas) << "the key barcode on every page: " << codigos.join(u' ').toStdString();
    }
}

TEST(DanfeRLTest, MarcasPorSituacao) {
    struct Caso {
        int cStat;
        TfscTipoEmissao tpEmis;
        bool cancelada;
        bool paisagem;
        const char* marca;
        const char* faixa;
        const char* rotulo;
        bool protocolo;
        const char* homologacao;
    };
    // Columns: cStat, tpEmis, Cancelada, landscape, then the expected status mark, grey strip,
    // protocol label, protocol visibility and homologation mark. Codes 101 and 135 act like
    // Cancelada, 110 is denied, an unknown code such as 204 shows xMotivo as the mark, and code 0
    // hides the protocol. The strip is absent in the landscape rows, and the homologation mark is
    // expected only in the portrait row with code 0.
    const Caso casos[] = {
        {100, teNormal, false, false, "", "", "PROTOCOLO DE AUTORIZAÇÃO DE USO", true, ""},
        {100, teNormal, true, false, "NF-e CANCELADA", "NF-e CANCELADA", "PROTOCOLO DE HOMOLOGAÇÃO DE CANCELAMENTO", true, ""},
        {0, teNormal, false, false, "NF-E NÃO ENVIADA PARA SEFAZ", "", "PROTOCOLO DE AUTORIZAÇÃO DE USO", false,
         "NF-e NÃO PROTOCOLADA NA SEFAZ - SEM VALOR FISCAL"},
        {0, teNormal, false, true, "NF-E NÃO ENVIADA PARA SEFAZ", "", "PROTOCOLO DE AUTORIZAÇÃO DE USO", false, ""},
        {101, teNormal, false, false, "NF-e CANCELADA", "NF-e CANCELADA", "PROTOCOLO DE HOMOLOGAÇÃO DE CANCELAMENTO", true, ""},
        {135, teNormal, false, true, "NF-e CANCELADA", "", "PROTOCOLO DE HOMOLOGAÇÃO DE CANCELAMENTO", true, ""},
        {110, teNormal, false, false, "NF-e DENEGADA", "NF-e DENEGADA", "PROTOCOLO DE DENEGAÇÃO DE USO", true, ""},
        {204, teNormal, false, false, "Rejeicao: Duplicidade de NF-e", "", "PROTOCOLO DE AUTORIZAÇÃO DE USO", false, ""},
        {100, teFSDA, false, false, "", "", "DADOS DA NF-E", true, ""},
        {0, teDPEC, false, false, "", "", "NÚMERO DE REGISTRO DO EPEC", true, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.cStat) + " " + std::to_string(int(c.tpEmis)) + (c.paisagem ? " paisagem" : ""));
        TRIRiNFeDANFeRL danfe;
        danfe.Cancelada = c.cancelada;
        // Protocolo matters only for the DPEC case, where it becomes the protocol value.
        danfe.Protocolo = c.tpEmis == teDPEC ? QStringLiteral("REG-123") : QString();
        // The hook supplies the contingency key, fixed here at 36 digits so the formatted value
        // can be compared.
        danfe.GerarChaveContingencia = [](const TNFe&) { return QStringLiteral("351234567890123456789012345678901234"); };
        TNFe nota = t::NotaFixture();
        nota.procNFe.cStat = c.cStat;
        // xMotivo is set in every case, but only the unknown code 204 shows it as the mark.
        nota.procNFe.xMotivo = QStringLiteral("Rejeicao: Duplicidade de NF-e");
        nota.Ide.tpEmis = c.tpEmis;
        // nProt is cleared for DPEC, yet the protocol stays visible, filled from Protocolo.
        if (c.tpEmis == teDPEC) nota.procNFe.nProt.clear();
        const DanfeView v = danfe.MontarDanfe(nota, c.paisagem);
        EXPECT_EQ(v.marcaStatus, QString::fromUtf8(c.marca));
        EXPECT_EQ(v.faixaStatus, QString::fromUtf8(c.faixa));
        EXPECT_EQ(v.protocoloRotulo, QString::fromUtf8(c.rotulo));
        EXPECT_EQ(v.protocoloVisivel, c.protocolo);
        EXPECT_EQ(v.marcaHomologacao, QString::fromUtf8(c.homologacao));
        EXPECT_EQ(v.chaveDigitos, QString::fromLatin1(t::kChave)) << "the key barcode stays";
        if (c.tpEmis == teFSDA) {
            EXPECT_EQ(v.chaveContingencia, QStringLiteral("351234567890123456789012345678901234"));
            // The 36-digit contingency key printed in nine groups of four.
            EXPECT_EQ(v.protocoloValor, QStringLiteral("3512 3456 7890 1234 5678 9012 3456 7890 1234"));
            EXPECT_FALSE(v.avisoContingencia.isEmpty());
        }
        if (c.tpEmis == teDPEC) {
            EXPECT_EQ(v.avisoContingencia, QStringLiteral("DANFE impresso em contingência - DPEC regularmente recebida pela Receita Federal do Brasil"));
            EXPECT_EQ(v.protocoloValor, QStringLiteral("REG-123"));
        }
    }

    // A cancelled note: the grey strip repeats above the items on every page; FS-DA prints both barcodes.
    QTemporaryDir pasta;
    TRIRiNFeDANFeRL danfe;
    danfe.setPathPDF(pasta.path());
    danfe.Cancelada = true;
    TNFe nota = t::NotaComItens(120);
    const zc::report::ReportDocument doc = danfe.PaginasDANFE(nota);
    ASSERT_GT(doc.pageCount(), 1);
    // Two per page: the status mark and the grey strip that repeats above the items on each
    // continuation page.
    for (int p = 0; p < doc.pageCount(); ++p) EXPECT_EQ(doc.pageTexts(p).count(QStringLiteral("NF-e CANCELADA")), 2) << "page " << p + 1;

    TRIRiNFeDANFeRL fs;
    fs.setPathPDF(pasta.path());
    fs.GerarChaveContingencia = [](const TNFe&) { return QStringLiteral("351234567890123456789012345678901234"); };
    TNFe notaFs = t::NotaFixture();
    notaFs.Ide.tpEmis = teFSDA;
    fs.ImprimirDANFEPDF(&notaFs);
    const QStringList codigos = t::CodigosDoPdf(fs.ArquivoPDF(), t::PastaArtefatos(), QStringLiteral("retrato-fsda"));
    EXPECT_TRUE(codigos.contains(QStringLiteral("CODE-128:") + QString::fromLatin1(t::kChave)));
    // FS-DA prints the contingency key as a second Code 128 beside the access-key barcode.
    EXPECT_TRUE(codigos.contains(QStringLiteral("CODE-128:351234567890123456789012345678901234")));
}

TEST(DanfeRLTest, BlocosDaNota) {
    TRIRiNFeDANFeRL danfe;
    TNFe nota = t::NotaFixture();
    // Every instalment prints, also past the slots of the original form.
    nota.Cobr.Dup.Clear();
    // 61 instalments one day apart, numbered "001" to "061" by zero-padding to width 3.
    for (int i = 1; i <= 61; ++i) {
        TDupCollectionItem& d = nota.Cobr.Dup.New();
        d.nDup = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        d.dVenc = QDateTime(QDate(2024, 6, 1).addDays(i), QTime());
        d.vDup = zc::Money::fromUnits(1);
    }
    // Without nFat the invoice header block is left out.
    nota.Cobr.Fat.nFat.clear();
    nota.Ide.dSaiEnt = QDateTime();
    // A service list code turns item 0 into a service item, which leaves its CST cell empty.
    nota.Det[0].Imposto.ISSQN.cListServ = QStringLiteral("14.01");
    TVolCollectionItem& v2 = nota.Transp.Vol.New();
    v2.esp = QStringLiteral("ENVELOPE");
    const QString texto = t::TextoDasPaginas(danfe.PaginasDANFE(nota));
    EXPECT_TRUE(texto.contains(QStringLiteral("061"))) << "the 61st instalment";
    EXPECT_FALSE(texto.contains(QStringLiteral("DADOS DA FATURA"))) << "layout 4.00 without nFat";
    EXPECT_TRUE(texto.contains(QStringLiteral("ENVELOPE"))) << "the second volume";
    const DanfeView v = danfe.MontarDanfe(nota, false);
    EXPECT_EQ(v.itens[0].celulas[3], QString()) << "a service item has no CST";
    EXPECT_EQ(v.blocos[0].linhas[1][3].valor, QString()) << "no exit date";
    EXPECT_EQ(v.serie, QStringLiteral("SÉRIE 001"));
    // Portrait pads the series to three digits; landscape prints it unpadded.
    EXPECT_EQ(danfe.MontarDanfe(nota, true).serie, QStringLiteral("SÉRIE 1"));
    danfe.FormatarNumeroDocumento = false;
    // With formatting off, the number prints as stored ("1234") instead of grouped.
    EXPECT_EQ(danfe.MontarDanfe(nota, false).numero, QStringLiteral("Nº 1234"));

    // Without a discount the quantity, unit value and total columns widen.
    danfe.ImprimeDescAcrescItem = idaiComValor;
    nota.Total.ICMSTot.vDesc = zc::Money();
    const DanfeView sem = danfe.MontarDanfe(nota, false);
    EXPECT_EQ(sem.colunas[6].rotulo, QStringLiteral("QUANTIDADE"));
    EXPECT_EQ(sem.colunas[8].rotulo, QStringLiteral("VALOR TOTAL"));
    EXPECT_EQ(sem.colunas.size(), sem.itens[0].celulas.size());
    // Landscape with the discount as a percentage turns the net total off.
    TRIRiNFeDANFeRL paisagem;
    paisagem.ImprimeDescPorPercentual = true;
    paisagem.ImprimeTotalLiquido = true;
    paisagem.SetTipoDANFE(tiPaisagem);
    const DanfeView vp = paisagem.MontarDanfe(t::NotaFixture(), true);
    // MontarDanfe itself switches ImprimeTotalLiquido off when landscape prints the discount as a
    // percentage.
    EXPECT_FALSE(paisagem.ImprimeTotalLiquido);
    EXPECT_EQ(vp.colunas[9].rotulo, QStringLiteral("PERC.(%)"));
    EXPECT_EQ(vp.colunas.size(), vp.itens[0].celulas.size());
    paisagem.SetExibeEAN(true);
    EXPECT_TRUE(paisagem.ExibeEAN());
    paisagem.SetTipoDANFE(tiRetrato);
    // Switching to portrait clears ExibeEAN, and SetExibeEAN is refused while in portrait.
    EXPECT_FALSE(paisagem.ExibeEAN());
    paisagem.SetExibeEAN(true);
    EXPECT_FALSE(paisagem.ExibeEAN()) << "never in portrait";

    // Fonts: Courier prints one point smaller; the families are the metric twins of the named fonts.
    TRIRiNFeDANFeRL fontes;
    fontes.Fonte.Nome = nfCourierNew;
    fontes.Fonte.Negrito = true;
    const DanfeView vc = fontes.MontarDanfe(t::NotaFixture(), false);
    // Courier New maps to Liberation Mono, Arial to Liberation Sans; values and address print at 7
    // points and bold follows Fonte.Negrito.
    EXPECT_EQ(vc.fontePadrao, QStringLiteral("Liberation Mono"));
    EXPECT_DOUBLE_EQ(vc.tamanhoValores, 7.0);
    EXPECT_TRUE(vc.valoresNegrito);
    EXPECT_DOUBLE_EQ(vc.tamanhoEndereco, 7.0);
    fontes.Fonte.Nome = nfArial;
    EXPECT_EQ(fontes.MontarDanfe(t::NotaFixture(), false).fontePadrao, QStringLiteral("Liberation Sans"));
}

TEST(DanfeRLTest, ContinuacaoDosDadosAdicionais) {
    TNFe nota = t::NotaFixture();
    QStringList linhas;
    for (int i = 1; i <= 20; ++i) linhas << QStringLiteral("OBSERVACAO NUMERO %1 DO PEDIDO").arg(i);
    // The pipe separates lines; 20 lines are more than page 1's additional-data box shows.
    nota.InfAdic.infCpl = linhas.join(u'|');
    TRIRiNFeDANFeRL danfe;
    const zc::report::ReportDocument doc = danfe.PaginasDANFE(nota);
    ASSERT_EQ(doc.pageCount(), 2) << "the continuation starts on page 2 even with room on page 1";
    const QString p1 = doc.pageTexts(0).join(u'\n'), p2 = doc.pageTexts(1).join(u'\n');
    EXPECT_TRUE(p1.contains(QStringLiteral("OBSERVACAO NUMERO 1 DO PEDIDO")));
    EXPECT_TRUE(p2.contains(QStringLiteral("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES")));
    EXPECT_TRUE(p2.contains(QStringLiteral("OBSERVACAO NUMERO 20 DO PEDIDO")));
    danfe.ImprimeContinuacaoDadosAdicionaisPrimeiraPagina = true;
    // With this flag the continuation goes on page 1 instead of opening a second page.
    EXPECT_EQ(danfe.PaginasDANFE(nota).pageCount(), 1);
    danfe.ImprimeContinuacaoDadosAdicionaisPrimeiraPagina = false;
    // The first-page flag is reset so only automatic expansion acts; the box grows and no
    // continuation header appears.
    danfe.ExpandirDadosAdicionaisAuto = true;
    EXPECT_FALSE(t::TextoDasPaginas(danfe.PaginasDANFE(nota)).contains(QStringLiteral("CONTINUAÇÃO DAS INFORMAÇÕES")));
}

TEST(DanfeRLTest, ArquivosDasNotasCarregadas) {
    QTemporaryDir pasta;
    zc::fiscal::nfe::TRIRiNFe nfe;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(nfe.NotasFiscais().LoadFromString(t::LerFixture("nfe-autorizada.xml")));
    // Notes 1 and 2 get different IDs so the three files get different names.
    nfe.NotasFiscais().Items(1).NFe.infNFe.ID = QStringLiteral("NFe35240511222333000181550010000012351202405170");
    nfe.NotasFiscais().Items(2).NFe.infNFe.ID = QStringLiteral("NFe35240511222333000181550010000012361202405174");
    TRIRiNFeDANFeRL danfe;
    danfe.setRIRiNFe(&nfe);
    // Any type other than landscape prints in portrait.
    danfe.SetTipoDANFE(tiNFCe);  // any kind but landscape prints in portrait
    danfe.setPathPDF(pasta.path());
    danfe.ImprimirDANFEPDF();
    // With several notes, ArquivoPDF joins every file name with CRLF in load order.
    const QStringList nomes = danfe.ArquivoPDF().split(QStringLiteral("\r\n"));
    ASSERT_EQ(nomes.size(), 3);
    EXPECT_TRUE(nomes[2].endsWith(QStringLiteral("35240511222333000181550010000012361202405174-nfe.pdf")));
    for (const QString& n : nomes) EXPECT_TRUE(QFile::exists(n));
    EXPECT_EQ(danfe.TituloPDF, QStringLiteral("DANFE - Nota fiscal nº 000.001.234"));
    // The PDF keywords end with the recipient CNPJ and the total value.
    EXPECT_TRUE(danfe.PalavrasChavePDF.endsWith(QStringLiteral("; CNPJ: 44555666000199; Valor total: 90,00")));
    danfe.FormatarNumeroDocumento = false;
    danfe.setNomeDocumento(QStringLiteral("x.pdf"));
    danfe.ImprimirDANFEPDF();
    { QStringList nomesIguais = danfe.ArquivoPDF().split(QStringLiteral("\r\n")); nomesIguais.removeDuplicates(); EXPECT_EQ(nomesIguais.size(), 1) << "all to the same name"; }
    // The title follows FormatarNumeroDocumento like the printed number.
    EXPECT_EQ(danfe.TituloPDF, QStringLiteral("DANFE - Nota fiscal nº 1234"));
    // A null device throws instead of writing.
    EXPECT_THROW(danfe.ImprimirDANFEPDF(static_cast<QIODevice*>(nullptr)), zc::fiscal::nfe::ERIRiNFeException);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    danfe.ImprimirDANFEPDF(&buf);
    // Each note is written into the same stream target, and only the last one is left in it.
    EXPECT_EQ(bytes.count("%PDF"), 1) << "the stream holds the last note only";
    // The summary PDF is not offered by this component and throws.
    EXPECT_THROW(danfe.ImprimirDANFEResumidoPDF(), zc::fiscal::nfe::ERIRiNFeException);

    // The entry the invoicing service calls, on a processed XML.
    DanfeImpressao o;
    // The "mes" subfolder does not exist yet, so printing must create it.
    o.pastaPDF = pasta.path() + QStringLiteral("/mes");
    for (auto leiaute : {DanfeImpressao::Leiaute::Modelo, DanfeImpressao::Leiaute::Retrato, DanfeImpressao::Leiaute::Paisagem}) {
        o.leiaute = leiaute;
        // Each layout returns the same key-based path, so each run overwrites the previous file.
        const QString pdf = GerarPdfDanfe(LerNotaParaDanfe(t::LerFixture("nfe-autorizada.xml")), o);
        EXPECT_EQ(pdf, o.pastaPDF + QStringLiteral("/") + QString::fromLatin1(t::kChave) + QStringLiteral("-nfe.pdf"));
        EXPECT_TRUE(QFile::exists(pdf));
    }
    // XML that is not an NF-e is rejected at reading, before any printing.
    EXPECT_THROW(LerNotaParaDanfe("<html>nada</html>"), zc::fiscal::nfe::ERIRiNFeException);
}

TEST(DanfeRLTest, EventoEInutilizacao) {
    TRIRiNFeDANFeRL danfe;
    // No system text, so the print line later holds the user alone.
    danfe.Sistema.clear();
    TEventoImpresso cce;
    cce.InfEvento.chNFe = QStringLiteral("35250711222333000181550010000001231000000123");
    cce.InfEvento.tpEvento = teCCe;
    cce.InfEvento.tpAmb = taHomologacao;
    cce.InfEvento.detEvento.xCondUso = QStringLiteral("Condicoes: I - primeira|II - segunda");
    cce.InfEvento.detEvento.xCorrecao = QStringLiteral("ERRO NO PESO");
    // With no note passed, the number and month/year shown must come from chNFe alone.
    const QStringList semNota = danfe.PaginasEvento(cce, nullptr).pageTexts(0);
    EXPECT_TRUE(semNota.contains(QStringLiteral("CARTA DE CORREÇÃO ELETRÔNICA")));
    EXPECT_TRUE(semNota.contains(QStringLiteral("07/25")));
    EXPECT_TRUE(semNota.contains(QStringLiteral("000.000.123")));
    EXPECT_TRUE(semNota.contains(QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL")));
    // Either the exact line-split conditions text or at least its "Condicoes:" heading somewhere
    // on the page.
    EXPECT_TRUE(semNota.contains(QStringLiteral("Condicoes:\nI - primeira\r\nII - segunda").replace(QStringLiteral("\r\n"), QStringLiteral("\n"))) ||
                semNota.join(u'\n').contains(QStringLiteral("Condicoes:")));
    EXPECT_FALSE(semNota.contains(QStringLiteral("EMITENTE"))) << "no issuer band without the note";
    EXPECT_FALSE(semNota.contains(QStringLiteral("JUSTIFICATIVA")));
    EXPECT_TRUE(semNota.contains(QStringLiteral("CORREÇÃO")));
    const TNFe nota = t::NotaFixture();
    const QStringList comNota = danfe.PaginasEvento(cce, &nota).pageTexts(0);
    EXPECT_TRUE(comNota.contains(QStringLiteral("EMITENTE")));
    EXPECT_TRUE(comNota.contains(QStringLiteral("DESTINATÁRIO / REMETENTE")));

    TEventoImpresso canc = cce;
    canc.InfEvento.tpEvento = teCancelamento;
    canc.InfEvento.detEvento.xJust = QStringLiteral("Erro de digitacao no pedido");
    // A cancellation shows the justification block and neither the conditions of use nor the
    // correction block.
    const QStringList c = danfe.PaginasEvento(canc, nullptr).pageTexts(0);
    EXPECT_TRUE(c.contains(QStringLiteral("CANCELAMENTO DE NF-E")));
    EXPECT_TRUE(c.contains(QStringLiteral("JUSTIFICATIVA")));
    EXPECT_FALSE(c.contains(QStringLiteral("CONDIÇÕES DE USO")));
    EXPECT_FALSE(c.contains(QStringLiteral("CORREÇÃO")));
    // No user and no system text: the print date/time line is omitted.
    EXPECT_FALSE(c.join(u' ').contains(QStringLiteral("DATA / HORA DA IMPRESSÃO"))) << "no user, no print line";

    // TemInutilizacao is still false, so there is no voiding to print.
    EXPECT_THROW(danfe.ImprimirINUTILIZACAOPDF(), zc::fiscal::nfe::ERIRiNFeException);
    danfe.TemInutilizacao = true;
    danfe.Usuario = QStringLiteral("JOSE");
    TRetInutNFeImpressa& r = danfe.InutNFe.RetInutNFe;
    r.tpAmb = taHomologacao;
    r.nNFIni = 10;
    r.nNFFin = 15;
    r.xJust = QStringLiteral("linha um|linha dois");
    const QStringList inut = danfe.PaginasInutilizacao(nullptr).pageTexts(0);
    EXPECT_TRUE(inut.contains(QStringLiteral("10 a 15")));
    EXPECT_TRUE(inut.contains(QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL")));
    // cStat was never set, so the status line prints "0 - " with an empty reason.
    EXPECT_TRUE(inut.contains(QStringLiteral("0 - "))) << "printed before the authority answered";
    EXPECT_TRUE(inut.contains(QStringLiteral("JOSE"))) << "the user alone when there is no system text";
    // The pipe in xJust becomes a line break.
    EXPECT_TRUE(inut.contains(QStringLiteral("linha um\nlinha dois")));
}

TEST(DanfeRLTest, RotinasDeLeiaute) {
    TExpandeLogoMarcaConfig cfg;
    cfg.Largura = 120;
    // A config with only Largura set gives a rect at the origin with width 120 and height 0; a
    // default config leaves the rect unchanged.
    EXPECT_EQ(TDFeReportFortes::AjustarLogo(QRectF(8, 48, 67, 63), cfg), QRectF(0, 0, 120, 0));
    EXPECT_EQ(TDFeReportFortes::AjustarLogo(QRectF(8, 48, 67, 63), TExpandeLogoMarcaConfig()), QRectF(8, 48, 67, 63));
    QImage img;
    // A path that is not an image makes CarregarLogo return false and leaves the image null.
    EXPECT_FALSE(TDFeReportFortes::CarregarLogo(img, QStringLiteral("nao-e-imagem")));
    EXPECT_TRUE(img.isNull());

    // AlargarTexto pads pipe-separated parts to the width in characters: "A|B|C" to 10 leaves 7
    // spaces, spread as 3 and 4 over the two gaps.
    EXPECT_EQ(TDFeReportFortes::AlargarTexto(QStringLiteral("A|B|C"), 10), QStringLiteral("A   B    C"));
    // Two parts of 8 and 4 characters padded to 20 get 8 spaces between them.
    EXPECT_EQ(TDFeReportFortes::AlargarTexto(QStringLiteral("Troco R$|5,00"), 20), QStringLiteral("Troco R$        5,00"));
    zc::report::FontSpec f;
    f.size = 8;
    // Graphic spacing pads in points instead of characters, for an 8-point font and a 200-point
    // width.
    const QString largo = TDFeReportFortes::EspacejarTextoGrafico(QStringLiteral("TOTAL|10,00"), 200, f);
    EXPECT_TRUE(largo.startsWith(QStringLiteral("TOTAL ")));
    EXPECT_TRUE(largo.endsWith(QStringLiteral(" 10,00")));
    EXPECT_LT(TDFeReportFortes::LarguraTexto(largo, f), 200);
    // The result stays under 200 points, while one more space would reach within 6 points of it,
    // so it holds as many spaces as fit.
    EXPECT_GE(TDFeReportFortes::LarguraTexto(largo + u' ', f), 200 - 6);
    EXPECT_DOUBLE_EQ(TDFeReportFortes::DiminuirFonteSeNecessario(QStringLiteral("curto"), 200, f, 4), 8.0);
    // Text far too wide keeps shrinking the font but never below 1.0, even when the minimum passed
    // is 0.
    EXPECT_DOUBLE_EQ(TDFeReportFortes::DiminuirFonteSeNecessario(QString(300, u'W'), 10, f, 0), 1.0);
}

namespace {
// The preview step replaced: keeps what would have been shown.
class DanfeCapturado : public TRIRiNFeDANFeRL {
public:
    // One entry per preview call, in call order.
    std::vector<zc::report::ReportDocument> mostrados;

protected:
    // Replaces the preview step so nothing is displayed.
    void mostrarPreview(const zc::report::ReportDocument& doc) override { mostrados.push_back(doc); }
};
}  // namespace

TEST(DanfeRLTest, VisualizacaoEImpressora) {
    zc::fiscal::nfe::TRIRiNFe nfe;
    ASSERT_TRUE(nfe.NotasFiscais().LoadFromString(t::LerFixture("nfe-autorizada.xml") + t::LerFixture("nfe-autorizada.xml")));
    DanfeCapturado danfe;
    danfe.setRIRiNFe(&nfe);
    danfe.ImprimirDANFE();
    ASSERT_EQ(danfe.mostrados.size(), 1u) << "one preview for every loaded note";
    const zc::report::ReportDocument& job = danfe.mostrados[0];
    ASSERT_EQ(job.pageCount(), 2);
    // The second note's page restarts the counter at "fl. 1/1" inside the shared preview.
    EXPECT_TRUE(job.pageTexts(1).contains(QStringLiteral("fl. 1/1"))) << "each note numbered from page 1";

    danfe.ImprimirDANFECancelado(&nfe.NotasFiscais().Items(0).NFe);
    EXPECT_TRUE(danfe.mostrados.back().pageTexts(0).contains(QStringLiteral("NF-e CANCELADA")));
    // ImprimirDANFECancelado prints with the cancellation marks and leaves Cancelada false
    // afterwards.
    EXPECT_FALSE(danfe.Cancelada);

    danfe.MostraPreview = false;
    danfe.Impressora = QStringLiteral("IMPRESSORA-QUE-NAO-EXISTE");
    try {
        danfe.ImprimirDANFE();
        ADD_FAILURE() << "no error";
    } catch (const zc::fiscal::nfe::ERIRiNFeException& e) {
        // With the preview off the job goes to the named printer, and an unknown name throws with
        // the name quoted.
        EXPECT_EQ(e.message(), QStringLiteral("Impressora \"IMPRESSORA-QUE-NAO-EXISTE\" não encontrada."));
    }
}

TEST(DanfeRLTest, CanhotoPorPosicaoELeiaute) {
    const TNFe nota = t::NotaFixture();
    // Index of the first page text starting with the prefix, or -1; the tests compare these
    // indices to tell which text comes before which.
    const auto posicao = [](const QStringList& textos, const QString& prefixo) {
        for (int i = 0; i < textos.size(); ++i)
            if (textos[i].startsWith(prefixo)) return i;
        return -1;
    };
    TRIRiNFeDANFeRL danfe;
    QStringList textos = danfe.PaginasDANFE(nota).pageTexts(0);
    // By default the stub precedes the DANFE header, and its summary line shows the issue date and
    // the recipient.
    EXPECT_LT(posicao(textos, QStringLiteral("RECEBEMOS DE LIVRARIA MODELO LTDA")), posicao(textos, QStringLiteral("DANFE")));
    EXPECT_GE(posicao(textos, QStringLiteral("EMISSÃO: 17/05/2024  -  DEST. / REM.: DISTRIBUIDORA")), 0);

    danfe.PosCanhoto = prRodape;
    textos = danfe.PaginasDANFE(nota).pageTexts(0);
    // prRodape moves the stub after the additional-data block.
    EXPECT_GT(posicao(textos, QStringLiteral("RECEBEMOS DE")), posicao(textos, QStringLiteral("DADOS ADICIONAIS"))) << "at the foot";

    // Landscape: the stub panel stands at the right edge of page 1.
    danfe.SetTipoDANFE(tiPaisagem);
    const zc::report::ReportDocument paisagem = danfe.PaginasDANFE(nota);
    double xNFe = 0, xDanfe = 0;
    for (const zc::report::DrawItem& it : paisagem.pages[0]) {
        if (it.text == QStringLiteral("NF-e")) xNFe = it.rect.left();
        if (it.text == QStringLiteral("DANFE")) xDanfe = it.rect.left();
    }
    // In landscape the stub's "NF-e" label sits right of x = 1000 while the DANFE box stays left
    // of it.
    EXPECT_GT(xNFe, 1000);
    EXPECT_LT(xDanfe, 1000);
    danfe.SetTipoDANFE(tiRetrato);

    danfe.ExibeResumoCanhoto = false;
    textos = danfe.PaginasDANFE(nota).pageTexts(0);
    // With the summary off no "EMISSÃO:" text exists, so the index is -1.
    EXPECT_LT(posicao(textos, QStringLiteral("EMISSÃO:")), 0);

    // The bar stub carries the key as a second barcode.
    QTemporaryDir pasta;
    danfe.PosCanhoto = prCabecalho;
    danfe.PosCanhotoLayout = prlBarra;
    danfe.setPathPDF(pasta.path());
    danfe.ImprimirDANFEPDF(&nota);
    // Called only for its page images; the decoded list is not used here.
    t::CodigosDoPdf(danfe.ArquivoPDF(), t::PastaArtefatos(), QStringLiteral("retrato-canhoto-barra"));
    // zbarimg reports equal symbols of one image once: the stub is read alone from the top of the page.
    const QImage pagina(t::PastaArtefatos() + QStringLiteral("/retrato-canhoto-barra-1.png"));
    ASSERT_FALSE(pagina.isNull());
    const QString topo = t::PastaArtefatos() + QStringLiteral("/retrato-canhoto-barra-topo.png");
    // Keeping only the top 8.8% of the page leaves the stub barcode alone in the cropped image.
    ASSERT_TRUE(pagina.copy(0, 0, pagina.width(), int(pagina.height() * 0.088)).save(topo));
    EXPECT_EQ(t::Executar(QStringLiteral("zbarimg"), {QStringLiteral("-q"), topo}).trimmed(),
              QStringLiteral("CODE-128:") + QString::fromLatin1(t::kChave));

    // Events and voidings of the built-in component are named by their ids.
    TEventoImpresso ev;
    ev.InfEvento.ID = QStringLiteral("ID110111") + QString::fromLatin1(t::kChave) + QStringLiteral("01");
    ev.InfEvento.chNFe = QString::fromLatin1(t::kChave);
    ev.InfEvento.tpEvento = teCancelamento;
    danfe.EventoNFe = {ev};
    danfe.ImprimirEVENTOPDF(&nota);
    // Named from the event id without "ID", followed by "-procEventoNFe.pdf".
    EXPECT_EQ(danfe.ArquivoPDF(), pasta.path() + QStringLiteral("/110111") + QString::fromLatin1(t::kChave) + QStringLiteral("01-procEventoNFe.pdf"));
    EXPECT_EQ(danfe.TituloPDF, QStringLiteral("Evento - Nota fiscal nº 000.001.234"));
    danfe.TemInutilizacao = true;
    danfe.InutNFe.ID = QStringLiteral("ID35241122233300018155001000000010000000015");
    danfe.ImprimirINUTILIZACAOPDF(&nota);
    EXPECT_EQ(danfe.ArquivoPDF(), pasta.path() + QStringLiteral("/35241122233300018155001000000010000000015-procInutNFe.pdf"));
    EXPECT_EQ(danfe.TituloPDF, QStringLiteral("Inutilização - Nota fiscal nº 000.001.234"));
    // Event and voiding PDFs carry no "Valor total" in their keywords.
    EXPECT_FALSE(danfe.PalavrasChavePDF.contains(QStringLiteral("Valor total")));
}

TEST(DanfeRLTest, FormularioContinuoELogo) {
    const TNFe nota = t::NotaFixture();
    // Pre-printed form: frames, fixed titles, issuer data and logo are on the paper; values, numbers
    // and the barcode still print.
    TRIRiNFeDANFeRL continuo;
    continuo.FormularioContinuo = true;
    const zc::report::ReportDocument doc = continuo.PaginasDANFE(nota);
    const QStringList textos = doc.pageTexts(0);
    for (const char* fixo : {"DANFE", "DOCUMENTO AUXILIAR DA", "NOTA FISCAL ELETRÔNICA", "0 - ENTRADA", "IDENTIFICAÇAO DO EMITENTE",
                             "CHAVE DE ACESSO", "NF-e", "DATA DE RECEBIMENTO", "LIVRARIA MODELO LTDA"})
        EXPECT_FALSE(textos.contains(QString::fromUtf8(fixo))) << fixo;
    EXPECT_FALSE(textos.join(u' ').contains(QStringLiteral("RECEBEMOS DE")));
    // The number still prints twice, once in the stub and once in the DANFE box.
    EXPECT_EQ(textos.count(QStringLiteral("Nº 000.001.234")), 2) << "stub and DANFE box numbers";
    EXPECT_TRUE(textos.contains(QStringLiteral("3524 0511 2223 3300 0181 5500 1000 0012 3412 0240 5176")));
    EXPECT_TRUE(textos.contains(QStringLiteral("DISTRIBUIDORA DE LIVROS ALFA S/A")));

    // Logo beside the address, above the name, or expanded over the issuer box.
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("logo.png"));
    // A square 100x100 image, so the expected sizes show how it is scaled.
    QImage quadrado(100, 100, QImage::Format_RGB32);
    quadrado.fill(Qt::darkBlue);
    ASSERT_TRUE(quadrado.save(arquivo));
    // Size of the first image drawn on page 1 together with the page texts; an empty size when no
    // image is drawn.
    const auto logoDe = [&](TRIRiNFeDANFeRL& d) {
        const zc::report::ReportDocument r = d.PaginasDANFE(nota);
        for (const zc::report::DrawItem& it : r.pages[0])
            if (it.kind == zc::report::DrawItem::Kind::Image) return std::make_pair(it.rect.size(), r.pageTexts(0));
        return std::make_pair(QSizeF(), r.pageTexts(0));
    };
    TRIRiNFeDANFeRL padrao;
    padrao.Logo = arquivo;
    auto [tamanho, nomes] = logoDe(padrao);
    // Beside the address the logo is scaled to 63x63; above the name to 42x42.
    EXPECT_EQ(tamanho, QSizeF(63, 63));
    EXPECT_TRUE(nomes.contains(QStringLiteral("LIVRARIA MODELO LTDA")));
    padrao.LogoemCima = true;
    std::tie(tamanho, nomes) = logoDe(padrao);
    EXPECT_EQ(tamanho, QSizeF(42, 42));
    EXPECT_TRUE(nomes.contains(QStringLiteral("LIVRARIA MODELO LTDA")));
    padrao.ExpandeLogoMarca = true;
    padrao.ExpandeLogoMarcaConfig.Largura = 200;
    padrao.ExpandeLogoMarcaConfig.Altura = 100;
    std::tie(tamanho, nomes) = logoDe(padrao);
    // Expanded into a 200x100 area the square keeps its shape at 100x100, and the issuer name is
    // no longer printed.
    EXPECT_EQ(tamanho, QSizeF(100, 100));
    EXPECT_FALSE(nomes.contains(QStringLiteral("LIVRARIA MODELO LTDA"))) << "the expanded logo takes the issuer's place";
}
