/*
 * Fills the body and attachment list of the e-mail form for two kinds of mail: bank slips, and
 * files of notes or products. Corpo_Boleto writes the slip body and empties Anexos, so it must run
 * before the AnexoBoleto calls that add each PDF. AnexoDep sets the body and the attachments in a
 * single call.
 */
#include "core/AppContext.h"
#include "orders/forms/FrmEmail.h"
#include "platform/db/Query.h"

#include <QPlainTextEdit>

namespace zc::orders {

void TFrmEmail::Corpo_Boleto(core::AppContext& ctx) {
    db::Query e(ctx.db(), QStringLiteral("SELECT nome, telres, telcom FROM empresa WHERE filial = :f"));
    e.bind(QStringLiteral(":f"), ctx.session().vFilial).exec();
    QString nome, telres, telcom;
    // If the session's branch has no empresa row, the name and the phone numbers stay empty, but
    // the body is still written with a bare "Fone:" line.
    if (e.next()) {
        nome = e.str(QStringLiteral("nome")).trimmed();
        telres = e.str(QStringLiteral("telres")).trimmed();
        telcom = e.str(QStringLiteral("telcom")).trimmed();
    }
    e.finish();
    const QStringList t{QStringLiteral("Prezado Cliente,"),
                        QString(),
                        QStringLiteral("Seguem anexos os boletos bancários, conforme negociação efetuada."),
                        QString(),
                        QStringLiteral("Favor confirmar o recebimento desse e-mail."),
                        QString(),
                        QStringLiteral("Atenciosamente,"),
                        QString(),
                        nome,
                        QStringLiteral("Fone: ") + telres + QLatin1Char(' ') + telcom};
    MemoEmail->setPlainText(t.join(QLatin1Char('\n')));
    // Clearing here drops files left from an earlier mail, and also any PDF attached before this
    // call.
    Anexos.clear();
}

void TFrmEmail::AnexoBoleto(const QString& ArqPDF) { Anexos.append(ArqPDF); }

void TFrmEmail::AnexoDep(const QString& TIPO, const QString& ARQ1, const QString& ARQ2) {
    // Any TIPO other than SAIDAS or REM_DEPOSITO gets the products text.
    if (TIPO == QLatin1String("SAIDAS"))
        MemoEmail->setPlainText(QStringLiteral("Segue anexo arquivos com notas de saída."));
    else if (TIPO == QLatin1String("REM_DEPOSITO"))
        MemoEmail->setPlainText(QStringLiteral("Segue anexo arquivos com notas de remessa para depósito (entrada)."));
    else
        MemoEmail->setPlainText(QStringLiteral("Segue anexo arquivo de produtos."));
    // The list is replaced, not extended. ARQ2 is optional: when it is empty only ARQ1 is
    // attached.
    Anexos = {ARQ1};
    if (!ARQ2.isEmpty()) Anexos.append(ARQ2);
}

}  // namespace zc::orders
