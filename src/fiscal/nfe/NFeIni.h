#pragma once
// The INI text form of a note: one section per document group or list entry, one key per field,
// for outside callers that drive the NF-e component with INI texts. LerNFeIni fills a document
// model from such a text (older key names accepted), GerarNFeIniTexto writes a model back.

#include "fiscal/xml/NFe.h"

#include <QString>

namespace zc::fiscal::nfe {

class TConfiguracoesNFe;

// What the reader takes from the component's settings when the text does not say.
struct PadroesIniNFe {
    double versao = 4.00;
    xml::TfscTipoAmbiente tpAmb = xml::taHomologacao;
    xml::TfscTipoEmissao tpEmis = xml::teNormal;
};

// The INI text of AIniString, or of the file it names: raises ERIRiNFeException with
// "String INI informada não é válida." or "Arquivo: <name> não encontrado.".
QString CarregarTextoIni(const QString& AIniString);

// Reads the text into the model: groups overwritten, list entries appended. A value that cannot be
// read (a date, a strict number) raises ERIRiNFeException naming the section and the key, and then
// the model is left exactly as it was.
void LerNFeIni(const QString& texto, xml::TNFe& nota, const PadroesIniNFe& padroes);

// The model as INI text, CR LF lines. The caller checks the access key first.
QString GerarNFeIniTexto(const xml::TNFe& nota);

}  // namespace zc::fiscal::nfe
