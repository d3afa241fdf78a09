#pragma once
// The transport part of an order that the user completes before a fiscal note is issued: carrier,
// who pays the freight, freight, insurance and other costs, volumes, weights, tracking code, the
// customer's order number and the note's additional information. The dialog edits these values;
// this service fills them from the order header, checks them and writes them back, keeping the
// note total in step with the new costs.

#include "orders/OrderTypes.h"

#include <QString>
#include <QStringList>

namespace zc::core { class AppContext; }

namespace zc::orders {

struct OrderComplementValues {
    QString TRANSP;
    int freteCtaIndex = 0;     // 0 "Emitente", 1 "Destinatário", 2 "Terceiros", 3 "Sem Frete"
    Money VLFRETE, VLSEG, VLACESS;
    int QTCOMPL = 0;
    QString ESPECIE, PESO, PLIQ, RASTREAMENTO;
    bool npedcliEnabled = false;  // only customers' orders carry the customer's order number
    QString NPEDCLI;
    QString OBSNF;
};

inline const QStringList kFreteCtaItems{QStringLiteral("Emitente"), QStringLiteral("Destinatário"),
                                        QStringLiteral("Terceiros"), QStringLiteral("Sem Frete")};
inline constexpr int kNpedcliMaxLength = 15;
inline const QString kMsgSelecioneTransp = QStringLiteral("Selecione a transportadora!");
inline const QString kMsgSoNumeros = QStringLiteral("Digite apenas números neste campo");

// The dialog's values from the header; partyKind is the main form's party kind ("CL" customer).
OrderComplementValues ComplementFromHeader(const AuxCtr& ctr, const QString& partyKind);
// Writes the values into the header: TOTALNF loses the old TOTALOUTROS and gains the new one.
void ApplyComplementToHeader(AuxCtr& ctr, const OrderComplementValues& v);

// A weight typed while the company issues NF-e must be a number with the decimal comma ("1,5");
// returns kMsgSoNumeros when it is not, empty otherwise (also for an empty text).
QString CheckComplementWeight(const QString& text, bool companyIssuesNfe);
// OK needs a carrier when a weight is given; returns kMsgSelecioneTransp or empty.
QString CheckComplementCarrier(const OrderComplementValues& v, bool carrierExists);

// EMPRESA.NFE of the session's branch.
bool CompanyIssuesNfe(core::AppContext& ctx);
// The carrier's name, empty when there is no such carrier.
QString CarrierName(core::AppContext& ctx, const QString& code);

}  // namespace zc::orders
