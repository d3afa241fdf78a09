/*
 * Builds ZPL II command strings, and through TRIRiETQEscLabel a variant that adds printer
 * settings, colour and raw PNG loading. Each drawing command is assembled from small field
 * builders in a fixed order: ^FO position, then font or barcode setup, reverse, ComandoCor, and
 * last CampoDados, which escapes the data and closes the field with ^FS. Coordinates are
 * range-checked in the caller's unit and converted to dots. NomeImagem normalises image names so
 * that loading, printing and deleting address the same stored file.
 */
#include "labels/RIRiETQZplII.h"

#include "core/UserMessageError.h"
#include "labels/RIRiETQ.h"
#include "platform/print/LabelPort.h"

#include <algorithm>

namespace zc::labels {

using core::UserMessageError;

namespace {

// Failures throw UserMessageError, so no partial command is returned.
[[noreturn]] void falhaZ(const QString& msg) { throw UserMessageError(msg); }

QByteArray num(int v) { return QByteArray::number(v); }

// The orientation letter shared by fonts, barcodes and the QR code; any value other than the three
// rotations gives 'N'.
char letraOrientacao(TRIRiETQOrientacao o) {
    switch (o) {
    case or270: return 'R';
    case or180: return 'I';
    case or90: return 'B';
    default: return 'N';
    }
}

// ASCII only: lower-case letters and accented capitals fail.
bool digitoOuMaiuscula(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'); }

QString letrasEDigitos(const QString& s) {
    QString r;
    for (QChar c : s)
        if (c.isLetterOrNumber() && c.unicode() < 128) r += c;
    return r;
}

}  // namespace

// Keeps the base unit; positions and sizes are converted to dots as each command is built.
TRIRiETQZplII::TRIRiETQZplII(TRIRiETQ& owner) : TRIRiETQClass(owner) {
    fpModeloStr = QStringLiteral("ZPLII");
    fpLimiteCopias = 999;
}

QByteArray TRIRiETQZplII::ComandoAbertura() { return "^XA"; }

QByteArray TRIRiETQZplII::ComandoBackFeed() {
    switch (fBackFeed) {
    case bfOn: return "~JSA";
    case bfOff: return "~JSO";
    default: return {};
    }
}

QByteArray TRIRiETQZplII::ComandoGuilhotina() { return fGuilhotina ? "^MMC" : "^MMT"; }
QByteArray TRIRiETQZplII::ComandoLimparMemoria() { return "^MCY"; }

QByteArray TRIRiETQZplII::ComandoTemperatura() {
    if (fTemperatura < 0 || fTemperatura > 30) falhaZ(QStringLiteral("Temperatura deve ser de 0 a 30"));
    // Padded to two digits: 5 gives "~SD05".
    return "~SD" + num(fTemperatura).rightJustified(2, '0');
}

// Only ogBottom inverts the label; ogTop and ogNone both give normal orientation.
QByteArray TRIRiETQZplII::ComandoOrigemCoordenadas() { return fOrigem == ogBottom ? "^POI" : "^PON"; }

QByteArray TRIRiETQZplII::ComandoVelocidade() {
    // A speed above 12 throws, and 0 or below (the base default is -1) sends nothing. A speed of 1
    // is raised to 2.
    if (fVelocidade > 12) falhaZ(QStringLiteral("Velocidade deve ser de 2 a 12 "));
    if (fVelocidade <= 0) return {};
    return "^PR" + num(std::max(2, fVelocidade));
}

// Several pages share one ZPL code. An unmapped page gives an empty result, which
// ComandoPaginaDeCodigo turns into no command. EscLabel overrides one entry.
QByteArray TRIRiETQZplII::ConverterPaginaCodigo(TRIRiETQPaginaCodigo p) const {
    switch (p) {
    case pce437: return "0";
    case pce850:
    case pce852:
    case pce860: return "13";
    case pce1250:
    case pce1252: return "27";
    default: return {};
    }
}

QByteArray TRIRiETQZplII::ComandoPaginaDeCodigo() {
    const QByteArray v = ConverterPaginaCodigo(fPaginaDeCodigo);
    return v.isEmpty() ? QByteArray() : "^CI" + v;
}

QByteArray TRIRiETQZplII::ComandoCopias(int n) {
    VerificarLimiteCopias(n);
    return "^PQ" + num(n);
}

QByteArray TRIRiETQZplII::ComandoImprimir() { return "^XZ"; }
// Any positive advance sends the same ^PH; the amount itself is not written.
QByteArray TRIRiETQZplII::ComandoAvancarEtiqueta(int n) { return n > 0 ? QByteArray("^PH") : QByteArray(); }

QString TRIRiETQZplII::ConverterTipoBarras(TRIRiTipoCodBarra t) const {
    // Indexed by the enumerator's numeric value, so the table order must follow the declaration
    // order of TRIRiTipoCodBarra.
    static const char* const codes[] = {"E", "8", "J", "2", "C", "3", "A", "U", "K", "M", "1"};
    return QString::fromLatin1(codes[t]);
}

QByteArray TRIRiETQZplII::CampoDados(const QByteArray& texto) {
    QByteArray r;
    r.reserve(texto.size());
    bool mudou = false;
    for (char ch : texto) {
        const quint8 b = quint8(ch);
        if (ch == '\\' || ch == '^' || ch == '~' || b < 32 || b > 127) {
            r += '\\' + QByteArray(1, char(b)).toHex().toUpper();
            mudou = true;
        } else {
            r += ch;
        }
    }
    return (mudou ? QByteArray("^FH\\") : QByteArray()) + "^FD" + r + "^FS";
}

QByteArray TRIRiETQZplII::ComandoCoordenadas(int vertical, int horizontal) {
    // The range is checked before conversion, in the caller's unit. The output gives x then y, in
    // dots.
    if (vertical < 0 || vertical > 32000) falhaZ(QStringLiteral("Vertical deve estar entre 0 e 32000"));
    if (horizontal < 0 || horizontal > 32000) falhaZ(QStringLiteral("Horizontal deve estar entre 0 e 32000"));
    return "^FO" + num(ConverterUnidade(etqDots, horizontal)) + "," + num(ConverterUnidade(etqDots, vertical));
}

QByteArray TRIRiETQZplII::ComandoReverso(bool reverso) { return reverso ? QByteArray("^FR") : QByteArray(); }

QByteArray TRIRiETQZplII::ComandoFonte(const QString& fonte, int multV, int multH, TRIRiETQOrientacao o) {
    // An empty font means 'A'. Multipliers below 1 become 1 and those above 32000 throw; the
    // height is written before the width.
    const QChar f = fonte.isEmpty() ? QChar(u'A') : fonte.at(0);
    if (!digitoOuMaiuscula(f)) falhaZ(QStringLiteral("Fonte deve \"0\" a \"9\" e \"A\" a \"Z\""));
    if (multV > 32000) falhaZ(QStringLiteral("Multiplicador Vertical deve estar entre 10 e 32000"));
    if (multH > 32000) falhaZ(QStringLiteral("Multiplicador Horizontal deve estar entre 10 e 32000"));
    return "^A" + QByteArray(1, char(f.unicode())) + letraOrientacao(o) + "," + num(std::max(1, multV)) + "," +
           num(std::max(1, multH));
}

// Writes the narrow bar width and the height; the wide bar argument is not used.
QByteArray TRIRiETQZplII::ComandoLarguraBarras(int barraFina, int, int altura) {
    return "^BY" + num(barraFina) + ",," + num(altura);
}

QByteArray TRIRiETQZplII::ComandoBarras(const QString& tipo, TRIRiETQOrientacao o, TRIRiETQBarraExibeCodigo exibe,
                                        int altura) {
    // An empty tipo becomes ' ', which fails the check, so a barcode type is required.
    const QChar c = tipo.isEmpty() ? QChar(u' ') : tipo.at(0);
    if (!digitoOuMaiuscula(c)) falhaZ(QStringLiteral("Tipo Cod.Barras deve estar \"0\" a \"9\" ou \"A\" a \"Z\""));
    const QByteArray code = tipo.isEmpty() ? QByteArray(" ") : tipo.toLatin1();
    return "^B" + code + letraOrientacao(o) + "," + num(ConverterUnidade(etqDots, altura)) + "," +
           (exibe == becSIM ? "Y" : "N") + ",N";
}

// The thickness is at least one dot, and the rounding is clamped to 0..8; the box closes its own
// field with ^FS.
QByteArray TRIRiETQZplII::ComandoCaixaGrafica(int altura, int largura, int canto, int espessura) {
    return "^GB" + num(ConverterUnidade(etqDots, largura)) + "," + num(ConverterUnidade(etqDots, altura)) + "," +
           num(std::max(1, ConverterUnidade(etqDots, espessura))) + ",B," + num(std::clamp(canto, 0, 8)) + "^FS";
}

// CRC-16 with polynomial 0x1021, starting at zero and taking each byte high bit first, written as
// four upper-case hex digits. It is applied to the base64 PNG text.
QByteArray TRIRiETQZplII::CalcularCRC16(const QByteArray& dados) const {
    quint16 crc = 0;
    for (char ch : dados) {
        crc ^= quint16(quint8(ch)) << 8;
        for (int i = 0; i < 8; ++i) crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return QByteArray::number(crc, 16).rightJustified(4, '0').toUpper();
}

QByteArray TRIRiETQZplII::ComandoImprimirTexto(TRIRiETQOrientacao orientacao, const QString& fonte, int multH,
                                               int multV, int vertical, int horizontal, const QByteArray& texto,
                                               int, bool reverso) {
    // Text longer than 255 bytes throws before any field is built.
    if (texto.size() > 255) falhaZ(QStringLiteral("Tamanho máximo para o texto 255 caracteres"));
    return ComandoCoordenadas(vertical, horizontal) + ComandoFonte(fonte, multV, multH, orientacao) +
           ComandoReverso(reverso) + ComandoCor() + CampoDados(texto);
}

QByteArray TRIRiETQZplII::ComandoImprimirBarras(TRIRiETQOrientacao orientacao, const QString& tipo, int barraLarga,
                                                int barraFina, int vertical, int horizontal, const QByteArray& texto,
                                                int altura, TRIRiETQBarraExibeCodigo exibe) {
    return ComandoCoordenadas(vertical, horizontal) + ComandoCor() + ComandoLarguraBarras(barraFina, barraLarga, altura) +
           ComandoBarras(tipo, orientacao, exibe, altura) + CampoDados(texto);
}

QByteArray TRIRiETQZplII::ComandoImprimirQRCode(int vertical, int horizontal, const QByteArray& texto,
                                                int larguraModulo, int errorLevel, int tipo) {
    // The orientation is always normal. The error level and "A," open the field data, so they are
    // escaped together with the text.
    return ComandoCoordenadas(vertical, horizontal) + ComandoCor() + "^BQ" + letraOrientacao(orNormal) + "," +
           num(tipo) + "," + num(larguraModulo) + "," + CampoDados(ConverterQRCodeErrorLevel(errorLevel) + "A," + texto);
}

QByteArray TRIRiETQZplII::ComandoImprimirLinha(int vertical, int horizontal, int largura, int altura) {
    // The thickness is the smaller side, so largura 100 and altura 3 draw a solid box 3 high,
    // which forms the line.
    return ComandoCoordenadas(vertical, horizontal) + ComandoCor() +
           ComandoCaixaGrafica(altura, largura, 0, std::min(largura, altura));
}

QByteArray TRIRiETQZplII::ComandoImprimirCaixa(int vertical, int horizontal, int largura, int altura, int espVertical,
                                               int espHorizontal, int canto) {
    // The edge thickness is the larger of the vertical and horizontal widths.
    return ComandoCoordenadas(vertical, horizontal) + ComandoCor() +
           ComandoCaixaGrafica(altura, largura, canto, std::max(espVertical, espHorizontal)) + "^FS";
}

// The extension is taken from the name after its last dot, or else from the letters of tipoDado.
// It is cut to three upper-case characters, and an empty extension or BMP becomes GRF. The base
// keeps 8 letters and digits. Examples: "My Logo.bmp" gives "MYLOGO.GRF", and "logo" with tipoDado
// "png" gives "LOGO.PNG".
QString TRIRiETQZplII::NomeImagem(const QString& nome, const QString& tipoDado) {
    QString base = nome;
    QString tipo;
    const int ponto = nome.lastIndexOf(u'.');
    if (ponto >= 0) {
        tipo = nome.mid(ponto + 1).left(3).toUpper();
        base = nome.left(ponto);
    } else {
        tipo = letrasEDigitos(tipoDado).left(3).toUpper();
    }
    if (tipo.isEmpty()) tipo = QStringLiteral("GRF");
    if (tipo == u"BMP") tipo = QStringLiteral("GRF");
    return letrasEDigitos(base).left(8).toUpper() + u'.' + tipo;
}

QByteArray TRIRiETQZplII::ComandoImprimirImagem(int mult, int vertical, int horizontal, const QString& nome) {
    if (mult < 1) mult = 1;
    // A multiplier below 1 becomes 1 and one above 10 throws; the same factor is applied to both
    // axes.
    if (mult > 10) falhaZ(QStringLiteral("Multiplicador Imagem deve ser de 1 a 10"));
    return ComandoCoordenadas(vertical, horizontal) + "^XG" + Armazenamento() + NomeImagem(nome, {}).toLatin1() + "," +
           num(mult) + "," + num(mult) + "^FS";
}

QByteArray TRIRiETQZplII::ComandoCarregarImagem(const QByteArray& stream, QString& nome, bool, const QString& tipoDado) {
    nome = NomeImagem(nome, tipoDado);
    // NomeImagem renames BMP to GRF, so bitmap data arrives here as GRF and takes the last branch.
    const QString tipo = nome.mid(nome.lastIndexOf(u'.') + 1);
    if (!QStringLiteral("PCX,BMP,GRF,PNG").contains(tipo))
        falhaZ(QStringLiteral("Formato de Imagem deve ser: PNG, BMP, GRF ou PCX e Monocromática"));
    VerificarFormatoImagem(stream, tipo);
    const QByteArray n = nome.toLatin1();
    const QByteArray st = Armazenamento();
    QByteArray cmd;
    if (tipo == u"PCX") {
        // PCX is sent raw, after its byte count.
        cmd = "~DY" + st + n + ",B,X," + num(stream.size()) + ",0," + stream;
    } else if (tipo == u"PNG") {
        const QByteArray b64 = stream.toBase64();
        // PNG is sent as base64 text followed by the CRC of that text.
        const QByteArray dados = ":B64:" + b64 + ":" + CalcularCRC16(b64);
        cmd = "~DY" + st + n + ",P,P," + num(stream.size() + 6) + ",0," + dados;
    } else {
        // Bitmap rows are sent as upper-case hex. The total byte count is bytesPerRow times
        // height, so 4 and 10 give 40.
        const print::MonoRaster r = print::bmpRaster(stream, true);
        if (r.rows.isEmpty()) falhaZ(QStringLiteral("Imagem não é BMP Monocromática"));
        QByteArray hex;
        for (const QByteArray& row : r.rows) hex += row.toHex().toUpper();
        cmd = "~DG" + st + n + "," + num(r.bytesPerRow * r.height) + "," + num(r.bytesPerRow) + "," + hex;
    }
    // ^ID removes any image with the same name before the download.
    return "^ID" + st + n + "^FS" + cmd;
}

QByteArray TRIRiETQZplII::ComandoApagarImagem(const QString& nome) {
    // "*" deletes every stored image through the pattern "*.*".
    const QByteArray alvo = nome == u"*" ? QByteArray("*.*") : NomeImagem(nome, {}).toLatin1();
    const QByteArray cmd = "^ID" + Armazenamento() + alvo + "^FS";
    // When the owner reports no open label, the delete is framed with its own ^XA and ^XZ.
    if (!fpOwner.EtqInicializada()) return "^XA" + cmd + "^XZ";
    return cmd;
}

QByteArray TRIRiETQZplII::ComandoGravaRFIDHexaDecimal(const QString& v) { return "^RFW,H^FD" + v.toLatin1() + "^FS"; }
QByteArray TRIRiETQZplII::ComandoGravaRFIDASCII(const QString& v) { return "^RFW,A^FD" + v.toLatin1() + "^FS"; }

// --- EscLabel ---

TRIRiETQEscLabel::TRIRiETQEscLabel(TRIRiETQ& owner) : TRIRiETQZplII(owner) {
    // Allows up to 99999999 copies; the other settings are inherited from the ZPL II writer.
    fpModeloStr = QStringLiteral("EscLabel");
    fpLimiteCopias = 99999999;
}

QByteArray TRIRiETQEscLabel::ComandoDeteccaoEtiqueta() {
    // mdeNone gives N and mdeBlackMark gives M; gap and any other value give W.
    const char* m = fDeteccaoEtiqueta == mdeNone ? "N" : fDeteccaoEtiqueta == mdeBlackMark ? "M" : "W";
    return QByteArray("^S(CLM,D,") + m;
}

QByteArray TRIRiETQEscLabel::ComandoDimensoes() {
    QByteArray b;
    // Each positive dimension becomes its own command in dots, and AdicionarComando joins them.
    // Zero or negative dimensions are left out, so all-zero dimensions give an empty result.
    auto linha = [&](int v, const char* prefixo) {
        if (v > 0) AdicionarComando(prefixo + num(ConverterUnidade(etqDots, v)), b);
    };
    linha(fDimensoes.Largura, "^S(CLS,P,");
    linha(fDimensoes.Altura, "^S(CLS,L,");
    linha(fDimensoes.EspacoEntreEtiquetas, "^S(CLS,C,");
    linha(fDimensoes.EspacoEsquerda, "^S(CLS,G,");
    return b;
}

QByteArray TRIRiETQEscLabel::ComandoResolucao() {
    // dpi300 and dpi600 keep their numbers. Any other value, dpi203 included, is written as 200,
    // and the same value goes to all three settings.
    const QByteArray v = fDPI == dpi300 ? "300" : fDPI == dpi600 ? "600" : "200";
    QByteArray b;
    AdicionarComando("^S(CLR,R," + v, b);
    AdicionarComando("^S(CLR,P," + v, b);
    AdicionarComando("^S(CLR,Z," + v, b);
    return b;
}

QByteArray TRIRiETQEscLabel::ComandoVelocidade() {
    // A speed above 14 throws, and 0 or below sends nothing.
    if (fVelocidade > 14) falhaZ(QStringLiteral("Velocidade deve ser de 1 a 14"));
    if (fVelocidade <= 0) return {};
    return "^S(CMP,S," + num(fVelocidade);
}

QByteArray TRIRiETQEscLabel::ComandoCor() {
    // Each colour is written as R,G,B,opacity, foreground first and then background.
    auto cor = [](const TRIRiETQCor& c) {
        return num(c.R()) + "," + num(c.G()) + "," + num(c.B()) + "," + num(c.Opacidade);
    };
    return "^F(C" + cor(fCorFrente) + ",D," + cor(fCorFundo) + ",D";
}

QByteArray TRIRiETQEscLabel::ConverterPaginaCodigo(TRIRiETQPaginaCodigo p) const {
    // Only page 1250 differs; every other page uses the ZPL II mapping.
    if (p == pce1250) return "31";
    return TRIRiETQZplII::ConverterPaginaCodigo(p);
}

QByteArray TRIRiETQEscLabel::ComandoCarregarImagem(const QByteArray& stream, QString& nome, bool flipped,
                                                   const QString& tipoDado) {
    const QString normal = NomeImagem(nome, tipoDado);
    // Only names that normalise to .PNG take this path. Any other name goes to the ZPL II version,
    // which also rewrites nome.
    if (!normal.endsWith(QStringLiteral(".PNG"))) return TRIRiETQZplII::ComandoCarregarImagem(stream, nome, flipped, tipoDado);
    if (!print::isPng(stream)) falhaZ(QStringLiteral("Imagem não é PNG"));
    nome = normal;
    const QByteArray n = nome.toLatin1();
    // Unlike the ZPL II version, the PNG bytes go raw to storage R:, without base64 or a CRC,
    // after ^ID removes any old copy.
    return "^IDR:" + n + "^FS" + "~DYR:" + n + ",B,P," + num(stream.size()) + ",0," + stream;
}

}  // namespace zc::labels
