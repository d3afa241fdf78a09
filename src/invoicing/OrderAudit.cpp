/*
 * Checks one order against its fiscal note, fixes small differences in the database, and collects
 * what it found as lines of text. Auditar clears both lists, loads the order and its note into an
 * Estado, and checks that they exist. The remaining checks run only if no critical finding was
 * recorded by then. VerificaCabecalho runs before VerificaValores and VerificaItens because it can
 * change the note's header fields in memory, and those fields pick the item rows the later queries
 * read. TAuditoriaSPED runs one TAuditoriaPedido per order and appends each order's lines to its
 * own lists.
 */
#include "invoicing/OrderAudit.h"

#include "core/AppContext.h"
#include "core/Interaction.h"
#include "core/OperationCodes.h"
#include "orders/StoredOrderLoader.h"
#include "platform/db/Query.h"
#include "platform/types/Money.h"

#include <QFile>
#include <QSqlRecord>
#include <QVariantMap>

#include <optional>

namespace zc::invoicing {

// Holds one audit's data: the ctr row, and the nfiscal row when CTR.NF is filled in. Keys are
// lower-case field names.
struct TAuditoriaPedido::Estado {
    QVariantMap ctr;
    std::optional<QVariantMap> nota;
    QString s(const QVariantMap& m, const char* c) const { return m.value(QString::fromLatin1(c)).toString().trimmed(); }
    // A null NF and an NF of 0 both count as an order without a note.
    bool nfPreenchida() const { return !ctr.value(QStringLiteral("nf")).isNull() && ctr.value(QStringLiteral("nf")).toInt() != 0; }
    // Is false when there is no note. When the note's natop starts with "999", the header and
    // value checks are skipped.
    bool estorno() const { return nota && s(*nota, "natop").startsWith(QLatin1String("999")); }
};

namespace {

// Field names are lower-cased, so lookups such as "nf" or "tpnf" match whatever case the database
// returns.
QVariantMap linha(db::Query& q) {
    QVariantMap m;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i) m.insert(r.fieldName(i).toLower(), q.value(i));
    return m;
}

// Reads only the first row. A query with no rows gives nullopt.
std::optional<QVariantMap> umaLinha(db::Connection& db, const QString& sql, const db::Params& p) {
    db::Query q(db, sql);
    q.bind(p).exec();
    if (!q.next()) return std::nullopt;
    return linha(q);
}

}  // namespace

TAuditoriaPedido::TAuditoriaPedido(core::AppContext& ctx, core::Interaction* ui) : m_ctx(ctx), m_ui(ui) {}

// Without the permission, the same text goes to the critical list and nothing is written. Callers
// use the return value to decide whether to make the update.
bool TAuditoriaPedido::ajuste(const QString& texto) {
    if (!fPermissaoAlteracao) {
        critico(texto);
        return false;
    }
    fAjustes.Adiciona(fTextoPedido + texto);
    return true;
}

void TAuditoriaPedido::Auditar(int cNPED, bool cExibeMensagem, bool cPermissaoAlteracao) {
    fNPED = cNPED;
    fExibeMensagem = cExibeMensagem;
    fPermissaoAlteracao = cPermissaoAlteracao;
    // When a message box is shown, its title line already carries the order number. Otherwise each
    // line names its own order, because TAuditoriaSPED merges the lines of many orders.
    fTextoPedido = cExibeMensagem ? QStringLiteral("Pedido ") : QStringLiteral("Pedido ") + QString::number(cNPED) + QLatin1Char(' ');
    Estado e;
    VerificaExistencia(e);
    // A missing order, note, NF-e key or item row stops the audit here.
    if (fErrosCriticos.Quantidade() == 0) {
        // The header first, so the values are summed over the note as corrected.
        VerificaCabecalho(e);
        VerificaValores(e);
        VerificaItens(e);
    }
    if (fExibeMensagem && m_ui && (fAjustes.Quantidade() > 0 || fErrosCriticos.Quantidade() > 0))
        m_ui->inform(QStringLiteral("Auditoria de pedido"),
                     QStringLiteral("Ocorrências do pedido ") + QString::number(fNPED) + QStringLiteral("\r") + fAjustes.Texto() + QStringLiteral("\r") +
                         fErrosCriticos.Texto(),
                     core::Interaction::Icon::Error);
}

