#pragma once
// Notes for the writer's tests: a complete NF-e of a book sale inside the state, small helpers to cut a
// group out of the written text and the official schema, parsed once for the whole run.

#include "fiscal/xml/NFe.h"
#include "fiscal/xml/NFeW.h"
#include "fiscal/xml/NFeSchemaFolder.h"
#include "fiscal/xml/XmlSchemaValidator.h"

#include <QStringList>
#include <string>

namespace nfewtest {

using namespace zc::fiscal::xml;

inline zc::Money M(double v) { return zc::Money::fromDouble(v); }

// A sale of two books inside São Paulo, regular regime, layout 4.00, every required group filled and
// the totals consistent. Model 65 gives an NFC-e to an unidentified consumer paid in cash.
TNFe NotaBase(int modelo = 55);
// A book item (CST 00 with PIS and COFINS) of the given number and value.
TDetCollectionItem ItemLivro(int nItem, double valor);
// A recipient in the United States, identified by a foreign document.
void DestinatarioNoExterior(TDest& dest);
// Placeholder signature values of the right shape (Base64), so the schema sees a signed note.
void AssinaturaFicticia(TNFe& nfe);

// A writer with a fixed offset, so the texts do not depend on the workstation's zone.
struct Escrita {
    TNFe& nfe;
    TNFeW w;
    explicit Escrita(TNFe& n) : nfe(n), w(n)
    {
        w.TimeZoneConf.ModoDeteccao = tzManual;
        w.TimeZoneConf.TimeZoneStr = QStringLiteral("-03:00");
    }
    std::string Gerar()
    {
        w.GerarXml();
        return w.Gerador().xml();
    }
    QStringList Alertas() const { return w.Gerador().ListaDeAlertas(); }
};

// The first element named tag (its start tag to its matching end tag), or "" when absent.
std::string Grupo(const std::string& xml, const std::string& tag);
// Whether some alert mentions every given piece.
bool TemAlerta(const QStringList& alertas, const QString& id, const QString& msg);

// The NF-e 4.00 schema of the official schema package.
const TXmlSchema& SchemaNFe();
// The schema's messages for a written note; empty when valid.
QStringList ValidarNoSchema(const std::string& xml);
// The same messages as one text, one per line (readable in a failed expectation).
std::string ErrosDoSchema(const std::string& xml);

}  // namespace nfewtest
