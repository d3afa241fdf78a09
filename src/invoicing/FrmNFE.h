#pragma once
// The invoicing service: builds, issues, prints, mails and cancels the fiscal documents of orders for
// every order front end. One instance lives for the whole run, created at start-up. It owns the NF-e
// component; every operation configures it first (ConfiguraNFe), so nothing carries over between
// operations but the plain state fields below.
//
// CriarXML turns the order held in memory into an unsigned NF-e (model 55) or NFC-e (model 65) in the
// month folder of its emission date and returns the file's path, or a message beginning with "Erro"
// (callers test those four characters and stop the invoicing). A failed build writes no file.

#include "core/PaymentWorkSet.h"
#include "invoicing/InvoicingSettings.h"
#include "orders/OrderToSave.h"
#include "orders/OrderTypes.h"
#include "platform/print/RawSink.h"
#include "platform/types/Money.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace zc::core {
class AppContext;
class Interaction;
}
namespace zc::fiscal::nfe { class TRIRiNFe; }
namespace zc::orders {
class OrderEngine;
class TextReceipt;
class TaxTables;
class OrderItemTaxes;
}

namespace zc::invoicing {

// The arguments of CriarXML, by the names the front ends use.
struct CriarXMLArgs {
    QString Op;                 // operation code of the order
    QString NaturezaOperacao;   // "(FT)" in it: the payment lines carry descriptions
    QString CFOP;               // CFOP of the order
    QString ClienteFornecedor;  // party code; "000001" is the anonymous consumer
    QString TipoCF;             // party kind of cliforn (C, F, X); empty: the order header's, else "C"
    QString Vendedor;
    QString Transportadora;     // carrier code, empty when none
    QString FreteCta;           // "1" issuer, "2" recipient, "3" third party
    QString Especie;
    QString Peso, PLiq;         // gross and net weight as typed
    QString ObsNF;
    QString FPGRed;             // short text of the payment terms
    QString FPG;                // payment method code
    QString UFEmb, LocEmb;      // state and place of shipment of an export
    QString NPedCli;            // the customer's order number
    QString ObsFisco;
    int NF = 0;
    int Serie = 0;
    int QtCompl = 0;            // volumes
    int vEntrega = 0;           // delivery address row, 0 when none
    int Parcelas = 0;
    int Nped = 0;
    int NSite = 0;
    QDateTime DtEmissao, DtSaida;
    QString TPNF;               // "NE" NF-e or "NC" NFC-e
    QString CupomRef, nECFRef;  // a referenced fiscal coupon
    QString cChaveEstorno;      // access key of a note this one adjusts
    QString Rastreamento;
};

// The order in memory as the builder reads it.
struct PedidoEmMemoria {
    const orders::AuxCtr* AuxCtr = nullptr;
    std::vector<const orders::AuxPed*> AuxPed;                    // the visible lines, in order
    core::AxPgto* AxPgto = nullptr;                               // null or empty: closed work set
    const QList<orders::ImportDeclaration>* DI = nullptr;        // open only for import orders
};

// The order of an order engine as the front ends hold it: its header, its active lines in order and
// the payment lines of the payment dialog.
PedidoEmMemoria PedidoDoMotor(orders::OrderEngine& engine, core::AxPgto& pagamentos,
                              const QList<orders::ImportDeclaration>* di = nullptr);

// The arguments of the complementary-information text of an NF-e.
struct OBSNFeArgs {
    QString vcf, op, vVendedor, vFPGRed, FPG, NPedCli, vObsNF, Rastreamento;
    int vEntrega = 0, vNSite = 0, vNPed = 0;
    Money vlBaseICMSProprio, vlICMSProprio, vlSTDevSimples, vlIPIDevSimples;
    QString transportadora;      // carrier of the remote-sale line
    QString partyCgc;            // the party's CNPJ or CPF
    const core::AxPgto* AxPgto = nullptr;
};

class TFrmNFE {
public:
    explicit TFrmNFE(core::AppContext& ctx);
    ~TFrmNFE();
    core::AppContext& context() { return m_ctx; }

    // The NF-e component, created on the first configuration.
    fiscal::nfe::TRIRiNFe& RIRiNFe();

    // Run first by every operation: empties the notes container and sets model, environment, state,
    // emission form, certificate, CSC (NFC-e) and the month folder of vData.
    void ConfiguraNFe(const QString& TpNF, const QString& Operacao, const QDateTime& vData);
    // The month folder of vData under the company's DIRNFE (set to the data folder + "NFE" when empty).
    void DefineCaminho(const QDateTime& vData);

    QString CriarXML(const CriarXMLArgs& args, PedidoEmMemoria pedido, core::Interaction& ui);

    QString OBSNFe(const OBSNFeArgs& a);

