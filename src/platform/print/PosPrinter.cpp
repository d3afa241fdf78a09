/*
 * Extends the receipt printer with a line buffer, per-font column defaults and layout
 * measurements. Imprimir joins Buffer and the new text, empties the buffer and records the text.
 * It then builds the bytes by tag translation, code page or UTF-8, repeats them per copy and hands
 * them to the inherited send. The other members compute column counts, heights in dots and
 * page-mode region tags for the layouts.
 */
#include "platform/print/PosPrinter.h"

#include "platform/print/CodePage.h"
#include "platform/print/ReceiptImages.h"

namespace zc::print {

TRIRiPosPrinter::TRIRiPosPrinter(SinkFactory factory) : TMiniImpressora(std::move(factory)) {}

int TRIRiPosPrinter::ColunasFonteNormal() const { return ColunasNormal > 0 ? ColunasNormal : 48; }

int TRIRiPosPrinter::ColunasFonteCondensada() const {
    if (ColunasCondensada > 0) return ColunasCondensada;
    // Without an explicit count, condensed is 57 columns for DarumaEsc and 64 for the other
    // models; expanded defaults to half the normal count, so 48 gives 24.
    return Modelo == ReceiptModel::DarumaEsc ? 57 : 64;
}

int TRIRiPosPrinter::ColunasFonteExpandida() const {
    return ColunasExpandida > 0 ? ColunasExpandida : ColunasFonteNormal() / 2;
}

QStringList TRIRiPosPrinter::TagsNaoSuportadas() const {
    QStringList t;
    for (const QString& tag : {QStringLiteral("<mp>"), QStringLiteral("</logo>")})
        if (!ReceiptModelSupports(Modelo, tag)) t << tag;
    return t;
}

bool TRIRiPosPrinter::Imprimir(const QString& texto, bool PulaLinha, bool DecodificarTags, bool CodificarPagina,
                               int Copias) {
    QString t = Buffer.join(QStringLiteral("\r\n"));
    // Example: Buffer {"A","B"} with texto "C" gives "A\r\nB\r\nC"; with an empty buffer no
    // leading CR LF is added.
    if (!texto.isEmpty()) t += (t.isEmpty() ? QString() : QStringLiteral("\r\n")) + texto;
    // A receipt that fails must not come out at the head of the next customer's receipt.
    Buffer.clear();
    m_ultimoTexto = t;
    m_ultimoEnvio.clear();
    if (!Ativo()) {
        m_error = QStringLiteral("A impressora de cupons não está ativa.");
        return false;
    }
    QByteArray uma;
    if (DecodificarTags) {
        ReceiptTagOptions o = opcoesDeTags();
        // Here tag translation also gets the 576-dot paper width, which the base ImprimirTexto
        // does not set.
        o.dotsWidth = kLarguraPontos;
        uma = TranslateReceiptTags(t, o);
    }
    else uma = CodificarPagina ? toCodePage(t, CodePage) : t.toUtf8();
    if (PulaLinha) uma += '\n';
    QByteArray job;
    // A Copias of 0 or less still sends one copy, and the line feed from PulaLinha is repeated in
    // each copy.
    for (int i = 0; i < qMax(1, Copias); ++i) job += uma;
    m_ultimoEnvio = job;
    return send(job);
}

bool TRIRiPosPrinter::ValidaLogoBmp(const QString& arquivo) const {
    if (arquivo.trimmed().isEmpty()) return false;
    const QImage img = LoadMonoBitmap(arquivo.trimmed());
    return !img.isNull() && img.width() <= kLarguraPontos;
}

// Example: 3 lines give 90 dots; negative counts give 0.
int TRIRiPosPrinter::CalcularAlturaTexto(int linhas) const { return qMax(0, linhas) * kAlturaLinha; }

int TRIRiPosPrinter::CalcularAlturaQRCodeAlfaNumM(const QString& conteudo) const {
    const QImage m = EncodeQrModules(conteudo.toUtf8(), 1);
    if (m.isNull()) throw EPosPrinter(QStringLiteral("QRCode muito grande"));
    // The height is the module rows times the dots per module, with a minimum of 1 dot per module;
    // 25 rows at 4 dots give 100.
    return m.height() * qMax(1, ConfigQRCode.LarguraModulo);
}

QString TRIRiPosPrinter::ConfigurarRegiaoModoPagina(int AEsquerda, int ATopo, int AAltura, int ALargura) const {
    // The placeholders take ALargura as %3 and AAltura as %4, so width is written before height
    // even though the parameters list height first.
    return QStringLiteral("<mp_esquerda>%1</mp_esquerda><mp_topo>%2</mp_topo><mp_largura>%3</mp_largura>"
                          "<mp_altura>%4</mp_altura><mp_direcao>0</mp_direcao>")
        .arg(AEsquerda)
        .arg(ATopo)
        .arg(ALargura)
        .arg(AAltura);
}

}  // namespace zc::print
