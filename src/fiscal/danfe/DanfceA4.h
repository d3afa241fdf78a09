#pragma once
// The DANFCe of an NFC-e (model 65) on an A4 portrait page: issuer, items, totals, payments, the
// approximate taxes, the fiscal message area with the access key, the consumer and the QR code of
// the consumer query. The invoicing service prints it on the invoice printer of a workstation that
// has neither a receipt printer nor a consumer printer.

#include "fiscal/danfe/DANFEClass.h"
#include "platform/report/ReportDocument.h"

#include <QImage>
#include <QStringList>
#include <vector>

namespace zc::fiscal::danfe {

struct DanfceLinha {
    QString rotulo, valor;
    bool negrito = false;
};

struct DanfceItem {
    QString codigo, descricao, quantidade, unitario, desconto, acrescimo, total;
};

// Everything the A4 page prints, as text.
struct DanfceView {
    QString fontePadrao;
    double margemSuperior = 30, margemInferior = 30, margemEsquerda = 23, margemDireita = 19;
    QString titulo;
    // Receipt stub (page 1, only with a recipient's name).
    bool canhoto = false;
    QString canhotoFrase, canhotoResumo, numero, serie;
    // Issuer.
    QImage logo;
    QString nomeFantasia;  // empty: not printed
    QString razaoSocial;
    QStringList linhasEmitente;
    // Items.
    bool descontoAcrescimo = true;
    std::vector<DanfceItem> itens;
    std::vector<DanfceLinha> totais;
    std::vector<DanfceLinha> pagamentos;
    QString troco;  // empty: no change line
    // Taxes.
    bool linhaTributosVisivel = true;
    QString linhaTributos;
    std::vector<DanfceLinha> tributosSeparados;
    QString tributosTotais;
    QString mensagemContribuinte;  // empty: no taxpayer area
    // Fiscal message area.
    QString cabecalhoFiscal = QStringLiteral("ÁREA DE MENSAGEM FISCAL");
    QString linhaNumero;
    QString consulteEm;
    QString chave;
    bool chaveNaoEnviada = false;  // the red "not sent" text in place of the key
    QString cancelada;
    QString mensagemSefaz;
    QString consumidor, enderecoConsumidor;
    QString qrCode;
    QString protocolo;
    QString sistema;
};

class TRIRiNFeDANFCeFortesA4 : public TRIRiNFeDANFCEClass {
public:
    TRIRiNFeDANFCeFortesA4();

    void ImprimirDANFE(const xml::TNFe* ANFe = nullptr) override;
    void ImprimirDANFEResumido(const xml::TNFe* ANFe = nullptr) override;
    void ImprimirDANFEPDF(const xml::TNFe* ANFe = nullptr) override;
    void ImprimirDANFEPDF(QIODevice* AStream, const xml::TNFe* ANFe = nullptr) override;
    void ImprimirDANFEResumidoPDF(const xml::TNFe* ANFe = nullptr) override;
    void ImprimirDANFEResumidoPDF(QIODevice* AStream, const xml::TNFe* ANFe = nullptr) override;

    QString NomeDaClasse() const override { return QStringLiteral("TRIRiNFeDANFCeFortesA4"); }

    // What the page prints for the note (the QR code recomputed for every print), and the pages.
    DanfceView MontarDanfce(const xml::TNFe& nota) const;
    report::ReportDocument PaginasDANFCe(const xml::TNFe& nota) const;

private:
    const xml::TNFe& notaAImprimir(const xml::TNFe* ANFe) const;
    void imprimir(const xml::TNFe* ANFe, bool pdf, QIODevice* stream);
};

// The DANFCe of any DANFE component: the NFC-e switches of the DANFCe classes, the base settings of
// the component, and the QR code text to print.
struct OpcoesDanfce {
    bool descontoAcrescimo = true;
    bool formatarNumero = true;
    zc::Money vTroco;
    QString qrCode;
};
DanfceView MontarDanfceA4(const TRIRiDFeDANFeReport& danfe, const xml::TNFe& nota, const OpcoesDanfce& opcoes);
report::ReportDocument DesenharDanfceA4(const DanfceView& v);

}  // namespace zc::fiscal::danfe
