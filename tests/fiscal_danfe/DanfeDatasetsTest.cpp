// The tables of the template DANFE filled from the fixture note, field by field, and from events and
// voidings.

#include "fiscal/danfe/DanfeFRComponentes.h"
#include "fiscal_danfe/DanfeTestSupport.h"

using namespace zc::fiscal::danfe;
using namespace zc::fiscal::xml;
namespace t = zc::fiscal::danfe::teste;

namespace {

struct Preenchido {
    TRIRiNFeDANFEFR danfe;
    TNFe nota = t::NotaFixture();
    TDanfeDatasets& ds() { return danfe.Engine().Datasets(); }
    void encher() {
        danfe.Engine().setNFe(&nota);
        danfe.Engine().CarregaDadosNFe();
    }
    QString p(const char* f) { return ds().Parametros.Texto(0, QString::fromLatin1(f)); }
};

}  // namespace

TEST(DanfeDatasetsTest, NotaAutorizada) {
    Preenchido t;
    // Payments are loaded only when ExibeCampoDePagamento is set before encher; with the default
    // setting the Pagamento table stays empty (see VariantesDaNota).
    t.danfe.ExibeCampoDePagamento = eipQuadro;
    t.encher();
    TDanfeDatasets& ds = t.ds();
    EXPECT_EQ(ds.Identificacao.Texto(0, QStringLiteral("Id")), QString::fromLatin1(t::kChave));
    // Id keeps the raw 44-digit key, while Chave prints it in eleven groups of four separated by
    // spaces.
    EXPECT_EQ(ds.Identificacao.Texto(0, QStringLiteral("Chave")), QStringLiteral("3524 0511 2223 3300 0181 5500 1000 0012 3412 0240 5176"));
    // NNF is padded to nine digits and grouped in threes, so 1234 becomes 000.001.234.
    EXPECT_EQ(ds.Identificacao.Texto(0, QStringLiteral("NNF")), QStringLiteral("000.001.234"));
    EXPECT_EQ(ds.Identificacao.Texto(0, QStringLiteral("Serie")), QStringLiteral("1"));
    EXPECT_EQ(ds.Identificacao.Texto(0, QStringLiteral("DEmi")), QStringLiteral("17/05/2024"));
    EXPECT_EQ(ds.Identificacao.Texto(0, QStringLiteral("HoraSaida")), QStringLiteral("11:00:00"));
    EXPECT_EQ(ds.Identificacao.Texto(0, QStringLiteral("TpNF")), QStringLiteral("1"));

    // Contingencia_Valor joins the protocol number and the receipt time with a space, while nProt
    // and dhRecbto keep the two parts separately.
    EXPECT_EQ(t.p("Contingencia_Descricao"), QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO"));
    EXPECT_EQ(t.p("Contingencia_Valor"), QStringLiteral("135240001234567 17/05/2024 10:21:05"));
    EXPECT_EQ(t.p("nProt"), QStringLiteral("135240001234567"));
    EXPECT_EQ(ds.Parametros[QStringLiteral("dhRecbto")].toDateTime(), QDateTime(QDate(2024, 5, 17), QTime(10, 21, 5)));
    EXPECT_EQ(t.p("Mensagem0"), QString()) << "an authorised production note has no watermark";
    // The stub summary joins the emission date, the recipient's name and the note total, with two
    // spaces between the parts.
    EXPECT_EQ(t.p("ResumoCanhoto"),
              QStringLiteral("Emissão: 17/05/2024  Dest/Reme: DISTRIBUIDORA DE LIVROS ALFA S/A  Valor Total: 90,00"));
    EXPECT_EQ(ds.Parametros[QStringLiteral("QtdeItens")].toInt(), 1);

    // CNPJ digits get the 00.000.000/0000-00 mask.
    EXPECT_EQ(ds.Emitente.Texto(0, QStringLiteral("CNPJ")), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(ds.Emitente.Texto(0, QStringLiteral("CEP")), QStringLiteral("01001-000")) << "seven digits padded on the left";
    EXPECT_EQ(ds.Emitente.Texto(0, QStringLiteral("XMun")), QStringLiteral("SAO PAULO"));
    EXPECT_EQ(ds.Emitente.Texto(0, QStringLiteral("Fone")), QStringLiteral("(11)3333-4444"));
    EXPECT_EQ(ds.Emitente.Texto(0, QStringLiteral("DESCR_CST")), QStringLiteral("CST"));
    // The address line joins street, number, complement, district, city, state and CEP with " - ",
    // and puts the phone after a "\r".
    EXPECT_EQ(ds.Emitente.Texto(0, QStringLiteral("DADOS_ENDERECO")),
              QStringLiteral("RUA DAS FLORES, 100, SALA 2 - CENTRO - SAO PAULO - SP - CEP: 01001-000\r Fone: (11)3333-4444"));
    EXPECT_EQ(ds.Destinatario.Texto(0, QStringLiteral("CEP")), QStringLiteral("13010-000")) << "five digits padded on the right";
    EXPECT_EQ(ds.Destinatario.Texto(0, QStringLiteral("Fone")), QStringLiteral("(19)99999-8888"));
    // Consumidor stays empty for this model 55 note; the NFC-e case in VariantesDaNota fills it.
    EXPECT_EQ(ds.Destinatario.Texto(0, QStringLiteral("Consumidor")), QString());

    // ASSERT rather than EXPECT, so the row-0 reads below never run on an empty table.
    ASSERT_EQ(ds.DadosProdutos.RecordCount(), 1);
    EXPECT_EQ(ds.DadosProdutos.Texto(0, QStringLiteral("CProd")), QStringLiteral("000123"));
    // The product row reads 2,00 × 45,50 = 91,00 for VProd, and ValorLiquido is 90,00, which
    // matches VNF below.
    EXPECT_EQ(ds.DadosProdutos.Texto(0, QStringLiteral("Quantidade")), QStringLiteral("2,00"));
    EXPECT_EQ(ds.DadosProdutos.Texto(0, QStringLiteral("ValorUnitario")), QStringLiteral("45,50"));
    EXPECT_EQ(ds.DadosProdutos.Texto(0, QStringLiteral("VProd")), QStringLiteral("91,00"));
    EXPECT_EQ(ds.DadosProdutos.Texto(0, QStringLiteral("ValorLiquido")), QStringLiteral("90,00"));
    EXPECT_EQ(ds.DadosProdutos.Texto(0, QStringLiteral("CST")), QStringLiteral("41"));
    EXPECT_EQ(ds.DadosProdutos.Texto(0, QStringLiteral("ORIGEM")), QStringLiteral("0"));
    EXPECT_EQ(ds.DadosProdutos.Texto(0, QStringLiteral("VTotTrib")), QStringLiteral("0,00"));
    // Valor returns the raw variant, so nItemPed is checked as a number rather than as formatted
    // text.
    EXPECT_EQ(ds.DadosProdutos.Valor(0, QStringLiteral("nItemPed")).toInt(), 1);

    // CalculoImposto is read through [] like Parametros; the note-level VTotTrib of 12,34 differs
    // from the item's 0,00 above.
    EXPECT_DOUBLE_EQ(ds.CalculoImposto[QStringLiteral("VNF")].toDouble(), 90.0);
    EXPECT_DOUBLE_EQ(ds.CalculoImposto[QStringLiteral("VTotTrib")].toDouble(), 12.34);
    // ModFrete prints its code followed by a description.
    EXPECT_EQ(ds.Transportador.Texto(0, QStringLiteral("ModFrete")), QStringLiteral("0 - REMETENTE"));
    EXPECT_EQ(ds.Transportador.Texto(0, QStringLiteral("XMun")), QStringLiteral("SANTA BARBARA D'OESTE"));
    ASSERT_EQ(ds.Volumes.RecordCount(), 1);
    EXPECT_DOUBLE_EQ(ds.Volumes.Valor(0, QStringLiteral("PesoB")).toDouble(), 1.75);
    // Two instalments; the second falls due on 17/07/2024.
    ASSERT_EQ(ds.Duplicatas.RecordCount(), 2);
    EXPECT_EQ(ds.Duplicatas.Texto(1, QStringLiteral("DVenc")), QStringLiteral("17/07/2024"));
    ASSERT_EQ(ds.Fatura.RecordCount(), 1);
    // With an invoice number present, the single Fatura row carries "DADOS DA FATURA"; clearing
    // nFat removes the row (VariantesDaNota).
    EXPECT_EQ(ds.Fatura.Texto(0, QStringLiteral("Pagamento")), QStringLiteral("DADOS DA FATURA"));
    ASSERT_EQ(ds.Pagamento.RecordCount(), 1);
    EXPECT_EQ(ds.Pagamento.Texto(0, QStringLiteral("tPag")), QStringLiteral("Boleto Bancário"));
    // A note without a delivery place leaves LocalEntrega open but with no rows.
    EXPECT_EQ(ds.LocalEntrega.RecordCount(), 0);
    EXPECT_TRUE(ds.LocalEntrega.Aberta());

    // infAdFisco, the taxpayer's observation and infCpl split at ";" into lines.
    EXPECT_EQ(ds.InformacoesAdicionais.Texto(0, QStringLiteral("OBS")),
              QStringLiteral("DOCUMENTO EMITIDO POR ME OU EPP| PEDIDO: 5555| PEDIDO 5555\r\nVENDEDOR JOAO\r\n"));
    EXPECT_EQ(ds.InformacoesAdicionais[QStringLiteral("LinhasOBS")].toInt(), 1);
}

TEST(DanfeDatasetsTest, MarcasEProtocoloPorSituacao) {
    // Each case pairs environment, cStat and an optional protocol override with the expected
    // watermark, protocol caption, number and receipt time.
    struct Caso {
        TfscTipoAmbiente amb;
        int cStat;
        const char* protocolo;
        const char* mensagem0;
        const char* descricao;
        const char* nProt;
        QDateTime dhRecbto;
    };
    const QDateTime dh(QDate(2024, 5, 17), QTime(10, 21, 5));
    // In the first three cases the protocol comes from the note. In the last two the Protocolo
    // text is parsed instead: "999 - 01/02/2024 03:04:05" splits into number 999 and that
    // date-time, while "ABC" has no separator, so all of it becomes the number and dhRecbto stays
    // 0.
    const Caso casos[] = {
        {taHomologacao, 101, "", "SEM VALOR FISCAL\r\nNFE CANCELADA\n\r", "PROTOCOLO DE HOMOLOGAÇÃO DO CANCELAMENTO", "135240001234567", dh},
        {taProducao, 135, "", "NFE CANCELADA\n\r", "PROTOCOLO DE AUTORIZAÇÃO DE USO", "135240001234567", dh},
        {taProducao, 110, "", "NFe DENEGADA pelo Fisco\n\r", "PROTOCOLO DE DENEGAÇÃO DE USO", "135240001234567", dh},
        {taProducao, 100, "999 - 01/02/2024 03:04:05", "", "PROTOCOLO DE AUTORIZAÇÃO DE USO", "999",
         QDateTime(QDate(2024, 2, 1), QTime(3, 4, 5))},
        {taProducao, 100, "ABC", "", "PROTOCOLO DE AUTORIZAÇÃO DE USO", "ABC", QDateTime()},
    };
    for (const Caso& c : casos) {
        // The two cStat 100 cases print the same trace value.
        SCOPED_TRACE(c.cStat);
        // A fresh Preenchido per case keeps each case's settings from reaching the next one.
        Preenchido t;
        t.nota.Ide.tpAmb = c.amb;
        t.nota.procNFe.cStat = c.cStat;
        t.danfe.Protocolo = QString::fromLatin1(c.protocolo);
        t.encher();
        EXPECT_EQ(t.p("Mensagem0"), QString::fromUtf8(c.mensagem0));
        EXPECT_EQ(t.p("Contingencia_Descricao"), QString::fromUtf8(c.descricao));
        EXPECT_EQ(t.p("nProt"), QString::fromLatin1(c.nProt));
        // dhRecbto holds a date-time when one was found; otherwise it reads as 0 through toInt.
        if (c.dhRecbto.isValid()) EXPECT_EQ(t.ds().Parametros[QStringLiteral("dhRecbto")].toDateTime(), c.dhRecbto);
        else EXPECT_EQ(t.ds().Parametros[QStringLiteral("dhRecbto")].toInt(), 0);
    }

    Preenchido fs;
    fs.nota.Ide.tpEmis = teFSDA;
    // The contingency key comes from this callback, so the test fixes its 36 digits and can check
    // the output exactly.
    fs.danfe.GerarChaveContingencia = [](const TNFe&) { return QStringLiteral("351234567890123456789012345678901234"); };
    fs.encher();
    EXPECT_EQ(fs.p("Contingencia_ID"), QStringLiteral("351234567890123456789012345678901234"));
    // The 36 digits print as nine groups of four.
    EXPECT_EQ(fs.p("Contingencia_Valor"), QStringLiteral("3512 3456 7890 1234 5678 9012 3456 7890 1234"));
    // In FS-DA contingency no authenticity-query text is set.
    EXPECT_EQ(fs.p("ConsultaAutenticidade"), QString());

    // With no protocol number and cStat 0, the watermark starts with the no-authorisation text,
    // then "\n\r", then the user's MarcaDaguaMSG.
    Preenchido semProtocolo;
    semProtocolo.nota.procNFe.nProt.clear();
    semProtocolo.nota.procNFe.cStat = 0;
    semProtocolo.danfe.MarcaDaguaMSG = QStringLiteral("TESTE");
    semProtocolo.encher();
    EXPECT_EQ(semProtocolo.p("Mensagem0"), QStringLiteral("Sem Autorização de Uso da SEFAZ\n\rTESTE"));
    EXPECT_EQ(semProtocolo.p("Contingencia_Valor"), QStringLiteral("NFe sem Autorização de Uso da SEFAZ"));
}

TEST(DanfeDatasetsTest, VariantesDaNota) {
    {  // NFC-e without a recipient document; the recipient's CPF; units by setting.
        Preenchido t;
        // Model 65 switches the note to NFC-e handling.
        t.nota.Ide.modelo = 65;
        // With no document and no name, Consumidor starts with "CONSUMIDOR NÃO IDENTIFICADO", then
        // "\r" and the recipient's address.
        t.nota.Dest.CNPJCPF.clear();
        t.nota.Dest.xNome.clear();
        // The taxable unit, quantity and price are set apart from the commercial ones. With
        // iuComercialETributavel both print, joined by "\r\n": UN and 2,00 (commercial), then CX
        // and 1,00 (taxable).
        t.nota.Det[0].Prod.uTrib = QStringLiteral("CX");
        t.nota.Det[0].Prod.qTrib = 1;
        t.nota.Det[0].Prod.vUnTrib = 91;
        t.danfe.ImprimeValor = iuComercialETributavel;
        t.encher();
        EXPECT_TRUE(t.ds().Destinatario.Texto(0, QStringLiteral("Consumidor")).startsWith(QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO\rAVENIDA BRASIL, 2000")));
        EXPECT_EQ(t.ds().DadosProdutos.Texto(0, QStringLiteral("Unidade")), QStringLiteral("UN\r\nCX"));
        EXPECT_EQ(t.ds().DadosProdutos.Texto(0, QStringLiteral("Quantidade")), QStringLiteral("2,00\r\n1,00"));
        // For this NFC-e, DEmi carries the time as well, whereas the model 55 case shows the date
        // only and puts the time in HoraSaida.
        EXPECT_EQ(t.ds().Identificacao.Texto(0, QStringLiteral("DEmi")), QStringLiteral("17/05/2024 10:20:30"));
    }
    {  // Layout 4.00 without an invoice number: no invoice row. Layout 3.10 à vista keeps one.
        Preenchido t;
        // Clearing nFat on a layout 4.00 note leaves Fatura without rows.
        t.nota.Cobr.Fat.nFat.clear();
        t.encher();
        EXPECT_EQ(t.ds().Fatura.RecordCount(), 0);
        Preenchido v;
        v.nota.Cobr.Fat.nFat.clear();
        // Version 3.10 with indPag ipVista keeps one Fatura row reading "PAGAMENTO À VISTA" and no
        // instalment rows. The eleven-digit CPF is masked as 123.456.789-09.
        v.nota.infNFe.Versao = 3.10;
        v.nota.Ide.indPag = ipVista;
        v.nota.Dest.CNPJCPF = QStringLiteral("12345678909");
        v.encher();
        ASSERT_EQ(v.ds().Fatura.RecordCount(), 1);
        EXPECT_EQ(v.ds().Fatura.Texto(0, QStringLiteral("Pagamento")), QStringLiteral("PAGAMENTO À VISTA"));
        EXPECT_EQ(v.ds().Duplicatas.RecordCount(), 0) << "à vista before 4.00 shows no instalments";
        EXPECT_EQ(v.ds().Destinatario.Texto(0, QStringLiteral("CNPJCPF")), QStringLiteral("123.456.789-09"));
    }
    {  // Payments only in a block of their own; the change adds a row.
        Preenchido t;
        // Without changing ExibeCampoDePagamento, no payment row is loaded.
        t.encher();
        EXPECT_EQ(t.ds().Pagamento.RecordCount(), 0) << "eipNunca";
        Preenchido c;
        c.danfe.ExibeCampoDePagamento = eipQuadro;
        // A change value of 5 adds a second row, labelled "Troco R$" with vPag 5.0, after the
        // single boleto row.
        c.nota.pag.vTroco = zc::Money::fromUnits(5);
        c.encher();
        ASSERT_EQ(c.ds().Pagamento.RecordCount(), 2);
        EXPECT_EQ(c.ds().Pagamento.Texto(1, QStringLiteral("tPag")), QStringLiteral("Troco R$"));
        EXPECT_DOUBLE_EQ(c.ds().Pagamento.Valor(1, QStringLiteral("vPag")).toDouble(), 5.0);
    }
    {  // A long watermark is cut to its field; approximate taxes only when printed.
        Preenchido t;
        // The homologation and denial marks come before the 80-character user text in Mensagem0,
        // and the combined text comes out at exactly 60 characters.
        t.nota.Ide.tpAmb = taHomologacao;
        t.nota.procNFe.cStat = 110;
        t.danfe.MarcaDaguaMSG = QString(80, u'X');
        // With trbNenhum the note-level VTotTrib is null, not zero.
        t.danfe.ImprimeTributos = trbNenhum;
        t.encher();
        EXPECT_EQ(t.p("Mensagem0").size(), 60);
        EXPECT_TRUE(t.ds().CalculoImposto[QStringLiteral("VTotTrib")].isNull());
    }
}

// A single component loads three documents in turn, so each load must rebuild the Eventos fields
// rather than keep the previous ones.
TEST(DanfeDatasetsTest, EventosEInutilizacao) {
    TRIRiNFeDANFEFR danfe;
    TEventoImpresso cce;
    // The expected fields are slices of this key: "35" gives cOrgao 35, "2507" gives MesAno
    // "07/25", "55" at offset 20 gives Modelo, "001" gives Serie and "000000123" gives Numero.
    cce.InfEvento.chNFe = QStringLiteral("35250711222333000181550010000001231000000123");
    cce.InfEvento.tpEvento = teCCe;
    // The two texts are reformatted differently. In xCondUso a "\r" is inserted after "com:" and
    // after each "|", and the pipe is kept. In xCorrecao each "|" is replaced by "\r".
    cce.InfEvento.detEvento.xCondUso = QStringLiteral("A Carta de Correcao e disciplinada pelo art. com: I as variaveis| II a correcao");
    cce.InfEvento.detEvento.xCorrecao = QStringLiteral("linha um|linha dois");
    cce.RetInfEvento.cStat = 135;
    danfe.Engine().CarregaDadosEventos(cce);
    TDanfeTabela& e = danfe.Engine().Datasets().Eventos;
    EXPECT_EQ(e.Texto(0, QStringLiteral("Modelo")), QStringLiteral("55"));
    EXPECT_EQ(e.Texto(0, QStringLiteral("Serie")), QStringLiteral("001"));
    EXPECT_EQ(e.Texto(0, QStringLiteral("Numero")), QStringLiteral("000000123"));
    EXPECT_EQ(e.Texto(0, QStringLiteral("MesAno")), QStringLiteral("07/25"));
    // teCCe prints as code 110110, together with its description.
    EXPECT_EQ(e.Texto(0, QStringLiteral("TipoEvento")), QStringLiteral("110110"));
    EXPECT_EQ(e.Texto(0, QStringLiteral("DescricaoTipoEvento")), QStringLiteral("CARTA DE CORREÇÃO ELETRÔNICA"));
    EXPECT_EQ(e.Valor(0, QStringLiteral("cOrgao")).toInt(), 35);
    EXPECT_EQ(e.Texto(0, QStringLiteral("xCondUso")),
              QStringLiteral("A Carta de Correcao e disciplinada pelo art. com:\r I as variaveis|\r II a correcao"));
    EXPECT_EQ(e.Texto(0, QStringLiteral("xCorrecao")), QStringLiteral("linha um\rlinha dois"));
    // Fields the event type does not use stay null rather than empty.
    EXPECT_TRUE(e.IsNull(0, QStringLiteral("xJust")));
    // The field list is saved so it can be compared after the next load.
    const QStringList campos = e.NomesDosCampos();

    TEventoImpresso canc;
    canc.InfEvento.chNFe = cce.InfEvento.chNFe;
    canc.InfEvento.tpEvento = teCancelamento;
    canc.InfEvento.tpAmb = taHomologacao;
    canc.InfEvento.detEvento.xJust = QStringLiteral("Erro na emissao da nota");
    // The cancellation replaces row 0, so xJust is filled and the two CC-e fields go back to null.
    danfe.Engine().CarregaDadosEventos(canc);
    EXPECT_EQ(e.Texto(0, QStringLiteral("xJust")), QStringLiteral("Erro na emissao da nota"));
    EXPECT_TRUE(e.IsNull(0, QStringLiteral("xCondUso")));
    EXPECT_TRUE(e.IsNull(0, QStringLiteral("xCorrecao")));
    // tpAmb prints as text, not as a code.
    EXPECT_EQ(e.Texto(0, QStringLiteral("tpAmb")), QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL"));
    EXPECT_EQ(e.NomesDosCampos(), campos) << "fields defined anew, the same each time";

    TRetInutNFeImpressa r;
    // The "ID" prefix is dropped from the ID field, leaving only the digits.
    r.Id = QStringLiteral("ID35241122233300018155001000000010000000015");
    r.CNPJ = QStringLiteral("11222333000181");
    r.cUF = 35;
    r.tpAmb = taHomologacao;
    r.nNFIni = 10;
    r.nNFFin = 15;
    // A 70-character justification is cut to 50 characters in the Inutilizacao table.
    r.xJust = QString(70, u'J');
    danfe.Engine().CarregaDadosInutilizacao(r);
    TDanfeTabela& i = danfe.Engine().Datasets().Inutilizacao;
    // cUF 35 prints as the state abbreviation "SP".
    EXPECT_EQ(i.Texto(0, QStringLiteral("cUF")), QStringLiteral("SP"));
    EXPECT_EQ(i.Texto(0, QStringLiteral("TpAmb")), QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL"));
    EXPECT_EQ(i.Texto(0, QStringLiteral("CNPJ")), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(i.Texto(0, QStringLiteral("ID")), QStringLiteral("35241122233300018155001000000010000000015"));
    EXPECT_EQ(i.Texto(0, QStringLiteral("xJust")).size(), 50);
}
