/*
 * Sends a list of product label copies to a thermal printer by one of three paths, chosen by
 * RotaTermica: direct Argox library calls, EPL2 command files written and then sent, or the
 * adapter form. Copies fill columns 1 to 3 in turn. A partial last row is flushed explicitly.
 * Ean13DoIsbn derives the barcode text, and ApagarArquivosEtiqueta removes the numbered files
 * afterwards.
 */
#include "labels/ThermalLabels.h"

#include "core/CheckDigits.h"
#include "labels/ArgoxLibrary.h"
#include "labels/FrmRiriEtq.h"
#include "labels/RawLabelFiles.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace zc::labels {

QString Ean13DoIsbn(const QString& isbn1) {
    const QString isbn = isbn1.trimmed();
    if (isbn.size() == 13) return isbn;
    // CompleteEan13 throws std::invalid_argument on non-digit input; in that case the trimmed text
    // is kept as it is.
    try {
        return core::CompleteEan13(QStringLiteral("978") + isbn);
    } catch (const std::invalid_argument&) {
        return isbn;  // not digits: the code goes to the label as it is
    }
}

void ImprimirEtiquetasTermicas(const QList<EtiqCopia>& copias, RotaTermica rota, const QString& impressora,
                               const QString& pastaArquivos, const QString& pastaTrabalho, int& arquivoAnterior) {
    // An empty list returns before any library, file or form is opened.
    if (copias.isEmpty()) return;
    switch (rota) {
    case RotaTermica::ArgoxBiblioteca: {
        TArgoxLibrary lib(impressora, pastaTrabalho);
        int pos = 0;
        for (const EtiqCopia& c : copias) {
            // pos cycles 1, 2, 3, 1…; with 4 copies it ends at 1. Only a partial last row (pos 1
            // or 2) gets the explicit finish call.
            pos = pos % 3 + 1;
            ImprimirEtiquetaProdutoArgox(lib, pos, 142, c.TITLE, c.NBOOK);
        }
        if (pos < 3) FinalizarImpressaoArgox(lib);
        return;
    }
    case RotaTermica::Epl2Barras:
    case RotaTermica::Epl2Texto: {
        const bool barras = rota == RotaTermica::Epl2Barras;
        QStringList arquivos;
        // Each group of three copies becomes one file. With 5 copies, the second file holds copies
        // 3 and 4, and its third column gets empty strings.
        for (int i = 0; i < copias.size(); i += 3) {
            QString t[3], c[3];
            for (int k = 0; k < 3 && i + k < copias.size(); ++k) {
                const EtiqCopia& e = copias[i + k];
                t[k] = e.TITLE;
                c[k] = barras ? e.ISBN1 : e.NBOOK + QStringLiteral("    ") + e.SELLPR.toDisplay();
            }
            // The counter is raised before the file is written, so it stays raised even if that
            // write throws.
            const QString n = QString::number(++arquivoAnterior);
            arquivos << (barras ? GravarEtiquetasProdutoEPL2(pastaArquivos, t[0], c[0], t[1], c[1], t[2], c[2], n)
                                : GravarEtiquetasProdutoTextoEPL2(pastaArquivos, t[0], c[0], t[1], c[1], t[2], c[2], n));
        }
        // Files are sent only after every group has been written, so a write error means nothing
        // is printed.
        EnviarArquivosEtiqueta(arquivos, impressora);
        return;
    }
    case RotaTermica::ArgoxAdaptador:
    case RotaTermica::Bematech: {
        TFrmRiriEtq frm(impressora);
        int pos = 0;
        for (const EtiqCopia& c : copias) {
            pos = pos % 3 + 1;
            if (rota == RotaTermica::ArgoxAdaptador) frm.ImpCBArgoxP(pos, c.TITLE, c.ISBN1);
            else frm.ImpBematech3(pos, c.TITLE, c.ISBN1);
        }
        if (pos < 3) {
            frm.Imprimir();
            frm.Desativar();
        }
        return;
    }
    }
}

void ApagarArquivosEtiqueta(const QString& pasta, int ultimo) {
    const QDir dir(pasta);
    // QFile::remove simply returns false for a missing file, and an ultimo of 0 or less removes
    // nothing.
    for (int k = 1; k <= ultimo; ++k) QFile::remove(dir.filePath(QStringLiteral("ETIQ%1.TXT").arg(k)));
}

}  // namespace zc::labels