    // Issuing (FrmNFEEmitir.cpp). Results go to MsgMotivo / MsgRetorno; messages, when asked for,
    // through `interacao` (none shown while it is null).
    bool EmitirNFe(const QString& TpNF, const QString& XML, const QString& vOP);
    bool EnviarNFe(const QString& TpNF, const QString& XML, const QString& vOP);
    bool RecuperaNFe(const QString& TpNF, const QString& XML);
    bool StatusServicoNFe(const QString& TpNF, bool Msg);
    QString ConsultarNFe(const QDateTime& DtEmissao, const QString& XML, const QString& Rotina, const QString& Tpnf);
    QString AchaStatusNfe(int Status, const QString& TpNF);
    // The order front ends' one call after the save: issues the note, records the answer in the order's
    // fiscal record and, once authorised, writes the DANFE PDF (its name in ArquivoPDF).
    bool EmitirNotaDoPedido(int nped, const QString& TpNF, const QString& XML, const QString& vOP);
    QString ArquivoPDF;
    // The consult by access key before a note already signed is sent again; true, with the protocol in
    // the file and in MsgRetorno, when the authority had authorised it.
    bool RecuperarAntesDeReemitir(const QString& TpNF, const QString& XML);
    // Run by the order front ends before they reserve a number and build the note.
    bool ServicoNFeAtivo(const QString& TpNF);
    bool Consumo_OK(const QString& TpNF, bool Msg);
    void Grava_ConsIndev(int StatusNFe, const QString& TpNF);
    // The DANFE PDF of an authorised note's file; empty with MsgMotivo set when it cannot be made.
    QString GerarPdfNFe(const QString& XML);
    core::Interaction* interacao = nullptr;
    QString RetornoConsulta;  // raw reply of the last consult
    QString OBSNFCe(const QString& vVendedor, int vNPed);

    // State of the last operation.
    QString caminhoXML;
    QString NFiscal;
    QString MsgMotivo;
    QString MsgRetorno;
    QString OBSXML;
    Money TotalProd, vImpostos, vlDesc;
    bool MostraMsg = true;

    // ---- Printing, PDF and e-mail of the documents (FrmNFEImpressao.cpp) ----
    // Which DANFE prints and on which printer, from the machine's and the company's settings.
    bool AtivarImpressora(const QString& TpNF, const QString& Operacao);
    // The DANFE of a stored note: its PDF in the month folder of the server date, then the printer
    // (none configured and none installed: the PDF only). The PDF's name goes to ArquivoPDF.
    bool ImprimirNFe(const QString& TpNF, const QString& XML, bool Cancelada);
    bool CriarPDF(const QString& TpNF, const QString& XML);
    bool GerarPDFNormal();
    // The XML and the PDF mailed to the buyer (copy to the carrier) through the e-mail form.
    bool EnviarEmail(const QString& TpNF, const QString& XML, const QString& email, const QString& NF,
                     const QString& Serie, const QString& EmailTransp, const QString& Nome, const QString& FJ,
                     bool Cancelada);
    // What the e-mail form gets for a fiscal document or event; the program connects the form, which
    // shows it (MostraMsg) or sends at once, and answers whether the message went out. A note's e-mail
    // (DocFiscal set) gets the standard text with its XML and PDF; an event's carries its own Anexos.
    // Without the form nothing can be sent and the callers answer false.
    struct EmailDocumentoFiscal {
        QString DocFiscal, NF, Serie, XML, PDF, Acerto, FJ;   // the arguments of AnexoNFE
        QString LblOp, LblDescricao, Emailto, CopiaTo, EdAssunto;
        QStringList Anexos;
        bool MostraMsg = true;
        // An event's text: "Carta" (correction letter, with Correcao) or "Canc" (cancellation), for the
        // note NF/Serie of access key Chave.
        QString Evento, Chave, Correcao;
    };
    std::function<bool(const EmailDocumentoFiscal&)> FormularioEmail;
    // The DANFE chosen by AtivarImpressora.
    enum class Danfe { Modelo, Retrato, Simplificado, NFCePos, NFCeModelo, NFCeA4, ExtratoPos, ExtratoRelatorio };
    Danfe danfeAtivo = Danfe::Modelo;
    QString impressoraAtiva;
    // Where the receipt printer's job goes; empty: the port of the machine's settings.
    print::SinkFactory cupomDestino;

    // Installation settings that have no column: the maker's technical-responsible data written in
    // notes of Paraná, and the installation codes whose notes state the IRPJ/CSLL retention.
    RespTecSettings respTec;
    QStringList irpjInstalacoes;

