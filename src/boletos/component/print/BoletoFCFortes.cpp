/*
 * Imprimir builds the report with TRIRiBoletoFCFortesFr and sends it where Filtro points. The
 * targets are the preview or a printer, a PDF written by the report layer, an HTML page holding
 * every page as an embedded PNG, or one JPG per page. Pictures are rendered at 150 dpi from layout
 * units of 96 per inch. Files go through QSaveFile, so a failed write does not replace the target.
 * Report errors become ERIRiBoletoException. The stream overload lets the base class run first and
 * then, only for fiPDF, writes the PDF to a temporary folder and copies its bytes into the stream.
 */
#include "boletos/component/print/BoletoFCFortes.h"

#include "boletos/component/Boleto.h"
#include "boletos/component/BoletoException.h"
#include "boletos/component/print/BoletoFCFortesFr.h"
#include "core/forms/FrmPreview.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportOutput.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QTemporaryDir>

namespace zc::boletos {

namespace {

// A page drawn on a picture, white behind it.
QImage imagemDaPagina(const report::ReportDocument& doc, int pagina, double dpi) {
    // Layout units are 96 per inch, so the size is scaled by dpi / 96. A page 793.7 units wide at
    // 150 dpi gives int(1240.2) = 1240 pixels.
    QImage img(int(doc.pageSize.width() * dpi / 96.0), int(doc.pageSize.height() * dpi / 96.0),
               QImage::Format_RGB32);
    // A new RGB32 image has undefined contents, so it is filled white first. Any area the page
    // does not paint then shows white in the PNG or JPG.
    img.fill(Qt::white);
    QPainter p(&img);
    doc.renderPage(p, pagina, QRectF(0, 0, img.width(), img.height()));
    return img;
}

void gravar(const QString& caminho, const QByteArray& bytes) {
    QSaveFile f(caminho);
    // A failure at open, a short write or a failed commit each throws. Only commit puts the bytes
    // in place, so a file already at the path is kept when a step fails.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw ERIRiBoletoException(
            QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(caminho, f.errorString()));
}

// The report layer's failures become the component's, so the slip screen shows one kind.
template <typename F>
void comoErroDoBoleto(F&& f) {
    // Only ReportError is converted here; any other exception passes through unchanged.
    try {
        f();
    } catch (const report::ReportError& e) {
        throw ERIRiBoletoException(e.message());
    }
}

}  // namespace

void TRIRiBoletoFCFortes::CarregaLogo(QImage& PictureLogo, int NumeroBanco) {
    // When the callback is set, it alone decides the logo, even if it leaves PictureLogo empty;
    // the logo file is not read.
    if (OnObterLogo) {
        OnObterLogo(PictureLogo, NumeroBanco);
        return;
    }
    const QString arquivo = ArquivoLogo();
    // A missing file, or an image that fails to load, leaves PictureLogo as it was.
    if (QFileInfo::exists(arquivo)) {
        QImage img;
        if (img.load(arquivo)) PictureLogo = img;
    }
}

void TRIRiBoletoFCFortes::mostrarPreview(const report::ReportDocument& doc, const QString& titulo) {
    // The preview runs modally and gets the component's printer name, so printing from the preview
    // uses the same printer.
    core::TFrmPreview pv(doc);
    pv.TituloRelatorio = titulo;
    pv.setWindowTitle(titulo);
    pv.setPrinterName(PrinterName());
    pv.exec();
}

void TRIRiBoletoFCFortes::enviarParaImpressora(const report::ReportDocument& doc, QPrinter& printer) {
    comoErroDoBoleto([&] { report::printDocument(doc, printer); });
}

void TRIRiBoletoFCFortes::imprimirNaImpressora(const report::ReportDocument& doc, const QString& titulo) {
    // Qt would quietly fall back to another printer for a name that is not installed.
    if (!PrinterName().isEmpty() && QPrinterInfo::printerInfo(PrinterName()).isNull())
        throw ERIRiBoletoException(QStringLiteral("Impressora \"%1\" não encontrada.").arg(PrinterName()));
    QPrinter printer(QPrinter::HighResolution);
    if (!PrinterName().isEmpty()) printer.setPrinterName(PrinterName());
    // At least one copy is printed, even when NumCopias is zero or negative.
    printer.setCopyCount(qMax(1, NumCopias()));
    printer.setDocName(titulo);
    if (MostrarSetup()) {
        QPrintDialog dialogo(&printer);
        // Cancelling the dialog prints nothing and raises no error.
        if (dialogo.exec() != QDialog::Accepted) return;
    }
    enviarParaImpressora(doc, printer);
}

