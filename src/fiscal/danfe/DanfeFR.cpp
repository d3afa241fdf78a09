/*
 * Fills the named report tables in m_ds from a note (TNFe), a registered event or a voiding reply,
 * then draws pages from those tables into m_doc. PrepareReport checks the template path, picks one
 * or all loaded notes, and for each one CarregaDadosNFe loads every table in a fixed order before
 * the A4 NFC-e layout or the portrait DANFE is drawn and appended. Event and voiding prints reuse
 * CarregaParametros, and an event print also loads the note tables when it finds the matching
 * note. m_nfe is shared state that the loaders dereference, so it must be set before they run.
 * Which options apply depends on the owner casts m_nfeOwner and m_nfceOwner, either of which may
 * be null.
 */
#include "fiscal/danfe/DanfeFR.h"

#include "fiscal/danfe/DanfceA4.h"

#include "fiscal/danfe/DanfeDesenho.h"
#include "fiscal/danfe/DanfeFRComponentes.h"
#include "fiscal/danfe/DanfeSaida.h"
#include "fiscal/danfe/DanfeTemplates.h"
#include "fiscal/nfe/RIRiNFe.h"
#include "fiscal/xml/AccessKey.h"
#include "fiscal/xml/DFeUtil.h"

#include <QFile>
#include <QFileInfo>

namespace zc::fiscal::danfe {

using namespace zc::fiscal::xml;

QString EnderecoPortalNacional() { return QStringLiteral("www.nfe.fazenda.gov.br/portal"); }

// Builds the upper-case, accent-free city name the layouts print. A character found in de is
// replaced by the character at the same index in para, so both strings must stay the same length
// and aligned (53 characters each). Any other non-ASCII character becomes a space. Spaces,
// apostrophes, hyphens and digits are kept, ASCII letters are upper-cased, and other ASCII such as
// '.', '/' or ',' is dropped. Example: "São Paulo" gives "SAO PAULO", and "Sta. Luzia/D'Oeste"
// gives "STA LUZIAD'OESTE".
QString TextoMunicipio(const QString& nome) {
    static const QString de = QStringLiteral("ÀÁÂÃÄÅàáâãäåÇçÈÉÊËèéêëÌÍÎÏìíîïÑñÒÓÔÕÖòóôõöÙÚÛÜùúûüÝýÿ");
    static const QString para = QStringLiteral("AAAAAAAAAAAACCEEEEEEEEIIIIIIIINNOOOOOOOOOOUUUUUUUUYYY");
    QString s;
    for (const QChar c : nome) {
        const qsizetype i = de.indexOf(c);
        // para[i] is only valid because the two tables share their indexes.
        if (i >= 0) { s += para[i]; continue; }
        const ushort u = c.unicode();
        // Reached only for non-ASCII characters outside the table; a space keeps the neighbouring
        // words apart.
        if (u >= 128) { s += u' '; continue; }
        // Checked before the letter test so that digits and the three kept marks pass through
        // unchanged.
        if (c == u' ' || c == u'\'' || c == u'-' || c.isDigit()) s += c;
        else if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) s += c.toUpper();
    }
    return s;
}

namespace {

// Money goes through double before formatting, so the printed text is the rounded double value.
QString fmtDinheiro(const zc::Money& v) { return FormatarValor(v.toDouble()); }
// Line break used to join the note's message and observation lines.
const QString kCRLF = QStringLiteral("\r\n");

// The address fields the issuer, recipient and place tables share (they differ only in cPais).
template <class E>
void gravarEndereco(TDanfeTabela& t, const E& e, bool comPais) {
    // E only has to supply these member names, so the issuer, recipient and place structs can be
    // passed as they are.
    t.Set(QStringLiteral("XLgr"), e.xLgr);
    t.Set(QStringLiteral("Nro"), e.nro);
    t.Set(QStringLiteral("XCpl"), e.xCpl);
    t.Set(QStringLiteral("XBairro"), e.xBairro);
    t.Set(QStringLiteral("UF"), e.UF);
    t.Set(QStringLiteral("XPais"), e.xPais);
    // The city code is printed as a plain number, with no padding.
    t.Set(QStringLiteral("CMun"), QString::number(e.cMun));
    // Pickup and delivery places pass false, so their tables get no CPais field.
    if (comPais) t.Set(QStringLiteral("CPais"), QString::number(e.cPais));
    t.Set(QStringLiteral("XMun"), TextoMunicipio(e.xMun));
    // CEP and phone go through the shared formatters so that all address tables print them the
    // same way.
    t.Set(QStringLiteral("CEP"), FormatarCEP(e.CEP));
    t.Set(QStringLiteral("Fone"), FormatarFone(e.fone));
}

// These status codes mark the note as cancelled (cancelamento) or denied (denegacao).
// CarregaParametros also treats 135 as cancelled for the watermark line, but not for the protocol
// label.
bool cancelamento(int cStat) { return cStat == 101 || cStat == 151 || cStat == 155; }
bool denegacao(int cStat) { return cStat == 110 || cStat == 301 || cStat == 302 || cStat == 303; }

}  // namespace

// Each dynamic_cast gives null unless the owner is of that type. Later code tests m_nfeOwner
// before m_nfceOwner wherever both are checked.
TRIRiNFeFRClass::TRIRiNFeFRClass(TRIRiDFeDANFeReport* AOwner)
    : m_owner(AOwner),
      m_nfeOwner(dynamic_cast<TRIRiNFeDANFEClass*>(AOwner)),
      m_nfceOwner(dynamic_cast<TRIRiNFeDANFCEClass*>(AOwner)) {
    // A null owner would make every later m_owner access invalid, so construction fails at once.
    // The casts above are harmless on null.
    if (!AOwner) throw nfe::ERIRiNFeException(QStringLiteral("AOwner deve ser do tipo TRIRiDFeDANFeReport"));
}

