/*
 * Declares the label printer component and its command list. TRIRiETQ owns one language writer,
 * which SetModelo replaces, and the printer settings are forwarded to that writer rather than kept
 * on the component. A job is built by calling drawing methods between IniciarEtiqueta and
 * FinalizarEtiqueta for each label, then closed by Imprimir or GerarStreamBase64, which also empty
 * the list. The port is opened by Ativar or on first use.
 */
#pragma once
// The label printer component: collects the drawing commands of a job in a command list, frames each
// label with the start and end commands of the chosen language and sends the job to the port.
//
//   TRIRiETQ etq;
//   etq.SetModelo(etqEpl2);
//   etq.Porta = "RAW:Zebra";            // a CUPS queue; "/dev/usb/lp0", "LPT1" and file paths work too
//   etq.ImprimirTexto(orNormal, 2, 1, 1, 200, 30, "Texto");
//   etq.Imprimir(1, 600);

#include "labels/LabelTypes.h"
#include "labels/RIRiETQClass.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace zc::print {
class RawSink;
}

namespace zc::labels {

// The commands of a job; empty commands are never stored.
class TRIRiETQCmdList {
public:
    // Returns the new command's index, or -1 when the command was empty and not stored.
    int Add(const QByteArray& cmd);
    // The index must lie between 0 and Count, as QList::insert requires; an empty command is
    // ignored.
    void Insert(int index, const QByteArray& cmd);
    void Clear() { m_items.clear(); }
    int Count() const { return int(m_items.size()); }
    // No bounds check is made, so i must lie between 0 and Count - 1.
    const QByteArray& operator[](int i) const { return m_items[i]; }
    // The lines joined by CR LF.
    QByteArray Text() const;

private:
    QList<QByteArray> m_items;
};

// Not copyable, since it owns the writer and the open device.
class TRIRiETQ {
public:
    TRIRiETQ();
    ~TRIRiETQ();
    TRIRiETQ(const TRIRiETQ&) = delete;
    TRIRiETQ& operator=(const TRIRiETQ&) = delete;

    // Settings kept by the current writer.
    TRIRiETQPaginaCodigo PaginaDeCodigo() const { return m_etq->fPaginaDeCodigo; }
    // These settings live on the current writer. SetModelo carries only temperature, memory
    // clearing, feed, unit, resolution and speed to a new writer, so choose the model before the
    // rest.
    void SetPaginaDeCodigo(TRIRiETQPaginaCodigo v) { m_etq->fPaginaDeCodigo = v; }
    TRIRiETQUnidade Unidade() const { return m_etq->fUnidade; }
    void SetUnidade(TRIRiETQUnidade v) { m_etq->fUnidade = v; }
    TRIRiETQBackFeed BackFeed() const { return m_etq->fBackFeed; }
    void SetBackFeed(TRIRiETQBackFeed v) { m_etq->fBackFeed = v; }
    bool LimparMemoria() const { return m_etq->fLimparMemoria; }
    void SetLimparMemoria(bool v) { m_etq->fLimparMemoria = v; }
    int Temperatura() const { return m_etq->fTemperatura; }
    void SetTemperatura(int v) { m_etq->fTemperatura = v; }
    int Velocidade() const { return m_etq->fVelocidade; }
    void SetVelocidade(int v) { m_etq->fVelocidade = v; }
    TRIRiETQOrigem Origem() const { return m_etq->fOrigem; }
    void SetOrigem(TRIRiETQOrigem v) { m_etq->fOrigem = v; }
    TRIRiETQDPI DPI() const { return m_etq->fDPI; }
    void SetDPI(TRIRiETQDPI v) { m_etq->fDPI = v; }
    int Avanco() const { return m_etq->fAvanco; }
    void SetAvanco(int v) { m_etq->fAvanco = v; }
    bool Guilhotina() const { return m_etq->fGuilhotina; }
    void SetGuilhotina(bool v) { m_etq->fGuilhotina = v; }
    TRIRiETQDeteccaoEtiqueta DeteccaoEtiqueta() const { return m_etq->fDeteccaoEtiqueta; }
    void SetDeteccaoEtiqueta(TRIRiETQDeteccaoEtiqueta v) { m_etq->fDeteccaoEtiqueta = v; }

    TRIRiETQModelo Modelo() const { return m_modelo; }
    // Throws while the component is active.
    void SetModelo(TRIRiETQModelo value);
    QString ModeloStr() const { return m_etq->fpModeloStr; }
    // Direct access to the writer; the reference no longer holds after SetModelo replaces it.
    TRIRiETQClass& ETQ() { return *m_etq; }
    // The pending commands of the job, which Imprimir and GerarStreamBase64 clear.
    TRIRiETQCmdList& ListaCmd() { return m_lista; }

    // Added to the horizontal position of every drawing command, but not applied to image loads or
    // deletes.
    int MargemEsquerda = 0;
    // Path of the log file; when empty, lines reach only OnGravarLog.
    QString ArqLOG;
    // Receives each log line; setting handled keeps it out of ArqLOG.
    std::function<void(const QString& linha, bool& tratado)> OnGravarLog;
    // A blank port opens no device, so jobs are built and logged but not sent.
    QString Porta = QStringLiteral("LPT1");

    bool Ativo() const { return m_ativo; }
    // Opens the port and does nothing when already active. IniciarEtiqueta, image loading and
    // deleting, and printing call it themselves.
    void Ativar();
    void Desativar();

