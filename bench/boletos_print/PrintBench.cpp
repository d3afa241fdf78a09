// Laying out the printed slips of a batch (standard and booklet): the texts of every band, the
// barcode bars and the PIX QR code, before any page is drawn on a device.

#include "boletos/component/Boleto.h"
#include "boletos/component/print/BoletoFCFortes.h"
#include "boletos/component/print/BoletoFCFortesFr.h"

#include <benchmark/benchmark.h>

using namespace zc::boletos;

namespace {

// Due dates step one day per title, so the 100 slips span 100 consecutive days.
constexpr int kTitulos = 100;

// state.range(0) picks the layout: 0 gives lPadrao and 1 gives lCarne, the two arguments
// registered below. Setup runs once; only preparing the document is timed.
void BM_SlipPages(benchmark::State& state) {
    TRIRiBoleto boleto;
    TRIRiBoletoFCFortes fc;
    boleto.setRIRiBoletoFC(&fc);
    fc.setDirLogo(QStringLiteral("/nonexistent"));
    fc.setLayOut(state.range(0) ? lCarne : lPadrao);
    boleto.Banco().setTipoCobranca(cobBancoSicoob);
    TRIRiCedente& c = boleto.Cedente();
    c.setCNPJCPF(QStringLiteral("11222333000181"));
    c.setNome(QStringLiteral("Distribuidora de Livros Ltda"));
    c.setAgencia(QStringLiteral("4321"));
    c.setAgenciaDigito(QStringLiteral("0"));
    c.setConta(QStringLiteral("56789"));
    c.setContaDigito(QStringLiteral("3"));
    c.setCodigoCedente(QStringLiteral("123456"));
    c.setModalidade(QStringLiteral("01"));
    for (int i = 0; i < kTitulos; ++i) {
        TRIRiTitulo& t = boleto.CriarTituloNaLista();
        t.setCarteira(QStringLiteral("1"));
        t.setNossoNumero(QString::number(i + 1));
        t.setNumeroDocumento(QStringLiteral("%1/1").arg(100000 + i));
        t.setVencimento(QDate(2025, 8, 15).addDays(i));
        t.setValorDocumento(zc::Money::fromRaw(1505000 + 10000LL * i));
        t.setPercentualMulta(2);
        t.Sacado().setNomeSacado(QStringLiteral("Escola Estadual %1").arg(i));
        // Odd titles, 50 of the 100, carry a PIX-style text in the third instruction, so the batch
        // mixes slips with and without it.
        if (i % 2) t.setInstrucao3(QStringLiteral("00020101021226850014br.gov.bcb.pix2563qr.exemplo/%1").arg(i));
    }
    for (auto _ : state) {
        // Built from fc inside the loop, so each pass prepares the whole batch from scratch and
        // the construction is timed too.
        TRIRiBoletoFCFortesFr fr(fc);
        zc::report::ReportDocument doc = fr.Preparar();
        // Keeps the prepared pages observable so the work is not discarded.
        benchmark::DoNotOptimize(doc.pages.data());
    }
    state.SetItemsProcessed(state.iterations() * kTitulos);
    // The label repeats the choice made from state.range(0) above.
    state.SetLabel(state.range(0) ? "booklet" : "standard");
}
BENCHMARK(BM_SlipPages)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
