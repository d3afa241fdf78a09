#pragma once
// The base of the writers that build a fiscal message as a document tree (the NF-e event request):
// one field at a time, formatted by its type, checked for size and presence, with every broken rule
// kept as an alert in the pattern of the text generator. Nothing here raises for bad data. Beside it,
// the routines the readers of the tax authority's replies use on a parsed document.

#include "fiscal/xml/FiscalCodes.h"
#include "fiscal/xml/RIRiXmlDocument.h"
#include "fiscal/xml/Signature.h"

#include <QStringList>
#include <QVariant>
#include <memory>

namespace zc::fiscal::xml {

enum TRIRiXmlFieldType : uint8_t {
    ftText, ftInteger, ftInt64, ftDate, ftDateTime, ftDigits, ftDec2, ftDec3, ftDec4, ftDec5, ftDec6, ftDec7, ftDec8,
    ftDec10, ftTime, ftDateDigits, ftTimeDigits, ftDateDMY, ftBoolean, ftRawText, ftPaddedText, ftDateMDY
};

struct TRIRiXmlWriterOptions {
    char DecimalChar = '.';
    bool SomenteValidar = false;   // check and alert, build nothing
    bool RetirarEspacos = true;
    bool RetirarAcentos = true;
    bool IdentarXML = false;       // carried for the concrete writers
    bool SuprimirDecimais = false;
    QString FormatoAlerta = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
    QString QuebraLinha = QStringLiteral(";");
};

class TRIRiXmlWriter {
public:
    TRIRiXmlWriter();
    virtual ~TRIRiXmlWriter() = default;
    TRIRiXmlWriter(const TRIRiXmlWriter&) = delete;
    TRIRiXmlWriter& operator=(const TRIRiXmlWriter&) = delete;

    QStringList ListaDeAlertas;
    QString PrefixoPadrao;  // put before the name of every element the writer creates
    TRIRiXmlDocument& Document() { return *m_document; }
    TRIRiXmlWriterOptions& Opcoes() { return m_opcoes; }

    virtual std::unique_ptr<TRIRiXmlNode> CreateElement(const QString& name, const QString& ns = QString(),
                                                        const QString& prefix = QString());
    // One field: the element (unattached, for the caller to append) or null when nothing is written.
    virtual std::unique_ptr<TRIRiXmlNode> AddNode(TRIRiXmlFieldType type, const QString& ID, const QString& TAG, int min,
                                                  int max, int occurrence, const QVariant& value,
                                                  const QString& description = QString(), bool ParseTextoXML = true,
                                                  const QString& attribute = QString());
    std::unique_ptr<TRIRiXmlNode> AddFieldCNPJCPF(const QString& IDCNPJ, const QString& IDCPF, const QString& document,
                                                  int occurrence, bool fillZeros);
    void AddAlert(const QString& ID, const QString& TAG, const QString& description, const QString& message);
    // The XML-DSig Signature element of a signature record, unattached.
    std::unique_ptr<TRIRiXmlNode> WriteSignature(const TSignature& signature);
    virtual QString ObterNomeArquivo() const { return QString(); }
    virtual bool GerarXml() = 0;

private:
    std::unique_ptr<TRIRiXmlDocument> m_document;
    TRIRiXmlWriterOptions m_opcoes;
};

// Reading replies. A missing node reads as empty, 0, false or the null date.
QVariant XmlNodeContent(const TRIRiXmlNode* node, TRIRiXmlFieldType type);
QString XmlAttributeContent(const TRIRiXmlAttribute* attribute);
// The CNPJ child's content, or the CPF child's when that is blank.
QString XmlNodeCNPJCPF(const TRIRiXmlNode* node);
void XmlReadSignature(const TRIRiXmlNode* signatureNode, TSignature& signature);
QString RIRiTipoAmbienteToStr(TfscTipoAmbiente value);
TfscTipoAmbiente StrToRIRiTipoAmbiente(bool& ok, const QString& text);
// "True" for "true" in any case, "False" for anything else.
QString NormalizeBoolText(const QString& text);

}  // namespace zc::fiscal::xml
