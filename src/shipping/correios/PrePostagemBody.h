#pragma once
// The body of a pre-posting request: sender (the branch's company), recipient, service code, note,
// access key, weight and dimensions, as one line of JSON with its keys in the order the API reads.

#include "shipping/correios/EtiquetaCorreios.h"

#include <QByteArray>

namespace zc::core { class AppContext; }
namespace zc::db { class Connection; }

namespace zc::shipping {

// Parcel values as decimal texts with "." as separator: grams and centimetres.
struct MedidasPacote {
    QString peso, comprimento, largura, altura;
};

// The recipient of a label row; with cleanForApi, name, street, district and city have their
// punctuation and symbols replaced by blanks and the number keeps only its digits (party address).
DestinatarioCorreios DestinatarioDaEtiqueta(db::Connection& db, const EtiquetaCorreios& e, bool cleanForApi);

// The first 44 characters of the order's fiscal record XML name when it has exactly one; else empty.
QString ChaveNFe(db::Connection& db, int nped);

// The request body; every value is a JSON string (escaped as JSON requires).
QByteArray EtiquetaToJson(core::AppContext& ctx, const EtiquetaCorreios& e, const QString& contrato, const MedidasPacote& m);

}  // namespace zc::shipping