namespace {

// The item rows of the note: those of the orders that carry its number, series, type, party,
// direction and branch.
QString itensDaNota(const QString& tabela, const QString& campos) {
    // The series is matched after COALESCE and TRIM, so a null series and an empty one both match
    // the trimmed empty string from paramsDaNota.
    return QStringLiteral("SELECT %1 FROM %2 mov INNER JOIN ctr ON mov.nped = ctr.nped WHERE ctr.nf = :nf AND COALESCE(TRIM(ctr.serie), '') = :serie "
                          "AND ctr.tpnf = :tpnf AND ctr.cliforn = :cliforn AND ctr.es = :es AND ctr.filial = :filial")
        .arg(campos, tabela);
}

// All values are taken from the note as held in memory, so header fields corrected by
// VerificaCabecalho are used.
db::Params paramsDaNota(const QVariantMap& nota, const QString& es) {
    auto s = [&](const char* c) { return nota.value(QString::fromLatin1(c)).toString().trimmed(); };
    return {{QStringLiteral(":nf"), nota.value(QStringLiteral("nf"))}, {QStringLiteral(":serie"), s("serie")}, {QStringLiteral(":tpnf"), s("tpnf")},
            {QStringLiteral(":cliforn"), s("cliforn")},                {QStringLiteral(":es"), es},            {QStringLiteral(":filial"), s("filial")}};
}

}  // namespace

void TAuditoriaPedido::VerificaExistencia(Estado& e) {
    // Clears both lists, so the findings of a previous Auditar call on the same object do not
    // carry over.
    fErrosCriticos.Limpa();
    fAjustes.Limpa();
    db::Connection& db = m_ctx.db();
    const std::optional<QVariantMap> ctr = umaLinha(db, QStringLiteral("SELECT * FROM ctr WHERE nped = :n"), {{QStringLiteral(":n"), fNPED}});
    if (!ctr) {
        critico(QStringLiteral(" inexistente."));
        return;
    }
    e.ctr = *ctr;
    if (e.nfPreenchida()) {
        e.nota = umaLinha(db, QStringLiteral("SELECT * FROM nfiscal WHERE nped = :n"), {{QStringLiteral(":n"), fNPED}});
        if (!e.nota) critico(QStringLiteral(" com o campo CTR.NF preenchido, mas sem registro correspondente na tabela NFISCAL."));
        else if (e.s(*e.nota, "tpnf") == QLatin1String("NE") && e.s(*e.nota, "xml").isEmpty())
            critico(QStringLiteral(" faltando Chave da Nota Fiscal Eletrônica"));
    }
    // The item table depends on CTR.TIPO. It is stored in a field so the later checks query the
    // same table.
    fTabelaMOV = core::ItemTableOfPartyType(e.s(e.ctr, "tipo"));
    // The order's own rows: a note whose header differs from the order's is corrected further on,
    // it does not make the order empty.
    if (!db.exists(QStringLiteral("SELECT 1 FROM %1 WHERE nped = :n").arg(fTabelaMOV), {{QStringLiteral(":n"), fNPED}}))
        critico(QStringLiteral(" sem ítens."));
}

