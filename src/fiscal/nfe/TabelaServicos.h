#pragma once
// The service-address table of the tax-authority web services: an INI text with one section per
// model, state (or authoriser) and environment ("NFe_SP_P", "NFCe_SVRS_H"), keys named service "_"
// version whose values are the endpoints, "Usar" to redirect a state to the authoriser that serves it,
// and "WSDL"/"SoapAction" naming sections that hold the service namespaces and SOAP actions under the
// same keys. Section and key names compare without regard to case.

#include "fiscal/xml/FiscalCodes.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace zc::fiscal::nfe {

class TTabelaServicos {
public:
    // Replaces the table with the sections of an INI text; `nomeRecurso` names it in messages.
    void Carregar(const QString& texto, const QString& nomeRecurso);
    bool Carregada() const { return m_carregada; }
    bool SecaoExiste(const QString& secao) const { return m_secoes.contains(secao.toUpper()); }
    QString Valor(const QString& secao, const QString& chave) const;

    // One section: the address of the service at the highest version not above `versao` (the exact
    // key first, the bare service name as a last resort with version 0). `versao` returns the version
    // of the key used.
    void LerServicoChaveDeParams(const QString& secao, const QString& servico, double& versao, QString& url) const;

    // The whole lookup for model, state part and environment, following "Usar" redirections; raises
    // VEZIzURiZozuvoduv for an empty model or state, a missing section, a section without the service
    // and without "Usar", and a circular redirection. `versao` returns the version found (unchanged
    // when none was).
    void LerServicoDeParams(const QString& modelo, const QString& uf, zc::fiscal::xml::TfscTipoAmbiente ambiente,
                            const QString& servico, double& versao, QString& url, QString& servicoNs,
                            QString& soapAction) const;

    static QString FormatarVersao(double versao);
    static double LerVersao(QString texto);

private:
    // Section name (upper case) -> key (upper case) -> value, keys in file order.
    struct Secao {
        QStringList chaves;
        QHash<QString, QString> valores;
    };
    QHash<QString, Secao> m_secoes;
    QString m_nomeRecurso;
    bool m_carregada = false;
};

}  // namespace zc::fiscal::nfe
