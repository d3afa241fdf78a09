/*
 * Copies web-service reply records between instances, plus the base web service's default send.
 * Each Assign copies its own fields and delegates the nested record downward, so
 * TRIRiBoletoRetornoWS::Assign reaches TRIRiBoletoTituloRet::Assign and its kept fields.
 */
#include "boletos/component/webservices/RetornoWS.h"

#include "boletos/component/Configuracoes.h"
#include "boletos/component/BoletoException.h"

namespace zc::boletos {

void TRIRiBoletoTituloRet::Assign(const TRIRiBoletoTituloRet& de) {
    // These four fields are saved first because the whole-object copy below overwrites them. They
    // are written back afterwards.
    const double tarifa = ValorTarifa;
    const Money abatimento = valorAbatimentoTituloCobranca;
    const QString cartorio = CodigoOcorrenciaCartorio;
    const TRIRiResponEmissao emissao = ResponsavelPelaEmissao;
    *this = de;
    ValorTarifa = tarifa;
    valorAbatimentoTituloCobranca = abatimento;
    CodigoOcorrenciaCartorio = cartorio;
    ResponsavelPelaEmissao = emissao;
}

// Copies field by field so the title goes through its own Assign rather than a plain copy.
void TRIRiBoletoDadosRet::Assign(const TRIRiBoletoDadosRet& de) {
    Excecao = de.Excecao;
    ControleNegocial = de.ControleNegocial;
    Comprovante = de.Comprovante;
    IDBoleto = de.IDBoleto;
    TituloRet.Assign(de.TituloRet);
}

void TRIRiBoletoRetornoWS::Assign(const TRIRiBoletoRetornoWS& de) {
    CodRetorno = de.CodRetorno;
    OriRetorno = de.OriRetorno;
    MsgRetorno = de.MsgRetorno;
    HTTPResultCode = de.HTTPResultCode;
    JSON = de.JSON;
    indicadorContinuidade = de.indicadorContinuidade;
    proximoIndice = de.proximoIndice;
    Header = de.Header;
    DadosRet.Assign(de.DadosRet);
    const std::vector<TRIRiBoletoRejeicao> copia = de.ListaRejeicao;   // also safe for a self-assign
    for (const TRIRiBoletoRejeicao& r : copia) CriarRejeicaoLista() = r;
}

// The base web service has no send of its own and always throws.
bool TRIRiWebService::Enviar() {
    throw ERIRiBoletoException(QStringLiteral("Método Enviar não implementado no RIRiBoleto!"));
}

}  // namespace zc::boletos
