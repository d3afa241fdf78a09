/*
 * Provides the base language writer and the name helpers. The writer builds a label's start and
 * end blocks by asking a fixed sequence of single-command hooks, skipping those that return
 * nothing. Every drawing hook here throws, so each language overrides the ones it supports. It
 * also converts units, names QR error levels, checks copy limits and image formats, and rewrites
 * line breaks into the writer's separator before sending.
 */
#include "labels/RIRiETQClass.h"

#include "core/UserMessageError.h"
#include "platform/print/LabelPort.h"

#include <cmath>

namespace zc::labels {

using core::UserMessageError;

QString ModeloName(TRIRiETQModelo m) {
    static const char* const names[] = {"etqNenhum", "etqPpla", "etqPplb", "etqZPLII", "etqEpl2", "etqEscLabel"};
    // Indexed by the enum value, so this table must follow the enum's order.
    return QString::fromLatin1(names[m]);
}

QString TipoCodBarraName(TRIRiTipoCodBarra t) {
    static const char* const names[] = {"barEAN13",   "barEAN8",    "barSTANDARD", "barINTERLEAVED",
                                        "barCODE128", "barCODE39",  "barCODE93",   "barUPCA",
                                        "barCODABAR", "barMSI",     "barCODE11"};
    return QString::fromLatin1(names[t]);
}

int DpiValue(TRIRiETQDPI dpi) {
    switch (dpi) {
    case dpi300: return 300;
    case dpi600: return 600;
    // dpi203 and any other value give 203.
    default: return 203;
    }
}

// Starts with opaque black on a transparent white, matching DefinirCorPadrao.
TRIRiETQClass::TRIRiETQClass(TRIRiETQ& owner) : fpOwner(owner) {
    fCorFrente.SetColor(0);
    fCorFrente.Opacidade = 255;
    fCorFundo.SetColor(0xFFFFFF);
    fCorFundo.Opacidade = 0;
}

int TRIRiETQClass::ConverterUnidade(TRIRiETQUnidade saida, int valor) const {
    // Converts through millimetres and rounds to the nearest integer. For example, 10 mm at dpi203
    // is 10 x 203 / 25.4 = 79.92, giving 80 dots; converting 80 dots back gives 10 mm.
    if (saida == fUnidade) return valor;
    const double dotsPorMm = DpiValue(fDPI) / 25.4;
    double mm = 0;
    switch (fUnidade) {
    case etqMilimetros: mm = valor; break;
    case etqPolegadas: mm = valor * 25.4; break;
    case etqDots: mm = valor / dotsPorMm; break;
    case etqDecimoDeMilimetros: mm = valor / 10.0; break;
    }
    double r = 0;
    switch (saida) {
    case etqMilimetros: r = mm; break;
    case etqPolegadas: r = mm / 25.4; break;
    case etqDots: r = mm * dotsPorMm; break;
    case etqDecimoDeMilimetros: r = mm * 10.0; break;
    }
    return int(std::lround(r));
}

QByteArray TRIRiETQClass::ConverterQRCodeErrorLevel(int level) const {
    switch (level) {
    case 1: return "M";
    case 2: return "Q";
    case 3: return "H";
    // Levels outside 1..3, 0 included, give L.
    default: return "L";
    }
}

QByteArray TRIRiETQClass::TratarComandoAntesDeEnviar(const QByteArray& comando) const {
    // A blank command is returned unchanged, with its own line breaks.
    if (comando.trimmed().isEmpty()) return comando;
    QByteArray r = comando;
    r.replace("\r\n", "\n");
    r.replace('\r', '\n');
    const QByteArray sep = SeparadorLinha();
    // CR LF and lone CR first become LF, so each break turns into exactly one separator.
    if (sep != "\n") r.replace("\n", sep);
    return r;
}

QByteArray TRIRiETQClass::ComandoCopias(int numCopias) {
    // The base writer has no copies command: it only checks the limit and adds nothing.
    VerificarLimiteCopias(numCopias);
    return {};
}

// The hooks are asked in this order and empty answers are skipped. The memory clear is asked only
// when LimparMemoria is set, and the code page only when one is chosen.
QByteArray TRIRiETQClass::ComandosIniciarEtiqueta() {
    QByteArray b;
    AdicionarComando(ComandoBackFeed(), b);
    AdicionarComando(ComandoAbertura(), b);
    AdicionarComando(ComandoDeteccaoEtiqueta(), b);
    AdicionarComando(ComandoGuilhotina(), b);
    AdicionarComando(ComandoDimensoes(), b);
    AdicionarComando(ComandoUnidade(), b);
    if (fLimparMemoria) AdicionarComando(ComandoLimparMemoria(), b);
    AdicionarComando(ComandoTemperatura(), b);
    AdicionarComando(ComandoResolucao(), b);
    AdicionarComando(ComandoOrigemCoordenadas(), b);
    AdicionarComando(ComandoVelocidade(), b);
    if (fPaginaDeCodigo != pceNone) AdicionarComando(ComandoPaginaDeCodigo(), b);
    return b;
}

QByteArray TRIRiETQClass::ComandosFinalizarEtiqueta(int numCopias, int avancoEtq) {
    // A feed of zero or less means the writer's default fAvanco, and copies of zero or less mean
    // one; ComandoCopias then checks the upper limit.
    if (avancoEtq <= 0) avancoEtq = fAvanco;
    if (numCopias <= 0) numCopias = 1;
    QByteArray b;
    AdicionarComando(ComandoCopias(numCopias), b);
    AdicionarComando(ComandoImprimir(), b);
    AdicionarComando(ComandoAvancarEtiqueta(avancoEtq), b);
    return b;
}

// Throws a message naming the method and the model.
void TRIRiETQClass::NaoImplementado(const char* metodo) const {
    throw UserMessageError(QStringLiteral("Metodo: ") + QLatin1String(metodo) + QStringLiteral(" não implementada em: ") +
                           fpModeloStr);
}

QByteArray TRIRiETQClass::ComandoImprimirTexto(TRIRiETQOrientacao, const QString&, int, int, int, int,
                                               const QByteArray&, int, bool) {
    NaoImplementado("ComandoImprimirTexto");
}

// The base writer names a barcode type by its enum number, so barCODE128 gives 4 and no type is
// ever reported as unsupported.
QString TRIRiETQClass::ConverterTipoBarras(TRIRiTipoCodBarra t) const { return QString::number(int(t)); }

QByteArray TRIRiETQClass::ComandoImprimirBarras(TRIRiETQOrientacao, const QString&, int, int, int, int,
                                                const QByteArray&, int, TRIRiETQBarraExibeCodigo) {
    NaoImplementado("ComandoImprimirBarras");
}

QByteArray TRIRiETQClass::ComandoImprimirQRCode(int, int, const QByteArray&, int, int, int) {
    NaoImplementado("ComandoImprimirQRCode");
}

QByteArray TRIRiETQClass::ComandoImprimirLinha(int, int, int, int) { NaoImplementado("ComandoImprimirLinha"); }

QByteArray TRIRiETQClass::ComandoImprimirCaixa(int, int, int, int, int, int, int) {
    NaoImplementado("ComandoImprimirCaixa");
}

QByteArray TRIRiETQClass::ComandoImprimirImagem(int, int, int, const QString&) {
    NaoImplementado("ComandoImprimirImagem");
}

QByteArray TRIRiETQClass::ComandoCarregarImagem(const QByteArray&, QString&, bool, const QString&) {
    NaoImplementado("ComandoCarregarImagem");
}

QByteArray TRIRiETQClass::ComandoApagarImagem(const QString&) { NaoImplementado("ComandoApagarImagem"); }

QByteArray TRIRiETQClass::ComandoGravaRFIDHexaDecimal(const QString&) {
    NaoImplementado("ComandoGravaRFIDHexaDecimal");
}

QByteArray TRIRiETQClass::ComandoGravaRFIDASCII(const QString&) { NaoImplementado("ComandoGravaRFIDASCII"); }

// Separators go only between commands, so the block has no leading or trailing CR LF.
void TRIRiETQClass::AdicionarComando(const QByteArray& comando, QByteArray& bloco) {
    if (comando.isEmpty()) return;
    if (!bloco.isEmpty()) bloco += "\r\n";
    bloco += comando;
}

void TRIRiETQClass::VerificarLimiteCopias(int n) const {
    // Copies must lie between 1 and fpLimiteCopias.
    if (n < 1 || n > fpLimiteCopias)
        throw UserMessageError(QStringLiteral("NumCopias deve ser de 1 a ") + QString::number(fpLimiteCopias));
}

void TRIRiETQClass::VerificarFormatoImagem(const QByteArray& stream, const QString& tipo) {
    // The type is compared in upper case, and types other than PCX, PNG and BMP are not checked.
    const QString t = tipo.toUpper();
    if (t == u"PCX" && !print::isMonochromePcx(stream))
        throw UserMessageError(QStringLiteral("Imagem não é PCX Monocromática"));
    if (t == u"PNG" && !print::isMonochromePng(stream))
        throw UserMessageError(QStringLiteral("Imagem não é PNG Monocromático"));
    if (t == u"BMP" && !print::isMonochromeBmp(stream))
        throw UserMessageError(QStringLiteral("Imagem não é BMP Monocromática"));
}

}  // namespace zc::labels
