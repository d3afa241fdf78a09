#pragma once
// Commercial invoices ("Invoice"): a priced list of products for a foreign customer, kept in reais
// and printed in a foreign currency at a typed exchange rate. The document moves no stock, posts no
// money and issues no fiscal document; it may later become an ordinary sale order.
//
// The entry screen edits a working copy of the lines (InvoiceLine) and saves it whole with its
// header in one transaction.

#include "platform/db/Connection.h"
#include "platform/report/RowSet.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace zc::core { class AppContext; }
namespace zc::orders { class OrderEngine; }

namespace zc::commercial {

inline const QString kAtencao = QStringLiteral("Atenção!");
inline const QString kConsumidor = QStringLiteral("000001");
inline const QString kMsgConsumidor = QStringLiteral("Esta operação não pode ser feita ao CONSUMIDOR");
inline const QString kMsgSoEstrangeiros = QStringLiteral("Invoices só podem ser emitidas para clientes estrangeiros (Estado = EX)");
inline const QString kMsgSemEstoque = QStringLiteral("Este produto não está disponível em estoque.");
inline const QString kMsgSemEstoqueIncluir = QStringLiteral("Este produto não está disponível em estoque. Incluir?");
inline const QString kMsgExcluirLinha = QStringLiteral("Excluir este registro?");
inline const QString kMsgSemCliente = QStringLiteral("Defina o Cliente antes de gravar");
inline const QString kMsgSemTaxa = QStringLiteral("Preencha a taxa de câmbio antes de gravar");
inline const QString kMsgSemTaxaImpressao = QStringLiteral("Preencha a taxa de câmbio antes de gerar a invoice");
inline const QString kMsgGravarAlteracoes = QStringLiteral("Gravar alterações?\rSIM: Grava, NÃO: Sai sem gravar");
inline const QString kMsgAlterarVendida =
    QStringLiteral("Invoices com pedidos gerados não podem ser alteradas.\rSe deseja consultar/imprimir, clique em Visualizar\r"
                   "Se deseja gerar a venda, clique em Pedido");
inline const QString kMsgExcluirVendida = QStringLiteral("Invoices com Vendas  não podem ser excluídas.");
inline const QString kMsgConfirmaExclusao = QStringLiteral("Confirma a exclusão do registro?");
inline const QString kMsgVendaGerada = QStringLiteral("A venda desta invoice já foi gerada");
inline const QString kMsgErroCabecalho = QStringLiteral("Erro ao incluir o cabeçalho do pedido");
inline const QString kMsgDataInvalida = QStringLiteral("Data inválida");

// One line of the working copy. ST: "I" added while the screen is open, "A" loaded or changed, "E"
// removed (kept until the next save so its stored row is deleted). NPED and NREG are 0 for a line
// never saved.
struct InvoiceLine {
    QString NBOOK, ISBN, TITULO, SHORTN, DI, TPPROD, FILIAL, ST;
    Money PRCUSTO, PRLISTA, PRUNIT, VALOR;
    double DESCONTO = 0;   // percent
    int QTDE = 0, NPED = 0, NREG = 0;
    bool removed() const { return ST == u"E"; }
};

// QTDE x PRUNIT rounded to 2 decimals.
Money LineValue(int qtde, Money prunit);
// (PRLISTA - PRUNIT) / PRLISTA x 100; 0 without a list price.
double LineDiscount(Money prlista, Money prunit);

struct InvoiceHeader {
    int NPED = 0;                 // 0: not saved yet
    QDate DTPED, DTVENCTO;
    QString CLIFORN;
    QString MOEDA = QStringLiteral("EURO"), VIA = QStringLiteral("AIR"), TIPO = QStringLiteral("CIF");
    double TXCAMBIO = 0;
    Money VLPED, VLFRETE, VLOUTROS;
    QString TRANSP, ESPECIE, PESO, PESOLIQ, FILIAL, VENDA;
    int QTCOMPL = 0, NPEDVD = 0;
    bool sold() const { return VENDA == u"S"; }
};

// The running figures of the screen.
struct InvoiceTotals {
    Money Total;          // sum of QTDE x PRUNIT
    Money TotalLista;     // sum of QTDE x PRLISTA
    Money TotalOutros;    // freight + accessory expenses
    Money TotalNF;        // Total + TotalOutros
    int Qtde = 0;
    void add(const InvoiceLine& l, int sign = 1);
};
InvoiceTotals TotalsOf(const QList<InvoiceLine>& lines, Money freight, Money expenses);

struct LoadedInvoice {
    InvoiceHeader header;
    QList<InvoiceLine> lines;
};
// Header and lines (ordered by nreg) of a stored invoice; throws core::UserMessageError when gone.
LoadedInvoice LoadInvoice(core::AppContext& ctx, int nped);

// The customer as the screen shows it.
struct InvoiceCustomer {
    QString codigo, nome, razsocial, estado, endereco, contato, cidade, telres;
    double descn = 0;
};
std::optional<InvoiceCustomer> ReadInvoiceCustomer(db::Connection& db, const QString& code);
// Empty when the customer may receive an invoice, else the refusal message.
QString InvoiceCustomerRefusal(const InvoiceCustomer& c);

struct InvoiceProduct {
    QString nbook, isbn1, author, title, edition, ano, moeda, tpprod, publisher;
    Money sellpr, prcusto;
};
std::optional<InvoiceProduct> ReadInvoiceProduct(db::Connection& db, const QString& nbook);

// The price proposed when a product is found: the sale price in reais, less the customer's discount
// (for the product, for its publisher, the publisher's customer discount, else the customer's own)
// when the party kind is "CL" and a customer other than the consumer with a general discount is chosen.
struct PriceProposal {
    Money base, price;
    double desconto = 0;
};
PriceProposal ProposePrice(core::AppContext& ctx, const InvoiceProduct& p, const QString& customer);

// True when this branch's stock row of the product has goods available.
bool InvoiceStockAvailable(core::AppContext& ctx, const QString& nbook);
// The company setting that refuses unavailable products instead of asking.
bool BlockUnavailable(core::AppContext& ctx);

// A new line ("I"): list price in reais (rounded to 2 decimals for a foreign currency), unit price the
// typed one, or the list price less the typed discount when that is above 0.
InvoiceLine NewInvoiceLine(core::AppContext& ctx, const InvoiceProduct& p, int qtde, double descPerc, Money prunit);

// Applies a general discount to every line not removed; returns the new Total.
Money ApplyInvoiceDiscount(QList<InvoiceLine>& lines, double perc);

// Saves header and lines in one transaction and returns the invoice number. A new invoice gets the
// next number, the server date, the customer and the current branch; a stored one keeps them. On
// success removed lines leave the list and every kept line holds its stored row's key; on failure
// nothing is written and lines are unchanged.
int SaveInvoice(core::AppContext& ctx, InvoiceHeader& header, QList<InvoiceLine>& lines, Money totalNF);

// Deletes an invoice with its lines (one transaction).
void DeleteInvoice(db::Connection& db, int nped);

// The browser's list: invoices of the branch dated within the period, optionally by name.
struct InvoiceFilter {
    QDate from, to;
    QString name;          // applied only when given
    bool byName = false;   // sort key "nome,nped" instead of "nped"
};
report::RowSet FilterInvoices(core::AppContext& ctx, const InvoiceFilter& f);

// The sale order of an invoice: a new header with the customer, the invoice date, operation "2", the
// user, branch, carrier, value and packing data, freight paid by the issuer ("1") for CIF and by the
// recipient ("2") otherwise.
void FillSaleHeader(core::AppContext& ctx, orders::OrderEngine& engine, const InvoiceHeader& h);
// The invoice's lines as sale lines in reais, then its freight and other costs spread over them.
void FillSaleLines(core::AppContext& ctx, orders::OrderEngine& engine, const InvoiceHeader& h);

// Marks the invoice as sold by the sale order; call inside the sale's save transaction.
void MarkInvoiceSold(db::Connection& db, int nped, int saleOrder);

}  // namespace zc::commercial
