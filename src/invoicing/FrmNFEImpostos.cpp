// Item taxes and totals of the note built by CriarXML. The order line's bases, rates and values are
// copied as the order saved them; every value is taken at the two decimals the note writes, and the
// totals are the sums of the items as written, so the note always adds up.
#include "invoicing/FrmNFEBuild.h"

#include "core/AppContext.h"
#include "invoicing/NFeCodeLookups.h"
#include "orders/OrderItemTaxes.h"
#include "orders/TaxTables.h"
#include "platform/db/Query.h"

namespace zc::invoicing {

namespace {

// Every value written to an item or added to a total goes through this rounding, so each total
// equals the sum of the written values.
Money c2(Money v) { return v.rounded(2); }

// Share of the destination state (EC 87/2015) by the year digits of a key.
Money PartilhaPorAno(const QString& chave)
{
    // Reads two characters from offset 2 of the key as the year; non-numeric text gives 0, so the
    // share is zero. A year of 17 gives 60.
    const int ano = chave.mid(2, 2).toInt();
    if (ano == 16) return Money::fromUnits(40);
    if (ano == 17) return Money::fromUnits(60);
    if (ano == 18) return Money::fromUnits(80);
    // Any year after 18 gives 100, and any year before 16 gives zero.
    if (ano > 18) return Money::fromUnits(100);
    return Money();
}

}  // namespace

// An unknown code returns an FpgNFe with found false and empty fields, so codigoPagamento rejects
// its TPAG.
FpgNFe LerFpg(db::Connection& db, const QString& codigo)
{
    db::Query q(db, QStringLiteral("SELECT codigo, nome, tpag, tband, cnpj_credenciadora, cnpj_intermediadora "
                                   "FROM fpg WHERE codigo = :c"));
    q.bind(QStringLiteral(":c"), codigo).exec();
    FpgNFe f;
    if (!q.next()) return f;
    f.found = true;
    f.CODIGO = q.str(QStringLiteral("codigo"));
    f.NOME = q.str(QStringLiteral("nome"));
    f.TPAG = q.str(QStringLiteral("tpag")).trimmed();
    f.TBAND = q.str(QStringLiteral("tband")).trimmed();
    f.CNPJ_CREDENCIADORA = q.str(QStringLiteral("cnpj_credenciadora")).trimmed();
    f.CNPJ_INTERMEDIADORA = q.str(QStringLiteral("cnpj_intermediadora")).trimmed();
    return f;
}

QString TpopEs(db::Connection& db, const QString& op)
{
    // The value is trimmed, so comparisons with a single letter ignore padding.
    return db.scalar(QStringLiteral("SELECT es FROM tpop WHERE codigo = :c"), {{QStringLiteral(":c"), op}})
        .toString()
        .trimmed();
}

// Caches product-type rows per Build. An unknown code is cached as a default entry, so the query
// runs at most once per code.
const TipoProdutoNFe& TFrmNFE::Build::tipoProduto(db::Connection& db, const QString& codigo)
{
    auto it = tipos.find(codigo);
    if (it != tipos.end()) return *it;
    TipoProdutoNFe t;
    db::Query q(db, QStringLiteral("SELECT cest, icms, ibpt, ibpt_fed, ibpt_mun FROM tipo_produto WHERE codigo = :c"));
    q.bind(QStringLiteral(":c"), codigo).exec();
    if (q.next()) {
        t.CEST = q.str(QStringLiteral("cest"));
        t.ICMS = q.money(QStringLiteral("icms"));
        t.IBPT = q.money(QStringLiteral("ibpt"));
        t.IBPT_FED = q.money(QStringLiteral("ibpt_fed"));
        t.IBPT_MUN = q.money(QStringLiteral("ibpt_mun"));
    }
    return *tipos.insert(codigo, t);
}

void TFrmNFE::montarImpostos(Build& b, int index)
{
    // index must address the same item in AuxPed and in Det, and Det's product data (cProd, vProd,
    // vFrete) must already be filled.
    const orders::AuxPed& l = *b.pedido.AuxPed[size_t(index)];
    TDetCollectionItem& det = b.nota->NFe.Det[index];
    TProd& p = det.Prod;
    TImposto& imp = det.Imposto;
    TICMS& icms = imp.ICMS;
    const TipoProdutoNFe& tipo = b.tipoProduto(m_ctx.db(), l.TPPROD);
    const QString cst = l.CST.trimmed();
    const QString erroItem = QStringLiteral("Erro no item ") + p.cProd + QStringLiteral(" - ") + p.xProd + QLatin1Char('\r');

    // Own ICMS of goods whose tax was retained before (stated in the additional information).
    if (cst == QLatin1String("60") || cst == QLatin1String("500")) {
        // For CST 60 or 500, products, freight and insurance are taxed at the type's ICMS rate.
        // 100.00 plus 10.00 freight at 18 adds 19.80 to icmsProprio.
        const Money base = p.vProd + p.vFrete + p.vSeg;
        b.baseICMSProprio += base;
        b.icmsProprio += c2(base.mulRate(tipo.ICMS).divBy(100));
    }
    icms.orig = AchaOrig(l.ORIG);
    bool comIPI = false;
    // CRT 3 uses CST codes; every other value uses CSOSN.
    if (m_empr.CRT == 3) {
        icms.CST = AchaCSTICMS(cst);
        if (icms.CST == cstVazio) throw BuildError(erroItem + QStringLiteral("CST ICMS vazio ou inválido"));
        icms.modBC = dbiPrecoTabelado;
        // Only the situations whose group carries the base add to the note's totals: an exempt or
        // deferred line (40, 41, 50, 60...) writes no base, and its base in the totals would make
        // the totals differ from the sum of the items (rejections 531 and 532).
        static const QStringList comBase = {"00", "10", "20", "51", "70", "90"};
        static const QStringList comBaseST = {"10", "30", "70", "90"};
        // Only the last two characters are compared, so a three-character code such as "010"
        // matches "10".
        if (l.BASEICMS > Money() && comBase.contains(cst.right(2))) {
            icms.vBC = c2(l.BASEICMS);
            icms.pICMS = l.ALIQICMS;
            icms.vICMS = c2(l.VICMS);
            if (l.REDICMS > Money()) icms.pRedBC = l.REDICMS;
            b.vBC += icms.vBC;
            b.vICMS += icms.vICMS;
        }
        if (l.BASEICMSST > Money() && comBaseST.contains(cst.right(2))) {
            icms.vBCST = c2(l.BASEICMSST);
            icms.pICMSST = l.ALIQICMSST;
            icms.vICMSST = c2(l.VST);
            icms.pMVAST = l.MVA;
            b.vBCST += icms.vBCST;
            b.vST += icms.vICMSST;
        }
        // Under CRT 3, IPI is written when there is an IPI base, and always for a foreign note.
        comIPI = l.BASEIPI > Money() || b.exterior;
    } else {
        icms.CSOSN = AchaCSOSN(cst);
        if (icms.CSOSN == csosnVazio) throw BuildError(erroItem + QStringLiteral("CSOSN vazio ou inválido"));
        // The Simples credit is written for any positive base except CSOSN 500 and 900.
        if (l.BASEICMS > Money() && icms.CSOSN != csosn500 && icms.CSOSN != csosn900) {
            icms.pCredSN = l.ALIQICMS;
            icms.vCredICMSSN = c2(l.VICMS);
        }
        if (icms.CSOSN == csosn500) {
            icms.vBCSTRet = c2(l.BASEICMSST);
            icms.vICMSSTRet = c2(l.VST);
            icms.vICMSSubstituto = Money();
        }
        if (icms.CSOSN == csosn900) {
            if (l.BASEICMS > Money()) {
                icms.vBC = c2(l.BASEICMS);
                icms.pICMS = l.ALIQICMS;
                icms.vICMS = c2(l.VICMS);
                b.vBC += icms.vBC;
                b.vICMS += icms.vICMS;
            }
            // For CSOSN 900 on a domestic note, ST and IPI are collected for the Simples return
            // text in OBSNFe.
            if (!b.exterior) {
                if (l.VST > Money()) b.stDevSimples += c2(l.VST);
                if (l.VIPI > Money()) b.ipiDevSimples += c2(l.VIPI);
            }
        }
        comIPI = (l.BASEIPI > Money() && icms.CSOSN != csosn900) || b.exterior;
    }
    if (comIPI) {
        TIPI& ipi = imp.IPI;
        if (b.exterior) ipi.cEnq = QStringLiteral("001");
        ipi.CST = AchaCSTIPI(l.CSTIPI);
        ipi.vBC = c2(l.BASEIPI);
        ipi.vIPI = c2(l.VIPI);
        ipi.pIPI = l.ALIQIPI;
        b.vIPI += ipi.vIPI;
    }

    // ICMS due to the state of a consumer who does not contribute, in another state.
    const TNFe& nfe = b.nota->NFe;
    if (nfe.Ide.idDest == doInterestadual && nfe.Ide.indFinal == cfConsumidorFinal &&
        nfe.Dest.indIEDest == inNaoContribuinte) {
        TICMSUFDest& u = imp.ICMSUFDest;
        // A blank origin converts to 0 and counts as domestic. The tax tables are loaded only when
        // the first such item needs them and are kept on the form.
        if (l.ORIG.trimmed().toInt() < 1) {
            if (!m_taxas) {
                m_tabelas = std::make_unique<orders::TaxTables>(orders::TaxTables::load(m_ctx.db(), m_empr.FILIAL));
                m_taxas = std::make_unique<orders::OrderItemTaxes>(*m_tabelas);
            }
            u.pICMSUFDest = m_taxas->IcmsRateForState(QStringLiteral("Interna"), b.cf.estado);
            u.pICMSInter = m_taxas->IcmsRateForState(QStringLiteral("InterEstadual"), b.cf.estado);
        } else {
            u.pICMSUFDest = Money::fromUnits(4);
            u.pICMSInter = Money::fromUnits(4);
        }
        // cChaveEstorno is used unless it is blank or Op is "4"; otherwise the referenced key is
        // used.
        const QString chave = !b.args.cChaveEstorno.trimmed().isEmpty() && b.args.Op != QLatin1String("4")
                                  ? b.args.cChaveEstorno.trimmed()
                                  : b.chaveReferenciada;
        // A return with an empty key gives year 0, and so a zero share.
        u.pICMSInterPart = b.devolucao || !chave.isEmpty() ? PartilhaPorAno(chave) : Money::fromUnits(100);
        // The difference of rates on the item's ICMS base, shared between the states: the note
        // declares what is due instead of zeros.
        u.vBCUFDest = icms.vBC;
        const Money diferenca = u.pICMSUFDest - u.pICMSInter;
        if (diferenca > Money() && icms.vBC > Money()) {
            // A base of 1000.00 at 18 and 12 gives a total of 60.00. A share of 60 gives 36.00 to
            // the destination and 24.00 to the sender; the sender takes the rounding remainder, so
            // the two always add up to the rounded total.
            const Money total = icms.vBC.mulRate(diferenca).divBy(100);
            u.vICMSUFDest = c2(total.mulRate(u.pICMSInterPart).divBy(100));
            u.vICMSUFRemet = c2(total) - u.vICMSUFDest;
            b.vICMSUFDest += u.vICMSUFDest;
            b.vICMSUFRemet += u.vICMSUFRemet;
        }
    }

    imp.PIS.CST = AchaCSTPIS(l.CSTPIS, l.TPPROD, l.CFOP);
    if (l.VPIS > Money()) {
        // The base is the line value minus the item's written ICMS, which is zero when no ICMS
        // base was written.
        imp.PIS.vBC = c2(l.VALOR - icms.vICMS);
        imp.PIS.pPIS = l.PIS;
        imp.PIS.vPIS = c2(l.VPIS);
        b.vPIS += imp.PIS.vPIS;
    }
    imp.COFINS.CST = AchaCSTCOFINS(l.CSTCOFINS, l.TPPROD, l.CFOP);
    if (l.VCOFINS > Money()) {
        imp.COFINS.vBC = c2(l.VALOR - icms.vICMS);
        imp.COFINS.pCOFINS = l.COFINS;
        imp.COFINS.vCOFINS = c2(l.VCOFINS);
        b.vCOFINS += imp.COFINS.vCOFINS;
    }

    // Approximate tax burden (Law 12.741/2012), cut to the cent.
    const Money aliquota = tipo.IBPT + tipo.IBPT_FED + tipo.IBPT_MUN;
    // The product times the summed rates is cut to whole units before dividing by 100, so
    // fractions of a cent are dropped: 100.00 at 31.457 gives 31.45.
    imp.vTotTrib = Money::fromRaw(p.vProd.mulRate(aliquota).truncated(0).raw() / 100);
    // vImpostos lives on the form and is read later by OBSNFe for the law text.
    vImpostos += imp.vTotTrib;

    b.vFrete += p.vFrete;
    b.vSeg += p.vSeg;
    b.vOutro += p.vOutro;
}

void TFrmNFE::montarTotais(Build& b)
{
    // Copies the sums collected by montarImpostos, so it must run after every item.
    b.passo = QStringLiteral("Total dos itens");
    TICMSTot& t = b.nota->NFe.Total.ICMSTot;
    t.vBC = b.vBC;
    t.vICMS = b.vICMS;
    t.vProd = TotalProd;
    t.vFrete = b.vFrete;
    t.vSeg = b.vSeg;
    t.vOutro = b.vOutro;
    t.vDesc = vlDesc;
    t.vIPI = b.vIPI;
    t.vPIS = b.vPIS;
    t.vCOFINS = b.vCOFINS;
    t.vTotTrib = vImpostos;
    t.vFCPUFDest = b.vFCPUFDest;
    t.vICMSUFDest = b.vICMSUFDest;
    t.vICMSUFRemet = b.vICMSUFRemet;
    const bool normal = m_empr.CRT == 3;
    // Only CRT 3 items add to the ST sums, so under Simples these tags are left unset.
    if (normal) {
        t.vBCST = b.vBCST;
        t.vST = b.vST;
    }
    // Products 1000 less a discount of 50, plus freight 30, IPI 100 and ST 20, give a vNF of 1100.
    t.vNF = t.vProd - t.vDesc + t.vSeg + t.vFrete + t.vOutro + t.vIPI + (normal ? t.vST : Money());
}

}  // namespace zc::invoicing
