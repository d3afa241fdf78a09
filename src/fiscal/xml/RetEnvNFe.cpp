/*
 * Reads the retEnviNFe group out of the reply text in Leitor.Arquivo into the batch status fields
 * and the receipt, returning false instead of raising.
 */
#include "fiscal/xml/RetEnvNFe.h"

#include <exception>

namespace zc::fiscal::xml {

bool TretEnvNFe::LerXml()
{
    try {
        // The search starts from the whole reply text, whatever group an earlier read left in
        // Grupo.
        Leitor.Grupo = Leitor.Arquivo;
        if (Leitor.rExtrai(1, QStringLiteral("retEnviNFe")).isEmpty()) return false;
        bool ok = false;
        versao = Leitor.rAtributo(QStringLiteral("versao"), QStringLiteral("retEnviNFe")).toString();
        tpAmb = StrToTipoAmbiente(ok, Leitor.rStr(QStringLiteral("tpAmb")));
        verAplic = Leitor.rStr(QStringLiteral("verAplic"));
        cStat = Leitor.rInt(QStringLiteral("cStat"));
        xMotivo = Leitor.rStr(QStringLiteral("xMotivo"));
        cUF = Leitor.rInt(QStringLiteral("cUF"));
        // The receipt fields are found anywhere in the group, inside infRec as the layout has them.
        infRec.nRec = Leitor.rStr(QStringLiteral("nRec"));
        infRec.dhRecbto = Leitor.rDatHor(QStringLiteral("dhRecbto"));
        infRec.tMed = Leitor.rInt(QStringLiteral("tMed"));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace zc::fiscal::xml
