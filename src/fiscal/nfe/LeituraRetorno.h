#pragma once
// Small readers shared by the readers of the tax authority's replies that walk a parsed document:
// a child element by local name (any namespace prefix) and its content converted by field type.

#include "fiscal/xml/RIRiXmlDocument.h"
#include "fiscal/xml/RIRiXmlWriter.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace zc::fiscal::nfe {

inline const xml::TRIRiXmlNode* FilhoRet(const xml::TRIRiXmlNode* n, const char* nome)
{
    return n ? n->Childrens().FindAnyNs(QLatin1String(nome)) : nullptr;
}
inline QString TextoRet(const xml::TRIRiXmlNode* n, const char* nome)
{
    return xml::XmlNodeContent(FilhoRet(n, nome), xml::ftText).toString();
}
inline int InteiroRet(const xml::TRIRiXmlNode* n, const char* nome)
{
    return xml::XmlNodeContent(FilhoRet(n, nome), xml::ftInteger).toInt();
}
inline QDateTime DataHoraRet(const xml::TRIRiXmlNode* n, const char* nome)
{
    return xml::XmlNodeContent(FilhoRet(n, nome), xml::ftDateTime).toDateTime();
}
inline QDate DataRet(const xml::TRIRiXmlNode* n, const char* nome)
{
    return xml::XmlNodeContent(FilhoRet(n, nome), xml::ftDate).toDate();
}
inline QString AtributoRet(const xml::TRIRiXmlNode* n, const char* nome)
{
    return n ? xml::XmlAttributeContent(n->Attributes().Items(QLatin1String(nome))) : QString();
}

}  // namespace zc::fiscal::nfe
