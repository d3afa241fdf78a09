#pragma once
// The order in memory: the header AuxCtr (one record) and its lines AuxPed. Every order front end
// fills these through OrderEngine, the tax routines fill the fiscal fields of each line, the save
// pipeline writes them to ctr and the line table, and the fiscal document builder reads them. Field
// names are those of the stored rows, so the readers find them by the same names.

#include "platform/types/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace zc::orders {

using zc::Money;
// Rates in percent (ICMS 18, PIS 1.65, MVA 40) use the same four-decimal fixed point as money, so
// every tax computation is exact decimal arithmetic.
using Percent = zc::Money;

struct AuxCtr {
    int NPED = 0;
    QString OP;                // 1
    QDate DTPED;
    QString USUARIO;           // 10
    QString CLIFORN;           // 8
    QString TIPO;              // 1: C customer, F supplier, X branch
    QString HORA;              // 5
    Money VLPED;               // value of a stored order as read (negated for a reversal)
    QString FPG;               // 2
    int PARC = 0;
    QString SERIE;             // 3
    QString CAIXA;             // 2
    QString ES;                // 1; the engine takes the direction from the session
    QString VENDEDOR;          // 10
    Money VLIPI;
    QString TRANSP;            // 5
    QString FRETECTA;          // 1: 1 issuer, 2 recipient, 3 third parties, 4 no freight
    int QTCOMPL = 0;           // volumes
    QString ESPECIE;           // 10
    QString PESO;              // 10, as typed
    QString PLIQ;              // 10, as typed
    QString INSTITUICAO;       // 6
    double COMISSAO = 0;
    QString OBSNF;
    QString CGR;               // 6
    QDateTime DT_DOCTO;
    QString FILIAL;            // 3
    int NSITE = 0;
    QString RASTREAMENTO;      // 13
    Money VLFRETE;
    int ENTREGA = 0;
    QString TPNF;              // 2
    int Narq = 0;
    Money BASEICMS;
    Money VLICMS;
    Money BASEICMSST;
    Money VLICMSST;
    Money BASEIPI;
    Money VLACESS;
    Money VLSEG;
    QString CPFCNPJ;           // 18
    Money PIS;
    Money COFINS;
    Money VPIS;
    Money VCOFINS;
    int QTDE = 0;
    Money TOTALLISTA;
    Money TOTALDESC;
    Money TOTALNF;
    QString BX;                // 1
    QString OBS;
    int ALUNO = 0;
    QDateTime DTAUTORIZA;
    QString NDOCTO;            // 16
    bool TRAVAPR = false;
    QString USAUTORIZA;        // 10
    QString NPEDCLI;           // 20
    QString ENV;               // 1
    Money TOTALLIQ;
    Money TOTALOUTROS;
    Money TOTALPROD;
    QString UF;                // 2; "EX" abroad
    QString COMPL;             // 4
    Money VLOUTROS;            // freight of a stored pending document
    int NF = 0;
};

struct AuxPed {
    QString NBOOK;             // 6
    QString ISBN;              // 13
    QString TITULO;            // 75
    Money PRCUSTO;
    Money PRLISTA;
    Money PRUNIT;
    QString DI;                // 1
    QString TPPROD;            // 3
    QString ST;                // 1: I new, A changed or stored, E excluded
    QString ORIGEM;            // 1
    int NREGANT = 0;
    QString OPANT;             // 1
    QString SHORTN;            // 6
    QString USUARIO;           // 10
    int NREG = 0;
    int NPED = 0;
    int QTDE = 0;
    Money BASEICMS;
    Percent ALIQICMS;
    Money BASEICMSST;
    Percent ALIQICMSST;
    Money BASEIPI;
    Percent ALIQIPI;
    double DESCONTO = 0;       // percent
    int NINT = 0;
    Money VICMS;
    Money VST;
    Money VIPI;
    Money VFRETE;
    Money VSEG;
    Money VOUTRO;
    Percent MVA;
    Percent PIS;
    Percent COFINS;
    Money VPIS;
    Money VCOFINS;
    QString NCM;               // 8
    QString CST;               // 3: CST (normal regime) or CSOSN (simplified regime)
    QString CFOP;              // 4
    QString UN;                // 3
    QString FILIAL;            // 3
    QString ORIG;              // 1: fiscal origin of the goods
    QString CSTIPI;            // 2
    QString CSTPIS;            // 2
    QString CSTCOFINS;         // 2
    Money VALOR;               // QTDE x PRUNIT, rounded to cents
    int TPVIATRANSP = 0;
    Money VAFRMM;
    int TPINTERMEDIO = 0;
    QString CNPJ;              // 14
    QString UFTERCEIRO;        // 2
    qint64 NDRAW = 0;
    Money PRUNITANT;
    int STATUS = 0;
    int NLINHA = 0;
    int QTDE_XML = 0;
    QString CONF;              // 1
    Percent REDICMS;
    int NF_ANT = 0;

    bool excluded() const { return ST == QLatin1String("E"); }
};

}  // namespace zc::orders
