// A Sicoob CNAB 240 remittance of a thousand titles, written into memory: records, accent removal
// and code page, as a remittance run of a large distributor does it.

#include "boletos/component/Boleto.h"

#include <QBuffer>
#include <benchmark/benchmark.h>

using namespace zc::boletos;

namespace {

// The titles per pass; SetItemsProcessed multiplies iterations by it, so the items rate counts
// titles per second.
constexpr int kTitulos = 1000;

// Everything before the timed loop builds the component once: Sicoob charging, the 240 layout and
// accent removal on. The beneficiary name, payer names, street, city and message all carry
// accents, so accent removal has real text to strip on every title. Only the remittance write is
// timed.
void BM_RemessaSicoob240(benchmark::State& state) {
    TRIRiBoleto boleto;
    boleto.Banco().setTipoCobranca(cobBancoSicoob);
    boleto.setLayoutRemessa(c240);
    boleto.setRemoveAcentosArqRemessa(true);
    TRIRiCedente& c = boleto.Cedente();
    c.setCNPJCPF(QStringLiteral("11222333000181"));
    c.setNome(QStringLiteral("Distribuidora de Livros Ação Ltda"));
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
        t.setVencimento(QDate(2025, 8, 15).addDays(i % 90));
        t.setValorDocumento(zc::Money::fromRaw(1505000 + 10000LL * i));
        t.setParcela(1 + i % 12);
        t.Sacado().setNomeSacado(QStringLiteral("Escola Estadual São José %1").arg(i));
        t.Sacado().setCNPJCPF(QStringLiteral("12345678909"));
        t.Sacado().setLogradouro(QStringLiteral("Rua das Acácias"));
        t.Sacado().setCEP(QStringLiteral("12345-678"));
        t.Sacado().setCidade(QStringLiteral("Florianópolis"));
        t.Mensagem() << QStringLiteral("Não receber após 30 dias do vencimento.");
    }
    // Kept outside the loop so its size after the last pass can feed SetBytesProcessed, and
    // cleared each pass so every remittance starts in an empty array instead of being appended.
    QByteArray bytes;
    for (auto _ : state) {
        bytes.clear();
        // A new buffer each pass, opened write-only over the emptied array.
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        boleto.GerarRemessaStream(1, buf);
        // Keeps the written bytes observable so the write is not dropped.
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetItemsProcessed(state.iterations() * kTitulos);
    // Counts the size of the last remittance for every iteration, as each pass writes the same
    // titles.
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_RemessaSicoob240)->Unit(benchmark::kMillisecond);

}  // namespace
