#pragma once
// The authorised XML of one of the company's own NF-e, as downloaded from the tax authority's site,
// attached to the order it belongs to: the file goes to the notes' month folder, the note is marked
// authorised with its protocol and key (its nfiscal row created when the order never had one), and
// the order takes the note's date, number and series. Notes of other issuers are refused.

#include "platform/types/Money.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace zc::core { class AppContext; }

namespace zc::invoicing {

// The values of the chosen file.
struct TNotaXmlSefaz {
    QString chave, protocolo, cfop, natOp, destCnpj, destNome, emitCnpj, emitNome, serie;
    int numero = 0;
    QDateTime emissao;
    Money total, vBC, vICMS, vBCST, vST, vIPI, vFrete, vSeg, vOutro;
};

// A party of the recipient's kind ("CL", "FF", "FI").
struct TParteXmlSefaz {
    QString codigo, tipo, nome, cgc, estado;
};

// The note recorded for the file's number and series for one of the parties.
struct TNotaRegistrada {
    int nped = 0, nf = 0, statusnf = 0;
    QString serie, es, natop, tipocf, cliforn;
    QDate dtemissao;
    Money vlcontabil;
};

// Reads the file; nothing and `erro` set when it is no NF-e, has no authorisation protocol, or was
// issued by another company than the branch's.
std::optional<TNotaXmlSefaz> LerXmlSefaz(core::AppContext& ctx, const QString& arquivo, QString& erro);
// Parties by CNPJ/CPF (either stored form) or by code, of the kind's type; "C", "F", "X" for "CL", "FF", "FI".
QList<TParteXmlSefaz> PartesXmlSefaz(core::AppContext& ctx, const QString& tipoCF, const QString& cnpj, const QString& codigo = {});
std::optional<TNotaRegistrada> NotaRegistradaXmlSefaz(core::AppContext& ctx, const TNotaXmlSefaz& n, const QList<TParteXmlSefaz>& partes);
// "autorizada", "não Autorizada", "cancelada".
QString StatusNFXmlSefaz(int statusnf, const QString& es);
// The month folder of the key under the branch's NF-e folder ("…/20yymm").
QString PastaXmlSefaz(core::AppContext& ctx, const QString& chave);
// Copies the file and records it: the stored note (statusnf above 0, or 0 when replacing) or a new
// row for order nped; then the order. The copy comes first: when it fails nothing is recorded.
// False with `erro` on failure (nothing written).
bool ImportarXmlSefaz(core::AppContext& ctx, const TNotaXmlSefaz& n, const QString& arquivo, int nped,
                      const std::optional<TNotaRegistrada>& registrada, QString& erro);

}  // namespace zc::invoicing