void TAuditoriaPedido::VerificaValores(Estado& e) {
    // Takes the direction from the note, not from the order.
    if (!e.nota || e.estorno()) return;
    db::Connection& db = m_ctx.db();
    const db::Params p = paramsDaNota(*e.nota, e.s(*e.nota, "es"));
    const QString t = fTabelaMOV;
    {
        db::Query q(db, itensDaNota(t, QStringLiteral("SUM(mov.vlvenda) AS vlvenda, SUM(mov.vfrete) AS vlfrete, SUM(mov.vst) AS vlst, "
                                                      "SUM(mov.vipi) AS vlipi, SUM(mov.vseg) AS vlseg, SUM(mov.voutro) AS vloutro")));
        q.bind(p).exec();
        q.next();
        Money total;
        // Adds six columns of the note's item rows. A SUM with no rows is read as whatever q.money
        // gives for null.
        for (const char* c : {"vlvenda", "vlfrete", "vlst", "vlipi", "vlseg", "vloutro"}) total += q.money(QString::fromLatin1(c));
        const Money d = Money::fromVariant(e.nota->value(QStringLiteral("vlcontabil"))) - total;
        const Money ad = d < Money() ? -d : d;
        // A difference of Money::fromUnits(1) or more is critical. Any smaller non-zero difference
        // is a rounding adjustment that writes the item sum over VLCONTABIL. Because of the &&
        // short-circuit, ajuste is called only when the difference is non-zero.
        if (ad >= Money::fromUnits(1)) {
            critico(QStringLiteral(" com grande diferença entre valores (NFISCAL.VLCONTABIL <> SOMA(") + t + QStringLiteral(".VLVENDA)+") + t +
                    QStringLiteral(".VFRETE)."));
        } else if (ad > Money() &&
                   ajuste(QStringLiteral(" com diferença no arredondamento (NFISCAL.VLCONTABIL <> SOMA(") + t + QStringLiteral(".VLVENDA)).")))
            db.execute(QStringLiteral("UPDATE nfiscal SET vlcontabil = :v WHERE nped = :n"), {{QStringLiteral(":v"), total.toDouble()}, {QStringLiteral(":n"), fNPED}});
    }
    // Flags a row with a negative value, or one whose value exceeds qtde × prunit by more than
    // 0.1. For example, 3 × 10.00 with vlvenda 30.20 is flagged.
    if (db.exists(itensDaNota(t, QStringLiteral("mov.nreg")) + QStringLiteral(" AND (mov.vlvenda < 0 OR (mov.vlvenda - (mov.qtde * mov.prunit)) > 0.1)"), p))
        critico(QStringLiteral(" com valores negativos"));
    // Entry lines whose unit price kept the list price although a discount was given. Only with the
    // permission to change data; a line without quantity keeps its price.
    if (e.s(*e.nota, "es") == QLatin1String("E") && fPermissaoAlteracao) {
        const QVariant nped = e.nota->value(QStringLiteral("nped"));
        // Works only on the note's own order, not on every order that carries the note. The qtde
        // <> 0 condition in the UPDATE avoids dividing by zero.
        if (db.exists(QStringLiteral("SELECT 1 FROM %1 WHERE nped = :n AND prlista = prunit AND desconto > 0").arg(t), {{QStringLiteral(":n"), nped}}))
            db.execute(QStringLiteral("UPDATE %1 SET prunit = vlvenda / qtde WHERE nped = :n AND prlista = prunit AND desconto > 0 AND qtde <> 0").arg(t),
                       {{QStringLiteral(":n"), nped}});
    }
}

void TAuditoriaPedido::VerificaCabecalho(Estado& e) {
    if (!e.nota || !e.nfPreenchida() || e.estorno()) return;
    QStringList mudar;
    for (const char* campo : {"nf", "filial", "tpnf", "es", "serie", "cliforn"}) {
        const QString c = QString::fromLatin1(campo);
        // Compares trimmed text, so " 1" and "1" count as equal.
        const QString doPedido = e.ctr.value(c).toString().trimmed(), daNota = e.nota->value(c).toString().trimmed();
        if (doPedido == daNota) continue;
        if (ajuste(QStringLiteral(" com diferença entre os dados do pedido e da nota (CTR.%1 <> NFISCAL.%1))").arg(c.toUpper()))) {
            mudar << c;
            // Copies the order's value into the in-memory note, so the later item queries use the
            // corrected header.
            e.nota->insert(c, e.ctr.value(c));
        }
    }
    if (mudar.isEmpty()) return;
    QStringList sets;
    db::Params p{{QStringLiteral(":n"), fNPED}};
    for (const QString& c : mudar) {
        sets << c + QStringLiteral(" = :") + c;
        p.emplace_back(QLatin1Char(':') + c, e.ctr.value(c));
    }
    // Writes only the fields that were accepted, all in one UPDATE keyed by the order number.
    m_ctx.db().execute(QStringLiteral("UPDATE nfiscal SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE nped = :n"), p);
}

