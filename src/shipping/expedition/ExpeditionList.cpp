/*
 * Loads orders for expedition and turns the ones the user marked into rows for label and list
 * output. FiltrarPedidos builds one order-plus-party query from a filter and returns each row as a
 * map keyed by lower-cased column names, with the marked flag taken from the imp column.
 * GeraMalaDir then walks the marked orders and fills LinhaMalaDir fields from school,
 * seller-and-instalment or address data, depending on the model name and the context. It emits one
 * row per box or one per order. LerRemetente and AchaCtRec supply the company and receivable data
 * those rows draw on.
 */
#include "shipping/expedition/ExpeditionList.h"

#include "core/CheckDigits.h"
#include "shipping/expedition/Carriers.h"
#include "core/LookupRows.h"
#include "core/PartyLookups.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/types/Money.h"

#include <QSqlRecord>

namespace zc::shipping {

namespace {

// Formats with Brazilian separators and two decimals, so 1234.5 becomes "1.234,50".
QString padraoValor(double v) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2);
}

QString nomePais(db::Connection& db, int codigo) {
    return db.scalar(QStringLiteral("SELECT nome FROM paises WHERE codigo = :c"), {{QStringLiteral(":c"), codigo}})
        .toString();
}

// Any model whose name begins with "Planilha" counts as a spreadsheet model.
bool comecaPlanilha(const QString& m) { return m.startsWith(QLatin1String("Planilha")); }

// Cuts every field to a fixed maximum length, for example ESTADO to 2 and CEP to 9, which fits
// "01310-100". Each row passes through this before it is returned.
void cortar(LinhaMalaDir& r) {
    const auto cut = [](QString& s, int n) { s = s.left(n); };
    cut(r.CODIGO, 8); cut(r.NOME, 70); cut(r.ENDERECO, 100); cut(r.BAIRRO, 70); cut(r.CIDADE, 50);
    cut(r.ESTADO, 2); cut(r.CEP, 9); cut(r.CONTATO, 20); cut(r.TEL, 15); cut(r.NF, 9); cut(r.CAIXA, 15);
    cut(r.ASSIN, 60); cut(r.PESO, 10); cut(r.CNPJ, 18); cut(r.RASTREAMENTO, 13); cut(r.PAIS, 30);
    cut(r.NUM, 20); cut(r.COMPL, 100); cut(r.EMAIL, 80);
}

}  // namespace

// Any party type other than supplier or branch, including the school type, maps to "C".
QString TipoLetra(TipoParte t) {
    switch (t) {
    case TipoParte::Fornec: return QStringLiteral("F");
    case TipoParte::Filial: return QStringLiteral("X");
    default: return QStringLiteral("C");
    }
}

