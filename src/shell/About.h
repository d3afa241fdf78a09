#pragma once
// What the about box shows: the product, its maker and where to get support. The addresses are
// installation settings (environment ZELCORA_SUPPORT_EMAIL and ZELCORA_SITE) with neutral defaults.

#include <QString>
#include <QStringList>
#include <QUrl>

namespace zc::shell {

struct AboutInfo {
    QString title;            // the application title (edition)
    QString version;
    QString maker;
    QStringList contactLines;
    QString supportEmail;
    QString site;

    QUrl mailtoUrl() const { return QUrl(QStringLiteral("mailto:") + supportEmail); }
    QUrl siteUrl() const { return QUrl::fromUserInput(site); }

    static AboutInfo forEdition(const QString& title, const QString& version);
};

}  // namespace zc::shell
