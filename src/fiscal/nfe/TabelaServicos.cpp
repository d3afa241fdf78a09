/*
 * Parses the service-address INI text into per-section key tables and resolves one web-service
 * endpoint from them. Carregar must run first: it fills m_secoes, which every lookup reads.
 * LerServicoDeParams builds the section name and asks LerServicoChaveDeParams for the address at
 * the best version not above the requested one. It then fills the namespace and SOAP action from
 * the sections that WSDL and SoapAction name, and follows Usar links until an address turns up or
 * an error is raised.
 */
#include "fiscal/nfe/TabelaServicos.h"

#include "fiscal/xml/DFeException.h"

namespace zc::fiscal::nfe {

using zc::fiscal::xml::VEZIzURiZozuvoduv;

namespace {

// Wraps a name in double quotes for the error messages.
QString Aspas(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

}  // namespace

void TTabelaServicos::Carregar(const QString& texto, const QString& nomeRecurso)
{
    m_secoes.clear();
    m_nomeRecurso = nomeRecurso;
    // Stays null until the first section header, so key lines before any header are dropped by the
    // check below.
    Secao* atual = nullptr;
    for (QString linha : texto.split(QLatin1Char('\n'))) {
        linha = linha.trimmed();
        if (linha.isEmpty() || linha.startsWith(QLatin1Char(';')) || linha.startsWith(QLatin1Char('#'))) continue;
        if (linha.startsWith(QLatin1Char('[')) && linha.endsWith(QLatin1Char(']'))) {
            // operator[] creates the section on first sight; a repeated header reopens the same
            // section and adds to it.
            atual = &m_secoes[linha.mid(1, linha.size() - 2).trimmed().toUpper()];
            continue;
        }
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        // igual <= 0 skips lines with no '=' and lines whose key would be empty, such as "=x".
        if (!atual || igual <= 0) continue;
        const QString chave = linha.left(igual).trimmed().toUpper();
        // A repeated key keeps its first position in chaves but takes the later value.
        if (!atual->valores.contains(chave)) atual->chaves << chave;
        atual->valores.insert(chave, linha.mid(igual + 1).trimmed());
    }
    m_carregada = true;
}

QString TTabelaServicos::Valor(const QString& secao, const QString& chave) const
{
    const auto s = m_secoes.constFind(secao.toUpper());
    return s == m_secoes.cend() ? QString() : s->valores.value(chave.toUpper());
}

QString TTabelaServicos::FormatarVersao(double versao)
{
    // Two decimals so that 4 matches a key suffix "4.00"; zero or negative versions give an empty
    // text.
    return versao <= 0 ? QString() : QString::number(versao, 'f', 2);
}

double TTabelaServicos::LerVersao(QString texto)
{
    texto = texto.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    // Several separators: only the last one is the decimal point.
    const qsizetype ultimo = texto.lastIndexOf(QLatin1Char('.'));
    // E.g. "1.234,5" becomes "1.234.5", then "1234" + ".5", read as 1234.5; text that still does
    // not parse gives 0.
    if (ultimo > 0) texto = texto.left(ultimo).remove(QLatin1Char('.')) + texto.mid(ultimo);
    bool ok = false;
    const double v = texto.toDouble(&ok);
    return ok ? v : 0;
}

void TTabelaServicos::LerServicoChaveDeParams(const QString& secao, const QString& servico, double& versao,
                                              QString& url) const
{
    url.clear();
    const auto s = m_secoes.constFind(secao.toUpper());
    if (s == m_secoes.cend()) return;
    const double desejada = versao;
    const QString prefixo = servico.toUpper() + QLatin1Char('_');
    QString chave = prefixo + FormatarVersao(desejada);
    double achada = desejada;
    // An exact key with an empty value counts as missing. Otherwise the highest version not above
    // the wanted one wins: wanting 4.50 with keys _3.10 and _4.00 picks _4.00 and returns 4.
    // Suffixes that do not parse give 0 and are never chosen, and on equal versions the first key
    // in file order stays.
    if (s->valores.value(chave).isEmpty()) {
        achada = 0;
        chave.clear();
        for (const QString& k : s->chaves) {
            if (!k.startsWith(prefixo)) continue;
            const double v = LerVersao(k.mid(prefixo.size()));
            if (v > achada && v <= desejada) {
                achada = v;
                chave = k;
            }
        }
    }
    versao = achada;
    // No versioned key fits, e.g. wanting 3.00 with only _3.10 and _4.00: versao becomes 0 and the
    // bare service name is looked up instead.
    url = versao > 0 ? s->valores.value(chave) : s->valores.value(servico.toUpper());
}

void TTabelaServicos::LerServicoDeParams(const QString& modelo, const QString& uf,
                                         zc::fiscal::xml::TfscTipoAmbiente ambiente, const QString& servico,
                                         double& versao, QString& url, QString& servicoNs, QString& soapAction) const
{
    if (modelo.isEmpty()) throw VEZIzURiZozuvoduv(QStringLiteral("ModeloDFe não pode ser vazio"));
    if (uf.isEmpty()) throw VEZIzURiZozuvoduv(QStringLiteral("UF não pode ser vazia"));
    QString secao = modelo + QLatin1Char('_') + uf + QLatin1Char('_')
                    + (ambiente == zc::fiscal::xml::taProducao ? QLatin1Char('P') : QLatin1Char('H'));
    QStringList visitadas;
    double v = versao;
    auto procurar = [&] {
        // Restarts from the requested version in every section, so a redirected section is
        // searched with it and not with what an earlier section yielded.
        v = versao;
        LerServicoChaveDeParams(secao, servico, v, url);
        // The namespace starts from the version the address found, the action from the namespace's.
        servicoNs.clear();
        soapAction.clear();
        const QString wsdl = Valor(secao, QStringLiteral("WSDL"));
        if (!wsdl.isEmpty() && SecaoExiste(wsdl)) LerServicoChaveDeParams(wsdl, servico, v, servicoNs);
        const QString acao = Valor(secao, QStringLiteral("SoapAction"));
        if (!acao.isEmpty() && SecaoExiste(acao)) LerServicoChaveDeParams(acao, servico, v, soapAction);
    };
    procurar();
    while (url.isEmpty()) {
        // Checked before adding, so the first pass records the starting section and any later
        // redirect back to a visited section raises.
        if (visitadas.contains(secao.toUpper()))
            throw VEZIzURiZozuvoduv(QStringLiteral("Redirecionamento circular detectado: Sessão ") + Aspas(secao)
                                    + QStringLiteral(" no arquivo ") + Aspas(m_nomeRecurso));
        visitadas << secao.toUpper();
        if (!SecaoExiste(secao))
            throw VEZIzURiZozuvoduv(QStringLiteral("Sessão ") + Aspas(secao) + QStringLiteral(", não encontrada no arquivo ")
                                    + Aspas(m_nomeRecurso));
        const QString usar = Valor(secao, QStringLiteral("Usar"));
        if (usar.isEmpty())
            throw VEZIzURiZozuvoduv(QStringLiteral("URL para o serviço ") + Aspas(servico) + QStringLiteral(" não encontrada na sessão ")
                                    + Aspas(secao) + QStringLiteral(" no arquivo ") + Aspas(m_nomeRecurso));
        secao = usar;
        procurar();
    }
    // v is the version of the last lookup procurar made (SoapAction, else WSDL, else address); 0
    // means only a bare key matched, and versao then stays as passed.
    if (v > 0) versao = v;
}

}  // namespace zc::fiscal::nfe