    // --- Events, voiding and contingency queues (FrmNFEEventos.cpp, FrmNFEInutilizacao.cpp) ---
    // Cancellation (110111) and correction letter (110110) of an own note. XML is the note's file name
    // in its month folder (it begins with the access key). True after an accepted event, whose XML and
    // PDF are then stored as key + "-Canc" or key + nn + "-CCE"; a rejection or a failed send raises
    // EventoRecusado with the text to show, and nothing is stored.
    struct EventoRecusado : std::runtime_error {
        explicit EventoRecusado(const QString& m) : std::runtime_error(m.toStdString()), texto(m) {}
        QString texto;
    };
    bool EvCancelaNFe(const QString& NPed, const QString& XML, const QString& NF, const QString& Motivo,
                      const QDateTime& DtEmissao);
    bool EvCartaCorrecao(const QString& XML, const QString& NF, int nSeq, const QString& Correcao);
    // Acao "Imprimir" prints, "GravarPDF" writes the PDF; TpEvento "Carta" or "Cancelamento"; XML the
    // event's stored name without extension, in the month folder of DtEmissao.
    bool ImprimeEvento(const QString& Acao, const QString& TpEvento, const QString& XML, const QDateTime& DtEmissao);
    bool EmailCanc(const QString& XML, const QString& email, const QString& NF, const QString& Serie,
                   const QString& Nome, const QDateTime& DtEmissao);
    bool EmailCarta(const QString& XML, const QString& Arq, const QString& email, const QString& NF,
                    const QString& Serie, const QString& Correcao, const QString& Nome, const QDateTime& DtEmissao);
    // The 48-column cancellation receipt of an NFC-e; its lines, as printed.
    QStringList CupomCancNFCe(int Serie, int Numero, const QDateTime& DhRegEvento, const QString& NPed,
                              const QString& Chave, const QString& nProt);
    bool ImprimeCupomCancNFCe(int Serie, int Numero, const QDateTime& DhRegEvento, const QString& NPed,
                              const QString& Chave, const QString& nProt);
    bool InutilizarNFe(const QString& Emitente, const QString& Motivo, const QString& Serie, int Ano, int Modelo,
                       int NInicio, int NFinal);
    bool EnviarNFCeOffLine();
    bool EnviarFSDA();

    // ---- CF-e SAT issued through the companion SAT service (FrmNFESat.cpp) ----
    // The order engine saves a CF-e sale with its fiscal record at status 5; the companion SAT service,
    // a program outside this one, issues it on the SAT device, stores the CF-e key in nfiscal.xml,
    // writes the file AD<key>.xml under SAT<series>/VENDAS/<yyyymm> of the note folder and sets the
    // status to 8 (issued) or 9 (refused, the reason in retorno_sefaz). EmitirSAT waits up to 20
    // seconds for that outcome, prints the extract and marks the record 0 (done).
    bool EmitirSAT(const QString& vNPed);
    // The record's status (-1 when the order has no fiscal record); satRetorno and satXML take its
    // reason and key.
    int StatusSAT(const QString& vNPed);
    QString satRetorno, satXML;
    // The extract of a CF-e (Operacao "Venda") or of its cancellation ("Canc", XMLCanc the
    // cancellation's file); false when it could not be printed.
    bool ImprimirSAT(const QString& XML, const QString& Operacao, const QString& XMLCanc);
    // The file of an issued CF-e: the current month's folder of the machine's SAT series, else the
    // month the key carries (a CF-e issued before midnight and printed after it). Empty for a key
    // that is not 44 digits.
    QString ArquivoCFeSAT(const QString& chave);
    // The clock of the wait and its one-second pause (the interface keeps answering meanwhile).
    std::function<QDateTime()> relogioSAT;
    std::function<void()> aguardarSAT;
    // The extract printing of the SAT component; without it no extract can be printed.
    std::function<bool(const QString& xml, const QString& operacao, const QString& xmlCanc)> imprimirExtratoSAT;

    // Printing of an event: the screens show the PDF (preview or printer). Without it the PDF written
    // beside the event is the print.
    std::function<void(const QString& pdf)> imprimirPdf;
    // The receipt viewer; without it the receipt goes straight to the printer.
    std::function<void(orders::TextReceipt&)> mostrarCupom;
    // Where the last event print or PDF went.
    QString ArquivoEvento;

private:
    struct Build;
    void montarIde(Build& b);
    void montarPagamento(Build& b);
    void montarEmitente(Build& b);
    void montarDestinatario(Build& b);
    void montarEntrega(Build& b);
    void montarItens(Build& b);
    void montarImpostos(Build& b, int index);
    void montarTotais(Build& b);
    void montarTransporte(Build& b);
    void montarInfAdic(Build& b);
    void descartarNota(Build& b);

    core::AppContext& m_ctx;
    std::unique_ptr<fiscal::nfe::TRIRiNFe> m_nfe;
    EmprNFe m_empr;
    // Rates of the states, loaded once per build when a note shares ICMS with the destination.
    std::unique_ptr<orders::TaxTables> m_tabelas;
    std::unique_ptr<orders::OrderItemTaxes> m_taxas;
};

}  // namespace zc::invoicing