    // True between IniciarEtiqueta and FinalizarEtiqueta.
    bool EtqInicializada() const { return m_inicializada; }
    // True after FinalizarEtiqueta until the next label starts or the job ends, while that label's
    // end commands are still pending.
    bool EtqFinalizada() const { return m_finalizada; }
    int Copias() const { return m_copias; }
    int AvancoEtq() const { return m_avancoEtq; }

    void IniciarEtiqueta();
    // The defaults mean one copy and the writer's own feed.
    void FinalizarEtiqueta(int copias = 1, int avancoEtq = 0);
    // Closes the job, sends it to the port and empties the list, even when sending fails.
    void Imprimir(int copias = 1, int avancoEtq = 0);
    // Builds the same job text as Imprimir, but returns it as Base64 with CR LF line ends instead
    // of sending it.
    QByteArray GerarStreamBase64(int copias = 1, int avancoEtq = 0);

    void ImprimirTexto(TRIRiETQOrientacao orientacao, const QString& fonte, int multiplicadorH, int multiplicadorV,
                       int vertical, int horizontal, const QString& texto, int subFonte = 0,
                       bool imprimirReverso = false);
    // Fonts 0 to 9 are sent as digits, and 10 and up as letters starting at A.
    void ImprimirTexto(TRIRiETQOrientacao orientacao, int fonte, int multiplicadorH, int multiplicadorV, int vertical,
                       int horizontal, const QString& texto, int subFonte = 0, bool imprimirReverso = false);
    void ImprimirBarras(TRIRiETQOrientacao orientacao, TRIRiTipoCodBarra tipoBarras, int larguraBarraLarga,
                        int larguraBarraFina, int vertical, int horizontal, const QString& texto,
                        int alturaCodBarras = 0, TRIRiETQBarraExibeCodigo exibeCodigo = becPadrao);
    void ImprimirBarras(TRIRiETQOrientacao orientacao, const QString& tipoBarras, int larguraBarraLarga,
                        int larguraBarraFina, int vertical, int horizontal, const QString& texto,
                        int alturaCodBarras = 0, TRIRiETQBarraExibeCodigo exibeCodigo = becPadrao);
    // Widths are given as text: digits give their number, a letter its place counted from A as 10,
    // and an empty text gives 10.
    void ImprimirBarras(TRIRiETQOrientacao orientacao, const QString& tipoBarras, const QString& larguraBarraLarga,
                        const QString& larguraBarraFina, int vertical, int horizontal, const QString& texto,
                        int alturaCodBarras = 0, TRIRiETQBarraExibeCodigo exibeCodigo = becPadrao);
    // tipo is clamped to 1..2 and the module width to at least 1. In the base writer, errorLevel
    // 1, 2 and 3 map to M, Q and H, and any other value to L.
    void ImprimirQRCode(int vertical, int horizontal, const QString& texto, int larguraModulo = 4,
                        int errorLevel = 0, int tipo = 2);
    void ImprimirLinha(int vertical, int horizontal, int largura, int altura);
    void ImprimirCaixa(int vertical, int horizontal, int largura, int altura, int espessuraVertical,
                       int espessuraHorizontal, int canto = 0);
    void ImprimirImagem(int multiplicadorImagem, int vertical, int horizontal, const QString& nomeImagem);

    // Sent at once, outside the command list.
    void CarregarImagem(const QByteArray& stream, QString& nomeImagem, bool flipped = true,
                        const QString& tipo = QStringLiteral("BMP"));
    // Reads the file and loads it under the given name, with the file suffix as image type; throws
    // if the file is missing or cannot be read.
    void CarregarImagem(const QString& arquivoImagem, const QString& nomeImagem, bool flipped = true);
    void ApagarImagem(const QString& nomeImagem = QStringLiteral("*"));

    void DefinirCor(int32_t frenteCor, uint8_t frenteOpacidade, int32_t fundoCor, uint8_t fundoOpacidade);
    void DefinirCor(uint8_t frenteR, uint8_t frenteG, uint8_t frenteB, uint8_t frenteOpacidade, uint8_t fundoR,
                    uint8_t fundoG, uint8_t fundoB, uint8_t fundoOpacidade);
    void DefinirCorPadrao();
    // Only stored on the writer; no command is added.
    void DefinirDimensoes(int largura, int altura, int espacoEntreEtiquetas = 0, int espacoEsquerda = 0);

    void ComandoGravaRFIDHexaDecimal(const QString& value);
    void ComandoGravaRFIDASCII(const QString& value);

    void GravarLog(const QString& texto, bool traduz = false);

    // The text as the printer gets it: in its code page, or plain ASCII without one.
    QByteArray ConverterTexto(const QString& texto) const;
    // Control characters written as their names ("[STX]", "[LF]").
    static QString TraduzirComandos(const QByteArray& bytes);

private:
    void Enviar(const QByteArray& comando);
    QByteArray TextoFinal(int copias, int avancoEtq, const char* rotulo);
    void Zerar();

    // Replaced as a whole by SetModelo, which is why settings are copied across there.
    std::unique_ptr<TRIRiETQClass> m_etq;
    TRIRiETQModelo m_modelo = etqNenhum;
    TRIRiETQCmdList m_lista;
    // Null when inactive or when the port is blank.
    std::unique_ptr<print::RawSink> m_device;
    bool m_ativo = false;
    bool m_inicializada = false;
    bool m_finalizada = false;
    // Copies and feed of the finished label whose end block is still to be written.
    int m_copias = 1;
    int m_avancoEtq = 0;
};

}  // namespace zc::labels
