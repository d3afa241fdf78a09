#pragma once
// The tax codes of an order line as members of the NF-e document model. An ICMS situation (CST) or a
// Simples Nacional situation (CSOSN) that the layout does not know gives the "empty" member, which
// stops the invoice; IPI, PIS and COFINS codes fall back to a default.

#include "fiscal/xml/FiscalCodes.h"
#include "fiscal/xml/NFeConversoes.h"

#include <QString>

namespace zc::invoicing {

using namespace zc::fiscal::xml;

// "00" .. "90" of the normal regime; anything else cstVazio.
TfscCSTIcms AchaCSTICMS(const QString& cod);
// "101" .. "900"; anything else csosnVazio.
TfscCSOSNIcms AchaCSOSN(const QString& cod);
// The layout's IPI codes; anything else "00".
TfscCstIpi AchaCSTIPI(const QString& cod);
// Books (product type "L") sent on consignment or exam (CFOP 5917-5919, 6917-6919) carry "08", and
// free samples (5910, 6910) "49", whatever the line says; then the layout's codes, anything else "01".
TfscCstPis AchaCSTPIS(const QString& cod, const QString& tpProd, const QString& cfop);
TfscCstCofins AchaCSTCOFINS(const QString& cod, const QString& tpProd, const QString& cfop);
// "1" foreign by direct import, "2" foreign bought in Brazil, anything else national.
TfscOrigemMercadoria AchaOrig(const QString& cod);

}  // namespace zc::invoicing
