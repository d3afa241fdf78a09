// The event, voiding and free-text receipts of the receipt-printer DANFCe.

#include "fiscal/danfe/CupomTexto.h"
#include "fiscal/danfe/DANFeESCPOS.h"
#include "fiscal/nfe/RIRiNFe.h"
#include "fiscal/xml/AccessKey.h"
#include "fiscal/xml/DocumentValidators.h"
#include "platform/print/PosPrinter.h"

namespace zc::fiscal::danfe {

using namespace zc::fiscal::xml;

// A cancelled DANFCe prints as the event receipt, so it needs what ImprimirEVENTO needs: an event
// in EventoNFe and an assigned PosPrinter.
void TRIRiNFeDANFeESCPOS::ImprimirDANFECancelado(const TNFe* NFE) { ImprimirEVENTO(NFE); }

// Uses the given note, or else the first loaded note. Without a given note, a missing RIRiNFe
// component or an empty NotasCarregadas throws before any line reaches the buffer.
void TRIRiNFeDANFeESCPOS::ImprimirEVENTO(const TNFe* NFE) {
    // Every check comes before the first line, so a refused print leaves nothing behind.
    if (!NFE) {
        if (!RIRiNFe()) throw nfe::ERIRiNFeException(QStringLiteral("Componente RIRiNFe não atribuído"));
        if (NotasCarregadas().empty())
            throw nfe::ERIRiNFeException(QStringLiteral("XML da NFe não informado, obrigatório para o modelo ESCPOS"));
    }
    // A null NFE only gets here after the checks above have passed, so NotasCarregadas() has a
    // front element to take.
    const TNFe& nota = NFE ? *NFE : *NotasCarregadas().front();
    // Only the front event is printed (see the front() call below), even when EventoNFe holds
    // several.
    if (EventoNFe.empty()) throw nfe::ERIRiNFeException(QStringLiteral("Arquivo de Evento não informado!"));
    ExigirPosPrinter();
    ComBufferLimpoEmErro([&] {
        // The QR content is built once. It goes to the printer's height calculation before the
        // header is built, and the same string is used again for MontarBlocoQRCode near the end.
        const QString conteudo = ConteudoQRCodeNFCe(nota);
        PosPrinter->CalcularAlturaQRCodeAlfaNumM(conteudo);
        MontarCabecalho(nota);
        const TEventoImpresso& ev = EventoNFe.front();
        const TInfEventoImpresso& inf = ev.InfEvento;
        const TRetInfEventoImpresso& ret = ev.RetInfEvento;
        // Each label is passed through CupomPadR with width 11, so the values after the labels
        // share one starting column.
        const auto rotulo = [](const char* r) { return CupomPadR(QString::fromUtf8(r), 11); };
        Linha(QStringLiteral("</fn></ce><n>Nota Fiscal para Consumidor Final</n>"));
        Linha(QStringLiteral("Número: ") + Numero(nota) + QStringLiteral(" Série: ") + CupomZero(nota.Ide.serie, 3));
        Linha(QStringLiteral("Emissão: ") + FormatarDataHora(nota.Ide.dEmi) + QStringLiteral("</n>"));
        // The value line appears only when the total is positive; a note with zero value has no
        // "Valor Documento" line.
        if (nota.Total.ICMSTot.vNF > zc::Money())
            Linha(QStringLiteral("Valor Documento: R$ ") + FormatarValor(nota.Total.ICMSTot.vNF.toDouble()) +
                  QStringLiteral("</n>"));
        Linha(QStringLiteral(" "));
        Linha(C() + QStringLiteral("CHAVE ACESSO"));
        Linha(FormatAccessKey(OnlyNumber(nota.infNFe.ID)));
        Linha(QStringLiteral("</linha_simples>"));
        Linha(QStringLiteral("</fn><n>EVENTO</n>"));
        Linha(QStringLiteral("</fn></ae>") + rotulo("Evento:") + inf.TipoEvento());
        Linha(rotulo("Descrição:") + inf.DescEvento());
        Linha(rotulo("Orgão:") + QString::number(inf.cOrgaoEfetivo()));
        // Any environment other than taProducao prints the homologation caption.
        Linha(rotulo("Ambiente:") + (ret.tpAmb == taProducao ? QStringLiteral("PRODUCAO")
                                                             : QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL")));
        Linha(rotulo("Emissão:") + FormatarDataHora(inf.dhEvento));
        Linha(rotulo("Sequencia:") + QString::number(inf.nSeqEvento));
        Linha(rotulo("Versão:") + inf.versaoEvento);
        Linha(rotulo("Status:") + ret.xMotivo);
        Linha(rotulo("Protocolo:") + ret.nProt);
        Linha(rotulo("Registro:") + FormatarDataHora(ret.dhRegEvento));
        Linha(QStringLiteral("</linha_simples>"));
        Linha(MontarConsumidor(nota, false));
        // The justification takes precedence: if an event carries both xJust and xCorrecao, only
        // xJust prints. If it carries neither, the receipt has no extra section.
        if (!inf.detEvento.xJust.isEmpty()) {
            Linha(QStringLiteral("</linha_simples>"));
            Linha(QStringLiteral("</fn></ce><n>JUSTIFICATIVA</n>"));
            Linha(QStringLiteral("</fn></ae>") + inf.detEvento.xJust);
        } else if (!inf.detEvento.xCorrecao.isEmpty()) {
            Linha(QStringLiteral("</linha_simples>"));
            Linha(QStringLiteral("</fn></ce><n>CORREÇÃO</n>"));
            Linha(QStringLiteral("</fn></ae>") + inf.detEvento.xCorrecao);
        }
        // The true argument asks for the QR block with the protocol, so the event receipt shows
        // the authorisation data beside the code.
        Linha(MontarBlocoQRCode(nota, conteudo, true));
        MontarRodape();
        EnviarBuffer(NumCopias());
    });
}

// Unlike ImprimirEVENTO, a missing note is allowed here. The RIRiNFe check applies only when no
// note is passed, and without any note the issuer header is left out.
void TRIRiNFeDANFeESCPOS::ImprimirINUTILIZACAO(const TNFe* ANFe) {
    if (!ANFe && !RIRiNFe()) throw nfe::ERIRiNFeException(QStringLiteral("Componente RIRiNFe não atribuído"));
    const TNFe* nota = ANFe;
    if (!nota && !NotasCarregadas().empty()) nota = NotasCarregadas().front();
    // TemInutilizacao must be set, meaning InutNFe holds the voiding to print. It is checked
    // before the buffer is touched.
    if (!TemInutilizacao) throw nfe::ERIRiNFeException(QStringLiteral("Objeto de inutilização não atribuído."));
    ExigirPosPrinter();
    ComBufferLimpoEmErro([&] {
        const TRetInutNFeImpressa& r = InutNFe.RetInutNFe;
        // The labels are padded to 18 columns. The longest label, "NUM. INUTILIZADA:", has 17
        // characters, so at least one space always follows a label.
        const auto rotulo = [](const char* t) { return CupomPadR(QString::fromUtf8(t), 18); };
        // The title is wrapped by CupomWrap to W() columns so that it fits the paper width in the
        // current font.
        Linha(QStringLiteral("</ce>") + C() + QStringLiteral("<n>") +
              CupomWrap(QStringLiteral("INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E"), W()) + QStringLiteral("</n>"));
        Linha(QStringLiteral("</ae> Não possui valor fiscal, simples representação do fato indicado abaixo."));
        Linha(QStringLiteral("CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA"));
        Linha(QStringLiteral("</linha_simples>"));
        if (nota) {
            MontarCabecalho(*nota);
            Linha(QStringLiteral("</linha_simples>"));
        }
        Linha(QStringLiteral("</fn></ce><n>INUTILIZAÇÃO</n>"));
        Linha(QStringLiteral("</fn></ae>") + rotulo("ÓRGÃO:") + QString::number(r.cUF));
        Linha(rotulo("AMBIENTE:") + (r.tpAmb == taProducao ? QStringLiteral("PRODUÇÃO")
                                                          : QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL")));
        Linha(rotulo("ANO:") + QString::number(r.ano));
        Linha(rotulo("MODELO:") + QString::number(r.Modelo));
        Linha(rotulo("SERIE:") + QString::number(r.Serie));
        Linha(rotulo("NUM. INUTILIZADA:") + QString::number(r.nNFIni) + QStringLiteral(" a ") + QString::number(r.nNFFin));
        Linha(rotulo("STATUS:") + QString::number(r.cStat) + QStringLiteral(" - ") + r.xMotivo);
        Linha(rotulo("NÚM. PROTOCOLO:") + r.nProt + u' ' + FormatarDataHora(r.dhRecbto));
        Linha(QStringLiteral("</linha_simples>"));
        if (!r.xJust.isEmpty()) {
            Linha(QStringLiteral("</fn></ce><n>JUSTIFICATIVA</n>"));
            Linha(QStringLiteral("</fn></ae>") + r.xJust);
            Linha(QStringLiteral("</linha_simples>"));
        }
        MontarRodape();
        EnviarBuffer(NumCopias());
    });
}

// This path has no note and no fiscal checks; only the printer is required. Each string in ATexto
// becomes its own Linha, so any tags inside the text reach the printer unchanged.
void TRIRiNFeDANFeESCPOS::ImprimirRelatorio(const QStringList& ATexto, int AVias, bool ACortaPapel, bool ALogo) {
    if (!PosPrinter) throw nfe::ERIRiNFeException(QStringLiteral("Componente PosPrinter não associado"));
    ComBufferLimpoEmErro([&] {
        // The first line resets the printer with </zera>. The centred logo is added only when
        // ALogo is set, and the line then switches to left alignment for the text.
        Linha(QStringLiteral("</zera>") + (ALogo ? QStringLiteral("</ce></logo>") : QString()) + QStringLiteral("</ae>"));
        for (const QString& l : ATexto) Linha(l);
        Linha(ACortaPapel ? QStringLiteral("</corte>") : QStringLiteral("</pular_linhas>"));
        // Only this receipt passes pulaLinha as true. It prints AVias copies instead of
        // NumCopias().
        EnviarBuffer(AVias, true);
    });
}

}  // namespace zc::fiscal::danfe
