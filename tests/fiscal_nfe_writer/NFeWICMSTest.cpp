// The ICMS group of an item, one case per variant of each regime and layout version: the written
// fragment must be exactly the layout's sequence for those values.

#include "NFeWTestSupport.h"

#include <gtest/gtest.h>
#include <set>

using namespace nfewtest;

namespace {

// One row of the table both tests walk: the issuer regime and layout version to write under, a
// function that fills the item's ICMS, the exact ICMS element expected, and the options and
// consumer indicator that decide whether forced retention and effective-rate tags appear.
struct IcmsCase {
    // Used as the trace label and, in the schema test, matched as exact text against the exclusion
    // set, so renaming a case changes which cases that test skips.
    const char* nome;
    TfscCRT crt;
    // The schema test compares this with 4.0 exactly; cases under 3.0 or 3.1 are only checked by
    // the fragment test.
    double versao;
    void (*preparar)(TICMS&);
    // Compared as exact text, so tag order, decimal places and the empty-element form all count.
    const char* esperado;
    // Governs the retention tags vBCSTRet, pST, vICMSSubstituto and vICMSSTRet of CST 60 and CSOSN
    // 500. Under fgtSempre and fgtSomenteProducao they are written as zeros. Under
    // fgtSomenteHomologacao the note from NotaBase gets none of them.
    TForcarGeracaoTag forcar938 = fgtNunca;
    // Governs the effective-rate tags pRedBCEfet through vICMSEfet of CST 60. Forcing them has an
    // effect only with indFinal set to final consumer, as the two CST 60 cases that differ only in
    // indFinal show.
    TForcarGeracaoTag forcar906 = fgtNunca;
    // Only the case forcing both rules sets cfConsumidorFinal; every other case keeps cfNao.
    TfscConsumidorFinal indFinal = cfNao;
};

// Fills the substitution block shared by CSTs 10, 30, 70 and 90, the partition groups and CSOSN
// 201, 202 and 900. The margin mode is written as modBCST 4.
void st(TICMS& i)
{
    i.modBCST = dbisMargemValorAgregado;
    i.pMVAST = M(40);
    i.vBCST = M(140);
    i.pICMSST = M(18);
    i.vICMSST = M(7.2);
}

// Fills the operation's own ICMS block: an 18% rate on a base of 100 gives the 18.00 value the
// fragments expect, and dbiValorOperacao is written as modBC 3.
void proprio(TICMS& i)
{
    i.modBC = dbiValorOperacao;
    i.vBC = M(100);
    i.pICMS = M(18);
    i.vICMS = M(18);
}

// Setting a field that a variant does not carry must leave it out. For example, proprio on CST 80
// or CST 45 still yields only orig and CST.
const IcmsCase kCasos[] = {
    {"00", crtRegimeNormal, 4.0, [](TICMS& i) { i.CST = cst00; proprio(i); },
     "<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>100.00</vBC><pICMS>18.0000</pICMS>"
     "<vICMS>18.00</vICMS></ICMS00></ICMS>"},
    {"00 FCP rate without value", crtRegimeNormal, 4.0, [](TICMS& i) { i.CST = cst00; proprio(i); i.pFCP = M(2); },
     "<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>100.00</vBC><pICMS>18.0000</pICMS>"
     "<vICMS>18.00</vICMS><pFCP>2.0000</pFCP><vFCP>0.00</vFCP></ICMS00></ICMS>"},
    {"00 layout 3.10 two-decimal rates", crtRegimeNormal, 3.0, [](TICMS& i) { i.CST = cst00; proprio(i); i.pFCP = M(2); },
     "<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>100.00</vBC><pICMS>18.00</pICMS>"
     "<vICMS>18.00</vICMS></ICMS00></ICMS>"},
    {"10 with FCP, FCP ST and ST relief", crtRegimeNormal, 4.0,
     [](TICMS& i) {
         // Imported origin shows up as orig 1 instead of the 0 the test loop presets.
         i.CST = cst10; proprio(i); st(i); i.orig = oeEstrangeiraImportacaoDireta;
         i.vBCFCP = M(100); i.pFCP = M(2); i.vFCP = M(2);
         i.vBCFCPST = M(140); i.pFCPST = M(2); i.vFCPST = M(0.8);
         // vICMSSTDeson and motDesICMSST close ICMS10 after the FCP ST tags, with mdiOutros
         // written as 9.
         i.vICMSSTDeson = M(1); i.motDesICMSST = mdiOutros;
         i.pRedBC = M(10); i.UFST = QStringLiteral("RJ");  // belong to the shared-tax form only
     },
     "<ICMS><ICMS10><orig>1</orig><CST>10</CST><modBC>3</modBC><vBC>100.00</vBC><pICMS>18.0000</pICMS>"
     "<vICMS>18.00</vICMS><vBCFCP>100.00</vBCFCP><pFCP>2.0000</pFCP><vFCP>2.00</vFCP><modBCST>4</modBCST>"
     "<pMVAST>40.0000</pMVAST><vBCST>140.00</vBCST><pICMSST>18.0000</pICMSST><vICMSST>7.20</vICMSST>"
     "<vBCFCPST>140.00</vBCFCPST><pFCPST>2.0000</pFCPST><vFCPST>0.80</vFCPST><vICMSSTDeson>1.00</vICMSSTDeson>"
     "<motDesICMSST>9</motDesICMSST></ICMS10></ICMS>"},
    {"ICMSPart with CST 10", crtRegimeNormal, 4.0,
     [](TICMS& i) {
         // The partition group writes pRedBC with two decimals and places pBCOp and UFST last. The
         // FCP fields and vICMSSTDeson set by the following statement are left out.
         i.CST = cstPart10; proprio(i); st(i); i.pRedBC = M(10); i.pBCOp = M(100); i.UFST = QStringLiteral("RJ");
         i.vBCFCP = M(100); i.pFCP = M(2); i.vFCP = M(2); i.vICMSSTDeson = M(1);
     },
     "<ICMS><ICMSPart><orig>0</orig><CST>10</CST><modBC>3</modBC><vBC>100.00</vBC><pRedBC>10.00</pRedBC>"
     "<pICMS>18.0000</pICMS><vICMS>18.00</vICMS><modBCST>4</modBCST><pMVAST>40.0000</pMVAST><vBCST>140.00</vBCST>"
     "<pICMSST>18.0000</pICMSST><vICMSST>7.20</vICMSST><pBCOp>100.0000</pBCOp><UFST>RJ</UFST></ICMSPart></ICMS>"},
    {"20 with relief", crtRegimeNormal, 4.0,
     [](TICMS& i) {
         // In ICMS20, pRedBC comes before vBC and keeps four decimals; tieSim is written as
         // indDeduzDeson 1.
         i.CST = cst20; proprio(i); i.pRedBC = M(33.33); i.vICMSDeson = M(5); i.motDesICMS = mdiOutros;
         i.indDeduzDeson = tieSim;
     },
     "<ICMS><ICMS20><orig>0</orig><CST>20</CST><modBC>3</modBC><pRedBC>33.3300</pRedBC><vBC>100.00</vBC>"
     "<pICMS>18.0000</pICMS><vICMS>18.00</vICMS><vICMSDeson>5.00</vICMSDeson><motDesICMS>9</motDesICMS>"
     "<indDeduzDeson>1</indDeduzDeson></ICMS20></ICMS>"},
    {"30", crtRegimeNormal, 4.0, [](TICMS& i) { i.CST = cst30; st(i); },
     "<ICMS><ICMS30><orig>0</orig><CST>30</CST><modBCST>4</modBCST><pMVAST>40.0000</pMVAST><vBCST>140.00</vBCST>"
     "<pICMSST>18.0000</pICMSST><vICMSST>7.20</vICMSST></ICMS30></ICMS>"},
    {"40 without relief", crtRegimeNormal, 4.0, [](TICMS& i) { i.CST = cst40; },
     "<ICMS><ICMS40><orig>0</orig><CST>40</CST></ICMS40></ICMS>"},
    {"41 immune books", crtRegimeNormal, 4.0, [](TICMS& i) { i.CST = cst41; },
     "<ICMS><ICMS40><orig>0</orig><CST>41</CST></ICMS40></ICMS>"},
    {"50 with relief", crtRegimeNormal, 4.0,
     [](TICMS& i) { i.CST = cst50; i.vICMSDeson = M(3); i.motDesICMS = mdiSuframa; i.indDeduzDeson = tieNao; },
     "<ICMS><ICMS40><orig>0</orig><CST>50</CST><vICMSDeson>3.00</vICMSDeson><motDesICMS>7</motDesICMS>"
     "<indDeduzDeson>0</indDeduzDeson></ICMS40></ICMS>"},
    {"40 before 3.10", crtRegimeNormal, 3.0,
     [](TICMS& i) { i.CST = cst40; i.vICMS = M(3); i.motDesICMS = mdiTaxi; },
     "<ICMS><ICMS40><orig>0</orig><CST>40</CST><vICMS>3.00</vICMS><motDesICMS>1</motDesICMS></ICMS40></ICMS>"},
    {"51 deferral", crtRegimeNormal, 4.0,
     [](TICMS& i) {
         // With modBC set to dbiNenhum, ICMS51 omits modBC, while a zero pRedBC is still written
         // as 0.0000. vICMS is never set here, yet it appears as 0.00 right after vICMSDif.
         i.CST = cst51; i.modBC = dbiNenhum; i.pRedBC = M(0); i.cBenefRBC = QStringLiteral("SP800001");
         i.vBC = M(100); i.pICMS = M(18); i.vICMSOp = M(18); i.pDif = M(100); i.vICMSDif = M(18);
         // The FCP deferral pair closes ICMS51, after vICMS.
         i.pFCPDif = M(100); i.vFCPDif = M(2);
     },
     "<ICMS><ICMS51><orig>0</orig><CST>51</CST><pRedBC>0.0000</pRedBC><cBenefRBC>SP800001</cBenefRBC>"
     "<vBC>100.00</vBC><pICMS>18.0000</pICMS><vICMSOp>18.00</vICMSOp><pDif>100.0000</pDif>"
     "<vICMSDif>18.00</vICMSDif><vICMS>0.00</vICMS><pFCPDif>100.0000</pFCPDif><vFCPDif>2.00</vFCPDif>"
     "</ICMS51></ICMS>"},
    {"60 nothing retained", crtRegimeNormal, 4.0, [](TICMS& i) { i.CST = cst60; },
     "<ICMS><ICMS60><orig>0</orig><CST>60</CST></ICMS60></ICMS>"},
    {"60 retained", crtRegimeNormal, 4.0,
     [](TICMS& i) {
         // Any retained value makes ICMS60 carry the retention block and then the FCP retention
         // block, in that order.
         i.CST = cst60; i.vBCSTRet = M(50); i.pST = M(18); i.vICMSSubstituto = M(4); i.vICMSSTRet = M(5);
         i.vBCFCPSTRet = M(50); i.pFCPSTRet = M(2); i.vFCPSTRet = M(1);
     },
     "<ICMS><ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>50.00</vBCSTRet><pST>18.0000</pST>"
     "<vICMSSubstituto>4.00</vICMSSubstituto><vICMSSTRet>5.00</vICMSSTRet><vBCFCPSTRet>50.00</vBCFCPSTRet>"
     "<pFCPSTRet>2.0000</pFCPSTRet><vFCPSTRet>1.00</vFCPSTRet></ICMS60></ICMS>"},
    {"60 forced for rejections 938 and 906", crtRegimeNormal, 4.0, [](TICMS& i) { i.CST = cst60; },
     "<ICMS><ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>0.00</vBCSTRet><pST>0.0000</pST>"
     "<vICMSSubstituto>0.00</vICMSSubstituto><vICMSSTRet>0.00</vICMSSTRet><pRedBCEfet>0.0000</pRedBCEfet>"
     "<vBCEfet>0.00</vBCEfet><pICMSEfet>0.0000</pICMSEfet><vICMSEfet>0.00</vICMSEfet></ICMS60></ICMS>",
     fgtSempre, fgtSempre, cfConsumidorFinal},
    {"60 rule 906 only for final consumers", crtRegimeNormal, 4.0, [](TICMS& i) { i.CST = cst60; },
     "<ICMS><ICMS60><orig>0</orig><CST>60</CST></ICMS60></ICMS>", fgtNunca, fgtSempre, cfNao},
    {"60 rule 938 in the test environment only", crtRegimeNormal, 4.0, [](TICMS& i) { i.CST = cst60; },
     "<ICMS><ICMS60><orig>0</orig><CST>60</CST></ICMS60></ICMS>", fgtSomenteHomologacao},
    {"70", crtRegimeNormal, 4.0,
     [](TICMS& i) {
         // ICMS70 orders modBC, pRedBC, vBC, whereas ICMS90 puts pRedBC after vBC.
         i.CST = cst70; proprio(i); st(i); i.pRedBC = M(10); i.vICMSDeson = M(2); i.motDesICMS = mdiOutros;
     },
     "<ICMS><ICMS70><orig>0</orig><CST>70</CST><modBC>3</modBC><pRedBC>10.0000</pRedBC><vBC>100.00</vBC>"
     "<pICMS>18.0000</pICMS><vICMS>18.00</vICMS><modBCST>4</modBCST><pMVAST>40.0000</pMVAST><vBCST>140.00</vBCST>"
     "<pICMSST>18.0000</pICMSST><vICMSST>7.20</vICMSST><vICMSDeson>2.00</vICMSDeson><motDesICMS>9</motDesICMS>"
     "</ICMS70></ICMS>"},
    {"80", crtRegimeNormal, 4.0, [](TICMS& i) { i.CST = cst80; proprio(i); },
     "<ICMS><ICMS80><orig>0</orig><CST>80</CST></ICMS80></ICMS>"},
    {"81", crtRegimeNormal, 4.0, [](TICMS& i) { i.CST = cst81; },
     "<ICMS><ICMS81><orig>0</orig><CST>81</CST></ICMS81></ICMS>"},
    {"90 all zero", crtRegimeNormal, 4.0, [](TICMS& i) { i.CST = cst90; },
     "<ICMS><ICMS90><orig>0</orig><CST>90</CST></ICMS90></ICMS>"},
    {"90 full, margin with two decimals", crtRegimeNormal, 4.0,
     [](TICMS& i) {
         // ICMS90 writes pMVAST with two decimals (40.00) while the other rates keep four; the
         // partition group with CST 90 does the same.
         i.CST = cst90; proprio(i); st(i); i.pRedBC = M(5); i.vBCFCP = M(100); i.pFCP = M(2); i.vFCP = M(2);
         // vICMSDeson and motDesICMS close ICMS90, after the ST block.
         i.vICMSDeson = M(1); i.motDesICMS = mdiOutros;
     },
     "<ICMS><ICMS90><orig>0</orig><CST>90</CST><modBC>3</modBC><vBC>100.00</vBC><pRedBC>5.0000</pRedBC>"
     "<pICMS>18.0000</pICMS><vICMS>18.00</vICMS><vBCFCP>100.00</vBCFCP><pFCP>2.0000</pFCP><vFCP>2.00</vFCP>"
     "<modBCST>4</modBCST><pMVAST>40.00</pMVAST>"
     "<vBCST>140.00</vBCST><pICMSST>18.0000</pICMSST><vICMSST>7.20</vICMSST><vICMSDeson>1.00</vICMSDeson>"
     "<motDesICMS>9</motDesICMS></ICMS90></ICMS>"},
    {"ICMSPart with CST 90", crtRegimeNormal, 4.0,
     [](TICMS& i) { i.CST = cstPart90; proprio(i); st(i); i.pBCOp = M(50); i.UFST = QStringLiteral("MG"); },
     "<ICMS><ICMSPart><orig>0</orig><CST>90</CST><modBC>3</modBC><vBC>100.00</vBC><pICMS>18.0000</pICMS>"
     "<vICMS>18.00</vICMS><modBCST>4</modBCST><pMVAST>40.00</pMVAST><vBCST>140.00</vBCST><pICMSST>18.0000</pICMSST>"
     "<vICMSST>7.20</vICMSST><pBCOp>50.0000</pBCOp><UFST>MG</UFST></ICMSPart></ICMS>"},
    {"ST 41 (repasse)", crtRegimeNormal, 4.0,
     [](TICMS& i) {
         // A cstRep code selects the ICMSST group under 4.00, and the CST tag shows the code's two
         // digits.
         i.CST = cstRep41; i.vBCSTRet = M(10); i.vICMSSTRet = M(1.8); i.vBCSTDest = M(10); i.vICMSSTDest = M(1.2);
     },
     "<ICMS><ICMSST><orig>0</orig><CST>41</CST><vBCSTRet>10.00</vBCSTRet><vICMSSTRet>1.80</vICMSSTRet>"
     "<vBCSTDest>10.00</vBCSTDest><vICMSSTDest>1.20</vICMSSTDest></ICMSST></ICMS>"},
    {"ST 60 in 4.00", crtRegimeNormal, 4.0, [](TICMS& i) { i.CST = cstRep60; i.vBCFCPSTRet = M(10); i.pFCPSTRet = M(2); i.vFCPSTRet = M(0.2); },
     "<ICMS><ICMSST><orig>0</orig><CST>60</CST><vBCSTRet>0.00</vBCSTRet><vICMSSTRet>0.00</vICMSSTRet>"
     "<vBCFCPSTRet>10.00</vBCFCPSTRet><pFCPSTRet>2.0000</pFCPSTRet><vFCPSTRet>0.20</vFCPSTRet>"
     "<vBCSTDest>0.00</vBCSTDest><vICMSSTDest>0.00</vICMSSTDest></ICMSST></ICMS>"},
    {"ST 60 before 4.00 is ICMS60", crtRegimeNormal, 3.1, [](TICMS& i) { i.CST = cstRep60; },
     "<ICMS><ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>0.00</vBCSTRet><vICMSSTRet>0.00</vICMSSTRet>"
     "<vBCSTDest>0.00</vBCSTDest><vICMSSTDest>0.00</vICMSSTDest></ICMS60></ICMS>"},
    {"02 monophasic in the simple regime", crtSimplesNacional, 4.0,
     [](TICMS& i) { i.CST = cst02; i.qBCMono = 1000; i.adRemICMS = M(1.2); i.vICMSMono = M(1200); },
     "<ICMS><ICMS02><orig>0</orig><CST>02</CST><qBCMono>1000.0000</qBCMono><adRemICMS>1.2000</adRemICMS>"
     "<vICMSMono>1200.00</vICMSMono></ICMS02></ICMS>"},
    {"15 monophasic, negative reduction", crtRegimeNormal, 4.0,
     [](TICMS& i) {
         // The negative reduction is written as -1.00 with two decimals, and motOutros as 9; the
         // schema test excludes this case.
         i.CST = cst15; i.qBCMono = 10; i.adRemICMS = M(1); i.vICMSMono = M(10); i.qBCMonoReten = 5;
         i.adRemICMSReten = M(1); i.vICMSMonoReten = M(5); i.pRedAdRem = M(-1); i.motRedAdRem = motOutros;
     },
     "<ICMS><ICMS15><orig>0</orig><CST>15</CST><qBCMono>10.0000</qBCMono><adRemICMS>1.0000</adRemICMS>"
     "<vICMSMono>10.00</vICMSMono><qBCMonoReten>5.0000</qBCMonoReten><adRemICMSReten>1.0000</adRemICMSReten>"
     "<vICMSMonoReten>5.00</vICMSMonoReten><pRedAdRem>-1.00</pRedAdRem><motRedAdRem>9</motRedAdRem>"
     "</ICMS15></ICMS>"},
    {"53 monophasic deferral", crtRegimeNormal, 4.0,
     [](TICMS& i) { i.CST = cst53; i.qBCMono = 10; i.pDif = M(50); i.vICMSMonoDif = M(5); },
     "<ICMS><ICMS53><orig>0</orig><CST>53</CST><qBCMono>10.0000</qBCMono><pDif>50.0000</pDif>"
     "<vICMSMonoDif>5.00</vICMSMonoDif></ICMS53></ICMS>"},
    {"61 monophasic retained", crtRegimeNormal, 4.0,
     [](TICMS& i) { i.CST = cst61; i.qBCMonoRet = 10; i.adRemICMSRet = M(1.5); i.vICMSMonoRet = M(15); },
     "<ICMS><ICMS61><orig>0</orig><CST>61</CST><qBCMonoRet>10.0000</qBCMonoRet><adRemICMSRet>1.5000</adRemICMSRet>"
     "<vICMSMonoRet>15.00</vICMSMonoRet></ICMS61></ICMS>"},
    {"CST without a variant", crtRegimeNormal, 4.0, [](TICMS& i) { i.CST = cst45; proprio(i); },
     "<ICMS><ICMS><orig>0</orig><CST>45</CST></ICMS></ICMS>"},
    {"simple regime past the limit uses CST", crtSimplesExcessoReceita, 4.0,
     [](TICMS& i) { i.CST = cst41; i.CSOSN = csosn102; },
     "<ICMS><ICMS40><orig>0</orig><CST>41</CST></ICMS40></ICMS>"},
    {"SN 101", crtSimplesNacional, 4.0,
     [](TICMS& i) { i.CSOSN = csosn101; i.pCredSN = M(1.25); i.vCredICMSSN = M(1.25); i.CST = cst00; proprio(i); },
     "<ICMS><ICMSSN101><orig>0</orig><CSOSN>101</CSOSN><pCredSN>1.2500</pCredSN><vCredICMSSN>1.25</vCredICMSSN>"
     "</ICMSSN101></ICMS>"},
    {"SN 102", crtSimplesNacional, 4.0, [](TICMS& i) { i.CSOSN = csosn102; },
     "<ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>"},
    {"SN 103 MEI", crtMEI, 4.0, [](TICMS& i) { i.CSOSN = csosn103; },
     "<ICMS><ICMSSN102><orig>0</orig><CSOSN>103</CSOSN></ICMSSN102></ICMS>"},
    {"SN 300", crtSimplesNacional, 4.0, [](TICMS& i) { i.CSOSN = csosn300; },
     "<ICMS><ICMSSN102><orig>0</orig><CSOSN>300</CSOSN></ICMSSN102></ICMS>"},
    {"SN 400 without origin", crtSimplesNacional, 4.0, [](TICMS& i) { i.CSOSN = csosn400; i.orig = oeVazio; },
     "<ICMS><ICMSSN102><CSOSN>400</CSOSN></ICMSSN102></ICMS>"},
    {"SN 201", crtSimplesNacional, 4.0,
     [](TICMS& i) {
         // In ICMSSN201, the FCP ST block follows the ST block and the simple-regime credit comes
         // last.
         i.CSOSN = csosn201; st(i); i.vBCFCPST = M(140); i.pFCPST = M(1); i.vFCPST = M(1.4);
         i.pCredSN = M(2); i.vCredICMSSN = M(2);
     },
     "<ICMS><ICMSSN201><orig>0</orig><CSOSN>201</CSOSN><modBCST>4</modBCST><pMVAST>40.0000</pMVAST>"
     "<vBCST>140.00</vBCST><pICMSST>18.0000</pICMSST><vICMSST>7.20</vICMSST><vBCFCPST>140.00</vBCFCPST>"
     "<pFCPST>1.0000</pFCPST><vFCPST>1.40</vFCPST><pCredSN>2.0000</pCredSN><vCredICMSSN>2.00</vCredICMSSN>"
     "</ICMSSN201></ICMS>"},
    {"SN 202", crtSimplesNacional, 4.0, [](TICMS& i) { i.CSOSN = csosn202; st(i); },
     "<ICMS><ICMSSN202><orig>0</orig><CSOSN>202</CSOSN><modBCST>4</modBCST><pMVAST>40.0000</pMVAST>"
     "<vBCST>140.00</vBCST><pICMSST>18.0000</pICMSST><vICMSST>7.20</vICMSST></ICMSSN202></ICMS>"},
    {"SN 500 nothing retained", crtSimplesNacional, 4.0, [](TICMS& i) { i.CSOSN = csosn500; },
     "<ICMS><ICMSSN500><orig>0</orig><CSOSN>500</CSOSN></ICMSSN500></ICMS>"},
    {"SN 500 forced", crtSimplesNacional, 4.0, [](TICMS& i) { i.CSOSN = csosn500; },
     "<ICMS><ICMSSN500><orig>0</orig><CSOSN>500</CSOSN><vBCSTRet>0.00</vBCSTRet><pST>0.0000</pST>"
     "<vICMSSubstituto>0.00</vICMSSubstituto><vICMSSTRet>0.00</vICMSSTRet></ICMSSN500></ICMS>",
     fgtSomenteProducao},
    {"SN 900 all zero", crtSimplesNacional, 4.0, [](TICMS& i) { i.CSOSN = csosn900; i.orig = oeVazio; },
     "<ICMS><ICMSSN900><CSOSN>900</CSOSN></ICMSSN900></ICMS>"},
    {"SN 900 full", crtSimplesNacional, 4.0,
     [](TICMS& i) { i.CSOSN = csosn900; proprio(i); st(i); i.pCredSN = M(1); i.vCredICMSSN = M(1); },
     "<ICMS><ICMSSN900><orig>0</orig><CSOSN>900</CSOSN><modBC>3</modBC><vBC>100.00</vBC><pICMS>18.0000</pICMS>"
     "<vICMS>18.00</vICMS><modBCST>4</modBCST><pMVAST>40.0000</pMVAST><vBCST>140.00</vBCST>"
     "<pICMSST>18.0000</pICMSST><vICMSST>7.20</vICMSST><pCredSN>1.0000</pCredSN><vCredICMSSN>1.00</vCredICMSSN>"
     "</ICMSSN900></ICMS>"},
    {"SN without CSOSN", crtSimplesNacional, 4.0, [](TICMS& i) { i.CSOSN = csosnVazio; i.CST = cst00; },
     "<ICMS><ICMSSN><orig>0</orig><CSOSN/></ICMSSN></ICMS>"},
};

}  // namespace