// Unlike the other checks, this one also runs for notes whose natop starts with "999".
void TAuditoriaPedido::VerificaItens(Estado& e) {
    if (!e.nota || !e.nfPreenchida()) return;
    const QString t = fTabelaMOV;
    db::Query q(m_ctx.db(), itensDaNota(t, QStringLiteral("mov.nbook, mov.cst, mov.ncm, mov.cfop")) +
                                QStringLiteral(" AND (mov.cst IS NULL OR mov.cfop IS NULL OR mov.ncm IS NULL OR mov.cst = '' OR mov.cfop = '' OR mov.ncm = '')"));
    q.bind(paramsDaNota(*e.nota, e.s(*e.nota, "es"))).exec();
    bool faltam = false;
    // A row gets one critical line for each of CST, NCM and CFOP that is empty or blank.
    while (q.next()) {
        faltam = true;
        const QString nbook = q.str(QStringLiteral("nbook")).trimmed();
        for (const char* c : {"cst", "ncm", "cfop"})
            if (q.str(QString::fromLatin1(c)).trimmed().isEmpty())
                critico(QStringLiteral(" sem o campo ") + t + QLatin1Char('.') + QString::fromLatin1(c).toUpper() + QStringLiteral(" preenchido no item ") + nbook);
    }
    // Recomputing the taxes can fill in the missing fields. The critical lines recorded above stay
    // in the list.
    if (faltam && fPermissaoAlteracao) orders::RecomputeStoredOrderTaxes(m_ctx, fNPED);
}

// The inner audit gets no interaction object and is called with cExibeMensagem false, so it never
// shows a message box.
TAuditoriaSPED::TAuditoriaSPED(core::AppContext& ctx, bool cPermissaoAlteracao, core::Interaction* ui)
    : fAuditoriaPedido(std::make_unique<TAuditoriaPedido>(ctx)), fPermissaoAlteracao(cPermissaoAlteracao), m_ui(ui) {}

void TAuditoriaSPED::AuditaPedidoBlocoC(int cNPED) {
    fAuditoriaPedido->Auditar(cNPED, false, fPermissaoAlteracao);
    // GetLinhas appends, so the lists grow with each order audited.
    fAuditoriaPedido->Ajustes().GetLinhas(fAjustes);
    fAuditoriaPedido->ErrosCriticos().GetLinhas(fErrosCriticos);
}

// Drops the last four characters. For example, "SPED.TXT" becomes "SPED_LOG.TXT".
QString TAuditoriaSPED::ArquivoLog(const QString& arquivoSped) { return arquivoSped.left(arquivoSped.size() - 4) + QStringLiteral("_LOG.TXT"); }

bool TAuditoriaSPED::gravaLog(const QString& arquivoSped) {
    const QString linha(45, QLatin1Char('='));
    fLogDeErro.clear();
    if (!fErrosCriticos.isEmpty())
        fLogDeErro << linha << QStringLiteral("Erros críticos: ") + QString::number(fErrosCriticos.size()) << linha << fErrosCriticos;
    if (!fAjustes.isEmpty()) fLogDeErro << linha << QStringLiteral("Ajustes: ") + QString::number(fAjustes.size()) << linha << fAjustes;
    // When nothing was found, no log file is written and the SPED file may be saved.
    if (fLogDeErro.isEmpty()) return true;
    const QString log = ArquivoLog(arquivoSped);
    QFile f(log);
    // A failure to open or write the log means the SPED file may not be saved.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) || f.write((fLogDeErro.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) < 0) {
        if (m_ui) m_ui->inform(QStringLiteral("SPED FISCAL"), QStringLiteral("Não foi possível gravar o arquivo ") + log, core::Interaction::Icon::Error);
        return false;
    }
    f.close();
    // Adjustments alone do not block the SPED file.
    if (fErrosCriticos.isEmpty()) return true;
    // With the permission to change data, critical findings only raise a warning, and the SPED
    // file may still be saved.
    if (fPermissaoAlteracao) {
        if (m_ui)
            m_ui->inform(QStringLiteral("SPED FISCAL"), QStringLiteral("Foram encontradas inconsistências nos dados. Verifique o arquivo ") + log,
                         core::Interaction::Icon::Error);
        return true;
    }
    if (m_ui)
        m_ui->inform(QStringLiteral("SPED FISCAL"),
                     QStringLiteral("O SPED FISCAL não foi gerado, pois há inconsistências nos dados. Entre em contato com a Orvandel!"),
                     core::Interaction::Icon::Error);
    return false;
}

}  // namespace zc::invoicing
