// The TXT layouts of the NF-e: the template lines from which the generator builds the pipe-separated
// text form of a note beside its XML.
#include "fiscal/xml/NFeTxtLayout.h"

#include <QStringList>

#include <cstring>

namespace zc::fiscal::xml {

namespace {

// One template line of a TXT layout. Several records can share a group label, as C, C02 and C02a
// do under C01, so the label alone does not identify a line.
struct Linha {
    // Printed between angle brackets and padded to ten columns by Montar. It is not used for
    // lookup.
    const char* grupo;
    // The key that Procurar compares with each name in a layout's record list. The comparison is
    // exact and case-sensitive.
    const char* registro;
    const char* campos;  // comma-separated tags; "" a record without fields; nullptr the bare identifier
};

// Layout 4.00: group, record, fields ("" for a record without fields).
const Linha k400[] = {
    {"B01", "B", "cUF,cNF,NatOp,mod,serie,nNF,dhEmi,dhSaiEnt,tpNF,idDest,cMunFG,tpImp,tpEmis,CDV,tpAmb,finNFe,indFinal,indPres,procEmi,verProc,dhCont,xJust"},
    {"BA", "BA02", "refNFe"},
    {"BA03", "BA03", "cUF,AAMM,CNPJ,Mod,serie,nNF"},
    {"BA10", "BA10", "cUF,AAMM,IE,Mod,serie,nNF,refCTe"},
    {"BA13", "BA13", "CNPJ"},
    {"BA14", "BA14", "CPF"},
    {"BA20", "BA20", "mod,nECF,nCOO"},
    {"C01", "C", "XNome,XFant,IE,IEST,IM,CNAE,CRT"},
    {"C01", "C02", "CNPJ"},
    {"C01", "C02a", "CPF"},
    {"C05", "C05", "XLgr,Nro,xCpl,xBairro,CMun,XMun,UF,CEP,CPais,XPais,Fone"},
    {"D01", "D", "CNPJ,XOrgao,Matr,XAgente,Fone,UF,NDAR,DEmi,VDAR,RepEmi,DPag"},
    {"E01", "E", "XNome,indIEDest,IE,ISUF,IM,EMAIL"},
    {"E01", "E02", "CNPJ"},
    {"E01", "E03", "CPF"},
    {"E01", "E03a", "idEstrangeiro"},
    {"E05", "E05", "XLgr,Nro,XCpl,XBairro,CMun,XMun,UF,CEP,CPais,XPais,Fone"},
    {"F01", "F", "XLgr,Nro,XCpl,XBairro,CMun,XMun,UF,CEP,CPais,XPais,Fone,Email,IE"},
    {"F01", "F02", "CNPJ"},
    {"F01", "F02a", "CPF"},
    {"F01", "F02b", "XNome"},
    {"G01", "G", "XLgr,Nro,XCpl,XBairro,CMun,XMun,UF,CEP,CPais,XPais,Fone,Email,IE"},
    {"G01", "G02", "CNPJ"},
    {"G01", "G02a", "CPF"},
    {"G01", "G02b", "XNome"},
    {"G01", "GA02", "CNPJ"},
    {"G01", "GA03", "CPF"},
    {"H01", "H", "NItem,InfAdProd"},
    {"I01", "I", "CProd,CEAN,XProd,NCM,EXTIPI,CFOP,UCom,QCom,VUnCom,VProd,CEANTrib,UTrib,QTrib,VUnTrib,VFrete,VSeg,VDesc,VOutro,indTot,xPed,nItemPed,nFCI,indEscala,CNPJFab,cBenef"},
    {"I05A", "I05a", "NVE"},
    {"I05c", "I05c", "CEST"},
    {"I18", "I18", "NDI,DDI,XLocDesemb,UFDesemb,DDesemb,tpViaTransp,vAFRMM,tpIntermedio,CNPJ,UFTerceiro,CExportador"},
    {"I25", "I25", "NAdicao,NSeqAdic,CFabricante,VDescDI,nDraw"},
    {"I50", "I50", "nDraw"},
    {"I52", "I52", "nRE,chNFe,qExport"},
    {"I80", "I80", "nLote,qLote,dFab,dVal,cAgreg"},
    {"J01", "JA", "tpOp,chassi,cCor,xCor,pot,Cilin,pesoL,pesoB,NSerie,TpComb,NMotor,CMT,Dist,AnoMod,AnoFab,TpPint,TpVeic,EspVeic,VIN,CondVeic,CMod,cCorDENATRAN,lota,tpRest"},
    {"K01", "K", "cProdANVISA,xMotivoIsencao,vPMC"},
    {"L01", "L", "TpArma,NSerie,NCano,Descr"},
    {"LA", "LA", "cProdANP,descANP,pGLP,pGNn,pGNi,vPart,CODIF,qTemp,UFCons"},
    {"LA07", "LA07", "QBCProd,VAliqProd,VCIDE"},
    {"LA11", "LA11", "nBico,nBomba,nTanque,vEncIni,vEncFin"},
    {"LB", "LB", "nRECOPI"},
    {"M01", "M", "VTotTrib"},
    {"N01", "N", ""},
    {"N02", "N02", "Orig,CST,ModBC,VBC,PICMS,VICMS,pFCP,vFCP"},
    {"N03", "N03", "Orig,CST,ModBC,VBC,PICMS,VICMS,vBCFCP,pFCP,vFCP,ModBCST,PMVAST,PRedBCST,VBCST,PICMSST,VICMSST,vBCFCPST,pFCPST,vFCPST"},
    {"N04", "N04", "Orig,CST,ModBC,PRedBC,VBC,PICMS,VICMS,vBCFCP,pFCP,vFCP,VICMSDeson,MotDesICMS"},
    {"N05", "N05", "Orig,CST,ModBCST,PMVAST,PRedBCST,VBCST,PICMSST,VICMSST,vBCFCPST,pFCPST,vFCPST,VICMSDeson,MotDesICMS"},
    {"N06", "N06", "Orig,CST,vICMSDeson,MotDesICMS"},
    {"N07", "N07", "Orig,CST,ModBC,PRedBC,VBC,PICMS,VICMSOp,PDif,VICMSDif,VICMS,vBCFCP,pFCP,vFCP"},
    {"N08", "N08", "Orig,CST,VBCSTRet,pST,vICMSSubstituto,vICMSSTRet,vBCFCPSTRet,pFCPSTRet,vFCPSTRet,pRedBCEfet,vBCEfet,pICMSEfet,vICMSEfet"},
    {"N09", "N09", "Orig,CST,ModBC,PRedBC,VBC,PICMS,VICMS,vBCFCP,pFCP,vFCP,ModBCST,PMVAST,PRedBCST,VBCST,PICMSST,VICMSST,vBCFCPST,pFCPST,vFCPST,VICMSDeson,MotDesICMS"},
    {"N10", "N10", "Orig,CST,ModBC,VBC,PRedBC,PICMS,VICMS,vBCFCP,pFCP,vFCP,ModBCST,PMVAST,PRedBCST,VBCST,PICMSST,VICMSST,vBCFCPST,pFCPST,vFCPST,VICMSDeson,MotDesICMS"},
    {"N10a", "N10a", "Orig,CST,ModBC,VBC,PRedBC,PICMS,VICMS,ModBCST,PMVAST,PRedBCST,VBCST,PICMSST,VICMSST,pBCOp,UFST"},
    {"N10b", "N10b", "Orig,CST,vBCSTRet,pST,vICMSSubstituto,vICMSSTRet,vBCFCPSTRet,pFCPSTRet,vFCPSTRet,vBCSTDest,vICMSSTDest,pRedBCEfet,vBCEfet,pICMSEfet,vICMSEfet"},
    {"N10c", "N10c", "Orig,CSOSN,pCredSN,vCredICMSSN"},
    {"N10d", "N10d", "Orig,CSOSN"},
    {"N10e", "N10e", "Orig,CSOSN,modBCST,pMVAST,pRedBCST,vBCST,pICMSST,vICMSST,vBCFCPST,pFCPST,vFCPST,pCredSN,vCredICMSSN"},
    {"N10f", "N10f", "Orig,CSOSN,modBCST,pMVAST,pRedBCST,vBCST,pICMSST,vICMSST,vBCFCPST,pFCPST,vFCPST"},
    {"N10g", "N10g", "Orig,CSOSN,vBCSTRet,pST,vICMSSubstituto,vICMSSTRet,vBCFCPSTRet,pFCPSTRet,vFCPSTRet,pRedBCEfet,vBCEfet,pICMSEfet,vICMSEfet"},
    {"N10h", "N10h", "Orig,CSOSN,modBC,vBC,pRedBC,pICMS,vICMS,modBCST,pMVAST,pRedBCST,vBCST,pICMSST,vICMSST,vBCFCPST,pFCPST,vFCPST,pCredSN,vCredICMSSN"},
    {"NA", "NA", "vBCUFDest,vBCFCPUFDest,pFCPUFDest,pICMSUFDest,pICMSInter,pICMSInterPart,vFCPUFDest,vICMSUFDest,vICMSUFRemet"},
    {"O01", "O", "CNPJProd,CSelo,QSelo,CEnq"},
    {"O07", "O07", "CST,VIPI"},
    {"O07", "O10", "VBC,PIPI,VIPI"},
    {"O07", "O11", "QUnid,VUnid,VIPI"},
    {"O08", "O08", "CST"},
    {"P01", "P", "VBC,VDespAdu,VII,VIOF"},
    {"Q01", "Q", ""},
    {"Q02", "Q02", "CST,VBC,PPIS,VPIS"},
    {"Q03", "Q03", "CST,QBCProd,VAliqProd,VPIS"},
    {"Q04", "Q04", "CST"},
    {"Q05", "Q05", "CST,VPIS"},
    {"Q05", "Q07", "VBC,PPIS,VPIS"},
    {"Q05", "Q10", "QBCProd,VAliqProd"},
    {"R01", "R", "VPIS"},
    {"R01", "R02", "VBC,PPIS,VPIS"},
    {"R01", "R04", "QBCProd,VAliqProd,VPIS"},
    {"S01", "S", ""},
    {"S02", "S02", "CST,VBC,PCOFINS,VCOFINS"},
    {"S03", "S03", "CST,QBCProd,VAliqProd,VCOFINS"},
    {"S04", "S04", "CST"},
    {"S05", "S05", "CST,VCOFINS"},
    {"S05", "S07", "VBC,PCOFINS"},
    {"S05", "S09", "QBCProd,VAliqProd"},
    {"T01", "T", "VCOFINS"},
    {"T01", "T02", "VBC,PCOFINS"},
    {"T01", "T04", "QBCProd,VAliqProd"},
    {"U01", "U", "VBC,VAliq,VISSQN,CMunFG,CListServ,VDeducao,VOutro,VDescIncond,VDescCond,VISSRet,IndISS,CServico,CMun,CPais,NProcesso,IndIncentivo"},
    {"U50", "UA", "PDevol"},
    {"U60", "UA3", "vIPIDevol"},
    {"W01", "W", ""},
    {"W02", "W02", "vBC,vICMS,vICMSDeson,vFCP,vBCST,vST,vFCPST,vFCPSTRet,vProd,vFrete,vSeg,vDesc,vII,vIPI,vIPIDevol,vPIS,vCOFINS,vOutro,vNF,vTotTrib"},
    {"W04c", "W04c", "vFCPUFDest"},
    {"W04e", "W04e", "vICMSUFDest"},
    {"W04g", "W04g", "vICMSUFRemet"},
    {"W17", "W17", "VServ,VBC,VISS,VPIS,VCOFINS,dCompet,vDeducao,vOutro,vDescIncond,vDescCond,vISSRet,cRegTrib"},
    {"W23", "W23", "VRetPIS,VRetCOFINS,VRetCSLL,VBCIRRF,VIRRF,VBCRetPrev,VRetPrev"},
    {"X01", "X", "ModFrete"},
    {"X03", "X03", "XNome,IE,XEnder,XMun,UF"},
    {"X03", "X04", "CNPJ"},
    {"X03", "X05", "CPF"},
    {"X11", "X11", "VServ,VBCRet,PICMSRet,VICMSRet,CFOP,CMunFG"},
    {"X18", "X18", "Placa,UF,RNTC"},
    {"X22", "X22", "Placa,UF,RNTC"},
    {"X25a", "X25a", "Vagao"},
    {"X25b", "X25b", "Balsa"},
    {"X26", "X26", "QVol,Esp,Marca,NVol,PesoL,PesoB"},
    {"X26", "X33", "NLacre"},
    {"Y01", "Y", ""},
    {"Y02", "Y02", "NFat,VOrig,VDesc,VLiq"},
    {"Y07", "Y07", "NDup,DVenc,VDup"},
    {"YA01", "YA", ""},
    {"YA01a", "YA01", "indPag,tPag,vPag"},
    {"YA04", "YA04", "CNPJ,tBand,cAut"},
    {"YA09", "YA09", "vTroco"},
    {"Z01", "Z", "InfAdFisco,InfCpl"},
    {"Z04", "Z04", "XCampo,XTexto"},
    {"Z07", "Z07", "XCampo,XTexto"},
    {"Z10", "Z10", "NProc,IndProc"},
    {"ZA", "ZA", "UFSaidaPais,XLocExporta,XLocDespacho"},
    {"ZB", "ZB", "XNEmp,XPed,XCont"},
    {"ZC", "ZC", "Safra,Ref,QTotMes,QTotAnt,QTotGer,VFor,VTotDed,VLiqFor"},
    {"ZC04", "ZC04", "Dia,Qtde"},
    {"ZC10", "ZC10", "XDed,VDed"},
    {"ZD01", "ZD01", "CNPJ,xContato,email,fone"},
    {"ZD07", "ZD07", "idCSRT,hashCSRT"},
};

// Layout 1.10: the header group, then the records in order; a record given here replaces the line of
// layout 4.00 of the same record.
const char* const k110Registros = "B,B13,B14,C,C02,C02a,C05,D,E,E02,E03,E05,F,G,H,I,I18,I25,J,K,L,L01,L105,L109,L114,L117,M,N,N02,N03,N04,N05,N06,N07,N08,N09,N10,O,O07,O10,O11,O08,P,Q,Q02,Q03,Q04,Q05,Q07,Q10,R,R02,R04,S,S02,S03,S04,S05,S07,S09,T,T02,T04,U,W,W02,W17,W23,X,X03,X04,X05,X11,X18,X22,X26,X33,Y,Y02,Y07,Z,Z04,Z10,ZA,ZB";
// Lines of 1.10 that differ from 4.00, such as a B line with indPag and dEmi where 4.00 has dhEmi.
// Anterior looks here first and falls back to k400, so only records named in k110Registros are
// ever emitted. A listed record found in neither table is dropped silently, which is why records
// such as J, L01 and L105, absent from k400, must be here.
const Linha k110Proprias[] = {
    {"B01", "B", "cUF,cNF,NatOp,indPag,mod,serie,nNF,dEmi,dSaiEnt,tpNF,cMunFG,TpImp,TpEmis,CDV,TpAmb,FinNFe,ProcEmi,VerProc"},
    {"B12a", "B13", "refNFe"},
    {"B14", "B14", "cUF,AAMM,CNPJ,Mod,serie,nNF"},
    {"C01", "C", "XNome,XFant,IE,IEST,IM,CNAE"},
    {"E01", "E", "XNome,IE,ISUF"},
    {"F01", "F", "CNPJ,XLgr,Nro,XCpl,XBairro,CMun,XMun,UF"},
    {"G01", "G", "CNPJ,XLgr,Nro,XCpl,XBairro,CMun,XMun,UF"},
    {"I01", "I", "CProd,CEAN,XProd,NCM,EXTIPI,Genero,CFOP,UCom,QCom,VUnCom,VProd,CEANTrib,UTrib,QTrib,VUnTrib,VFrete,VSeg,VDesc"},
    {"I18", "I18", "NDI,DDI,XLocDesemb,UFDesemb,DDesemb,CExportador"},
    {"I25", "I25", "NAdicao,NSeqAdic,CFabricante,VDescDI"},
    {"J01", "J", "TpOp,Chassi,CCor,XCor,Pot,CM3,PesoL,PesoB,NSerie,TpComb,NMotor,CMKG,Dist,RENAVAM,AnoMod,AnoFab,TpPint,TpVeic,EspVeic,VIN,CondVeic,CMod"},
    {"K01", "K", "NLote,QLote,DFab,DVal,VPMC"},
    {"L00", "L", "TpArma,NSerie,NCano,Descr"},
    {"L01", "L01", "CProdANP,CODIF,QTemp"},
    {"L105", "L105", "QBCProd,VAliqProd,VCIDE"},
    {"L109", "L109", "VBCICMS,VICMS,VBCICMSST,VICMSST"},
    {"L114", "L114", "VBCICMSSTDest,VICMSSTDest"},
    {"L117", "L117", "VBCICMSSTCons,VICMSSTCons,UFCons"},
    {"N01", "N", nullptr},
    {"N02", "N02", "Orig,CST,ModBC,VBC,PICMS,VICMS"},
    {"N03", "N03", "Orig,CST,ModBC,VBC,PICMS,VICMS,ModBCST,PMVAST,PRedBCST,VBCST,PICMSST,VICMSST"},
    {"N04", "N04", "Orig,CST,ModBC,PRedBC,VBC,PICMS,VICMS"},
    {"N05", "N05", "Orig,CST,ModBCST,PMVAST,PRedBCST,VBCST,PICMSST,VICMSST"},
    {"N06", "N06", "Orig,CST"},
    {"N07", "N07", "Orig,CST,ModBC,PRedBC,VBC,PICMS,VICMS"},
    {"N08", "N08", "Orig,CST,VBCST,VICMSST"},
    {"N09", "N09", "Orig,CST,ModBC,PRedBC,VBC,PICMS,VICMS,ModBCST,PMVAST,PRedBCST,VBCST,PICMSST,VICMSST"},
    {"N10", "N10", "Orig,CST,ModBC,VBC,PRedBC,PICMS,VICMS,ModBCST,PMVAST,PRedBCST,VBCST,PICMSST,VICMSST"},
    {"O01", "O", "ClEnq,CNPJProd,CSelo,QSelo,CEnq"},
    {"O07", "O10", "VBC,PIPI"},
    {"O07", "O11", "QUnid,VUnid"},
    {"Q05", "Q07", "VBC,PPIS"},
    {"R01", "R02", "VBC,PPIS"},
    {"R01", "R04", "QBCProd,VAliqProd"},
    {"U01", "U", "VBC,VAliq,VISSQN,CMunFG,CListServ"},
    {"W02", "W02", "VBC,VICMS,VBCST,VST,VProd,VFrete,VSeg,VDesc,VII,VIPI,VPIS,VCOFINS,VOutro,VNF,VTotTrib"},
    {"W17", "W17", "VServ,VBC,VISS,VPIS,VCOFINS"},
    {"X03", "X03", "XNome,IE,XEnder,UF,XMun"},
    {"X33", "X33", "NLacre"},
    {"ZA01", "ZA", "UFEmbarq,XLocEmbarq"},
    {"ZB01", "ZB", "XNEmp,XPed,XCont"},
};

// Layout 2.00: the header group, then the records in order; a record given here replaces the line of
// layout 4.00 of the same record.
const char* const k200Registros = "B,B13,B14,B20a,B20d,B20e,B20i,B20j,C,C02,C02a,C05,D,E,E02,E03,E05,F,F02,F02a,G,G02,G02a,H,I,I18,I25,J,K,L,L01,L105,L109,L114,L117,M,N,N02,N03,N04,N05,N06,N07,N08,N09,N10,N10a,N10b,N10c,N10d,N10e,N10f,N10g,N10h,O,O07,O10,O11,O08,P,Q,Q02,Q03,Q04,Q05,Q07,Q10,R,R02,R04,S,S02,S03,S04,S05,S07,S09,T,T02,T04,U,W,W02,W17,W23,X,X03,X04,X05,X11,X18,X22,X26,X33,Y,Y02,Y07,Z,Z04,Z07,Z10,ZA,ZB";
// Lines of 2.00 that differ from 4.00, looked up the same way as k110Proprias. B13, B14 and the
// B20 records have no k400 line, since k400 uses BA identifiers, so they must be here to be
// emitted. F02, F02a, G02, G02a and Z07 are not here and come from k400 with its field lists.
const Linha k200Proprias[] = {
    {"B01", "B", "cUF,cNF,NatOp,indPag,mod,serie,nNF,dEmi,dSaiEnt,hSaiEnt,tpNF,cMunFG,TpImp,TpEmis,CDV,TpAmb,FinNFe,ProcEmi,VerProc,dhCont,xJust"},
    {"B12a", "B13", "refNFe"},
    {"B14", "B14", "cUF,AAMM,CNPJ,Mod,serie,nNF"},
    {"B20a", "B20a", "cUF,AAMM,IE,Mod,serie,nNF"},
    {"B20d", "B20d", "CNPJ"},
    {"B20e", "B20e", "CPF"},
    {"B20i", "B20i", "refCTe"},
    {"B20j", "B20j", "mod,nECF,nCOO"},
    {"E01", "E", "XNome,IE,ISUF,EMAIL"},
    {"F01", "F", "XLgr,Nro,XCpl,XBairro,CMun,XMun,UF"},
    {"G01", "G", "XLgr,Nro,XCpl,XBairro,CMun,XMun,UF"},
    {"I01", "I", "CProd,CEAN,XProd,NCM,EXTIPI,CFOP,UCom,QCom,VUnCom,VProd,CEANTrib,UTrib,QTrib,VUnTrib,VFrete,VSeg,VDesc,VOutro,indTot,xPed,nItemPed,nFCI"},
    {"I18", "I18", "NDI,DDI,XLocDesemb,UFDesemb,DDesemb,CExportador"},
    {"I25", "I25", "NAdicao,NSeqAdic,CFabricante,VDescDI"},
    {"J01", "J", "tpOp,chassi,cCor,xCor,pot,Cilin,pesoL,pesoB,NSerie,TpComb,NMotor,CMT,Dist,AnoMod,AnoFab,TpPint,TpVeic,EspVeic,VIN,CondVeic,CMod,cCorDENATRAN,lota,tpRest"},
    {"K01", "K", "NLote,QLote,DFab,DVal,VPMC"},
    {"L00", "L", "TpArma,NSerie,NCano,Descr"},
    {"L01", "L01", "CProdANP,CODIF,QTemp,UFCons"},
    {"L105", "L105", "QBCProd,VAliqProd,VCIDE"},
    {"L109", "L109", "VBCICMS,VICMS,VBCICMSST,VICMSST"},
    {"L114", "L114", "VBCICMSSTDest,VICMSSTDest"},
    {"L117", "L117", "VBCICMSSTCons,VICMSSTCons,UFCons"},
    {"N01", "N", nullptr},
    {"N02", "N02", "Orig,CST,ModBC,VBC,PICMS,VICMS"},
    {"N03", "N03", "Orig,CST,ModBC,VBC,PICMS,VICMS,ModBCST,PMVAST,PRedBCST,VBCST,PICMSST,VICMSST"},
    {"N04", "N04", "Orig,CST,ModBC,PRedBC,VBC,PICMS,VICMS"},
    {"N05", "N05", "Orig,CST,ModBCST,PMVAST,PRedBCST,VBCST,PICMSST,VICMSST"},
    {"N06", "N06", "Orig,CST"},
    {"N07", "N07", "Orig,CST,ModBC,PRedBC,VBC,PICMS,VICMS"},
    {"N08", "N08", "Orig,CST,VBCSTRet,VICMSSTRet"},
    {"N09", "N09", "Orig,CST,ModBC,PRedBC,VBC,PICMS,VICMS,ModBCST,PMVAST,PRedBCST,VBCST,PICMSST,VICMSST"},
    {"N10", "N10", "Orig,CST,ModBC,PRedBC,VBC,PICMS,VICMS,ModBCST,PMVAST,PRedBCST,VBCST,PICMSST,VICMSST"},
    {"N10a", "N10a", "Orig,CST,ModBC,PRedBC,VBC,PICMS,VICMS,ModBCST,PMVAST,PRedBCST,VBCST,PICMSST,VICMSST,pBCOp,UFST"},
    {"N10b", "N10b", "Orig,CST,vBCSTRet,vICMSSTRet,vBCSTDest,vICMSSTDest"},
    {"N10e", "N10e", "Orig,CSOSN,modBCST,pMVAST,pRedBCST,vBCST,pICMSST,vICMSST,pCredSN,vCredICMSSN"},
    {"N10f", "N10f", "Orig,CSOSN,modBCST,pMVAST,pRedBCST,vBCST,pICMSST,vICMSST"},
    {"N10g", "N10g", "Orig,CSOSN,modBCST,vBCSTRet,vICMSSTRet"},
    {"N10h", "N10h", "Orig,CSOSN,modBC,vBC,pRedBC,pICMS,vICMS,modBCST,pMVAST,pRedBCST,vBCST,pICMSST,vICMSST,pCredSN,vCredICMSSN"},
    {"O01", "O", "ClEnq,CNPJProd,CSelo,QSelo,CEnq"},
    {"O07", "O10", "VBC,PIPI"},
    {"O07", "O11", "QUnid,VUnid"},
    {"Q05", "Q07", "VBC,PPIS"},
    {"R01", "R02", "VBC,PPIS"},
    {"R01", "R04", "QBCProd,VAliqProd"},
    {"U01", "U", "VBC,VAliq,VISSQN,CMunFG,CListServ,CSitTrib"},
    {"W02", "W02", "VBC,VICMS,VBCST,VST,VProd,VFrete,VSeg,VDesc,VII,VIPI,VPIS,VCOFINS,VOutro,VNF,VTotTrib"},
    {"W17", "W17", "VServ,VBC,VISS,VPIS,VCOFINS"},
    {"X03", "X03", "XNome,IE,XEnder,UF,XMun"},
    {"X33", "X33", "NLacre"},
    {"ZA01", "ZA", "UFEmbarq,XLocEmbarq"},
    {"ZB01", "ZB", "XNEmp,XPed,XCont"},
};

// Layout 3.10: the header group, then the records in order; a record given here replaces the line of
// layout 4.00 of the same record.
const char* const k310Registros = "B,BA02,BA03,BA10,BA13,BA14,BA20,C,C02,C02a,C05,D,E,E02,E03,E03a,E05,F,F02,F02a,G,G02,G02a,GA02,GA03,H,I,I05a,I05c,I18,I25,I50,I52,JA,K,L,LA,LA07,LB,M,N,N02,N03,N04,N05,N06,N07,N08,N09,N10,N10a,N10b,N10c,N10d,N10e,N10f,N10g,N10h,NA,O,O07,O10,O11,O08,P,Q,Q02,Q03,Q04,Q05,Q07,Q10,R,R02,R04,S,S02,S03,S04,S05,S07,S09,T,T02,T04,U,UA,W,W02,W04c,W04e,W04g,W17,W23,X,X03,X04,X05,X11,X18,X22,X26,X33,Y,Y02,Y07,YA,Z,Z04,Z07,Z10,ZA,ZB,ZC,ZC04,ZC10";
// Lines of 3.10 that differ from 4.00. YA carries payment and card fields on one line, and
// k310Registros names only YA, so the YA01, YA04 and YA09 lines of 4.00 are not emitted. Likewise
// X22 holds Vagao and Balsa, and X25a and X25b are left out of the list. Records missing here,
// such as BA02 or ZC, take their 4.00 line.
const Linha k310Proprias[] = {
    {"B01", "B", "cUF,cNF,NatOp,indPag,mod,serie,nNF,dhEmi,dhSaiEnt,tpNF,idDest,cMunFG,tpImp,tpEmis,CDV,tpAmb,finNFe,indFinal,indPres,procEmi,verProc,dhCont,xJust"},
    {"F01", "F", "XLgr,Nro,XCpl,XBairro,CMun,XMun,UF"},
    {"G01", "G", "XLgr,Nro,XCpl,XBairro,CMun,XMun,UF"},
    {"I01", "I", "CProd,CEAN,XProd,NCM,EXTIPI,CFOP,UCom,QCom,VUnCom,VProd,CEANTrib,UTrib,QTrib,VUnTrib,VFrete,VSeg,VDesc,VOutro,indTot,xPed,nItemPed,nFCI"},
    {"K01", "K", "NLote,QLote,DFab,DVal,VPMC"},
    {"LA", "LA", "CProdANP,PpMixGN,CODIF,QTemp,UFCons"},
    {"N01", "N", nullptr},
    {"N02", "N02", "Orig,CST,ModBC,VBC,PICMS,VICMS"},
    {"N03", "N03", "Orig,CST,ModBC,VBC,PICMS,VICMS,ModBCST,PMVAST,PRedBCST,VBCST,PICMSST,VICMSST"},
    {"N04", "N04", "Orig,CST,ModBC,PRedBC,VBC,PICMS,VICMS,VICMSDeson,MotDesICMS"},
    {"N05", "N05", "Orig,CST,ModBCST,PMVAST,PRedBCST,VBCST,PICMSST,VICMSST,VICMSDeson,MotDesICMS"},
    {"N07", "N07", "Orig,CST,ModBC,PRedBC,VBC,PICMS,VICMSOp,PDif,VICMSDif,VICMS"},
    {"N08", "N08", "Orig,CST,VBCSTRet,VICMSSTRet"},
    {"N09", "N09", "Orig,CST,ModBC,PRedBC,VBC,PICMS,VICMS,ModBCST,PMVAST,PRedBCST,VBCST,PICMSST,VICMSST,VICMSDeson,MotDesICMS"},
    {"N10", "N10", "Orig,CST,ModBC,VBC,PRedBC,PICMS,VICMS,ModBCST,PMVAST,PRedBCST,VBCST,PICMSST,VICMSST,VICMSDeson,MotDesICMS"},
    {"N10b", "N10b", "Orig,CST,vBCSTRet,vICMSSTRet,vBCSTDest,vICMSSTDest"},
    {"N10e", "N10e", "Orig,CSOSN,modBCST,pMVAST,pRedBCST,vBCST,pICMSST,vICMSST,pCredSN,vCredICMSSN"},
    {"N10f", "N10f", "Orig,CSOSN,modBCST,pMVAST,pRedBCST,vBCST,pICMSST,vICMSST"},
    {"N10g", "N10g", "Orig,CSOSN,vBCSTRet,vICMSSTRet"},
    {"N10h", "N10h", "Orig,CSOSN,modBC,vBC,pRedBC,pICMS,vICMS,modBCST,pMVAST,pRedBCST,vBCST,pICMSST,vICMSST,pCredSN,vCredICMSSN"},
    {"NA", "NA", "vBCUFDest,pFCPUFDest,pICMSUFDest,pICMSInter,pICMSInterPart,vFCPUFDest,vICMSUFDest,vICMSUFRemet"},
    {"O01", "O", "ClEnq,CNPJProd,CSelo,QSelo,CEnq"},
    {"R01", "R02", "VBC,PPIS"},
    {"R01", "R04", "QBCProd,VAliqProd"},
    {"UA", "UA", "ImpostoDevol,PDevol,IPI,VIPIDevol"},
    {"W02", "W02", "vBC,vICMS,vICMSDeson,vBCST,vST,vProd,vFrete,vSeg,vDesc,vII,vIPI,vPIS,vCOFINS,vOutro,vNF,vTotTrib"},
    {"X22", "X22", "Placa,UF,RNTC,Vagao,Balsa"},
    {"YA", "YA", "TPag,VPag,Card,CNPJ,TBand,CAut"},
};

// "<" + group + ">" padded to ten columns, the record, then "|" + tag + "¨" for each field.
QString Montar(const Linha& l, bool barraSemCampos)
{
    // Example: '<W04c>' has six characters and gets four spaces, so the identifiers line up from
    // column eleven. leftJustified does not truncate, so a group label over eight characters would
    // push the identifier right instead of being cut.
    QString s = (QLatin1Char('<') + QLatin1String(l.grupo) + QLatin1Char('>')).leftJustified(10, QLatin1Char(' '))
                + QLatin1String(l.registro);
    // With nullptr the line is only the group label and the identifier, e.g. '<N01>     N' in the
    // older layouts.
    if (!l.campos) return s;
    // An empty list gives '<W01>     W|' when barraSemCampos is set, as for every line taken from
    // k400. Otherwise it gives '<W01>     W'.
    if (!*l.campos) return barraSemCampos ? s + QLatin1Char('|') : s;
    // Each field adds a bar, the tag and ¨. For example {"O07","O10","VBC,PIPI"} gives '<O07>
    // O10|VBC¨|PIPI¨', with nothing after the last marker.
    for (const QString& c : QString::fromLatin1(l.campos).split(QLatin1Char(',')))
        s += QLatin1Char('|') + c + QChar(0x00A8);
    return s;
}

// Linear search that returns the first entry whose registro equals the given name, or nullptr when
// none matches. Anterior calls it for each listed record, first on the layout's own table and then
// on k400.
const Linha* Procurar(const Linha* tabela, size_t n, const QString& registro)
{
    for (size_t i = 0; i < n; ++i)
        if (registro == QLatin1String(tabela[i].registro)) return &tabela[i];
    return nullptr;
}

// Builds the two opening lines of every layout: the grupo header with NOTA FISCAL|1, then record A
// carrying the version and the ^ID^ placeholder. For 4.00 these are '<B>       NOTA FISCAL|1' and
// '<B01>     A|4.00|^ID^'.
QStringList Cabecalho(const char* grupo, const QString& versao)
{
    // Padded like Montar's group labels, so the header lines align with the record lines.
    const QString g = (QLatin1Char('<') + QLatin1String(grupo) + QLatin1Char('>')).leftJustified(10, QLatin1Char(' '));
    // The A line always uses group B01, whatever grupo the header line got.
    return {g + QStringLiteral("NOTA FISCAL|1"),
            (QStringLiteral("<B01>")).leftJustified(10, QLatin1Char(' ')) + QStringLiteral("A|") + versao + QStringLiteral("|^ID^")};
}

// Builds 3.10, 2.00 or 1.10: the header, then one line per name in the comma-separated registros,
// in that order. The order of k400 plays no part here.
QStringList Anterior(const char* grupoCabecalho, const QString& versao, const char* registros, const Linha* proprias,
                     size_t nProprias)
{
    QStringList linhas = Cabecalho(grupoCabecalho, versao);
    // Splitting on commas yields the exact names, and the lists hold no spaces, which Procurar's
    // exact match depends on.
    for (const QString& r : QString::fromLatin1(registros).split(QLatin1Char(','))) {
        // A line from the layout's own table wins and is built without the bar for an empty list.
        // Otherwise the 4.00 line is used with the bar. A name found in neither table adds no line
        // and raises no error.
        if (const Linha* l = Procurar(proprias, nProprias, r)) linhas << Montar(*l, false);
        else if (const Linha* b = Procurar(k400, std::size(k400), r)) linhas << Montar(*b, true);
    }
    return linhas;
}

}  // namespace

// Returns the whole template for one layout version as upper-cased lines joined by CRLF, with no
// trailing CRLF. versao must match exactly: '4.00' works, while '4.0' or '4.00 ' gives an empty
// string.
QString NFeTxtLayout(const QString& versao)
{
    QStringList linhas;
    if (versao == QLatin1String("4.00")) {
        // For 4.00 the header uses group B, then every k400 line follows in table order, so the
        // table order is the output order.
        linhas = Cabecalho("B", versao);
        // barraSemCampos is true here, so N, Q, S, W, Y and YA end with '|'.
        for (const Linha& l : k400) linhas << Montar(l, true);
    } else if (versao == QLatin1String("3.10")) {
        // 3.10 shares the B header group with 4.00. 2.00 and 1.10 below use B01, so their first
        // line reads '<B01>     NOTA FISCAL|1'.
        linhas = Anterior("B", versao, k310Registros, k310Proprias, std::size(k310Proprias));
    } else if (versao == QLatin1String("2.00")) {
        // 2.00 and 1.10 go through the same Anterior path and differ only in their record list and
        // own table.
        linhas = Anterior("B01", versao, k200Registros, k200Proprias, std::size(k200Proprias));
    } else if (versao == QLatin1String("1.10")) {
        linhas = Anterior("B01", versao, k110Registros, k110Proprias, std::size(k110Proprias));
    } else {
        // An unknown version gives an empty string, never a partial template or the 4.00 one.
        return {};
    }
    // Tags and placeholders are matched without regard to case.
    return linhas.join(QStringLiteral("\r\n")).toUpper();
}

}  // namespace zc::fiscal::xml
