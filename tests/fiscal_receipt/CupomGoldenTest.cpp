// The receipts as the printer receives them: the byte streams of a sale, a cancellation and a voiding
// for two printer models against golden files, sent through a port that is a file; and the QR code
// read back from the bytes of every model.

#include "CupomTestSupport.h"
#include "fiscal/danfe/ImprimirCupom.h"
#include "fiscal/nfe/RIRiNFe.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

using namespace zc::fiscal::danfe;
using namespace zc::fiscal::danfe::teste;
using zc::print::ReceiptModel;

namespace {

QByteArray LerArquivo(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int LittleEndian16(const QByteArray& b, qsizetype at) { return quint8(b[at]) | (quint8(b[at + 1]) << 8); }

// The QR codes the bytes ask the printer to draw, by each model's command.
QStringList QRCodesDosBytes(const QByteArray& b, ReceiptModel modelo, const QString& pasta) {
    QStringList achados;
    qsizetype i = 0;
    switch (modelo) {
    case ReceiptModel::EscPos:  // GS ( k pL pH 1 P 0 data
        while ((i = b.indexOf(QByteArray("\x1D(k"), i)) >= 0) {
            const int n = LittleEndian16(b, i + 3);
            if (b.mid(i + 5, 3) == "1P0") achados << QString::fromUtf8(b.mid(i + 8, n - 3));
            i += 5 + n;
        }
        break;
    case ReceiptModel::BematechEsc:  // GS k Q level module version encoding nL nH data
        while ((i = b.indexOf(QByteArray("\x1DkQ"), i)) >= 0) {
            const int n = LittleEndian16(b, i + 7);
            achados << QString::fromUtf8(b.mid(i + 9, n));
            i += 9 + n;
        }
        break;
    case ReceiptModel::DarumaEsc:  // ESC 129 nL nH width level data
        while ((i = b.indexOf(QByteArray("\x1B\x81"), i)) >= 0) {
            const int n = LittleEndian16(b, i + 2);
            achados << QString::fromUtf8(b.mid(i + 6, n - 2));
            i += 4 + n;
        }
        break;
    case ReceiptModel::DieboldEsc:  // GS v 0 raster, read by a barcode reader
        while ((i = b.indexOf(QByteArray("\x1Dv0\x00", 4), i)) >= 0) {
            const int x = LittleEndian16(b, i + 4), y = LittleEndian16(b, i + 6);
            QImage img(x * 8, y, QImage::Format_Grayscale8);
            for (int r = 0; r < y; ++r)
                for (int c = 0; c < x * 8; ++c) {
                    const bool escuro = quint8(b[i + 8 + r * x + c / 8]) & (0x80 >> (c % 8));
                    img.setPixel(c, r, escuro ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
                }
            const QString png = pasta + QStringLiteral("/qr.png");
            img.scaled(img.width() * 2, img.height() * 2).save(png);
            QProcess p;
            p.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), png});
            p.waitForFinished(30000);
            achados << QString::fromUtf8(p.readAllStandardOutput()).trimmed();
            i += 8 + x * y;
        }
        break;
    }
    return achados;
}

struct ModeloGolden {
    const char* mcupom;
    const char* sufixo;
};
const ModeloGolden kModelos[] = {{"Epson", "epson"}, {"Bematech", "bematech"}};

}  // namespace

TEST(CupomGolden, VendaEventoEInutilizacaoPorModelo) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const zc::fiscal::xml::TNFe nota = NotaNFCe();
    for (const ModeloGolden& m : kModelos) {
        SCOPED_TRACE(m.mcupom);
        CupomOpcoes o;
        o.cfg.MCUPOM = QString::fromLatin1(m.mcupom);
        o.cfg.SALTO_CUPOM = 4;
        o.site = QStringLiteral("www.paginacerta.com.br");
        struct Doc {
            const char* nome;
            std::function<QByteArray(const CupomOpcoes&)> imprimir;
        };
        const Doc docs[] = {
            {"venda", [&](const CupomOpcoes& op) { return ImprimirCupomNFCe(nota, op); }},
            {"evento", [&](const CupomOpcoes& op) { return ImprimirCupomEvento(nota, EventoCancelamento(), op); }},
            {"inutilizacao", [&](const CupomOpcoes& op) { return ImprimirCupomInutilizacao(Inutilizacao(), nullptr, op); }},
        };
        for (const Doc& d : docs) {
            SCOPED_TRACE(d.nome);
            // The port is a file, written as a device would be.
            o.cfg.PORTAC = dir.filePath(QStringLiteral("%1-%2.prn").arg(QString::fromLatin1(d.nome), QString::fromLatin1(m.sufixo)));
            QFile(o.cfg.PORTAC).open(QIODevice::WriteOnly);
            const QByteArray enviado = d.imprimir(o);
            EXPECT_EQ(LerArquivo(o.cfg.PORTAC), enviado);
            ConferirGolden(QStringLiteral("%1-%2.bin").arg(QString::fromLatin1(d.nome), QString::fromLatin1(m.sufixo)), enviado);
        }
    }
}

