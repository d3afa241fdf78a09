/*
 * Copies the access keys of supplier NF-e XML files in a folder into the notes already recorded
 * for them. Each file is loaded on its own, and its emitter CNPJ, series, number and protocol key
 * are read. The key is written into the one nfiscal row with the same supplier (bare or punctuated
 * CNPJ), series (plain or padded to 3) and number that still has no xml. Each file is its own
 * transaction, committed only when exactly one row changed. Load failures and multiple matches
 * become log lines.
 */
#include "invoicing/ImportacaoChaves.h"

#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/TextRoutines.h"
#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/xml/AccessKey.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

#include <QDir>
#include <QSaveFile>

#include <exception>

namespace zc::invoicing {

QStringList ArquivosXmlDaPasta(const QString& pasta)
{
    // A blank folder gives no files, so QDir is never asked to list the working directory that an
    // empty path would stand for.
    if (pasta.trimmed().isEmpty()) return {};
    // Both extension cases are listed because the pattern match may be case-sensitive; sorting by
    // name fixes the processing order.
    return QDir(pasta).entryList({QStringLiteral("*.xml"), QStringLiteral("*.XML")}, QDir::Files, QDir::Name);
}

TImportacaoChaves ImportarChavesDaPasta(core::AppContext& ctx, const QString& pasta, bool gerarLog,
                                        const std::function<void(const TImportacaoChaves&)>& andamento)
{
    TImportacaoChaves r;
    const QStringList arquivos = ArquivosXmlDaPasta(pasta);
    r.arquivos = int(arquivos.size());
    db::Connection& db = ctx.db();
    for (const QString& nome : arquivos) {
        ++r.processadas;
        if (andamento) andamento(r);
        const QString caminho = QDir(pasta).filePath(nome);
        // The context starts as a load error and is replaced once the number and CNPJ are known,
        // so the catch logs the most specific text reached.
        QString contexto = QStringLiteral("Erro ao carregar arquivo: ") + caminho;
        try {
            // A component of its own for each file: nothing of one note carries into the next.
            fiscal::nfe::TRIRiNFe nfe;
            fiscal::nfe::TNotasFiscais& notas = nfe.NotasFiscais();
            if (!notas.LoadFromFile(caminho) || notas.Count() < 1) throw std::runtime_error("arquivo sem NF-e");
            const fiscal::xml::TNFe& n = notas.Items(0).NFe;
            // Padding is for the log only, e.g. 123 gives "000123"; the query binds the numeric
            // value.
            const QString numero = QString::number(n.Ide.nNF).rightJustified(6, QLatin1Char('0'));
            const QString cnpj = core::DigitsOnly(n.Emit.CNPJCPF);
            contexto = QStringLiteral("Erro editando nota: ") + numero + QStringLiteral(" - Emit: ") + cnpj + QStringLiteral(" Arquivo: ") + nome;
            // Only a protocol's valid key is written: an unprocessed or damaged file is not a key.
            const QString chave = core::DigitsOnly(n.procNFe.chNFe);
            if (!fiscal::xml::IsValidAccessKey(chave) || cnpj.isEmpty()) throw std::runtime_error("nota sem chave autorizada");
            db::Transaction tx(db);
            // The number is compared as a number, so a note numbered above 999999 only ever meets its own.
            const int linhas = db.execute(
                QStringLiteral("UPDATE nfiscal SET xml = :k WHERE (xml IS NULL OR xml = '') AND serie IN (:s1, :s2) AND nf = :n "
                               "AND cliforn IN (SELECT codigo FROM cliforn WHERE cgc IN (:c1, :c2))"),
                {{QStringLiteral(":k"), chave},
                 {QStringLiteral(":s1"), QString::number(n.Ide.serie)},
                 {QStringLiteral(":s2"), QString::number(n.Ide.serie).rightJustified(3, QLatin1Char('0'))},
                 {QStringLiteral(":n"), n.Ide.nNF},
                 {QStringLiteral(":c1"), cnpj},
                 {QStringLiteral(":c2"), core::FormatCnpjCpf(cnpj)}});
            if (linhas == 1) {
                tx.commit();
                ++r.importadas;
                if (andamento) andamento(r);
            } else {
                // No matching row (none recorded, or already keyed) rolls back silently; more than
                // one row is also undone, so no note gets a key it shares with another, and that
                // case is logged.
                tx.rollback();
                if (linhas > 1)
                    r.log << QStringLiteral("Mais de uma nota seria editada, nota: ") + numero + QStringLiteral(" - Emit: ") + cnpj
                                 + QStringLiteral(" Arquivo: ") + nome;
            }
        } catch (const std::exception&) {
            r.log << contexto;
        }
    }
    // QSaveFile replaces log.txt only on commit, so logGravado stays false when the open or commit
    // fails; lines end with CRLF, including the last.
    if (gerarLog && !r.log.isEmpty()) {
        QSaveFile f(QDir(pasta).filePath(QStringLiteral("log.txt")));
        if (f.open(QIODevice::WriteOnly)) {
            f.write((r.log.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
            r.logGravado = f.commit();
        }
    }
    return r;
}

}  // namespace zc::invoicing
