#pragma once
// Adding one product line to the order in memory or changing one: the proposed prices of a new line,
// keeping list price, discount and unit price consistent while they are typed, the checks before the
// line is written (prices, quantity, import declaration, maximum discount, margin, repeated product,
// stock) and the write itself with the header totals. The order-line dialog is one front end of this
// editor: it shows what the editor holds and passes what is typed.

#include "orders/OrderPriceLimits.h"
#include "orders/OrderToSave.h"
#include "orders/OrderTypes.h"

#include <QList>
#include <QString>

namespace zc::core { class AppContext; struct Session; }

namespace zc::orders {

class OrderEngine;

inline const QString kCaptionInclusao = QStringLiteral("Inclusão");
inline const QString kCaptionAlteracao = QStringLiteral("Alteração");
inline const QString kMsgValoresZerados =
    QStringLiteral("Não são permitidos valores zerados. Corrija o cadastro antes de continuar");
inline const QString kMsgPrecosZerados = QStringLiteral("Os preços ou a quantidade não podem ser zerados ou negativos");
inline const QString kMsgQuantidadeAlta = QStringLiteral("Quantidade acima de 9.999. Confirma a operação?");
inline const QString kMsgUnitarioMaior = QStringLiteral("O Preço unitário não pode ser maior que o preço de lista.");
inline const QString kMsgFaltaDi = QStringLiteral("Faltam preencher campos obrigatórios da DI ou da Adição");
inline const QString kMsgProdutoIncluido = QStringLiteral(
    "Produto já incluido. Acrescentar?\nSim - Acrescenta a quantidade no item existente\n"
    "Não - Inclui o mesmo item novamente\nCancelar - Cancela a inclusão.\n");
inline const QString kMsgSemEstoque = QStringLiteral("Não há estoque disponível para esta operação.");
inline const QString kMsgSemEstoqueContinuar = QStringLiteral("Não há estoque disponível para esta operação. Continuar?");
inline const QString kMsgQuantidadeOriginal = QStringLiteral("A quantidade não pode ser maior que a original");
inline const QString kMsgProdutoNaoCadastrado = QStringLiteral("Produto não cadastrado.");

// Above this quantity the line is confirmed first.
inline constexpr int kLineQuantityConfirmAbove = 9999;

// The document the line belongs to: what the caller sets (party, state, operation, currency, price
// lock) and the session's mode word, direction and party kind.
struct LineDocument {
    QString vCF;                              // party code
    QString vUF;                              // party's state; "EX" abroad
    QString vOP;                              // operation code
    QString vMoeda = QStringLiteral("R$");    // currency of the document
    double vCambio = 1;                       // exchange rate of the document
    bool TravaAlteracao = false;              // price lock: prices cannot be edited
    QString mode;                             // session Op ("Venda", "Pedido", ...)
    QString direction;                        // session vES
    QString partyKind;                        // session vTipoCF ("CL", "FF", "FI")
    // mode, direction and partyKind from the session; the rest stays to be set.
    static LineDocument fromSession(const core::Session& s);
};

// The product as the line is priced and shown: its register row, its stock row in the session's
// branch and its publisher's and supplier's rows.
struct LineProduct {
    bool found = false;
    QString nbook, isbn1, author, autor, title, colecao, edition, ano, publisher, supplier, moeda, tpprod, di,
        statcd, binding, subj1, subj2, subj3;
    Money list, sellpr, prcusto;
    double disc = 0, desccli = 0;
    int disp = 0, dp = 0;
    QString stockText;                        // the stock summary line of the search screens
    QString statusName;                       // name of the product status (status table)
    QString subjectNames;                     // names of up to three subjects joined by " / "
    Money promotionList, promotionPrice;      // list and sale price in reais, for the promotion label
    QString publisherName, publisherShortn, supplierName;
    double publisherDesccli = 0, publisherDescn = 0;
};
LineProduct ReadLineProduct(core::AppContext& ctx, const QString& nbook);

struct LinePrices {
    Money prlista;
    double desconto = 0;   // percent
    Money prunit;
    int qtde = 0;
    bool operator==(const LinePrices&) const = default;
};

// The prices proposed for a new line of the product (quantity 1): the party's price rules and the
// conversion of foreign prices.
LinePrices ProposeNewLinePrices(core::AppContext& ctx, const LineDocument& doc, const LineProduct& p);

// The line's own fiscal values of an entry from abroad, typed on the import pages.
struct LineImportValues {
    QString NCM, ORIG, CFOP, UN;              // kept from the line or the product type
    QString CST, CSTIPI, CSTPIS, CSTCOFINS;
    Money BASEICMS, VICMS, BASEIPI, VIPI, VFRETE, VSEG, VOUTRO, VPIS, VCOFINS;
    Percent ALIQICMS, ALIQIPI, PIS, COFINS;
};

// What the checks may ask of the person: a refusal (with the field to go back to), a Yes/No
// confirmation and the three-way question about a product already in the order.
class LineCheckUi {
public:
    enum class Field { Quantity, ListPrice, Discount, UnitPrice, Declaration };
    enum class Duplicate { AddToExisting, NewLine, Cancel };
    virtual ~LineCheckUi() = default;
    virtual void refuse(const QString& text, Field focus) = 0;
    // Yes/No; noByDefault preselects No.
    virtual bool confirm(const QString& text, bool noByDefault) = 0;
    virtual Duplicate askDuplicate(const QString& text) = 0;
};

class OrderLineEditor {
public:
    // A new line of the product.
    OrderLineEditor(core::AppContext& ctx, OrderEngine& engine, const LineDocument& doc, const QString& nbook,
                    QList<ImportDeclaration>* declarations = nullptr);
    // A change of the engine's line at lineIndex (an index into engine.lines()).
    OrderLineEditor(core::AppContext& ctx, OrderEngine& engine, const LineDocument& doc, int lineIndex,
                    QList<ImportDeclaration>* declarations = nullptr);

