#pragma once
// The simplified DANFE: one 100 x 150 mm label ("DANFE Simplificado - Etiqueta") with the access key
// and its barcode, the protocol, number, series and issue time, sender and recipient (or delivery
// place), the status marks, the item count and total and the approximate taxes. It lists no items;
// the invoicing service prints it on the label printer for the notes of online sales.

#include "fiscal/xml/NFe.h"
#include "platform/report/ReportDocument.h"

#include <QImage>
#include <QRectF>
#include <QStringList>

namespace zc::fiscal::danfe {

class TRIRiNFeDANFeRL;

struct DanfeSimplificadoView {
    QString fontePadrao;
    double margemSuperior = 30, margemInferior = 30, margemEsquerda = 23, margemDireita = 19;
    QString titulo;              // "NF-e: 000.001.234"
    QImage logo;
    QRectF areaLogo{0, 0, 88, 65};
    bool logoExpandido = false;
    QString tipoEmissao = QStringLiteral("EMISSÃO NORMAL");
    QString tpNF;
    QString linhaNumero, linhaEmissao;
    QString chaveDigitos, chaveFormatada;
    QString protocoloRotulo = QStringLiteral("Protocolo de Autorização:");
    QString protocolo;
    QStringList remetente, destinatario;
    QString marcaStatus;         // empty: no mark
    QStringList totaisRotulos, totaisValores;
    QString tributos;
    QString observacao;
};

// What the label prints for the note, by the component's settings.
DanfeSimplificadoView MontarDanfeSimplificado(const TRIRiNFeDANFeRL& danfe, const xml::TNFe& nota);
// The label's pages (one, unless a very long observation runs over).
report::ReportDocument DesenharDanfeSimplificado(const DanfeSimplificadoView& v);

}  // namespace zc::fiscal::danfe