// The filters take precedence in a fixed order: an order number, then a numeric invoice number,
// and otherwise a search by party and start date. The order's type must match the party letter in
// every case.
QList<PedidoExped> FiltrarPedidos(db::Connection& db, const FiltroExped& f) {
    const QString tipo = TipoLetra(f.tipo);
    QString sql = QStringLiteral(
        "SELECT ctr.nped, ctr.dtped, ctr.tpnf, ctr.nf, ctr.serie, ctr.transp, ctr.rastreamento, ctr.vendedor, "
        "ctr.vlped, ctr.qtcompl, ctr.entrega, ctr.peso, ctr.pliq, ctr.nsite, ctr.aluno, ctr.cliforn, ctr.especie, "
        "ctr.vlfrete, ctr.instituicao, ctr.imp, cf.codigo, cf.nome, cf.razsocial, cf.endereco, cf.num, "
        "cf.complemento, cf.bairro, cf.cidade, cf.estado, cf.cep, cf.pais, cf.cgc, cf.contato, cf.telres, "
        "cf.telcom, cf.cargo, cf.email "
        "FROM ctr INNER JOIN cliforn cf ON (ctr.cliforn = cf.codigo AND cf.tipo = :tipo)");
    db::Params p{{QStringLiteral(":tipo"), tipo}};
    bool ok = false;
    // ok is true only when the invoice text parses as an integer, so blank or non-numeric text
    // skips the invoice filter.
    const int nf = f.nf.trimmed().toInt(&ok);
    // When an order number is given, the invoice, party, date, branch and carrier filters are all
    // ignored. Non-numeric order text binds 0.
    if (!f.pedido.trimmed().isEmpty()) {
        sql += QStringLiteral(" WHERE (ctr.nped = :nped)");
        p.push_back({QStringLiteral(":nped"), f.pedido.trimmed().toInt()});
    } else if (ok) {
        sql += QStringLiteral(" WHERE (ctr.nf = :nf)");
        p.push_back({QStringLiteral(":nf"), nf});
    } else {
        if (!f.parte.trimmed().isEmpty()) {
            // For schools, the party code is matched against the order's institution instead of
            // its customer.
            sql += f.tipo == TipoParte::Escola ? QStringLiteral(" WHERE (ctr.instituicao = :parte)")
                                               : QStringLiteral(" WHERE (ctr.cliforn = :parte)");
            sql += QStringLiteral(" AND (ctr.dtped >= :inicio)");
            p.push_back({QStringLiteral(":parte"), f.parte.trimmed()});
        } else {
            sql += QStringLiteral(" WHERE (ctr.dtped >= :inicio)");
        }
        p.push_back({QStringLiteral(":inicio"), f.inicio});
        // These status and branch conditions apply only to the date-based search, never to a
        // lookup by order or invoice number.
        sql += QStringLiteral(" AND (ctr.es = 'S') AND (ctr.op <> '0') AND (ctr.bx IS NULL) AND (ctr.filial = :filial)");
        p.push_back({QStringLiteral(":filial"), f.filial});
        if (!f.transp.trimmed().isEmpty()) {
            sql += QStringLiteral(" AND (ctr.transp = :transp)");
            p.push_back({QStringLiteral(":transp"), f.transp.trimmed()});
        }
    }
    sql += QStringLiteral(" AND (ctr.tipo = :tipo2)");
    p.push_back({QStringLiteral(":tipo2"), tipo});
    switch (f.ordem) {
    case OrdemLista::Data: sql += QStringLiteral(" ORDER BY ctr.dtped, cf.nome, ctr.nped"); break;
    case OrdemLista::Nome: sql += QStringLiteral(" ORDER BY cf.nome, ctr.nped"); break;
    case OrdemLista::Cep: sql += QStringLiteral(" ORDER BY cf.cep, cf.nome, ctr.nped"); break;
    case OrdemLista::NFiscal: sql += QStringLiteral(" ORDER BY ctr.nf, ctr.nped"); break;
    }
    db::Query q(db, sql);
    q.bind(p).exec();
    QList<PedidoExped> out;
    while (q.next()) {
        PedidoExped o;
        const QSqlRecord rec = q.record();
        // Each column is stored under its lower-cased name, so the lookups by lower-case name
        // elsewhere match the columns.
        for (int i = 0; i < rec.count(); ++i) o.v.insert(rec.fieldName(i).toLower(), q.value(i));
        // Every order counts at least one box, so a zero or negative quantity becomes 1.
        if (o.qtcompl() <= 0) o.v[QStringLiteral("qtcompl")] = 1;
        // An order is pre-marked when its imp column is "S".
        o.marcado = o.str("imp") == QLatin1String("S");
        out.push_back(std::move(o));
    }
    return out;
}

// The parts are joined with single spaces even when some are empty.
QString Remetente::linhaEndereco() const { return endereco + QLatin1Char(' ') + num + QLatin1Char(' ') + complemento; }
// Produces "CEP  City - UF", with two spaces after the CEP.
QString Remetente::linhaCidade() const { return cep + QStringLiteral("  ") + cidade + QStringLiteral(" - ") + estado; }

// When no company row matches the branch, a Remetente with all fields empty is returned.
Remetente LerRemetente(db::Connection& db, const QString& filial) {
    Remetente r;
    db::Query q(db, QStringLiteral("SELECT nome, endereco, num, complemento, cep, cidade, estado, cgc, telres, "
                                   "ltimbre1, ltimbre2, ltimbre3 FROM empresa WHERE filial = :f"));
    q.bind(QStringLiteral(":f"), filial).exec();
    if (!q.next()) return r;
    r.nome = q.str(QStringLiteral("nome"));
    r.endereco = q.str(QStringLiteral("endereco"));
    r.num = q.str(QStringLiteral("num"));
    r.complemento = q.str(QStringLiteral("complemento"));
    r.cep = q.str(QStringLiteral("cep"));
    r.cidade = q.str(QStringLiteral("cidade"));
    r.estado = q.str(QStringLiteral("estado"));
    r.cgc = q.str(QStringLiteral("cgc"));
    r.telres = q.str(QStringLiteral("telres"));
    r.ltimbre1 = q.str(QStringLiteral("ltimbre1"));
    r.ltimbre2 = q.str(QStringLiteral("ltimbre2"));
    r.ltimbre3 = q.str(QStringLiteral("ltimbre3"));
    return r;
}