TEST(CupomGolden, QRCodeDaVendaEDoEventoVoltaDosBytesEmCadaModelo) {
    QTemporaryDir dir;
    const zc::fiscal::xml::TNFe nota = NotaNFCe();
    for (ReceiptModel modelo : {ReceiptModel::EscPos, ReceiptModel::BematechEsc, ReceiptModel::DarumaEsc,
                                ReceiptModel::DieboldEsc}) {
        SCOPED_TRACE(int(modelo));
        Impressao venda(modelo);
        venda.danfe.ImprimirDANFE(&nota);
        ASSERT_EQ(venda.jobs->docs.size(), 1u);
        EXPECT_EQ(QRCodesDosBytes(venda.jobs->docs[0], modelo, dir.path()), QStringList{kQRCode});

        Impressao evento(modelo);
        evento.danfe.EventoNFe = {EventoCancelamento()};
        evento.danfe.ImprimirEVENTO(&nota);
        EXPECT_EQ(QRCodesDosBytes(evento.jobs->docs.at(0), modelo, dir.path()), QStringList{kQRCode});
    }
}

TEST(CupomGolden, ModeloPeloTextoDaConfiguracao) {
    EXPECT_EQ(ModeloCupomPorTexto(QStringLiteral("Epson")), ReceiptModel::EscPos);
    EXPECT_EQ(ModeloCupomPorTexto(QStringLiteral("Elgin")), ReceiptModel::EscPos);
    EXPECT_EQ(ModeloCupomPorTexto(QStringLiteral("Bematech"), ReceiptModel::EscPos), ReceiptModel::BematechEsc);
    EXPECT_EQ(ModeloCupomPorTexto(QStringLiteral("Daruma")), ReceiptModel::DarumaEsc);
    EXPECT_EQ(ModeloCupomPorTexto(QStringLiteral("Diebold")), ReceiptModel::DieboldEsc);
    // Any other text keeps the model it had; a new printer starts as Bematech.
    EXPECT_EQ(ModeloCupomPorTexto(QStringLiteral("epson")), ReceiptModel::BematechEsc);
    EXPECT_EQ(ModeloCupomPorTexto(QStringLiteral("Outra"), ReceiptModel::DarumaEsc), ReceiptModel::DarumaEsc);
}

TEST(CupomGolden, TagsDigitadasNosDadosImprimemComoTexto) {
    // A customer name, an item and a justification typed with printer tags print as they were typed:
    // no cut, drawer or mode change comes from a document's data.
    QTemporaryDir dir;
    zc::fiscal::xml::TNFe nota = NotaNFCe();
    nota.Dest.xNome = QStringLiteral("JOSE </corte_total><e>GRANDE");
    nota.Det[0].Prod.xProd = QStringLiteral("LIVRO </corte>");
    TEventoImpresso evento = EventoCancelamento();
    evento.InfEvento.detEvento.xJust = QStringLiteral("ERRO </logo> DE DIGITACAO");
    CupomOpcoes o;
    o.cfg.MCUPOM = QStringLiteral("Epson");
    o.cfg.PORTAC = dir.filePath(QStringLiteral("tags.prn"));
    QFile(o.cfg.PORTAC).open(QIODevice::WriteOnly);
    const QByteArray venda = ImprimirCupomNFCe(nota, o);
    EXPECT_TRUE(venda.contains("</corte_total><e>GRANDE"));
    EXPECT_TRUE(venda.contains("LIVRO </corte>"));
    // One cut only: the one that ends the receipt (ESC/POS GS V).
    EXPECT_EQ(venda.count(QByteArray("\x1DV")), 1);
    const QByteArray ev = ImprimirCupomEvento(nota, evento, o);
    EXPECT_TRUE(ev.contains("ERRO </logo> DE DIGITACAO"));
}
