/*
 * Tests the NF-e document model: the defaults of a new TNFe and of new list items, deep copies
 * made by Assign and by copy construction, bounds checks on list positions, and the fuel
 * description of vehicle products. Lists are used through New or Add, GetItem, SetItem, Delete and
 * Count. Each test builds its own document and compares fields against fixed expected values.
 */
#include "fiscal/xml/NFe.h"

#include <gtest/gtest.h>

using namespace zc::fiscal::xml;
using zc::Money;

namespace {
QString u8(const char* s) { return QString::fromUtf8(s); }
}  // namespace

TEST(NFeModelTest, NewDocumentHasTheLayoutDefaults)
{
    // A default-constructed document, const so only reads are possible.
    const TNFe nfe;

    // The only non-zero defaults of the header groups.
    EXPECT_EQ(nfe.Emit.EnderEmit.cPais, 1058);
    EXPECT_EQ(nfe.Emit.EnderEmit.xPais, u8("BRASIL"));
    EXPECT_EQ(nfe.Dest.EnderDest.cPais, 1058);
    EXPECT_EQ(nfe.Dest.EnderDest.xPais, u8("BRASIL"));
    EXPECT_EQ(nfe.Emit.CRT, crtRegimeNormal);
    // CRTToStr renders the default tax regime as its code text.
    EXPECT_EQ(CRTToStr(nfe.Emit.CRT), u8("3"));

    // Everything else starts zero, empty or at the first member of its enumeration.
    EXPECT_DOUBLE_EQ(nfe.infNFe.Versao, 0);
    EXPECT_TRUE(nfe.infNFe.ID.isEmpty());
    EXPECT_EQ(nfe.Ide.tpAmb, taProducao);
    EXPECT_EQ(nfe.Ide.tpEmis, teNormal);
    EXPECT_EQ(nfe.Ide.tpNF, tnEntrada);
    EXPECT_EQ(nfe.Ide.tpImp, tiSemGeracao);
    EXPECT_EQ(nfe.Ide.indPag, ipVista);
    EXPECT_EQ(nfe.Ide.finNFe, fnNormal);
    EXPECT_EQ(nfe.Ide.indIntermed, iiSemOperacao);
    EXPECT_EQ(nfe.Ide.modelo, 0);
    EXPECT_EQ(nfe.Ide.cNF, 0);
    EXPECT_TRUE(nfe.Ide.dEmi.isNull());
    EXPECT_EQ(nfe.Retirada.cPais, 0);
    EXPECT_TRUE(nfe.Retirada.xPais.isEmpty());
    EXPECT_EQ(nfe.Entrega.cPais, 0);
    EXPECT_EQ(nfe.Dest.indIEDest, inContribuinte);
    EXPECT_EQ(nfe.Transp.modFrete, mfContaEmitente);
    // Money() is the zero amount that every monetary field starts at.
    EXPECT_EQ(nfe.Total.ICMSTot.vNF, Money());
    EXPECT_EQ(nfe.Total.ISSQNtot.cRegTrib, RTISSMicroempresaMunicipal);
    EXPECT_EQ(nfe.pag.vTroco, Money());
    EXPECT_EQ(nfe.infRespTec.idCSRT, 0);
    EXPECT_TRUE(nfe.signature.DigestValue.isEmpty());
    EXPECT_TRUE(nfe.procNFe.nProt.isEmpty());
    EXPECT_EQ(nfe.procNFe.cStat, 0);

    // Every list is empty.
    EXPECT_EQ(nfe.Ide.NFref.Count(), 0);
    EXPECT_EQ(nfe.autXML.Count(), 0);
    EXPECT_EQ(nfe.Det.Count(), 0);
    EXPECT_EQ(nfe.pag.Count(), 0);
    EXPECT_EQ(nfe.Cobr.Dup.Count(), 0);
    EXPECT_EQ(nfe.Transp.Vol.Count(), 0);
    EXPECT_EQ(nfe.Transp.Reboque.Count(), 0);
    EXPECT_EQ(nfe.InfAdic.obsCont.Count(), 0);
    EXPECT_EQ(nfe.InfAdic.obsFisco.Count(), 0);
    EXPECT_EQ(nfe.InfAdic.procRef.Count(), 0);
    EXPECT_EQ(nfe.cana.fordia.Count(), 0);
    EXPECT_EQ(nfe.cana.deduc.Count(), 0);
}

