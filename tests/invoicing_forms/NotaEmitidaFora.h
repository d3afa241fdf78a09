/*
 * Builds the bytes of an authorised nfeProc XML document from one fixed text with numbered
 * placeholders. The placeholders take the key, the fields of a Nota and, when asked for, the
 * protocol block. Nota holds defaults, so a test changes only the field it cares about. kChave
 * fills both the infNFe Id and the protocol's chNFe, so the two agree in every document built
 * here.
 */
#pragma once
// An authorised NF-e issued outside this system, as its XML file, for the screens that record one.

#include <QByteArray>
#include <QString>

namespace zc::test::fora {

// The same key fills Id="NFe%1" and, when there is a protocol, chNFe.
inline const char* kChave = "33250311222333000181550010000012341000012345";

struct Nota {
    const char* cfop = "5102";
    const char* total = "150.99";
    const char* destCnpj = "44555666000199";
    const char* destUf = "RJ";
    // When false, the %6 placeholder below receives an empty string, so the document has no
    // protNFe block.
    bool protocolo = true;
};

// An authorised NF-e issued elsewhere by the company to the party, of one line.
inline QByteArray notaEmitidaFora(const Nota& n) {
    // Built first so that it can be passed as the sixth argument; its own single %1 is filled with
    // the key before that.
    const QString prot = n.protocolo ? QString("<protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>RJ</verAplic><chNFe>%1</chNFe>"
                                               "<dhRecbto>2025-03-05T10:01:00-03:00</dhRecbto><nProt>133250000001234</nProt><cStat>100</cStat>"
                                               "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>")
                                           .arg(kChave)
                                     : QString();
    // Multi-argument QString::arg replaces %1 to %6 in one pass, so text placed by one argument is
    // not scanned again for markers. The note has one unit, so %5 (total) fills vUnCom, both
    // vProd, vUnTrib and vNF. For example, "150.99" appears five times.
    return QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe "
                   "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe%1\"><ide><cUF>33</cUF><cNF>00001234</cNF>"
                   "<natOp>VENDA DE LIVROS</natOp><mod>55</mod><serie>1</serie><nNF>1234</nNF><dhEmi>2025-03-05T10:00:00-03:00</dhEmi><tpNF>1</tpNF>"
                   "<idDest>1</idDest><cMunFG>3304557</cMunFG><tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>5</cDV><tpAmb>1</tpAmb><finNFe>1</finNFe>"
                   "<indFinal>0</indFinal><indPres>9</indPres><procEmi>0</procEmi><verProc>X</verProc></ide><emit><CNPJ>11222333000181</CNPJ>"
                   "<xNome>LIVRARIA</xNome><enderEmit><xLgr>RUA</xLgr><nro>1</nro><xBairro>CENTRO</xBairro><cMun>3304557</cMun><xMun>RIO DE JANEIRO</xMun>"
                   "<UF>RJ</UF><CEP>20000000</CEP></enderEmit><IE>11222333</IE><CRT>3</CRT></emit><dest><CNPJ>%2</CNPJ><xNome>DISTRIBUIDORA ALFA</xNome>"
                   "<enderDest><xLgr>AV</xLgr><nro>2</nro><xBairro>CENTRO</xBairro><cMun>3304557</cMun><xMun>RIO DE JANEIRO</xMun><UF>%3</UF></enderDest>"
                   "<indIEDest>9</indIEDest></dest><det nItem=\"1\"><prod><cProd>000011</cProd><cEAN>SEM GTIN</cEAN><xProd>LIVRO</xProd><NCM>49019900</NCM>"
                   "<CFOP>%4</CFOP><uCom>UN</uCom><qCom>1.0000</qCom><vUnCom>%5</vUnCom><vProd>%5</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib>"
                   "<qTrib>1.0000</qTrib><vUnTrib>%5</vUnTrib><indTot>1</indTot></prod><imposto><ICMS><ICMS40><orig>0</orig><CST>41</CST></ICMS40></ICMS>"
                   "<PIS><PISNT><CST>06</CST></PISNT></PIS><COFINS><COFINSNT><CST>06</CST></COFINSNT></COFINS></imposto></det><total><ICMSTot>"
                   "<vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP><vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST>"
                   "<vFCPSTRet>0.00</vFCPSTRet><vProd>%5</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI>"
                   "<vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro><vNF>%5</vNF></ICMSTot></total><transp>"
                   "<modFrete>9</modFrete></transp></infNFe></NFe>%6</nfeProc>")
        .arg(kChave, n.destCnpj, n.destUf, n.cfop, n.total, prot)
        .toUtf8();
}


}  // namespace zc::test::fora
