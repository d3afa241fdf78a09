/*
 * Reads and writes a branch's postal contract row and the service rows of a contract, sealing the
 * password, the API access code and the token with a SecretBox on write and opening them on read.
 * Saving the contract builds an UPDATE whose SET list grows only with the fields actually given,
 * inside a transaction that first inserts a bare row for a branch that has none. A service edit
 * deletes the row under its old key and inserts the new one in one transaction. geraDV computes
 * the S10 check digit from the eight digits of an object code.
 */
#include "shipping/correios/CorreiosContract.h"

#include "core/AppContext.h"
#include "core/NameTextRoutines.h"
#include "platform/crypto/SecretBox.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace zc::shipping {

namespace {

// Each call builds a new box from the key file in the session's data directory; reading and
// writing use the same file, so sealed values round-trip.
crypto::SecretBox caixaSegredos(core::AppContext& ctx) {
    return crypto::SecretBox(crypto::SecretBox::defaultKeyFile(ctx.session().Dirdados));
}

// An empty stored value opens to an empty string without calling decrypt, so a column that never
// held a secret reads as empty.
QString abrir(const crypto::SecretBox& box, const QString& stored) {
    return stored.isEmpty() ? QString() : box.decrypt(stored);
}

// Empty plain text becomes a null QVariant, which is stored as SQL NULL rather than as a sealed
// empty string.
QVariant selar(const crypto::SecretBox& box, const QString& plain) {
    return plain.isEmpty() ? QVariant() : QVariant(box.encrypt(plain));
}

}  // namespace

// Returns nullopt when the branch has no row; every text field is trimmed, and the three secrets
// are opened with one box after the plain fields are read.
std::optional<ContratoCorreios> LerContratoCorreios(core::AppContext& ctx, const QString& filial) {
    db::Query q(ctx.db(), QStringLiteral("SELECT * FROM correios WHERE filial = :f"));
    q.bind(QStringLiteral(":f"), filial).exec();
    if (!q.next()) return std::nullopt;
    ContratoCorreios c;
    c.FILIAL = q.str(QStringLiteral("filial")).trimmed();
    c.CONTRATO = q.str(QStringLiteral("contrato")).trimmed();
    c.CARTAO = q.str(QStringLiteral("cartao")).trimmed();
    c.COD_ADM = q.str(QStringLiteral("cod_adm")).trimmed();
    c.USUARIO = q.str(QStringLiteral("usuario")).trimmed();
    c.MODICO = q.str(QStringLiteral("modico")).trimmed();
    c.QTMODICO = q.toInt(QStringLiteral("qtmodico"));
    c.SUFIXO = q.str(QStringLiteral("sufixo")).trimmed();
    c.HOST_API = q.str(QStringLiteral("host_api")).trimmed();
    c.DT_TOKEN = q.dateTime(QStringLiteral("dt_token"));
    const crypto::SecretBox box = caixaSegredos(ctx);
    c.SENHA = abrir(box, q.str(QStringLiteral("senha")));
    c.COD_API = abrir(box, q.str(QStringLiteral("cod_api")));
    c.TOKEN = abrir(box, q.str(QStringLiteral("token")));
    return c;
}

void GravarContratoCorreios(core::AppContext& ctx, const QString& filial, const DadosContrato& d) {
    db::Connection& db = ctx.db();
    const crypto::SecretBox box = caixaSegredos(ctx);
    db::Params p = {{QStringLiteral(":f"), filial},
                    {QStringLiteral(":contrato"), d.CONTRATO.trimmed()},
                    {QStringLiteral(":cartao"), d.CARTAO.trimmed()},
                    {QStringLiteral(":usuario"), d.USUARIO.trimmed()},
                    {QStringLiteral(":sufixo"), d.SUFIXO.trimmed()},
                    {QStringLiteral(":modico"), d.MODICO.trimmed()}};
    // The five plain columns are always written; qtmodico, senha and cod_api are appended only
    // when given, so an empty or non-numeric input leaves the stored value as it was.
    QString sets = QStringLiteral("contrato = :contrato, cartao = :cartao, usuario = :usuario, sufixo = :sufixo, modico = :modico");
    bool qtOk = false;
    // Example: " 250 " trims to "250" and gives 250 with qtOk true; "" or "abc" gives qtOk false,
    // so qtmodico is left out of the SET list.
    const int qt = d.QTMODICO.trimmed().toInt(&qtOk);
    if (qtOk) {
        sets += QStringLiteral(", qtmodico = :qt");
        p.emplace_back(QStringLiteral(":qt"), qt);
    }
    if (!d.SENHA.isEmpty()) {
        sets += QStringLiteral(", senha = :senha");
        p.emplace_back(QStringLiteral(":senha"), selar(box, d.SENHA));
    }
    if (!d.COD_API.isEmpty()) {
        sets += QStringLiteral(", cod_api = :codapi");
        p.emplace_back(QStringLiteral(":codapi"), selar(box, d.COD_API));
    }
    // The insert of a bare row and the update share one transaction, so a new branch ends up with
    // exactly one filled row or none.
    db::Transaction tx(db);
    if (!db.exists(QStringLiteral("SELECT 1 FROM correios WHERE filial = :f"), {{QStringLiteral(":f"), filial}}))
        db.execute(QStringLiteral("INSERT INTO correios (filial) VALUES (:f)"), {{QStringLiteral(":f"), filial}});
    db.execute(QStringLiteral("UPDATE correios SET ") + sets + QStringLiteral(" WHERE filial = :f"), p);
    tx.commit();
}

