/*
 * Turns the items of an NFe into order lines (AuxPed). Each item is matched to a catalog product
 * by EAN/ISBN or by the supplier's own code, split over earlier operations where the operation
 * refers to them, and given prices, taxes and a CFOP taken from the XML. XmlItemImport holds the
 * context, the note, the arguments and the shared earlier-work sets. RotImpXML drives
 * IncluiItemXML once or more per item, which calls placeEarlier and cfopFor; m_rows keeps the
 * current item's candidates and historico collects problems that ImportarXML frames with a header
 * and times. IncluiProduto rebuilds a line for a product chosen by code, and the free functions
 * serve the screens around the import.
 */
#include "invoicing/ImportXml.h"

#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/IssueChecks.h"
#include "core/OperationCodes.h"
#include "core/PartyLookups.h"
#include "core/ProductLookups.h"
#include "core/TextRoutines.h"
#include "fiscal/xml/FiscalCodes.h"
#include "fiscal/xml/NFe.h"
#include "orders/OrderItemTaxes.h"
#include "orders/TaxTables.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFile>
#include <QTime>

namespace zc::invoicing {

using orders::AuxPed;
using fiscal::xml::TNFe;

namespace {

// Shared select that joins each product to its type; callers append the condition after the WHERE.
const QString kLvTpSql = QStringLiteral(
    "SELECT lv.nbook, lv.isbn1, lv.author, lv.title, lv.edition, lv.ano, lv.nsuppl, lv.di, lv.tpprod, lv.publisher, "
    "lv.prcusto, tp.cstipie, tp.nome AS tpnome, tp.cstpise, tp.cstcofinse, tp.un "
    "FROM livros lv INNER JOIN tipo_produto tp ON lv.tpprod = tp.codigo WHERE ");

// Products withdrawn ("U") or replaced ("S") are never matched.
const QString kStatusCondition = QStringLiteral(" AND ((lv.statcd IS NULL) OR (lv.statcd NOT IN ('U', 'S')))");

// tipoIncompleto is set when any of the type's three entry tax codes is NULL; an empty but
// non-NULL code does not count.
XmlProduct readXmlProduct(const db::Query& q) {
    XmlProduct p;
    p.nbook = q.str(QStringLiteral("nbook")).trimmed();
    p.isbn1 = q.str(QStringLiteral("isbn1")).trimmed();
    p.author = q.str(QStringLiteral("author"));
    p.title = q.str(QStringLiteral("title"));
    p.edition = q.str(QStringLiteral("edition"));
    p.ano = q.str(QStringLiteral("ano"));
    p.nsuppl = q.str(QStringLiteral("nsuppl")).trimmed();
    p.di = q.str(QStringLiteral("di")).trimmed();
    p.tpprod = q.str(QStringLiteral("tpprod")).trimmed();
    p.publisher = q.str(QStringLiteral("publisher")).trimmed();
    p.prcusto = q.money(QStringLiteral("prcusto"));
    p.tipoNome = q.str(QStringLiteral("tpnome")).trimmed();
    p.un = q.str(QStringLiteral("un")).trimmed();
    p.cstIPIE = q.str(QStringLiteral("cstipie")).trimmed();
    p.cstPISE = q.str(QStringLiteral("cstpise")).trimmed();
    p.cstCOFINSE = q.str(QStringLiteral("cstcofinse")).trimmed();
    p.tipoIncompleto = q.isNull(QStringLiteral("cstipie")) || q.isNull(QStringLiteral("cstpise")) ||
                       q.isNull(QStringLiteral("cstcofinse"));
    return p;
}

// An entry CFOP from the issuer's: 5xxx becomes 1xxx and 6xxx 2xxx; others give def.
QString EntryCfopOf(const QString& cfop, const QString& def) {
    if (cfop.startsWith(QLatin1Char('5'))) return QLatin1Char('1') + cfop.mid(1);
    if (cfop.startsWith(QLatin1Char('6'))) return QLatin1Char('2') + cfop.mid(1);
    return def;
}

// Line amounts that follow the share of the item a line takes.
void ScaleXmlAmounts(AuxPed& l, const AuxPed& from, double f) {
    l.VALOR = from.VALOR * f;
    l.VFRETE = from.VFRETE * f;
    l.VSEG = from.VSEG * f;
    l.VOUTRO = from.VOUTRO * f;
    l.BASEICMS = from.BASEICMS * f;
    l.VICMS = from.VICMS * f;
    l.BASEICMSST = from.BASEICMSST * f;
    l.VST = from.VST * f;
    l.BASEIPI = from.BASEIPI * f;
    l.VIPI = from.VIPI * f;
    l.VPIS = from.VPIS * f;
    l.VCOFINS = from.VCOFINS * f;
}

}  // namespace

// A code made only of digits loses its leading zeros but keeps one digit: "000123" gives "123" and
// "000" gives "0". Any other code, including an empty one, is cut to its first 10 characters.
QString SupplierProductCode(const QString& key) {
    bool number = !key.isEmpty();
    for (const QChar c : key)
        if (!c.isDigit()) number = false;
    if (!number) return key.left(10);
    QString out = key;
    while (out.size() > 1 && out.startsWith(QLatin1Char('0'))) out.remove(0, 1);
    return out;
}

// The key is the digits of the EAN, or of the product code when the EAN has none. Its length
// decides between an exact EAN match, both ISBN forms, no match at all, or the supplier's own
// code, which UsaCodFF reports back to the caller.
core::SqlClause MontaPesqLv(const QString& vEan, const QString& vProd, const QString& vCF, bool& UsaCodFF) {
    QString key = core::DigitsOnly(vEan).trimmed();
    if (key.isEmpty()) key = core::DigitsOnly(vProd).trimmed();
    UsaCodFF = false;
    core::SqlClause c;
    const auto both = [&c](const QString& a, const QString& b) {
        c.sql = QStringLiteral("((lv.isbn1 = :k1) OR (lv.isbn1 = :k2))");
        c.params = {{QStringLiteral(":k1"), a}, {QStringLiteral(":k2"), b}};
    };
    // Twelve digits, or thirteen not starting with 978 (such as a 789 barcode), are searched
    // exactly as given.
    if (key.size() == 12 || (key.size() == 13 && !key.startsWith(QLatin1String("978")))) {
        c.sql = QStringLiteral("(lv.isbn1 = :k1)");
        c.params = {{QStringLiteral(":k1"), key}};
    } else if (key.size() == 13) {
        // A 978 EAN also matches the ISBN-10 built from its nine digits after the prefix with a
        // recomputed check digit.
        both(core::CompleteEan13(key), core::CompleteIsbn10(key.mid(3, 9)));
    } else if (key.size() == 10 && key.startsWith(QLatin1String("85"))) {
        // Ten digits starting with 85 are taken as an ISBN-10 and also tried as the 978 EAN.
        both(core::CompleteIsbn10(key), core::CompleteEan13(QStringLiteral("978") + key));
    } else if (key.isEmpty()) {
        // An item without any digit in its codes matches nothing (not the supplier's products that
        // have no code of their own).
        c.sql = QStringLiteral("(1 = 0)");
    } else {
        // Any other key, for example 8 digits or 10 digits not starting with 85, is looked up as
        // this supplier's own product code.
        c.sql = QStringLiteral("(lv.supplier = :cf) AND (lv.nsuppl = :ns)");
        c.params = {{QStringLiteral(":cf"), vCF}, {QStringLiteral(":ns"), SupplierProductCode(key)}};
        UsaCodFF = true;
    }
    // The status filter is appended in every case, including the one that matches nothing.
    c.sql += kStatusCondition;
    return c;
}

// Example: "DEVOL NF 12345 REF" gives "12345". If the nine characters after the first "NF " start
// with no digit, it looks for a second "NF " within the next 60 characters and returns its nine
// characters trimmed, without checking them. For example, "NF REF NF 987" gives "987".
QString AchaNFAntEmitida(const QString& descricao) {
    const qsizetype p = descricao.indexOf(QLatin1String("NF "));
    if (p < 0) return {};
    // The number right after "NF ", even when the description goes on within its nine characters.
    const QString first = descricao.mid(p + 3, 9).trimmed();
    qsizetype digits = 0;
    while (digits < first.size() && first.at(digits).isDigit()) ++digits;
    if (digits > 0) return first.left(digits);
    const QString window = descricao.mid(p + 3, 60);
    const qsizetype q = window.indexOf(QLatin1String("NF "));
    return q < 0 ? QString() : window.mid(q + 3, 9).trimmed();
}

bool AchaTpProd(db::Connection& db, const QString& ncm) {
    // An NCM outside chapter 49 passes without a lookup; one inside it must be the classfisc of
    // some product type.
    if (!ncm.startsWith(QLatin1String("49"))) return true;
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM tipo_produto WHERE classfisc = :n"), {{QStringLiteral(":n"), ncm}})
               .toInt() > 0;
}

// For each referenced document, the number is taken from the producer note, else from the model-1
// note (with a warning), else from the nine characters of the access key at offset 25, where the
// NFe key layout holds the note number. An empty key gives 0, which is still listed. lista reads
// like "(123,456)" and stays empty when there are no references.
NotasReferenciadas pegaNotasReferenciadasXML(const TNFe& nfe) {
    NotasReferenciadas out;
    QStringList nums;
    for (const auto& r : nfe.Ide.NFref.Items()) {
        int n = 0;
        if (r.RefNFP.nNF > 0) {
            n = r.RefNFP.nNF;
        } else if (r.RefNF.nNF > 0) {
            n = r.RefNF.nNF;
            out.avisos << QStringLiteral("Atenção, a nota ") + QString::number(n) +
                              QStringLiteral(" foi referenciada como nota modelo 1.\rSó prossiga se a informação estiver correta!");
        } else {
            n = r.refNFe.mid(25, 9).toInt();
        }
        out.numeros << n;
        nums << QString::number(n);
    }
    if (!nums.isEmpty()) out.lista = QLatin1Char('(') + nums.join(QLatin1Char(',')) + QLatin1Char(')');
    return out;
}

QString HistoricoLinha(const QString& codigo, const QString& descricao, const QString& tipo, const QString& erro) {
    // Fixed columns of 14, 51 and 10 characters line up with the header that ImportarXML writes;
    // the description is cut to 50 so at least one space separates it.
    return core::PadRight(codigo, 14) + core::PadRight(descricao.left(50), 51) + core::PadRight(tipo, 10) + erro;
}

XmlItemImport::XmlItemImport(core::AppContext& ctx, const TNFe& nfe, const ImportXmlArgs& args, orders::EarlierWorkSets& sets)
    : m_ctx(ctx), m_nfe(nfe), m_args(args), m_sets(sets) {}

XmlItemImport::~XmlItemImport() = default;

QList<XmlProduct> XmlItemImport::LvTp(const core::SqlClause& where) {
    QList<XmlProduct> out;
    // Rows are ordered by nbook, so the first is the lowest internal code.
    db::Query q(m_ctx.db(), kLvTpSql + where.sql + QStringLiteral(" ORDER BY lv.nbook"));
    q.bind(where.params).exec();
    while (q.next()) out << readXmlProduct(q);
    return out;
}

std::optional<XmlProduct> XmlItemImport::ProdutoPorCodigo(const QString& nbook) {
    const QList<XmlProduct> rows = LvTp({QStringLiteral("lv.nbook = :b"), {{QStringLiteral(":b"), nbook}}});
    if (rows.isEmpty()) return std::nullopt;
    return rows.first();
}

QString XmlItemImport::displayLine(const XmlProduct& p) {
    return core::ProductDisplayLine(m_ctx, p.author, p.title, p.edition, p.ano);
}

// An item with exactly one match goes through IncluiItemXML repeatedly, each call placing part of
// its quantity, until nothing is left. An item with none or several matches becomes one line coded
// empty or "DUPLIC", carrying a guessed ISBN and the XML description. An incomplete product type
// is logged and makes the result false, but the item is still imported.
bool XmlItemImport::RotImpXML(std::vector<AuxPed>& lines) {
    lines.clear();
    bool ok = true;
    const auto& items = m_nfe.Det.Items();
    for (int i = 0; i < int(items.size()); ++i) {
        const auto& prod = items[size_t(i)].Prod;
        bool usaCodFF = false;
        const core::SqlClause where = MontaPesqLv(prod.cEAN, prod.cProd, m_args.vCF, usaCodFF);
        m_rows = LvTp(where);
        // Several matches are narrowed to active products; if none is active, m_rows ends up empty
        // and the item counts as unmatched, not as a duplicate.
        if (m_rows.size() > 1) {
            core::SqlClause active = where;
            active.sql += QStringLiteral(" AND (lv.ativo = :ativo)");
            active.params.emplace_back(QStringLiteral(":ativo"), 1);
            m_rows = LvTp(active);
        }
        if (!m_rows.isEmpty() && m_rows.first().tipoIncompleto) {
            const XmlProduct& r = m_rows.first();
            historico << HistoricoLinha(r.nbook, r.title, r.tpprod, r.tipoNome + QStringLiteral(" - cadastro incompleto"));
            ok = false;
        }
        // The XML quantity is truncated, so 2.5 becomes 2.
        const int qtde = int(prod.qCom);
        if (m_rows.size() == 1) {
            const XmlProduct r = m_rows.first();
            int left = qtde;
            do {
                const int before = left;
                left = IncluiItemXML(lines, r, r.nbook, r.isbn1, displayLine(r), r.nsuppl, i, left, usaCodFF);
                // A return over a note places its quantity once; nothing placed ends the loop too.
                if (m_args.vOp == QLatin1String("U") || left >= before) break;
            } while (left > 0);
        } else {
            const QString code = m_rows.isEmpty() ? QString() : QStringLiteral("DUPLIC");
            const QString ean = prod.cEAN.trimmed(), cprod = prod.cProd.trimmed();
            QString isbn;
            // The ISBN guess prefers a 12- or 13-character EAN, then a code of that length, then a
            // code of 10 or more characters whose digits start with 85.
            if (ean.size() == 13 || ean.size() == 12) isbn = ean;
            else if (cprod.size() == 13 || cprod.size() == 12) isbn = cprod;
            else if (cprod.size() >= 10 && core::DigitsOnly(cprod).startsWith(QLatin1String("85"))) isbn = cprod;
            // The supplier's code is kept only when the search used it; IncluiItemXML stores it in
            // the line's USUARIO.
            const QString nsuppl = usaCodFF ? SupplierProductCode(core::DigitsOnly(cprod)) : QString();
            IncluiItemXML(lines, std::nullopt, code, isbn, prod.xProd, nsuppl, i, qtde, usaCodFF);
            // Only unmatched or duplicate items get the product-type check on their NCM.
            if (!AchaTpProd(m_ctx.db(), prod.NCM)) {
                historico << HistoricoLinha(prod.cEAN, prod.xProd, prod.NCM, QStringLiteral(" Tipo de Produto não cadastrado"));
                ok = false;
            }
        }
    }
    OBSXML = m_nfe.InfAdic.infCpl;
    return ok;
}

// Returns how much of vQtde this line takes. When the operation refers to an earlier invoice and
// rotImpNFe is set, it searches the party's earlier movements itself. Otherwise it leaves the
// whole choice to MatchXmlItemToEarlierOperation without a given earlier line.
int XmlItemImport::placeEarlier(AuxPed& line, const QString& vNbook, const QList<XmlProduct>& rows, int vQtde) {
    const QString& op = m_args.vOp;
    if (core::OpRefersToEarlierInvoice(op) && m_args.rotImpNFe) {
        // Tipo F reads supplier movements; anything else reads client movements.
        const QString table = m_args.vTipo == QLatin1String("F") ? QStringLiteral("movfor") : QStringLiteral("movcli");
        const QString from = QStringLiteral(" FROM ctr INNER JOIN ") + table +
                             QStringLiteral(" mov ON ctr.nped = mov.nped WHERE ctr.cliforn = :cf AND ctr.filial = :fil");
        db::Params base{{QStringLiteral(":cf"), m_args.vCF}, {QStringLiteral(":fil"), m_ctx.session().vFilial}};
        bool numbered = false;
        // The note number comes from the line's description; when it is not a number, every search
        // by note is skipped and only the search by operation runs.
        const int nf = AchaNFAntEmitida(line.TITULO).toInt(&numbered);
        const QString byNote = QStringLiteral(" AND ctr.nf = :nf");
        // By operation: movements of the operation this return refers to that still have quantity
        // not yet settled.
        const QString byOp = QStringLiteral(" AND ctr.op = :op AND mov.qtde > mov.qtbaixa");
        auto withCond = [&](bool note) {
            db::Params p = base;
            if (note) p.emplace_back(QStringLiteral(":nf"), nf);
            else p.emplace_back(QStringLiteral(":op"), core::ReferencedOpOfReturn(op));
            return p;
        };
        QString code = line.NBOOK;
        // For a duplicate, each candidate is tried first by note and then by operation. The first
        // candidate with any movement gives the code, and the line stays "DUPLIC" when none has
        // one.
        if (vNbook == QLatin1String("DUPLIC")) {
            // Of the candidates, the product the party really bought.
            for (const bool note : {true, false}) {
                if (note && !numbered) continue;
                for (const XmlProduct& r : rows) {
                    db::Params p = withCond(note);
                    p.emplace_back(QStringLiteral(":b"), r.nbook);
                    if (m_ctx.db().scalar(QStringLiteral("SELECT COUNT(*)") + from + (note ? byNote : byOp) +
                                              QStringLiteral(" AND mov.nbook = :b"), p).toInt() > 0) {
                        code = r.nbook;
                        break;
                    }
                }
                if (code != vNbook) break;
            }
            line.NBOOK = code;
        }
        std::optional<orders::EarlierLine> current;
        // Takes the first movement line (lowest nreg) of the code, by note before operation.
        for (const bool note : {true, false}) {
            if (note && !numbered) continue;
            db::Params p = withCond(note);
            p.emplace_back(QStringLiteral(":b"), code);
            db::Query q(m_ctx.db(), QStringLiteral("SELECT ctr.nped, ctr.dtped, ctr.op, ctr.nf, mov.nreg, mov.qtde, mov.prunit") +
                                        from + (note ? byNote : byOp) + QStringLiteral(" AND mov.nbook = :b ORDER BY mov.nreg"));
            q.bind(p).exec();
            if (q.next()) {
                current = orders::EarlierLine{code, q.toInt(QStringLiteral("nped")), q.toInt(QStringLiteral("nreg")),
                                              q.toInt(QStringLiteral("qtde")), q.money(QStringLiteral("prunit")),
                                              q.str(QStringLiteral("op")), q.toInt(QStringLiteral("nf"))};
                break;
            }
        }
        // With no earlier line found, the whole quantity is reported as placed, so this one line
        // takes it all.
        if (!current) return vQtde;
        return orders::MatchXmlItemToEarlierOperation(op, vQtde, line, m_sets, true, &*current);
    }
    // Each call takes from one earlier line at most; what is left goes to a further line, so every
    // line settles exactly the earlier line it names.
    return orders::MatchXmlItemToEarlierOperation(op, vQtde, line, m_sets, m_args.rotImpNFe, nullptr);
}

QString XmlItemImport::cfopFor(const AuxPed& line, const QString& xmlCfop, const QString& personKind) {
    // Operation B derives the entry CFOP from the XML's, falling back to the line's CFOP. Other
    // operations load the tax tables on first use and keep them for later calls.
    if (m_args.vOp == QLatin1String("B")) return EntryCfopOf(xmlCfop, line.CFOP);
    if (!m_taxes) {
        m_tables = std::make_unique<orders::TaxTables>(orders::TaxTables::load(m_ctx.db(), m_ctx.session().vFilial));
        m_taxes = std::make_unique<orders::OrderItemTaxes>(*m_tables);
    }
    const orders::PartyTaxFacts party{m_args.vCF, m_args.vUF, QString(), QString()};
    return m_taxes->ChooseCfop(m_args.vOp, personKind, m_args.vUF, core::IsIcmsStCst(line.CST), m_args.Contribuinte,
                               m_args.vTipoUtilizacao, line.NBOOK, party);
}

// Builds one line for item Item and returns the quantity still to place. RotImpXML stops calling
// it when that quantity stops shrinking.
int XmlItemImport::IncluiItemXML(std::vector<AuxPed>& lines, const std::optional<XmlProduct>& product, const QString& vNbook,
                                 const QString& vISBN, const QString& vTitulo, const QString& vNSuppl, int Item, int vQtde,
                                 bool UsaCodFF) {
    const auto& det = m_nfe.Det.Items().at(size_t(Item));
    const auto& prod = det.Prod;
    const auto& imp = det.Imposto;
    AuxPed l;
    l.NLINHA = Item;
    l.NBOOK = vNbook;
    l.ISBN = vISBN;
    l.TITULO = vTitulo;
    l.ST = QStringLiteral("I");
    l.FILIAL = m_ctx.session().vFilial;
    if (product) {
        l.PRCUSTO = product->prcusto;
        l.DI = product->di;
        l.TPPROD = product->tpprod;
        l.UN = product->un;
        l.SHORTN = core::PublisherShortName(m_ctx.db(), product->publisher);
    } else {
        // Defaults for a line without a catalog product.
        l.DI = QStringLiteral("D");
        l.TPPROD = QStringLiteral("L");
        l.UN = QStringLiteral("UN");
    }
    l.NCM = prod.NCM;
    l.PRLISTA = Money::fromDouble(prod.vUnCom);
    // placeEarlier may replace a "DUPLIC" code with the product the party really bought.
    const int placed = placeEarlier(l, vNbook, m_rows, vQtde);
    if (l.NBOOK != vNbook && l.NBOOK != QLatin1String("DUPLIC")) {
        // A duplicate resolved by what the party bought takes that product's facts.
        if (const auto chosen = ProdutoPorCodigo(l.NBOOK)) {
            l.ISBN = chosen->isbn1;
            l.TITULO = displayLine(*chosen);
            l.PRCUSTO = chosen->prcusto;
            l.DI = chosen->di;
            l.TPPROD = chosen->tpprod;
            l.UN = chosen->un;
        }
    }
    l.QTDE = l.QTDE_XML = placed;
    const int whole = int(prod.qCom);
    // Example: an item of 10 units with 4 placed gives a share of 0.4; an item of quantity 0 keeps
    // the full amounts.
    const double share = placed == whole || whole == 0 ? 1.0 : double(placed) / double(whole);
    if (prod.vDesc > Money()) {
        // Net unit price after the discount. Example: vProd 100, vDesc 10 and qCom 4 give 22.50
        // and a DESCONTO of 10.
        l.PRUNIT = prod.qCom != 0 ? (prod.vProd - prod.vDesc).divBy(prod.qCom) : Money::fromDouble(prod.vUnCom);
        l.DESCONTO = prod.vDesc.ratio(prod.vProd) * 100.0;
    } else {
        l.PRUNIT = Money::fromDouble(prod.vUnCom);
        l.DESCONTO = 0;
    }
    // A previous price equal to the new one at two decimals is cleared.
    if (l.PRUNITANT.rounded(2) == l.PRUNIT.rounded(2)) l.PRUNITANT = Money();
    // A zero cost falls back to the unit price.
    if (l.PRCUSTO.isZero()) l.PRCUSTO = l.PRUNIT;
    l.VALOR = (prod.vProd - prod.vDesc) * share;
    l.VFRETE = prod.vFrete * share;
    l.VSEG = prod.vSeg * share;
    l.VOUTRO = prod.vOutro * share;
    if (UsaCodFF) l.USUARIO = vNSuppl;
    l.ORIG = fiscal::xml::OrigemMercadoriaToStr(imp.ICMS.orig);
    const bool simples = m_nfe.Emit.CRT == fiscal::xml::crtSimplesNacional;
    const bool resale = m_args.vTipoUtilizacao == QLatin1String("Comercial");
    if (simples || !resale) {
        // No ICMS credit: the supplier's ST and IPI are costs of the goods.
        l.CST = simples ? fiscal::xml::CSOSNIcmsToStr(imp.ICMS.CSOSN) : fiscal::xml::CSTIcmsToStr(imp.ICMS.CST);
        if (product) l.CSTIPI = product->cstIPIE;
        l.VOUTRO += (imp.ICMS.vICMSST + imp.IPI.vIPI) * share;
    } else {
        l.CST = fiscal::xml::CSTIcmsToStr(imp.ICMS.CST);
        l.BASEICMS = imp.ICMS.vBC * share;
        l.ALIQICMS = imp.ICMS.pICMS;
        l.VICMS = imp.ICMS.vICMS * share;
        if (imp.ICMS.vBCST > Money()) {
            l.BASEICMSST = imp.ICMS.vBCST * share;
            l.VST = imp.ICMS.vICMSST * share;
            l.ALIQICMSST = imp.ICMS.pICMSST;
            // When the note gives no MVA, it is derived as vBCST / (vBC + vIPI) - 1. Example:
            // vBCST 140, vBC 100 and vIPI 0 give 40.0000.
            const Money base = imp.ICMS.vBC + imp.IPI.vIPI;
            if (imp.ICMS.pMVAST > Money()) l.MVA = imp.ICMS.pMVAST;
            else if (!base.isZero()) l.MVA = Money::fromDouble((imp.ICMS.vBCST.ratio(base) - 1.0) * 100.0).rounded(4);
        }
        if (product) l.CSTIPI = product->cstIPIE;
        l.BASEIPI = imp.IPI.vBC * share;
        l.ALIQIPI = imp.IPI.pIPI;
        l.VIPI = imp.IPI.vIPI * share;
    }
    if (product) {
        l.CSTPIS = product->cstPISE;
        l.CSTCOFINS = product->cstCOFINSE;
    }
    // PIS and COFINS amounts are carried only for goods bought for resale.
    if (resale) {
        l.PIS = imp.PIS.pPIS;
        l.VPIS = imp.PIS.vPIS * share;
        l.COFINS = imp.COFINS.pCOFINS;
        l.VCOFINS = imp.COFINS.vCOFINS * share;
    }
    // Lines with a catalog product get a CFOP chosen for this operation; the others keep the
    // issuer's CFOP.
    if (product) l.CFOP = cfopFor(l, prod.CFOP, m_args.vFJ);
    else l.CFOP = prod.CFOP;
    lines.push_back(l);
    return vQtde - placed;
}

// Returns an error text or an empty string. It replaces the line at index with the product nbook,
// splitting its quantity over earlier lines. Each further piece is inserted right after the
// previous one, so indexes after index shift.
QString XmlItemImport::IncluiProduto(std::vector<AuxPed>& lines, int index, const QString& nbook) {
    const auto product = ProdutoPorCodigo(nbook);
    if (!product) return QStringLiteral("Produto não cadastrado");
    if (product->tipoIncompleto)
        return QStringLiteral("Tipo de Produto: ") + product->tpprod + QLatin1Char(' ') + product->tipoNome +
               QStringLiteral("\rfalta informação cadastral e deve ser corrigido antes de continuar");
    const AuxPed saved = lines.at(size_t(index));
    // The loop runs at least once, so a line of quantity 0 is still replaced.
    const int start = saved.QTDE;
    int remaining = start;
    size_t at = size_t(index);
    bool first = true;
    while (first || remaining > 0) {
        AuxPed l;
        l.NLINHA = saved.NLINHA;
        l.NBOOK = product->nbook;
        l.ISBN = product->isbn1;
        l.TITULO = displayLine(*product);
        l.PRCUSTO = product->prcusto;
        l.DI = product->di;
        l.TPPROD = product->tpprod;
        l.ST = QStringLiteral("I");
        l.FILIAL = m_ctx.session().vFilial;
        l.SHORTN = core::PublisherShortName(m_ctx.db(), product->publisher);
        l.NCM = saved.NCM;
        l.USUARIO = saved.USUARIO;
        l.PRLISTA = saved.PRLISTA;
        l.PRUNIT = saved.PRUNIT;
        l.DESCONTO = saved.DESCONTO;
        l.UN = product->un;
        l.CSTIPI = product->cstIPIE;
        l.CSTPIS = product->cstPISE;
        l.CSTCOFINS = product->cstCOFINSE;
        l.QTDE_XML = saved.QTDE_XML;
        const int q = orders::MatchXmlItemToEarlierOperation(m_args.vOp, remaining, l, m_sets, m_args.rotImpNFe, nullptr);
        l.QTDE = q;
        // Example: a saved line of 6 split into 4 and 2 gives factors 0.4 … that is, 4/6 and 2/6
        // of the saved amounts.
        const double f = q == start || start == 0 ? 1.0 : double(q) / double(start);
        ScaleXmlAmounts(l, saved, f);
        l.ALIQICMS = saved.ALIQICMS;
        l.ALIQICMSST = saved.ALIQICMSST;
        l.MVA = saved.MVA;
        l.ALIQIPI = saved.ALIQIPI;
        l.PIS = saved.PIS;
        l.COFINS = saved.COFINS;
        l.ORIG = saved.ORIG;
        l.CST = saved.CST;
        if (l.PRUNITANT.rounded(2) == l.PRUNIT.rounded(2)) l.PRUNITANT = Money();
        if (l.PRCUSTO.isZero()) l.PRCUSTO = l.PRUNIT;
        if (m_args.vOp == QLatin1String("B")) {
            l.CFOP = EntryCfopOf(saved.CFOP, saved.CFOP);
        } else {
            // Except for operation B, the CFOP is chosen as for a legal person ("J").
            l.CFOP = cfopFor(l, saved.CFOP, QStringLiteral("J"));
        }
        if (first) lines[at] = l;
        else lines.insert(lines.begin() + qsizetype(at), l);
        ++at;
        first = false;
        // A piece that places nothing ends the loop, so remaining can never keep it running.
        if (q <= 0) break;
        remaining -= q;
    }
    // A supplier's code on the line is recorded on the chosen product, so the next import finds it
    // by that code.
    if (!saved.USUARIO.trimmed().isEmpty())
        m_ctx.db().execute(QStringLiteral("UPDATE livros SET supplier = :cf, nsuppl = :ns WHERE nbook = :b"),
                           {{QStringLiteral(":cf"), m_args.vCF}, {QStringLiteral(":ns"), saved.USUARIO.trimmed()},
                            {QStringLiteral(":b"), product->nbook}});
    return {};
}

// Clears historico, writes the header and start time, runs the item import, then appends its
// messages and the end time; returns whether every item was imported without problems.
bool ImportarXML(XmlItemImport& imp, std::vector<AuxPed>& lines, QStringList& historico) {
    const auto now = [] { return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")); };
    historico.clear();
    historico << QStringLiteral("Histórico da Importação XML") << QStringLiteral(">>> Início do processamento: ") + now()
              << QString()
              << QStringLiteral("Código/ISBN   ") + core::PadRight(QStringLiteral("Descrição do Produto,"), 51) +
                     QStringLiteral("NCM/Tipo   Erro encontrado");
    imp.historico.clear();
    const bool ok = imp.RotImpXML(lines);
    historico << imp.historico;
    historico << QString() << QStringLiteral(">>> Fim do processamento: ") + now();
    return ok;
}

}  // namespace zc::invoicing

namespace zc::invoicing {

namespace {

// The code and its other ISBN form; only the code when it is not made of digits.
QStringList BothIsbnForms(const QString& code, bool thirteenAsIsbn10) {
    // With thirteenAsIsbn10, a 13-digit code is also rebuilt as an EAN-13 with a recomputed check
    // digit. Any code not 13 long is treated as an ISBN-10 and also tried with the 978 prefix. A
    // code the check-digit routines reject gives only itself.
    try {
        if (code.size() == 13 && thirteenAsIsbn10) return {core::CompleteEan13(code), core::CompleteIsbn10(code.mid(3, 9))};
        if (code.size() == 13) return {code, core::CompleteIsbn10(code.mid(3, 9))};
        return {code, core::CompleteEan13(QStringLiteral("978") + code)};
    } catch (const std::invalid_argument&) {
        return {code};
    }
}

// Builds numbered placeholders :i0, :i1 and so on, joined with OR in the order of the forms.
core::SqlClause IsbnClause(const QStringList& forms) {
    core::SqlClause c;
    QStringList parts;
    for (int i = 0; i < forms.size(); ++i) {
        const QString name = QStringLiteral(":i%1").arg(i);
        parts << QStringLiteral("lv.isbn1 = ") + name;
        c.params.emplace_back(name, forms[i]);
    }
    c.sql = QStringLiteral("(") + parts.join(QStringLiteral(" OR ")) + QStringLiteral(")");
    return c;
}

}  // namespace

// A code longer than six characters is searched as ISBN/EAN in both forms, and a shorter one as
// the internal nbook. Without a code, the given author, supplier and title are combined with AND;
// when all three are blank, it returns no rows and the empty-search message.
QList<core::ProductSearchRow> PesqXmlProdutos(core::AppContext& ctx, const PesqXmlRequest& r, QString& message) {
    message.clear();
    core::SqlClause c;
    const QString code = r.code.trimmed().toUpper();
    if (!code.isEmpty()) {
        if (code.size() > 6) {
            c = IsbnClause(BothIsbnForms(code, false));
        } else {
            c.sql = QStringLiteral("lv.nbook = :b");
            c.params = {{QStringLiteral(":b"), code}};
        }
        c.sql = QStringLiteral(" WHERE ") + c.sql;
        const auto rows = core::ProductSelectSql(ctx, c);
        if (rows.isEmpty()) message = QStringLiteral("Código não cadastrado");
        return rows;
    }
    if (r.author.trimmed().isEmpty() && r.title.trimmed().isEmpty() && r.supplier.trimmed().isEmpty()) {
        message = core::kMsgPesquisaVazia;
        return {};
    }
    QStringList parts;
    if (!r.author.trimmed().isEmpty()) {
        parts << QStringLiteral("(lv.author LIKE :a1 OR lv.autor LIKE :a2)");
        // The author is matched as a prefix in one column and anywhere in the other.
        c.params.emplace_back(QStringLiteral(":a1"), r.author.trimmed().toUpper() + QLatin1Char('%'));
        c.params.emplace_back(QStringLiteral(":a2"), QLatin1Char('%') + r.author.trimmed().toUpper() + QLatin1Char('%'));
    }
    if (!r.supplier.trimmed().isEmpty()) {
        parts << QStringLiteral("lv.supplier = :s");
        c.params.emplace_back(QStringLiteral(":s"), r.supplier.trimmed());
    }
    if (!r.title.trimmed().isEmpty()) {
        parts << QStringLiteral("lv.title LIKE :t");
        c.params.emplace_back(QStringLiteral(":t"), core::TitleLikePattern(r.title.trimmed().toUpper()));
    }
    c.sql = QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    const auto rows = core::ProductSelectSql(ctx, c);
    if (rows.isEmpty()) message = QStringLiteral("Não existem produtos com estes critérios");
    return rows;
}

// A line with a supplier's code is searched by that code. Otherwise its ISBN digits are searched
// in both forms when they are a 978 EAN, a 10-digit code starting with 85, or any 13-digit code
// when onlyActive is set; every other code is searched alone.
QList<core::ProductSearchRow> CandidatosDuplicados(core::AppContext& ctx, const AuxPed& line, const QString& vCF,
                                                   bool onlyActive) {
    core::SqlClause c;
    if (!line.USUARIO.trimmed().isEmpty()) {
        c.sql = QStringLiteral("(lv.supplier = :cf AND lv.nsuppl = :ns)");
        c.params = {{QStringLiteral(":cf"), vCF}, {QStringLiteral(":ns"), line.USUARIO.trimmed()}};
    } else {
        const QString code = core::DigitsOnly(line.ISBN);
        if ((code.size() == 13 && (onlyActive || code.startsWith(QLatin1String("978")))) ||
            (code.size() == 10 && code.startsWith(QLatin1String("85"))))
            c = IsbnClause(BothIsbnForms(code, true));
        else
            c = IsbnClause({code});
    }
    if (onlyActive) {
        c.sql += QStringLiteral(" AND lv.ativo = :ativo");
        c.params.emplace_back(QStringLiteral(":ativo"), 1);
    }
    c.sql = QStringLiteral(" WHERE ") + c.sql;
    return core::ProductSelectSql(ctx, c);
}

// Example: vUnCom 10.00, qCom 3 and vDesc 1.50 give 9.50. With no discount or a quantity of 0, the
// result is vUnCom.
Money PrecoLiquidoItem(double vUnCom, double qCom, Money vDesc) {
    if (vDesc <= Money() || qCom == 0) return Money::fromDouble(vUnCom);
    return (Money::fromDouble(vUnCom) * qCom - vDesc).divBy(qCom);
}

// Spreads the line over n pieces per XML unit: prices are divided by n and the quantity becomes n
// times QTDE_XML. Example: vUnCom 30, qCom 2, no discount, n 3 and QTDE_XML 2 give PRUNIT 10, QTDE
// 6 and VALOR 60.00.
void DividirLinha(AuxPed& line, double vUnCom, double qCom, Money vDesc, int n) {
    // An n below 1 leaves the line unchanged.
    if (n < 1) return;
    const Money u = PrecoLiquidoItem(vUnCom, qCom, vDesc);
    // The cost keeps its proportion to the price; a line without price takes the new price as cost.
    const double costShare = line.PRUNIT.isZero() ? 1.0 : line.PRCUSTO.ratio(line.PRUNIT);
    line.PRUNIT = u.divBy(n);
    line.PRLISTA = Money::fromDouble(vUnCom).divBy(n);
    line.PRCUSTO = (u * costShare).divBy(n);
    line.QTDE = n * line.QTDE_XML;
    line.DESCONTO = line.PRLISTA.isZero() ? 0.0 : (line.PRLISTA - line.PRUNIT).ratio(line.PRLISTA) * 100.0;
    line.VALOR = (line.PRUNIT * int64_t(line.QTDE)).rounded(2);
}

QList<PartyByCnpj> PartiesByCnpj(core::AppContext& ctx, const QString& cnpj, const QString& tipo) {
    QList<PartyByCnpj> out;
    const QString digits = core::DigitsOnly(cnpj);
    // A CNPJ without digits finds nobody; otherwise the number is matched as stored either as bare
    // digits or formatted.
    if (digits.isEmpty()) return out;
    db::Query q(ctx.db(), QStringLiteral("SELECT codigo, tipo, nome FROM cliforn WHERE cgc IN (:c1, :c2) AND tipo = :t "
                                         "ORDER BY codigo"));
    q.bind({{QStringLiteral(":c1"), digits}, {QStringLiteral(":c2"), core::FormatCnpjCpf(digits)}, {QStringLiteral(":t"), tipo}})
        .exec();
    while (q.next())
        out << PartyByCnpj{q.str(QStringLiteral("codigo")).trimmed(), q.str(QStringLiteral("tipo")), q.str(QStringLiteral("nome"))};
    return out;
}

QString PastaRaizNFe(core::AppContext& ctx) {
    QString root = ctx.db()
                       .scalar(QStringLiteral("SELECT dirnfe FROM empresa WHERE filial = :f"),
                               {{QStringLiteral(":f"), ctx.session().vFilial}})
                       .toString()
                       .trimmed();
    // Without a configured folder, the data folder's NFE subfolder is used; trailing slashes are
    // removed except for a lone "/".
    if (root.isEmpty()) root = ctx.session().Dirdados + QStringLiteral("NFE");
    root = QDir::fromNativeSeparators(root);
    while (root.size() > 1 && root.endsWith(QLatin1Char('/'))) root.chop(1);
    return root;
}

QString CopiaXMLFornecedor(core::AppContext& ctx, const QString& arquivo, const QString& chave) {
    // Copies go into FORNEC/yyyyMM under the NFe root, by the application clock's date.
    const QString month = PastaRaizNFe(ctx) + QStringLiteral("/FORNEC/") + ctx.clock().pegaData().toString(QStringLiteral("yyyyMM"));
    // The key names the copy: only its digits, so the name never leaves the folder.
    const QString target = month + QLatin1Char('/') + core::DigitsOnly(chave) + QStringLiteral(".xml");
    // An existing copy is removed first because QFile::copy does not overwrite; an empty result
    // means success.
    const bool ok = QDir().mkpath(month) && (!QFile::exists(target) || QFile::remove(target)) && QFile::copy(arquivo, target);
    return ok ? QString() : QStringLiteral("Erro ao gravar uma cópia do xml em ") + month;
}

// Sales codes x929, x115, x117, x922 and x120 become x102, and forceX152 sets x152 over any of
// them. The CFOP is valid when the second and third digits of the operation's estado or stestado
// CFOP equal its own. Example: 1922 becomes 1102 and matches an operation whose estado is 5102.
CfopEntrada ValidaCfopEntrada(core::AppContext& ctx, const QString& op, QString cfop, bool forceX152) {
    CfopEntrada out;
    static const QStringList kSales{QStringLiteral("929"), QStringLiteral("115"), QStringLiteral("117"), QStringLiteral("922"),
                                    QStringLiteral("120")};
    if (kSales.contains(cfop.mid(1, 3))) cfop = cfop.left(1) + QStringLiteral("102");
    if (forceX152) cfop = cfop.left(1) + QStringLiteral("152");
    out.cfop = cfop;
    db::Query q(ctx.db(), QStringLiteral("SELECT estado, stestado FROM tpop WHERE codigo = :c"));
    q.bind(QStringLiteral(":c"), op).exec();
    if (q.next()) {
        const QString mid = cfop.mid(1, 2);
        const QString estado = q.str(QStringLiteral("estado")).trimmed(), st = q.str(QStringLiteral("stestado")).trimmed();
        out.valido = (!estado.isEmpty() && estado.mid(1, 2) == mid) || (!st.isEmpty() && st.mid(1, 2) == mid);
    }
    // x118 is accepted whatever the operation's CFOPs; an invalid x949 asks the user instead of
    // being refused.
    if (cfop.mid(1, 3) == QLatin1String("118")) out.valido = true;
    out.perguntar = !out.valido && cfop.mid(1, 3) == QLatin1String("949");
    return out;
}

void RecarregaProdutosPedidos(core::AppContext& ctx, orders::EarlierSet& reservas) {
    // An empty set does nothing. Each reserved line takes the current nbook of its pedfor row, and
    // a missing row keeps the old code.
    if (!reservas) return;
    for (orders::EarlierLine& r : *reservas) {
        const QVariant nbook = ctx.db().scalar(QStringLiteral("SELECT nbook FROM pedfor WHERE nreg = :r"), {{QStringLiteral(":r"), r.nreg}});
        if (!nbook.isNull()) r.nbook = nbook.toString().trimmed();
    }
}

}  // namespace zc::invoicing
