/*
 * Declares the PPLA writer, its reverse-print state and the coordinate helpers that its drawing
 * commands share.
 */
#pragma once
// PPLA commands (Argox printers). Positions are tenths of a millimetre in metric mode and hundredths
// of an inch in inch mode; lines are separated by CR.

#include "labels/RIRiETQClass.h"

namespace zc::labels {

// Unlike the EPL2 writer, keeps state between calls, so the order of text commands affects their
// output.
class TRIRiETQPpla : public TRIRiETQClass {
public:
    explicit TRIRiETQPpla(TRIRiETQ& owner);

    // The last reverse mode emitted by ComandoImprimirTexto. It starts false and is never reset by
    // this class, so it carries over from one label to the next.
    bool fImprimirReverso = false;

    QByteArray ComandoAbertura() override;
    QByteArray ComandoGuilhotina() override;
    QByteArray ComandoUnidade() override;
    QByteArray ComandoLimparMemoria() override;
    QByteArray ComandoTemperatura() override;
    QByteArray ComandoResolucao() override;
    QByteArray ComandoVelocidade() override;
    QByteArray ComandoPaginaDeCodigo() override;
    QByteArray ComandoCopias(int numCopias) override;
    QByteArray ComandoImprimir() override;
    QByteArray ComandoAvancarEtiqueta(int avancoEtq) override;
    QByteArray ComandosFinalizarEtiqueta(int numCopias, int avancoEtq) override;
    // CR alone, where the base uses LF.
    QByteArray SeparadorLinha() const override { return "\r"; }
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
    QByteArray ComandoCarregarImagem(const QByteArray& stream, QString& nomeImagem, bool flipped,
                                     const QString& tipo) override;
    QByteArray ComandoApagarImagem(const QString& nomeImagem) override;

    // A bitmap as the printer's hexadecimal image data, last raster row first.
    static QByteArray BMP2HEX(const QByteArray& stream, bool inverter);

private:
    // Converts one value from fUnidade to tenths of a millimetre, or to hundredths of an inch in
    // inch mode.
    int ConverterCoordenada(int valor) const;
    // Writes vertical then horizontal, four zero-padded digits each, after checking that both lie
    // in 0..9999 once converted.
    QByteArray CoordenadasPpla(int vertical, int horizontal) const;
};

}  // namespace zc::labels
