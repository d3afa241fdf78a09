#pragma once
// The Correios label list of a branch: collecting the outgoing orders shipped by a service of the
// contract, the list and its marks, manual codes, the checks before printing, and what printing
// records (status 2 and, for web orders, the site status 198 with the tracking code).

#include "shipping/correios/EtiquetaCorreios.h"

#include <QList>

namespace zc::core { class AppContext; }
namespace zc::db { class Connection; }

namespace zc::shipping {

// Inserts a row for every qualifying order of the branch without one. Orders dated from `primeira`
// on when both dates are equal, else between them. Returns the rows inserted.
int IncluiEtiquetas(core::AppContext& ctx, const QString& filial, const QString& contrato, const QDate& primeira,
                    const QDate& segunda);

// The rows dated from `inicio` on; `servico` empty for every service.
QList<EtiquetaCorreios> ListaEtiquetas(db::Connection& db, const QString& filial, const QDate& inicio,
                                       const QString& servico);
// Marked rows of the branch dated from `primeira` on.
int QtdeMarcada(db::Connection& db, const QString& filial, const QDate& primeira);

void MudarStatusEtiqueta(db::Connection& db, int nped, int st);
// Marks every given row whose status is below 3; returns how many were marked.
int MarcarTodas(db::Connection& db, const QList<EtiquetaCorreios>& rows);
void GravarEtiquetaManual(db::Connection& db, int nped, const QString& codigo);
void LimparEtiqueta(db::Connection& db, int nped);
void ExcluirEtiqueta(db::Connection& db, int nped);

// Marked rows with an object code and a pre-posting (or a registered letter): what "&Etiquetas" prints.
QList<EtiquetaCorreios> EtiquetasParaImprimir(db::Connection& db, const QString& filial, const QDate& inicio,
                                              const QString& servico);
// One line per row whose recipient's postal code has fewer than 8 digits; empty when all are valid.
QString EtiquetasValidas(db::Connection& db, const QList<EtiquetaCorreios>& rows);
// After printing, in one transaction: every row done (2), and web orders at site status 198.
void ConcluirImpressao(core::AppContext& ctx, const QList<EtiquetaCorreios>& rows);
// The site status 198 with the tracking code of a web order's row (nothing when already at 198 or later).
void AlterarStatusPedido(core::AppContext& ctx, const EtiquetaCorreios& e);

}  // namespace zc::shipping
