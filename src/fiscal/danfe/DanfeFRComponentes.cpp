/*
 * Forwards every print of the two template components to one set of templated routines in
 * FRImpressao, which reach the private engine through friendship. Each routine sets the
 * component's FIndexImpressaoIndividual (and, for events, FIndexImpressaoEventosIndividual) before
 * calling a PrepareReport* method of the engine. It then either passes the engine's pages to
 * ExibirOuImprimir or writes them as a PDF with GravarPDF, leaving the last written file in
 * FPArquivoPDF. Most routines set FIndexImpressaoIndividual back to 0 when they finish.
 */
#include "fiscal/danfe/DanfeFRComponentes.h"

#include "fiscal/danfe/DanfeSaida.h"
#include "fiscal/nfe/RIRiNFe.h"

namespace zc::fiscal::danfe {

using namespace zc::fiscal::xml;

namespace {
// The pages with the PDF title the template DANFE gives each kind of document.
report::ReportDocument comTitulo(const report::ReportDocument& doc, const char* titulo) {
    // Works on a copy, so the engine's own Pages() keep their title and only the returned pages
    // carry the PDF title.
    report::ReportDocument d = doc;
    d.title = QString::fromUtf8(titulo);
    return d;
}
}  // namespace

// The operations of both template components: they differ only in their base class.
class FRImpressao {
public:
    template <class C>
    static void DANFE(C& c, const TNFe* ANFe, bool resumido) {
        // The summarised print leaves FIndexImpressaoIndividual as the caller set it; the full
        // print sets it to -1 before preparing.
        if (!resumido) c.FIndexImpressaoIndividual = -1;
        if (c.m_engine->PrepareReport(ANFe)) c.ExibirOuImprimir(c.m_engine->Pages());
    }

    template <class C>
    static void DANFEPDF(C& c, QIODevice* AStream, const TNFe* ANFe) {
        // With neither a source of loaded notes nor an explicit note there is nothing to print, so
        // this fails before any state is touched.
        if (!c.RIRiNFe() && !ANFe) throw ERIRiNFeDANFEFR(QStringLiteral("Propriedade RIRiNFe não assinalada."));
        if (!AStream) c.FPArquivoPDF.clear();
        // An explicit note is one job with index 0; otherwise there is one job per loaded note,
        // with indexes 1..N. For example, three loaded notes give indexes 1, 2 and 3 and three
        // PDFs.
        const int total = ANFe ? 1 : int(c.NotasCarregadas().size());
        try {
            for (int i = 1; i <= total; ++i) {
                c.FIndexImpressaoIndividual = ANFe ? 0 : i;
                if (!c.m_engine->PrepareReport(ANFe)) {
                    // A failed preparation clears the file name when writing to files, so
                    // FPArquivoPDF does not still name an earlier note's PDF.
                    if (!AStream) c.FPArquivoPDF.clear();
                    continue;
                }
                const report::ReportDocument doc = comTitulo(c.m_engine->Pages(), "Nota Fiscal Eletrônica");
                if (AStream) {
                    // With a stream, the PDF of each note in the loop is written to the same
                    // stream, one after another.
                    GravarPDF(doc, AStream);
                } else {
                    // The name comes from the digits of the prepared note's key, so each note gets
                    // its own file; FPArquivoPDF ends up holding the last one written.
                    const QString nome = c.NomeArquivoPDF(SoDigitos(c.m_engine->NFe()->infNFe.ID) + QStringLiteral("-nfe.pdf"));
                    GravarPDF(doc, nome);
                    c.FPArquivoPDF = AjustarArquivoPDF(nome);
                }
            }
        } catch (...) {
            // The index is reset even when preparing or writing throws, and the error is then
            // rethrown unchanged.
            c.FIndexImpressaoIndividual = 0;
            throw;
        }
        c.FIndexImpressaoIndividual = 0;
    }

