// Loads any text as the service-address table (the INI file a user may put beside the program) and
// looks the services up for every model, some states and both environments: a lookup answers with an
// address or the table's own refusal, and a redirection loop must end.
#include "FuzzSupport.h"

#include "fiscal/nfe/TabelaServicos.h"
#include "fiscal/xml/DFeException.h"

using namespace zc::fiscal::nfe;
using namespace zc::fiscal::xml;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TTabelaServicos t;
    t.Carregar(QString::fromUtf8(zcfuzz::Bytes(data, size)), QStringLiteral("RIRiNFeServicos.ini"));
    static const QString kModelos[] = {QStringLiteral("NFe"), QStringLiteral("NFCe")};
    static const QString kUFs[] = {QStringLiteral("SP"), QStringLiteral("RS"), QStringLiteral("SVRS"), QStringLiteral("AN")};
    static const QString kServicos[] = {QStringLiteral("NfeStatusServico"), QStringLiteral("NFeAutorizacao"),
                                        QStringLiteral("RecepcaoEvento")};
    for (const QString& modelo : kModelos)
        for (const QString& uf : kUFs)
            for (TfscTipoAmbiente amb : {taProducao, taHomologacao})
                for (const QString& servico : kServicos) {
                    double versao = 4.0;
                    QString url, ns, acao;
                    zcfuzz::RefusalsAllowed<ERIRiException>(
                        [&] { t.LerServicoDeParams(modelo, uf, amb, servico, versao, url, ns, acao); });
                }
    return 0;
}