// Lists the models that get one row per order instead of one per box.
bool UmaLinhaPorPedido(const QString& m) {
    return comecaPlanilha(m) || m == QStringLiteral("Relatório Transportadora") || m == QLatin1String("Minuta de Entrega");
}

// Collects the party's open receivables of payment forms RR or BR, ordered by due date. The first
// three go into the first string, prefixed with "PAGAR: ", and the rest into the second. Five
// instalments give "PAGAR: " plus three "dd/MM/yyyy  1.234,50  " items, and two items in the
// second string. With none, both strings are empty.
std::pair<QString, QString> AchaCtRec(db::Connection& db, const QString& parte) {
    db::Query q(db, QStringLiteral("SELECT dtvencto, vlvencto FROM movfin WHERE cliforn = :c AND baixa = 'N' "
                                   "AND (fpg = 'RR' OR fpg = 'BR') ORDER BY dtvencto, nreg"));
    q.bind(QStringLiteral(":c"), parte).exec();
    QString primeiras, demais;
    int n = 0;
    while (q.next()) {
        const QString item = q.date(QStringLiteral("dtvencto")).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("  ") +
                             padraoValor(q.money(QStringLiteral("vlvencto")).toDouble()) + QStringLiteral("  ");
        if (n == 0) primeiras = QStringLiteral("PAGAR: ");
        if (n < 3) primeiras += item;
        else demais += item;
        ++n;
    }
    return {primeiras, demais};
}

// Joins CEP, city, state and country with two spaces each, trimming the city and country.
QString LinhaCep(const LinhaMalaDir& r) {
    return r.CEP + QStringLiteral("  ") + r.CIDADE.trimmed() + QStringLiteral("  ") + r.ESTADO + QStringLiteral("  ") +
           r.PAIS.trimmed();
}

