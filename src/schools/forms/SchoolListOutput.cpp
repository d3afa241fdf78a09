/*
 * Builds the printed report of one school list and drives printing, spreadsheet export and
 * spreadsheet import for the list screen. Each entry point first reads the school code from the
 * form's school lookup and stops with a warning when it is empty. Printing all lists loads each
 * list by the "nped" of every grid row, recomputes its totals and hands it to the single-list
 * preview, which skips lists with no items. File choice goes through the form's optional hook when
 * it is set, otherwise through a Qt file dialog.
 */
#include "schools/forms/SchoolListOutput.h"

#include "core/AppContext.h"
#include "core/UserMessageError.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "parties/SheetExport.h"
#include "platform/report/SheetReader.h"
#include "schools/forms/FrmLista.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>

#include <algorithm>

namespace zc::schools {

TFrmRListaEsc::TFrmRListaEsc(core::AppContext& ctx, int nped, const QString& schoolName, const QString& serie,
                             const QList<ListLine>& lines, const ListTotals& totals, const QString& obs)
    : core::TFrmModRel(ctx) {
    // Example: nped 12, school "Colégio A", serie "5º ano" gives "LISTA: 12 - Colégio A - 5º ano".
    QR().title = QStringLiteral("LISTA: %1 - %2 - %3").arg(nped).arg(schoolName, serie);
    QR().columns = {report::col(QStringLiteral("nbook"), QString::fromUtf8("Código"), 50),
                    report::col(QStringLiteral("titulo"), QString::fromUtf8("Descrição")),
                    report::col(QStringLiteral("isbn"), QStringLiteral("Cod Barras"), 80),
                    report::col(QStringLiteral("shortn"), QStringLiteral("Editora"), 55),
                    report::col(QStringLiteral("prunit"), QStringLiteral("Pr Unit"), 60).money(),
                    report::col(QStringLiteral("qtde"), QStringLiteral("Qtde"), 40).quantity(),
                    report::col(QStringLiteral("valor"), QStringLiteral("Valor"), 65).money().sum()};
    QR().summary = QStringLiteral("Total:");
    // Removed lines are dropped before sorting, so they neither print nor add to the summed
    // "valor" column.
    QList<ListLine> sorted;
    for (const ListLine& l : lines)
        if (!l.removed()) sorted << l;
    // Orders by ORIG first, then by TITULO; the stable sort keeps the incoming order of lines
    // equal in both.
    std::stable_sort(sorted.begin(), sorted.end(), [](const ListLine& a, const ListLine& b) {
        return a.ORIG() != b.ORIG() ? a.ORIG() < b.ORIG() : a.TITULO < b.TITULO;
    });
    report::RowSet rows({QStringLiteral("nbook"), QStringLiteral("titulo"), QStringLiteral("isbn"), QStringLiteral("shortn"),
                         QStringLiteral("prunit"), QStringLiteral("qtde"), QStringLiteral("valor")});
    for (const ListLine& l : sorted)
        rows.addRow(QVector<QVariant>{l.NBOOK, l.TITULO, l.ISBN, l.SHORTN, QVariant::fromValue(l.PRUNIT), l.QTDE, QVariant::fromValue(l.VALOR())});
    setRows(rows);
    // Brazilian grouping, so 1234 items prints as "1.234".
    const QString itens = QString::fromUtf8("Qtde ítens: ") + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(totals.itens);
    // The item count takes 20 points; with observations, 14 more go to the "Observações:" heading
    // and 14 to each text line. Example: obs "a\nb" has one newline, so 20 + 14 * 3 = 62.
    QR().summaryBand.height = obs.trimmed().isEmpty() ? 20 : 20 + 14 * (1 + obs.count(QLatin1Char('\n')) + 1);
    // The lambda captures by value because the band is drawn later, during preview, after this
    // constructor has returned.
    QR().summaryBand.draw = [itens, obs](report::BandPainter& p) {
        p.text(0, 2, p.width(), 14, itens);
        if (obs.trimmed().isEmpty()) return;
        p.text(0, 20, p.width(), 14, QString::fromUtf8("Observações:"));
        p.text(QRectF(0, 34, p.width(), p.height() - 34), obs, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
    };
}

void PrintSchoolList(core::AppContext& ctx, QWidget& parent, int nped, const QString& schoolName, const QString& serie,
                     const QList<ListLine>& lines, const ListTotals& totals, const QString& obs) {
    // A list with zero items opens no preview at all.
    if (totals.itens == 0) return;
    TFrmRListaEsc rel(ctx, nped, schoolName, serie, lines, totals, obs);
    rel.preview(&parent);
}

void PrintSchoolLists(core::AppContext& ctx, TFrmLista& form) {
    const QString school = form.EdtEscola->code();
    if (school.isEmpty()) {
        core::showMessage(&form, core::MsgIcon::Warning, kAtencao, QString::fromUtf8("Selecione e filtre uma escola/instituição para continuar"));
        return;
    }
    // A refusal stops before any list is loaded or shown.
    if (!core::askYesNo(&form, kAtencao, QString::fromUtf8("Você irá imprimir todas as listas desta escola. Continuar?"))) return;
    // The rows are copied from the grid, so the loop goes through the filter result as it stood
    // when the user confirmed.
    const report::RowSet rows = form.GrdListas->rows();
    for (int r = 0; r < rows.rowCount(); ++r) {
        // Only the list number comes from the grid row; series, lines and observations come from
        // the loaded list, and the school name comes from the grid's "nome" column.
        const LoadedList l = LoadList(ctx, rows.value(r, QStringLiteral("nped")).toInt());
        PrintSchoolList(ctx, form, l.header.NPED, rows.value(r, QStringLiteral("nome")).toString(), l.header.SERIE, l.lines,
                        TotalsOf(l.lines), l.header.OBS);
    }
}

void ExportSchoolSheet(core::AppContext& ctx, TFrmLista& form) {
    const QString school = form.EdtEscola->code();
    if (school.isEmpty()) {
        core::showMessage(&form, core::MsgIcon::Warning, kAtencao, QStringLiteral("Filtre uma escola pra gerar a Planilha"));
        return;
    }
    // The form's hook, when set, replaces the save dialog.
    QString path = form.escolheArquivoPlanilha
                       ? form.escolheArquivoPlanilha()
                       : QFileDialog::getSaveFileName(&form, QString(), QString(), QStringLiteral("excel (*.xlsx)"));
    if (path.isEmpty()) return;
    // Forces the .xlsx extension: "lista.xls" becomes "lista.xlsx", "lista" becomes "lista.xlsx",
    // and "lista.XLSX" stays as it is.
    if (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) {
        if (path.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive)) path.chop(4);
        path += QStringLiteral(".xlsx");
    }
    QString error;
    // All lists of the filtered school are read from the database and written in one sheet.
    if (!parties::WriteSheet(SchoolListSheet(ctx.db(), school), path, &error)) {
        core::showMessage(&form, core::MsgIcon::Critical, QStringLiteral("Erro"), QString::fromUtf8("Não foi possível gravar o arquivo."));
        return;
    }
    core::showMessage(&form, core::MsgIcon::Information, QString::fromUtf8("Exportação de Planilha"), QStringLiteral("Planilha gerada com sucesso."));
}

bool ImportSchoolList(core::AppContext& ctx, TFrmLista& form) {
    // Both values are required: the school names the owner of the new list and the trimmed series
    // text becomes its series.
    const QString school = form.EdtEscola->code(), serie = form.EdtSerie->text().trimmed();
    if (school.isEmpty() || serie.isEmpty()) {
        core::showMessage(&form, core::MsgIcon::Warning, kAtencao, QString::fromUtf8("Selecione a escola e a Série/Ano para continuar"));
        return false;
    }
    const QString path = form.escolheArquivoImportacao
                             ? form.escolheArquivoImportacao()
                             : QFileDialog::getOpenFileName(&form, QString::fromUtf8("Importação de Arquivo com Lista de Preço"), QString(),
                                                            QStringLiteral("Planilhas (*.xlsx *.xls)"));
    if (path.isEmpty()) return false;
    try {
        // Only the sheet named "DADOS" is read; an unreadable file or sheet raises SheetReadError
        // and shows the invalid-sheet message.
        const report::SheetTable sheet = report::ReadSheetTable(path, QStringLiteral("DADOS"));
        const int nped = ImportSchoolListSheet(ctx, sheet, school, serie);
        // The new list alone is shown and opened.
        form.EdtLista->setText(QString::number(nped));
        return true;
    } catch (const report::SheetReadError&) {
        core::showMessage(&form, core::MsgIcon::Warning, kAtencao, kMsgPlanilhaInvalida);
    } catch (const core::UserMessageError& e) {
        core::showMessage(&form, core::MsgIcon::Warning, kAtencao, e.message());
    }
    return false;
}

}  // namespace zc::schools
