#pragma once
// The menu entries of the integration files (sales panel files, product spreadsheet).

#include <QStringList>

namespace zc::shell {

class TFrmPrincipal;

// The action ids these handlers answer.
QStringList IntegrationFilesActionIds();
void RegisterIntegrationFilesActions(TFrmPrincipal& main);

}  // namespace zc::shell
