/*
 * Declares the EPL2 writer, which overrides the settings, framing and drawing commands of
 * TRIRiETQClass. The commands it leaves alone, such as unit, resolution and print, keep the base's
 * empty result and are skipped when blocks are built.
 */
#pragma once
// EPL2 commands (Zebra and compatible printers). Everything is sent in dots; lines end with LF.

#include "labels/RIRiETQClass.h"

namespace zc::labels {

// Keeps no state of its own. Each command is built from the base settings fields at the moment it
// is requested.
class TRIRiETQEpl2 : public TRIRiETQClass {
public:
    explicit TRIRiETQEpl2(TRIRiETQ& owner);

    QByteArray ComandoAbertura() override;
    QByteArray ComandoBackFeed() override;
    QByteArray ComandoGuilhotina() override;
    QByteArray ComandoOrigemCoordenadas() override;
    QByteArray ComandoLimparMemoria() override;
    QByteArray ComandoTemperatura() override;
    QByteArray ComandoVelocidade() override;
    QByteArray ComandoPaginaDeCodigo() override;
    // Checks the count against fpLimiteCopias, which the constructor sets to 65535, before writing
    // P.
    QByteArray ComandoCopias(int numCopias) override;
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

    // A value between double quotes, with backslashes doubled and quotes escaped; a value that already
    // starts with a double quote is taken as written.
    static QByteArray Aspas(const QByteArray& valor);

private:
    // Formats a point as "horizontal,vertical" in dots. Both corners of a box are written through
    // it.
    QByteArray Posicao(int vertical, int horizontal) const;
};

}  // namespace zc::labels
