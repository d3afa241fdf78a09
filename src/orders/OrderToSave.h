#pragma once
// What the save pipeline takes besides the order in memory (AuxCtr and its active AuxPed lines): the
// payment lines and the import declarations of an entry from abroad.

#include "core/PaymentWorkSet.h"
#include "orders/OrderTypes.h"

#include <QDate>
#include <QList>
#include <QString>
#include <vector>

namespace zc::orders {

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
    AuxCtr* header = nullptr;
    std::vector<AuxPed*> lines;     // the lines not marked excluded, in order
    core::AxPgto payments;
    QList<ImportDeclaration> importDeclarations;
};

}  // namespace zc::orders