    template <class C>
    static void EVENTO(C& c) {
        // An empty event list returns without a word here, while the file variant of EVENTOPDF
        // throws.
        if (c.EventoNFe.empty()) return;
        report::ReportDocument todas;
        bool preparado = false;
        // The pages of every event that prepared are appended into one document, so the whole
        // batch goes out as a single job. The loop index is 1-based.
        for (int i = 1; i <= int(c.EventoNFe.size()); ++i) {
            c.FIndexImpressaoIndividual = -2;
            c.FIndexImpressaoEventosIndividual = i;
            preparado = c.m_engine->PrepareReportEvento(nullptr);
            if (preparado) AnexarPaginas(todas, c.m_engine->Pages());
        }
        c.FIndexImpressaoIndividual = 0;
        if (preparado) c.ExibirOuImprimir(todas);
    }

    template <class C>
    static void EVENTOPDF(C& c, const TNFe* ANFe) {
        // The file variant requires at least one event.
        if (c.EventoNFe.empty()) throw ERIRiNFeDANFEFR(QStringLiteral("Evento não foi assinalado."));
        c.FPArquivoPDF.clear();
        for (int i = 1; i <= int(c.EventoNFe.size()); ++i) {
            c.FIndexImpressaoIndividual = -1;
            c.FIndexImpressaoEventosIndividual = i;
            if (!c.m_engine->PrepareReportEvento(ANFe)) continue;
            // The file is named from the digits of that event's ID. The index is i - 1 because the
            // loop counts from 1.
            const QString nome =
                c.NomeArquivoPDF(SoDigitos(c.EventoNFe[size_t(i - 1)].InfEvento.ID) + QStringLiteral("-procEventoNFe.pdf"));
            GravarPDF(comTitulo(c.m_engine->Pages(), "Eventos Nota Fiscal Eletrônica"), nome);
            c.FPArquivoPDF = AjustarArquivoPDF(nome);
        }
        c.FIndexImpressaoIndividual = 0;
    }

    template <class C>
    static void EVENTOPDF(C& c, QIODevice* AStream, const TNFe* ANFe) {
        // All events are written in turn to this one stream; an event whose preparation fails is
        // skipped.
        if (!AStream) throw nfe::ERIRiNFeException(QStringLiteral("AStream precisa estar definido"));
        for (int i = 1; i <= int(c.EventoNFe.size()); ++i) {
            c.FIndexImpressaoIndividual = -1;
            c.FIndexImpressaoEventosIndividual = i;
            if (c.m_engine->PrepareReportEvento(ANFe))
                GravarPDF(comTitulo(c.m_engine->Pages(), "Eventos Nota Fiscal Eletrônica"), AStream);
        }
        c.FIndexImpressaoIndividual = 0;
    }

    template <class C>
    static void INUTILIZACAO(C& c) {
        if (c.m_engine->PrepareReportInutilizacao()) c.ExibirOuImprimir(c.m_engine->Pages());
    }

    template <class C>
    static void INUTILIZACAOPDF(C& c) {
        c.FPArquivoPDF.clear();
        // FPArquivoPDF is cleared before preparing, so a failed preparation leaves it empty.
        if (!c.m_engine->PrepareReportInutilizacao()) return;
        QString pasta = c.PathPDF();
        // The trailing slash makes the join work. For example, "saida" and "123-procInutNFe.pdf"
        // become "saida/123-procInutNFe.pdf".
        if (!pasta.endsWith(u'/')) pasta += u'/';
        // A blank NomeDocumento falls back to the digits of the voiding's ID plus
        // "-procInutNFe.pdf"; otherwise the trimmed NomeDocumento is used as the whole file name.
        const QString nome = pasta + (c.NomeDocumento().trimmed().isEmpty()
                                          ? SoDigitos(c.InutNFe.RetInutNFe.Id) + QStringLiteral("-procInutNFe.pdf")
                                          : c.NomeDocumento().trimmed());
        GravarPDF(comTitulo(c.m_engine->Pages(), "Inutilização de Numeração"), nome);
        c.FPArquivoPDF = AjustarArquivoPDF(nome);
    }

