#pragma once
// The template DANFE: fills the eighteen named tables from the note (and from the event or voiding)
// exactly as the templates expect them, and lays them out on the report layer with the built-in
// templates of the DANFE, the events and the voidings. This is the DANFE the invoicing service uses by
// default; the report-template files of other installations are not read (their names select the
// built-in template of the same kind).

#include "fiscal/danfe/DANFEClass.h"
#include "fiscal/danfe/DanfeDataset.h"
#include "fiscal/xml/DFeException.h"
#include "platform/report/ReportDocument.h"

#include <functional>
#include <memory>

namespace zc::fiscal::danfe {

// Missing or bad templates and missing links of the template DANFE.
class ERIRiNFeDANFEFR : public xml::ERIRiException {
public:
    using xml::ERIRiException::ERIRiException;
};

// The address of the national NF-e portal printed on the DANFE.
QString EnderecoPortalNacional();
// The name of a municipality as the templates print it: upper case, no accents, odd characters dropped.
QString TextoMunicipio(const QString& nome);

class TRIRiNFeFRClass {
public:
    explicit TRIRiNFeFRClass(TRIRiDFeDANFeReport* AOwner);

    TRIRiDFeDANFeReport* DANFEClassOwner() const { return m_owner; }
    TDanfeDatasets& Datasets() { return m_ds; }
    const xml::TNFe* NFe() const { return m_nfe; }
    void setNFe(const xml::TNFe* n) { m_nfe = n; }
    const TEventoImpresso* Evento() const { return m_evento; }
    const TRetInutNFeImpressa* Inutilizacao() const { return m_inut; }

    QString FastFile, FastFileEvento, FastFileInutilizacao;
    bool IncorporarBackgroundPdf = true, IncorporarFontesPdf = true, OtimizaImpressaoPdf = true;
    bool ThreadSafe = false;
    // Report variable set when an event print found its note.
    QString PossuiNFe;

    void CarregaDadosNFe();
    void CarregaParametros();
    void CarregaDadosEventos(const TEventoImpresso& ev);
    void CarregaDadosInutilizacao(const TRetInutNFeImpressa& r);

    // Fill and lay out; the pages of the last preparation.
    bool PrepareReport(const xml::TNFe* ANFe);
    bool PrepareReportEvento(const xml::TNFe* ANFe);
    bool PrepareReportInutilizacao();
    const report::ReportDocument& Pages() const { return m_doc; }

private:
    void checarModelo(const QString& arquivo, const char* tipo, const char* artigo) const;
    void prepararNota(const xml::TNFe& nota, bool limpar);
    report::ReportDocument paginasDanfce(const xml::TNFe& nota) const;
    void carregaIdentificacao();
    void carregaEmitente();
    void carregaDestinatario();
    void carregaDadosProdutos();
    void carregaCalculoImposto();
    void carregaTransportador();
    void carregaVolumes();
    void carregaDuplicatas();
    void carregaLocais();
    void carregaFatura();
    void carregaPagamento();
    void carregaInformacoesAdicionais();

    TRIRiDFeDANFeReport* m_owner;
    TRIRiNFeDANFEClass* m_nfeOwner;
    TRIRiNFeDANFCEClass* m_nfceOwner;
    TDanfeDatasets m_ds;
    const xml::TNFe* m_nfe = nullptr;
    const TEventoImpresso* m_evento = nullptr;
    const TRetInutNFeImpressa* m_inut = nullptr;
    report::ReportDocument m_doc;
};

}  // namespace zc::fiscal::danfe
