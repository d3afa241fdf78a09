#pragma once
// Product labels on thermal label printers, three across: every copy is one label, the columns run
// 1, 2, 3 over the whole list, and a last row of one or two labels is printed as it is.

#include "platform/types/Money.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zc::labels {

// One label: the product's code, title, EAN-13 and sale price.
struct EtiqCopia {
    QString NBOOK, TITLE, ISBN1;
    Money SELLPR;
};

enum class RotaTermica {
    ArgoxBiblioteca,  // the Argox library calls, code as the barcode
    ArgoxAdaptador,   // the label adapter, PPLA strip
    Epl2Barras,       // EPL2 command files with barcodes
    Epl2Texto,        // EPL2 command files with title and code and price
    Bematech          // the label adapter, EPL2 strip
};

// The EAN-13 of a product's isbn1: unchanged with 13 characters, else "978" + isbn1 completed with its
// check digit.
QString Ean13DoIsbn(const QString& isbn1);

// Prints the copies on the printer (a CUPS queue, a device or a port name). The EPL2 routes write
// their command files into the folder, numbered from arquivoAnterior + 1, and raise it to the last
// number written. Printer failures raise core::UserMessageError.
void ImprimirEtiquetasTermicas(const QList<EtiqCopia>& copias, RotaTermica rota, const QString& impressora,
                               const QString& pastaArquivos, const QString& pastaTrabalho, int& arquivoAnterior);

// Removes the command files ETIQ1.TXT to ETIQ<ultimo>.TXT of the folder.
void ApagarArquivosEtiqueta(const QString& pasta, int ultimo);

}  // namespace zc::labels
