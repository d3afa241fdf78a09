/*
 * Implements the label printer component. Each drawing call is logged, turned into a command by
 * the current language writer and stored in the command list, with the left margin added to the
 * horizontal position. IniciarEtiqueta and FinalizarEtiqueta frame each label, but the end
 * commands of a finished label are written only when the next label starts or the job ends, so its
 * copies and feed can still change. Imprimir and GerarStreamBase64 close the job through
 * TextoFinal, then clear the list and the label state whether or not they fail. Image load and
 * delete commands skip the list and go to the port at once.
 */
#include "labels/RIRiETQ.h"

#include "core/UserMessageError.h"
#include "labels/RIRiETQEpl2.h"
#include "labels/RIRiETQPpla.h"
#include "labels/RIRiETQZplII.h"
#include "platform/print/CodePage.h"
#include "platform/print/LabelPort.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

namespace zc::labels {

using core::UserMessageError;

Q_LOGGING_CATEGORY(lcEtiquetas, "zc.labels")

int TRIRiETQCmdList::Add(const QByteArray& cmd) {
    // Empty commands are refused with -1, so a writer with nothing to say for a step leaves no
    // blank line in the job. Otherwise the new command's index is returned.
    if (cmd.isEmpty()) return -1;
    m_items.append(cmd);
    return int(m_items.size()) - 1;
}

// Used to put a label's start block ahead of commands already listed; an empty block is dropped,
// as in Add.
void TRIRiETQCmdList::Insert(int index, const QByteArray& cmd) {
    if (cmd.isEmpty()) return;
    m_items.insert(index, cmd);
}

// Each command gets its own trailing CR LF, the last one too.
QByteArray TRIRiETQCmdList::Text() const {
    QByteArray r;
    for (const QByteArray& l : m_items) r += l + "\r\n";
    return r;
}

// The component starts with the base writer, whose drawing commands all throw until SetModelo
// picks a language.
TRIRiETQ::TRIRiETQ() : m_etq(std::make_unique<TRIRiETQClass>(*this)) {}

// Destructors must not throw, so a failure to close the port while deactivating is swallowed here.
TRIRiETQ::~TRIRiETQ() {
    try {
        Desativar();
    } catch (...) {
    }
}

// Logged before the equality check, so setting the same model is logged too and returns without
// touching the writer.
void TRIRiETQ::SetModelo(TRIRiETQModelo value) {
    GravarLog(QStringLiteral("- SetModelo. ") + ModeloName(value));
    if (value == m_modelo) return;
    if (m_ativo) throw UserMessageError(QStringLiteral("Não é possível mudar o Modelo com RIRiETQ Ativo"));
    // Six settings are copied out before the old writer is destroyed and then handed to the new
    // one. The code page, colours, dimensions, back feed, origin, cutter and detection settings
    // are not carried over.
    const TRIRiETQClass& velho = *m_etq;
    const int temperatura = velho.fTemperatura;
    const bool limpar = velho.fLimparMemoria;
    const int avanco = velho.fAvanco;
    const TRIRiETQUnidade unidade = velho.fUnidade;
    const TRIRiETQDPI dpi = velho.fDPI;
    const int velocidade = velho.fVelocidade;
    m_etq.reset();
    switch (value) {
    case etqPpla: m_etq = std::make_unique<TRIRiETQPpla>(*this); break;
    // PPLB shares the EPL2 writer.
    case etqPplb:
    case etqEpl2: m_etq = std::make_unique<TRIRiETQEpl2>(*this); break;
    case etqZPLII: m_etq = std::make_unique<TRIRiETQZplII>(*this); break;
    case etqEscLabel: m_etq = std::make_unique<TRIRiETQEscLabel>(*this); break;
    // etqNenhum and any other value fall back to the base writer.
    default: m_etq = std::make_unique<TRIRiETQClass>(*this); break;
    }
    m_etq->fTemperatura = temperatura;
    m_etq->fLimparMemoria = limpar;
    m_etq->fAvanco = avanco;
    m_etq->fUnidade = unidade;
    m_etq->fDPI = dpi;
    m_etq->fVelocidade = velocidade;
    m_modelo = value;
}

// Resets only the label framing state; callers that finish a job clear the command list
// separately.
void TRIRiETQ::Zerar() {
    m_inicializada = false;
    m_finalizada = false;
    m_copias = 1;
    m_avancoEtq = 0;
}

void TRIRiETQ::Ativar() {
    if (m_ativo) return;
    const QString traco(80, u'-');
    GravarLog(traco + u'\n' + QStringLiteral("ATIVAR - ") +
              QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy hh:mm:ss:zzz")) +
              QStringLiteral(" - Modelo: ") + ModeloStr() + QStringLiteral(" - Porta: ") + Porta +
              QStringLiteral(" - Device: ") + print::labelPortDescription(Porta) + u'\n' + traco);
    // A blank port opens no device. The component still becomes active and jobs are built and
    // logged, but Enviar has nothing to write to.
    if (!Porta.trimmed().isEmpty()) {
        // No USB printer announces its language here: the model stays the configured one.
        auto device = print::labelPortSink(Porta);
        if (!device->open(QStringLiteral("Etiquetas")))
            throw UserMessageError(QStringLiteral("Não foi possível abrir a porta %1 da impressora de etiquetas: %2")
                                       .arg(Porta, device->lastError()));
        // The device is kept only after it opened, so a failed open leaves the component inactive
        // with no device.
        m_device = std::move(device);
    }
    m_ativo = true;
    // Activating resets the label state but keeps any commands already in the list.
    Zerar();
}

void TRIRiETQ::Desativar() {
    if (!m_ativo) return;
    GravarLog(QStringLiteral("DESATIVAR"));
    // The component is marked inactive before closing, and the device is moved out of the member.
    // Even when close fails and throws, the component ends up inactive and holds no device.
    m_ativo = false;
    if (m_device) {
        auto device = std::move(m_device);
        if (!device->close())
            throw UserMessageError(QStringLiteral("A impressora de etiquetas da porta %1 não completou o trabalho: %2")
                                       .arg(Porta, device->lastError()));
    }
}

void TRIRiETQ::Enviar(const QByteArray& comando) {
    // Without a device, as with a blank port, the bytes are silently dropped.
    if (!m_device) return;
    // A short write counts as a failure and is reported with the device's error text.
    if (m_device->write(comando) != comando.size())
        throw UserMessageError(QStringLiteral("Falha ao enviar para a impressora de etiquetas (porta %1): %2")
                                   .arg(Porta, m_device->lastError()));
}

void TRIRiETQ::IniciarEtiqueta() {
    GravarLog(QStringLiteral("- IniciarEtiqueta"));
    if (!m_ativo) Ativar();
    const QByteArray bloco = m_etq->ComandosIniciarEtiqueta();
    // With no label open and none finished, the start block goes to the front of the list. It
    // lands ahead of any drawing commands given before the first IniciarEtiqueta, so those still
    // fall inside the label.
    if (!m_inicializada && !m_finalizada) {
        m_lista.Insert(0, bloco);
    } else {
        // FinalizarEtiqueta deferred the previous label's end commands; they are written now, with
        // that label's copies and feed, before the next start block.
        if (m_finalizada) m_lista.Add(m_etq->ComandosFinalizarEtiqueta(m_copias, m_avancoEtq));
        m_lista.Add(bloco);
    }
    m_inicializada = true;
    m_finalizada = false;
    // Each new label starts with one copy and a feed of 0, which the writer replaces with its
    // default fAvanco.
    m_copias = 1;
    m_avancoEtq = 0;
}

void TRIRiETQ::FinalizarEtiqueta(int copias, int avancoEtq) {
    GravarLog(QStringLiteral("- FinalizarEtiqueta: Copias:%1, AvancoEtq:%2").arg(copias).arg(avancoEtq));
    // Finishing with no open label opens one first, so a label made of drawing commands alone
    // still gets its start block.
    if (!m_inicializada) IniciarEtiqueta();
    // No command is written here; the copies and feed are only recorded for the end block that
    // IniciarEtiqueta or TextoFinal writes later.
    m_inicializada = false;
    m_finalizada = true;
    m_copias = copias;
    m_avancoEtq = avancoEtq;
}

// Closes the job and returns its bytes in the writer's format; rotulo only starts the log line.
QByteArray TRIRiETQ::TextoFinal(int copias, int avancoEtq, const char* rotulo) {
    GravarLog(QString::fromUtf8(rotulo) + QStringLiteral("Copias:%1, AvancoEtq:%2").arg(copias).arg(avancoEtq));
    if (!m_ativo) Ativar();
    // An empty job still gets a start block, so it yields one label.
    if (!m_inicializada && !m_finalizada) IniciarEtiqueta();
    // A label that is already finished keeps its own copies and feed unless this call asks for
    // more than one copy or a positive feed. For example, FinalizarEtiqueta(3) then Imprimir(1, 0)
    // gives 3 copies, while Imprimir(2) would give 2.
    if (m_finalizada) {
        if (copias > 1) m_copias = copias;
        if (avancoEtq > 0) m_avancoEtq = avancoEtq;
    } else {
        FinalizarEtiqueta(copias, avancoEtq);
    }
    // The last label's end block comes next, then the memory clear command when the writer has
    // LimparMemoria set.
    m_lista.Add(m_etq->ComandosFinalizarEtiqueta(m_copias, m_avancoEtq));
    if (m_etq->fLimparMemoria) m_lista.Add(m_etq->ComandoLimparMemoria());
    QByteArray texto;
    // Commands are joined with CR LF and no trailing separator; the writer then turns every line
    // break into its own separator.
    for (int i = 0; i < m_lista.Count(); ++i) {
        if (i) texto += "\r\n";
        texto += m_lista[i];
    }
    return m_etq->TratarComandoAntesDeEnviar(texto);
}

void TRIRiETQ::Imprimir(int copias, int avancoEtq) {
    try {
        const QByteArray texto = TextoFinal(copias, avancoEtq, "- Imprimir. ");
        // The log gets the job with its control characters named, not the raw bytes.
        GravarLog(TraduzirComandos(texto));
        Enviar(texto);
    } catch (...) {
        m_lista.Clear();
        Zerar();
        throw;
    }
    m_lista.Clear();
    Zerar();
}

QByteArray TRIRiETQ::GerarStreamBase64(int copias, int avancoEtq) {
    QByteArray stream;
    try {
        const QByteArray texto = TextoFinal(copias, avancoEtq, "- Gerar Stream. ");
        GravarLog(TraduzirComandos(texto));
        // Saved as lines: every line, the last one too, ends with CR LF.
        QByteArray normal = texto;
        // Line breaks are first normalised to LF, undoing the writer's separator. A trailing empty
        // piece from a final break is dropped: for example, A LF B LF splits into A, B and an
        // empty piece, and is saved as A CR LF B CR LF.
        normal.replace("\r\n", "\n");
        normal.replace('\r', '\n');
        QList<QByteArray> linhas = normal.split('\n');
        if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
        for (const QByteArray& l : linhas) stream += l + "\r\n";
    } catch (...) {
        m_lista.Clear();
        Zerar();
        throw;
    }
    m_lista.Clear();
    Zerar();
    // Only the encoded bytes are returned; unlike Imprimir, nothing is sent to the port.
    return stream.toBase64();
}

QByteArray TRIRiETQ::ConverterTexto(const QString& texto) const {
    // With a code page set, the conversion is left to print::toCodePage under that code page's
    // name.
    switch (m_etq->fPaginaDeCodigo) {
    case pce437: return print::toCodePage(texto, "CP437");
    case pce850: return print::toCodePage(texto, "CP850");
    case pce852: return print::toCodePage(texto, "CP852");
    case pce860: return print::toCodePage(texto, "CP860");
    case pce1250: return print::toCodePage(texto, "CP1250");
    case pce1252: return print::toCodePage(texto, "CP1252");
    default: break;
    }
    // Without a code page, each character becomes exactly one byte.
    QByteArray r;
    r.reserve(texto.size());
    for (QChar c : texto) {
        char16_t u = c.unicode();
        // Letters from U+00C0 to U+00FF lose their accent by keeping the first character of the
        // canonical decomposition, so é becomes e. Characters with no decomposition, such as × or
        // ß, stay as they are and are replaced by a space below.
        if (u >= 0xC0 && u <= 0xFF) {
            const QString base = QString(c).normalized(QString::NormalizationForm_D);
            u = base.at(0).unicode();
        }
        // Printable ASCII plus backspace, LF and CR pass through; anything else, € for example,
        // becomes a space.
        const bool ok = (u >= 32 && u < 127) || u == 8 || u == 10 || u == 13;
        r += ok ? char(u) : ' ';
    }
    return r;
}

void TRIRiETQ::ImprimirTexto(TRIRiETQOrientacao orientacao, const QString& fonte, int multH, int multV, int vertical,
                             int horizontal, const QString& texto, int subFonte, bool reverso) {
    GravarLog(QStringLiteral("- ImprimirTexto: Orientacao:%1, Fonte:%2, MultiplicadorH:%3, MultiplicadorV:%4, "
                             "Vertical:%5, Horizontal:%6, Texto:%7, SubFonte:%8, ImprimirReverso:%9")
                  .arg(int(orientacao))
                  .arg(fonte)
                  .arg(multH)
                  .arg(multV)
                  .arg(vertical)
                  .arg(horizontal)
                  .arg(texto)
                  .arg(subFonte)
                  .arg(reverso ? QStringLiteral("True") : QStringLiteral("False")));
    // The left margin is added to the horizontal position only, and the text is converted to the
    // printer's bytes before the writer sees it.
    m_lista.Add(m_etq->ComandoImprimirTexto(orientacao, fonte, multH, multV, vertical, horizontal + MargemEsquerda,
                                            ConverterTexto(texto), subFonte, reverso));
}

void TRIRiETQ::ImprimirTexto(TRIRiETQOrientacao orientacao, int fonte, int multH, int multV, int vertical,
                             int horizontal, const QString& texto, int subFonte, bool reverso) {
    // Fonts 0 to 9 become their digit; higher numbers become letters counted from 10, so 10 gives
    // A and 11 gives B.
    const QString f = fonte >= 0 && fonte <= 9 ? QString::number(fonte) : QString(QChar(char16_t(fonte + 55)));
    ImprimirTexto(orientacao, f, multH, multV, vertical, horizontal, texto, subFonte, reverso);
}

void TRIRiETQ::ImprimirBarras(TRIRiETQOrientacao orientacao, TRIRiTipoCodBarra tipoBarras, int larga, int fina,
                              int vertical, int horizontal, const QString& texto, int altura,
                              TRIRiETQBarraExibeCodigo exibe) {
    // The writer names the barcode type in its own language; an empty name means it cannot print
    // this type.
    const QString codigo = m_etq->ConverterTipoBarras(tipoBarras);
    if (codigo.isEmpty())
        throw UserMessageError(QStringLiteral("Código ") + TipoCodBarraName(tipoBarras) +
                               QStringLiteral("não suportado por: ") + ModeloStr());
    ImprimirBarras(orientacao, codigo, larga, fina, vertical, horizontal, texto, altura, exibe);
}

void TRIRiETQ::ImprimirBarras(TRIRiETQOrientacao orientacao, const QString& tipoBarras, int larga, int fina,
                              int vertical, int horizontal, const QString& texto, int altura,
                              TRIRiETQBarraExibeCodigo exibe) {
    GravarLog(QStringLiteral("- ImprimirBarras: Orientacao:%1, TipoBarras:%2, LarguraBarraLarga:%3, "
                             "LarguraBarraFina:%4, Vertical:%5, Horizontal:%6, Texto:%7, AlturaCodBarras:%8, "
                             "ExibeCodigo:%9")
                  .arg(int(orientacao))
                  .arg(tipoBarras)
                  .arg(larga)
                  .arg(fina)
                  .arg(vertical)
                  .arg(horizontal)
                  .arg(texto)
                  .arg(altura)
                  .arg(int(exibe)));
    // Barcode data go as they are: only ASCII reaches the printer.
    m_lista.Add(m_etq->ComandoImprimirBarras(orientacao, tipoBarras, larga, fina, vertical, horizontal + MargemEsquerda,
                                             texto.toLatin1(), altura, exibe));
}

namespace {
// "2" is 2; "A" is 10, "B" 11 ...; an empty width is 10.
int larguraDeTexto(const QString& s) {
    // An empty width counts as 10.
    if (s.isEmpty()) return 10;
    bool ok = false;
    const int v = s.toInt(&ok);
    bool digitos = true;
    for (QChar c : s) digitos = digitos && c.isDigit();
    // A text of digits only is read as its number, so "12" gives 12. Otherwise the first
    // character, upper-cased, is counted from A as 10, so "b" gives 11.
    if (digitos && ok) return v;
    return int(s.at(0).toUpper().unicode()) - 55;
}
}  // namespace

void TRIRiETQ::ImprimirBarras(TRIRiETQOrientacao orientacao, const QString& tipoBarras, const QString& larga,
                              const QString& fina, int vertical, int horizontal, const QString& texto, int altura,
                              TRIRiETQBarraExibeCodigo exibe) {
    ImprimirBarras(orientacao, tipoBarras, larguraDeTexto(larga), larguraDeTexto(fina), vertical, horizontal, texto,
                   altura, exibe);
}

void TRIRiETQ::ImprimirQRCode(int vertical, int horizontal, const QString& texto, int larguraModulo, int errorLevel,
                              int tipo) {
    GravarLog(QStringLiteral("- ImprimirQRCode: Vertical:%1, Horizontal:%2, Texto:%3, LarguraModulo:%4, "
                             "ErrorLevel:%5, Tipo:%6")
                  .arg(vertical)
                  .arg(horizontal)
                  .arg(texto)
                  .arg(larguraModulo)
                  .arg(errorLevel)
                  .arg(tipo));
    // The type is clamped to 1 or 2 and the module width to at least 1; for example, type 0
    // becomes 1 and type 5 becomes 2.
    tipo = std::clamp(tipo, 1, 2);
    larguraModulo = std::max(1, larguraModulo);
    // QR data go as UTF-8, not through the code page conversion used for text.
    m_lista.Add(m_etq->ComandoImprimirQRCode(vertical, horizontal + MargemEsquerda, texto.toUtf8(), larguraModulo,
                                             errorLevel, tipo));
}

void TRIRiETQ::ImprimirLinha(int vertical, int horizontal, int largura, int altura) {
    GravarLog(QStringLiteral("- ImprimirLinha: Vertical:%1, Horizontal:%2, Largura:%3, Altura:%4")
                  .arg(vertical)
                  .arg(horizontal)
                  .arg(largura)
                  .arg(altura));
    m_lista.Add(m_etq->ComandoImprimirLinha(vertical, horizontal + MargemEsquerda, largura, altura));
}

void TRIRiETQ::ImprimirCaixa(int vertical, int horizontal, int largura, int altura, int espV, int espH, int canto) {
    GravarLog(QStringLiteral("- ImprimirCaixa: Vertical:%1, Horizontal:%2, Largura:%3, Altura:%4, "
                             "EspessuraVertical:%5, EspessuraHorizontal:%6, Canto:%7")
                  .arg(vertical)
                  .arg(horizontal)
                  .arg(largura)
                  .arg(altura)
                  .arg(espV)
                  .arg(espH)
                  .arg(canto));
    m_lista.Add(m_etq->ComandoImprimirCaixa(vertical, horizontal + MargemEsquerda, largura, altura, espV, espH, canto));
}

void TRIRiETQ::ImprimirImagem(int mult, int vertical, int horizontal, const QString& nome) {
    GravarLog(QStringLiteral("- ImprimirImagem: MultiplicadorImagem:%1, Vertical:%2, Horizontal:%3, NomeImagem:%4")
                  .arg(mult)
                  .arg(vertical)
                  .arg(horizontal)
                  .arg(nome));
    // Only the image name goes into the job, shifted by the left margin like every drawing
    // command.
    m_lista.Add(m_etq->ComandoImprimirImagem(mult, vertical, horizontal + MargemEsquerda, nome));
}

void TRIRiETQ::CarregarImagem(const QByteArray& stream, QString& nome, bool flipped, const QString& tipo) {
    GravarLog(QStringLiteral("- CarregarImagem: NomeImagem:%1, Flipped:%2, Tipo:%3")
                  .arg(nome, flipped ? QStringLiteral("True") : QStringLiteral("False"), tipo));
    // Loading needs an open port, so the component activates itself. The load command is sent
    // straight away and never enters the job's command list.
    if (!m_ativo) Ativar();
    // The writer receives the name by reference and may change it, and the caller's variable sees
    // the change.
    const QByteArray cmd = m_etq->ComandoCarregarImagem(stream, nome, flipped, tipo);
    GravarLog(TraduzirComandos(cmd));
    Enviar(cmd);
}

void TRIRiETQ::CarregarImagem(const QString& arquivo, const QString& nome, bool flipped) {
    QFile f(arquivo);
    if (!f.exists()) throw UserMessageError(QStringLiteral("Arquivo ") + arquivo + QStringLiteral(" não encontrado"));
    if (!f.open(QIODevice::ReadOnly))
        throw UserMessageError(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(arquivo, f.errorString()));
    // The writer may change the name, but this overload hands it a copy, so the caller's name
    // stays as given.
    QString n = nome;
    // The file suffix becomes the image type; for example, logo.pcx gives pcx.
    CarregarImagem(f.readAll(), n, flipped, QFileInfo(arquivo).suffix());
}

void TRIRiETQ::ApagarImagem(const QString& nome) {
    GravarLog(QStringLiteral("- ApagarImagem: ") + nome);
    // As with loading, deleting opens the port if needed and bypasses the command list.
    if (!m_ativo) Ativar();
    const QByteArray cmd = m_etq->ComandoApagarImagem(nome);
    GravarLog(TraduzirComandos(cmd));
    Enviar(cmd);
}

void TRIRiETQ::DefinirCor(int32_t frente, uint8_t frenteOp, int32_t fundo, uint8_t fundoOp) {
    GravarLog(QStringLiteral("- DefinirCor: FrenteCor:%1, FrenteOpacidade:%2, FundoCor:%3, FundoOpacidade:%4")
                  .arg(frente)
                  .arg(frenteOp)
                  .arg(fundo)
                  .arg(fundoOp));
    // Nothing is added to the list here; the colours are only stored on the current writer.
    m_etq->fCorFrente.SetColor(frente);
    m_etq->fCorFrente.Opacidade = frenteOp;
    m_etq->fCorFundo.SetColor(fundo);
    m_etq->fCorFundo.Opacidade = fundoOp;
}

void TRIRiETQ::DefinirCor(uint8_t fr, uint8_t fg, uint8_t fb, uint8_t fop, uint8_t br, uint8_t bg, uint8_t bb,
                          uint8_t bop) {
    // Red goes into the low byte, so red 255, green 128, blue 0 packs to 0x0080FF.
    DefinirCor(int32_t(fr) | (int32_t(fg) << 8) | (int32_t(fb) << 16), fop,
               int32_t(br) | (int32_t(bg) << 8) | (int32_t(bb) << 16), bop);
}

// Opaque black on a fully transparent white, the same colours a new writer starts with.
void TRIRiETQ::DefinirCorPadrao() { DefinirCor(0, 255, 0xFFFFFF, 0); }

void TRIRiETQ::DefinirDimensoes(int largura, int altura, int espacoEntre, int espacoEsquerda) {
    GravarLog(QStringLiteral("- DefinirDimensoes: Largura:%1, Altura:%2, EspacoEntreEtiquetas:%3, EspacoEsquerda:%4")
                  .arg(largura)
                  .arg(altura)
                  .arg(espacoEntre)
                  .arg(espacoEsquerda));
    // Only stored on the current writer; nothing goes into the list.
    m_etq->fDimensoes.Largura = largura;
    m_etq->fDimensoes.Altura = altura;
    m_etq->fDimensoes.EspacoEntreEtiquetas = espacoEntre;
    m_etq->fDimensoes.EspacoEsquerda = espacoEsquerda;
}

void TRIRiETQ::ComandoGravaRFIDHexaDecimal(const QString& value) {
    GravarLog(QStringLiteral("- GravarRFIDHEXADecimal : ") + value);
    // RFID commands go into the job like drawing commands; the base writer throws for them.
    m_lista.Add(m_etq->ComandoGravaRFIDHexaDecimal(value));
}

void TRIRiETQ::ComandoGravaRFIDASCII(const QString& value) {
    GravarLog(QStringLiteral("- GravarRFIDASCII : ") + value);
    m_lista.Add(m_etq->ComandoGravaRFIDASCII(value));
}

QString TRIRiETQ::TraduzirComandos(const QByteArray& bytes) {
    static const char* const nomes[] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
                                        "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                        "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    QString r;
    r.reserve(bytes.size());
    for (char ch : bytes) {
        const quint8 b = quint8(ch);
        // Bytes 0 to 31 take their control name, 127 becomes [DEL], and every other byte shows as
        // its Latin-1 character. For example, STX, L, CR, LF shows as [STX]L[CR][LF].
        if (b < 32) r += u'[' + QLatin1String(nomes[b]) + u']';
        else if (b == 127) r += QStringLiteral("[DEL]");
        else r += QChar::fromLatin1(ch);
    }
    return r;
}

void TRIRiETQ::GravarLog(const QString& texto, bool traduz) {
    // With traduz, the text is taken as Latin-1 bytes and its control characters are named.
    const QString linha = traduz ? TraduzirComandos(texto.toLatin1()) : texto;
    // The callback sees each line first; setting tratado keeps that line out of the file.
    if (OnGravarLog) {
        bool tratado = false;
        OnGravarLog(linha, tratado);
        if (tratado) return;
    }
    if (ArqLOG.isEmpty()) return;
    // The file is opened in append mode for each line, so lines from all jobs accumulate.
    QFile f(ArqLOG);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;  // the log never stops a print
    // Each line is prefixed with two dashes and a day/month timestamp, then written as UTF-8.
    f.write(("-- " + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM hh:mm:ss:zzz")) + u' ' + linha + u'\n')
                .toUtf8());
}

}  // namespace zc::labels