// Rebuilds the single-row Parametros table. It runs for notes, events and voidings; the
// note-dependent part is skipped when m_nfe is null or has no ID.
void TRIRiNFeFRClass::CarregaParametros() {
    TDanfeTabela& t = m_ds.Parametros;
    t.Esvaziar();
    t.Append();
    // Gives these five fields an empty value up front, because the later branches overwrite only
    // some of them.
    for (const char* c : {"poscanhoto", "poscanhotolayout", "ResumoCanhoto", "Mensagem0", "Contingencia_ID"})
        t.Set(QString::fromLatin1(c), QString());
    // The default text; the contingency branch below blanks it again.
    t.Set(QStringLiteral("ConsultaAutenticidade"), QStringLiteral("Consulta de autenticidade no portal nacional da NF-e\r") +
                                                      EnderecoPortalNacional() + QStringLiteral(" ou no site da Sefaz autorizadora"));
    t.Set(QStringLiteral("ExibeICMSDesoneradoComoDesconto"), m_owner->ExibeICMSDesoneradoComoDesconto);
    // The stub positions apply only to the DANFE owner. The NFC-e owner instead gets the label of
    // the copy being printed.
    if (m_nfeOwner) {
        t.Set(QStringLiteral("poscanhoto"), QString::number(int(m_nfeOwner->PosCanhoto)));
        t.Set(QStringLiteral("poscanhotolayout"), QString::number(int(m_nfeOwner->PosCanhotoLayout)));
    } else if (m_nfceOwner) {
        t.Set(QStringLiteral("DescricaoViaEstabelec"),
              m_nfceOwner->ViaConsumidor ? QStringLiteral("Via Consumidor") : QStringLiteral("Via Estabelecimento"));
    }
    QString mensagem0;
    // A voiding print clears m_nfe before calling, so only the general fields below are set then.
    if (m_nfe && !m_nfe->infNFe.ID.isEmpty()) {
        const TNFe& n = *m_nfe;
        // Custom stub text wins. Otherwise the text is built from the emission date, the
        // recipient's name and the note's total.
        if (m_nfeOwner && m_nfeOwner->ExibeResumoCanhoto)
            t.Set(QStringLiteral("ResumoCanhoto"),
                  !m_nfeOwner->TextoResumoCanhoto.isEmpty()
                      ? m_nfeOwner->TextoResumoCanhoto
                      : QStringLiteral("Emissão: ") + FormatarData(n.Ide.dEmi) + QStringLiteral("  Dest/Reme: ") + n.Dest.xNome +
                            QStringLiteral("  Valor Total: ") + fmtDinheiro(n.Total.ICMSTot.vNF));
        // Joins the lines with CRLF and trims the whole result. For example, a homologation note
        // that is also cancelled gives "SEM VALOR FISCAL\r\nNFE CANCELADA".
        const auto linha = [&](const QString& nova) {
            mensagem0 = (mensagem0 + (mensagem0.isEmpty() ? QString() : kCRLF) + nova).trimmed();
        };
        const int cStat = n.procNFe.cStat;
        if (n.Ide.tpAmb == taHomologacao) linha(QStringLiteral("SEM VALOR FISCAL"));
        // Status 135 or the owner's Cancelada flag also mark the note as cancelled here.
        if (cancelamento(cStat) || cStat == 135 || m_owner->Cancelada) linha(QStringLiteral("NFE CANCELADA"));
        if (denegacao(cStat)) linha(QStringLiteral("NFe DENEGADA pelo Fisco"));
        // This line is added only when neither the owner nor the note carries a protocol.
        if (m_owner->Protocolo.isEmpty() && n.procNFe.nProt.isEmpty()) linha(QStringLiteral("Sem Autorização de Uso da SEFAZ"));
        if (n.Ide.tpImp == tiSimplificado) linha(QStringLiteral("EMISSÃO NORMAL"));

        // The protocol number, a space, then the formatted receipt time. It is used by the DPEC,
        // offline and default branches.
        const QString protRecbto = n.procNFe.nProt + u' ' + FormatarDataHora(n.procNFe.dhRecbto);
        // Chooses what the key and protocol box shows, based on the emission type.
        switch (n.Ide.tpEmis) {
        case teContingencia:
        case teFSDA: {
            // With no callback the contingency key is empty. The authenticity text is cleared for
            // these types.
            const QString k = m_owner->GerarChaveContingencia ? m_owner->GerarChaveContingencia(n) : QString();
            t.Set(QStringLiteral("ChaveAcesso_Descricao"), QStringLiteral("CHAVE DE ACESSO"));
            t.Set(QStringLiteral("Contingencia_ID"), k);
            t.Set(QStringLiteral("Contingencia_Descricao"), QStringLiteral("DADOS DA NF-E"));
            t.Set(QStringLiteral("Contingencia_Valor"), FormatAccessKey(k));
            t.Set(QStringLiteral("ConsultaAutenticidade"), QString());
            break;
        }
        // The note's own protocol is preferred. Otherwise the owner's Protocolo is shown as the
        // registration number, and when both are empty Contingencia_Valor is never set.
        case teDPEC:
            if (!n.procNFe.nProt.isEmpty()) {
                t.Set(QStringLiteral("Contingencia_Descricao"), QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO"));
                t.Set(QStringLiteral("Contingencia_Valor"), protRecbto);
            } else {
                t.Set(QStringLiteral("Contingencia_Descricao"), QStringLiteral("NÚMERO DE REGISTRO DPEC"));
                if (!m_owner->Protocolo.isEmpty()) t.Set(QStringLiteral("Contingencia_Valor"), m_owner->Protocolo);
            }
            break;
        // Offline notes print their protocol fields as they are, even when they are empty.
        case teOffLine:
            t.Set(QStringLiteral("Contingencia_Valor"), protRecbto);
            t.Set(QStringLiteral("nProt"), n.procNFe.nProt);
            t.Set(QStringLiteral("dhRecbto"), n.procNFe.dhRecbto);
            break;
        default: {
            t.Set(QStringLiteral("ChaveAcesso_Descricao"), QStringLiteral("CHAVE DE ACESSO"));
            t.Set(QStringLiteral("Contingencia_ID"), QString());
            // Cancellation takes precedence over denial, and denial over normal authorisation.
            t.Set(QStringLiteral("Contingencia_Descricao"),
                  m_owner->Cancelada || cancelamento(cStat) ? QStringLiteral("PROTOCOLO DE HOMOLOGAÇÃO DO CANCELAMENTO")
                  : denegacao(cStat)                         ? QStringLiteral("PROTOCOLO DE DENEGAÇÃO DE USO")
                                                             : QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO"));
            // A non-empty Protocolo on the owner replaces the note's own protocol data.
            if (m_owner->Protocolo.isEmpty()) {
                if (n.procNFe.nProt.isEmpty()) {
                    t.Set(QStringLiteral("Contingencia_Valor"), QStringLiteral("NFe sem Autorização de Uso da SEFAZ"));
                } else {
                    t.Set(QStringLiteral("Contingencia_Valor"), protRecbto);
                    t.Set(QStringLiteral("nProt"), n.procNFe.nProt);
                    t.Set(QStringLiteral("dhRecbto"), n.procNFe.dhRecbto);
                }
            } else {
                const QString& p = m_owner->Protocolo;
                t.Set(QStringLiteral("Contingencia_Valor"), p);
                // Splits "number - date time" at the first hyphen. For example, "ABC - x" gives
                // nProt "ABC" and dhRecbto 0, because "x" does not parse as dd/MM/yyyy HH:mm:ss.
                // With no hyphen at all, the whole trimmed text becomes nProt.
                const qsizetype traco = p.indexOf(u'-');
                if (traco >= 0) {
                    t.Set(QStringLiteral("nProt"), p.left(traco).trimmed());
                    const QDateTime dh = QDateTime::fromString(p.mid(traco + 1).trimmed(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
                    t.Set(QStringLiteral("dhRecbto"), dh.isValid() ? QVariant(dh) : QVariant(0));
                } else {
                    t.Set(QStringLiteral("nProt"), p.trimmed());
                    t.Set(QStringLiteral("dhRecbto"), 0);
                }
            }
            break;
        }
        }
        t.Set(QStringLiteral("QtdeItens"), n.Det.Count());
    }
    // The watermark text is appended only when some message line was produced, and it follows a
    // "\n\r" separator.
    if (!mensagem0.isEmpty()) {
        mensagem0 += QStringLiteral("\n\r");
        if (auto* fr = dynamic_cast<TRIRiNFeDANFEFR*>(m_owner)) mensagem0 += fr->MarcaDaguaMSG;
    }
    t.Set(QStringLiteral("Mensagem0"), mensagem0);
    t.Set(QStringLiteral("LogoExpandido"), m_owner->ExpandeLogoMarca ? QStringLiteral("1") : QStringLiteral("0"));
    // Falls back to a fixed system name when the owner gives none.
    t.Set(QStringLiteral("Sistema"), m_owner->Sistema.isEmpty() ? QStringLiteral("Zelcora") : m_owner->Sistema);
    // The leading " - " lets the template print the user right after the system name.
    t.Set(QStringLiteral("Usuario"), m_owner->Usuario.isEmpty() ? QString() : QStringLiteral(" - ") + m_owner->Usuario);
    t.Set(QStringLiteral("Site"), m_owner->Site);
    t.Set(QStringLiteral("Email"), m_owner->Email);
    t.Set(QStringLiteral("Desconto"), m_nfeOwner && m_nfeOwner->ImprimeDescPorPercentual ? QStringLiteral("%") : QStringLiteral("VALOR"));
    t.Set(QStringLiteral("TotalLiquido"), m_owner->ImprimeTotalLiquido ? QStringLiteral("LÍQUIDO") : QStringLiteral("TOTAL"));
    t.Set(QStringLiteral("LinhasPorPagina"), 0);
    t.Set(QStringLiteral("ExpandirDadosAdicionaisAuto"),
          m_nfeOwner && m_nfeOwner->ExpandirDadosAdicionaisAuto ? QStringLiteral("S") : QStringLiteral("N"));
    t.Set(QStringLiteral("sDisplayFormat"), QStringLiteral(",0.%.*d"));
    // The decimal-place settings the templates use to format quantities and unit prices.
    t.Set(QStringLiteral("iFormato"), int(m_owner->CasasDecimais.Formato));
    t.Set(QStringLiteral("Mask_qCom"), m_owner->CasasDecimais.MaskqCom);
    t.Set(QStringLiteral("Mask_vUnCom"), m_owner->CasasDecimais.MaskvUnCom);
    t.Set(QStringLiteral("Casas_qCom"), m_owner->CasasDecimais.qCom());
    t.Set(QStringLiteral("Casas_vUnCom"), m_owner->CasasDecimais.vUnCom());
    // The NFC-e flags are written as "S"/"N" and ImprimeDescAcrescItem as 1/0. The DANFE owner
    // writes its ImprimeDescAcrescItem enum as an int.
    if (m_nfceOwner) {
        const auto sn = [](bool b) { return b ? QStringLiteral("S") : QStringLiteral("N"); };
        t.Set(QStringLiteral("ImprimeEm1Linha"), sn(m_nfceOwner->ImprimeEmUmaLinha()));
        t.Set(QStringLiteral("ImprimeEmDuasLinhas"), sn(m_nfceOwner->ImprimeEmDuasLinhas()));
        t.Set(QStringLiteral("QrCodeLateral"), sn(m_nfceOwner->ImprimeQRCodeLateral));
        t.Set(QStringLiteral("ImprimeDescAcrescItem"), m_nfceOwner->ImprimeDescAcrescItem ? 1 : 0);
    } else if (m_nfeOwner) {
        t.Set(QStringLiteral("ImprimeDescAcrescItem"), int(m_nfeOwner->ImprimeDescAcrescItem));
    }
    // Imagem keeps the path. LogoCarregado holds the file's bytes when the file can be read, and
    // otherwise the path's Latin-1 bytes, so it is never left empty while Logo is set.
    if (!m_owner->Logo.isEmpty()) {
        t.Set(QStringLiteral("Imagem"), m_owner->Logo);
        QFile f(m_owner->Logo);
        if (QFileInfo::exists(m_owner->Logo) && f.open(QIODevice::ReadOnly)) t.Set(QStringLiteral("LogoCarregado"), f.readAll());
        else t.Set(QStringLiteral("LogoCarregado"), m_owner->Logo.toLatin1());
    }
    // Commits the row; the fields set above are stored only after Post.
    t.Post();
}

// Dereferences m_nfe, so it must only run through CarregaDadosNFe. Id keeps only the digits of the
// note ID, while Chave shows them grouped.
void TRIRiNFeFRClass::carregaIdentificacao() {
    const TNFe& n = *m_nfe;
    TDanfeTabela& t = m_ds.Identificacao;
    t.Esvaziar();
    t.Append();
    t.Set(QStringLiteral("Id"), SoDigitos(n.infNFe.ID));
    t.Set(QStringLiteral("Versao"), n.infNFe.Versao);
    t.Set(QStringLiteral("Chave"), FormatAccessKey(n.infNFe.ID));
    t.Set(QStringLiteral("cUF"), QString::number(n.Ide.cUF));
    t.Set(QStringLiteral("cNF"), QString::number(n.Ide.cNF));
    t.Set(QStringLiteral("NatOp"), n.Ide.natOp);
    t.Set(QStringLiteral("IndPag"), IndicadorPagamentoToStr(n.Ide.indPag));
    t.Set(QStringLiteral("Mod_"), QString::number(n.Ide.modelo));
    t.Set(QStringLiteral("Serie"), QString::number(n.Ide.serie));
    // Number formatting is an option of the DANFE owner only. Any other owner prints the plain
    // number.
    t.Set(QStringLiteral("NNF"), m_nfeOwner && m_nfeOwner->FormatarNumeroDocumento ? FormatDocumentNumber(QString::number(n.Ide.nNF))
                                                                                 : QString::number(n.Ide.nNF));
    t.Set(QStringLiteral("DEmi"), FormatarData(n.Ide.dEmi));
    t.Set(QStringLiteral("DSaiEnt"), FormatarData(n.Ide.dSaiEnt));
    t.Set(QStringLiteral("TpNF"), TipoNFeToStr(n.Ide.tpNF));
    t.Set(QStringLiteral("CMunFG"), QString::number(n.Ide.cMunFG));
    t.Set(QStringLiteral("TpImp"), TipoImpressaoToStr(n.Ide.tpImp));
    t.Set(QStringLiteral("TpEmis"), TipoEmissaoToStr(n.Ide.tpEmis));
    t.Set(QStringLiteral("CDV"), QString::number(n.Ide.cDV));
    t.Set(QStringLiteral("TpAmb"), TipoAmbienteToStr(n.Ide.tpAmb));
    t.Set(QStringLiteral("FinNFe"), FinalidadeNFeToStr(n.Ide.finNFe));
    t.Set(QStringLiteral("ProcEmi"), ProcessoEmissaoToStr(n.Ide.procEmi));
    t.Set(QStringLiteral("VerProc"), n.Ide.verProc);
    // Version 2.0 notes keep the departure time in hSaiEnt; later versions take it from dSaiEnt. A
    // time of exactly midnight counts as no time, so 14:05:00 is printed but 00:00:00 leaves
    // HoraSaida unset.
    const QDateTime saida = qFuzzyCompare(n.infNFe.Versao, 2.0) ? n.Ide.hSaiEnt : n.Ide.dSaiEnt;
    if (saida.isValid() && saida.time() != QTime(0, 0)) t.Set(QStringLiteral("HoraSaida"), saida.toString(QStringLiteral("HH:mm:ss")));
    // For model 65, DEmi is overwritten to show the time as well, and the fiscal message is built.
    // When only the homologation text applies, trimmed() removes its leading CRLFs.
    if (n.Ide.modelo == 65) {
        t.Set(QStringLiteral("DEmi"), FormatarDataHora(n.Ide.dEmi));
        QString msg;
        if (n.Ide.tpEmis != teNormal && n.procNFe.nProt.isEmpty())
            msg = QStringLiteral("EMITIDA EM CONTINGÊNCIA\r\nPendente de autorização");
        if (n.Ide.tpAmb == taHomologacao) msg += QStringLiteral("\r\n\r\nEMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL");
        t.Set(QStringLiteral("MensagemFiscal"), msg.trimmed());
        // The URL comes from the note's stored URL, then from the owner's callback, and is empty
        // when neither gives one.
        QString url = n.infNFeSupl.urlChave;
        if (url.isEmpty() && m_owner->GetURLConsultaNFCe) url = m_owner->GetURLConsultaNFCe(n.Ide.cUF, n.Ide.tpAmb, n.infNFe.Versao);
        t.Set(QStringLiteral("URL"), url);
    } else {
        t.Set(QStringLiteral("MensagemFiscal"), QString());
        t.Set(QStringLiteral("URL"), QString());
        t.Set(QStringLiteral("xPed"), n.compra.xPed);
    }
    t.Post();
}

void TRIRiNFeFRClass::carregaEmitente() {
    const TNFe& n = *m_nfe;
    const TenderEmit& e = n.Emit.EnderEmit;
    TDanfeTabela& t = m_ds.Emitente;
    t.Esvaziar();
    t.Append();
    t.Set(QStringLiteral("CNPJ"), MascaraCNPJCPF(n.Emit.CNPJCPF));
    // ManterNomeImpresso decides between the corporate name and the trade name.
    t.Set(QStringLiteral("XNome"), m_owner->ManterNomeImpresso(n.Emit.xNome, n.Emit.xFant));
    t.Set(QStringLiteral("XFant"), n.Emit.xFant);
    t.Set(QStringLiteral("IE"), n.Emit.IE);
    t.Set(QStringLiteral("IM"), n.Emit.IM);
    t.Set(QStringLiteral("IEST"), n.Emit.IEST);
    t.Set(QStringLiteral("CRT"), CRTToStr(n.Emit.CRT));
    gravarEndereco(t, e, true);
    // Simples Nacional and MEI issuers use CSOSN codes, so the column header names both code
    // types.
    const bool sn = n.Emit.CRT == crtSimplesNacional || n.Emit.CRT == crtMEI;
    t.Set(QStringLiteral("DESCR_CST"), sn ? QStringLiteral("CSOSN / CST") : QStringLiteral("CST"));
    // One printable block: "street, number[, complement] - district - CITY - UF - CEP: x", then
    // "\r Fone: y", with site and email each on a further line when they are set.
    QString end = e.xLgr.trimmed() + QStringLiteral(", ") + e.nro.trimmed();
    if (!e.xCpl.trimmed().isEmpty()) end += QStringLiteral(", ") + e.xCpl.trimmed();
    end += QStringLiteral(" - ") + e.xBairro.trimmed() + QStringLiteral(" - ") + TextoMunicipio(e.xMun).trimmed() +
           QStringLiteral(" - ") + e.UF.trimmed() + QStringLiteral(" - CEP: ") + FormatarCEP(e.CEP) + QStringLiteral("\r Fone: ") +
           FormatarFone(e.fone);
    if (!m_owner->Site.trimmed().isEmpty()) end += u'\r' + m_owner->Site.trimmed();
    if (!m_owner->Email.trimmed().isEmpty()) end += u'\r' + m_owner->Email.trimmed();
    t.Set(QStringLiteral("DADOS_ENDERECO"), end);
    t.Post();
}

void TRIRiNFeFRClass::carregaDestinatario() {
    const TNFe& n = *m_nfe;
    const TenderDest& e = n.Dest.EnderDest;
    TDanfeTabela& t = m_ds.Destinatario;
    t.Esvaziar();
    t.Append();
    // A foreign ID is printed raw in place of the masked CNPJ/CPF.
    const QString doc = !n.Dest.idEstrangeiro.isEmpty() ? n.Dest.idEstrangeiro : MascaraCNPJCPF(n.Dest.CNPJCPF);
    t.Set(QStringLiteral("CNPJCPF"), doc);
    t.Set(QStringLiteral("IE"), n.Dest.IE);
    t.Set(QStringLiteral("XNome"), n.Dest.xNome);
    gravarEndereco(t, e, true);
    QString consumidor;
    // Reads the model from row 0 of the Identificacao table, so carregaIdentificacao must run
    // first. CarregaDadosNFe keeps that order.
    if (m_ds.Identificacao.Texto(0, QStringLiteral("Mod_")) == QLatin1String("65")) {
        const QString nome = n.Dest.xNome.trimmed();
        if (!n.Dest.idEstrangeiro.isEmpty()) consumidor = QStringLiteral("ESTRANGEIRO: ") + doc.trimmed() + u' ' + nome;
        else if (doc.trimmed().isEmpty()) consumidor = QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO");
        else
            consumidor = (n.Dest.CNPJCPF.size() == 11 ? QStringLiteral("CONSUMIDOR CPF: ") : QStringLiteral("CONSUMIDOR CNPJ: ")) +
                         doc.trimmed() + u' ' + nome;
        if (!e.xLgr.trimmed().isEmpty()) consumidor += u'\r' + e.xLgr.trimmed() + QStringLiteral(", ") + e.nro.trimmed();
        if (!e.xCpl.trimmed().isEmpty()) consumidor += u'\r' + e.xCpl.trimmed();
        const QString mun = TextoMunicipio(e.xMun).trimmed();
        // The district and city line is added only when the normalised city name is not empty.
        if (!mun.isEmpty()) consumidor += u'\r' + e.xBairro.trimmed() + QStringLiteral(" - ") + mun + u'/' + e.UF.trimmed();
    }
    t.Set(QStringLiteral("Consumidor"), consumidor);
    t.Post();
}

// Adds one row per item. When the NFC-e owner turns items off, the table is left empty.
void TRIRiNFeFRClass::carregaDadosProdutos() {
    const TNFe& n = *m_nfe;
    TDanfeTabela& t = m_ds.DadosProdutos;
    t.Esvaziar();
    if (m_nfceOwner && !m_nfceOwner->ImprimeItens) return;
    // The owner's line-break marker is turned into a carriage return in the product text.
    const QString marca = m_owner->CaractereQuebraDeLinha();
    for (int i = 0; i < n.Det.Count(); ++i) {
        const TProd& p = n.Det[i].Prod;
        const TImposto& imp = n.Det[i].Imposto;
        t.Append();
        t.Set(QStringLiteral("ChaveNFe"), n.infNFe.ID);
        t.Set(QStringLiteral("CProd"), m_owner->ManterCodigo(p.cEAN, p.cProd));
        t.Set(QStringLiteral("cEAN"), p.cEAN);
        t.Set(QStringLiteral("XProd"), QString(p.xProd).replace(marca, QStringLiteral("\r")));
        t.Set(QStringLiteral("DescricaoProduto"), m_owner->ManterXProd(n, i));
        t.Set(QStringLiteral("infAdProd"), m_owner->ManterinfAdProd(n, i));
        t.Set(QStringLiteral("VProd"), m_owner->ManterVprod(p.vProd.toDouble(), p.vDesc.toDouble()));
        t.Set(QStringLiteral("VTotTrib"), m_owner->ManterdvTotTrib(imp.vTotTrib.toDouble()));
        t.Set(QStringLiteral("NCM"), p.NCM);
        t.Set(QStringLiteral("EXTIPI"), p.EXTIPI);
        t.Set(QStringLiteral("CFOP"), p.CFOP);
        t.Set(QStringLiteral("UCom"), p.uCom);
        t.Set(QStringLiteral("cEANTrib"), p.cEANTrib);
        t.Set(QStringLiteral("UTrib"), p.uTrib);
        t.Set(QStringLiteral("xPed"), p.xPed);
        t.Set(QStringLiteral("genero"), QString());
        t.Set(QStringLiteral("QCom"), p.qCom);
        t.Set(QStringLiteral("VUnCom"), p.vUnCom);
        t.Set(QStringLiteral("QTrib"), p.qTrib);
        t.Set(QStringLiteral("vUnTrib"), p.vUnTrib);
        t.Set(QStringLiteral("nItemPed"), p.nItem);
        t.Set(QStringLiteral("vFrete"), fmtDinheiro(p.vFrete));
        t.Set(QStringLiteral("vSeg"), fmtDinheiro(p.vSeg));
        t.Set(QStringLiteral("vOutro"), fmtDinheiro(p.vOutro));
        // The sum of other costs, freight and insurance. For example, 1.50 + 10.00 + 0.50 gives
        // 12.00.
        t.Set(QStringLiteral("ValorAcrescimos"), fmtDinheiro(p.vOutro + p.vFrete + p.vSeg));
        t.Set(QStringLiteral("ValorDescontos"), FormatarValor(m_owner->CalcularValorDescontoItem(n, i)));
        t.Set(QStringLiteral("ValorLiquido"), FormatarValor(m_owner->CalcularValorLiquidoItem(n, i)));
        // Commercial unit, quantity and price are the defaults. The DANFE owner can switch to the
        // taxable set, or to both sets when the two units differ.
        QString unidade = p.uCom, quantidade = m_owner->FormatarQuantidade(p.qCom, true),
                unitario = m_owner->FormatarValorUnitario(p.vUnCom);
        if (m_nfeOwner) {
            if (m_nfeOwner->ImprimeValor == iuTributavel) {
                unidade = p.uTrib;
                quantidade = m_owner->FormatarQuantidade(p.qTrib, true);
                unitario = m_owner->FormatarValorUnitario(p.vUnTrib);
            } else if (m_nfeOwner->ImprimeValor == iuComercialETributavel && p.uCom != p.uTrib) {
                unidade = m_owner->ManterUnidades(p.uCom, p.uTrib);
                quantidade = m_owner->ManterQuantidades(p.qCom, p.qTrib);
                unitario = m_owner->ManterValoresUnitarios(p.vUnCom, p.vUnTrib);
            }
            // Only the DANFE owner reworks the discount through ManterVDesc; other owners print
            // the item's vDesc as it is.
            t.Set(QStringLiteral("vDesc"),
                  FormatarValor(m_nfeOwner->ManterVDesc(p.vDesc.toDouble(), p.vUnCom, p.qCom)));
        } else {
            t.Set(QStringLiteral("vDesc"), fmtDinheiro(p.vDesc));
        }
        t.Set(QStringLiteral("Unidade"), unidade);
        t.Set(QStringLiteral("Quantidade"), quantidade);
        t.Set(QStringLiteral("ValorUnitario"), unitario);
        t.Set(QStringLiteral("ORIGEM"), OrigemMercadoriaToStr(imp.ICMS.orig));
        t.Set(QStringLiteral("CST"), m_owner->ManterCst(n.Emit.CRT, imp.ICMS.CSOSN, imp.ICMS.CST));
        t.Set(QStringLiteral("vBC"), fmtDinheiro(imp.ICMS.vBC));
        t.Set(QStringLiteral("pICMS"), fmtDinheiro(imp.ICMS.pICMS));
        t.Set(QStringLiteral("vICMS"), fmtDinheiro(imp.ICMS.vICMS));
        t.Set(QStringLiteral("vBcST"), fmtDinheiro(imp.ICMS.vBCST));
        t.Set(QStringLiteral("pMVAST"), fmtDinheiro(imp.ICMS.pMVAST));
        t.Set(QStringLiteral("pICMSST"), fmtDinheiro(imp.ICMS.pICMSST));
        t.Set(QStringLiteral("vICMSST"), fmtDinheiro(imp.ICMS.vICMSST));
        t.Set(QStringLiteral("vIPI"), fmtDinheiro(imp.IPI.vIPI));
        t.Set(QStringLiteral("pIPI"), fmtDinheiro(imp.IPI.pIPI));
        t.Set(QStringLiteral("vIPIDevol"), fmtDinheiro(n.Det[i].vIPIDevol));
        t.Set(QStringLiteral("vISSQN"), fmtDinheiro(imp.ISSQN.vISSQN));
        t.Set(QStringLiteral("vBcISSQN"), fmtDinheiro(imp.ISSQN.vBC));
        t.Post();
    }
}

// Writes the note totals as doubles into one row. ValorApagar repeats vNF.
void TRIRiNFeFRClass::carregaCalculoImposto() {
    const TNFe& n = *m_nfe;
    const TICMSTot& c = n.Total.ICMSTot;
    TDanfeTabela& t = m_ds.CalculoImposto;
    t.Esvaziar();
    t.Append();
    const auto d = [&](const char* f, const zc::Money& v) { t.Set(QString::fromLatin1(f), v.toDouble()); };
    d("VBC", c.vBC); d("VICMS", c.vICMS); d("VBCST", c.vBCST); d("VST", c.vST); d("VProd", c.vProd); d("VFrete", c.vFrete);
    d("VSeg", c.vSeg); d("VDesc", c.vDesc); d("vICMSDeson", c.vICMSDeson); d("VII", c.vII); d("VIPI", c.vIPI);
    d("VPIS", c.vPIS); d("VCOFINS", c.vCOFINS); d("VOutro", c.vOutro); d("VNF", c.vNF); d("VFCP", c.vFCP);
    d("VFCPST", c.vFCPST); d("VFCPSTRet", c.vFCPSTRet); d("VIPIDevol", c.vIPIDevol); d("ValorApagar", c.vNF);
    // Otherwise VTotTrib is never set for this row.
    if (m_owner->ImprimeTributos == trbNormal || n.Ide.modelo == 65) d("VTotTrib", c.vTotTrib);
    if (m_nfeOwner)
        t.Set(QStringLiteral("VTribPerc"), m_nfeOwner->ManterVTribPerc(c.vTotTrib.toDouble(), c.vProd.toDouble(), c.vNF.toDouble()));
    if (!m_owner->FonteTributos.isEmpty())
        t.Set(QStringLiteral("VTribFonte"), QStringLiteral("(Fonte: ") + m_owner->FonteTributos + u')');
    // Uses the note's change value, or the NFC-e owner's when the note's is zero. vTotPago is
    // change plus total, so vNF 95.00 with change 5.00 gives 100.00.
    zc::Money troco = n.pag.vTroco;
    if (troco.isZero() && m_nfceOwner) troco = m_nfceOwner->vTroco;
    d("vTroco", troco);
    d("vTotPago", troco + c.vNF);
    t.Post();
}

// Writes one carrier row and one vehicle row even when the note has no carrier, in which case the
// fields are empty.
void TRIRiNFeFRClass::carregaTransportador() {
    const TNFe& n = *m_nfe;
    TDanfeTabela& t = m_ds.Transportador;
    t.Esvaziar();
    t.Append();
    bool ok = true;
    t.Set(QStringLiteral("ModFrete"), ModalidadeFreteToDescricao(n.Transp.modFrete, DblToVersaoDF(ok, n.infNFe.Versao)));
    t.Set(QStringLiteral("CNPJCPF"), MascaraCNPJCPF(n.Transp.Transporta.CNPJCPF));
    t.Set(QStringLiteral("XNome"), n.Transp.Transporta.xNome);
    t.Set(QStringLiteral("IE"), n.Transp.Transporta.IE);
    t.Set(QStringLiteral("XEnder"), n.Transp.Transporta.xEnder);
    t.Set(QStringLiteral("UF"), n.Transp.Transporta.UF);
    t.Set(QStringLiteral("XMun"), TextoMunicipio(n.Transp.Transporta.xMun));
    t.Post();
    TDanfeTabela& v = m_ds.Veiculo;
    v.Esvaziar();
    v.Append();
    v.Set(QStringLiteral("PLACA"), n.Transp.veicTransp.placa);
    v.Set(QStringLiteral("UF"), n.Transp.veicTransp.UF);
    v.Set(QStringLiteral("RNTC"), n.Transp.veicTransp.RNTC);
    v.Post();
}

void TRIRiNFeFRClass::carregaVolumes() {
    TDanfeTabela& t = m_ds.Volumes;
    t.Esvaziar();
    // One row per volume; a note with no volumes leaves the table empty.
    for (const TVolCollectionItem& vol : m_nfe->Transp.Vol) {
        t.Append();
        t.Set(QStringLiteral("QVol"), vol.qVol);
        t.Set(QStringLiteral("Esp"), vol.esp);
        t.Set(QStringLiteral("Marca"), vol.marca);
        t.Set(QStringLiteral("NVol"), vol.nVol);
        t.Set(QStringLiteral("PesoL"), vol.pesoL);
        t.Set(QStringLiteral("PesoB"), vol.pesoB);
        t.Post();
    }
}

// Only the DANFE owner lists instalments.
void TRIRiNFeFRClass::carregaDuplicatas() {
    const TNFe& n = *m_nfe;
    TDanfeTabela& t = m_ds.Duplicatas;
    t.Esvaziar();
    if (!m_nfeOwner) return;
    // Instalments are skipped when the invoice box is shown, payment is cash and the version is
    // 3.10 or lower. A version 4.00 note still lists them.
    if (m_nfeOwner->ExibeCampoFatura && n.Ide.indPag == ipVista && n.infNFe.Versao <= 3.10) return;
    for (const TDupCollectionItem& d : n.Cobr.Dup) {
        t.Append();
        t.Set(QStringLiteral("ChaveNFe"), n.infNFe.ID);
        t.Set(QStringLiteral("NDup"), d.nDup);
        t.Set(QStringLiteral("DVenc"), FormatarData(d.dVenc));
        t.Set(QStringLiteral("VDup"), d.vDup.toDouble());
        t.Post();
    }
}

void TRIRiNFeFRClass::carregaLocais() {
    // The generic lambda accepts the two place types. A place with an empty street gets no row.
    const auto local = [](TDanfeTabela& t, const auto& l) {
        t.Esvaziar();
        if (l.xLgr.isEmpty()) return;
        t.Append();
        t.Set(QStringLiteral("CNPJ"), MascaraCNPJCPF(l.CNPJCPF));
        t.Set(QStringLiteral("XNome"), l.xNome);
        t.Set(QStringLiteral("IE"), l.IE);
        gravarEndereco(t, l, false);
        t.Post();
    };
    local(m_ds.LocalRetirada, m_nfe->Retirada);
    local(m_ds.LocalEntrega, m_nfe->Entrega);
}

// Builds the invoice row only for a DANFE owner that shows the invoice box. Version 4.00 and later
// always uses the fixed title; older versions choose a label from indPag.
void TRIRiNFeFRClass::carregaFatura() {
    const TNFe& n = *m_nfe;
    TDanfeTabela& t = m_ds.Fatura;
    t.Esvaziar();
    if (!m_nfeOwner || !m_nfeOwner->ExibeCampoFatura) return;
    t.Append();
    t.Set(QStringLiteral("iForma"), int(n.Ide.indPag));
    if (n.infNFe.Versao >= 4.0) t.Set(QStringLiteral("Pagamento"), QStringLiteral("DADOS DA FATURA"));
    else if (n.Ide.indPag == ipVista) t.Set(QStringLiteral("Pagamento"), QStringLiteral("PAGAMENTO À VISTA"));
    else if (n.Ide.indPag == ipPrazo) t.Set(QStringLiteral("Pagamento"), QStringLiteral("PAGAMENTO A PRAZO"));
    else if (n.Ide.indPag == ipOutras) t.Set(QStringLiteral("Pagamento"), QStringLiteral("OUTROS"));
    const TFat& f = n.Cobr.Fat;
    if (!f.nFat.isEmpty()) {
        t.Set(QStringLiteral("nFat"), f.nFat);
        t.Set(QStringLiteral("vOrig"), f.vOrig.toDouble());
        t.Set(QStringLiteral("vDesc"), f.vDesc.toDouble());
        t.Set(QStringLiteral("vLiq"), f.vLiq.toDouble());
    }
    // Cancel drops the pending row. For example, a version 4.00 note with no invoice number ends
    // with an empty table, while a version 3.10 cash note keeps a row holding only the label.
    if (f.nFat.isEmpty() && (n.infNFe.Versao >= 4.0 || n.Ide.indPag == ipOutras)) t.Cancel();
    else t.Post();
}

void TRIRiNFeFRClass::carregaPagamento() {
    const TNFe& n = *m_nfe;
    TDanfeTabela& t = m_ds.Pagamento;
    t.Esvaziar();
    // A DANFE report owner fills the payment table only when it is set to the boxed mode.
    if (dynamic_cast<TRIRiNFeDANFEFR*>(m_owner) && m_nfeOwner->ExibeCampoDePagamento != eipQuadro) return;
    for (const TpagCollectionItem& p : n.pag) {
        t.Append();
        t.Set(QStringLiteral("tPag"), m_nfceOwner ? m_nfceOwner->ManterDescricaoPagamentos(p) : FormaPagamentoToDescricao(p.tPag, p.xPag));
        t.Set(QStringLiteral("vPag"), p.vPag.toDouble());
        // Keeps the digits and left-pads them with zeros to 14 before masking, so "12.345" becomes
        // "00000000012345".
        t.Set(QStringLiteral("CNPJ"), p.CNPJ.isEmpty() ? QString() : MascaraCNPJCPF(SoDigitos(p.CNPJ).rightJustified(14, u'0')));
        t.Set(QStringLiteral("tBand"), BandeiraCartaoToDescricao(p.tBand));
        t.Set(QStringLiteral("cAut"), p.cAut);
        t.Post();
    }
    zc::Money troco = n.pag.vTroco;
    if (troco.isZero() && m_nfceOwner) troco = m_nfceOwner->vTroco;
    // A positive change value adds one extra row with only tPag and vPag set.
    if (troco > zc::Money()) {
        t.Append();
        t.Set(QStringLiteral("tPag"), QStringLiteral("Troco R$"));
        t.Set(QStringLiteral("vPag"), troco.toDouble());
        t.Post();
    }
}

namespace {
// Splits at ";" outside double quotes.
QStringList partirObservacoes(const QString& s) {
    // Quotes toggle the state and are kept in the output. The last piece is always appended, so
    // "a;b;" gives "a", "b", "" and an empty input gives one empty piece. For example, x;"y;z";w
    // gives x, "y;z", w.
    QStringList partes;
    QString atual;
    bool aspas = false;
    for (const QChar c : s) {
        if (c == u'"') aspas = !aspas;
        if (c == u';' && !aspas) {
            partes << atual;
            atual.clear();
        } else {
            atual += c;
        }
    }
    partes << atual;
    return partes;
}
}  // namespace

void TRIRiNFeFRClass::carregaInformacoesAdicionais() {
    const TNFe& n = *m_nfe;
    TDanfeTabela& t = m_ds.InformacoesAdicionais;
    t.Esvaziar();
    t.Append();
    QString texto;
    if (m_nfeOwner) {
        // SVC contingency notes start with a bold notice that gives the entry time and the
        // justification.
        if (n.Ide.tpEmis == teSVCAN || n.Ide.tpEmis == teSVCRS)
            texto = QStringLiteral("<b>CONTINGÊNCIA %1 Entrada em contingência em: %2 com justificativa: %3.</b>")
                        .arg(n.Ide.tpEmis == teSVCAN ? QStringLiteral("SVC-AN") : QStringLiteral("SVC-RS"),
                             FormatarDataHora(n.Ide.dhCont), n.Ide.xJust) +
                    kCRLF;
        // The DANFE text joins the Manter... pieces in this fixed order. NFC-e and other owners
        // use only the five general pieces.
        texto += m_nfeOwner->ManterDocreferenciados(n) + m_nfeOwner->ManterPagamentos(n) + m_nfeOwner->ManterSuframa(n) +
                 m_owner->ManterInfAdFisco(n) + m_owner->ManterObsFisco(n) + m_owner->ManterProcreferenciado(n) +
                 m_owner->ManterInfContr(n) + m_owner->ManterInfCompl(n) + m_nfeOwner->ManterContingencia(n);
    } else {
        texto = m_owner->ManterInfAdFisco(n) + m_owner->ManterObsFisco(n) + m_owner->ManterProcreferenciado(n) +
                m_owner->ManterInfContr(n) + m_owner->ManterInfCompl(n);
    }
    // Each ';'-separated piece becomes a CRLF-ended line. LinhasOBS works only as a flag, 1 when
    // there is text and 0 when there is none.
    if (!texto.trimmed().isEmpty()) {
        QString obs;
        for (const QString& l : partirObservacoes(texto)) obs += l + kCRLF;
        t.Set(QStringLiteral("OBS"), obs);
        t.Set(QStringLiteral("LinhasOBS"), 1);
    } else {
        t.Set(QStringLiteral("OBS"), QString());
        t.Set(QStringLiteral("LinhasOBS"), 0);
    }
    QString msg = n.procNFe.xMsg;
    // An offline NFC-e still waiting for its protocol gets a pending notice after the note's own
    // message.
    if (dynamic_cast<TRIRiNFeDANFCEFR*>(m_owner) && n.Ide.tpEmis == teOffLine && n.procNFe.nProt.isEmpty())
        msg += QStringLiteral("\r\n<b>EMITIDA EM CONTINGÊNCIA</b>\r\nPendente de Autorização");
    t.Set(QStringLiteral("MensagemSEFAZ"), msg);
    t.Post();
}

// Does nothing without a note. Identificacao must be loaded before Destinatario, which reads the
// model from it.
void TRIRiNFeFRClass::CarregaDadosNFe() {
    if (!m_nfe) return;
    CarregaParametros();
    carregaIdentificacao();
    carregaEmitente();
    carregaDestinatario();
    carregaDadosProdutos();
    carregaCalculoImposto();
    carregaTransportador();
    carregaVolumes();
    carregaDuplicatas();
    {
        // The service totals go into one row, even when they are zero.
        TDanfeTabela& t = m_ds.ISSQN;
        const TISSQNtot& s = m_nfe->Total.ISSQNtot;
        t.Esvaziar();
        t.Append();
        t.Set(QStringLiteral("vSERV"), s.vServ.toDouble());
        t.Set(QStringLiteral("vBC"), s.vBC.toDouble());
        t.Set(QStringLiteral("vISS"), s.vISS.toDouble());
        t.Set(QStringLiteral("vDescIncond"), s.vDescIncond.toDouble());
        t.Set(QStringLiteral("vISSRet"), s.vISSRet.toDouble());
        t.Post();
    }
    carregaLocais();
    carregaFatura();
    carregaPagamento();
    carregaInformacoesAdicionais();
}

// Keeps a pointer to ev, so the event must outlive the report preparation. The Eventos table is
// redefined with the event fields on every call.
void TRIRiNFeFRClass::CarregaDadosEventos(const TEventoImpresso& ev) {
    m_evento = &ev;
    TDanfeTabela& t = m_ds.Eventos;
    t.Fechar();
    t.LimparDefinicoes();
    t.DefinirCampos(TDanfeDatasets::CamposEventos());
    t.Abrir();
    t.Append();
    const TInfEventoImpresso& i = ev.InfEvento;
    const QString k = i.chNFe;
    t.Set(QStringLiteral("DescricaoTipoEvento"), TInfEventoImpresso::DescricaoTipoEvento(i.tpEvento));
    // Model, series, number and month/year are cut from fixed positions of the access key: 20–21,
    // 22–24, 25–33, and 4–5 with 2–3. On a shorter key, mid() gives shorter or empty text rather
    // than failing.
    t.Set(QStringLiteral("Modelo"), k.mid(20, 2));
    t.Set(QStringLiteral("Serie"), k.mid(22, 3));
    t.Set(QStringLiteral("Numero"), k.mid(25, 9));
    t.Set(QStringLiteral("MesAno"), k.mid(4, 2) + u'/' + k.mid(2, 2));
    t.Set(QStringLiteral("Barras"), k);
    t.Set(QStringLiteral("ChaveAcesso"), FormatAccessKey(k));
    t.Set(QStringLiteral("cOrgao"), i.cOrgaoEfetivo());
    t.Set(QStringLiteral("tpAmb"), i.tpAmb == taProducao ? QStringLiteral("PRODUÇÃO") : QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL"));
    t.Set(QStringLiteral("dhEvento"), i.dhEvento);
    t.Set(QStringLiteral("TipoEvento"), i.TipoEvento());
    t.Set(QStringLiteral("DescEvento"), i.DescEvento());
    t.Set(QStringLiteral("nSeqEvento"), i.nSeqEvento);
    t.Set(QStringLiteral("versaoEvento"), i.versaoEvento);
    t.Set(QStringLiteral("cStat"), ev.RetInfEvento.cStat);
    t.Set(QStringLiteral("xMotivo"), ev.RetInfEvento.xMotivo);
    t.Set(QStringLiteral("nProt"), ev.RetInfEvento.nProt);
    t.Set(QStringLiteral("dhRegEvento"), ev.RetInfEvento.dhRegEvento);
    const QString marca = m_owner->CaractereQuebraDeLinha();
    // For a correction letter, the conditions text gets line breaks, both after "com:" and after
    // each line-break marker. Other event types print a justification, taken from xJustMotivo for
    // a failed-delivery event.
    if (i.tpEvento == teCCe) {
        QString cond = i.detEvento.xCondUso;
        cond.replace(QStringLiteral("com: I"), QStringLiteral("com:\r I"));
        cond.replace(marca, marca + u'\r');
        t.Set(QStringLiteral("xCondUso"), cond);
        t.Set(QStringLiteral("xCorrecao"), QString(i.detEvento.xCorrecao).replace(marca, QStringLiteral("\r")));
    } else {
        t.Set(QStringLiteral("xJust"), i.tpEvento == teInsucessoEntregaNFe ? i.detEvento.xJustMotivo : i.detEvento.xJust);
    }
    t.Post();
}

// Clears m_nfe around CarregaParametros so that no note-specific parameters are written, then
// restores it.
void TRIRiNFeFRClass::CarregaDadosInutilizacao(const TRetInutNFeImpressa& r) {
    m_inut = &r;
    const TNFe* nota = m_nfe;
    m_nfe = nullptr;  // a voiding print carries no note
    CarregaParametros();
    m_nfe = nota;
    TDanfeTabela& t = m_ds.Inutilizacao;
    t.Fechar();
    t.LimparDefinicoes();
    t.DefinirCampos(TDanfeDatasets::CamposInutilizacao());
    t.Abrir();
    t.Append();
    t.Set(QStringLiteral("ID"), SoDigitos(r.Id));
    // The digits are left-padded to 14 before masking, the same as for payment CNPJs.
    t.Set(QStringLiteral("CNPJ"), MascaraCNPJCPF(SoDigitos(r.CNPJ).rightJustified(14, u'0')));
    t.Set(QStringLiteral("nProt"), r.nProt);
    t.Set(QStringLiteral("Modelo"), r.Modelo);
    t.Set(QStringLiteral("Serie"), r.Serie);
    t.Set(QStringLiteral("Ano"), r.ano);
    t.Set(QStringLiteral("nNFIni"), r.nNFIni);
    t.Set(QStringLiteral("nNFFin"), r.nNFFin);
    t.Set(QStringLiteral("xJust"), r.xJust);
    t.Set(QStringLiteral("versao"), r.versao);
    t.Set(QStringLiteral("verAplic"), r.verAplic);
    t.Set(QStringLiteral("xMotivo"), r.xMotivo);
    t.Set(QStringLiteral("cStat"), r.cStat);
    t.Set(QStringLiteral("dhRecbto"), r.dhRecbto);
    // The numeric state code is printed as its state abbreviation.
    t.Set(QStringLiteral("cUF"), CodigoUFToUF(r.cUF));
    t.Set(QStringLiteral("TpAmb"), r.tpAmb == taProducao ? QStringLiteral("PRODUÇÃO") : QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL"));
    t.Post();
}

}  // namespace zc::fiscal::danfe

namespace zc::fiscal::danfe {

namespace {
// The built-in template a template name selects; empty when the name selects none.
QString modeloEmbutido(const QString& arquivo) {
    // Backslashes become slashes, then the directory and a ".fr3" ending in any letter case are
    // removed. For example, "C:\\x\\EVENTOS.FR3" gives "EVENTOS". The result is the bare name even
    // when it matches no built-in template.
    QString base = arquivo.trimmed();
    base.replace(u'\\', u'/');
    base = base.mid(base.lastIndexOf(u'/') + 1);
    if (base.endsWith(QStringLiteral(".fr3"), Qt::CaseInsensitive)) base.chop(4);
    return base;
}
}  // namespace

// Throws when the path is blank, when it does not end in ".fr3" in any letter case, or when its
// bare name is not a known built-in and no file exists at it. For example, "EVENTOS.fr3" passes
// with no file, while "meu.fr3" passes only if the file exists.
void TRIRiNFeFRClass::checarModelo(const QString& arquivo, const char* tipo, const char* artigo) const {
    const QString t = QString::fromUtf8(tipo);
    const QString a = QString::fromUtf8(artigo);
    if (arquivo.trimmed().isEmpty())
        throw ERIRiNFeDANFEFR(QStringLiteral("Caminho do arquivo de impressão %1%2 não assinalado.").arg(a, t));
    const QString nome = arquivo.trimmed();
    static const QStringList conhecidos{QStringLiteral("DANFeRetrato_Basic"), QStringLiteral("DANFeNFCe3_50"),
                                        QStringLiteral("EVENTOS"), QStringLiteral("INUTILIZACAO")};
    const bool fr3 = nome.right(4).toUpper() == QLatin1String(".FR3");
    if (!fr3 || !(conhecidos.contains(modeloEmbutido(nome), Qt::CaseInsensitive) || QFileInfo::exists(nome)))
        throw ERIRiNFeDANFEFR(QStringLiteral("Caminho do arquivo de impressão %1%2 \"%3\" inválido.").arg(a, t, nome));
}

// Sets m_nfe, loads every table, then chooses the A4 NFC-e layout when the template's bare name
// starts with "DANFeNFCe", and the portrait DANFE otherwise. limpar resets m_doc before the pages
// are appended.
void TRIRiNFeFRClass::prepararNota(const TNFe& nota, bool limpar) {
    m_nfe = &nota;
    CarregaDadosNFe();
    const report::ReportDocument pagina = modeloEmbutido(FastFile).startsWith(QStringLiteral("DANFeNFCe"), Qt::CaseInsensitive)
                                              ? paginasDanfce(nota)
                                              : DesenharDanfe(ModeloDanfeRetrato(m_ds, *m_owner));
    if (limpar) m_doc = report::ReportDocument();
    AnexarPaginas(m_doc, pagina);
}

report::ReportDocument TRIRiNFeFRClass::paginasDanfce(const TNFe& nota) const {
    // The NFC-e template lays the note out as the DANFCe page does, with the note's stored QR code
    // when it has one.
    OpcoesDanfce o;
    // The options come from whichever owner is present. For the DANFE owner, any setting other
    // than idaiNunca turns discounts on, and the change value is taken only from the NFC-e owner.
    if (m_nfceOwner) {
        o.descontoAcrescimo = m_nfceOwner->ImprimeDescAcrescItem;
        o.formatarNumero = m_nfceOwner->FormatarNumeroDocumento;
        o.vTroco = m_nfceOwner->vTroco;
    } else if (m_nfeOwner) {
        o.descontoAcrescimo = m_nfeOwner->ImprimeDescAcrescItem != idaiNunca;
        o.formatarNumero = m_nfeOwner->FormatarNumeroDocumento;
    }
    // The note's stored QR code is used when it is not blank; otherwise the owner builds the text.
    o.qrCode = nota.infNFeSupl.qrCode.trimmed().isEmpty() ? m_owner->TextoQRCode(nota) : nota.infNFeSupl.qrCode.trimmed();
    return DesenharDanfceA4(MontarDanfceA4(*m_owner, nota, o));
}

// Validates the template first. A note passed in is printed on its own. Otherwise
// FIndexImpressaoIndividual picks a loaded note counting from 1, so with three notes index 2
// prints notas[1] and index 4 returns false. An index of 0 or less prints them all, and only the
// first clears the document.
bool TRIRiNFeFRClass::PrepareReport(const TNFe* ANFe) {
    checarModelo(FastFile, "DANFE", "do ");
    m_doc = report::ReportDocument();
    if (ANFe) {
        prepararNota(*ANFe, true);
        return m_doc.pageCount() > 0;
    }
    if (!m_owner->RIRiNFe()) throw ERIRiNFeDANFEFR(QStringLiteral("Propriedade RIRiNFe não assinalada."));
    const std::vector<const TNFe*> notas = m_owner->NotasCarregadas();
    const int idx = m_owner->FIndexImpressaoIndividual;
    if (idx > 0) {
        if (idx > int(notas.size())) return false;
        prepararNota(*notas[size_t(idx - 1)], true);
    } else {
        for (size_t i = 0; i < notas.size(); ++i) prepararNota(*notas[i], i == 0);
    }
    return m_doc.pageCount() > 0;
}

bool TRIRiNFeFRClass::PrepareReportEvento(const TNFe* ANFe) {
    // An index of 0 means the first event; the index counts from 1.
    if (m_owner->FIndexImpressaoEventosIndividual == 0) m_owner->FIndexImpressaoEventosIndividual = 1;
    checarModelo(FastFileEvento, "EVENTO", "do ");
    const int i = m_owner->FIndexImpressaoEventosIndividual;
    if (m_owner->EventoNFe.empty() || i > int(m_owner->EventoNFe.size()))
        throw ERIRiNFeDANFEFR(QStringLiteral("Evento não foi assinalado."));
    const TEventoImpresso& ev = m_owner->EventoNFe[size_t(i - 1)];
    CarregaDadosEventos(ev);
    m_nfe = ANFe;
    PossuiNFe.clear();
    if (!m_nfe) {
        // SoDigitos drops the "ID" prefix, skipping 6 digits passes the event code, and the next
        // 44 digits are the access key. A match also sets the owner's note index to that note,
        // counting from 1.
        const QString chave = SoDigitos(ev.InfEvento.ID).mid(6, 44);
        const std::vector<const TNFe*> notas = m_owner->NotasCarregadas();
        for (size_t k = 0; k < notas.size(); ++k)
            if (!chave.isEmpty() && SoDigitos(notas[k]->infNFe.ID).compare(chave, Qt::CaseInsensitive) == 0) {
                m_nfe = notas[k];
                m_owner->FIndexImpressaoIndividual = int(k) + 1;
                break;
            }
    }
    if (m_nfe) {
        // Set to a quoted 'S' only when a note was found. It is cleared on every call.
        PossuiNFe = QStringLiteral("'S'");
        CarregaDadosNFe();
    }
    m_doc = DesenharEvento(ModeloEventos(m_ds, m_nfe != nullptr, *m_owner));
    // Resets the index so that the next call starts again at the first event.
    m_owner->FIndexImpressaoEventosIndividual = 0;
    return m_doc.pageCount() > 0;
}

bool TRIRiNFeFRClass::PrepareReportInutilizacao() {
    checarModelo(FastFileInutilizacao, "INUTILIZAÇÃO", "de ");
    if (!m_owner->TemInutilizacao) throw ERIRiNFeDANFEFR(QStringLiteral("INUTILIZAÇÃO não foi assinalada."));
    // The voiding print has no note, and m_nfe stays null afterwards.
    m_nfe = nullptr;
    CarregaDadosInutilizacao(m_owner->InutNFe.RetInutNFe);
    m_doc = DesenharInutilizacao(ModeloInutilizacao(m_ds, *m_owner));
    return m_doc.pageCount() > 0;
}

}  // namespace zc::fiscal::danfe
