#pragma once
// Small value helpers shared by the save steps.

#include "orders/OrderTypes.h"
#include "platform/db/Connection.h"
#include "platform/types/Money.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace zc::orders {

// True when the one-character code is one of the characters of set ("2ILN").
inline bool CodeIn(const QString& code, const char* set) {
    return code.size() == 1 && QByteArray(set).contains(code.at(0).toLatin1());
}
// Empty text is stored as NULL.
inline QVariant NullIfEmpty(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }
inline QVariant MoneyValue(Money m) { return QVariant::fromValue(m); }

// The shipping fields of a header as the statements that write ctr bind them.
inline db::Params HeaderShippingParams(const AuxCtr& h) {
    return {{QStringLiteral(":transp"), NullIfEmpty(h.TRANSP)},   {QStringLiteral(":fretecta"), NullIfEmpty(h.FRETECTA)},
            {QStringLiteral(":qtcompl"), h.QTCOMPL},              {QStringLiteral(":especie"), NullIfEmpty(h.ESPECIE)},
            {QStringLiteral(":peso"), NullIfEmpty(h.PESO)},       {QStringLiteral(":pliq"), NullIfEmpty(h.PLIQ)},
            {QStringLiteral(":rast"), NullIfEmpty(h.RASTREAMENTO)}, {QStringLiteral(":npedcli"), NullIfEmpty(h.NPEDCLI)}};
}

// The product, quantity, price and cost fields of a line as the statements that insert order lines
// bind them (its value VALOR as :vlvenda).
inline db::Params LineSaveParams(const AuxPed& l) {
    return {{QStringLiteral(":nbook"), l.NBOOK},
            {QStringLiteral(":di"), NullIfEmpty(l.DI)},
            {QStringLiteral(":tpprod"), NullIfEmpty(l.TPPROD)},
            {QStringLiteral(":prcusto"), MoneyValue(l.PRCUSTO)},
            {QStringLiteral(":nregant"), l.NREGANT},
            {QStringLiteral(":prlista"), MoneyValue(l.PRLISTA)},
            {QStringLiteral(":prunit"), MoneyValue(l.PRUNIT)},
            {QStringLiteral(":shortn"), NullIfEmpty(l.SHORTN)},
            {QStringLiteral(":opant"), NullIfEmpty(l.OPANT)},
            {QStringLiteral(":nfant"), l.NF_ANT},
            {QStringLiteral(":qtde"), l.QTDE},
            {QStringLiteral(":vlvenda"), MoneyValue(l.VALOR)},
            {QStringLiteral(":desconto"), l.DESCONTO},
            {QStringLiteral(":vfrete"), MoneyValue(l.VFRETE)},
            {QStringLiteral(":vseg"), MoneyValue(l.VSEG)},
            {QStringLiteral(":voutro"), MoneyValue(l.VOUTRO)}};
}

}  // namespace zc::orders