    bool isNew() const { return m_index < 0; }
    QString caption() const { return isNew() ? kCaptionInclusao : kCaptionAlteracao; }
    // An entry from abroad outside supplier orders: the line's taxes and its declaration are typed.
    bool importMode() const;
    // Supplier orders choose the branch the goods are for.
    bool showsBranch() const { return m_doc.vOP == QLatin1String("P"); }
    bool listPriceEditable() const;
    bool pricesEditable() const { return !m_doc.TravaAlteracao; }

    const LineDocument& document() const { return m_doc; }
    const LineProduct& product() const { return m_product; }
    const PriceLimits& limits() const { return m_limits; }
    void setLimits(const PriceLimits& l) { m_limits = l; }

    // What the dialog shows and edits.
    const LinePrices& prices() const { return m_prices; }
    Money total() const;
    QString filial;
    LineImportValues import;
    ImportDeclaration declaration;

    // Takes the values as typed (at the edits' two decimals) and keeps the three prices consistent:
    // a changed list price or discount sets the unit price, a changed unit price sets the discount.
    // Returns the message to show, or an empty text.
    QString reconcile(Money typedList, double typedDiscount, Money typedUnit, int typedQty);

    // The checks, in order; false at the first that fails (after its message).
    bool ProdutoOK(LineCheckUi& ui);
    // Checks, writes the line (and its declaration in import mode) and updates the header totals.
    // False leaves the order as it was.
    bool accept(LineCheckUi& ui);
    // The index in engine.lines() of the line being changed, or the one written by accept().
    int lineIndex() const { return m_index; }

private:
    void proposeImportValues();
    void proposeDeclaration(int nint);
    bool declarationComplete(QString* message) const;
    bool stockOK(LineCheckUi& ui);
    void writeLine(AuxPed& l) const;

    core::AppContext& m_ctx;
    OrderEngine& m_engine;
    LineDocument m_doc;
    QList<ImportDeclaration>* m_declarations;
    LineProduct m_product;
    PriceLimits m_limits;
    int m_index = -1;
    LinePrices m_prices;
    int m_rememberedQtde = 0;   // the quantity of the line being changed when the change began
};

}  // namespace zc::orders
