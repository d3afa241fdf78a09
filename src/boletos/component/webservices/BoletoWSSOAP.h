#pragma once
// SOAP bank clients: the writer base builds the data message (an XML fragment), wraps it in the
// bank's envelope and posts it with its SOAP action; the reader base hands the decoded answer to the
// bank's reader.

#include "boletos/component/webservices/BoletoWS.h"

#include <QXmlStreamWriter>

namespace zc::boletos {

// The text of the first element named tag (any prefix, any case), XML-decoded and trimmed; empty
// when there is none.
QString LerTagXML(const QString& xml, const QString& tag);

class TBoletoWSSOAP : public TBoletoWSClass {
public:
    explicit TBoletoWSSOAP(TBoletoWS& ABoletoWS);
    const char* ClassName() const override { return "TBoletoWSSOAP"; }

    QString GerarRemessa() override;
    bool Enviar() override;

protected:
    virtual void DefinirEnvelopeSoap();
    virtual void DefinirURL();
    virtual void DefinirServicoEAction();
    virtual void DefinirContentType();
    virtual void DefinirMimeType();
    virtual void DefinirRootElement();
    virtual void DefinirAuthorization();
    virtual void GerarHeader();
    virtual void GerarDados();
    virtual QString DefinirNamespaces();

    TRetornoEnvioClass& Leitor() { return *FBoletoWS.RetornoBanco(); }
    // Writes one text element, escaped.
    void Campo(const QString& nome, const QString& valor) { m_xml.writeTextElement(nome, valor); }
    QXmlStreamWriter& Gerador() { return m_xml; }

    QString FPSoapVersion = QStringLiteral("soapenv");
    QString FPSoapEnvelopeAtributtes, FPEnvelopeSoap, FPURL, FPVersaoServico, FPServico;
    QString FPSoapAction = QStringLiteral("INCLUI_BOLETO");
    QString FPContentType = QStringLiteral("text/xml; charset=utf-8");
    QString FPMimeType = QStringLiteral("text/xml");
    QString FPRootElement, FPCloseRootElement, FPAuthorization;

private:
    void ExecutarEnvio();
    QString m_xmlTexto;
    QXmlStreamWriter m_xml{&m_xmlTexto};
    int m_status = 0;
};

class TRetornoEnvioSOAP : public TRetornoEnvioClass {
public:
    using TRetornoEnvioClass::TRetornoEnvioClass;
    const char* ClassName() const override { return "TRetornoEnvioSOAP"; }
    bool RetornoEnvio(int AIndex) override;
};

}  // namespace zc::boletos
