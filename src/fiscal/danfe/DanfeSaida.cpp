/*
 * Turns prepared report pages into PDF output and merges documents into one job. AjustarArquivoPDF
 * checks the destination and makes a path for it. The file form of GravarPDF writes through
 * report::writePdf and turns its ReportError into the fiscal exception. The stream form writes a
 * temporary file with that path and copies its bytes into the stream. AnexarPaginas concatenates
 * documents and renumbers their picture references.
 */
#include "fiscal/danfe/DanfeSaida.h"

#include "fiscal/nfe/RIRiNFe.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportOutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace zc::fiscal::danfe {

QString AjustarArquivoPDF(const QString& arquivo) {
    QString nome = arquivo.trimmed();
    if (nome.isEmpty()) throw nfe::ERIRiNFeException(QStringLiteral("Erro ao gerar PDF. Arquivo não informado"));
    // Only '/' counts as a folder separator here.
    const qsizetype barra = nome.lastIndexOf(u'/');
    if (barra < 0) {
        // Without an application instance, the current directory is used instead of the program's
        // folder.
        const QString pasta = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
        return pasta + u'/' + nome;
    }
    const QString pasta = nome.left(barra);
    // For a name such as "/x.pdf" the folder part is empty, so nothing is created.
    if (!pasta.isEmpty() && !QDir().mkpath(pasta))
        throw nfe::ERIRiNFeException(QStringLiteral("Erro ao gerar PDF. Diretório: %1 não pode ser criado").arg(pasta));
    return nome;
}

void GravarPDF(const report::ReportDocument& doc, const QString& arquivo) {
    const QString nome = AjustarArquivoPDF(arquivo);
    try {
        report::writePdf(doc, nome);
    } catch (const report::ReportError& e) {
        // Report errors reach callers as the fiscal exception, carrying the same message.
        throw nfe::ERIRiNFeException(e.message());
    }
}

void GravarPDF(const report::ReportDocument& doc, QIODevice* stream) {
    if (!stream) throw nfe::ERIRiNFeException(QStringLiteral("AStream precisa estar definido"));
    // The temporary folder and the PDF in it are removed when this scope ends.
    QTemporaryDir pasta;
    if (!pasta.isValid()) throw nfe::ERIRiNFeException(QStringLiteral("Pasta temporária indisponível para o PDF."));
    const QString arquivo = pasta.filePath(QStringLiteral("danfe.pdf"));
    GravarPDF(doc, arquivo);
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) throw nfe::ERIRiNFeException(QStringLiteral("Falha ao ler o PDF gerado."));
    const QByteArray bytes = f.readAll();
    // A short write counts as failure and reports the device's error string.
    if (stream->write(bytes) != bytes.size())
        throw nfe::ERIRiNFeException(QStringLiteral("Não foi possível gravar o PDF: %1").arg(stream->errorString()));
}

void AnexarPaginas(report::ReportDocument& destino, const report::ReportDocument& origem) {
    // Only the first document appended into an empty destination sets its title, orientation and
    // page size.
    if (destino.pages.empty()) {
        destino.title = origem.title;
        destino.landscape = origem.landscape;
        destino.pageSize = origem.pageSize;
    }
    // Image items index into the images vector, so the appended ones are shifted. For example, if
    // the destination holds 2 images, index 0 in the source becomes 2.
    const int base = int(destino.images.size());
    destino.images.insert(destino.images.end(), origem.images.begin(), origem.images.end());
    // Each page is copied by value, so the source document is left unchanged.
    for (auto pagina : origem.pages) {
        for (report::DrawItem& it : pagina)
            if (it.kind == report::DrawItem::Kind::Image) it.image += base;
        destino.pages.push_back(std::move(pagina));
    }
}

}  // namespace zc::fiscal::danfe
