// A 120-item DANFE to PDF, portrait and landscape, the template DANFE and the A4 DANFCe: lay out and
// write the file.

#include "fiscal/danfe/DanfceA4.h"
#include "fiscal/danfe/ImprimirDanfe.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace zc::fiscal::danfe;

namespace {

// Loads the sample authorized note and replaces its items with 120 copies of the first one,
// numbered 1 to 120, each with its own description.
zc::fiscal::xml::TNFe notaCom120Itens() {
    QFile f(QStringLiteral(ZC_DANFE_DATA_DIR "/nfe-autorizada.xml"));
    f.open(QIODevice::ReadOnly);
    zc::fiscal::xml::TNFe nota = LerNotaParaDanfe(f.readAll());
    // Taken by value before Clear(), so the template survives once the item list is emptied.
    const auto modelo = nota.Det[0];
    nota.Det.Clear();
    for (int i = 1; i <= 120; ++i) {
        auto& d = nota.Det.New();
        d = modelo;
        d.Prod.nItem = i;
        d.Prod.xProd = QStringLiteral("LIVRO NUMERO %1 DA COLECAO DE TESTE").arg(i);
    }
    return nota;
}

// The note is built and the temporary output folder set up once; only the PDF generation is timed.
void pdf120(benchmark::State& state, DanfeImpressao::Leiaute leiaute) {
    const auto nota = notaCom120Itens();
    QTemporaryDir pasta;
    DanfeImpressao o;
    o.leiaute = leiaute;
    o.pastaPDF = pasta.path();
    for (auto _ : state) benchmark::DoNotOptimize(GerarPdfDanfe(nota, o));
}

void BM_Danfe120ItensRetrato(benchmark::State& s) { pdf120(s, DanfeImpressao::Leiaute::Retrato); }
void BM_Danfe120ItensPaisagem(benchmark::State& s) { pdf120(s, DanfeImpressao::Leiaute::Paisagem); }
void BM_Danfe120ItensModelo(benchmark::State& s) { pdf120(s, DanfeImpressao::Leiaute::Modelo); }

// The NFC-e DANFCe on A4 pages, QR code included.
void BM_Danfce120ItensA4(benchmark::State& state) {
    auto nota = notaCom120Itens();
    // Model 65 marks the note as an NFC-e for the DANFCe printer.
    nota.Ide.modelo = 65;
    QTemporaryDir pasta;
    TRIRiNFeDANFCeFortesA4 danfce;
    danfce.setPathPDF(pasta.path());
    // Builds the QR code text from the note's ID starting at its fourth character, plus fixed
    // trailing fields.
    danfce.MontarQRCode = [](const zc::fiscal::xml::TNFe& n) {
        return QStringLiteral("https://nfce.exemplo.sp/qrcode?p=") + n.infNFe.ID.mid(3) + QStringLiteral("|2|1|2|0123456789ABCDEF0123456789ABCDEF01234567");
    };
    for (auto _ : state) {
        // Each iteration writes the PDF again into the same temporary folder and reads back the
        // name of the file.
        danfce.ImprimirDANFEPDF(&nota);
        benchmark::DoNotOptimize(danfce.ArquivoPDF());
    }
}

}  // namespace

BENCHMARK(BM_Danfce120ItensA4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Danfe120ItensRetrato)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Danfe120ItensPaisagem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Danfe120ItensModelo)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Set before the QGuiApplication is created, so the benchmark runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);  // fonts for the PDF writer
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
