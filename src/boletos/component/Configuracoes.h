#pragma once
// Settings of the slip component. The web-service part carries only what the bank layouts read so
// far (the service version); the sending layer adds its TLS, environment and log settings.

#include <QString>

namespace zc::boletos {

class TRIRiWebService {
public:
    // Version of the bank's service; Santander prints its slip number without check digit for "V1".
    const QString& VersaoDF() const { return m_versaoDF; }
    void setVersaoDF(const QString& v) { m_versaoDF = v; }

private:
    QString m_versaoDF = QStringLiteral("1.2");
};

class TConfiguracoes {
public:
    TRIRiWebService& WebService() { return m_webService; }
    const TRIRiWebService& WebService() const { return m_webService; }

private:
    TRIRiWebService m_webService;
};

}  // namespace zc::boletos
