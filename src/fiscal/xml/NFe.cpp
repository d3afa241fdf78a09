/*
 * Fills a TNFe by placing the XML text in an NF-e reader bound to it.
 */
#include "fiscal/xml/NFe.h"

#include "fiscal/xml/NFeR.h"

namespace zc::fiscal::xml {

void TNFe::SetXMLString(const QString& AValue)
{
    TNFeR leitor(*this);
    leitor.Leitor().Arquivo = AValue;
    leitor.LerXml();
}

}  // namespace zc::fiscal::xml
