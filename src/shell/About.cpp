/*
 * Fills the about box for a given edition title and version with fixed maker and description
 * lines, taking the support e-mail and site from environment variables and falling back to
 * built-in defaults when a variable is unset.
 */
#include "shell/About.h"

namespace zc::shell {

AboutInfo AboutInfo::forEdition(const QString& title, const QString& version) {
    AboutInfo a;
    a.title = title;
    a.version = version;
    a.maker = QStringLiteral("Zelcora Sistemas");
    a.contactLines = {QStringLiteral("Sistema de Gerenciamento de Empresas"),
                      QStringLiteral("Distribuidoras, editoras e livrarias")};
    a.supportEmail = qEnvironmentVariable("ZELCORA_SUPPORT_EMAIL", QStringLiteral("suporte@zelcora.example"));
    a.site = qEnvironmentVariable("ZELCORA_SITE", QStringLiteral("https://zelcora.example"));
    return a;
}

}  // namespace zc::shell
