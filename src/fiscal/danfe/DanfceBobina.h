#pragma once
// The DANFCe of an NFC-e on a receipt roll (80 mm by default): one page as long as the receipt,
// LarguraBobina wide, for a small-format printer driven through its page driver. Two layouts: the
// sale (items, totals, payments, key, consumer, QR code) and the cancelled note.

#include "fiscal/danfe/DANFEClass.h"
#include "platform/report/ReportDocument.h"

namespace zc::fiscal::danfe {

class TRIRiNFeDANFCeFortes : public TRIRiNFeDANFCEClass {
public:
    TRIRiNFeDANFCeFortes();

    int TamanhoLogoHeight = 50;
    int TamanhoLogoWidth = 77;
    report::FontSpec FonteLinhaItem;  // "Lucida Console", 7 pt

    void ImprimirDANFE(const xml::TNFe* ANFe = nullptr) override;
    void ImprimirDANFEResumido(const xml::TNFe* ANFe = nullptr) override;
    void ImprimirDANFEPDF(const xml::TNFe* ANFe = nullptr) override;
    void ImprimirDANFEPDF(QIODevice* AStream, const xml::TNFe* ANFe = nullptr) override;
    void ImprimirDANFEResumidoPDF(const xml::TNFe* ANFe = nullptr) override;
    void ImprimirDANFEResumidoPDF(QIODevice* AStream, const xml::TNFe* ANFe = nullptr) override;
    void ImprimirDANFECancelado(const xml::TNFe* ANFe = nullptr) override;
    void ImprimirEVENTO(const xml::TNFe* ANFe = nullptr) override;
    void ImprimirEVENTOPDF(const xml::TNFe* ANFe = nullptr) override;
    void ImprimirEVENTOPDF(QIODevice* AStream, const xml::TNFe* ANFe = nullptr) override;

    QString NomeDaClasse() const override { return QStringLiteral("TRIRiNFeDANFCeFortes"); }

    // The laid-out receipt: the sale (summary: no item lines) or the cancelled note.
    report::ReportDocument PaginaVenda(const xml::TNFe& nota, bool resumido) const;
    report::ReportDocument PaginaCancelamento(const xml::TNFe& nota) const;

    // Texts shared by both layouts.
    QString LinhaEmitente(const xml::TNFe& nota) const;
    QString NumeroNota(const xml::TNFe& nota) const;
    QString ConteudoQRCode(const xml::TNFe& nota) const;
    QString TextoTributos(const xml::TNFe& nota) const;
    // The item's description line fitted to the memo width (the "[DesProd]" template filled).
    static QString AjustarDescricao(const QString& modelo, const QString& xProd, double largura, const report::FontSpec& fonte);

private:
    enum class Layout { Venda, Cancelamento };
    const xml::TNFe& notaAImprimir(const xml::TNFe* ANFe) const;
    void imprimir(const xml::TNFe* ANFe, Layout layout, bool resumido, bool pdf, QIODevice* stream);
};

}  // namespace zc::fiscal::danfe
