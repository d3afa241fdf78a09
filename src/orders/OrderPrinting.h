#pragma once
// Plain-text documents for the workstation's matrix and receipt printers: the order (paged, matrix),
// the same order as a receipt, the supplier order or picking list, the cash voucher and the payment
// receipt. Each routine composes the lines in a TextReceipt and prints them; the company, party,
// operation and system rows are read from the database. Every routine returns false, having shown
// "Ocorreu um problema ao ativar a mini-impressora. Verifique", when the printer cannot be opened,
// and false when a print job fails.

#include "orders/OrderTypes.h"
#include "orders/TextReceipt.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace zc::core { class AppContext; class Interaction; }

namespace zc::orders {

// One line of a supplier order or picking list (the AUXPEDFF work set).
struct AuxPedFF {
    QString NBOOK, ISBN, SHORTN, TITULO;
    int QTDE = 0;
    int QTSEP = 0;
    Money PRLISTA;
    double DESCONTO = 0;   // percent
    Money VALOR;
};

// What the caller knows of the order being printed.
struct OrderPrintJob {
    QString titulo;          // "Venda", "Orçamento", "Pedido", "Consignação"...
    QString notaFiscal;      // note number; empty when there is none
    QString subtitulo;       // centred under the title line; "Itens a Separar" for a picking list
    QString notaDireita;     // right-hand note of the phone line (e.g. "RESERVA"); wins over the note number
    QString tipoCF;          // party kind "CL", "FF" or other (branch); empty: the session's vTipoCF
    QString cliforn;         // party code
    QString op;              // operation code (tpop), for the "received by" line
    Money frete;             // freight and other costs
    QStringList memo;        // observations
    int nped = 0;
    QDate dtped;             // order date
    QString hora;            // "hh:mm"; empty: the workstation time now
};

class OrderPrinting {
public:
    OrderPrinting(core::AppContext& ctx, TextReceipt& receipt, core::Interaction* ui);

    bool PrintOrderMatrix(const OrderPrintJob& job, const std::vector<AuxPed>& items);
    bool PrintOrderReceipt(const OrderPrintJob& job, const std::vector<AuxPed>& items);
    bool PrintSupplierOrderMatrix(const OrderPrintJob& job, const std::vector<AuxPedFF>& items);
    bool PrintCashMovementReceipt(const QString& titulo, const QString& caixa, const QString& operador,
                                  const QStringList& memo, Money valor, const QString& hora = {});
    // The receipt of settled instalments from the rows of recibos with this number.
    bool PrintPaymentReceipt(int recibo, const QString& descricao);

    // Writes the page header of an order into the receipt's Lista and counts the page.
    void PrintOrderPageHeader(const OrderPrintJob& job);
    // Restarts the page counter (a new document).
    void resetPages() { m_page = 0; }
    int pages() const { return m_page; }

    // Lines of titles and words on the matrix printer lose these accents: ç ã í.
    static QString MatrixWord(const QString& text);

private:
    struct Company { QString nome, razsocial, cgc, cidade, vlnf, descnf, pedff; };
    void loadCommon(const OrderPrintJob* job);
    bool listPriceLayout(const QString& titulo) const;
    QString kindOf(const OrderPrintJob& job) const;
    QString timeText(const QString& hora) const;
    bool breakPage(const OrderPrintJob& job);
    void PaymentReceiptHeader(int recibo, const QString& cliente);

    core::AppContext& m_ctx;
    TextReceipt& m_r;
    core::Interaction* m_ui;
    Company m_emp;
    QString m_cfCodigo, m_cfNome, m_cfEnd, m_cfCepCid, m_cfCgc, m_cfContato, m_cfTel, m_cfFax;
    QString m_opEs;
    bool m_impLocalizador = false;
    QDate m_today;
    int m_page = 0;
};

}  // namespace zc::orders
