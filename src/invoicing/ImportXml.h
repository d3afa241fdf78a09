#pragma once
// Reading a fiscal document that already exists as XML (a supplier's NF-e) into the order held in
// memory: every item is matched with a catalogue product (by EAN/ISBN in both ISBN forms, or by the
// supplier's own product code), linked to the earlier documents it settles and written as one order
// line with the prices and taxes of the document. Items left without a product are still written
// (without code, or "DUPLIC" when several products match) and listed in the history.
//
//   XmlItemImport imp(ctx, nfe.RIRiNFe().NotasFiscais().Items(0).NFe, args, sets);
//   const bool clean = imp.RotImpXML(lines);   // imp.historico, imp.OBSXML

#include "core/ProductSearch.h"
#include "orders/EarlierLinks.h"
#include "orders/OrderTypes.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace zc::core { class AppContext; }
namespace zc::db { class Connection; }
namespace zc::fiscal::xml { class TNFe; }
namespace zc::orders { class TaxTables; class OrderItemTaxes; }

namespace zc::invoicing {

struct ImportXmlArgs {
    QString vOp;               // operation code of the order being built
    QString vCF;               // party code
    QString vTipo;             // party kind: "F" supplier, "C" customer, "X" branch
    QString vFJ;               // "F" person, "J" company
    QString vUF;               // party state
    QString vTipoUtilizacao;   // "Comercial" (resale) or another use of the goods
    bool Contribuinte = false; // the party pays ICMS
    bool rotImpNFe = false;    // the screen matches items to earlier invoices (returns by note number)
};

// The product condition for an item's EAN and supplier code, with its bound values. UsaCodFF tells
// whether the match is by the supplier's product code.
core::SqlClause MontaPesqLv(const QString& vEan, const QString& vProd, const QString& vCF, bool& UsaCodFF);

// The supplier's product code as the catalogue keeps it: the digits of the code as a number (no
// leading zeros); the first 10 characters when it is not a number.
QString SupplierProductCode(const QString& key);

// The note number written as "NF <n>" in an item's description; empty when there is none.
QString AchaNFAntEmitida(const QString& descricao);

// Books (NCM chapter 49) need a product type whose classfisc is the NCM; other goods always pass.
bool AchaTpProd(db::Connection& db, const QString& ncm);

// The notes the document references, as an SQL list text "(n1,n2)"; "(0)" when there are none.
// avisos: the warnings to show (a paper note referenced as model 1).
struct NotasReferenciadas {
    QString lista = QStringLiteral("(0)");
    QList<int> numeros;
    QStringList avisos;
};
NotasReferenciadas pegaNotasReferenciadasXML(const fiscal::xml::TNFe& nfe);

// The header line of the import history, and one line of it (code 14, description 50 in 51, type or
// NCM 10, then the error).
QString HistoricoLinha(const QString& codigo, const QString& descricao, const QString& tipo, const QString& erro);

// One catalogue product as the import reads it with its product type's entry tax codes.
struct XmlProduct {
    QString nbook, isbn1, author, title, edition, ano, nsuppl, di, tpprod, publisher, tipoNome, un;
    QString cstIPIE, cstPISE, cstCOFINSE;
    bool tipoIncompleto = false;   // one of the entry tax codes is missing
    Money prcusto;
};

class XmlItemImport {
public:
    XmlItemImport(core::AppContext& ctx, const fiscal::xml::TNFe& nfe, const ImportXmlArgs& args,
                  orders::EarlierWorkSets& sets);
    ~XmlItemImport();

    // Writes the lines of every item into lines (emptied first); true when every item was matched
    // without error.
    bool RotImpXML(std::vector<orders::AuxPed>& lines);

    // Appends one line for item Item with quantity vQtde; returns the quantity still to place.
    int IncluiItemXML(std::vector<orders::AuxPed>& lines, const std::optional<XmlProduct>& product, const QString& vNbook,
                      const QString& vISBN, const QString& vTitulo, const QString& vNSuppl, int Item, int vQtde,
                      bool UsaCodFF);

