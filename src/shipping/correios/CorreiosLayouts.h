#pragma once
// The Correios shipping labels (10 x 15 cm one per page, or two columns on A4) and the posting list
// handed over with the parcels, laid out from the label rows as the label screen leaves them.

#include "platform/report/ReportDocument.h"
#include "shipping/correios/EtiquetaCorreios.h"

#include <QDateTime>
#include <QList>

namespace zc::db { class Connection; }

namespace zc::shipping {

struct DadosContratoEtiqueta {
    QString Contrato, Cartao, Sufixo;
    QString timbre;   // letterhead picture file; empty or unreadable: no logo
};

// The branch's company as the labels print it.
struct RemetenteCorreios {
    QString nome, endereco, num, complemento, bairro, cidade, estado, cep;
};
RemetenteCorreios LerRemetenteCorreios(db::Connection& db, const QString& filial);

// The postal-code validator: 10 minus the last digit of the sum of the eight digits ("10" when it ends in 0).
QString DVCep(const QString& cep);

// The Data Matrix text of a label.
QString TextoDataMatrix(const RemetenteCorreios& rem, const DestinatarioCorreios& dest, const EtiquetaCorreios& e,
                        const QString& cartao, const QString& codigoServico);

report::ReportDocument GerarEtiquetasCorreios(db::Connection& db, const QList<EtiquetaCorreios>& rows,
                                              const DadosContratoEtiqueta& dados, bool duasColunas);
report::ReportDocument GerarPLPCorreios(db::Connection& db, const QString& filial, const QList<EtiquetaCorreios>& rows,
                                        const QDateTime& geracao);

}  // namespace zc::shipping
