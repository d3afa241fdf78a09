/*
 * Reads stored orders back into the in-memory order engine, and recomputes the taxes of stored
 * lines. CopyOrderHeader reads one row of ctr or ctrped into an AuxCtr and hands it to the engine.
 * LoadOrderItems runs the caller's line query and pairs each row with its livros product. It then
 * builds an AuxPed whose prices, product type and fiscal fields depend on the mode and operation,
 * and adds it through AddItem. FindReferencedFiscalNote follows a return line's earlier movement
 * to its ctr and nfiscal rows. RecomputeStoredOrderTaxes reloads every line on the same note,
 * recomputes its taxes and writes them back in one transaction.
 */
#include "orders/StoredOrderLoader.h"

#include "core/IcmsTaxpayer.h"
#include "core/Edition.h"
#include "core/AppContext.h"
#include "core/Interaction.h"
#include "core/OperationCodes.h"
#include "core/PartyLookups.h"
#include "core/ProductLookups.h"
#include "orders/CompanyRegimeCst.h"
#include "orders/OrderEngine.h"
#include "orders/OrderError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QLoggingCategory>

namespace zc::orders {

Q_LOGGING_CATEGORY(lcLoader, "zc.orders.loader")

namespace {

// The same fixed text is shown for every header failure; the actual cause goes only to the log.
const QString kMsgHeaderError = QStringLiteral("Erro ao incluir o cabeçalho do pedido");

// The caller's query may not select every column: has checks the result record, and opt turns a
// missing column into a null QVariant, so text, integer and money read it as empty, zero or a null
// Money instead of failing.
bool has(const db::Query& q, const char* column) { return q.record().indexOf(QLatin1String(column)) >= 0; }
QVariant opt(const db::Query& q, const char* column) { return has(q, column) ? q.value(column) : QVariant(); }
// True only when the column exists in the result and its value is not null; fields guarded by it
// keep their defaults otherwise.
bool present(const db::Query& q, const char* column) { return !opt(q, column).isNull(); }
QString text(const db::Query& q, const char* column) { return opt(q, column).toString(); }
int integer(const db::Query& q, const char* column) { return opt(q, column).toInt(); }
Money money(const db::Query& q, const char* column) { return Money::fromVariant(opt(q, column)); }

// Discount in percent of a unit price below its list price; no list price means no discount.
double discountOf(Money lista, Money unit) {
    // A zero list price returns 0 before dividing by it. With list 50.00 and unit 40.00, the
    // difference of 10.00 over 50.00 gives 20. A unit above the list gives a negative discount.
    if (lista.isZero()) return 0;
    return (lista - unit).ratio(lista) * 100;
}

// Describes the livros row of one product; found stays false and every field stays empty when no
// row matches.
struct Product {
    bool found = false;
    QString title, author, edition, ano, isbn1, tpprod;
    Money sellpr;
};

// Only the first matching row is used. A null isbn1 becomes an empty string so the line keeps its
// own ISBN, and tpprod is trimmed so the type comparison in LoadOrderItems ignores padding.
Product readProduct(db::Connection& db, const QString& nbook) {
    Product p;
    db::Query q(db, QStringLiteral("SELECT title, author, edition, ano, isbn1, sellpr, tpprod FROM livros WHERE nbook = :nbook"));
    q.bind(":nbook", nbook).exec();
    if (!q.next()) return p;
    p.found = true;
    p.title = q.str("title");
    p.author = q.str("author");
    p.edition = q.str("edition");
    p.ano = q.str("ano");
    p.isbn1 = q.isNull("isbn1") ? QString() : q.str("isbn1");
    p.sellpr = q.money("sellpr");
    p.tpprod = q.str("tpprod").trimmed();
    return p;
}

// Case-insensitive list of line tables; only names on it are put into the SQL of the type
// write-back and the earlier-document reference.
bool isLineTable(const QString& t) {
    static const QStringList kTables = {"movcli", "movfor", "movfil", "orc", "reserva", "pedfor", "pedfil"};
    return kTables.contains(t.toLower());
}

// Gives fallback text for an unknown code; it is used only to build the type question shown to the
// user.
QString typeName(TaxTables& tables, const QString& code) {
    const TipoProdutoRow* t = tables.tipoProduto(code);
    return t ? t->NOME : QStringLiteral("Tipo de produto não encontrado");
}

}  // namespace

bool CopyOrderHeader(OrderEngine& order, const QString& op, const QString& table, int nped, const QString& mode,
                     core::Interaction* ui) {
    // The operation argument is not read here.
    Q_UNUSED(op);
    const QString t = table.toUpper();
    try {
        if (t != QLatin1String("CTR") && t != QLatin1String("CTRPED"))
            throw OrderError(QStringLiteral("Tabela de pedido desconhecida: %1").arg(table));
        // The table name is put into the SQL text, so it is checked against the two names first;
        // its case is ignored.
        db::Query q(order.context().db(), QStringLiteral("SELECT * FROM %1 WHERE nped = :nped").arg(t.toLower()));
        q.bind(":nped", nped).exec();
        if (!q.next()) throw OrderError(QStringLiteral("Pedido %1 não encontrado").arg(nped));
        AuxCtr h;
        h.NPED = q.toInt("nped");
        h.CLIFORN = text(q, "cliforn");
        h.DTPED = q.date("dtped");
        h.OP = text(q, "op");
        h.USUARIO = text(q, "usuario");
        h.HORA = text(q, "hora");
        h.FILIAL = text(q, "filial");
        // Optional columns are copied only when present and not null, so absent ones keep the
        // AuxCtr defaults.
        if (present(q, "nsite")) h.NSITE = integer(q, "nsite");
        if (present(q, "transp")) h.TRANSP = text(q, "transp");
        if (present(q, "fpg")) h.FPG = text(q, "fpg");
        if (present(q, "parc")) h.PARC = integer(q, "parc");
        if (present(q, "vendedor")) h.VENDEDOR = text(q, "vendedor");
        if (present(q, "entrega")) h.ENTREGA = integer(q, "entrega");
        if (present(q, "aluno")) h.ALUNO = integer(q, "aluno");
        if (present(q, "instituicao")) h.INSTITUICAO = text(q, "instituicao");
        // A missing or null fretecta becomes "1".
        h.FRETECTA = present(q, "fretecta") ? text(q, "fretecta") : QStringLiteral("1");
        h.VLPED = money(q, "vlped");
        // A reversal loads the order value negated, matching the negated quantities in
        // LoadOrderItems.
        if (mode == QLatin1String("EstornaNFe")) h.VLPED = -h.VLPED;
        // ctr carries the issued-document fields (note number, series, volumes, tracking). ctrped
        // carries authorization fields instead, and gets its TIPO from the session.
        if (t == QLatin1String("CTR")) {
            h.TIPO = text(q, "tipo");
            if (present(q, "dt_docto")) h.DT_DOCTO = q.dateTime("dt_docto");
            if (present(q, "especie")) h.ESPECIE = text(q, "especie");
            if (present(q, "qtcompl")) h.QTCOMPL = integer(q, "qtcompl");
            if (present(q, "peso")) h.PESO = text(q, "peso");
            if (present(q, "pliq")) h.PLIQ = text(q, "pliq");
            if (present(q, "rastreamento")) h.RASTREAMENTO = text(q, "rastreamento");
            if (present(q, "npedcli")) h.NPEDCLI = text(q, "npedcli");
            if (present(q, "obsnf")) h.OBSNF = text(q, "obsnf");
            if (present(q, "comissao")) h.COMISSAO = opt(q, "comissao").toDouble();
            if (present(q, "caixa")) h.CAIXA = text(q, "caixa");
            if (present(q, "nf")) h.NF = integer(q, "nf");
            if (present(q, "tpnf")) h.TPNF = text(q, "tpnf");
            if (present(q, "serie")) h.SERIE = text(q, "serie");
            if (present(q, "cpfcnpj")) h.CPFCNPJ = text(q, "cpfcnpj");
            if (present(q, "cgr")) h.CGR = text(q, "cgr");
        } else {
            if (present(q, "env")) h.ENV = text(q, "env");
            if (present(q, "dtautoriza")) h.DTAUTORIZA = q.dateTime("dtautoriza");
            if (present(q, "usautoriza")) h.USAUTORIZA = text(q, "usautoriza");
            // ctrped has a single obs column, which fills both the header note and the document
            // note.
            h.OBSNF = h.OBS = text(q, "obs");
            if (present(q, "travapr")) h.TRAVAPR = q.flag("travapr");
            if (present(q, "vloutros")) h.VLOUTROS = money(q, "vloutros");
            if (present(q, "vlacess")) h.VLACESS = money(q, "vlacess");
            if (present(q, "ndocto")) h.NDOCTO = text(q, "ndocto");
            const QString kind = order.context().session().vTipoCF;
            // Session kind "CL" gives "C", "FF" gives "F", and anything else gives "X".
            h.TIPO = kind == QLatin1String("CL") ? QStringLiteral("C") : kind == QLatin1String("FF") ? QStringLiteral("F") : QStringLiteral("X");
        }
        order.setHeader(h);
        // Company settings are loaded only after the header is set, and neither runs when reading
        // fails.
        order.loadCompanySettings();
        return true;
    } catch (const std::exception& e) {
        // Any std::exception raised while reading is logged with the order number. The generic
        // message is shown only when an interaction object is given.
        qCWarning(lcLoader) << "header" << nped << e.what();
        if (ui) ui->inform(QStringLiteral("Atenção!"), kMsgHeaderError, core::Interaction::Icon::Error);
        return false;
    }
}

// Each stored row becomes one engine line. Mode and operation decide which identifiers, prices,
// types and fiscal fields are carried. A product price rise may reprice the line, and each product
// whose price rose is gathered for one report at the end.
bool LoadOrderItems(OrderEngine& order, TaxTables& tables, const StoredLinesQuery& source,
                    const LoadItemsOptions& o, core::Interaction* ui) {
    core::AppContext& ctx = order.context();
    db::Connection& db = ctx.db();
    const QString& mode = o.mode;
    const bool lista = mode == QLatin1String("Lista");
    const bool estorno = mode == QLatin1String("EstornaNFe");
    // Only NaoAutorizada and EstornaNFe may ask about a product type that differs between the
    // stored line and the product registry.
    const bool askType = mode == QLatin1String("NaoAutorizada") || estorno;
    // Prices are checked against the registry only for operations R and O, and only in the edition
    // tested here.
    const bool refreshPrices = (o.op == QLatin1String("R") || o.op == QLatin1String("O")) &&
                               core::Edition(ctx.session().vSfw).is(core::EditionId::Tamblor);
    // Lines of these operations, like Lista lines, skip the cost, freight, earlier-document and
    // fiscal block below.
    const bool pendingOp = o.op == QLatin1String("R") || o.op == QLatin1String("O") || o.op == QLatin1String("P") ||
                           o.op == QLatin1String("X");
    const TpopRow* tpop = tables.tpop(o.op);
    // Stored fiscal values are kept for these modes, and for an inbound operation (tpop ES "E")
    // with a party abroad.
    const bool keepFiscal = mode == QLatin1String("TrocaNF") || mode == QStringLiteral("NFPosImportação") || estorno ||
                            (o.partyState == QLatin1String("EX") && tpop && tpop->ES == QLatin1String("E"));
    const int crt = tables.empresa().CRT;
    const core::DescriptionSettings desc = core::ReadDescriptionSettings(ctx);
    QString priceChanges;

    db::Query q(db, source.sql);
    q.bind(source.params).exec();
    while (q.next()) {
        AuxPed l;
        const QString nbook = text(q, "nbook");
        // One product query per stored line; an unknown product leaves empty title fields and a
        // zero sell price.
        const Product prod = readProduct(db, nbook);
        // Copia and Lista leave NPED and NREG at their defaults so the lines are treated as new.
        // Other modes keep them, which the type write-back below needs.
        if (mode != QLatin1String("Copia") && !lista) {
            l.NPED = integer(q, "nped");
            l.NREG = integer(q, "nreg");
        }
        l.NBOOK = nbook;
        l.QTDE = estorno ? -integer(q, "qtde") : integer(q, "qtde");
        l.DI = text(q, "di");
        l.ST = o.lineState;
        // Both this display line and the one with the document reference are cut to 75 characters.
        l.TITULO = core::ProductDisplayLine(desc, prod.author, prod.title, prod.edition, prod.ano).left(75);
        if (!prod.isbn1.isEmpty()) l.ISBN = prod.isbn1;
        l.SHORTN = text(q, "shortn");
        const QString rowFilial = text(q, "filial");
        // The stored branch is kept unless it is empty or the mode is Lista; then the session
        // branch is used.
        l.FILIAL = (!rowFilial.isEmpty() && !lista) ? rowFilial : ctx.session().vFilial;

        const Money rowLista = money(q, "prlista");
        const Money rowUnit = money(q, "prunit");
        l.PRLISTA = rowLista;
        l.PRUNIT = rowUnit;
        // Lista derives the discount from the two prices; other modes take the stored discount as
        // it is.
        l.DESCONTO = lista ? discountOf(rowLista, rowUnit) : opt(q, "desconto").toDouble();
        // Only a rise above Money::fromRaw(100) is reported or repriced; a lower registry price
        // never is. Each product code is added to the report, followed by two spaces.
        if (refreshPrices && prod.sellpr - rowLista > Money::fromRaw(100)) {
            priceChanges += nbook + QStringLiteral("  ");
            // A stored line without a list price has no discount to carry over: its prices stay.
            if (!o.keepPrices && !rowLista.isZero()) {
                // The new list price is scaled by the stored unit-to-list ratio so that the
                // discount stays. For example, list 50.00, unit 40.00 and a new price of 60.00
                // give 48.00; the discount is then taken again from the new pair.
                l.PRUNIT = ScaledBy(prod.sellpr, rowUnit.raw(), rowLista.raw());
                l.PRLISTA = prod.sellpr;
                l.DESCONTO = discountOf(l.PRLISTA, l.PRUNIT);
            }
        }

        QString tp;
        // Any exception while reading the stored type leaves it empty, so the registry type is
        // used further down.
        try {
            tp = text(q, "tpprod").trimmed();
        } catch (const std::exception&) {
            tp.clear();
        }
        // The question needs the product in the registry, a non-empty stored type that differs
        // from it, and a user to ask. "Yes" takes the registry type and writes it into the stored
        // line, but only for a listed table and a line that kept its NREG.
        if (askType && prod.found && !tp.isEmpty() && tp != prod.tpprod && ui) {
            const QString question = QStringLiteral("Produto: ") + nbook + QLatin1Char(' ') + prod.title + QStringLiteral("\r\r") +
                                     QStringLiteral("Tipo no Cadastro: ") + prod.tpprod + QStringLiteral(" - ") +
                                     typeName(tables, prod.tpprod) + QStringLiteral("\r\r") +
                                     QStringLiteral("Tipo na Nota Fiscal: ") + tp + QStringLiteral(" - ") + typeName(tables, tp) +
                                     QStringLiteral("\r\r") + QStringLiteral("Atualizar o Tipo de produto na Nota?");
            if (ui->ask(QStringLiteral("Divergência de Tipo de Produto!"), question)) {
                tp = prod.tpprod;
                if (isLineTable(o.lineTable) && l.NREG > 0)
                    db.execute(QStringLiteral("UPDATE %1 SET tpprod = :tp WHERE nreg = :nreg").arg(o.lineTable.toLower()),
                               {{":tp", tp}, {":nreg", l.NREG}});
            }
        }
        // An empty or unreadable stored type falls back to the registry type, which may itself be
        // empty.
        if (tp.isEmpty()) tp = prod.tpprod;
        l.TPPROD = tp;
        // The value is computed after any repricing, so it follows the new unit price and the
        // possibly negated quantity.
        l.VALOR = OrderEngine::lineValue(l.PRUNIT, l.QTDE);

        if (!pendingOp && !lista) {
            const QString opant = text(q, "opant");
            const int nfAnt = integer(q, "nf_ant");
            const int nregAnt = integer(q, "nregant");
            // The earlier-document reference is added only when opant is set and there is either
            // an earlier note number or a listed table; movcli is used when the table is not
            // listed.
            if (!opant.isEmpty() && (nfAnt > 0 || isLineTable(o.lineTable)))
                l.TITULO = core::AppendDocumentRef(db, l.TITULO, isLineTable(o.lineTable) ? o.lineTable.toLower() : QStringLiteral("movcli"),
                                                   opant, nregAnt, nfAnt).left(75);
            l.PRCUSTO = money(q, "prcusto");
            if (present(q, "vfrete")) l.VFRETE = money(q, "vfrete");
            if (present(q, "vseg")) l.VSEG = money(q, "vseg");
            if (present(q, "voutro")) l.VOUTRO = money(q, "voutro");
            // NREGANT, NF_ANT and OPANT are set only when their columns are present and not null,
            // even though the locals above already read them as 0 or empty.
            if (present(q, "nregant")) l.NREGANT = nregAnt;
            if (present(q, "nf_ant")) l.NF_ANT = nfAnt;
            if (present(q, "opant")) l.OPANT = opant;

            const TipoProdutoRow* type = tables.tipoProduto(tp);
            // An unknown type is replaced by a default row, so the fallbacks below read its
            // default fields instead of a null pointer.
            static const TipoProdutoRow kNoType;
            const TipoProdutoRow& tr = type ? *type : kNoType;
            // NFeSubst fills unit, NCM and origin from the row when present, else from the product
            // type. The first CFOP is used when the party is in the company's state, the second
            // otherwise.
            if (mode == QLatin1String("NFeSubst")) {
                l.UN = present(q, "un") ? text(q, "un") : tr.UN;
                l.NCM = present(q, "ncm") ? text(q, "ncm") : tr.NCM;
                l.ORIG = present(q, "orig") ? text(q, "orig") : tr.ORIGEM;
                l.CFOP = o.partyState == tables.empresa().ESTADO ? QStringLiteral("5929") : QStringLiteral("6929");
                l.CST = CstForCompanyRegime(text(q, "cst"), tr, crt);
                l.CSTIPI = text(q, "cstipi");
                l.CSTPIS = text(q, "cstpis");
                l.CSTCOFINS = text(q, "cstcofins");
                // The coupon already carried the taxes: every base, rate and value is zero.
            } else if (keepFiscal) {
                l.NCM = text(q, "ncm");
                l.CST = CstForCompanyRegime(text(q, "cst"), tr, crt);
                l.CFOP = text(q, "cfop");
                l.UN = text(q, "un");
                // Copies a money column only when present and not null, so missing tax columns
                // keep the line's defaults.
                auto keepM = [&q](const char* c, Money& dst) { if (present(q, c)) dst = money(q, c); };
                keepM("baseicms", l.BASEICMS);
                keepM("aliqicms", l.ALIQICMS);
                keepM("vicms", l.VICMS);
                l.CSTIPI = text(q, "cstipi");
                keepM("baseipi", l.BASEIPI);
                keepM("aliqipi", l.ALIQIPI);
                keepM("vipi", l.VIPI);
                keepM("aliqicmsst", l.ALIQICMSST);
                keepM("baseicmsst", l.BASEICMSST);
                keepM("vst", l.VST);
                keepM("pis", l.PIS);
                keepM("vpis", l.VPIS);
                keepM("cofins", l.COFINS);
                keepM("vcofins", l.VCOFINS);
                l.CSTPIS = text(q, "cstpis");
                l.CSTCOFINS = text(q, "cstcofins");
                // A reversal takes the values back with the quantities.
                if (estorno) {
                    // Rates such as ALIQICMS, ALIQIPI, PIS and COFINS keep their sign; only bases
                    // and amounts are negated, including the freight, insurance and other values
                    // read above.
                    for (Money* m : {&l.BASEICMS, &l.VICMS, &l.BASEIPI, &l.VIPI, &l.BASEICMSST, &l.VST, &l.VPIS,
                                     &l.VCOFINS, &l.VFRETE, &l.VSEG, &l.VOUTRO})
                        *m = -*m;
                }
            }
        }
        order.AddItem(l);
    }

    // The result is true whenever some price rose, even with no interaction object to show the
    // report.
    const bool shown = !priceChanges.isEmpty();
    if (shown && ui)
        ui->inform(QStringLiteral("Atenção!"),
                   QStringLiteral("Produtos com alteração de preço:\r") + priceChanges + QStringLiteral("\r") +
                       (o.keepPrices ? QStringLiteral("Os valores foram mantidos.") : QStringLiteral("Os valores foram alterados.")),
                   core::Interaction::Icon::Warning);
    return shown;
}

// Operations "3" and "4" use customer movements and party type C; any other operation uses
// supplier movements and party type F. The note must also match the given branch, which is copied
// into the result unchecked.
std::optional<ReferencedNote> FindReferencedFiscalNote(db::Connection& db, const QString& filial, const QString& op,
                                                       int nregAnt) {
    const bool customer = op == QLatin1String("3") || op == QLatin1String("4");
    const QString table = customer ? QStringLiteral("movcli") : QStringLiteral("movfor");
    const QString partyType = customer ? QStringLiteral("C") : QStringLiteral("F");
    db::Query h(db, QStringLiteral("SELECT ctr.nped, ctr.nf, ctr.serie, ctr.es, ctr.cliforn, ctr.tpnf FROM ctr INNER JOIN %1 mov "
                                   "ON ctr.nped = mov.nped WHERE mov.nreg = :nreg").arg(table));
    h.bind(":nreg", nregAnt).exec();
    // No earlier order, or an order without a note number, gives no result.
    if (!h.next() || h.isNull("nf")) return std::nullopt;
    ReferencedNote r;
    r.nped = h.toInt("nped");
    r.nf = h.toInt("nf");
    r.serie = h.str("serie");
    r.es = h.str("es");
    r.cliforn = h.str("cliforn");
    r.tpnf = h.str("tpnf");
    r.filial = filial;
    db::Query n(db, QStringLiteral(
        "SELECT n.xml, n.dtemissao, c.cgc, c.nome FROM nfiscal n INNER JOIN cliforn c ON (n.cliforn = c.codigo AND c.tipo = :tipo) "
        "WHERE n.nf = :nf AND n.serie = :serie AND n.es = :es AND n.cliforn = :cliforn AND n.tpnf = :tpnf AND n.filial = :filial"));
    n.bind({{":tipo", partyType}, {":nf", r.nf}, {":serie", r.serie}, {":es", r.es}, {":cliforn", r.cliforn},
            {":tpnf", r.tpnf}, {":filial", filial}}).exec();
    if (!n.next()) return std::nullopt;
    r.xml = n.str("xml");
    r.dtemissao = n.date("dtemissao");
    r.cgc = n.str("cgc");
    r.nome = n.str("nome");
    if (n.next()) return std::nullopt;  // ambiguous: more than one note
    return r;
}

// Only orders joined to an nfiscal row are handled; otherwise it returns quietly. The tax context
// comes from the first header row, and each line shares the note's number, trimmed series, type,
// party, direction and branch.
void RecomputeStoredOrderTaxes(core::AppContext& ctx, int nped) {
    db::Connection& db = ctx.db();
    db::Query h(db, QStringLiteral("SELECT ctr.*, n.uf AS nf_uf, n.xml AS nf_xml FROM nfiscal n INNER JOIN ctr ON n.nped = ctr.nped "
                                   "WHERE ctr.nped = :nped"));
    h.bind(":nped", nped).exec();
    if (!h.next()) return;
    const QString tipo = h.str("tipo");
    const QString op = h.str("op");
    const QString noteUf = h.str("nf_uf");
    const auto party = core::OpenPartyByCode(db, tipo, h.str("cliforn"));

    ItemTaxContext c;
    c.direction = h.str("es");
    c.op = op;
    c.use = QStringLiteral("Comercial");
    // The origin is chosen in order: a non-blank note XML gives "XML". Operations 3, 4, M and Q
    // give "Dev/Acerto". Operation 6 with note state "EX" gives "Importação". Anything else gives
    // "Direta".
    if (!h.str("nf_xml").trimmed().isEmpty()) c.origin = QStringLiteral("XML");
    else if (op == "3" || op == "4" || op == "M" || op == "Q") c.origin = QStringLiteral("Dev/Acerto");
    else if (op == "6" && noteUf == QLatin1String("EX")) c.origin = QStringLiteral("Importação");
    else c.origin = QStringLiteral("Direta");
    // Without a party row the context keeps its defaults for regime, taxpayer status, person kind
    // and party.
    if (party) {
        c.partySimples = party->simples;
        c.taxpayer = core::IsIcmsTaxpayer(party->fj, party->inscr);
        c.personKind = party->fj;
        c.party = {party->codigo, party->estado, party->cidade, party->cgc};
    }
    c.serie = h.str("serie");
    c.tpnf = h.str("tpnf");
    c.destUF = noteUf;

    const QString table = core::ItemTableOfPartyType(tipo);
    // Lines of orders with operation "0" are left out; the order itself and every other order on
    // the same note are included.
    db::Query lines(db, QStringLiteral(
        "SELECT mov.* FROM %1 mov INNER JOIN ctr ON mov.nped = ctr.nped WHERE ctr.nf = :nf AND TRIM(ctr.serie) = :serie "
        "AND ctr.tpnf = :tpnf AND ctr.cliforn = :cliforn AND ctr.es = :es AND ctr.filial = :filial AND ctr.op <> '0'")
                            .arg(table));
    lines.bind({{":nf", h.value("nf")}, {":serie", h.str("serie").trimmed()}, {":tpnf", h.str("tpnf")},
                {":cliforn", h.str("cliforn")}, {":es", h.str("es")}, {":filial", h.str("filial")}})
        .exec();
    // Each line keeps its nreg for the update; only the columns read here are set, and the tax
    // fields start from the AuxPed defaults.
    std::vector<std::pair<int, AuxPed>> rows;
    while (lines.next()) {
        AuxPed l;
        l.NBOOK = lines.str("nbook");
        l.TPPROD = lines.str("tpprod");
        l.QTDE = lines.toInt("qtde");
        l.PRLISTA = lines.money("prlista");
        l.PRUNIT = lines.money("prunit");
        l.VALOR = lines.money("vlvenda");
        l.VFRETE = lines.money("vfrete");
        l.VSEG = lines.money("vseg");
        l.VOUTRO = lines.money("voutro");
        l.NREGANT = lines.toInt("nregant");
        l.PIS = lines.money("pis");
        l.COFINS = lines.money("cofins");
        rows.emplace_back(lines.toInt("nreg"), l);
    }
    // No lines means nothing to compute, so the tax tables are never loaded.
    if (rows.empty()) return;

    // Tables are loaded for the session branch, not the note's branch. The products of all lines
    // are loaded in one step before any item is computed.
    TaxTables tables = TaxTables::load(db, ctx.session().vFilial);
    QStringList nbooks;
    for (const auto& r : rows) nbooks << r.second.NBOOK;
    tables.preloadProducts(nbooks);
    OrderItemTaxes taxes(tables);
    taxes.PrepareContext(c);
    QStringList sets;
    // The SET list names each tax column once, bound by a parameter of the same name, which
    // CopyItemTaxesToMovement fills from the line.
    for (const QString& col : ItemTaxColumns()) sets << col + QStringLiteral(" = :") + col;
    const QString update = QStringLiteral("UPDATE %1 SET %2 WHERE nreg = :nreg").arg(table, sets.join(QStringLiteral(", ")));

    // All lines are written in one transaction; the throw below leaves it before commit.
    db::Transaction tx(db);
    for (auto& [nreg, l] : rows) {
        const QString code = taxes.ComputeItemTaxes(l);
        // One failed line stops the whole recomputation, so no line on the note is updated.
        if (code == kTaxErro) throw OrderError(QStringLiteral("Erro no cálculo dos impostos do item %1").arg(l.NBOOK));
        if (code == kTaxTpProd) continue;  // nothing computed for the line
        db::Params p;
        CopyItemTaxesToMovement(l, p);
        p.emplace_back(":nreg", nreg);
        db.execute(update, p);
    }
    tx.commit();
}

}  // namespace zc::orders
