#pragma once
// The DANFCe of an NFC-e on a receipt printer: the receipt is built as lines of text with printer tags
// in the buffer of the receipt printer, which turns them into its model's commands and prints them.
// The same component prints the receipt of an event of the note (cancellation, correction letter), of
// a voiding of numbers, and a free text (DANFeESCPOSEventos.cpp).

#include "fiscal/danfe/DANFEClass.h"

#include <QStringList>
#include <functional>

namespace zc::print { class TRIRiPosPrinter; }

namespace zc::fiscal::danfe {

class TRIRiNFeDANFeESCPOS : public TRIRiNFeDANFCEClass {
public:
    TRIRiNFeDANFeESCPOS();

    // The printer that prints; not owned.
    print::TRIRiPosPrinter* PosPrinter = nullptr;
    // The printer has a condensed font: lines are written condensed and measured in its columns.
    bool SuportaCondensado = true;

    void ImprimirDANFE(const xml::TNFe* NFE = nullptr) override;
    void ImprimirDANFEResumido(const xml::TNFe* NFE = nullptr) override;
    void ImprimirDANFECancelado(const xml::TNFe* NFE = nullptr) override;
    void ImprimirEVENTO(const xml::TNFe* NFE = nullptr) override;
    void ImprimirINUTILIZACAO(const xml::TNFe* ANFe = nullptr) override;
    // A free text, AVias copies, cut or fed at the end, with the printer's logo on top.
    void ImprimirRelatorio(const QStringList& ATexto, int AVias = 1, bool ACortaPapel = true, bool ALogo = true);

    // The QR code content of the note: its own, or the one the NF-e component builds.
    QString ConteudoQRCodeNFCe(const xml::TNFe& nota) const;

    QString NomeDaClasse() const override { return QStringLiteral("TRIRiNFeDANFeESCPOS"); }

private:
    // Building blocks; each returns its lines, every line followed by CR LF.
    QString C() const;
    int W() const;
    bool LateralPossivel() const;
    QString Numero(const xml::TNFe& nota) const;
    QString MontarConsumidor(const xml::TNFe& nota, bool lateral) const;
    QString MontarIdentificacaoNFCe(const xml::TNFe& nota, bool lateral) const;
    QString MontarMensagemFisco(const xml::TNFe& nota) const;
    QString MontarAvisos(const xml::TNFe& nota, QChar fill, bool semFill) const;
    QString MontarBlocoQRCode(const xml::TNFe& nota, const QString& conteudo, bool comProtocolo) const;
    // Appending blocks.
    void MontarCabecalho(const xml::TNFe& nota);
    void MontarTitulo(const xml::TNFe& nota);
    void MontarItens(const xml::TNFe& nota);
    void MontarTotais(const xml::TNFe& nota);
    void MontarPagamentos(const xml::TNFe& nota);
    void MontarChaveConsulta(const xml::TNFe& nota);
    void MontarQRCode(const xml::TNFe& nota);
    void MontarObservacoes(const xml::TNFe& nota);
    void MontarTributos(const xml::TNFe& nota);
    void MontarRodape();
    void ImprimirCupom(const xml::TNFe* NFE);

    const xml::TNFe& NotaParaImprimir(const xml::TNFe* NFE) const;
    void ExigirPosPrinter();
    // Prints the buffer; a refused job is an error, never a silent success.
    void EnviarBuffer(int copias, bool pulaLinha = false);
    // Runs a build-and-print step; on any error the buffer is emptied before the error goes on.
    void ComBufferLimpoEmErro(const std::function<void()>& passo);
    void Linha(const QString& linha);
};

}  // namespace zc::fiscal::danfe
