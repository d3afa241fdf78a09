/*
 * Turns the settings and drawing calls of the label base into EPL2 command strings. Every position
 * and size is converted to dots with ConverterUnidade before it is written, and positions are
 * written as horizontal then vertical. A value outside an accepted range throws UserMessageError
 * instead of producing a command. Text and barcode data pass through Aspas. Loading, printing and
 * deleting an image all reduce the name the same way, so a caller may pass the original file name
 * to each.
 */
#include "labels/RIRiETQEpl2.h"

#include "core/UserMessageError.h"

#include <algorithm>

namespace zc::labels {

using core::UserMessageError;

namespace {

// Every range failure ends the command build by throwing, so no partial command is returned.
[[noreturn]] void falhaE(const QString& msg) { throw UserMessageError(msg); }

QByteArray n(int v) { return QByteArray::number(v); }

// Maps the orientation to the EPL2 rotation digit; any value other than the three rotations,
// normal included, gives '0'.
char rotacao(TRIRiETQOrientacao o) {
    switch (o) {
    case or270: return '3';
    case or180: return '2';
    case or90: return '1';
    default: return '0';
    }
}

// Keeps only ASCII letters and digits, then the first 8 of them, upper-cased: "logo-1.pcx" becomes
// "LOGO1PCX".
QByteArray nomeImagemEpl2(const QString& nome) {
    QString r;
    for (QChar c : nome)
        if (c.isLetterOrNumber() && c.unicode() < 128) r += c;
    return r.left(8).toUpper().toLatin1();
}

}  // namespace

// Starts in dots, the unit every command here writes, and allows up to 65535 copies.
TRIRiETQEpl2::TRIRiETQEpl2(TRIRiETQ& owner) : TRIRiETQClass(owner) {
    fpModeloStr = QStringLiteral("EPL2");
    fpLimiteCopias = 65535;
    fUnidade = etqDots;
}

// Backslashes are doubled before quotes are escaped; in the other order, the backslash added
// before each quote would be doubled too. Example: a"b\c becomes "a\"b\\c".
QByteArray TRIRiETQEpl2::Aspas(const QByteArray& valor) {
    if (valor.startsWith('"')) return valor;
    QByteArray r = valor;
    r.replace("\\", "\\\\");
    r.replace("\"", "\\\"");
    return '"' + r + '"';
}

// The x value comes first: vertical 10 and horizontal 20, both in dots, give "20,10".
QByteArray TRIRiETQEpl2::Posicao(int vertical, int horizontal) const {
    return n(ConverterUnidade(etqDots, horizontal)) + "," + n(ConverterUnidade(etqDots, vertical));
}

QByteArray TRIRiETQEpl2::ComandoAbertura() { return "R0,0"; }

// bfNone and any other value give an empty command, which AdicionarComando skips.
QByteArray TRIRiETQEpl2::ComandoBackFeed() {
    switch (fBackFeed) {
    case bfOn: return "JF";
    case bfOff: return "JB";
    default: return {};
    }
}

QByteArray TRIRiETQEpl2::ComandoGuilhotina() { return fGuilhotina ? "OC" : "O"; }
QByteArray TRIRiETQEpl2::ComandoOrigemCoordenadas() { return fOrigem == ogTop ? "ZT" : "ZB"; }
QByteArray TRIRiETQEpl2::ComandoLimparMemoria() { return "N"; }

QByteArray TRIRiETQEpl2::ComandoTemperatura() {
    // A value outside 0..15 throws rather than being clamped.
    if (fTemperatura < 0 || fTemperatura > 15) falhaE(QStringLiteral("Temperatura deve ser de 0 a 15"));
    return "D" + n(fTemperatura);
}

QByteArray TRIRiETQEpl2::ComandoVelocidade() {
    // A negative speed, such as the base default of -1, sends no command; 0 to 6 is written, and
    // anything higher throws.
    if (fVelocidade < 0) return {};
    if (fVelocidade > 6) falhaE(QStringLiteral("Velocidade deve ser de 0 a 6"));
    return "S" + n(fVelocidade);
}

QByteArray TRIRiETQEpl2::ComandoPaginaDeCodigo() {
    // A page without a mapping gives an empty command, so no page command is sent.
    switch (fPaginaDeCodigo) {
    case pce437: return "I8,0,001";
    case pce850: return "I8,1,001";
    case pce852: return "I8,2,001";
    case pce860: return "I8,3,001";
    case pce1250: return "I8,B,001";
    case pce1252: return "I8,A,001";
    default: return {};
    }
}

QByteArray TRIRiETQEpl2::ComandoCopias(int numCopias) {
    VerificarLimiteCopias(numCopias);
    return "P" + n(numCopias);
}

QString TRIRiETQEpl2::ConverterTipoBarras(TRIRiTipoCodBarra t) const {
    switch (t) {
    case barEAN13: return QStringLiteral("E30");
    case barEAN8: return QStringLiteral("E80");
    case barINTERLEAVED: return QStringLiteral("2");
    case barCODE128: return QStringLiteral("1");
    case barCODE39: return QStringLiteral("3");
    case barCODE93: return QStringLiteral("9");
    case barUPCA: return QStringLiteral("UA0");
    case barCODABAR: return QStringLiteral("K");
    case barMSI: return QStringLiteral("L");
    default: return {};
    }
}

QByteArray TRIRiETQEpl2::ComandoImprimirTexto(TRIRiETQOrientacao orientacao, const QString& fonte, int multH, int multV,
                                              int vertical, int horizontal, const QByteArray& texto, int,
                                              bool reverso) {
    // An empty font means '3', and '0' is also sent as '3'. With font '5' the text is upper-cased.
    // subFonte is not used.
    QChar f = fonte.isEmpty() ? QChar(u'3') : fonte.at(0);
    if (f < u'0' || f > u'5') falhaE(QStringLiteral("Fonte deve ser de \"0\" a \"5\""));
    if (f == u'0') f = u'3';
    // Both multipliers must be 1 to 24.
    if (multH < 1 || multH > 24 || multV < 1 || multV > 24) falhaE(QStringLiteral("Multiplicador deve ser de 1 a 24"));
    const QByteArray t = f == u'5' ? texto.toUpper() : texto;
    return "A" + Posicao(vertical, horizontal) + "," + rotacao(orientacao) + "," + char(f.unicode()) + "," + n(multH) +
           "," + n(multV) + "," + (reverso ? "R" : "N") + "," + Aspas(t);
}

QByteArray TRIRiETQEpl2::ComandoImprimirBarras(TRIRiETQOrientacao orientacao, const QString& tipo, int barraLarga,
                                               int barraFina, int vertical, int horizontal, const QByteArray& texto,
                                               int altura, TRIRiETQBarraExibeCodigo exibe) {
    int minimo = 1, maximo = 10;
    // When tipo occurs in this string, the thin bar range narrows to 2..4, or to 3..4 for "2G";
    // otherwise it is 1..10. The wide bar must then be 2..30 and not less than the thin bar.
    if (QStringLiteral("E80;E82;E85;E30;E32;E35;UA0;UA2;UA5;UE0;UE2;UE5;2G").contains(tipo)) {
        minimo = tipo == u"2G" ? 3 : 2;
        maximo = 4;
    }
    if (barraFina < minimo || barraFina > maximo)
        falhaE(QStringLiteral("Barra Fina para o Cod.Barras %1 deve ser de %2 a %3").arg(tipo).arg(minimo).arg(maximo));
    if (barraFina < 1 || barraFina > 10) falhaE(QStringLiteral("Barra Fina deve ser de 1 a 10"));
    if (barraLarga < 2 || barraLarga > 30) falhaE(QStringLiteral("Barra Larga deve ser de 2 a 30"));
    if (barraFina > barraLarga) falhaE(QStringLiteral("Barra Fina deve ser inferior ou Igual a Barra Larga"));
    // The height is converted to dots. becSIM writes "B" to print the human-readable line; any
    // other value writes "N".
    return "B" + Posicao(vertical, horizontal) + "," + rotacao(orientacao) + "," + tipo.toLatin1() + "," + n(barraFina) +
           "," + n(barraLarga) + "," + n(ConverterUnidade(etqDots, altura)) + "," + (exibe == becSIM ? "B" : "N") + "," +
           Aspas(texto);
}

QByteArray TRIRiETQEpl2::ComandoImprimirQRCode(int vertical, int horizontal, const QByteArray& texto, int larguraModulo,
                                               int errorLevel, int tipo) {
    // The error level text comes from the base ConverterQRCodeErrorLevel.
    return "b" + Posicao(vertical, horizontal) + ",Q,m" + n(tipo) + ",s" + n(larguraModulo) + ",e" +
           ConverterQRCodeErrorLevel(errorLevel) + ",iA," + Aspas(texto);
}

QByteArray TRIRiETQEpl2::ComandoImprimirLinha(int vertical, int horizontal, int largura, int altura) {
    return "LO" + Posicao(vertical, horizontal) + "," + n(ConverterUnidade(etqDots, largura)) + "," +
           n(ConverterUnidade(etqDots, altura));
}

QByteArray TRIRiETQEpl2::ComandoImprimirCaixa(int vertical, int horizontal, int largura, int altura, int espVertical,
                                              int espHorizontal, int) {
    // The thickness is the larger of the two edge widths, converted to dots and at least 1. canto
    // is not used.
    const int esp = std::max(1, ConverterUnidade(etqDots, std::max(espVertical, espHorizontal)));
    // The end corner is the start plus the size: vertical 10, horizontal 20, largura 100 and
    // altura 50 end at "120,60".
    return "X" + Posicao(vertical, horizontal) + "," + n(esp) + "," + Posicao(vertical + altura, horizontal + largura);
}

QByteArray TRIRiETQEpl2::ComandoImprimirImagem(int, int vertical, int horizontal, const QString& nome) {
    // multImagem is ignored. The name is reduced the same way as on loading, so it matches the
    // stored image.
    return "GG" + Posicao(vertical, horizontal) + ",\"" + nomeImagemEpl2(nome) + "\"";
}

QByteArray TRIRiETQEpl2::ComandoCarregarImagem(const QByteArray& stream, QString& nome, bool, const QString& tipoDado) {
    // The type is the last three characters, upper-cased, so "x.pcx" and "PCX" both give "PCX". An
    // empty type defaults to PCX, and any other type throws.
    QString tipo = tipoDado.right(3).toUpper();
    if (tipo.isEmpty()) tipo = QStringLiteral("PCX");
    if (tipo != u"PCX") falhaE(QStringLiteral("Imagem não é PCX Monocromática"));
    VerificarFormatoImagem(stream, tipo);
    const QByteArray nm = nomeImagemEpl2(nome);
    // Hands the stored name back to the caller through nome.
    nome = QString::fromLatin1(nm);
    const QByteArray gk = "GK\"" + nm + "\"\n";
    // GK for the name is sent twice before GM. GM carries the byte count and then the raw image
    // bytes.
    return gk + gk + "GM\"" + nm + "\"," + n(stream.size()) + "\n" + stream;
}

QByteArray TRIRiETQEpl2::ComandoApagarImagem(const QString& nome) {
    // "*" removes all images with a single GK. Any other name is reduced as on loading and its GK
    // is sent twice.
    if (nome == u"*") return "GK\"*\"\n";
    const QByteArray gk = "GK\"" + nomeImagemEpl2(nome) + "\"\n";
    return gk + gk;
}

}  // namespace zc::labels
