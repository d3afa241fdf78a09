// Slip number, barcode and typed line for batches of titles across the six banks the system uses.
// A print or remittance run of a large distributor goes through many thousands of these.

#include "boletos/component/Boleto.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

using namespace zc::boletos;

namespace {

constexpr int kTitulosPorBanco = 1000;
constexpr int kNumeros = 4096;
constexpr int kLote = 1000000;

struct BancoDeTeste {
    TRIRiTipoCobranca tipo;
    const char* carteira;
};
constexpr std::array<BancoDeTeste, 6> kBancos = {{
    {cobBancoDoBrasil, "17"},
    {cobSantander, "101"},
    {cobCaixaEconomica, "RG"},
    {cobBradesco, "09"},
    {cobItau, "109"},
    {cobBancoSicoob, "1"},
}};

// Six components with a complete beneficiary and a thousand titles each, plus slip-number inputs.
struct Lote {
    std::vector<std::unique_ptr<TRIRiBoleto>> boletos;
    std::vector<QString> numeros;

    Lote() {
        for (const BancoDeTeste& b : kBancos) {
            auto boleto = std::make_unique<TRIRiBoleto>();
            boleto->Banco().setTipoCobranca(b.tipo);
            TRIRiCedente& c = boleto->Cedente();
            c.setNome(QStringLiteral("Distribuidora de Livros Ltda"));
            c.setAgencia(QStringLiteral("4321"));
            c.setAgenciaDigito(QStringLiteral("5"));
            c.setConta(QStringLiteral("12345"));
            c.setContaDigito(QStringLiteral("6"));
            c.setConvenio(QStringLiteral("1234567"));
            c.setCodigoCedente(QStringLiteral("123456"));
            c.setModalidade(QStringLiteral("01"));
            for (int i = 0; i < kTitulosPorBanco; ++i) {
                TRIRiTitulo& t = boleto->CriarTituloNaLista();
                t.setVencimento(QDate(2025, 8, 15).addDays(i % 400));
                t.setValorDocumento(zc::Money::fromRaw(1505000 + 10000LL * i));
                t.setCarteira(QLatin1String(b.carteira));
                t.setParcela(1 + i % 12);
            }
            boletos.push_back(std::move(boleto));
        }
        numeros.reserve(kNumeros);
        for (int i = 0; i < kNumeros; ++i) numeros.push_back(QString::number(1 + i * 2377 % 9999999));
    }
};

Lote& lote() {
    static Lote l;
    return l;
}

// The full path callers take: normalise the number, then the printed number, barcode and typed line
// as texts.
void BM_SlipsAcrossSixBanks(benchmark::State& state) {
    Lote& l = lote();
    for (auto _ : state) {
        for (int i = 0; i < kLote; ++i) {
            TRIRiBoleto& b = *l.boletos[size_t(i % 6)];
            TRIRiTitulo& t = b.ListadeBoletos()[(i / 6) % kTitulosPorBanco];
            t.setNossoNumero(l.numeros[size_t(i % kNumeros)]);
            QString campo = b.Banco().MontarCampoNossoNumero(t);
            QString codigo = b.Banco().MontarCodigoBarras(t);
            QString linha = b.Banco().MontarLinhaDigitavel(codigo, t);
            benchmark::DoNotOptimize(campo);
            benchmark::DoNotOptimize(linha);
        }
    }
    state.SetItemsProcessed(state.iterations() * kLote);
}
BENCHMARK(BM_SlipsAcrossSixBanks)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One bank at a time, to see which layout costs what (numbers already set).
void BM_SlipsPerBank(benchmark::State& state) {
    Lote& l = lote();
    TRIRiBoleto& b = *l.boletos[size_t(state.range(0))];
    TRIRiBancoClass& layout = b.Banco().BancoClass();
    for (int i = 0; i < kTitulosPorBanco; ++i) b.ListadeBoletos()[i].setNossoNumero(l.numeros[size_t(i)]);
    int i = 0;
    for (auto _ : state) {
        TRIRiTitulo& t = b.ListadeBoletos()[i];
        if (++i == kTitulosPorBanco) i = 0;
        SlipText digito = layout.CalcularDigitoVerificador(t);
        SlipText codigo = layout.MontarCodigoBarras(t);
        SlipText linha = layout.MontarLinhaDigitavel(codigo.view(), &t);
        benchmark::DoNotOptimize(digito);
        benchmark::DoNotOptimize(linha);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(b.Banco().Nome().toStdString());
}
BENCHMARK(BM_SlipsPerBank)->DenseRange(0, 5);

}  // namespace

BENCHMARK_MAIN();
