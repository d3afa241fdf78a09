#pragma once
// File transfers with the shop's and the branches' FTP servers. A task connects for a purpose
// ("FtpSinc": the branch file exchange of the company row; "SiteExt": the logistics operator's
// site), transfers in the purpose's folder and disconnects. Every transfer reports failure as false;
// remote names are reduced to base names, so a name sent by a server never chooses a local path.

#include "platform/net/FtpClient.h"

#include <QStringList>

#include <memory>

class QWidget;
namespace zc::core { class AppContext; }

namespace zc::web {

inline const QString kFtpSinc = QStringLiteral("FtpSinc");
inline const QString kFtpSiteExt = QStringLiteral("SiteExt");

class SiteFtp {
public:
    explicit SiteFtp(core::AppContext& ctx, QWidget* parent = nullptr, std::shared_ptr<net::FtpClient> client = nullptr);

    // The site of a purpose from the branch's company row; other purposes configure nothing.
    void ConfigFTP(const QString& Operacao);
    // Configures and reaches the site's folder; on failure tells the user and returns false.
    bool Conectar(const QString& Operacao);
    void Desconectar() { m_connected = false; }
    bool connected() const { return m_connected; }

    bool Baixar(const QString& DirLocal, const QString& Arquivo);
    // Stores the local file under its base name, replacing a remote file of that name.
    bool Subir(const QString& DirLocal, const QString& Arquivo);
    bool Excluir(const QString& Arquivo);
    // The file names of the site's folder (or of the sub-folder given), in the server's order.
    QStringList ListarFtp(const QString& DirFTP = {});

    net::FtpSite site;

private:
    core::AppContext& m_ctx;
    QWidget* m_parent;
    std::shared_ptr<net::FtpClient> m_client;
    bool m_connected = false;
};

}  // namespace zc::web
