// The CF-e SAT of a saved order, issued by the companion SAT service: the wait for its outcome on the
// order's fiscal record, the extract and the record's end state.
#include "invoicing/FrmNFE.h"

#include "core/AppContext.h"
#include "core/Interaction.h"
#include "core/TextRoutines.h"
#include "invoicing/ImportXml.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTimer>

#include <exception>

namespace zc::invoicing {

namespace {

// Warnings from the SAT print and from the record updates go to this category.
Q_LOGGING_CATEGORY(lcSat, "zc.sat")

const QString kAtencaoSat = QStringLiteral("Atenção!");
// Stored as the record's reason when the wait for the SAT service runs out.
const QString kErroComunicacao = QStringLiteral("Erro de comunicação. Verificar se Irvak está aberto, se o equipamento SAT está "
                                                "ligado e se os cabos estão conectados.");

// An order number as given by the callers: digits only.
int numeroPedido(const QString& vNPed)
{
    // For example, " 123 " gives 123, while "12a" and "" give 0. Callers treat 0 as no order.
    const QString t = vNPed.trimmed();
    return !t.isEmpty() && core::DigitsOnly(t) == t ? t.toInt() : 0;
}

}  // namespace

// Returns the order's `statusnf`, or -1 for an invalid number, a missing row or a null status.
// `satRetorno` and `satXML` are cleared first, so a failed lookup leaves them empty. `EmitirSAT`
// polls this and then uses `satXML` as the key.
int TFrmNFE::StatusSAT(const QString& vNPed)
{
    satRetorno.clear();
    satXML.clear();
    const int nped = numeroPedido(vNPed);
    if (nped <= 0) return -1;
    db::Query q(m_ctx.db(), QStringLiteral("SELECT statusnf, retorno_sefaz, xml FROM nfiscal WHERE nped = :n"));
    q.bind(QStringLiteral(":n"), nped).exec();
    if (!q.next()) return -1;
    satRetorno = q.str(QStringLiteral("retorno_sefaz")).trimmed();
    satXML = q.str(QStringLiteral("xml")).trimmed();
    return q.isNull(QStringLiteral("statusnf")) ? -1 : q.toInt(QStringLiteral("statusnf"));
}

// Builds the path root/SAT<series digits>/VENDAS/<yyyyMM>/AD<key>.xml. It tries the current month
// first, taken from `relogioSAT` when that is set, then the month found in the key. If neither
// file exists, it returns the current-month path.
QString TFrmNFE::ArquivoCFeSAT(const QString& chave)
{
    // The key comes from the companion service's row: only 44 digits make a file name.
    if (chave.size() != 44 || core::DigitsOnly(chave) != chave) return QString();
    const QString serie = core::DigitsOnly(m_ctx.session().vSerieSAT);
    const QString base = PastaRaizNFe(m_ctx) + QStringLiteral("/SAT") + serie + QStringLiteral("/VENDAS/");
    const QString nome = QStringLiteral("/AD") + chave + QStringLiteral(".xml");
    const QDateTime agora = relogioSAT ? relogioSAT() : m_ctx.clock().pegaDataHora();
    // The clock's year and month as yyyyMM name the month folder.
    const QString doMes = base + agora.toString(QStringLiteral("yyyyMM")) + nome;
    if (QFileInfo::exists(doMes)) return doMes;
    // Digits 3 to 6 of the key are the year and month of the issue.
    const QString daChave = base + QStringLiteral("20") + chave.mid(2, 4) + nome;
    return QFileInfo::exists(daChave) ? daChave : doMes;
}

// The extract printer is chosen first, and this fails when the machine has neither a receipt model
// nor a consumer printer. The sale XML must exist, and for "Canc" the cancellation XML too. The
// print itself is delegated to the `imprimirExtratoSAT` hook. A missing hook or an exception gives
// false and a logged warning.
bool TFrmNFE::ImprimirSAT(const QString& XML, const QString& Operacao, const QString& XMLCanc)
{
    if (!AtivarImpressora(QStringLiteral("CE"), QStringLiteral("SAT"))) return false;
    const bool canc = Operacao == QLatin1String("Canc");
    if (XML.isEmpty() || !QFileInfo::exists(XML) || (canc && (XMLCanc.isEmpty() || !QFileInfo::exists(XMLCanc)))) return false;
    if (!imprimirExtratoSAT) {
        qCWarning(lcSat) << "no CF-e extract printing in this installation:" << XML;
        return false;
    }
    try {
        return imprimirExtratoSAT(XML, canc ? QStringLiteral("Canc") : QStringLiteral("Venda"), XMLCanc);
    } catch (const std::exception& e) {
        qCWarning(lcSat) << "CF-e extract not printed:" << e.what();
        return false;
    }
}

// Polls the record while its status is 5, for up to 20 seconds. Status 8 prints and marks the
// record done, then returns true even if the print or the update fails. Status 9 warns and returns
// false. A status still 5 after the wait warns, marks the record failed and returns false. Any
// other status returns true only for 0.
bool TFrmNFE::EmitirSAT(const QString& vNPed)
{
    const int nped = numeroPedido(vNPed);
    if (nped <= 0) return false;
    // The `relogioSAT` hook, when set, replaces the system clock for the timeout.
    const auto agora = [this] { return relogioSAT ? relogioSAT() : QDateTime::currentDateTime(); };
    std::unique_ptr<core::Progress> progresso;
    if (interacao) {
        progresso = interacao->progress(QStringLiteral("SAT - Cupom Fiscal Eletrônico"), 20);
        progresso->setLabel(QStringLiteral("Aguardando emissão/impressão..."));
    }
    const QDateTime inicio = agora();
    int status = StatusSAT(vNPed);
    int contagem = 0;
    // With the default one-second wait this gives about 20 rounds, matching the progress bar's 20
    // steps.
    while (status == 5 && inicio.msecsTo(agora()) < 20000) {
        ++contagem;
        if (progresso) {
            progresso->setLabel(QStringLiteral("Aguardando emissão/impressão... ") + QString::number(contagem));
            progresso->step();
        }
        // When set, the `aguardarSAT` hook replaces the one-second event-loop wait.
        if (aguardarSAT) {
            aguardarSAT();
        } else {
            QEventLoop espera;
            QTimer::singleShot(1000, &espera, &QEventLoop::quit);
            // The local event loop lets events run during the one-second wait.
            espera.exec();
        }
        status = StatusSAT(vNPed);
    }
    // The progress bar closes before any message below.
    progresso.reset();

    db::Connection& db = m_ctx.db();
    if (status == 8) {
        // `satXML`, filled by the last `StatusSAT`, holds the key that names the file.
        const QString arquivo = ArquivoCFeSAT(satXML);
        if (!ImprimirSAT(arquivo, QStringLiteral("Venda"), QString()) && interacao)
            interacao->inform(QStringLiteral("Impressão de SAT"),
                              QStringLiteral("Ocorreu um erro na Impressão do Cupom\rEntre em Consulta > NF/Pedido e imprima posteriormente"),
                              core::Interaction::Icon::Error);
        try {
            // The record's done state and the order's update flag are written together. On an
            // error only a warning is logged, and the result is still true.
            db::Transaction tx(db);
            db.execute(QStringLiteral("UPDATE nfiscal SET statusnf = 0 WHERE nped = :n"), {{QStringLiteral(":n"), nped}});
            db.execute(QStringLiteral("UPDATE ctr SET atualizar = 'S' WHERE nped = :n"), {{QStringLiteral(":n"), nped}});
            tx.commit();
        } catch (const std::exception& e) {
            qCWarning(lcSat) << "CF-e of order" << nped << "printed but not marked done:" << e.what();
        }
        return true;
    }
    if (status == 9) {
        if (interacao)
            interacao->inform(kAtencaoSat,
                              QStringLiteral("Status 9 - O cupom foi recusado/invalidado pelo motivo:\r") + satRetorno + QStringLiteral("\r") +
                                  QStringLiteral("O pedido foi gravado e poderá ser impresso em Notas não Autorizadas."),
                              core::Interaction::Icon::Warning);
        return false;
    }
    if (status == 5) {
        if (interacao)
            interacao->inform(kAtencaoSat,
                              QStringLiteral("Status 5 - Ocorreu um problema de comunicação com o SAT.\rVerifique se o Irvak está aberto, se o "
                                             "equipamento está ligado,\rse os cabos estão conectados e tente novamente em Notas Fiscais Não "
                                             "Autorizadas."),
                              core::Interaction::Icon::Warning);
        try {
            // Only a record still waiting: an answer that arrived meanwhile is kept.
            db.execute(QStringLiteral("UPDATE nfiscal SET statusnf = 9, retorno_sefaz = :r WHERE nped = :n AND statusnf = 5"),
                       {{QStringLiteral(":r"), kErroComunicacao}, {QStringLiteral(":n"), nped}});
        } catch (const std::exception& e) {
            qCWarning(lcSat) << "CF-e of order" << nped << "not marked as failed:" << e.what();
        }
        return false;
    }
    // A status already 0 counts as issued. -1 and every other status return false without a
    // message.
    return status == 0;
}

}  // namespace zc::invoicing
