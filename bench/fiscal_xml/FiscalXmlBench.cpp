// Speed of the fiscal XML core: field text generation (target: 10 million fields per second per core)
// and access keys built with a random code and validated.
#include "fiscal/xml/AccessKey.h"
#include "fiscal/xml/Gerador.h"
#include "fiscal/xml/Leitor.h"
#include "fiscal/xml/SafeXml.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace zc::fiscal::xml;

namespace {

constexpr int kFields = 1000000;

// A mix close to an NF-e item: codes and names as text, quantities and prices as decimals and money,
// integers, an occasional date-time, optional fields left out and a few with accents.
struct Item {
    QString cProd, xProd, NCM;
    int CFOP;
    double qCom;
    zc::Money vUnCom, vProd;
    QDateTime dhEmi;
};

std::vector<Item> makeItems()
{
    std::vector<Item> items;
    for (int i = 0; i < 1000; ++i) {
        items.push_back(Item{QStringLiteral("%1").arg(100000 + i),
                             i % 7 == 0 ? QStringLiteral("Livro de Ação & Aventura vol. %1").arg(i)
                                        : QStringLiteral("Livro didatico volume %1").arg(i),
                             QStringLiteral("49019900"), 5102, 1.0 + i % 13,
                             zc::Money::fromRaw(123450 + i), zc::Money::fromRaw(1234500 + 10 * i),
                             QDateTime(QDate(2024, 3, 5), QTime(9, 7, i % 60))});
    }
    return items;
}

void BM_GeradorMixedFields(benchmark::State& state)
{
    const std::vector<Item> items = makeItems();
    TGerador g;
    g.reserve(64u * 1024u * 1024u);
    for (auto _ : state) {
        g.LimparDocumento();
        int written = 0;
        size_t i = 0;
        while (written < kFields) {
            const Item& it = items[i++ % items.size()];
            g.wGrupo("prod");
            g.wCampo(tcStr, "I02", "cProd", 1, 60, 1, it.cProd, "Código do produto");
            g.wCampo(tcStr, "I04", "xProd", 1, 120, 1, it.xProd, "Descrição do produto");
            g.wCampo(tcStr, "I05", "NCM", 2, 8, 1, it.NCM, "NCM");
            g.wCampo(tcInt, "I08", "CFOP", 4, 4, 1, it.CFOP, "CFOP");
            g.wCampo(tcStr, "I09", "uCom", 1, 6, 1, "UN", "Unidade");
            g.wCampo(tcDe4, "I10", "qCom", 1, 15, 1, it.qCom, "Quantidade");
            g.wCampo(tcDe10, "I10a", "vUnCom", 1, 21, 1, it.vUnCom, "Valor unitário");
            g.wCampo(tcDe2, "I11", "vProd", 1, 15, 1, it.vProd, "Valor total");
            g.wCampo(tcDe2, "I17", "vFrete", 1, 15, 0, 0.0, "Frete");  // left out
            g.wCampo(tcDatHor, "B09", "dhEmi", 19, 19, 1, it.dhEmi, "Emissão");
            g.wGrupo("/prod");
            written += 10;
        }
        benchmark::DoNotOptimize(g.xml().data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFields);
    state.counters["bytes"] = double(g.xml().size());
    state.counters["alerts"] = double(g.ListaDeAlertas().size());
}
BENCHMARK(BM_GeradorMixedFields)->Unit(benchmark::kMillisecond);

void BM_AccessKeyBuildAndValidate(benchmark::State& state)
{
    const QString cnpj = QStringLiteral("11222333000181");
    const QDate date(2024, 3, 5);
    constexpr int kKeys = 1000000;
    for (auto _ : state) {
        int valid = 0;
        for (int n = 1; n <= kKeys; ++n) {
            const QString key = BuildAccessKey(35, date, cnpj, 1, n, 1, 0, 55);
            valid += IsValidAccessKey(key);
        }
        if (valid != kKeys) state.SkipWithError("an access key did not validate");
        benchmark::DoNotOptimize(valid);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kKeys);
}
BENCHMARK(BM_AccessKeyBuildAndValidate)->Unit(benchmark::kMillisecond);

}  // namespace

// A receipt reply listing n protocols, read group after group as the processed-note builder does:
// the time per reply grows with n, not with n squared.
void BM_LeitorReplyGroups(benchmark::State& state)
{
    const int n = int(state.range(0));
    QString reply = QStringLiteral("<retConsReciNFe versao=\"4.00\"><cStat>104</cStat>");
    for (int i = 0; i < n; ++i)
        reply += QStringLiteral("<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><chNFe>%1</chNFe>"
                                "<nProt>%2</nProt><cStat>100</cStat></infProt></protNFe>")
                     .arg(i, 44, 10, QLatin1Char('0')).arg(i, 15, 10, QLatin1Char('0'));
    reply += QStringLiteral("</retConsReciNFe>");
    for (auto _ : state) {
        TLeitor l;
        l.Arquivo = reply;
        int found = 0;
        for (int i = 1; !l.rExtrai(1, QStringLiteral("protNFe"), QString(), i).isEmpty(); ++i)
            found += l.rCampo(tcStr, QStringLiteral("chNFe")).toString().isEmpty() ? 0 : 1;
        benchmark::DoNotOptimize(found);
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_LeitorReplyGroups)->Arg(1000)->Arg(4000)->Arg(16000)->Complexity()->Unit(benchmark::kMillisecond);

// The shape check that runs before libxml2 sees outside XML, on a document with 200,000 attributes.
void BM_XmlSizeProblemManyAttributes(benchmark::State& state)
{
    QByteArray doc = "<r";
    for (int i = 0; i < 200000; ++i) doc += " a" + QByteArray::number(i) + "=\"1\"";
    doc += "/>";
    for (auto _ : state) benchmark::DoNotOptimize(XmlSizeProblem(doc));
}
BENCHMARK(BM_XmlSizeProblemManyAttributes)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