TEST(NFeWICMSTest, VariantesPorRegimeEVersao)
{
    // Every case runs in this one test; SCOPED_TRACE names the failing case.
    for (const IcmsCase& c : kCasos) {
        SCOPED_TRACE(c.nome);
        // Each case starts from a fresh base note, so no case sees fields that another case set.
        TNFe nfe = NotaBase();
        nfe.infNFe.Versao = c.versao;
        nfe.Emit.CRT = c.crt;
        nfe.Ide.indFinal = c.indFinal;
        // Removes the second item, so the written note carries only the item this case prepares.
        nfe.Det.Delete(1);
        TICMS icms;
        // Preset before preparar, so cases that expect orig 0 rely on it, and the oeVazio cases
        // can clear it to drop the orig tag.
        icms.orig = oeNacional;
        c.preparar(icms);
        // The local TICMS replaces the item's ICMS whole, so no ICMS value from the base note
        // reaches the fragment.
        nfe.Det[0].Imposto.ICMS = icms;
        Escrita e(nfe);
        // Both rejection options are set on the writer after Escrita is built and before Gerar
        // runs.
        e.w.Opcoes().ForcarGerarTagRejeicao938 = c.forcar938;
        e.w.Opcoes().ForcarGerarTagRejeicao906 = c.forcar906;
        // The whole ICMS element is compared as text with the case's expectation.
        EXPECT_EQ(Grupo(e.Gerar(), "ICMS"), c.esperado);
    }
}

