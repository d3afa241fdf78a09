#pragma once
// Joining two publisher/supplier codes: every reference of the code that disappears moves to the code
// that remains (supplier orders and documents, payables, products, notes, delivery addresses,
// contacts, credits, marketplace data), the surviving row takes the values only the other had, and
// the other row is deleted. All of it in one transaction, or nothing.

#include <QString>

namespace zc::core { class AppContext; }

namespace zc::catalog {

inline const QString kPublisherFillBoth = QStringLiteral("Preencha os dois campos para continuar.");
inline const QString kPublisherSameCode = QStringLiteral("Os fornecedores selecionados possuem o mesmo código");
inline const QString kPublisherMakerIntoLocal =
    QStringLiteral("Fornecedores criados pela Orvandel não podem ser juntados com fornecedores cadastrados localmente");
inline const QString kPublisherMakerWithProducts =
    QStringLiteral("Fornecedores criados pela Orvandel só podem ser juntados se o que for excluído não possuir produtos cadastrados");
inline const QString kPublisherMergeFailed = QStringLiteral("Não foi possível excluir o código. Verifique");
inline const QString kPublisherNotFound = QStringLiteral("Fornecedor não encontrado: ");

// Codes created locally begin with "8"; the others come from the maker's catalogue.
bool IsLocalPublisherCode(const QString& code);
// True when the code is the publisher of at least one product.
bool EdTemProd(core::AppContext& ctx, const QString& code);

// The checks of the screen before a merge: both codes filled, different, the origin rules of the
// maker's publishers, and both publishers registered. Empty when the merge may go on, else the message.
QString CheckPublisherMerge(core::AppContext& ctx, const QString& EdAntiga, const QString& EdNova);

// The merge itself, without the screen's origin checks (the catalogue update calls it too), logged
// as "JuntarEd" (old, new). Equal codes, or a surviving code that is not a registered publisher, throw
// core::UserMessageError before anything changes; database errors roll everything back. An old code
// that is already gone finds nothing left to move.
void JuntarEd(core::AppContext& ctx, const QString& EdAntiga, const QString& EdNova);

}  // namespace zc::catalog
