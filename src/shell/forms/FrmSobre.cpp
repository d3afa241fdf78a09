/*
 * Builds the about dialog from an AboutInfo. It shows the application icon, an enlarged title, an
 * optional version, the maker, any contact lines and two link labels, then OK. Each link carries a
 * placeholder href. Clicking it runs EmailClick or SiteClick, which pass the address built by
 * AboutInfo to the replaceable openUrl function.
 */
#include "shell/forms/FrmSobre.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::shell {

TFrmSobre::TFrmSobre(AboutInfo info, QWidget* parent) : QDialog(parent), m_info(std::move(info)) {
    setObjectName(QStringLiteral("FrmSobre"));
    setWindowTitle(QStringLiteral("Sobre"));
    auto* lay = new QVBoxLayout(this);
    auto* picture = new QLabel(this);
    picture->setPixmap(QApplication::windowIcon().pixmap(64, 64));
    picture->setAlignment(Qt::AlignCenter);
    lay->addWidget(picture);
    auto* titulo = new QLabel(m_info.title, this);
    QFont f = titulo->font();
    f.setBold(true);
    // The title is six points larger than the label's default font.
    f.setPointSize(f.pointSize() + 6);
    titulo->setFont(f);
    titulo->setAlignment(Qt::AlignCenter);
    lay->addWidget(titulo);
    // With an empty version, the version line is left out entirely.
    if (!m_info.version.isEmpty()) {
        auto* v = new QLabel(QStringLiteral("Versão ") + m_info.version, this);
        v->setAlignment(Qt::AlignCenter);
        lay->addWidget(v);
    }
    auto* maker = new QLabel(m_info.maker, this);
    maker->setAlignment(Qt::AlignCenter);
    lay->addWidget(maker);
    for (const QString& line : m_info.contactLines) {
        auto* l = new QLabel(line, this);
        l->setAlignment(Qt::AlignCenter);
        lay->addWidget(l);
    }
    const auto link = [this](const QString& text, const char* name) {
        // The text is HTML-escaped, so characters such as & or < show as written. The "#" href
        // only makes the label a link; the handlers ignore it.
        auto* l = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()), this);
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(Qt::AlignCenter);
        // Both flags let the link be activated by mouse click or by keyboard.
        l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        return l;
    };
    LblEmail = link(QStringLiteral("Suporte: ") + m_info.supportEmail, "LblEmail");
    LblSite = link(m_info.site, "LblSite");
    lay->addWidget(LblEmail);
    lay->addWidget(LblSite);
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    lay->addWidget(BtnOK, 0, Qt::AlignCenter);

    // The default opener goes through QDesktopServices. Replacing openUrl after construction
    // changes what both links do.
    openUrl = [](const QUrl& u) { QDesktopServices::openUrl(u); };
    connect(LblEmail, &QLabel::linkActivated, this, [this](const QString&) { EmailClick(); });
    connect(LblSite, &QLabel::linkActivated, this, [this](const QString&) { SiteClick(); });
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TFrmSobre::EmailClick() {
    // When openUrl has been emptied, a click does nothing.
    if (openUrl) openUrl(m_info.mailtoUrl());
}

void TFrmSobre::SiteClick() {
    if (openUrl) openUrl(m_info.siteUrl());
}

}  // namespace zc::shell
