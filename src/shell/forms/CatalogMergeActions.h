#pragma once
// The menu entries of duplicate products and publishers (Utilitários > Duplicidades) and of the
// catalogue update packages ("Atualização Cad Livros").

#include <QStringList>

namespace zc::shell {

class TFrmPrincipal;

QStringList CatalogMergeActionIds();
void RegisterCatalogMergeActions(TFrmPrincipal& main);

}  // namespace zc::shell
