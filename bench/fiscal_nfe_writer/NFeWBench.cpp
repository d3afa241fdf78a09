// Speed of the NF-e writer and reader on a 50-item NF-e: written to XML text, access key included
// (target: 10,000 notes per second per core, read beside the field generator's own speed measured by
// bench/fiscal_xml in the same run), and read back into a new document model (target: at least as fast
// as writing). The signature is measured apart.
#include "fiscal/xml/NFeR.h"
#include "fiscal/xml/NFeW.h"

#include <benchmark/benchmark.h>

using namespace zc::fiscal::xml;

namespace {

// Turns a double into Money through fromDouble.
zc::Money M(double v) { return zc::Money::fromDouble(v); }

// A book distributor's sale of 50 titles to a school in another state, with carrier and instalments.
TNFe NotaDe50Itens()
{
    TNFe n;
    n.infNFe.Versao = 4.00;
    TIde& ide = n.Ide;
    ide.cUF = 35;
    ide.natOp = QStringLiteral("Venda de mercadoria adquirida de terceiros");
    ide.modelo = 55;
    ide.serie = 1;
    ide.nNF = 48213;
    ide.dEmi = QDateTime(QDate(2024, 5, 10), QTime(10, 30, 0));
    ide.tpNF = tnSaida;
    ide.idDest = doInterestadual;
    ide.cMunFG = 3550308;
    ide.tpImp = tiRetrato;
    ide.indPres = pcTeleatendimento;
    ide.indIntermed = iiOperacaoSemIntermediador;
    ide.verProc = QStringLiteral("Zelcora 1.0");
    TEmit& e = n.Emit;
    e.CNPJCPF = QStringLiteral("11222333000181");
    e.xNome = QStringLiteral("Livraria e Distribuidora Exemplo Ltda");
    e.EnderEmit.xLgr = QStringLiteral("Rua das Flores");
    e.EnderEmit.nro = QStringLiteral("100");
    e.EnderEmit.xBairro = QStringLiteral("Centro");
    e.EnderEmit.cMun = 3550308;
    e.EnderEmit.xMun = QStringLiteral("São Paulo");
    e.EnderEmit.UF = QStringLiteral("SP");
    e.EnderEmit.CEP = 1001000;
    e.IE = QStringLiteral("110042490114");
    TDest& d = n.Dest;
    d.CNPJCPF = QStringLiteral("11444777000161");
    d.xNome = QStringLiteral("Colégio Santo Exemplo");
    d.EnderDest.xLgr = QStringLiteral("Rua do Ouvidor");
    d.EnderDest.nro = QStringLiteral("50");
    d.EnderDest.xBairro = QStringLiteral("Centro");
    d.EnderDest.cMun = 3304557;
    d.EnderDest.xMun = QStringLiteral("Rio de Janeiro");
    d.EnderDest.UF = QStringLiteral("RJ");
    d.EnderDest.CEP = 20040030;
    d.indIEDest = inContribuinte;
    d.IE = QStringLiteral("12345678");
    // Item i has qCom = 1 + i%7 (1 to 7) and vUnCom = 35.9 + i. For i=1 that is 2 × 36.9, so vProd
    // = 73.8.
    for (int i = 1; i <= 50; ++i) {
        TDetCollectionItem& det = n.Det.Add();
        TProd& p = det.Prod;
        p.nItem = i;
        p.cProd = QStringLiteral("%1").arg(100000 + i);
        p.cEAN = QStringLiteral("9788535902778");
        // Every fifth description carries accented letters, an ampersand and an em dash, so the
        // writer has to handle text outside plain ASCII.
        p.xProd = i % 5 == 0 ? QStringLiteral("Gramática & Redação — volume %1").arg(i)
                             : QStringLiteral("Livro didatico de matematica volume %1").arg(i);
        p.NCM = QStringLiteral("49019900");
        p.CFOP = QStringLiteral("6102");
        p.uCom = QStringLiteral("UN");
        p.qCom = 1 + i % 7;
        p.vUnCom = 35.9 + i;
        p.vProd = M(p.qCom * p.vUnCom);
        p.cEANTrib = p.cEAN;
        p.uTrib = p.uCom;
        p.qTrib = p.qCom;
        p.vUnTrib = p.vUnCom;
        // Every third item gets a 1.50 discount; the others get a default Money.
        p.vDesc = i % 3 == 0 ? M(1.5) : zc::Money();
        p.xPed = QStringLiteral("PED-778");
        TICMS& icms = det.Imposto.ICMS;
        // Every fourth item uses CST 10 with tax substitution. For i=4: vProd = 5 × 39.9 = 199.5,
        // vICMS = 23.94, vBCST = 269.325 and vICMSST = 53.865 − 23.94 = 29.925, before Money's own
        // rounding.
        icms.CST = i % 4 == 0 ? cst10 : cst00;
        icms.modBC = dbiValorOperacao;
        icms.vBC = p.vProd;
        icms.pICMS = M(12);
        icms.vICMS = M(p.vProd.toDouble() * 0.12);
        if (icms.CST == cst10) {
            icms.modBCST = dbisMargemValorAgregado;
            icms.pMVAST = M(35);
            icms.vBCST = M(p.vProd.toDouble() * 1.35);
            icms.pICMSST = M(20);
            icms.vICMSST = M(icms.vBCST.toDouble() * 0.2 - icms.vICMS.toDouble());
        }
        det.Imposto.IPI.CST = ipi53;
        det.Imposto.PIS.CST = pis01;
        det.Imposto.PIS.vBC = p.vProd;
        det.Imposto.PIS.pPIS = M(1.65);
        det.Imposto.PIS.vPIS = M(p.vProd.toDouble() * 0.0165);
        det.Imposto.COFINS.CST = cof01;
        det.Imposto.COFINS.vBC = p.vProd;
        det.Imposto.COFINS.pCOFINS = M(7.6);
        det.Imposto.COFINS.vCOFINS = M(p.vProd.toDouble() * 0.076);
        det.Imposto.vTotTrib = M(p.vProd.toDouble() * 0.2);
    }
    // The totals are fixed figures rather than sums over the items.
    n.Total.ICMSTot.vProd = M(10000);
    n.Total.ICMSTot.vNF = M(10000);
    n.Transp.modFrete = mfContaEmitente;
    n.Transp.Transporta.CNPJCPF = QStringLiteral("11444777000161");
    n.Transp.Transporta.xNome = QStringLiteral("Transportes Exemplo");
    n.Transp.Vol.Add().qVol = 4;
    for (int i = 1; i <= 3; ++i) {
        TDupCollectionItem& dup = n.Cobr.Dup.Add();
        dup.nDup = QStringLiteral("00%1").arg(i);
        // Three instalments of 3,333.33 fall due on the 10th of June, July and August 2024.
        dup.dVenc = QDateTime(QDate(2024, 5 + i, 10), QTime());
        dup.vDup = M(3333.33);
    }
    TpagCollectionItem& pag = n.pag.Add();
    pag.tPag = fpBoletoBancario;
    pag.vPag = M(10000);
    n.InfAdic.infCpl = QStringLiteral("Pedido 778. Tributos aproximados conforme a Lei 12.741/2012.");
    n.infRespTec.CNPJ = QStringLiteral("23000000000197");
    n.infRespTec.xContato = QStringLiteral("Suporte Zelcora");
    n.infRespTec.email = QStringLiteral("suporte@zelcora.com.br");
    n.infRespTec.fone = QStringLiteral("1140040000");
    return n;
}

void BM_NFeW50Itens(benchmark::State& state)
{
    TNFe nfe = NotaDe50Itens();
    // The writer is set up once, with a manual −03:00 time zone and a CSRT, and is then reused for
    // every note.
    TNFeW w(nfe);
    w.TimeZoneConf.ModoDeteccao = tzManual;
    w.TimeZoneConf.TimeZoneStr = QStringLiteral("-03:00");
    w.IdCSRT = 1;
    w.CSRT = QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");
    size_t bytes = 0;
    for (auto _ : state) {
        nfe.Ide.cNF = 0;  // every note draws its own code
        benchmark::DoNotOptimize(w.GerarXml());
        // Adds the size of each generated XML so the benchmark can report bytes per second next to
        // notes per second.
        bytes += w.Gerador().xml().size();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(int64_t(bytes));
    // kIsRate divides the iteration count by elapsed time, which gives notes per second.
    state.counters["notas/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NFeW50Itens)->Unit(benchmark::kMicrosecond);

// Produces the note's XML once, with the same time zone settings as the writer benchmark but
// without a CSRT, to feed the reader benchmarks.
std::string TextoDe50Itens()
{
    TNFe nfe = NotaDe50Itens();
    TNFeW w(nfe);
    w.TimeZoneConf.ModoDeteccao = tzManual;
    w.TimeZoneConf.TimeZoneStr = QStringLiteral("-03:00");
    w.GerarXml();
    return w.Gerador().xml();
}

// From the bytes of a file, into one document read again and again, as the writer above writes one
// document again and again.
void BM_NFeR50Itens(benchmark::State& state)
{
    // The text is generated before the loop, so its generation is not timed.
    const std::string xml = TextoDe50Itens();
    TNFe nfe;
    // A single reader and document are reused, so from the second iteration on the reader fills a
    // document that already holds the previous reading.
    TNFeR r(nfe);
    for (auto _ : state) {
        benchmark::DoNotOptimize(r.LerXml(xml));
        benchmark::DoNotOptimize(nfe.Det.Count());
    }
    state.SetItemsProcessed(state.iterations());
    // The bytes count is the iteration count times the length of the input text.
    state.SetBytesProcessed(int64_t(state.iterations() * xml.size()));
    state.counters["notas/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NFeR50Itens)->Unit(benchmark::kMicrosecond);

// From a text already decoded into a new document each time (TNFe::SetXMLString): the cost of a
// first reading, allocation of the 50 items included.
void BM_NFeR50ItensDeTexto(benchmark::State& state)
{
    // The text is converted to QString once, outside the loop, so decoding from UTF-8 is not
    // timed.
    const QString xml = QString::fromStdString(TextoDe50Itens());
    for (auto _ : state) {
        // A fresh document each iteration, so allocating its 50 items is part of the measurement.
        TNFe nfe;
        nfe.SetXMLString(xml);
        benchmark::DoNotOptimize(nfe.Det.Count());
    }
    state.counters["notas/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NFeR50ItensDeTexto)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
