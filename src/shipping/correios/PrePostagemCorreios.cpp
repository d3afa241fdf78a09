/*
 * Runs the pre-posting over the branch's marked label rows. BtnObterClick groups the rows without
 * an object code by service. Registered-letter rows take consecutive codes from the branch's
 * range; every other row has its parcel built by ChecaDimensoes and posted by ObterEtiqueta.
 * ChecaDimensoes relies on ObterDimensoes, which completes a product's missing measures from the
 * book's format or through pedirDimensoes and saves them. Token failures are kept in m_erroToken
 * during a run and handed back once in the result.
 */
#include "shipping/correios/PrePostagemCorreios.h"

#include "core/AppContext.h"
#include "core/ProductDataRoutines.h"
#include "core/TextRoutines.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shipping/correios/CorreiosApi.h"
#include "shipping/correios/CorreiosContract.h"
#include "shipping/correios/CorreiosLabels.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace zc::shipping {

namespace {

// Uses a dot as the decimal separator, as MedidasPacote requires.
QString decimal(double v) { return core::FloatToStrDot(v); }

}  // namespace

// All four values must be strictly positive; a zero or negative value in any one of them counts as
// missing.
bool TemDimensoes(double peso, double lombada, double largura, double altura) {
    return peso > 0 && lombada > 0 && largura > 0 && altura > 0;
}

PrePostagemCorreios::PrePostagemCorreios(core::AppContext& ctx, CorreiosApi& api, const QString& filial)
    : m_ctx(ctx), m_api(api), m_filial(filial) {}

// Returns true at once when all four measures are already set. It returns false when the book row
// is missing, or when measures are still missing and pedirDimensoes is unset or cancelled.
bool PrePostagemCorreios::ObterDimensoes(ProdutoMedidas& p, const QString& publisher) {
    if (TemDimensoes(p.peso, p.lombada, p.largura, p.altura)) return true;
    db::Connection& db = m_ctx.db();
    db::Query lv(db, QStringLiteral("SELECT formato, binding, qtpag, peso, title, isbn1 FROM livros WHERE nbook = :n"));
    lv.bind(QStringLiteral(":n"), p.nbook).exec();
    if (!lv.next()) return false;
    // Every book value is read before finish releases the query, and only then does the same
    // connection run the lv_mp statements.
    const QString formato = lv.str(QStringLiteral("formato")), binding = lv.str(QStringLiteral("binding")).trimmed();
    const int paginas = lv.toInt(QStringLiteral("qtpag"));
    p.titulo = lv.str(QStringLiteral("title")).trimmed();
    p.isbn = lv.str(QStringLiteral("isbn1")).trimmed();
    lv.finish();
    // Each product gets an lv_mp row before any measure is written, so the later UPDATEs always
    // find a row; the ISBN is cut to 13 characters.
    if (!db.exists(QStringLiteral("SELECT 1 FROM lv_mp WHERE nbook = :n"), {{QStringLiteral(":n"), p.nbook}}))
        db.execute(QStringLiteral("INSERT INTO lv_mp (nbook, isbn, publisher) VALUES (:n, :i, :p)"),
                   {{QStringLiteral(":n"), p.nbook}, {QStringLiteral(":i"), p.isbn.left(13)}, {QStringLiteral(":p"), publisher}});
    // The estimate from format, binding and page count runs only when height or width is zero. A
    // non-positive estimate keeps the current value. The result is saved at once, outside any
    // transaction, even if a measure is still missing afterwards.
    if (p.altura == 0 || p.largura == 0) {
        const core::Dimensions d = core::ParseDimensions(formato, binding, paginas, p.peso);
        if (d.height > 0) p.altura = d.height;
        if (d.width > 0) p.largura = d.width;
        if (d.thickness > 0) p.lombada = d.thickness;
        db.execute(QStringLiteral("UPDATE lv_mp SET altura = :a, largura = :l, lombada = :b WHERE nbook = :n"),
                   {{QStringLiteral(":a"), p.altura}, {QStringLiteral(":l"), p.largura}, {QStringLiteral(":b"), p.lombada},
                    {QStringLiteral(":n"), p.nbook}});
    }
    if (TemDimensoes(p.peso, p.lombada, p.largura, p.altura)) return true;
    if (!pedirDimensoes || !pedirDimensoes(p)) return false;
    // The user's measures and weight are saved together: lv_mp and livros change in one
    // transaction.
    db::Transaction tx(db);
    db.execute(QStringLiteral("UPDATE lv_mp SET altura = :a, largura = :l, lombada = :b WHERE nbook = :n"),
               {{QStringLiteral(":a"), p.altura}, {QStringLiteral(":l"), p.largura}, {QStringLiteral(":b"), p.lombada},
                {QStringLiteral(":n"), p.nbook}});
    db.execute(QStringLiteral("UPDATE livros SET peso = :p WHERE nbook = :n"), {{QStringLiteral(":p"), p.peso}, {QStringLiteral(":n"), p.nbook}});
    tx.commit();
    return true;
}

