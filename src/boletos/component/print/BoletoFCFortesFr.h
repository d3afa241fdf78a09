#pragma once
// The pages of the printed slip: the standard A4 slip (delivery receipt with lPadraoEntrega, payer's
// receipt, compensation slip; one title per page) or the booklet (three titles per page, each with
// its stub). Laid out once into a report document that the preview, the printer, the PDF and the
// HTML all draw.

#include "platform/report/ReportDocument.h"

#include <QImage>
#include <QStringList>

namespace zc::boletos {

class Desenho;
class TRIRiBoletoFCFortes;
class TRIRiTitulo;

class TRIRiBoletoFCFortesFr {
public:
    explicit TRIRiBoletoFCFortesFr(TRIRiBoletoFCFortes& owner);

    // The report title: "Boleto - <bank> Ag:<branch>-<digit> Conta:<account>-<digit>".
    QString tituloRelatorio() const;
    // The pages of LayoutBoleto, or of BoletoCarne with the booklet layout.
    report::ReportDocument Preparar();

    // The instruction lines of the title being printed.
    QStringList MensagemPadrao;

private:
    struct Valores;  // the texts the bands show for one title
    Valores valoresDoTitulo(TRIRiTitulo& titulo);
    std::vector<int> indicesAImprimir() const;
    QImage logo(int numeroBanco);

    void LayoutBoleto(report::ReportDocument& doc);
    void BoletoCarne(report::ReportDocument& doc);
    void RLBand4(report::BandPainter& p, const Valores& v);  // delivery receipt
    void RLBand1(report::BandPainter& p, const Valores& v);  // payer's receipt
    void RLBand2(report::BandPainter& p, const Valores& v);  // compensation slip
    void RLBand3(report::BandPainter& p, const Valores& v);  // booklet slip with its stub
    void camposDoBoleto(Desenho& d, double y, const Valores& v, bool ficha);

    TRIRiBoletoFCFortes& fBoletoFC;
    int fIndice = 0;
    QImage m_logo;
    bool m_logoLido = false;
};

}  // namespace zc::boletos
