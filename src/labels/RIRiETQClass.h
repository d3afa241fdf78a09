#pragma once
// The base of the label language writers: settings of the printer, the framing of a label (start and
// end blocks) and one operation per drawing command. Commands are 8-bit strings; a writer returns an
// empty one where its language has no such command, and the drawing operations of this base raise
// "not implemented".

#include "labels/LabelTypes.h"

#include <QByteArray>
#include <QString>

namespace zc::labels {

class TRIRiETQ;

class TRIRiETQClass {
public:
    explicit TRIRiETQClass(TRIRiETQ& owner);
    virtual ~TRIRiETQClass() = default;
    TRIRiETQClass(const TRIRiETQClass&) = delete;
    TRIRiETQClass& operator=(const TRIRiETQClass&) = delete;

    bool fLimparMemoria = true;
    TRIRiETQOrigem fOrigem = ogNone;
    TRIRiETQDeteccaoEtiqueta fDeteccaoEtiqueta = mdeGap;
    TRIRiETQBackFeed fBackFeed = bfNone;
    bool fGuilhotina = false;
    TRIRiETQPaginaCodigo fPaginaDeCodigo = pceNone;
    TRIRiETQUnidade fUnidade = etqDecimoDeMilimetros;
    int fTemperatura = 10;
    int fVelocidade = -1;
    TRIRiETQDPI fDPI = dpi203;
    int fAvanco = 0;
    TRIRiETQCor fCorFrente;
    TRIRiETQCor fCorFundo;
    TRIRiETQDimensoes fDimensoes;
    QString fpModeloStr = QStringLiteral("Não Definida");
    int fpLimiteCopias = 999;

    virtual int ConverterUnidade(TRIRiETQUnidade unidadeSaida, int valor) const;
    virtual QByteArray ComandoAbertura() { return {}; }
    virtual QByteArray ComandoBackFeed() { return {}; }
    virtual QByteArray ComandoDeteccaoEtiqueta() { return {}; }
    virtual QByteArray ComandoGuilhotina() { return {}; }
    virtual QByteArray ComandoDimensoes() { return {}; }
    virtual QByteArray ComandoUnidade() { return {}; }
    virtual QByteArray ComandoTemperatura() { return {}; }
    virtual QByteArray ComandoPaginaDeCodigo() { return {}; }
    virtual QByteArray ComandoResolucao() { return {}; }
    virtual QByteArray ComandoOrigemCoordenadas() { return {}; }
    virtual QByteArray ComandoVelocidade() { return {}; }
    virtual QByteArray ConverterQRCodeErrorLevel(int level) const;
    virtual QByteArray TratarComandoAntesDeEnviar(const QByteArray& comando) const;
    virtual QByteArray ComandoLimparMemoria() { return {}; }
    virtual QByteArray ComandoCopias(int numCopias);
    virtual QByteArray ComandoImprimir() { return {}; }
    virtual QByteArray ComandoAvancarEtiqueta(int avancoEtq) { return {}; }
    virtual QByteArray ComandosIniciarEtiqueta();
    virtual QByteArray ComandosFinalizarEtiqueta(int numCopias, int avancoEtq);
    virtual QByteArray ComandoImprimirTexto(TRIRiETQOrientacao orientacao, const QString& fonte, int multHorizontal,
                                            int multVertical, int vertical, int horizontal, const QByteArray& texto,
                                            int subFonte, bool imprimirReverso);
    virtual QString ConverterTipoBarras(TRIRiTipoCodBarra tipoBarras) const;
    virtual QByteArray ComandoImprimirBarras(TRIRiETQOrientacao orientacao, const QString& tipoBarras, int barraLarga,
                                             int barraFina, int vertical, int horizontal, const QByteArray& texto,
                                             int alturaBarras, TRIRiETQBarraExibeCodigo exibeCodigo);
    virtual QByteArray ComandoImprimirQRCode(int vertical, int horizontal, const QByteArray& texto, int larguraModulo,
                                             int errorLevel, int tipo);
    virtual QByteArray ComandoImprimirLinha(int vertical, int horizontal, int largura, int altura);
    virtual QByteArray ComandoImprimirCaixa(int vertical, int horizontal, int largura, int altura, int espVertical,
                                            int espHorizontal, int canto);
    virtual QByteArray ComandoImprimirImagem(int multImagem, int vertical, int horizontal, const QString& nomeImagem);
    // May rewrite the image name to the form the printer stores.
    virtual QByteArray ComandoCarregarImagem(const QByteArray& stream, QString& nomeImagem, bool flipped,
                                             const QString& tipo);
    virtual QByteArray ComandoApagarImagem(const QString& nomeImagem);
    virtual QByteArray ComandoGravaRFIDHexaDecimal(const QString& value);
    virtual QByteArray ComandoGravaRFIDASCII(const QString& value);

    // The line separator of the language (the base and EPL2: LF).
    virtual QByteArray SeparadorLinha() const { return "\n"; }

    // Appends a command to a block, CR LF between commands; empty commands are skipped.
    static void AdicionarComando(const QByteArray& comando, QByteArray& bloco);
    void VerificarLimiteCopias(int numCopias) const;
    static void VerificarFormatoImagem(const QByteArray& stream, const QString& tipo);

protected:
    [[noreturn]] void NaoImplementado(const char* metodo) const;
    TRIRiETQ& fpOwner;
};

}  // namespace zc::labels