bool PrePostagemCorreios::ChecaDimensoes(int nped, MedidasPacote* medidas, QString* erroProdutos) {
    erroProdutos->clear();
    db::Query q(m_ctx.db(), QStringLiteral("SELECT mov.nbook, lv.isbn1, lv.publisher, lv.peso, mp.altura, mp.largura, mp.lombada "
                                           "FROM (movcli mov INNER JOIN livros lv ON mov.nbook = lv.nbook) "
                                           "LEFT JOIN lv_mp mp ON mov.nbook = mp.nbook WHERE mov.nped = :n ORDER BY mov.nreg"));
    q.bind(QStringLiteral(":n"), nped).exec();
    struct Item {
        ProdutoMedidas p;
        QString publisher;
    };
    QList<Item> itens;
    // All lines are read and the query finished before ObterDimensoes runs its own statements on
    // the connection.
    while (q.next()) {
        Item i;
        i.p.nbook = q.str(QStringLiteral("nbook")).trimmed();
        i.p.isbn = q.str(QStringLiteral("isbn1")).trimmed();
        i.p.peso = q.toDouble(QStringLiteral("peso"));
        i.p.altura = q.toDouble(QStringLiteral("altura"));
        i.p.largura = q.toDouble(QStringLiteral("largura"));
        i.p.lombada = q.toDouble(QStringLiteral("lombada"));
        i.publisher = q.str(QStringLiteral("publisher")).trimmed();
        itens.append(i);
    }
    q.finish();
    double altura = 0, largura = 0, lombada = 0, peso = 0;
    // Every product is checked even after one fails, so erroProdutos lists each product that lacks
    // measures, one per line ending in '\r'.
    for (Item& i : itens) {
        if (!ObterDimensoes(i.p, i.publisher)) {
            *erroProdutos += QStringLiteral("Produto ") + i.p.nbook + QStringLiteral(" sem peso ou dimensões") + QLatin1Char('\r');
            continue;
        }
        // Products are treated as stacked. The box is as tall and as wide as the largest product,
        // its length is the sum of the thicknesses, and the weights add up.
        altura = std::max(altura, i.p.altura);
        largura = std::max(largura, i.p.largura);
        lombada += i.p.lombada;
        peso += i.p.peso;
    }
    if (!erroProdutos->isEmpty()) return false;
    // Adds 1 cm to each side and 20 g for packing. For example, products of 23x16x2 cm at 400 g
    // and 21x14x3 cm at 300 g give 24, 17, 6 and 720.
    medidas->altura = decimal(altura + 1);
    medidas->largura = decimal(largura + 1);
    medidas->comprimento = decimal(lombada + 1);
    medidas->peso = decimal(peso + 20);
    return true;
}

bool PrePostagemCorreios::ObterEtiqueta(const EtiquetaCorreios& e, const MedidasPacote& m, ObjetoPostal* objeto) {
    // A card token is requested for every row. On failure the API's error is kept, and no body is
    // built or sent.
    if (!m_api.Autoriza_Correios(kTokenCartao)) {
        m_erroToken = m_api.lastError();
        return false;
    }
    const QByteArray corpo = EtiquetaToJson(m_ctx, e, m_api.contrato().CONTRATO, m);
    // A copy of the last body per recipient, for support; the name is reduced to a safe file name.
    const DestinatarioCorreios d = DestinatarioDaEtiqueta(m_ctx.db(), e, true);
    QSaveFile f(QDir(m_ctx.session().Dirdados).filePath(QStringLiteral("Etiq_") + core::SafeFileName(d.nome) + QStringLiteral(".txt")));
    // If the copy cannot be written, the posting still goes ahead; QSaveFile replaces the old copy
    // only on commit.
    if (f.open(QIODevice::WriteOnly)) {
        f.write(corpo);
        f.commit();
    }
    return m_api.PrePostagem(corpo, objeto);
}