TEST(NFeModelTest, NewListItemsHaveTheirDefaults)
{
    TNFe nfe;

    // New appends an item and returns a reference into the list, so later writes through it change
    // nfe.Det itself; the count check at the end depends on this.
    TDetCollectionItem& det = nfe.Det.New();
    EXPECT_EQ(det.Prod.indEscala, ieNenhum);
    // The empty scale indicator has no text, so an unset value writes nothing.
    EXPECT_EQ(IndEscalaToStr(det.Prod.indEscala), QString());
    EXPECT_EQ(det.Prod.IndTot, itSomaTotalNFe);
    EXPECT_EQ(det.Imposto.ICMS.indDeduzDeson, tieNenhum);
    EXPECT_EQ(det.Imposto.ICMS.CST, cst00);
    EXPECT_EQ(det.Imposto.ICMS.CSOSN, csosnVazio);
    EXPECT_EQ(det.Imposto.ICMS.orig, oeNacional);
    EXPECT_EQ(det.Imposto.ICMS.modBCST, dbisPrecoTabelado);
    EXPECT_EQ(det.Imposto.ICMS.motDesICMS, mdiTaxi);
    EXPECT_EQ(det.Imposto.IPI.CST, ipi00);
    EXPECT_EQ(det.Imposto.PIS.CST, pis01);
    EXPECT_EQ(det.Imposto.COFINS.CST, cof01);
    EXPECT_EQ(det.Prod.qCom, 0.0);
    // Every nested list of a new item starts empty.
    for (int n : {det.Prod.NVE.Count(), det.Prod.DI.Count(), det.Prod.detExport.Count(), det.Prod.rastro.Count(),
                  det.Prod.med.Count(), det.Prod.arma.Count(), det.Prod.CredPresumido.Count(),
                  det.Prod.comb.origComb.Count()})
        EXPECT_EQ(n, 0);
    // Lists nested inside a newly added DI item are empty as well.
    EXPECT_EQ(det.Prod.DI.New().adi.Count(), 0);

    TpagCollectionItem& pag = nfe.pag.New();
    EXPECT_EQ(pag.indPag, ipNenhum);
    // The card brand starts outside the named brands, and BandeiraCartaoToStr gives empty text for
    // it.
    EXPECT_EQ(int(pag.tBand), 255);
    EXPECT_EQ(BandeiraCartaoToStr(pag.tBand), QString());
    EXPECT_EQ(pag.tPag, fpDinheiro);
    EXPECT_EQ(pag.tpIntegra, tiNaoInformado);

    TNFrefCollectionItem& ref = nfe.Ide.NFref.New();
    // Equality with a default-constructed value means every field of the referenced-note groups is
    // at its default.
    EXPECT_EQ(ref.RefNF, TRefNF());
    EXPECT_EQ(ref.RefNFP, TRefNFP());
    EXPECT_EQ(ref.RefECF.modelo, ECFModRefVazio);

    EXPECT_EQ(nfe.Transp.Vol.New().Lacres.Count(), 0);
    EXPECT_EQ(nfe.Det.Count(), 1);
    EXPECT_EQ(nfe.pag.Count(), 1);
}

TEST(NFeModelTest, CopiesAreIndependentDocuments)
{
    // The original lives on the heap so it can be freed while the copy is still read; if Assign
    // shared storage with the original, the reads below would touch freed memory.
    auto original = std::make_unique<TNFe>();
    original->autXML.New().CNPJCPF = u8("11222333000181");
    // Add appends after the item made by New, so the two CNPJCPF values land at positions 0 and 1.
    original->autXML.Add().CNPJCPF = u8("12345678909");
    original->Det.New().Prod.xProd = u8("Livro");
    original->pag.New().vPag = Money::fromUnits(50);
    // vTroco belongs to the payment list object rather than to an item, so this checks that Assign
    // copies list-level fields too.
    original->pag.vTroco = Money::fromRaw(79000);
    original->signature.DigestValue = u8("abc=");
    original->procNFe.nProt = u8("135240000000001");

    TNFe copy;
    copy.Assign(*original);
    // operator== compares the whole document, lists included.
    EXPECT_EQ(copy, *original);
    original.reset();  // freeing one leaves the other intact

    ASSERT_EQ(copy.autXML.Count(), 2);
    EXPECT_EQ(copy.autXML.GetItem(0).CNPJCPF, u8("11222333000181"));
    EXPECT_EQ(copy.autXML.GetItem(1).CNPJCPF, u8("12345678909"));
    EXPECT_EQ(copy.Det.GetItem(0).Prod.xProd, u8("Livro"));
    EXPECT_EQ(copy.pag.vTroco, Money::fromRaw(79000));  // copied with the payments
    EXPECT_EQ(copy.signature.DigestValue, u8("abc="));
    EXPECT_EQ(copy.procNFe.nProt, u8("135240000000001"));

    // Copy construction is also deep: changing an item of other leaves copy untouched.
    TNFe other = copy;
    other.autXML.GetItem(0).CNPJCPF = u8("x");
    EXPECT_EQ(copy.autXML.GetItem(0).CNPJCPF, u8("11222333000181"));
    // Clear returns the document to the default-constructed state, lists and all.
    other.Clear();
    EXPECT_EQ(other, TNFe());
}

TEST(NFeModelTest, ListPositionsOutsideTheListRaise)
{
    TNFe nfe;
    nfe.Det.New();
    // With one item, position 1 equals Count and is out of range, as is any negative position;
    // both raise std::out_of_range.
    EXPECT_THROW(nfe.Det.GetItem(1), std::out_of_range);
    EXPECT_THROW(nfe.Det.GetItem(-1), std::out_of_range);
    // Delete checks its position the same way.
    EXPECT_THROW(nfe.Det.Delete(3), std::out_of_range);
    TDetCollectionItem item;
    item.infAdProd = u8("obs");
    // SetItem replaces the item at an existing position with the given value.
    nfe.Det.SetItem(0, item);
    EXPECT_EQ(nfe.Det.GetItem(0).infAdProd, u8("obs"));
    nfe.Det.Delete(0);
    EXPECT_EQ(nfe.Det.Count(), 0);
}

TEST(NFeModelTest, VehicleFuelDescription)
{
    // One-digit codes are padded to two digits before lookup, so "1" and "6" find their
    // descriptions; unknown codes, "0", letters and empty text come back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"1", "01 - ALCOOL"}, {"02", "02 - GASOLINA"}, {"6", "06 - ELETRICO/FONTE INTERNA"},
        {"11", "11 - VIDE/CAMPO/OBSERVACAO"}, {"18", "18 - GASOLINA/ELETRICO"},
        {"99", "99"}, {"0", "0"}, {"GNV", "GNV"}, {"", ""},
    };
    // One object is reused for all cases, since the description depends only on tpComb.
    TveicProd veic;
    for (const auto& [code, want] : cases) {
        veic.tpComb = u8(code);
        EXPECT_EQ(veic.CombDescricao(), u8(want)) << code;
    }
}
