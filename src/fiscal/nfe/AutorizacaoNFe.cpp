/*
 * Runs one signed NF-e or NFC-e through loading, local checks, sending and, when the send got no
 * answer, a single consult by key, turning every outcome into a TResultadoAutorizacao. CopiarNota
 * copies the note's protocol fields into the result after each road that read something from the
 * authority. The component's notes container and web services are shared state: the container is
 * emptied and keeps the note as item 0, and after a failed send the send and return services are
 * read to choose between a final refusal and a consult.
 */
#include "fiscal/nfe/AutorizacaoNFe.h"

#include "fiscal/nfe/NFeWebServices.h"
#include "fiscal/nfe/NotasFiscais.h"

namespace zc::fiscal::nfe {

using zc::fiscal::xml::ERIRiException;

namespace {

void CopiarNota(NotaFiscal& nota, TResultadoAutorizacao& r)
{
    const auto& p = nota.NFe.procNFe;
    r.Chave = nota.NumID();
    r.cStat = p.cStat;
    r.xMotivo = p.xMotivo;
    r.nProt = p.nProt;
    r.dhRecbto = p.dhRecbto;
    r.Autorizada = TRIRiNFe::CstatProcessado(p.cStat);
    // The processed XML is copied only when the status counts as processed.
    if (r.Autorizada) r.XMLProcessado = nota.XMLOriginal();
}

}  // namespace

TResultadoAutorizacao AutorizarNFe(TRIRiNFe& componente, const QByteArray& xmlAssinado, const QString& lote, bool sincrono)
{
    TResultadoAutorizacao r;
    TNotasFiscais& notas = componente.NotasFiscais();
    // Emptied first so the note just loaded is item 0.
    notas.Clear();
    try {
        if (!notas.LoadFromString(xmlAssinado)) {
            r.Erro = QStringLiteral("XML da nota não encontrado.");
            return r;
        }
    } catch (const ERIRiException& e) {
        r.Erro = QStringLiteral("XML da nota inválido: ") + e.message();
        return r;
    }
    NotaFiscal& nota = notas.Items(0);
    r.Chave = nota.NumID();
    if (!nota.TemXMLAssinado()) {
        r.Erro = QStringLiteral("A nota não está assinada.");
        return r;
    }
    // Refused here, the note never left: nothing to consult afterwards.
    if (!nota.VerificarAssinatura()) {
        r.Erro = nota.ErroValidacao();
        return r;
    }
    try {
        nota.Validar();
    } catch (const ERIRiException& e) {
        r.Erro = e.message();
        return r;
    }
    // The lock is checked before the model is set and before any call to the authority.
    if (!componente.BloqueioConsumo.Livre()) {
        r.Erro = QStringLiteral("Bloqueio por consumo indevido. Aguarde até ")
                 + componente.BloqueioConsumo.Ate().toString(QStringLiteral("dd/MM/yy HH:mm:ss"))
                 + QStringLiteral(" para utilizar os serviços da SEFAZ");
        return r;
    }
    const bool nfce = nota.NFe.Ide.modelo == 65;
    componente.Configuracoes().Geral.ModeloDF = nfce ? moNFCe : moNFe;
    TWebServices& ws = componente.WebServices();
    try {
        // Model 65 always goes synchronously, whatever `sincrono` says.
        componente.Enviar(lote, false, sincrono || nfce, false);
        r.Enviada = true;
        CopiarNota(nota, r);
        return r;
    } catch (const ERIRiException& e) {
        r.Erro = e.message();
    }
    // A refusal read from the authority is final; only a call left without an answer is consulted.
    const bool semResposta = ws.Enviar().cStat == 0 || (ws.Enviar().cStat == 103 && ws.Retorno().cStat == 0);
    if (!semResposta) {
        r.Enviada = true;
        CopiarNota(nota, r);
        // When the note itself carries no status, the return's status (after 103) or the send's is
        // reported.
        if (r.cStat == 0) {
            r.cStat = ws.Enviar().cStat == 103 ? ws.Retorno().cStat : ws.Enviar().cStat;
            r.xMotivo = ws.Enviar().cStat == 103 ? ws.Retorno().xMotivo : ws.Enviar().xMotivo;
        }
        return r;
    }
    // Without a key, or with the lock now engaged, only the send error is returned.
    if (r.Chave.isEmpty() || !componente.BloqueioConsumo.Livre()) return r;
    try {
        TNFeConsulta& c = ws.Consulta();
        c.setNFeChave(r.Chave);
        c.Executar();
        // Success is judged by the note's protocol status after the consult; only then is the send
        // error cleared, while a failing consult appends its own error.
        if (TRIRiNFe::CstatProcessado(nota.NFe.procNFe.cStat)) {
            CopiarNota(nota, r);
            r.Enviada = true;
            r.Recuperada = true;
            r.Erro.clear();
        }
    } catch (const ERIRiException& e) {
        r.Erro += QStringLiteral("\r\nConsulta: ") + e.message();
    }
    return r;
}

}  // namespace zc::fiscal::nfe