PrePostagemCorreios::Resultado PrePostagemCorreios::BtnObterClick(const QDate& inicio) {
    Resultado r;
    m_erroToken.clear();
    db::Connection& db = m_ctx.db();
    const QString contrato = m_api.contrato().CONTRATO;
    // Marked rows without an object code, by service; a row that has its code is never posted twice.
    db::Query g(db, QStringLiteral("SELECT servico, COUNT(*) AS qtde FROM etiquetas WHERE dtatual >= :ini AND st = 1 "
                                   "AND (etiqueta IS NULL OR etiqueta = '') "
                                   "AND servico IN (SELECT servico FROM serv_correios WHERE contrato = :c) "
                                   "AND filial = :f GROUP BY servico ORDER BY servico"));
    // Only this branch's rows count, with ST 1 (Marcada) and dated from inicio on, inicio
    // included.
    g.bind(QStringLiteral(":ini"), inicio).bind(QStringLiteral(":c"), contrato).bind(QStringLiteral(":f"), m_filial).exec();
    QStringList servicos;
    while (g.next()) servicos << g.str(QStringLiteral("servico")).trimmed();
    g.finish();

    for (const QString& servico : servicos) {
        db::Query q(db, QStringLiteral("SELECT * FROM etiquetas WHERE dtatual >= :ini AND st = 1 "
                                       "AND (etiqueta IS NULL OR etiqueta = '') AND servico = :s AND filial = :f ORDER BY nped"));
        q.bind(QStringLiteral(":ini"), inicio).bind(QStringLiteral(":s"), servico).bind(QStringLiteral(":f"), m_filial).exec();
        QList<EtiquetaCorreios> linhas;
        while (q.next()) linhas.append(EtiquetaCorreios::fromQuery(q));
        q.finish();

        // Registered-letter rows need no measures and no API call; their codes continue from the
        // last number stored in the contract.
        if (servico == kServicoModico) {
            const auto c = LerContratoCorreios(m_ctx, m_filial);
            const QString ultimo = c ? c->MODICO : QString();
            if (ultimo.isEmpty()) {
                r.errosServico << QStringLiteral("Serviço Registro Módico não configurado no sistema");
                continue;
            }
            // The last code is split into a two-character prefix and the eight digits after it.
            // For example, "XX00001234" with three rows, taken in nped order, gives "XX00001235
            // BR", "XX00001236 BR" and "XX00001237 BR", each passed through geraDV.
            const QString prefixo = ultimo.left(2);
            qint64 numero = ultimo.mid(2, 8).toLongLong();
            QString codigo;
            db::Transaction tx(db);
            for (const EtiquetaCorreios& e : linhas) {
                ++numero;
                codigo = geraDV(prefixo + core::ZeroPadLeft(QString::number(numero), 8) + QStringLiteral(" BR"));
                // The code is written by order number, and the row's ST is left unchanged.
                db.execute(QStringLiteral("UPDATE etiquetas SET etiqueta = :e WHERE nped = :n"),
                           {{QStringLiteral(":e"), codigo}, {QStringLiteral(":n"), e.NPED}});
            }
            // The last code given and the range's remaining count, less the rows just numbered,
            // are saved in the same transaction as the codes, so either all are kept or none are.
            GravarFaixaModico(db, m_filial, codigo, c->QTMODICO - int(linhas.size()));
            tx.commit();
            continue;
        }
        // A service with no code under this contract is skipped with a message, and its rows are
        // left untouched.
        if (CodigoServicoCorreios(db, contrato, servico).isEmpty()) {
            r.errosServico << QStringLiteral("Serviço ") + servico + QStringLiteral("não configurado no sistema");
            continue;
        }
        for (const EtiquetaCorreios& e : linhas) {
            const QString cabeca = QStringLiteral("Nota Fiscal ") + QString::number(e.NF) + QStringLiteral(" - ") + e.NOME + QLatin1Char('\r');
            MedidasPacote m;
            QString erroProdutos;
            // A row whose products lack measures is marked Erro (3) and is not sent.
            if (!ChecaDimensoes(e.NPED, &m, &erroProdutos)) {
                MudarStatusEtiqueta(db, e.NPED, int(StEtiqueta::Erro));
                r.erros += cabeca + erroProdutos + QLatin1Char('\r');
                continue;
            }
            ObjetoPostal o;
            if (ObterEtiqueta(e, m, &o)) {
                // On success the pre-posting id goes to plp (up to 30 characters), the object code
                // to etiqueta (up to 20), and ST becomes Feita (2), so the next run no longer
                // selects the row.
                db.execute(QStringLiteral("UPDATE etiquetas SET plp = :p, etiqueta = :e, st = 2 WHERE nped = :n"),
                           {{QStringLiteral(":p"), o.id.left(30)}, {QStringLiteral(":e"), o.codigoObjeto.left(20)},
                            {QStringLiteral(":n"), e.NPED}});
            } else {
                MudarStatusEtiqueta(db, e.NPED, int(StEtiqueta::Erro));
                r.erros += cabeca + QStringLiteral("Erro ao fazer pré-postagem") + QLatin1Char('\r');
            }
        }
    }
    // Only the run's last token failure is reported, because each failure overwrites m_erroToken.
    r.erroToken = m_erroToken;
    return r;
}

}  // namespace zc::shipping