void TRIRiBoletoFCFortes::Imprimir() {
    verificarImpressao();
    TRIRiBoletoFCFortesFr fr(*this);
    // The document is built once, and the branch below sends it to a single target.
    const report::ReportDocument doc = fr.Preparar();
    const QString titulo = doc.title;
    switch (Filtro()) {
    case fiNenhum:
        // Under fiNenhum the preview takes the place of printing; the printer path runs only when
        // MostrarPreview is off.
        if (MostrarPreview())
            mostrarPreview(doc, titulo);
        else
            imprimirNaImpressora(doc, titulo);
        break;
    // NomeArquivo is the PDF's full path.
    case fiPDF: comoErroDoBoleto([&] { report::writePdf(doc, NomeArquivo()); }); break;
    case fiHTML: {
        // Each page as a picture inside the page, so the HTML shows the slip as printed.
        QByteArray html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" +
                          titulo.toHtmlEscaped().toUtf8() + "</title></head><body>\n";
        for (int i = 0; i < doc.pageCount(); ++i) {
            QByteArray png;
            QBuffer buf(&png);
            buf.open(QIODevice::WriteOnly);
            imagemDaPagina(doc, i, 150).save(&buf, "PNG");
            // Each picture is shown 210 mm wide, the width of an A4 sheet, whatever the page size.
            // The PNG is inlined as a base64 data URL, so the HTML file needs no companion files.
            html += "<div><img style=\"width:210mm\" alt=\"Página " + QByteArray::number(i + 1) +
                    "\" src=\"data:image/png;base64," + png.toBase64() + "\"></div>\n";
        }
        html += "</body></html>\n";
        gravar(NomeArquivo(), html);
        break;
    }
    case fiJPG: {
        // One picture per page: the first under the name, the others numbered after it.
        const QString nome = NomeArquivo();
        const QFileInfo fi(nome);
        for (int i = 0; i < doc.pageCount(); ++i) {
            // "boleto.jpg" with three pages gives "boleto.jpg", "./boleto_2.jpg" and
            // "./boleto_3.jpg"; the suffix is taken from the given name.
            const QString caminho =
                i == 0 ? nome : fi.path() + u'/' + fi.completeBaseName() + QStringLiteral("_%1.").arg(i + 1) + fi.suffix();
            QByteArray jpg;
            QBuffer buf(&jpg);
            buf.open(QIODevice::WriteOnly);
            // JPG quality 90 out of 100.
            imagemDaPagina(doc, i, 150).save(&buf, "JPG", 90);
            gravar(caminho, jpg);
        }
        break;
    }
    }
}

void TRIRiBoletoFCFortes::Imprimir(QIODevice* AStream) {
    // The base class runs for every Filtro; only fiPDF goes on to write into the stream.
    TRIRiBoletoFCClass::Imprimir(AStream);
    if (Filtro() != fiPDF) return;
    TRIRiBoletoFCFortesFr fr(*this);
    const report::ReportDocument doc = fr.Preparar();
    // The folder and the PDF in it are removed when pasta goes out of scope, after the bytes have
    // been copied.
    QTemporaryDir pasta;
    if (!pasta.isValid()) throw ERIRiBoletoException(QStringLiteral("Pasta temporária indisponível para o PDF."));
    const QString arquivo = pasta.filePath(QStringLiteral("boleto.pdf"));
    comoErroDoBoleto([&] { report::writePdf(doc, arquivo); });
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) throw ERIRiBoletoException(QStringLiteral("Falha ao ler o PDF gerado."));
    const QByteArray bytes = f.readAll();
    // A short write to the stream throws with the device's own error text.
    if (AStream->write(bytes) != bytes.size())
        throw ERIRiBoletoException(QStringLiteral("Não foi possível gravar o PDF: %1").arg(AStream->errorString()));
}

}  // namespace zc::boletos
