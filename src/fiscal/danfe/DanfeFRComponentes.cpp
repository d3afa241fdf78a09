#include "fiscal/danfe/DanfeFRComponentes.h"

#include "fiscal/danfe/DanfeSaida.h"
#include "fiscal/nfe/RIRiNFe.h"

namespace zc::fiscal::danfe {

using namespace zc::fiscal::xml;

namespace {
// The pages with the PDF title the template DANFE gives each kind of document.
report::ReportDocument comTitulo(const report::ReportDocument& doc, const char* titulo) {
    report::ReportDocument d = doc;
    d.title = QString::fromUtf8(titulo);
    return d;
}
}  // namespace

TRIRiNFeDANFEFR::TRIRiNFeDANFEFR() : m_engine(std::make_unique<TRIRiNFeFRClass>(this)) {}
TRIRiNFeDANFEFR::~TRIRiNFeDANFEFR() = default;

void TRIRiNFeDANFEFR::ImprimirDANFE(const TNFe* ANFe) {
    FIndexImpressaoIndividual = -1;
    if (m_engine->PrepareReport(ANFe)) ExibirOuImprimir(m_engine->Pages());
}

void TRIRiNFeDANFEFR::ImprimirDANFEResumido(const TNFe* ANFe) {
    if (m_engine->PrepareReport(ANFe)) ExibirOuImprimir(m_engine->Pages());
}

void TRIRiNFeDANFEFR::ImprimirDANFEPDF(const TNFe* ANFe) {
    ImprimirDANFEPDF(nullptr, ANFe);
}

void TRIRiNFeDANFEFR::ImprimirDANFEPDF(QIODevice* AStream, const TNFe* ANFe) {
    if (!RIRiNFe() && !ANFe) throw ERIRiNFeDANFEFR(QStringLiteral("Propriedade RIRiNFe não assinalada."));
    if (!AStream) FPArquivoPDF.clear();
    const int total = ANFe ? 1 : int(NotasCarregadas().size());
    try {
        for (int i = 1; i <= total; ++i) {
            FIndexImpressaoIndividual = ANFe ? 0 : i;
            if (!m_engine->PrepareReport(ANFe)) {
                if (!AStream) FPArquivoPDF.clear();
                continue;
            }
            const report::ReportDocument doc = comTitulo(m_engine->Pages(), "Nota Fiscal Eletrônica");
            if (AStream) {
                GravarPDF(doc, AStream);
            } else {
                const QString nome = NomeArquivoPDF(SoDigitos(m_engine->NFe()->infNFe.ID) + QStringLiteral("-nfe.pdf"));
                GravarPDF(doc, nome);
                FPArquivoPDF = AjustarArquivoPDF(nome);
            }
        }
    } catch (...) {
        FIndexImpressaoIndividual = 0;
        throw;
    }
    FIndexImpressaoIndividual = 0;
}

void TRIRiNFeDANFEFR::ImprimirEVENTO(const TNFe*) {
    if (EventoNFe.empty()) return;
    report::ReportDocument todas;
    bool preparado = false;
    for (int i = 1; i <= int(EventoNFe.size()); ++i) {
        FIndexImpressaoIndividual = -2;
        FIndexImpressaoEventosIndividual = i;
        preparado = m_engine->PrepareReportEvento(nullptr);
        if (preparado) AnexarPaginas(todas, m_engine->Pages());
    }
    FIndexImpressaoIndividual = 0;
    if (preparado) ExibirOuImprimir(todas);
}

void TRIRiNFeDANFEFR::ImprimirEVENTOPDF(const TNFe* ANFe) {
    if (EventoNFe.empty()) throw ERIRiNFeDANFEFR(QStringLiteral("Evento não foi assinalado."));
    FPArquivoPDF.clear();
    for (int i = 1; i <= int(EventoNFe.size()); ++i) {
        FIndexImpressaoIndividual = -1;
        FIndexImpressaoEventosIndividual = i;
        if (!m_engine->PrepareReportEvento(ANFe)) continue;
        const QString nome =
            NomeArquivoPDF(SoDigitos(EventoNFe[size_t(i - 1)].InfEvento.ID) + QStringLiteral("-procEventoNFe.pdf"));
        GravarPDF(comTitulo(m_engine->Pages(), "Eventos Nota Fiscal Eletrônica"), nome);
        FPArquivoPDF = AjustarArquivoPDF(nome);
    }
    FIndexImpressaoIndividual = 0;
}

void TRIRiNFeDANFEFR::ImprimirEVENTOPDF(QIODevice* AStream, const TNFe* ANFe) {
    if (!AStream) throw nfe::ERIRiNFeException(QStringLiteral("AStream precisa estar definido"));
    for (int i = 1; i <= int(EventoNFe.size()); ++i) {
        FIndexImpressaoIndividual = -1;
        FIndexImpressaoEventosIndividual = i;
        if (m_engine->PrepareReportEvento(ANFe)) GravarPDF(comTitulo(m_engine->Pages(), "Eventos Nota Fiscal Eletrônica"), AStream);
    }
    FIndexImpressaoIndividual = 0;
}

void TRIRiNFeDANFEFR::ImprimirINUTILIZACAO(const TNFe*) {
    if (m_engine->PrepareReportInutilizacao()) ExibirOuImprimir(m_engine->Pages());
}

void TRIRiNFeDANFEFR::ImprimirINUTILIZACAOPDF(const TNFe*) {
    FPArquivoPDF.clear();
    if (!m_engine->PrepareReportInutilizacao()) return;
    QString pasta = PathPDF();
    if (!pasta.endsWith(u'/')) pasta += u'/';
    const QString nome = pasta + (NomeDocumento().trimmed().isEmpty()
                                      ? SoDigitos(InutNFe.RetInutNFe.Id) + QStringLiteral("-procInutNFe.pdf")
                                      : NomeDocumento().trimmed());
    GravarPDF(comTitulo(m_engine->Pages(), "Inutilização de Numeração"), nome);
    FPArquivoPDF = AjustarArquivoPDF(nome);
}

void TRIRiNFeDANFEFR::ImprimirINUTILIZACAOPDF(QIODevice* AStream, const TNFe*) {
    if (!AStream) throw nfe::ERIRiNFeException(QStringLiteral("AStream precisa estar definido"));
    if (m_engine->PrepareReportInutilizacao()) GravarPDF(comTitulo(m_engine->Pages(), "Inutilização de Numeração"), AStream);
}

TRIRiNFeDANFCEFR::TRIRiNFeDANFCEFR() : m_engine(std::make_unique<TRIRiNFeFRClass>(this)) {}
TRIRiNFeDANFCEFR::~TRIRiNFeDANFCEFR() = default;

void TRIRiNFeDANFCEFR::ImprimirDANFE(const TNFe* ANFe) {
    FIndexImpressaoIndividual = -1;
    if (m_engine->PrepareReport(ANFe)) ExibirOuImprimir(m_engine->Pages());
}

void TRIRiNFeDANFCEFR::ImprimirDANFEPDF(const TNFe* ANFe) {
    FPArquivoPDF.clear();
    const std::vector<const TNFe*> notas = ANFe ? std::vector<const TNFe*>{ANFe} : NotasCarregadas();
    for (size_t i = 0; i < notas.size(); ++i) {
        FIndexImpressaoIndividual = ANFe ? 0 : int(i) + 1;
        if (!m_engine->PrepareReport(ANFe)) continue;
        const QString nome = NomeArquivoPDF(SoDigitos(m_engine->NFe()->infNFe.ID) + QStringLiteral("-nfe.pdf"));
        GravarPDF(m_engine->Pages(), nome);
        FPArquivoPDF = AjustarArquivoPDF(nome);
    }
    FIndexImpressaoIndividual = 0;
}

}  // namespace zc::fiscal::danfe
