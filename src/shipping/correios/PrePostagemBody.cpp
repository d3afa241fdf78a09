/*
 * Turns a label row into the pre-posting request body. fromQuery fills the row from a query,
 * DestinatarioDaEtiqueta picks the recipient from the party or the delivery address, and ChaveNFe
 * reads the order's fiscal key. EtiquetaToJson joins those values with the branch's company as
 * sender. ObjetoJson keeps each object as a list of encoded pairs, so a nested object is finished
 * text before its parent takes it.
 */
#include "shipping/correios/PrePostagemBody.h"

#include "core/AppContext.h"
#include "core/TextRoutines.h"
#include "platform/db/Query.h"
#include "shipping/correios/CorreiosApi.h"
#include "shipping/correios/CorreiosContract.h"

namespace zc::shipping {

namespace {

// Symbols become blanks before the trim, so a symbol at either end leaves no blank behind.
QString limpo(const QString& s) { return core::SymbolsToSpaces(s).trimmed(); }

// Writes "key": value pairs in the order they are added.
class ObjetoJson {
public:
    // Values go through JsonTexto, so each one is a quoted, escaped JSON string; measures and
    // numbers are sent as strings too.
    ObjetoJson& texto(const char* key, const QString& value) { return par(key, JsonTexto(value)); }
    // The nested object is copied in as its finished text, so later additions to o do not reach
    // this parent.
    ObjetoJson& objeto(const char* key, const ObjetoJson& o) { return par(key, o.json()); }
    // Pairs are joined in insertion order: texto("a","x").texto("b","y") gives {"a": "x", "b":
    // "y"}; with no pairs the result is {}.
    QByteArray json() const { return "{" + m_pares.join(", ") + "}"; }

private:
    // Keys are encoded like values, and a key added twice is written twice.
    ObjetoJson& par(const char* key, const QByteArray& value) {
        m_pares.append(JsonTexto(QString::fromLatin1(key)) + ": " + value);
        return *this;
    }
    QByteArrayList m_pares;
};

}  // namespace

// Reads columns by name; text columns are trimmed, while numbers and the date are taken as the
// query returns them.
EtiquetaCorreios EtiquetaCorreios::fromQuery(const db::Query& q) {
    EtiquetaCorreios e;
    e.DTATUAL = q.date(QStringLiteral("dtatual"));
    e.NPED = q.toInt(QStringLiteral("nped"));
    e.NSITE = q.str(QStringLiteral("nsite")).trimmed();
    e.NF = q.toInt(QStringLiteral("nf"));
    e.NOME = q.str(QStringLiteral("nome")).trimmed();
    e.VLPED = q.money(QStringLiteral("vlped"));
    e.VENDEDOR = q.str(QStringLiteral("vendedor")).trimmed();
    e.ETIQUETA = q.str(QStringLiteral("etiqueta")).trimmed();
    e.PLP = q.str(QStringLiteral("plp")).trimmed();
    e.SERVICO = q.str(QStringLiteral("servico")).trimmed();
    e.TRANSP = q.str(QStringLiteral("transp")).trimmed();
    e.CLIFORN = q.str(QStringLiteral("cliforn")).trimmed();
    e.TIPO = q.str(QStringLiteral("tipo")).trimmed();
    e.FILIAL = q.str(QStringLiteral("filial")).trimmed();
    e.ENTREGA = q.toInt(QStringLiteral("entrega"));
    e.ST = q.toInt(QStringLiteral("st"));
    return e;
}

// An ENTREGA below 1 means the party's own address, found by code and type; otherwise it is the
// delivery row numbered ENTREGA. When that row is missing, the recipient comes back empty and
// uncleaned.
DestinatarioCorreios DestinatarioDaEtiqueta(db::Connection& db, const EtiquetaCorreios& e, bool cleanForApi) {
    DestinatarioCorreios d;
    if (e.ENTREGA < 1) {
        db::Query q(db, QStringLiteral("SELECT nome, endereco, num, complemento, bairro, cidade, estado, cep, telres "
                                       "FROM cliforn WHERE codigo = :c AND tipo = :t"));
        q.bind(QStringLiteral(":c"), e.CLIFORN).bind(QStringLiteral(":t"), e.TIPO).exec();
        if (!q.next()) return d;
        // The braces fill the fields in declaration order, so the nine columns must stay in the
        // order nome, logradouro, numero, complemento, bairro, cidade, uf, cep, telefone.
        d = {q.str(QStringLiteral("nome")).trimmed(),   q.str(QStringLiteral("endereco")).trimmed(),
             q.str(QStringLiteral("num")).trimmed(),    q.str(QStringLiteral("complemento")).trimmed(),
             q.str(QStringLiteral("bairro")).trimmed(), q.str(QStringLiteral("cidade")).trimmed(),
             q.str(QStringLiteral("estado")).trimmed(), q.str(QStringLiteral("cep")).trimmed(),
             q.str(QStringLiteral("telres")).trimmed()};
        // Only the party's number is cut to digits, so "12A" becomes "12"; a delivery number keeps
        // "12A".
        if (cleanForApi) d.numero = core::DigitsOnly(d.numero);
    } else {
        db::Query q(db, QStringLiteral("SELECT contatoe, ende, nume, comple, bairroe, cide, ufe, cepe, tele FROM entrega WHERE nreg = :n"));
        q.bind(QStringLiteral(":n"), e.ENTREGA).exec();
        if (!q.next()) return d;
        d = {q.str(QStringLiteral("contatoe")).trimmed(), q.str(QStringLiteral("ende")).trimmed(),
             q.str(QStringLiteral("nume")).trimmed(),     q.str(QStringLiteral("comple")).trimmed(),
             q.str(QStringLiteral("bairroe")).trimmed(),  q.str(QStringLiteral("cide")).trimmed(),
             q.str(QStringLiteral("ufe")).trimmed(),      q.str(QStringLiteral("cepe")).trimmed(),
             q.str(QStringLiteral("tele")).trimmed()};
    }
    // Complement, state and phone are never cleaned. The postal code keeps only its digits, so
    // "01310-100" becomes "01310100".
    if (cleanForApi) {
        d.nome = limpo(d.nome);
        d.logradouro = limpo(d.logradouro);
        d.bairro = limpo(d.bairro);
        d.cidade = limpo(d.cidade);
        d.cep = core::DigitsOnly(d.cep);
    }
    return d;
}

QString ChaveNFe(db::Connection& db, int nped) {
    db::Query q(db, QStringLiteral("SELECT xml FROM nfiscal WHERE nped = :n"));
    q.bind(QStringLiteral(":n"), nped).exec();
    if (!q.next()) return {};
    const QString xml = q.str(QStringLiteral("xml"));
    // A second fiscal record makes the key ambiguous, so the result is empty instead of the first
    // record's key.
    if (q.next()) return {};
    return xml.left(44);
}

QByteArray EtiquetaToJson(core::AppContext& ctx, const EtiquetaCorreios& e, const QString& contrato, const MedidasPacote& m) {
    db::Connection& db = ctx.db();
    db::Query emp(db, QStringLiteral("SELECT nome, cgc, cep, endereco, num, complemento, bairro, cidade, estado "
                                     "FROM empresa WHERE filial = :f"));
    // A row with no branch uses the session's branch. If no company row matches, every sender
    // field is empty.
    emp.bind(QStringLiteral(":f"), e.FILIAL.isEmpty() ? ctx.session().vFilial : e.FILIAL).exec();
    const bool temEmpresa = emp.next();
    auto campo = [&](const char* c) { return temEmpresa ? emp.str(QString::fromLatin1(c)).trimmed() : QString(); };

    ObjetoJson endRemetente;
    // Only the sender's postal code is cut to digits; the other sender texts are trimmed but keep
    // their symbols, unlike the recipient's.
    endRemetente.texto("cep", core::DigitsOnly(campo("cep")))
        .texto("logradouro", campo("endereco"))
        .texto("numero", campo("num"))
        .texto("complemento", campo("complemento"))
        .texto("bairro", campo("bairro"))
        .texto("cidade", campo("cidade"))
        .texto("uf", campo("estado"));
    ObjetoJson remetente;
    remetente.texto("nome", campo("nome")).texto("cpfCnpj", campo("cgc")).objeto("endereco", endRemetente);

    const DestinatarioCorreios d = DestinatarioDaEtiqueta(db, e, true);
    ObjetoJson endDest;
    endDest.texto("cep", d.cep)
        .texto("logradouro", d.logradouro)
        .texto("numero", d.numero)
        .texto("complemento", d.complemento)
        .texto("bairro", d.bairro)
        .texto("cidade", d.cidade)
        .texto("uf", d.uf);
    ObjetoJson destinatario;
    destinatario.texto("nome", d.nome).objeto("endereco", endDest);

    // Keys are written in this order. The note number is sent as text, "0" when the row has none,
    // and the key is empty when ChaveNFe finds no record or several.
    ObjetoJson corpo;
    corpo.objeto("remetente", remetente)
        .objeto("destinatario", destinatario)
        .texto("codigoServico", CodigoServicoCorreios(db, contrato, e.SERVICO))
        .texto("numeroNotaFiscal", QString::number(e.NF))
        .texto("chaveNFe", ChaveNFe(db, e.NPED))
        .texto("pesoInformado", m.peso)
        .texto("codigoFormatoObjetoInformado", QStringLiteral("2"))
        .texto("alturaInformada", m.altura)
        .texto("larguraInformada", m.largura)
        .texto("comprimentoInformado", m.comprimento)
        .texto("cienteObjetoNaoProibido", QStringLiteral("1"))
        .texto("solicitarColeta", QStringLiteral("N"));
    return corpo.json();
}

}  // namespace zc::shipping
