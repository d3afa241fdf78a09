/*
 * Builds a DANFE report component from a DanfeImpressao and runs it on a note.
 * CriarComponenteDanfe picks one of four component classes by layout, applies that layout's own
 * options, then the settings common to all of them. GerarPdfDanfe and ImprimirDanfe each build a
 * fresh component per call and hand it the note. LerNotaParaDanfe turns an XML file into that note
 * and raises nfe::ERIRiNFeException for any text that cannot be printed.
 */
#include "fiscal/danfe/ImprimirDanfe.h"

#include "fiscal/danfe/DANFeRL.h"
#include "fiscal/danfe/DanfceA4.h"
#include "fiscal/danfe/DanfceBobina.h"
#include "fiscal/danfe/DanfeFRComponentes.h"
#include "fiscal/nfe/RIRiNFe.h"
#include "fiscal/xml/DFeException.h"

namespace zc::fiscal::danfe {

std::unique_ptr<TRIRiDFeDANFeReport> CriarComponenteDanfe(const DanfeImpressao& o) {
    std::unique_ptr<TRIRiDFeDANFeReport> c;
    // The A4 DANFCe takes only the net total and the unit-value decimals; width and margins apply
    // only to the roll.
    if (o.leiaute == DanfeImpressao::Leiaute::NFCeA4) {
        auto a4 = std::make_unique<TRIRiNFeDANFCeFortesA4>();
        a4->ImprimeTotalLiquido = true;
        a4->CasasDecimais.setvUnCom(o.casasValorUnitario);
        c = std::move(a4);
    } else if (o.leiaute == DanfeImpressao::Leiaute::NFCeBobina) {
        auto rolo = std::make_unique<TRIRiNFeDANFCeFortes>();
        rolo->ImprimeTotalLiquido = true;
        rolo->CasasDecimais.setvUnCom(o.casasValorUnitario);
        // A width of 0 and negative margins leave the component's own values: margemSuperior 0 is
        // applied, -1 is not.
        if (o.larguraBobina > 0) rolo->LarguraBobina = o.larguraBobina;
        if (o.margemSuperior >= 0) rolo->MargemSuperior = o.margemSuperior;
        if (o.margemInferior >= 0) rolo->MargemInferior = o.margemInferior;
        if (o.margemEsquerda >= 0) rolo->MargemEsquerda = o.margemEsquerda;
        if (o.margemDireita >= 0) rolo->MargemDireita = o.margemDireita;
        rolo->MostraSetup = false;
        c = std::move(rolo);
    } else {
        std::unique_ptr<TRIRiNFeDANFEClass> nfe;
        // Both template layouts use the same component and differ only in the sale template file;
        // the event and voiding templates are shared.
        if (o.leiaute == DanfeImpressao::Leiaute::Modelo || o.leiaute == DanfeImpressao::Leiaute::ModeloNFCe) {
            auto fr = std::make_unique<TRIRiNFeDANFEFR>();
            fr->setFastFile(o.leiaute == DanfeImpressao::Leiaute::ModeloNFCe ? QStringLiteral("report/DANFeNFCe3_50.fr3")
                                                                            : QStringLiteral("report/DANFeRetrato_Basic.fr3"));
            fr->setFastFileEvento(QStringLiteral("report/EVENTOS.fr3"));
            fr->setFastFileInutilizacao(QStringLiteral("report/INUTILIZACAO.fr3"));
            fr->GerarChaveContingencia = &nfe::TRIRiNFe::GerarChaveContingencia;
            nfe = std::move(fr);
        } else {
            auto rl = std::make_unique<TRIRiNFeDANFeRL>();
            // The built-in form is portrait unless the layout is Paisagem or Simplificado, so
            // Retrato ends in the default.
            rl->SetTipoDANFE(o.leiaute == DanfeImpressao::Leiaute::Paisagem       ? xml::tiPaisagem
                             : o.leiaute == DanfeImpressao::Leiaute::Simplificado ? xml::tiSimplificado
                                                                                  : xml::tiRetrato);
            rl->ImprimeContinuacaoDadosAdicionaisPrimeiraPagina = true;
            rl->GerarChaveContingencia = &nfe::TRIRiNFe::GerarChaveContingencia;
            nfe = std::move(rl);
        }
        // The settings the invoicing service has always given its DANFE.
        nfe->MostraSetup = true;
        nfe->ImprimeTributos = trbNenhum;
        nfe->ImprimeDescPorPercentual = false;
        nfe->ImprimeDetalhamentoEspecifico = false;
        nfe->ImprimeTotalLiquido = true;
        nfe->CasasDecimais.setvUnCom(o.casasValorUnitario);
        // Site and email are trimmed and get their label only when not blank; a blank value leaves
        // the component's field untouched.
        if (!o.site.trimmed().isEmpty()) nfe->Site = QStringLiteral(" Site: ") + o.site.trimmed();
        if (!o.email.trimmed().isEmpty()) nfe->Email = QStringLiteral("Email: ") + o.email.trimmed();
        c = std::move(nfe);
    }
    // Order matters: the preview option is applied first, then forced off for the roll, and for
    // ModeloNFCe the type becomes NFC-e and both preview and setup turn off, overriding the
    // MostraSetup set above.
    c->MostraPreview = o.preview;
    if (o.leiaute == DanfeImpressao::Leiaute::NFCeBobina) c->MostraPreview = false;
    if (o.leiaute == DanfeImpressao::Leiaute::ModeloNFCe) {
        c->SetTipoDANFE(xml::tiNFCe);
        c->MostraPreview = c->MostraSetup = false;
    }
    c->Impressora = o.impressora;
    c->setRIRiNFe(o.componenteNFe);
    c->Logo = o.logo;
    c->Sistema = o.sistema;
    c->Usuario = o.usuario;
    // An empty folder leaves the component's own PDF path.
    if (!o.pastaPDF.isEmpty()) c->setPathPDF(o.pastaPDF);
    c->Cancelada = o.cancelada;
    return c;
}

// A parser error is rethrown as the user-facing exception with the parser's message; a text that
// parses but has no infNFe ID or a note number of zero or below is refused as well.
xml::TNFe LerNotaParaDanfe(const QByteArray& conteudo) {
    xml::TNFe n;
    try {
        n.SetXMLString(QString::fromUtf8(conteudo));
    } catch (const xml::ERIRiException& e) {
        throw nfe::ERIRiNFeException(QStringLiteral("O arquivo não é uma NF-e que possa ser impressa: %1").arg(e.message()));
    }
    if (n.infNFe.ID.isEmpty() || n.Ide.nNF <= 0)
        throw nfe::ERIRiNFeException(QStringLiteral("O arquivo não é uma NF-e que possa ser impressa."));
    return n;
}

QString GerarPdfDanfe(const xml::TNFe& nota, const DanfeImpressao& opcoes) {
    auto c = CriarComponenteDanfe(opcoes);
    c->ImprimirDANFEPDF(&nota);
    // The name is read from the component after it has written the file.
    return c->ArquivoPDF();
}

void ImprimirDanfe(const xml::TNFe& nota, const DanfeImpressao& opcoes) {
    auto c = CriarComponenteDanfe(opcoes);
    c->ImprimirDANFE(&nota);
}

}  // namespace zc::fiscal::danfe
