/*
 * Declares two command builders for label printers. TRIRiETQZplII overrides every ZPL-specific
 * virtual of TRIRiETQClass, each returning the byte string for one step, and adds its own virtual
 * helpers for fonts, coordinates, bar widths, reverse print, boxes and CRC. TRIRiETQEscLabel
 * derives from it and replaces only selected steps. The steps it has no use for (temperature,
 * RFID) return empty byte arrays, so those steps add no bytes to the output.
 */
#pragma once
// ZPL II commands, and the ESC label printers' variant of them (EscLabel). Positions, heights and
// thicknesses are sent in dots; lines are separated by CR LF.

#include "labels/RIRiETQClass.h"

namespace zc::labels {

// Every Comando* member only builds and returns bytes; nothing here sends them, so the caller
// decides the order in which the returned pieces are joined.
class TRIRiETQZplII : public TRIRiETQClass {
public:
    explicit TRIRiETQZplII(TRIRiETQ& owner);

    QByteArray ComandoAbertura() override;
    QByteArray ComandoBackFeed() override;
    QByteArray ComandoGuilhotina() override;
    QByteArray ComandoLimparMemoria() override;
    QByteArray ComandoTemperatura() override;
    QByteArray ComandoOrigemCoordenadas() override;
    QByteArray ComandoVelocidade() override;
    QByteArray ComandoPaginaDeCodigo() override;
    QByteArray ComandoCopias(int numCopias) override;
    QByteArray ComandoImprimir() override;
    QByteArray ComandoAvancarEtiqueta(int avancoEtq) override;
    QByteArray SeparadorLinha() const override { return "\r\n"; }
    QString ConverterTipoBarras(TRIRiTipoCodBarra tipoBarras) const override;
    QByteArray ComandoImprimirTexto(TRIRiETQOrientacao orientacao, const QString& fonte, int multHorizontal,
                                    int multVertical, int vertical, int horizontal, const QByteArray& texto,
                                    int subFonte, bool imprimirReverso) override;
    QByteArray ComandoImprimirBarras(TRIRiETQOrientacao orientacao, const QString& tipoBarras, int barraLarga,
                                     int barraFina, int vertical, int horizontal, const QByteArray& texto,
                                     int alturaBarras, TRIRiETQBarraExibeCodigo exibeCodigo) override;
    QByteArray ComandoImprimirQRCode(int vertical, int horizontal, const QByteArray& texto, int larguraModulo,
                                     int errorLevel, int tipo) override;
    QByteArray ComandoImprimirLinha(int vertical, int horizontal, int largura, int altura) override;
    QByteArray ComandoImprimirCaixa(int vertical, int horizontal, int largura, int altura, int espVertical,
                                    int espHorizontal, int canto) override;
    QByteArray ComandoImprimirImagem(int multImagem, int vertical, int horizontal, const QString& nomeImagem) override;
    // nomeImagem is a non-const reference, so an implementation can change the caller's copy of
    // the name.
    QByteArray ComandoCarregarImagem(const QByteArray& stream, QString& nomeImagem, bool flipped,
                                     const QString& tipo) override;
    QByteArray ComandoApagarImagem(const QString& nomeImagem) override;
    QByteArray ComandoGravaRFIDHexaDecimal(const QString& value) override;
    QByteArray ComandoGravaRFIDASCII(const QString& value) override;

    // Virtual and const so EscLabel can map the same TRIRiETQPaginaCodigo values to its own bytes
    // without touching the rest of the ZPL output.
    virtual QByteArray ConverterPaginaCodigo(TRIRiETQPaginaCodigo pagina) const;
    virtual QByteArray ComandoLarguraBarras(int barraFina, int barraLarga, int altura);
    virtual QByteArray ComandoCoordenadas(int vertical, int horizontal);
    virtual QByteArray ComandoReverso(bool reverso);
    virtual QByteArray ComandoFonte(const QString& fonte, int multVertical, int multHorizontal,
                                    TRIRiETQOrientacao orientacao);
    // Empty in plain ZPL II, so adding it to a command changes nothing; only EscLabel gives it
    // content.
    virtual QByteArray ComandoCor() { return {}; }
    virtual QByteArray ComandoBarras(const QString& tipo, TRIRiETQOrientacao orientacao,
                                     TRIRiETQBarraExibeCodigo exibeCodigo, int altura);
    virtual QByteArray ComandoCaixaGrafica(int altura, int largura, int canto, int espessura);
    // Virtual, so a subclass can replace the checksum without changing the callers that use it.
    virtual QByteArray CalcularCRC16(const QByteArray& dados) const;

    // "^FD" + text + "^FS", with the escapes of the field hexadecimal indicator where needed.
    static QByteArray CampoDados(const QByteArray& texto);
    // Image name as the printer stores it: base of up to 8 letters and digits, "." and the kind.
    static QString NomeImagem(const QString& nome, const QString& tipo);

protected:
    // Picks the printer storage device for images from the inherited fLimparMemoria flag: "R:"
    // (RAM) when memory is cleared, otherwise "E:" (flash).
    QByteArray Armazenamento() const { return fLimparMemoria ? "R:" : "E:"; }
};

// Reuses every ZPL II builder and overrides only detection, dimensions, resolution, speed, color,
// code page and image loading.
class TRIRiETQEscLabel : public TRIRiETQZplII {
public:
    explicit TRIRiETQEscLabel(TRIRiETQ& owner);

    QByteArray ComandoDeteccaoEtiqueta() override;
    QByteArray ComandoDimensoes() override;
    QByteArray ComandoResolucao() override;
    QByteArray ComandoVelocidade() override;
    // Returns empty, so a label job built for this printer has no temperature command; the same
    // applies to both RFID writes below.
    QByteArray ComandoTemperatura() override { return {}; }
    QByteArray ComandoGravaRFIDHexaDecimal(const QString&) override { return {}; }
    QByteArray ComandoGravaRFIDASCII(const QString&) override { return {}; }
    QByteArray ComandoCor() override;
    QByteArray ConverterPaginaCodigo(TRIRiETQPaginaCodigo pagina) const override;
    QByteArray ComandoCarregarImagem(const QByteArray& stream, QString& nomeImagem, bool flipped,
                                     const QString& tipo) override;
};

}  // namespace zc::labels
