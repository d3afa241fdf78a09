#pragma once
// The print layout the system places beside the slip component: draws the standard slip or the
// booklet and sends it to the preview, a printer, a PDF or an HTML file, as Filtro says.

#include "boletos/component/BoletoFCClass.h"

class QPrinter;

namespace zc::report { class ReportDocument; }

namespace zc::boletos {

class TRIRiBoletoFCFortes : public TRIRiBoletoFCClass {
public:
    using TRIRiBoletoFCClass::TRIRiBoletoFCClass;
    using TRIRiBoletoFCClass::GerarPDF;

    void Imprimir() override;
    // With Filtro fiPDF the PDF is written into the stream.
    void Imprimir(QIODevice* AStream) override;

    // The customer-service memo printed on every booklet stub of Caixa (bank 104).
    QString ContatosCaixa = QStringLiteral(
        "SAC CAIXA: 0800 726 0101 (informações, reclamações, sugestões e elogios)\n"
        "Para pessoas com deficiência auditiva ou de fala: 0800 726 2492\n"
        "Ouvidoria: 0800 725 7474 - caixa.gov.br");

    // Loads the bank logo: OnObterLogo when set, else the logo file (a missing file leaves it empty).
    void CarregaLogo(QImage& PictureLogo, int NumeroBanco);

protected:
    // The output steps; tests replace the two that need a person or a printer.
    virtual void mostrarPreview(const report::ReportDocument& doc, const QString& titulo);
    virtual void enviarParaImpressora(const report::ReportDocument& doc, QPrinter& printer);

private:
    void imprimirNaImpressora(const report::ReportDocument& doc, const QString& titulo);
};

}  // namespace zc::boletos
