#pragma once
// The built-in DANFE component: prints NF-e documents with the banded forms of the program (portrait,
// landscape), their events and voidings, to the preview, the printer, a PDF file or a stream.

#include "fiscal/danfe/DANFEClass.h"
#include "fiscal/danfe/DanfeView.h"
#include "platform/report/ReportDocument.h"

#include <QColor>

namespace zc::fiscal::danfe {

enum TNomeFonte { nfTimesNewRoman, nfCourierNew, nfArial };

struct TFonte {
    TNomeFonte Nome = nfTimesNewRoman;
    bool Negrito = false;
    int TamanhoFonteRazaoSocial = 8;
    int TamanhoFonteEndereco = 0;
    int TamanhoFonteInformacoesComplementares = 8;
    int TamanhoFonteDemaisCampos = 8;
    // The family the layouts print in for this choice (metric twins of the named fonts).
    QString Familia() const;
};

class TRIRiNFeDANFeRL : public TRIRiNFeDANFEClass {
public:
    TRIRiNFeDANFeRL();

    QString MarcadAgua;
    int LarguraCodProd = 54;
    TFonte Fonte;
    int AltLinhaComun = 30;
    int EspacoEntreProdutos = 7;
    bool AlternaCoresProdutos = false;
    QColor CorDestaqueProdutos = QColor(0xFF, 0xFF, 0xFF);
    int TamanhoLogoHeight = 0;
    int TamanhoLogoWidth = 0;
    int RecuoEndereco = 0;
    int RecuoEmpresa = 0;
    bool LogoemCima = false;
    int RecuoLogo = 0;
    bool ImprimeContinuacaoDadosAdicionaisPrimeiraPagina = false;

    bool ExibeEAN() const { return m_exibeEAN; }
    virtual void SetExibeEAN(bool v) { m_exibeEAN = TipoDANFE() == xml::tiRetrato ? false : v; }
    void SetTipoDANFE(xml::TfscTipoImpressao value) override;

    void ImprimirDANFE(const xml::TNFe* ANFe = nullptr) override;
    void ImprimirDANFEPDF(const xml::TNFe* ANFe = nullptr) override;
    void ImprimirDANFEPDF(QIODevice* AStream, const xml::TNFe* ANFe = nullptr) override;
    void ImprimirEVENTO(const xml::TNFe* ANFe = nullptr) override;
    void ImprimirEVENTOPDF(const xml::TNFe* ANFe = nullptr) override;
    void ImprimirEVENTOPDF(QIODevice* AStream, const xml::TNFe* ANFe = nullptr) override;
    void ImprimirINUTILIZACAO(const xml::TNFe* ANFe = nullptr) override;
    void ImprimirINUTILIZACAOPDF(const xml::TNFe* ANFe = nullptr) override;
    void ImprimirINUTILIZACAOPDF(QIODevice* AStream, const xml::TNFe* ANFe = nullptr) override;

    QString NomeDaClasse() const override { return QStringLiteral("TRIRiNFeDANFeRL"); }

    // The pages of one note in the layout of TipoDANFE (landscape for tiPaisagem, the 100 x 150 mm label
    // for tiSimplificado, otherwise portrait).
    report::ReportDocument PaginasDANFE(const xml::TNFe& nota);
    // What the portrait and landscape forms print for a note.
    DanfeView MontarDanfe(const xml::TNFe& nota, bool paisagem);
    report::ReportDocument PaginasEvento(const TEventoImpresso& ev, const xml::TNFe* nota) const;
    report::ReportDocument PaginasInutilizacao(const xml::TNFe* nota) const;

    // PDF document information of the last PDF written (title and keywords).
    QString TituloPDF, PalavrasChavePDF;

private:
    const xml::TNFe* notaDoEvento(const TEventoImpresso& ev) const;
    void infoPdf(const char* prefixo, const xml::TNFe* nota, bool formatar, bool comValor);
    bool m_exibeEAN = false;
};

}  // namespace zc::fiscal::danfe
