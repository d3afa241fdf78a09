/*
 * Attaches the authorised XML of a note the branch issued itself to an order. The file is read
 * first: it is refused when the emitter CNPJ differs from the branch's, or when the protocol key
 * or number is missing. The order's party kind then finds the cliforn rows by CNPJ or code, and
 * those rows are searched for an entry note already recorded with the same number and series.
 * Finally, the XML is copied into the NF-e folder. In one transaction, the recorded note is marked
 * authorised or a new nfiscal row is built from the order, and the order takes the note's number,
 * series and date.
 */
#include "invoicing/ImportacaoXmlSefaz.h"

#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/TextRoutines.h"
#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/xml/AccessKey.h"
#include "invoicing/ImportXml.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>

namespace zc::invoicing {

namespace {

QString TipoDaParte(const QString& tipoCF)
{
    // Maps the order's tipocf to the cliforn kind: "FF" gives "F", "FI" gives "X", and anything
    // else, even empty, gives "C".
    if (tipoCF == QLatin1String("FF")) return QStringLiteral("F");
    if (tipoCF == QLatin1String("FI")) return QStringLiteral("X");
    return QStringLiteral("C");
}

}  // namespace

std::optional<TNotaXmlSefaz> LerXmlSefaz(core::AppContext& ctx, const QString& arquivo, QString& erro)
{
    // Cleared first so that an empty erro with a value means success.
    erro.clear();
    TNotaXmlSefaz r;
    try {
        fiscal::nfe::TRIRiNFe nfe;
        fiscal::nfe::TNotasFiscais& notas = nfe.NotasFiscais();
        if (!notas.LoadFromFile(arquivo) || notas.Count() < 1) throw std::runtime_error("sem nota");
        const fiscal::xml::TNFe& n = notas.Items(0).NFe;
        r.emitCnpj = core::DigitsOnly(n.Emit.CNPJCPF);
        r.emitNome = n.Emit.xNome;
        // The session branch's CNPJ is reduced to digits so it compares with the emitter's digits,
        // whatever punctuation either is stored with.
        const QString empresa = core::DigitsOnly(ctx.db()
                                                     .scalar(QStringLiteral("SELECT cgc FROM empresa WHERE filial = :f"),
                                                             {{QStringLiteral(":f"), ctx.session().vFilial}})
                                                     .toString());
        if (r.emitCnpj != empresa) {
            erro = QStringLiteral("Nota emitida por: \r") + r.emitNome + QStringLiteral(" CNPJ ") + r.emitCnpj + QStringLiteral("\r")
                   + QStringLiteral("Não é possível importar notas de terceiros.");
            return std::nullopt;
        }
        // Only an authorised file is attached: a note without the authority's protocol is not one.
        r.chave = core::DigitsOnly(n.procNFe.chNFe);
        r.protocolo = n.procNFe.nProt.trimmed();
        // The key must pass the access-key check and the protocol number must be non-blank; either
        // failing refuses the file.
        if (!fiscal::xml::IsValidAccessKey(r.chave) || r.protocolo.isEmpty()) {
            erro = QStringLiteral("O arquivo não traz o protocolo de autorização da SEFAZ.");
            return std::nullopt;
        }
        // Only the first item's CFOP is kept, for the new note's codfiscal; a note without items
        // gives an empty CFOP.
        r.cfop = n.Det.Items().empty() ? QString() : n.Det.Items().front().Prod.CFOP;
        r.natOp = n.Ide.natOp;
        r.destCnpj = core::DigitsOnly(n.Dest.CNPJCPF);
        r.destNome = n.Dest.xNome;
        r.numero = n.Ide.nNF;
        // The series is unpadded text, e.g. 1 gives "1"; lookups also try the 3-digit form "001".
        r.serie = QString::number(n.Ide.serie);
        r.emissao = n.Ide.dEmi;
        const auto& t = n.Total.ICMSTot;
        r.total = t.vNF;
        r.vBC = t.vBC;
        r.vICMS = t.vICMS;
        r.vBCST = t.vBCST;
        r.vST = t.vST;
        r.vIPI = t.vIPI;
        r.vFrete = t.vFrete;
        r.vSeg = t.vSeg;
        r.vOutro = t.vOutro;
        return r;
    } catch (const std::exception&) {
        // Any exception while loading or reading the file ends here with this one message.
        erro = QStringLiteral("Não foi possível ler o arquivo XML da NFe: ") + arquivo;
        return std::nullopt;
    }
}

QList<TParteXmlSefaz> PartesXmlSefaz(core::AppContext& ctx, const QString& tipoCF, const QString& cnpj, const QString& codigo)
{
    QList<TParteXmlSefaz> out;
    const QString tipo = TipoDaParte(tipoCF);
    // Without a code the parties are searched by CNPJ and sorted by code; with a code only that
    // party is fetched. Both searches are restricted to the kind mapped from tipoCF.
    db::Query q(ctx.db(), codigo.isEmpty()
                              ? QStringLiteral("SELECT codigo, tipo, nome, cgc, estado FROM cliforn WHERE cgc IN (:c1, :c2) AND tipo = :t "
                                               "ORDER BY codigo")
                              : QStringLiteral("SELECT codigo, tipo, nome, cgc, estado FROM cliforn WHERE codigo = :k AND tipo = :t"));
    if (codigo.isEmpty()) {
        const QString d = core::DigitsOnly(cnpj);
        // A CNPJ with no digits returns no parties without querying, since both bound forms would
        // be empty.
        if (d.isEmpty()) return out;
        q.bind({{QStringLiteral(":c1"), d}, {QStringLiteral(":c2"), core::FormatCnpjCpf(d)}, {QStringLiteral(":t"), tipo}});
    } else {
        q.bind({{QStringLiteral(":k"), codigo}, {QStringLiteral(":t"), tipo}});
    }
    q.exec();
    // Code and state are trimmed so they can be compared and bound later; name and CNPJ are kept
    // as stored.
    while (q.next())
        out << TParteXmlSefaz{q.str(QStringLiteral("codigo")).trimmed(), q.str(QStringLiteral("tipo")), q.str(QStringLiteral("nome")),
                              q.str(QStringLiteral("cgc")), q.str(QStringLiteral("estado")).trimmed()};
    return out;
}

std::optional<TNotaRegistrada> NotaRegistradaXmlSefaz(core::AppContext& ctx, const TNotaXmlSefaz& n, const QList<TParteXmlSefaz>& partes)
{
    // Parties are tried in the order given, and the first one with an entry note ('NE') of this
    // number and series wins. Within that party, the row with the lowest nped is taken.
    for (const TParteXmlSefaz& p : partes) {
        db::Query q(ctx.db(), QStringLiteral("SELECT * FROM nfiscal WHERE nf = :n AND serie IN (:s1, :s2) AND tpnf = 'NE' AND cliforn = :c "
                                             "ORDER BY nped"));
        q.bind({{QStringLiteral(":n"), n.numero},
                {QStringLiteral(":s1"), n.serie},
                {QStringLiteral(":s2"), n.serie.rightJustified(3, QLatin1Char('0'))},
                {QStringLiteral(":c"), p.codigo}})
            .exec();
        // A party without such a note moves on to the next; none at all gives nullopt.
        if (!q.next()) continue;
        TNotaRegistrada r;
        r.nped = q.toInt(QStringLiteral("nped"));
        r.nf = q.toInt(QStringLiteral("nf"));
        r.statusnf = q.toInt(QStringLiteral("statusnf"));
        r.serie = q.str(QStringLiteral("serie"));
        r.es = q.str(QStringLiteral("es"));
        r.natop = q.str(QStringLiteral("natop"));
        r.tipocf = q.str(QStringLiteral("tipocf"));
        r.cliforn = q.str(QStringLiteral("cliforn")).trimmed();
        r.dtemissao = q.date(QStringLiteral("dtemissao"));
        r.vlcontabil = Money::fromVariant(q.value(QStringLiteral("vlcontabil")));
        return r;
    }
    return std::nullopt;
}

QString StatusNFXmlSefaz(int statusnf, const QString& es)
{
    // A cancelled note ("C" in es) reads as cancelled whatever its status; otherwise status 0 is
    // authorised and any other value is not.
    if (es == QLatin1String("C")) return QStringLiteral("cancelada");
    return statusnf == 0 ? QStringLiteral("autorizada") : QStringLiteral("não Autorizada");
}

QString PastaXmlSefaz(core::AppContext& ctx, const QString& chave)
{
    // Characters 3 to 6 of the access key are its year and month of issue, so a key whose digits
    // there are "yymm" goes to "<root>/20yymm".
    return PastaRaizNFe(ctx) + QStringLiteral("/20") + chave.mid(2, 4);
}

bool ImportarXmlSefaz(core::AppContext& ctx, const TNotaXmlSefaz& n, const QString& arquivo, int nped,
                      const std::optional<TNotaRegistrada>& registrada, QString& erro)
{
    erro.clear();
    db::Connection& db = ctx.db();
    db::Query c(db, QStringLiteral("SELECT * FROM ctr WHERE nped = :n"));
    c.bind(QStringLiteral(":n"), nped).exec();
    // The order must exist before the file is copied or anything is written.
    if (!c.next()) {
        erro = QStringLiteral("Pedido não encontrado: ") + QString::number(nped);
        return false;
    }
    // The file first: a note marked authorised must have its authorised XML beside it.
    const QString pasta = PastaXmlSefaz(ctx, n.chave);
    const QString destino = pasta + QLatin1Char('/') + n.chave + QStringLiteral("-nfe.xml");
    // When the file already sits at its destination, copying is skipped; otherwise the removal
    // below would delete the source itself.
    if (QFileInfo(arquivo).absoluteFilePath() != QFileInfo(destino).absoluteFilePath()) {
        // The existing copy is removed first because QFile::copy does not overwrite. Any failing
        // step stops before the database is touched.
        const bool copiou = QDir().mkpath(pasta) && (!QFile::exists(destino) || QFile::remove(destino)) && QFile::copy(arquivo, destino);
        if (!copiou) {
            erro = QStringLiteral("Erro ao gravar uma cópia do xml em ") + pasta;
            return false;
        }
    }
    db::Transaction tx(db);
    if (registrada) {
        // Only status, protocol and key change; the row is the registered note's own nped and nf,
        // which need not be the order passed in.
        db.execute(QStringLiteral("UPDATE nfiscal SET statusnf = 0, retorno_sefaz = :p, xml = :k WHERE nped = :n AND nf = :nf"),
                   {{QStringLiteral(":p"), n.protocolo}, {QStringLiteral(":k"), n.chave}, {QStringLiteral(":n"), registrada->nped},
                    {QStringLiteral(":nf"), registrada->nf}});
    } else {
        // A new note takes its party and kind from the order, and its state from the party's
        // cliforn row.
        const QString cliforn = c.str(QStringLiteral("cliforn")).trimmed();
        const QString tipo = c.str(QStringLiteral("tipo")).trimmed();
        const QString uf = db.scalar(QStringLiteral("SELECT estado FROM cliforn WHERE codigo = :c"), {{QStringLiteral(":c"), cliforn}})
                               .toString()
                               .trimmed();
        // The order supplies es, caixa, vlped as the accounting value, freight, insurance, extras,
        // carrier and notes. The file supplies identity, date, CFOP, operation nature (cut to 50
        // characters), tax totals, protocol and key. It is written as 'NE' with nossanf 1 and
        // statusnf 0, which StatusNFXmlSefaz reads as authorised.
        db.execute(
            QStringLiteral("INSERT INTO nfiscal (nped, es, dtemissao, dhemissao, caixa, serie, nf, tpnf, codfiscal, natop, tipocf, cliforn, "
                           "uf, vlcontabil, baseicms, impicms, baseicmsst, impicmsst, impipi, vlfrete, vlseg, vlacess, transp, fretecta, "
                           "obsnf, dtcad, filial, nossanf, statusnf, retorno_sefaz, xml) VALUES (:nped, :es, :dte, :dhe, :caixa, :serie, "
                           ":nf, 'NE', :cfop, :natop, :tipocf, :cliforn, :uf, :vl, :bc, :icms, :bcst, :st, :ipi, :frete, :seg, :acess, "
                           ":transp, :fretecta, :obsnf, :dtcad, :filial, 1, 0, :p, :k)"),
            {{QStringLiteral(":nped"), nped},
             {QStringLiteral(":es"), c.value(QStringLiteral("es"))},
             {QStringLiteral(":dte"), n.emissao.date()},
             {QStringLiteral(":dhe"), n.emissao},
             {QStringLiteral(":caixa"), c.value(QStringLiteral("caixa"))},
             {QStringLiteral(":serie"), n.serie},
             {QStringLiteral(":nf"), n.numero},
             {QStringLiteral(":cfop"), n.cfop},
             {QStringLiteral(":natop"), n.natOp.left(50)},
             {QStringLiteral(":tipocf"), tipo},
             {QStringLiteral(":cliforn"), cliforn},
             {QStringLiteral(":uf"), uf},
             {QStringLiteral(":vl"), c.value(QStringLiteral("vlped"))},
             // The order keeps no tax totals of its own: the authorised note's are the ones recorded.
             {QStringLiteral(":bc"), QVariant::fromValue(n.vBC)},
             {QStringLiteral(":icms"), QVariant::fromValue(n.vICMS)},
             {QStringLiteral(":bcst"), QVariant::fromValue(n.vBCST)},
             {QStringLiteral(":st"), QVariant::fromValue(n.vST)},
             {QStringLiteral(":ipi"), QVariant::fromValue(n.vIPI)},
             {QStringLiteral(":frete"), c.value(QStringLiteral("vlfrete"))},
             {QStringLiteral(":seg"), c.value(QStringLiteral("vlseg"))},
             {QStringLiteral(":acess"), c.value(QStringLiteral("vlacess"))},
             {QStringLiteral(":transp"), c.value(QStringLiteral("transp"))},
             {QStringLiteral(":fretecta"), c.value(QStringLiteral("fretecta"))},
             {QStringLiteral(":obsnf"), c.value(QStringLiteral("obsnf"))},
             {QStringLiteral(":dtcad"), ctx.clock().pegaDataHora()},
             {QStringLiteral(":filial"), ctx.session().vFilial},
             {QStringLiteral(":p"), n.protocolo},
             {QStringLiteral(":k"), n.chave}});
    }
    // In both branches the order takes the note's date, number and series inside the same
    // transaction, so the note and the order commit together.
    db.execute(QStringLiteral("UPDATE ctr SET dtped = :d, nf = :nf, serie = :s, tpnf = 'NE' WHERE nped = :n"),
               {{QStringLiteral(":d"), n.emissao.date()}, {QStringLiteral(":nf"), n.numero}, {QStringLiteral(":s"), n.serie},
                {QStringLiteral(":n"), nped}});
    tx.commit();
    return true;
}

}  // namespace zc::invoicing
