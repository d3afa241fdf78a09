#pragma once
// The exchange with an outside logistics operator ("Ferrolda" or "Lumbrat" in the company's FTP_LOG)
// over the company's partner FTP site: the exchange key and month folders, the product file of an
// order, the issued note's XML and PDF, and the carrier upload of a note. Progress is kept per order
// in ctr.st_log.

#include "platform/net/FtpClient.h"

#include <QDate>
#include <QString>

namespace zc::core { class AppContext; }
namespace zc::db { class Connection; }

namespace zc::shipping {

// Logistics status of an order (ctr.st_log).
enum class StLog {
    PedidoGravado = 0,
    PedidoEnviado = 1,
    ErroSincronizacao = 2,
    PedidoComProblemas = 3,
    PedidoOk = 4,
    NotaEmitidaSistema = 5,
    NotaEnviada = 6,
    NotaComProblemas = 7,
    NotaEmitidaLogistica = 8,
    ExpedicaoOk = 9
};
// The legend text of a status (0 to 9).
QString LegendaStLog(int st);

// The company's exchange settings, the partner site's password opened.
struct LogisticaEmpresa {
    QString FTP_LOG, DIR_LOG, DIRNFE, DIRFTP_SITE, CODUF, CGC, ESTADO;
    bool DANFE_SIMPLIFICADO = false;
    net::FtpSite site;   // "SiteExt": host, port, user, password, passive; folder DIRFTP_SITE
    bool operadorAtivo() const;
};
LogisticaEmpresa LerLogisticaEmpresa(core::AppContext& ctx);

bool IsLogisticsOperation(core::AppContext& ctx, const QString& op);

// The 44-digit exchange key of an order (the form of an NF-e access key with note number 0).
QString GerarChaveXML(core::AppContext& ctx, int nped, const QDate& date);

// The month folder of the exchange (DIR_LOG/20yymm), created as needed; an empty DIR_LOG becomes the
// data folder's "LOG" and is saved.
QString LogisticsFolder(core::AppContext& ctx, const QString& yymm);

// Writes the product file of an order into its month folder and returns the exchange key, or "ERRO"
// when the order has no item rows.
QString CriaProdLog(core::AppContext& ctx, int nped, const QString& itemTable);

// The note file of an issued order (DIRNFE/20yymm/<file>): a bare 44-character key gets "-NFe.xml".
QString ArquivoNFeDoPedido(core::AppContext& ctx, int nped);

// The order file: the order's NF-e text up to its first "</infNFe>", the logistics block and the closing
// tags, named after the exchange key of the product file so the two stay a pair. The NF-e file it was
// built from is removed. Returns the new file, or empty when it could not be written.
QString PedidoLog(core::AppContext& ctx, const QString& xmlFile, const QString& chave, int nped, const QString& npedcli,
                  const QString& urgente);

bool UploadOrderFilesToLogistics(core::AppContext& ctx, net::FtpClient& ftp, const QString& orderFile);
bool UploadNFeXmlAndPdf(core::AppContext& ctx, net::FtpClient& ftp, const QString& xmlFile);
// Uploads the issued note's XML and PDF; status 6 on success. Returns whether it went up.
bool SendNFeToLogistics(core::AppContext& ctx, net::FtpClient& ftp, int nped);
// Uploads the XML of every "LOGGI" order still at status 5 and moves it to 9.
int ResendPendingCarrierXml(core::AppContext& ctx, net::FtpClient& ftp);

}  // namespace zc::shipping
