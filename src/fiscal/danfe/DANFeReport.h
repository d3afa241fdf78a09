#pragma once
// The base of every component that prints documents of the NF-e component: the thirteen print
// operations the NF-e component calls (each raises until a layout overrides it), the link with the
// NF-e component, and the text builders and value calculations every DANFE layout prints alike.

#include "fiscal/danfe/DFeReport.h"
#include "fiscal/danfe/DanfeEventos.h"
#include "fiscal/xml/NFe.h"

#include <QIODevice>
#include <functional>
#include <vector>

class QPrinter;
namespace zc::fiscal::nfe { class TRIRiNFe; }
namespace zc::report { class ReportDocument; }

namespace zc::fiscal::danfe {

enum TfscTributos { trbNenhum, trbNormal, trbSeparadamente };
enum TinfAdcProd { infNenhum, infDescricao, infSeparadamente };
enum TValorLiquido { TVLFrete = 1, TVLDesconto = 2, TVLOutros = 4, TVLSeguros = 8 };

class TRIRiDFeDANFeReport : public TRIRiDFeReport {
public:
    TRIRiDFeDANFeReport();
    ~TRIRiDFeDANFeReport() override;

    // The NF-e component whose notes (and line-break marker, archive settings) are printed.
    nfe::TRIRiNFe* RIRiNFe() const { return m_nfe; }
    void setRIRiNFe(nfe::TRIRiNFe* value) { m_nfe = value; }

    xml::TfscTipoImpressao TipoDANFE() const { return m_tipoDANFE; }
    virtual void SetTipoDANFE(xml::TfscTipoImpressao value) { m_tipoDANFE = value; }
    bool QuebraLinhaEmDetalhamentos = true;
    bool ImprimeTotalLiquido = false;
    TfscTributos ImprimeTributos = trbNormal;
    bool ExibeICMSDesoneradoComoDesconto = false;
    bool ExibeTotalTributosItem = false;
    TinfAdcProd ExibeInforAdicProduto = infDescricao;
    bool ImprimeCodigoEan = false;
    bool ImprimeInfContr = true;
    bool ImprimeNomeFantasia = false;
    bool ImprimeXPedNItemPed = false;

    // Per print, set by the caller.
    QString Protocolo;
    bool Cancelada = false;
    zc::Money vTribFed, vTribEst, vTribMun;
    QString FonteTributos, ChaveTributos;

    // The event batch and the voiding to print, copied from the NF-e component by the caller.
    std::vector<TEventoImpresso> EventoNFe;
    TInutNFeImpressa InutNFe;
    bool TemInutilizacao = false;

    // Services of the NF-e component the layouts print through: the 36-digit contingency key of a note
    // issued on security paper, and the state's NFC-e consultation address. Empty until set.
    std::function<QString(const xml::TNFe&)> GerarChaveContingencia;
    std::function<QString(int cUF, xml::TfscTipoAmbiente tpAmb, double versao)> GetURLConsultaNFCe;
    // The NFC-e QR code text of a note, used when no NF-e component is linked (with one, its
    // GetURLQRCode builds the text from its CSC and portal addresses).
    std::function<QString(const xml::TNFe&)> MontarQRCode;
    // The QR code text of an NFC-e, recomputed from the note; raises when it cannot be built.
    QString TextoQRCode(const xml::TNFe& nota) const;
    // The consumer-query address of an NFC-e: the note's own, else the state's portal.
    QString URLConsultaNFCe(const xml::TNFe& nota) const;

    // The notes of the linked component, in load order (empty without a link).
    std::vector<const xml::TNFe*> NotasCarregadas() const;

    virtual void ImprimirDANFE(const xml::TNFe* ANFe = nullptr);
    virtual void ImprimirDANFECancelado(const xml::TNFe* ANFe = nullptr);
    virtual void ImprimirDANFEResumido(const xml::TNFe* ANFe = nullptr);
    virtual void ImprimirDANFEPDF(const xml::TNFe* ANFe = nullptr);
    virtual void ImprimirDANFEPDF(QIODevice* AStream, const xml::TNFe* ANFe = nullptr);
    virtual void ImprimirDANFEResumidoPDF(const xml::TNFe* ANFe = nullptr);
    virtual void ImprimirDANFEResumidoPDF(QIODevice* AStream, const xml::TNFe* ANFe = nullptr);
    virtual void ImprimirEVENTO(const xml::TNFe* ANFe = nullptr);
    virtual void ImprimirEVENTOPDF(const xml::TNFe* ANFe = nullptr);
    virtual void ImprimirEVENTOPDF(QIODevice* AStream, const xml::TNFe* ANFe = nullptr);
    virtual void ImprimirINUTILIZACAO(const xml::TNFe* ANFe = nullptr);
    virtual void ImprimirINUTILIZACAOPDF(const xml::TNFe* ANFe = nullptr);
    virtual void ImprimirINUTILIZACAOPDF(QIODevice* AStream, const xml::TNFe* ANFe = nullptr);

