/*
 * Chooses and loads the shell's icons. useIconTheme makes the Breeze theme current when it can
 * find one. menuIconName maps a caption to a theme icon name through a table of words, with
 * fallbacks by group. themePixmap prefers a pre-rendered PNG from the resources before asking the
 * theme. useIconTheme changes Qt's global theme search paths and theme name, so theme lookups only
 * succeed after it has run; MenuWidgets and the login dialog call it first.
 */
#include "shell/forms/MenuIcons.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QList>
#include <QStandardPaths>

namespace zc::shell {

namespace {

struct IconRule {
    const char* word;  // found anywhere in the caption, without regard to case
    const char* icon;
};

// The first rule whose word the caption holds gives the icon; the order puts the specific first.
const IconRule kRules[] = {
    {"trocar usuário", "system-switch-user"}, {"sair", "application-exit"}, {"sobre", "help-about"},
    {"senha", "dialog-password"}, {"email", "mail-send"}, {"e-mail", "mail-send"}, {"parâmetros", "configure"},
    {"configuração", "configure"}, {"atualiza", "view-refresh"}, {"versão", "view-refresh"}, {"backup", "document-save"},
    {"sql", "server-database"}, {"suporte", "server-database"}, {"usuário", "system-users"}, {"feriado", "view-calendar-holiday"},
    {"pesquisa", "edit-find"}, {"histórico", "view-pim-journal"}, {"boleto", "view-barcode"}, {"carnê", "view-barcode"},
    {"etiq", "tag"}, {"nfe", "document-sign"}, {"nfce", "document-sign"}, {"nota", "document-sign"}, {"fiscal", "document-sign"},
    {"fiscais", "document-sign"}, {"cupom", "document-sign"}, {"invoice", "document-sign"}, {"sat", "document-sign"},
    {"xml", "document-import"}, {"cancel", "edit-delete"}, {"dev", "edit-undo"}, {"troca", "edit-undo"}, {"retorno", "edit-undo"},
    {"orçamento", "document-edit"}, {"caixa", "view-financial-account-checking"}, {"sangria", "view-financial-account-checking"},
    {"suprimento", "view-financial-account-checking"}, {"moeda", "view-currency-list"}, {"banco", "view-bank"},
    {"conta", "view-bank"}, {"financ", "view-financial-list"}, {"receb", "view-financial-list"}, {"títulos", "view-financial-list"},
    {"parcela", "view-financial-list"}, {"cobrança", "view-financial-list"}, {"crédito", "view-financial-list"},
    {"renegocia", "view-financial-list"}, {"recibo", "view-financial-list"}, {"comiss", "view-financial-list"},
    {"forma", "wallet-open"}, {"venda", "wallet-open"}, {"doação", "wallet-open"}, {"compra", "document-import"},
    {"consigna", "document-import"}, {"entrada", "document-import"}, {"importa", "document-import"},
    {"saída", "document-export"}, {"envio", "document-export"}, {"remessa", "document-export"}, {"exporta", "document-export"},
    {"planilha", "document-export"}, {"expedi", "package"}, {"separa", "package"}, {"apanha", "package"},
    {"conferência", "package"}, {"logística", "package"}, {"correios", "package"}, {"rastreio", "package"},
    {"estoque", "package"}, {"inventário", "package"}, {"balanço", "package"}, {"localiza", "package"},
    {"filia", "go-home"}, {"depósito", "go-home"}, {"site", "globe"}, {"integra", "globe"}, {"sincroniza", "globe"},
    {"estante", "globe"}, {"catálogo", "view-catalog"}, {"livro", "view-catalog"}, {"produto", "view-catalog"},
    {"promo", "tag"}, {"preço", "tag"}, {"cliente", "im-user"}, {"fornecedor", "im-user"}, {"vendedor", "im-user"},
    {"atendente", "im-user"}, {"autor", "im-user"}, {"transportadora", "im-user"}, {"escola", "im-user"},
    {"lista", "view-list-details"}, {"pedido", "view-list-details"}, {"ranking", "office-chart-bar"},
    {"análise", "office-chart-bar"}, {"resumo", "office-chart-bar"}, {"mapa", "office-chart-bar"},
    {"auditoria", "view-task"}, {"duplicidade", "edit-copy"}, {"assinatura", "view-pim-calendar"},
};

}  // namespace

bool useIconTheme() {
    // Once the theme is current, later calls return at once without rescanning folders.
    if (QIcon::themeName() == kIconTheme) return true;
    // Without a desktop (the offscreen platform, a bare X session) Qt looks in its resources only:
    // the system's icon folders are added.
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& dir : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                        QStandardPaths::LocateDirectory))
        if (!paths.contains(dir)) paths << dir;
    QIcon::setThemeSearchPaths(paths);
    // Only when installed: otherwise Qt's fallback keeps buttons with their captions alone.
    for (const QString& base : paths)
        if (QDir(base + QLatin1Char('/') + kIconTheme).exists(QStringLiteral("index.theme"))) {
            QIcon::setThemeName(kIconTheme);
            return true;
        }
    // The theme name is left as it was, so fromTheme lookups use Qt's own fallback.
    return false;
}

QString menuIconName(const QString& caption, const QString& group) {
    // Mnemonic ampersands are dropped before matching: "Sai&r" becomes "sair" and gets
    // application-exit.
    const QString c = QString(caption).remove(QLatin1Char('&')).toLower();
    for (const IconRule& r : kRules)
        if (c.contains(QString::fromUtf8(r.word))) return QString::fromLatin1(r.icon);
    const QString g = group.toLower();
    // When no caption word matches, a group such as "Relatórios" gives the chart icon and
    // "Cadastros" gives address-book-new.
    if (g.contains(QStringLiteral("relat")) || g.contains(QStringLiteral("análise"))) return QStringLiteral("office-chart-bar");
    if (g.contains(QStringLiteral("cadastro"))) return QStringLiteral("address-book-new");
    return QStringLiteral("view-process-all");
}

QIcon menuIcon(const QString& caption, const QString& group) {
    // fromTheme yields a null icon when the name is not found, and the action then shows its
    // caption alone.
    return QIcon::fromTheme(menuIconName(caption, group));
}

QPixmap themePixmap(const QString& name, int size) {
    // Without a GUI application, or on a scaled screen, the resource copy is skipped and the theme
    // renders at the right density.
    if (qGuiApp && qGuiApp->devicePixelRatio() == 1.0) {
        // Read as PNG by name: left to guess, the image reader would load every format plugin first.
        QFile file(QStringLiteral(":/shell/icons/%1-%2.png").arg(name).arg(size));
        QImageReader reader(&file, "png");
        reader.setAutoDetectImageFormat(false);
        const QImage built = file.open(QIODevice::ReadOnly) ? reader.read() : QImage();
        // A missing or unreadable file yields a null image of width 0, which fails this check. For
        // ("dialog-password", 48), only a 48-pixel-wide ":/shell/icons/dialog-password-48.png" is
        // used.
        if (built.width() == size) return QPixmap::fromImage(built);
    }
    // Otherwise the theme icon is rendered at size by size pixels.
    return QIcon::fromTheme(name).pixmap(size, size);
}

}  // namespace zc::shell
