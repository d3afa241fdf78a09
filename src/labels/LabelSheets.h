#pragma once
// Product labels on sheets of sticky labels for laser and inkjet printers: the labels fill the sheet
// row by row, in list order, as a laid-out document that previews, prints and exports like a report.

#include "platform/report/ReportDocument.h"
#include "platform/types/Money.h"

#include <QList>
#include <QString>

namespace zc::labels {

// One label of a sheet. An empty label (no code) keeps its place on the sheet.
struct EtiquetaFolha {
    QString CODIGO, ISBN, TITULO, MOEDA, AUTOR;
    Money PRECO;
};

enum class FolhaEtiquetas {
    Pimaco6087,    // US Letter, 4 across, 43.7 x 12.7 mm: title, author, EAN-13, price
    Caixa2,        // A4, 2 across, 88.4 x 31.8 mm: title, EAN-13, price, code
    A4Cinco,       // A4, 5 across, 38.1 x 21.2 mm: code, ISBN, title, currency, price
    Colacril150    // 150 mm wide, 5 across, 28.6 x 15.1 mm: code, ISBN, title, currency, price
};

report::ReportDocument GerarFolhaEtiquetas(FolhaEtiquetas folha, const QList<EtiquetaFolha>& etiquetas,
                                           const QString& titulo);

// The bars of an EAN-13 as filled rectangles inside the area; nothing when the code cannot be drawn.
void DesenharEan13(std::vector<report::DrawItem>& itens, const QRectF& area, const QString& codigo);
// The bars of a Code 128 of the text inside the area; nothing for an empty text.
void DesenharCode128(std::vector<report::DrawItem>& itens, const QRectF& area, const QString& codigo);
// A Data Matrix of the text inside the area (square); nothing for an empty text.
void DesenharDataMatrix(std::vector<report::DrawItem>& itens, const QRectF& area, const QString& texto);

}  // namespace zc::labels
