#pragma once
// The outputs of the expedition list that are not laid-out sheets: matrix labels, thermal labels and
// the courier spreadsheets.

#include "shipping/expedition/ExpeditionList.h"

#include <functional>

namespace zc::db { class Connection; }

namespace zc::shipping {

// The label models of the expedition dialog, in its order.
QStringList ModelosEtiqueta();
// The report names of the dialog's report list (an empty entry last).
QStringList ModelosRelatorio();

// Matrix labels (models 0, 1 and 3) on the raw printer; false when the printer did not open.
bool ImprimirMatricial(const QList<LinhaMalaDir>& linhas, int modelo, const QString& impressora);

// Student lines of a row's order: "Aluno: ..." and "Série: ...", and the one-line student text.
struct TextosAluno {
    QString aluno, serie, texto;
};

// Thermal labels (models 7, 8 and 10 to 13), one per row, on the label printer.
void ImprimirTermicas(const QList<LinhaMalaDir>& linhas, const QString& modelo, const QString& impEtiq,
                      const QString& pastaTrabalho, const Remetente& empresa,
                      const std::function<TextosAluno(int pedido)>& alunoDe);

// The spreadsheet model for the carrier chosen on the screen (empty name: none chosen).
QString ModeloPlanilha(const QString& nomeTransp, bool transpEscolhida);

// The NF-e access key of an order (the first 44 characters of its stored file name); empty without a
// fiscal record. The spreadsheet writes it as a text cell.
QString AchaXML(db::Connection& db, int nped);

// Writes the courier spreadsheet; throws report::ReportError when the file cannot be written.
void GravarPlanilha(db::Connection& db, const QString& modelo, const QList<LinhaMalaDir>& linhas,
                    const QList<PedidoExped>& pedidos, const QString& cnpjEmpresa, const QString& cnpjTransp,
                    const QString& arquivo);

}  // namespace zc::shipping
