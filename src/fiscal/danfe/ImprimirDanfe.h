#pragma once
// The entry the invoicing service and the screens use to print a note: the DANFE of a processed NF-e
// (or NFC-e) written as "<key>-nfe.pdf", shown in the preview or sent to the printer, through the
// template DANFE (the default), the built-in portrait or landscape form, the 100 x 150 mm label
// (simplified DANFE of online sales) or, for an NFC-e, the DANFCe on an A4 page or on a receipt roll.

#include "fiscal/danfe/DANFEClass.h"
#include "fiscal/xml/NFe.h"

#include <QByteArray>
#include <memory>

namespace zc::fiscal::nfe { class TRIRiNFe; }

namespace zc::fiscal::danfe {

struct DanfeImpressao {
    // Modelo: the template DANFE; ModeloNFCe: its NFC-e template for the consumer printer (no preview,
    // no printer dialog); NFCeA4: the DANFCe on an A4 page; NFCeBobina: the DANFCe on the receipt roll
    // of the consumer printer (no preview, no printer dialog), larguraBobina wide.
    enum class Leiaute { Modelo, Retrato, Paisagem, Simplificado, NFCeA4, ModeloNFCe, NFCeBobina };
    Leiaute leiaute = Leiaute::Modelo;
    QString pastaPDF;             // folder of the PDF (empty: the program's "pdf" folder)
    QString logo;                 // picture file of the company's logo
    QString sistema = QStringLiteral("Zelcora");
    QString usuario;
    QString site, email;
    bool cancelada = false;       // print the cancelled mark
    int casasValorUnitario = 2;
    QString impressora;           // empty: the system's printer
    bool preview = true;          // ImprimirDanfe: preview instead of printing directly
    // NFCeBobina: the roll's width in layout units (96 per inch) and the four margins in millimetres;
    // a width of 0 keeps the 80 mm roll, negative margins keep the component's own.
    int larguraBobina = 0;
    double margemSuperior = -1, margemInferior = -1, margemEsquerda = -1, margemDireita = -1;
    // The NF-e component whose settings build the NFC-e QR code and consumer-query address.
    nfe::TRIRiNFe* componenteNFe = nullptr;
};

// The component the settings ask for, ready to print.
std::unique_ptr<TRIRiDFeDANFeReport> CriarComponenteDanfe(const DanfeImpressao& opcoes);

// The note of a processed XML (nfeProc) or a bare NF-e; a text that is no NF-e raises
// nfe::ERIRiNFeException with a message for the user.
xml::TNFe LerNotaParaDanfe(const QByteArray& xml);

// Writes the DANFE PDF and returns its full name.
QString GerarPdfDanfe(const xml::TNFe& nota, const DanfeImpressao& opcoes);
// Preview or printer, as the settings say.
void ImprimirDanfe(const xml::TNFe& nota, const DanfeImpressao& opcoes);

}  // namespace zc::fiscal::danfe