    // Rebuilds line `index` for the chosen product (the review's search, register or duplicate
    // choice): splits it over the earlier lines the operation offers, keeps the document's prices and
    // taxes in proportion and teaches the product the supplier's code. Returns the message that
    // refuses the product (its type lacks the entry tax codes), empty when done.
    QString IncluiProduto(std::vector<orders::AuxPed>& lines, int index, const QString& nbook);

    // The products of a condition (the import's lookup), with their type's entry tax codes.
    QList<XmlProduct> LvTp(const core::SqlClause& where);
    std::optional<XmlProduct> ProdutoPorCodigo(const QString& nbook);

    const ImportXmlArgs& args() const { return m_args; }
    orders::EarlierWorkSets& sets() { return m_sets; }

    QStringList historico;
    QString OBSXML;

private:
    QString cfopFor(const orders::AuxPed& line, const QString& xmlCfop, const QString& personKind);
    int placeEarlier(orders::AuxPed& line, const QString& vNbook, const QList<XmlProduct>& rows, int vQtde);
    QString displayLine(const XmlProduct& p);

    core::AppContext& m_ctx;
    const fiscal::xml::TNFe& m_nfe;
    ImportXmlArgs m_args;
    orders::EarlierWorkSets& m_sets;
    QList<XmlProduct> m_rows;   // the rows of the current item's lookup
    std::unique_ptr<orders::TaxTables> m_tables;
    std::unique_ptr<orders::OrderItemTaxes> m_taxes;
};

// The import with its history: the history starts with its heading and times, then the items that
// stopped it; the import's OBSXML takes the note's additional information.
bool ImportarXML(XmlItemImport& imp, std::vector<orders::AuxPed>& lines, QStringList& historico);

}  // namespace zc::invoicing

namespace zc::invoicing {

// The product search of the XML review ("Importação XML - Pesquisa de Produtos"): a code of more than
// 6 characters is an ISBN in either form, up to 6 a product code; otherwise author, title and supplier
// joined. message: why nothing is listed (empty when rows came).
struct PesqXmlRequest {
    QString code, author, title, supplier;
};
QList<core::ProductSearchRow> PesqXmlProdutos(core::AppContext& ctx, const PesqXmlRequest& r, QString& message);

// The candidates of a line matched by several products: by the supplier's code when the line has
// one, else by its code in both ISBN forms. onlyActive: the customer-return review lists active
// products only.
// Pack division: the net unit price of an XML item (after its discount) and the line rebuilt for n units
// per pack. Dividing again starts from the XML values, so only the last divisor counts.
Money PrecoLiquidoItem(double vUnCom, double qCom, Money vDesc);
void DividirLinha(orders::AuxPed& line, double vUnCom, double qCom, Money vDesc, int n);

// The parties of a kind ("F", "C", "X") whose CNPJ/CPF is cnpj (digits or punctuated).
struct PartyByCnpj {
    QString codigo, tipo, nome;
};
QList<PartyByCnpj> PartiesByCnpj(core::AppContext& ctx, const QString& cnpj, const QString& tipo);

// After an ordered product was substituted in the open supplier orders, the order lines in memory take
// the products the orders now hold.
void RecarregaProdutosPedidos(core::AppContext& ctx, orders::EarlierSet& reservas);

// The branch's NF-e folder (empresa.dirnfe, else NFE in the data folder), with "/" separators and no
// trailing one.
QString PastaRaizNFe(core::AppContext& ctx);
// Keeps a copy of a supplier's XML file in the NF-e folder: FORNEC/<yyyymm>/<key>.xml. Returns the
// message of a failure, empty when copied.
QString CopiaXMLFornecedor(core::AppContext& ctx, const QString& arquivo, const QString& chave);

// The entry operation's check against the document's first CFOP. Returns the CFOP as validated and
// whether its operation row accepts it (digits 2-3 of the operation's CFOP in the state or with tax
// substitution, or x118); a remittance CFOP (x949) is for the user to decide.
struct CfopEntrada {
    QString cfop;
    bool valido = false;
    bool perguntar = false;
};
CfopEntrada ValidaCfopEntrada(core::AppContext& ctx, const QString& op, QString cfop, bool forceX152);

QList<core::ProductSearchRow> CandidatosDuplicados(core::AppContext& ctx, const orders::AuxPed& line, const QString& vCF,
                                                   bool onlyActive);

}  // namespace zc::invoicing
