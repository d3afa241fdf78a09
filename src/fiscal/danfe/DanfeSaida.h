#pragma once
// Where the pages of a fiscal print go: a PDF file or stream (the folder created first), the preview
// or the printer, with the component's printer, copies and dialog settings for that one job.

#include "platform/report/ReportDocument.h"

#include <QIODevice>

namespace zc::fiscal::danfe {

// The PDF destination checked and prepared: an empty name raises "Erro ao gerar PDF. Arquivo não
// informado"; a bare name goes to the program's folder; a missing folder is created (all parents),
// and one that cannot be raises "Erro ao gerar PDF. Diretório: <folder> não pode ser criado".
QString AjustarArquivoPDF(const QString& arquivo);
// Writes the pages; the file is replaced only when it was written whole.
void GravarPDF(const report::ReportDocument& doc, const QString& arquivo);
void GravarPDF(const report::ReportDocument& doc, QIODevice* stream);
// Appends the pages (and pictures) of one document to another, for one job of several notes.
void AnexarPaginas(report::ReportDocument& destino, const report::ReportDocument& origem);

}  // namespace zc::fiscal::danfe