    // The line-break marker of fiscal texts ("|" unless the NF-e component says otherwise).
    QString CaractereQuebraDeLinha() const;
    virtual QString SeparadorDetalhamentos() const;
    virtual QString ManterCodigo(const QString& scEAN, const QString& scProd) const;
    virtual QString ManterNomeImpresso(const QString& sXNome, const QString& sXFant) const;
    virtual QString ManterUnidades(const QString& sUCom, const QString& sUTrib) const;
    virtual QString ManterQuantidades(double dQCom, double dQTrib) const;
    virtual QString ManterValoresUnitarios(double dVCom, double dVTrib) const;
    virtual QString ManterInfAdFisco(const xml::TNFe& ANFe) const;
    virtual QString TrataDocumento(const QString& sCNPJCPF) const;
    virtual QString ManterinfAdProd(const xml::TNFe& aNFE, int inItem) const;
    virtual QString ManterXPedNItemPed(const xml::TNFe& aNFE, int inItem) const;
    virtual QString ManterInfCompl(const xml::TNFe& ANFe) const;
    virtual QString ManterInfContr(const xml::TNFe& ANFe) const;
    virtual QString ManterObsFisco(const xml::TNFe& ANFe) const;
    virtual QString ManterProcreferenciado(const xml::TNFe& ANFe) const;
    virtual QString ManterVprod(double dVProd, double dvDesc) const;
    virtual QString ManterCst(xml::TfscCRT dCRT, xml::TfscCSOSNIcms dCSOSN, xml::TfscCSTIcms dCST) const;
    virtual QString ManterdvTotTrib(double dvTotTrib) const;

    QString ManterXProd(const xml::TNFe& aNFE, int inItem) const;
    double CalcularValorLiquidoItem(const xml::TNFe& ANFe, int Index, int ATipoCalculo) const;
    double CalcularValorLiquidoItem(const xml::TNFe& ANFe, int Index) const;
    double CalcularValorDescontoItem(const xml::TNFe& ANFe, int Index) const;
    double CalcularValorDescontoTotal(const xml::TNFe& ANFe) const;

    // Sub-folders of the NF-e archive settings for the note being printed.
    QString AplicarSeparadorPathPDF(const QString& path) const override;

    // Whether the class is one of the template components, which count the note index from 1.
    virtual bool ContaNotasDeUm() const { return false; }
    virtual QString NomeDaClasse() const { return QStringLiteral("TRIRiDFeDANFeReport"); }

protected:
    [[noreturn]] void naoImplementado(const char* operacao) const;
    // The preview when MostraPreview is set, otherwise the printer (Impressora, NumCopias, and the
    // printer dialog with MostraSetup). The settings hold for this job only.
    void ExibirOuImprimir(const report::ReportDocument& doc);
    // The two steps that need a person or a printer; tests replace them.
    virtual void mostrarPreview(const report::ReportDocument& doc);
    virtual void enviarParaImpressora(const report::ReportDocument& doc, QPrinter& printer);
    // A PDF file name: the folder (PathPDF unless the name has its own), NomeDocumento or the default.
    QString NomeArquivoPDF(const QString& nomePadrao) const;

private:
    nfe::TRIRiNFe* m_nfe = nullptr;
    xml::TfscTipoImpressao m_tipoDANFE = xml::tiRetrato;
};

// Shared formats of the printed documents.
QString MascaraCNPJCPF(const QString& documento);  // "" / 99.999.999/9999-99 / 999.999.999-99
QString SoDigitos(const QString& texto);
QString FormatarCEP(int cep);                        // 99999-999 by the padding rule of the DANFE
QString FormatarFone(const QString& fone);           // (99)9999-9999 and the other pictures
QString FormatarData(const QDateTime& d);            // DD/MM/YYYY, empty for a null date
QString FormatarDataHora(const QDateTime& d);        // DD/MM/YYYY hh:nn:ss, empty for a null date

}  // namespace zc::fiscal::danfe