    template <class C>
    static void INUTILIZACAOPDF(C& c, QIODevice* AStream) {
        if (!AStream) throw nfe::ERIRiNFeException(QStringLiteral("AStream precisa estar definido"));
        if (c.m_engine->PrepareReportInutilizacao()) GravarPDF(comTitulo(c.m_engine->Pages(), "Inutilização de Numeração"), AStream);
    }
};

// The engine is created with this component as its owner and lives exactly as long as the
// component.
TRIRiNFeDANFEFR::TRIRiNFeDANFEFR() : m_engine(std::make_unique<TRIRiNFeFRClass>(this)) {}
TRIRiNFeDANFEFR::~TRIRiNFeDANFEFR() = default;

void TRIRiNFeDANFEFR::ImprimirDANFE(const TNFe* ANFe) { FRImpressao::DANFE(*this, ANFe, false); }
void TRIRiNFeDANFEFR::ImprimirDANFEResumido(const TNFe* ANFe) { FRImpressao::DANFE(*this, ANFe, true); }
void TRIRiNFeDANFEFR::ImprimirDANFEPDF(const TNFe* ANFe) { FRImpressao::DANFEPDF(*this, nullptr, ANFe); }
void TRIRiNFeDANFEFR::ImprimirDANFEPDF(QIODevice* AStream, const TNFe* ANFe) { FRImpressao::DANFEPDF(*this, AStream, ANFe); }
// The event screen print and every voiding print ignore the note argument; only the event PDFs
// pass it on to the engine.
void TRIRiNFeDANFEFR::ImprimirEVENTO(const TNFe*) { FRImpressao::EVENTO(*this); }
void TRIRiNFeDANFEFR::ImprimirEVENTOPDF(const TNFe* ANFe) { FRImpressao::EVENTOPDF(*this, ANFe); }
void TRIRiNFeDANFEFR::ImprimirEVENTOPDF(QIODevice* AStream, const TNFe* ANFe) { FRImpressao::EVENTOPDF(*this, AStream, ANFe); }
void TRIRiNFeDANFEFR::ImprimirINUTILIZACAO(const TNFe*) { FRImpressao::INUTILIZACAO(*this); }
void TRIRiNFeDANFEFR::ImprimirINUTILIZACAOPDF(const TNFe*) { FRImpressao::INUTILIZACAOPDF(*this); }
void TRIRiNFeDANFEFR::ImprimirINUTILIZACAOPDF(QIODevice* AStream, const TNFe*) { FRImpressao::INUTILIZACAOPDF(*this, AStream); }

// Same engine ownership and forwarding as the NF-e component, through the same FRImpressao
// routines.
TRIRiNFeDANFCEFR::TRIRiNFeDANFCEFR() : m_engine(std::make_unique<TRIRiNFeFRClass>(this)) {}
TRIRiNFeDANFCEFR::~TRIRiNFeDANFCEFR() = default;

void TRIRiNFeDANFCEFR::ImprimirDANFE(const TNFe* ANFe) { FRImpressao::DANFE(*this, ANFe, false); }
void TRIRiNFeDANFCEFR::ImprimirDANFEResumido(const TNFe* ANFe) { FRImpressao::DANFE(*this, ANFe, true); }
void TRIRiNFeDANFCEFR::ImprimirDANFEPDF(const TNFe* ANFe) { FRImpressao::DANFEPDF(*this, nullptr, ANFe); }
void TRIRiNFeDANFCEFR::ImprimirDANFEPDF(QIODevice* AStream, const TNFe* ANFe) { FRImpressao::DANFEPDF(*this, AStream, ANFe); }
void TRIRiNFeDANFCEFR::ImprimirEVENTO(const TNFe*) { FRImpressao::EVENTO(*this); }
void TRIRiNFeDANFCEFR::ImprimirEVENTOPDF(const TNFe* ANFe) { FRImpressao::EVENTOPDF(*this, ANFe); }
void TRIRiNFeDANFCEFR::ImprimirEVENTOPDF(QIODevice* AStream, const TNFe* ANFe) { FRImpressao::EVENTOPDF(*this, AStream, ANFe); }
void TRIRiNFeDANFCEFR::ImprimirINUTILIZACAO(const TNFe*) { FRImpressao::INUTILIZACAO(*this); }
void TRIRiNFeDANFCEFR::ImprimirINUTILIZACAOPDF(const TNFe*) { FRImpressao::INUTILIZACAOPDF(*this); }
void TRIRiNFeDANFCEFR::ImprimirINUTILIZACAOPDF(QIODevice* AStream, const TNFe*) { FRImpressao::INUTILIZACAOPDF(*this, AStream); }

}  // namespace zc::fiscal::danfe
