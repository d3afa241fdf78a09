#pragma once
// The receipt printer of fiscal receipts (NFC-e and its events): the workstation's receipt printer
// with a buffer of tagged lines, the column counts of each font of its model, the tags the model
// cannot do, and the heights the layouts need to place page-mode regions side by side.
//
//   TRIRiPosPrinter pos;
//   pos.Modelo = ReceiptModel::EscPos; pos.Porta = "/dev/usb/lp0"; pos.LinhasEntreCupons = 5;
//   if (pos.Ativar()) { pos.Buffer << "</ce><n>TITULO</n>"; pos.Imprimir(); }

#include "platform/print/MiniPrinter.h"

#include <QByteArray>
#include <QStringList>
#include <stdexcept>

namespace zc::print {

// A receipt that cannot be printed as asked; the message is for the user.
class EPosPrinter : public std::runtime_error {
public:
    explicit EPosPrinter(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

struct TConfigQRCode {
    int LarguraModulo = 4;  // dots per module
};

class TRIRiPosPrinter : public TMiniImpressora {
public:
    explicit TRIRiPosPrinter(SinkFactory factory = defaultSink);

    // Lines to print; one entry may hold several lines joined by CR LF.
    QStringList Buffer;
    bool CortaPapel = true;  // the printer has a cutter
    TConfigQRCode ConfigQRCode;
    // Column counts of the fonts; 0 takes the model's own (80 mm paper).
    int ColunasNormal = 0, ColunasCondensada = 0, ColunasExpandida = 0;

    int ColunasFonteNormal() const;
    int ColunasFonteCondensada() const;
    int ColunasFonteExpandida() const;
    // Tags of the layouts that the model cannot do ("<mp>", "</logo>").
    QStringList TagsNaoSuportadas() const;

    // Prints the buffer followed by `texto` as one job of `Copias` copies and empties the buffer,
    // also when the job fails. Without DecodificarTags the text goes as it is (in the code page with
    // CodificarPagina, else as UTF-8); PulaLinha ends it with a line feed. False when the printer is
    // not active or refused the job (lastError()).
    bool Imprimir(const QString& texto = QString(), bool PulaLinha = false, bool DecodificarTags = true,
                  bool CodificarPagina = true, int Copias = 1);
    // The bytes of the last job sent.
    QByteArray UltimoEnvio() const { return m_ultimoEnvio; }
    // The tagged text of the last job (one copy), as the layouts wrote it.
    QString UltimoTexto() const { return m_ultimoTexto; }

    // A 1-bit BMP file no wider than the paper.
    bool ValidaLogoBmp(const QString& arquivo) const;
    // Height in dots of n lines of text.
    int CalcularAlturaTexto(int linhas) const;
    // Height in dots of the QR code of the content at error level M; raises "QRCode muito grande"
    // when it does not fit the largest QR code.
    int CalcularAlturaQRCodeAlfaNumM(const QString& conteudo) const;
    // The tags of a page-mode region (dots), direction 0.
    QString ConfigurarRegiaoModoPagina(int AEsquerda, int ATopo, int AAltura, int ALargura) const;

    static constexpr int kAlturaLinha = 30;   // dots per text line at the default line spacing
    static constexpr int kLarguraPontos = 576;  // printable dots of 80 mm paper

private:
    QByteArray m_ultimoEnvio;
    QString m_ultimoTexto;
};

}  // namespace zc::print
