#pragma once
// The address, box and recipient label layouts printed on ordinary printers, and the delivery note and
// hand-over lists of the expedition, laid out from the expedition list (one band per row).

#include "platform/report/ReportDocument.h"
#include "shipping/expedition/ExpeditionList.h"

#include <QImage>

namespace zc::shipping {

enum class LayoutEtiqueta {
    EtiqCx1,       // half page, captions set by the caller (one band per row)
    EtiqCx,        // half page with sender
    EtiqCx2,       // third of a page, without sender
    EtiqDest,      // recipient 100 x 150 mm with barcodes
    EtiqDest2,     // recipient 100 x 75 mm with barcodes
    RExped2,       // two-column address sheet
    Pimaco6183,    // two-column sheet with carrier, tracking, order, invoice and value
    Garvesto,      // one-column 142 mm sheet
    Pellinor       // A4 two columns: seller, party, instalments due
};

// Sender lines of the half-page box labels; for EtiqCx1 also the recipient captions.
struct LegendasCaixa {
    QString nome, endereco, cepCidUf;              // sender
    QString destNome, destEndereco, destCepCidUf;  // recipient (EtiqCx1)
    QString nfiscal = QStringLiteral(" ");         // EtiqCx1: "NF: ..." or a single blank
};

report::ReportDocument GerarEtiquetas(LayoutEtiqueta layout, const QList<LinhaMalaDir>& linhas, const QString& titulo,
                                      const LegendasCaixa& legendas = {});

// Delivery note: one framed band per row, two per page.
report::ReportDocument GerarMinuta(const QList<LinhaMalaDir>& linhas, const Remetente& empresa, const QImage& logo);
// Carrier hand-over list.
report::ReportDocument GerarRelTransp(const QList<LinhaMalaDir>& linhas, const QString& titulo, const QString& transp);
// School hand-over list; the rows are printed by class and then by pupil name.
report::ReportDocument GerarRelEscola(QList<LinhaMalaDir> linhas, const QString& titulo);

}  // namespace zc::shipping
