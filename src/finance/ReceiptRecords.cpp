/*
 * Gathers what a printed receipt needs into one ReceiptData: its ctrrec header, the customer block
 * from cliforn, the company data of the session's branch and its recibos lines. It also formats
 * the place-and-date line in Brazilian Portuguese.
 */
#include "finance/ReceiptRecords.h"

#include "core/AppContext.h"
#include "platform/db/Query.h"

#include <QLocale>

namespace zc::finance {

ReceiptData LoadReceipt(core::AppContext& ctx, int recibo) {
    ReceiptData d;
    d.recibo = recibo;
    db::Connection& db = ctx.db();
    db::Query h(db, QStringLiteral("SELECT cliente, dtcad, descricao FROM ctrrec WHERE recibo = :r"));
    h.bind(QStringLiteral(":r"), recibo).exec();
    // With no ctrrec row the result carries only the number, found stays false and nothing else is
    // read.
    if (!h.next()) return d;
    d.found = true;
    // The code is trimmed before it becomes the key of the cliforn lookup below.
    d.cliente = h.str(QStringLiteral("cliente")).trimmed();
    d.dtcad = h.date(QStringLiteral("dtcad"));
    d.descricao = h.str(QStringLiteral("descricao"));

    db::Query c(db, QStringLiteral("SELECT nome, endereco, num, complemento, cidade, estado, contato, telcom, telres, cep, cgc "
                                   "FROM cliforn WHERE codigo = :c AND tipo = 'C'"));
    c.bind(QStringLiteral(":c"), d.cliente).exec();
    // A missing customer leaves the address fields empty instead of failing. endereco and cidade
    // get their fixed separators even when their parts are empty.
    if (c.next()) {
        d.nome = c.str(QStringLiteral("nome"));
        d.endereco = c.str(QStringLiteral("endereco")) + QStringLiteral(" ") + c.str(QStringLiteral("num")) +
                     QStringLiteral("   ") + c.str(QStringLiteral("complemento"));
        d.cidade = c.str(QStringLiteral("cidade")) + QStringLiteral(" - ") + c.str(QStringLiteral("estado"));
        d.contato = c.str(QStringLiteral("contato"));
        d.telcom = c.str(QStringLiteral("telcom"));
        d.telres = c.str(QStringLiteral("telres"));
        d.cep = c.str(QStringLiteral("cep"));
        d.cgc = c.str(QStringLiteral("cgc"));
    }
    db::Query e(db, QStringLiteral("SELECT razsocial, cgc, cidade FROM empresa WHERE filial = :f"));
    // The company comes from the session's branch, not from the receipt.
    e.bind(QStringLiteral(":f"), ctx.session().vFilial).exec();
    if (e.next()) {
        d.razsocial = e.str(QStringLiteral("razsocial"));
        d.cnpj = e.str(QStringLiteral("cgc"));
        d.cidadeEmpresa = e.str(QStringLiteral("cidade"));
    }
    d.lines = report::RowSet::fromSql(
        db,
        QStringLiteral("SELECT dc, tipo, ndocto, nf, dtvencto, valor, valorpg, juros, desconto FROM recibos "
                       "WHERE recibo = :r ORDER BY dc, nreg"),
        {{QStringLiteral(":r"), recibo}});
    return d;
}

QString ReceiptPlaceAndDate(const QString& city, const QDate& date) {
    // A fixed pt-BR locale makes the month name Portuguese whatever the system locale is.
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    return city + QStringLiteral(", ") + br.toString(date, QStringLiteral("dd 'de' MMMM 'de' yyyy"));
}

}  // namespace zc::finance