void GravarTokenCorreios(core::AppContext& ctx, const QString& filial, const QString& kind, const QString& token,
                         const QDateTime& expiry) {
    // The kind is stored in cod_adm next to the token and its expiry; an empty token is stored as
    // NULL by selar.
    ctx.db().execute(QStringLiteral("UPDATE correios SET token = :t, dt_token = :d, cod_adm = :k WHERE filial = :f"),
                     {{QStringLiteral(":t"), selar(caixaSegredos(ctx), token)},
                      {QStringLiteral(":d"), expiry},
                      {QStringLiteral(":k"), kind},
                      {QStringLiteral(":f"), filial}});
}

void GravarFaixaModico(db::Connection& db, const QString& filial, const QString& ultimo, int restante) {
    // Runs no transaction of its own, so it commits with whatever transaction the caller holds on
    // this connection.
    db.execute(QStringLiteral("UPDATE correios SET modico = :m, qtmodico = :q WHERE filial = :f"),
               {{QStringLiteral(":m"), ultimo}, {QStringLiteral(":q"), restante}, {QStringLiteral(":f"), filial}});
}

QList<ServicoCorreios> ServicosDoContrato(db::Connection& db, const QString& contrato) {
    QList<ServicoCorreios> r;
    // Rows come ordered by service key, and every column is trimmed on read.
    db::Query q(db, QStringLiteral("SELECT contrato, servico, id, codigo, descricao FROM serv_correios "
                                   "WHERE contrato = :c ORDER BY servico"));
    q.bind(QStringLiteral(":c"), contrato).exec();
    while (q.next())
        r.append({q.str(QStringLiteral("contrato")).trimmed(), q.str(QStringLiteral("servico")).trimmed(),
                  q.str(QStringLiteral("id")).trimmed(), q.str(QStringLiteral("codigo")).trimmed(),
                  q.str(QStringLiteral("descricao")).trimmed()});
    return r;
}

void GravarServicoCorreios(db::Connection& db, const ServicoCorreios& s, const QString& oldServico) {
    // The insert below passes the range begin..end-1, which drops the last entry, so ":old" must
    // stay the last parameter here.
    const db::Params p = {{QStringLiteral(":c"), s.CONTRATO},     {QStringLiteral(":s"), s.SERVICO.trimmed()},
                          {QStringLiteral(":i"), s.ID},           {QStringLiteral(":cod"), s.CODIGO.trimmed()},
                          {QStringLiteral(":d"), s.DESCRICAO.trimmed()}, {QStringLiteral(":old"), oldServico}};
    db::Transaction tx(db);
    // With oldServico empty this is a plain insert; otherwise the row under the old key is deleted
    // first, which lets an edit change the service key itself.
    if (!oldServico.isEmpty())
        db.execute(QStringLiteral("DELETE FROM serv_correios WHERE contrato = :c AND servico = :old"),
                   {{QStringLiteral(":c"), s.CONTRATO}, {QStringLiteral(":old"), oldServico}});
    db.execute(QStringLiteral("INSERT INTO serv_correios (contrato, servico, id, codigo, descricao) VALUES (:c, :s, :i, :cod, :d)"),
               {p.begin(), p.end() - 1});
    tx.commit();
}

void ExcluirServicoCorreios(db::Connection& db, const QString& contrato, const QString& servico) {
    db.execute(QStringLiteral("DELETE FROM serv_correios WHERE contrato = :c AND servico = :s"),
               {{QStringLiteral(":c"), contrato}, {QStringLiteral(":s"), servico}});
}

QString CodigoServicoCorreios(db::Connection& db, const QString& contrato, const QString& servico) {
    // A missing row converts to an empty string, which callers read as "no such service".
    return db.scalar(QStringLiteral("SELECT codigo FROM serv_correios WHERE contrato = :c AND servico = :s"),
                     {{QStringLiteral(":c"), contrato}, {QStringLiteral(":s"), servico}})
        .toString()
        .trimmed();
}

// Returns the input unchanged unless it has 13 characters and positions 2 to 9 are all digits.
QString geraDV(const QString& code) {
    if (code.size() != 13) return code;
    static const int pesos[8] = {8, 6, 4, 2, 3, 5, 9, 7};
    int soma = 0;
    for (int i = 0; i < 8; ++i) {
        const QChar c = code.at(2 + i);
        if (!c.isDigit()) return code;
        // Example "AA12345678 BR": 1·8+2·6+3·4+4·2+5·3+6·5+7·9+8·7 = 204.
        soma += c.digitValue() * pesos[i];
    }
    const int resto = soma % 11;
    // 204 % 11 = 6 gives 11−6 = 5; remainder 0 maps to 5 and remainder 1 to 0, so the digit is
    // always 0 to 9.
    const int dv = resto == 0 ? 5 : resto == 1 ? 0 : 11 - resto;
    // left(10) keeps the prefix and the eight digits and right(2) keeps the country suffix, so
    // only the character at index 10 is replaced, giving "AA123456785BR".
    return code.left(10) + QString::number(dv) + code.right(2);
}

}  // namespace zc::shipping
