#pragma once
// Tests made before a fiscal document is issued or a routine is opened: company data complete, final
// consumer, tax situations with tax substitution, remote sale, and the guard that keeps consignment
// routines from micro-entrepreneur (MEI) companies.

#include "core/LookupRows.h"

#include <QString>

namespace zc::core {

class AppContext;
class Interaction;

inline const QString kMsgDadosEmpresa = QStringLiteral("Estão faltando dados cadastrais ou email da Empresa\r"
                                                       "Entre em Utilitários > Parâmetros Empresa e preencha os dados");
inline const QString kMsgRotinaMei = QStringLiteral("Rotina não permitida para Empresas com regime Simples - MEI");

// True (after the message) when any of the branch's company name, address, number, district, postal
// code, municipality, state, CNPJ, state registration or e-mail is empty.
bool CheckCompanyEmailData(AppContext& ctx, Interaction& ui);

// The ICMS situations (CST and CSOSN) that carry tax substitution.
bool IsIcmsStCst(const QString& cst);

// Whether the party of the document is a final consumer: persons, foreign parties, parties abroad
// ("EX"), and companies without a state registration or exempt ("ISENT..."); a company with a
// registration only when it does not contribute or the document is an NFC-e (mode "NC").
bool IsFinalConsumer(const Party& cf, const QString& mode);

// A sale ("2" or "N") that came from the web shop (site number above 0 or channel "SITE") or by phone
// (channel beginning with "TELE").
bool IsRemoteSale(qint64 nsite, const QString& op, const QString& channel);

// True (after the message, error icon) when the company is MEI (CRT 4) and the routine's name contains
// "Csg" or "Consig".
bool BlockConsignmentForMei(AppContext& ctx, Interaction& ui, const QString& routineName);

}  // namespace zc::core
