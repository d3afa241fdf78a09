#pragma once
// What the save pipeline reads of the order held in memory: the header and the visible lines, with the
// field names of the in-memory order. The order engine's header and lines are copied into it by the
// caller (one assignment per field); the pipeline writes back only the lines' new cost.

#include "core/PaymentWorkSet.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QList>
#include <QString>

namespace zc::orders {

struct SaveHeader {
    QString CLIFORN, INSTITUICAO, TRANSP, FRETECTA, ESPECIE, PESO, PLIQ, RASTREAMENTO, NPEDCLI;
    QString OBS, OBSNF, VENDEDOR, FPG, TPNF, SERIE, CPFCNPJ, CGR, UF;
    int ENTREGA = 0, ALUNO = 0, QTCOMPL = 0, NSITE = 0, PARC = 0, NF = 0;
    Money TOTALNF, VLFRETE, VLSEG, VLACESS;
};

struct SaveLine {
    int NINT = 0;
    QString NBOOK, DI, TPPROD, OPANT, SHORTN, NCM;
    int NREGANT = 0, NF_ANT = 0, QTDE = 0;
    Money PRCUSTO, PRLISTA, PRUNIT, VALOR, VFRETE, VSEG, VOUTRO;
    double DESCONTO = 0;
    // Line taxes (written only when the order carries a fiscal document).
    QString UN, ORIG, CFOP, CST, CSTIPI, CSTPIS, CSTCOFINS;
    Money BASEICMS, VICMS, BASEICMSST, VST, BASEIPI, VIPI, VPIS, VCOFINS;
    double ALIQICMS = 0, MVA = 0, ALIQICMSST = 0, ALIQIPI = 0, PIS = 0, COFINS = 0;
};

// One import declaration of an entry from abroad, tied to its line by NINT.
struct ImportDeclaration {
    int nint = 0;
    QString di, uf, locdesemb, codexp, seqadicao, codfab, cnpj, ufterceiro;
    QDate dtdi, dtdesemb;
    int adicao = 0, tpviatransp = 0, tpintermedio = 0;
    Money vldesc, vafrmm;
    qint64 ndraw = 0;
};

struct OrderToSave {
    SaveHeader header;
    QList<SaveLine> lines;          // the visible lines (not marked excluded), in order
    core::AxPgto payments;
    QList<ImportDeclaration> importDeclarations;
};

}  // namespace zc::orders