// ultimaTransp may be null. When given, it ends up holding the carrier code of the last marked
// order that has one.
QList<LinhaMalaDir> GeraMalaDir(db::Connection& db, const QList<PedidoExped>& pedidos, const QString& modelo,
                                const ContextoMalaDir& ctx, QString* ultimaTransp) {
    QList<LinhaMalaDir> out;
    const bool umaPorPedido = UmaLinhaPorPedido(modelo);
    const bool planilha = comecaPlanilha(modelo);
    for (const PedidoExped& o : pedidos) {
        if (!o.marcado) continue;
        const int qt = qMax(1, o.qtcompl());
        const QString transp = o.str("transp").trimmed();
        // The carrier name is looked up once per order and shared by all of that order's box rows.
        const QString nomeTransp = transp.isEmpty() ? QString() : CarrierName(db, transp);
        if (!transp.isEmpty() && ultimaTransp) *ultimaTransp = transp;
        const int nf = o.v.value(QStringLiteral("nf")).toInt();
        const int nsite = o.v.value(QStringLiteral("nsite")).toInt();
        // Makes one row per box, numbered from 1. The break at the end of the loop cuts this to
        // one row for per-order models.
        for (int i = 1; i <= qt; ++i) {
            LinhaMalaDir r;
            r.pedido = o.nped();
            // School rows put the pupil's name and class in NOME and BAIRRO, the institution in
            // ENDERECO and the company's name in ASSIN. The site order number replaces the order
            // number when it is 1 or more.
            if (ctx.transpEscola) {
                if (auto s = core::OpenStudent(db, o.str("cliforn"), o.v.value(QStringLiteral("aluno")).toInt())) {
                    r.NOME = s->nome;
                    r.BAIRRO = s->serie;
                }
                r.ENDERECO = core::CustomerCompanyName(db, o.str("instituicao"));
                r.ASSIN = ctx.empresa.nome;
                if (nf > 0) r.NF = QString::number(nf);
                r.NPED = nsite >= 1 ? nsite : o.nped();
            } else if (modelo == QLatin1String("Pimaco A4262")) {
                r.ENDERECO = db.scalar(QStringLiteral("SELECT nome FROM vendedor WHERE codigo = :v"),
                                       {{QStringLiteral(":v"), o.str("vendedor")}})
                                 .toString();
                r.NOME = o.str("nome");
                r.CODIGO = o.str("codigo");
                r.PAIS = o.str("cargo");
                const auto [tres, resto] = AchaCtRec(db, o.str("codigo"));
                r.BAIRRO = tres;
                r.ASSIN = resto;
                r.CIDADE = ctx.empresa.nome + QStringLiteral("  Tel: ") + ctx.empresa.telres;
            } else {
                // The Argox models put the order number in CODIGO; every other model uses the
                // party code.
                r.CODIGO = modelo == QLatin1String("Argox OS214 Plus") || modelo == QLatin1String("Argox OS214 Plus - Escolar")
                               ? QString::number(o.nped())
                               : o.str("codigo");
                // The company name is used unless it is blank, in which case the party's name is
                // used.
                r.NOME = o.str("razsocial").trimmed().isEmpty() ? o.str("nome") : o.str("razsocial");
                QString rua, num, comp, bairro;
                const QVariant entrega = o.v.value(QStringLiteral("entrega"));
                std::optional<core::Delivery> d;
                // When the order names a delivery record that is found, its contact and address
                // replace the party's. The country stays empty when the delivery's country code is
                // 0.
                if (!entrega.isNull()) d = core::OpenDelivery(db, entrega.toInt());
                if (d) {
                    r.NOME = d->contatoe;
                    rua = d->ende; num = d->nume; comp = d->comple; bairro = d->bairroe;
                    r.CIDADE = d->cide; r.ESTADO = d->ufe; r.CEP = d->cepe;
                    if (d->paise != 0) r.PAIS = nomePais(db, d->paise);
                    if (modelo == QLatin1String("Planilha Lig Log")) r.EMAIL = o.str("email");
                } else {
                    rua = o.str("endereco"); num = o.str("num"); comp = o.str("complemento"); bairro = o.str("bairro");
                    r.CIDADE = o.str("cidade"); r.ESTADO = o.str("estado"); r.CEP = o.str("cep");
                    if (!o.v.value(QStringLiteral("pais")).isNull()) r.PAIS = nomePais(db, o.v.value(QStringLiteral("pais")).toInt());
                }
                // For this model, a non-blank complement moves from the street line to the front
                // of the district line, for example "Apto 12 - Centro".
                if (!comp.trimmed().isEmpty() && modelo == QLatin1String("Argox OS214TT")) {
                    r.ENDERECO = rua + QLatin1Char(' ') + num;
                    r.BAIRRO = comp + QStringLiteral(" - ") + bairro;
                } else {
                    r.ENDERECO = rua + QLatin1Char(' ') + num + QLatin1Char(' ') + comp;
                    r.BAIRRO = bairro;
                }
                // The spreadsheet "Planilha Lig Log" keeps street, number, complement and district
                // apart, overriding the joined lines above.
                if (modelo == QLatin1String("Planilha Lig Log")) {
                    r.ENDERECO = rua;
                    r.NUM = num;
                    r.COMPL = comp;
                    r.BAIRRO = bairro;
                }
                r.CONTATO = o.str("contato");
                // Supplier and branch rows use the business phone; all others use the residential
                // one.
                r.TEL = ctx.tipo == TipoParte::Fornec || ctx.tipo == TipoParte::Filial ? o.str("telcom") : o.str("telres");
                r.VALOR = Money::fromVariant(o.v.value(QStringLiteral("vlped"))).toDouble();
                // The weight falls back to pliq when peso is null.
                r.PESO = o.v.value(QStringLiteral("peso")).isNull() ? o.str("pliq") : o.str("peso");
                // A per-order row shows the total box count. When the order has an invoice and
                // exactly one fiscal document, PAIS is replaced by that document's issue date.
                if (umaPorPedido) {
                    r.CAIXA = QString::number(qt);
                    if (nf > 0) {
                        db::Query q(db, QStringLiteral("SELECT dtemissao FROM nfiscal WHERE nped = :n"));
                        q.bind(QStringLiteral(":n"), o.nped()).exec();
                        QList<QDate> datas;
                        while (q.next()) datas.push_back(q.date(QStringLiteral("dtemissao")));
                        if (datas.size() == 1) r.PAIS = datas.first().toString(QStringLiteral("dd/MM/yyyy"));
                    }
                } else {
                    // Per-box rows are labelled by position, so the second of three boxes reads
                    // "Caixa 2/3".
                    r.CAIXA = QStringLiteral("Caixa %1/%2").arg(i).arg(qt);
                }
                if (nf > 0) r.NF = QString::number(nf);
                r.ASSIN = nomeTransp;
                // Spreadsheet models show the site order number when it is positive; all other
                // models show the order number.
                r.NPED = planilha && nsite > 0 ? nsite : o.nped();
                r.CNPJ = core::PunctuateCnpjCpf(o.str("cgc"));
                r.RASTREAMENTO = o.str("rastreamento");
            }
            // Each row is cut to the field lengths before it is added.
            cortar(r);
            out.push_back(std::move(r));
            if (umaPorPedido) break;
        }
    }
    return out;
}

}  // namespace zc::shipping