// Each variant the layout 4.00 schema knows, written inside a whole note, passes the schema. The
// others are written as the layout tables say but the schema has no place for them (80 and 81 belong
// to other documents; a negative ad rem reduction; a code without a variant).
TEST(NFeWICMSTest, VariantesDe400ValidamNoSchema)
{
    // Names must match kCasos entries exactly. These cases are written as the layout tables say,
    // but the 4.00 schema has no place for them.
    const std::set<std::string> foraDoSchema{"80", "81", "CST without a variant", "SN without CSOSN",
                                             "15 monophasic, negative reduction"};
    for (const IcmsCase& c : kCasos) {
        // Layout 3.x cases are skipped because the check is against the 4.00 schema.
        if (c.versao != 4.0 || foraDoSchema.count(c.nome)) continue;
        SCOPED_TRACE(c.nome);
        TNFe nfe = NotaBase();
        nfe.Emit.CRT = c.crt;
        nfe.Ide.indFinal = c.indFinal;
        TICMS icms;
        c.preparar(icms);
        // No item is deleted here, and every item gets the same ICMS, so the whole note is checked
        // with the variant on each item.
        for (TDetCollectionItem& det : nfe.Det) det.Imposto.ICMS = icms;
        // Applied before writing, since the whole document, not a fragment, goes to the schema
        // check.
        AssinaturaFicticia(nfe);
        Escrita e(nfe);
        e.w.Opcoes().ForcarGerarTagRejeicao938 = c.forcar938;
        e.w.Opcoes().ForcarGerarTagRejeicao906 = c.forcar906;
        // An empty string from ErrosDoSchema means the note passed.
        EXPECT_EQ(ErrosDoSchema(e.Gerar()), "");
    }
}

// A required code left empty is written empty and reported, and the note reports failure.
TEST(NFeWICMSTest, CodigoObrigatorioVazioViraAlerta)
{
    TNFe nfe = NotaBase();
    // CST 20 requires modBC, so dbiNenhum, which ICMS51 may omit, is written here as the empty tag
    // <modBC/>.
    nfe.Det[0].Imposto.ICMS.CST = cst20;
    nfe.Det[0].Imposto.ICMS.modBC = dbiNenhum;
    Escrita e(nfe);
    EXPECT_NE(Grupo(e.Gerar(), "ICMS20").find("<modBC/>"), std::string::npos);
    // Generation reports failure even though Gerar still produced text containing the empty tag.
    EXPECT_FALSE(e.w.GerarXml());
    // The alert names field N13 with the empty-value message; on failure, every alert is printed.
    EXPECT_TRUE(TemAlerta(e.Alertas(), QStringLiteral("N13"), QStringLiteral("Nenhum valor informado")))
        << e.Alertas().join(QLatin1Char('\n')).toStdString();
}
