/*
 * Builds PPLA command strings from the settings and drawing calls of the label base. Positions and
 * sizes are first brought to the printer's unit by ConverterCoordenada and then written as
 * fixed-width, zero-padded decimal fields, so each one is range-checked before formatting.
 * System-level commands start with the STX byte. Text and barcode records are single lines whose
 * fields sit at fixed offsets, and text output carries the reverse-print mode across calls in
 * fImprimirReverso. Image loading accepts PCX, BMP, IMG or HEX data and turns bitmaps into
 * hexadecimal rows with BMP2HEX.
 */
#include "labels/RIRiETQPpla.h"

#include "core/UserMessageError.h"
#include "platform/print/LabelPort.h"

namespace zc::labels {

using core::UserMessageError;

namespace {

// Prefix of the system-level commands: opening, cutter, unit, memory, code page, advance and image
// handling.
constexpr char STX = '\x02';

[[noreturn]] void falha(const QString& msg) { throw UserMessageError(msg); }

// Decimal padded on the left with zeros; a longer number keeps its first digits.
QByteArray zeros(int n, int width) {
    QByteArray s = QByteArray::number(n);
    // zeros(7, 4) gives "0007"; zeros(12345, 4) gives "1234".
    if (s.size() > width) return s.left(width);
    return QByteArray(width - s.size(), '0') + s;
}

// Sizes 0 to 24 as one character: digits, then "A" to "O".
char tamanho(int v) {
    if (v < 0 || v > 24) falha(QStringLiteral("Informe um valor entre 0 e 24"));
    // 'A' is 65, so v + 55 maps 10 to 'A' and 24 to 'O'; 12 gives 'C'.
    return v < 10 ? char('0' + v) : char(v + 55);
}

// Rotation digits 1 to 4; any value that is not a rotation gives '1'.
char orientacaoPpla(TRIRiETQOrientacao o) {
    switch (o) {
    case or270: return '2';
    case or180: return '3';
    case or90: return '4';
    default: return '1';
    }
}

// Same reduction as the EPL2 writer (ASCII letters and digits, upper-cased), but keeps up to 16
// characters.
QString nomeImagemPpla(const QString& nome) {
    QString r;
    for (QChar c : nome)
        if (c.isLetterOrNumber() && c.unicode() < 128) r += c;
    return r.left(16).toUpper();
}

// Both bounds are inclusive; a value outside them throws the given message.
void faixa(int v, int max, const char* msg) {
    if (v < 0 || v > max) falha(QString::fromUtf8(msg));
}

}  // namespace

// Starts in millimetres. The copy limit of 9999 is the most that the four-digit Q field holds.
TRIRiETQPpla::TRIRiETQPpla(TRIRiETQ& owner) : TRIRiETQClass(owner) {
    fpModeloStr = QStringLiteral("PPLA");
    fpLimiteCopias = 9999;
    fUnidade = etqMilimetros;
}

// Millimetres are multiplied by 10 (25 mm becomes 250) and inches by 100; dots go to millimetres
// through ConverterUnidade first. The switch covers every unit, so the final return is reached
// only for a value outside the enum.
int TRIRiETQPpla::ConverterCoordenada(int v) const {
    switch (fUnidade) {
    case etqDecimoDeMilimetros: return v;
    case etqMilimetros: return v * 10;
    case etqPolegadas: return v * 100;
    case etqDots: return ConverterUnidade(etqMilimetros, v) * 10;
    }
    return v;
}

QByteArray TRIRiETQPpla::CoordenadasPpla(int vertical, int horizontal) const {
    const int v = ConverterCoordenada(vertical);
    const int h = ConverterCoordenada(horizontal);
    // The range is checked after conversion, because the four-digit field holds printer units.
    faixa(v, 9999, "Vertical deve ser de 0 a 9999");
    faixa(h, 9999, "Horizontal deve ser de 0 a 9999");
    return zeros(v, 4) + zeros(h, 4);
}

QByteArray TRIRiETQPpla::ComandoAbertura() { return QByteArray(1, STX) + "L"; }

QByteArray TRIRiETQPpla::ComandoGuilhotina() {
    return QByteArray(1, STX) + (fGuilhotina ? "V1" : "V0");
}

QByteArray TRIRiETQPpla::ComandoUnidade() {
    // Inch mode sends "n" and every other unit sends "m", matching the units that
    // ConverterCoordenada produces.
    return QByteArray(1, STX) + (fUnidade == etqPolegadas ? "n" : "m");
}

QByteArray TRIRiETQPpla::ComandoLimparMemoria() { return QByteArray(1, STX) + "Q"; }

QByteArray TRIRiETQPpla::ComandoTemperatura() {
    faixa(fTemperatura, 20, "Temperatura deve ser de 0 a 20");
    // 0 sends no heat command; 8 gives "H08".
    if (fTemperatura == 0) return {};
    return "H" + zeros(fTemperatura, 2);
}

QByteArray TRIRiETQPpla::ComandoResolucao() { return "D11"; }

QByteArray TRIRiETQPpla::ComandoVelocidade() {
    if (fVelocidade > 4) falha(QStringLiteral("Velocidade deve ser de 1 a 4 "));
    if (fVelocidade <= 0) return {};
    // 1 to 4 become "PA" to "PD". Zero and the negative default send nothing.
    return QByteArray("P") + char('A' + fVelocidade - 1);
}

QByteArray TRIRiETQPpla::ComandoPaginaDeCodigo() {
    // Page 437 selects "0"; every other value, pceNone included, selects "2".
    return QByteArray(1, STX) + "KI<" + (fPaginaDeCodigo == pce437 ? "0" : "2");
}

QByteArray TRIRiETQPpla::ComandoCopias(int n) {
    VerificarLimiteCopias(n);
    return "Q" + zeros(n, 4);
}

QByteArray TRIRiETQPpla::ComandoImprimir() { return "E"; }

QByteArray TRIRiETQPpla::ComandoAvancarEtiqueta(int n) {
    // A zero or negative advance sends nothing; otherwise the value is written as three digits.
    if (n <= 0) return {};
    return QByteArray(1, STX) + "f" + zeros(n, 3);
}

QByteArray TRIRiETQPpla::ComandosFinalizarEtiqueta(int numCopias, int avancoEtq) {
    // The advance is capped at 779, and 220 is added before the base gets it, so 0..779 becomes
    // 220..999.
    faixa(avancoEtq, 779, "Avanço de Etiquetas deve ser de 0 a 779");
    return TRIRiETQClass::ComandosFinalizarEtiqueta(numCopias, avancoEtq + 220);
}

QString TRIRiETQPpla::ConverterTipoBarras(TRIRiTipoCodBarra t) const {
    // Upper-case letters; ComandoImprimirBarras lowers them when the human-readable code is
    // hidden.
    switch (t) {
    case barEAN13: return QStringLiteral("F");
    case barEAN8: return QStringLiteral("G");
    case barINTERLEAVED: return QStringLiteral("D");
    case barCODE128: return QStringLiteral("E");
    case barCODE39: return QStringLiteral("A");
    case barCODE93: return QStringLiteral("O");
    case barUPCA: return QStringLiteral("B");
    case barCODABAR: return QStringLiteral("I");
    case barMSI: return QStringLiteral("K");
    default: return {};
    }
}

QByteArray TRIRiETQPpla::ComandoImprimirTexto(TRIRiETQOrientacao orientacao, const QString& fonte, int multH, int multV,
                                              int vertical, int horizontal, const QByteArray& texto, int subFonte,
                                              bool reverso) {
    // Text longer than 255 bytes throws before anything is built.
    if (texto.size() > 255) falha(QStringLiteral("Tamanho máximo para o texto 255 caracteres"));
    // An empty font means '0'. subFonte is written only for font '9'; other fonts get "000".
    const QChar f = fonte.isEmpty() ? QChar(u'0') : fonte.at(0);
    if (f < u'0' || f > u'9') falha(QStringLiteral("Fonte deve ser de 0 a 9"));
    faixa(subFonte, 999, "Subfonte deve ser de 0 a 999");
    const char mh = tamanho(multH);
    const char mv = tamanho(multV);
    const QByteArray pos = CoordenadasPpla(vertical, horizontal);

    QByteArray cmd;
    // A5 or A1 is emitted on its own line only when the mode differs from the last one sent.
    // Because fImprimirReverso persists, two reversed texts in a row produce A5 only once.
    if (reverso != fImprimirReverso) {
        fImprimirReverso = reverso;
        cmd = QByteArray(reverso ? "A5" : "A1") + "\r\n";
    }
    // Example: normal orientation, font '2', multipliers 1 and 1, at 5 mm down and 12 mm across,
    // gives "121100000500120" followed by the text.
    cmd += orientacaoPpla(orientacao);
    cmd += char(f.unicode());
    cmd += mh;
    cmd += mv;
    cmd += f == u'9' ? zeros(subFonte, 3) : QByteArray("000");
    cmd += pos;
    cmd += texto.left(255);
    return cmd;
}

QByteArray TRIRiETQPpla::ComandoImprimirBarras(TRIRiETQOrientacao orientacao, const QString& tipoBarras, int barraLarga,
                                               int barraFina, int vertical, int horizontal, const QByteArray& texto,
                                               int alturaBarras, TRIRiETQBarraExibeCodigo exibeCodigo) {
    // An empty type becomes 'a'. becNAO lowers the letter and any other value raises it; A..T in
    // either case is accepted.
    QChar tipo = tipoBarras.isEmpty() ? QChar(u'a') : tipoBarras.at(0);
    tipo = exibeCodigo == becNAO ? tipo.toLower() : tipo.toUpper();
    if (!((tipo >= u'A' && tipo <= u'T') || (tipo >= u'a' && tipo <= u't')))
        falha(QStringLiteral("Tipo Cod.Barras deve ser de \"A\" a \"T\""));
    const char larga = tamanho(barraLarga);
    const char fina = tamanho(barraFina);
    // The height is converted and must fit three digits, 0..999.
    const int altura = ConverterCoordenada(alturaBarras);
    faixa(altura, 999, "Altura Barras deve ser de 0 a 999");
    const QByteArray pos = CoordenadasPpla(vertical, horizontal);
    QByteArray cmd;
    cmd += orientacaoPpla(orientacao);
    cmd += char(tipo.unicode());
    cmd += larga;
    cmd += fina;
    cmd += zeros(altura, 3) + pos + texto.left(255);
    return cmd;
}

QByteArray TRIRiETQPpla::ComandoImprimirQRCode(int vertical, int horizontal, const QByteArray& texto, int larguraModulo,
                                               int errorLevel, int tipo) {
    // The module size uses the one-character 0..24 form and is written twice.
    const char modulo = tamanho(larguraModulo);
    return QByteArray("1W1D") + modulo + modulo + "000" + CoordenadasPpla(vertical, horizontal) +
           QByteArray::number(tipo) + "," + ConverterQRCodeErrorLevel(errorLevel) + "A," + texto;
}

QByteArray TRIRiETQPpla::ComandoImprimirLinha(int vertical, int horizontal, int largura, int altura) {
    // Width and height must each fit three digits after conversion.
    const QByteArray pos = CoordenadasPpla(vertical, horizontal);
    const int l = ConverterCoordenada(largura);
    const int a = ConverterCoordenada(altura);
    faixa(l, 999, "Largura deve ser de 0 a 999");
    faixa(a, 999, "Altura deve ser de 0 a 999");
    return "1X11000" + pos + "L" + zeros(l, 3) + zeros(a, 3);
}

QByteArray TRIRiETQPpla::ComandoImprimirCaixa(int vertical, int horizontal, int largura, int altura, int espVertical,
                                              int espHorizontal, int) {
    const QByteArray pos = CoordenadasPpla(vertical, horizontal);
    const int l = ConverterCoordenada(largura);
    const int a = ConverterCoordenada(altura);
    const int eh = ConverterCoordenada(espHorizontal);
    const int ev = ConverterCoordenada(espVertical);
    faixa(l, 999, "Largura deve ser de 0 a 999");
    faixa(a, 999, "Altura deve ser de 0 a 999");
    faixa(eh, 999, "Espessura Horizontal deve ser de 0 a 999");
    faixa(ev, 999, "Espessura Vertical deve ser de 0 a 999");
    // The field order is width, height, horizontal thickness, then vertical thickness. canto is
    // not used.
    return "1X11000" + pos + "B" + zeros(l, 3) + zeros(a, 3) + zeros(eh, 3) + zeros(ev, 3);
}

QByteArray TRIRiETQPpla::ComandoImprimirImagem(int mult, int vertical, int horizontal, const QString& nome) {
    // A multiplier below 1 becomes 1, and 100 or more throws, so it always fits two digits.
    if (mult < 1) mult = 1;
    if (mult >= 100) falha(QStringLiteral("Multiplicador Imagem deve ser de 0 a 99"));
    return "1Y" + zeros(mult, 2) + "000" + CoordenadasPpla(vertical, horizontal) + nomeImagemPpla(nome).toLatin1();
}

QByteArray TRIRiETQPpla::ComandoCarregarImagem(const QByteArray& stream, QString& nome, bool flipped,
                                               const QString& tipoDado) {
    // The type is the last three characters, upper-cased; an empty type defaults to BMP.
    QString tipo = tipoDado.right(3).toUpper();
    if (tipo.isEmpty()) tipo = QStringLiteral("BMP");
    char letra;
    QByteArray dados = stream;
    // Only PCX and BMP are checked with VerificarFormatoImagem; IMG and HEX data are sent as
    // given.
    if (tipo == u"PCX") {
        VerificarFormatoImagem(stream, tipo);
        letra = 'p';
    } else if (tipo == u"BMP") {
        VerificarFormatoImagem(stream, tipo);
        dados = BMP2HEX(stream, false);
        letra = 'F';
    } else if (tipo == u"IMG") {
        letra = 'i';
    } else if (tipo == u"HEX") {
        letra = 'F';
    } else {
        falha(QStringLiteral("Formato de Imagem deve ser: BMP, PCX, IMG ou HEX, e Monocromática"));
    }
    // flipped upper-cases the format letter: 'p' becomes 'P' and 'i' becomes 'I', while 'F' is
    // unchanged.
    if (flipped) letra = char(QChar::fromLatin1(letra).toUpper().toLatin1());
    nome = nomeImagemPpla(nome);
    // CR ends the stored name, and the data follows directly.
    return QByteArray(1, STX) + "IA" + letra + nome.toLatin1() + "\r" + dados;
}

QByteArray TRIRiETQPpla::ComandoApagarImagem(const QString& nome) {
    // "*" clears all images with one command; any other name is reduced as on loading.
    if (nome == u"*") return QByteArray(1, STX) + "qA";
    return QByteArray(1, STX) + "xAG" + nomeImagemPpla(nome).toLatin1() + "\r";
}

QByteArray TRIRiETQPpla::BMP2HEX(const QByteArray& stream, bool inverter) {
    // An empty raster means the data was not usable as a monochrome bitmap.
    const print::MonoRaster r = print::bmpRaster(stream, !inverter);
    if (r.rows.isEmpty()) falha(QStringLiteral("Imagem não é BMP Monocromática"));
    QByteArray out;
    // The row width in bytes becomes two upper-case hex digits: bytesPerRow 12 gives the prefix
    // "800C".
    const QByteArray prefixo = "80" + QByteArray::number(r.bytesPerRow, 16).rightJustified(2, '0').toUpper();
    // prepend reverses the row order as the rows are written.
    for (const QByteArray& row : r.rows) out.prepend(prefixo + row.toHex().toUpper() + "\r");
    // "FFFF" ends the image data.
    return out + "FFFF\r";
}

}  // namespace zc::labels
