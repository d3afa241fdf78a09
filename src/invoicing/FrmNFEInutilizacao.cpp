// Number voiding and the transmission of the notes that were issued without the authority: the NFC-e
// issued offline and the NF-e printed on security paper (FS-DA). Each queued note is sent alone, in
// number order; its own answer decides its record, and a failing note stays queued with the reason.

#include "invoicing/FrmNFE.h"

#include "core/AppContext.h"
#include "core/Interaction.h"
#include "core/TextRoutines.h"
#include "fiscal/nfe/AutorizacaoNFe.h"
#include "fiscal/nfe/NFeWSInutilizacao.h"
#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/nfe/RIRiNFe.h"
#include "orders/SystemRow.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QFile>

namespace zc::invoicing {

using namespace zc::fiscal::nfe;
using zc::fiscal::xml::ERIRiException;

namespace {

// One queued note: its order, its number, its emission date, and its XML file name relative to the
// month folder.
struct NotaNaFila {
    int nped = 0, nf = 0;
    QDateTime dtemissao;
    QString xml;
};

// Only rows with `statusnf` 2 for the given type and branch are read, ordered by `nf`. That order
// makes the sending go by number and makes `front` and `back` the lowest and highest numbers.
std::vector<NotaNaFila> notasNaFila(db::Connection& db, const QString& tpnf, const QString& filial)
{
    std::vector<NotaNaFila> fila;
    db::Query q(db, QStringLiteral("SELECT nped, nf, dtemissao, xml FROM nfiscal WHERE tpnf = :t AND statusnf = 2 AND filial = :f "
                                   "ORDER BY nf"));
    q.bind(QStringLiteral(":t"), tpnf).bind(QStringLiteral(":f"), filial).exec();
    while (q.next())
        fila.push_back({q.toInt(QStringLiteral("nped")), q.toInt(QStringLiteral("nf")), q.dateTime(QStringLiteral("dtemissao")),
                        q.str(QStringLiteral("xml"))});
    return fila;
}

// A file that cannot be opened gives an empty array. The caller treats empty as missing, so an
// existing empty file is reported the same way.
QByteArray lerArquivoDaFila(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Tells the user what the queue holds (its first and last number); false when it is empty.
bool filaAnunciada(core::Interaction* ui, const std::vector<NotaNaFila>& fila, const QString& vazia, const QString& inicio,
                   const QString& fim)
{
    if (fila.empty()) {
        if (ui) ui->inform(QStringLiteral("Atenção!"), vazia, core::Interaction::Icon::Error);
        return false;
    }
    if (ui)
        ui->inform(QStringLiteral("Atenção!"),
                   inicio + QString::number(fila.front().nf) + QStringLiteral(" até ") + QString::number(fila.back().nf) + fim,
                   core::Interaction::Icon::Information);
    return true;
}

}  // namespace

// Model 65 is voided as "NC" and any other model as "NE". There are three routes. The simulation
// flag counts as voided with no call. A passing consumption check calls the service. Otherwise the
// result is "Consumo Indevido", with no message here. Only "Inutilizada" records the range.
bool TFrmNFE::InutilizarNFe(const QString& Emitente, const QString& Motivo, const QString& Serie, int Ano, int Modelo, int NInicio,
                            int NFinal)
{
    auto aviso = [this](const QString& texto, core::Interaction::Icon icone) {
        if (interacao) interacao->inform(QStringLiteral("Atenção!"), texto, icone);
    };
    const QString tipo = Modelo == 65 ? QStringLiteral("NC") : QStringLiteral("NE");
    db::Connection& db = m_ctx.db();
    QString resultado, cStat, xMotivo;
    // Simulation also skips `Grava_ConsIndev`, so nothing is recorded for the call.
    if (orders::BaseFlag(db, QStringLiteral("simulanfe"))) {
        resultado = QStringLiteral("Inutilizada");
    } else if (Consumo_OK(tipo, true)) {
        ConfiguraNFe(tipo, QStringLiteral("Inut"), m_ctx.clock().pegaDataHora());
        TRIRiNFe& nfe = RIRiNFe();
        TNFeInutilizacao servico(nfe);
        try {
            // The issuer is passed as digits only. An exception keeps its text in `xMotivo`, and
            // the service's fields are read afterwards all the same.
            Inutilizar(nfe, servico, core::DigitsOnly(Emitente), Motivo, Ano, Modelo, Serie.toInt(), NInicio, NFinal);
        } catch (const ERIRiException& e) {
            xMotivo = e.message();
        } catch (const std::exception& e) {
            xMotivo = QString::fromUtf8(e.what());
        }
        // The status is recorded after every attempt, including one that threw.
        Grava_ConsIndev(servico.cStat, tipo);
        cStat = QString::number(servico.cStat);
        // The service's own reason, when present, replaces the exception's text.
        if (!servico.xMotivo.isEmpty()) xMotivo = servico.xMotivo;
        // Without an answer there is no status to read: the range is not voided.
        if (servico.cStat != 0) resultado = AchaStatusNfe(servico.cStat, tipo);
    } else {
        resultado = QStringLiteral("Consumo Indevido");
    }
    if (resultado != QLatin1String("Inutilizada")) {
        if (resultado != QLatin1String("Consumo Indevido"))
            aviso(QStringLiteral("Erro na inutilização da(s) nota(s).\rRejeição: ") + cStat + QStringLiteral("\rMotivo: ") + xMotivo,
                  core::Interaction::Icon::Error);
        return false;
    }

    const core::Session& s = m_ctx.session();
    try {
        db::Transaction tx(db);
        const QDate hoje = m_ctx.clock().pegaDataHora().date();
        // Writes one row per number, inclusive. For example, 10 to 12 writes rows 10, 11 and 12.
        // When `NInicio` is above `NFinal`, no rows are written, but the counter update below
        // still runs.
        for (int n = NInicio; n <= NFinal; ++n)
            db.execute(QStringLiteral("INSERT INTO nfinutil (filial, nf, serie, dtemissao, status, es, tipo, cliforn) "
                                      "VALUES (:f, :n, :s, :d, 'I', 'S', 'X', :c)"),
                       {{QStringLiteral(":f"), s.vFilial}, {QStringLiteral(":n"), n}, {QStringLiteral(":s"), Serie},
                        {QStringLiteral(":d"), hoje}, {QStringLiteral(":c"), s.vFilial}});
        // The series' last number never goes back below the voided range.
        db.execute(QStringLiteral("UPDATE ctrdfe SET numero = :n WHERE filial = :f AND tpnf = :t AND serie = :s AND "
                                  "(numero IS NULL OR numero < :n2)"),
                   {{QStringLiteral(":n"), NFinal}, {QStringLiteral(":f"), s.vFilial}, {QStringLiteral(":t"), tipo},
                    {QStringLiteral(":s"), Serie}, {QStringLiteral(":n2"), NFinal}});
        // The rows and the counter are committed together. An error before this line skips the
        // commit and is reported as a voiding done at the authority but not recorded.
        tx.commit();
    } catch (const std::exception&) {
        aviso(QStringLiteral("Inutilização realizada, porém houve erro na gravação na base de dados."), core::Interaction::Icon::Error);
        return false;
    }
    aviso(QStringLiteral("Numeração inutilizada com sucesso!"), core::Interaction::Icon::Information);
    return true;
}

// Clears `MsgMotivo` and `MsgRetorno`, which then hold the last failure. The component is
// configured once, with the first note's date, while `DefineCaminho` runs for every note to find
// its month folder. A non-empty queue returns true whatever each note's outcome.
bool TFrmNFE::EnviarNFCeOffLine()
{
    MsgMotivo.clear();
    MsgRetorno.clear();
    db::Connection& db = m_ctx.db();
    const std::vector<NotaNaFila> fila = notasNaFila(db, QStringLiteral("NC"), m_ctx.session().vFilial);
    if (!filaAnunciada(interacao, fila, QStringLiteral("Não há NFCe emitidas Off-Line para para enviar."), QStringLiteral("As NFCe de "),
                       QStringLiteral(" serão enviadas.\rEsse processo pode durar alguns minutos.")))
        return false;
    std::unique_ptr<core::Progress> progresso;
    // Sized to the queue, and stepped once per note whether it succeeds or fails.
    if (interacao) progresso = interacao->progress(QStringLiteral("Aguarde..."), int(fila.size()));

    ConfiguraNFe(QStringLiteral("NC"), QStringLiteral("Nota"), fila.front().dtemissao);
    TRIRiNFe& nfe = RIRiNFe();
    for (const NotaNaFila& n : fila) {
        DefineCaminho(n.dtemissao);
        // Built after `DefineCaminho`, which sets `caminhoXML` for this note's emission date.
        const QString arquivo = caminhoXML + QLatin1Char('/') + n.xml;
        NFiscal = QStringLiteral(" de numero ") + QString::number(n.nf);
        TResultadoAutorizacao r;
        const QByteArray nota = lerArquivoDaFila(arquivo);
        if (nota.isEmpty()) {
            r.Erro = QStringLiteral("Arquivo XML da nota não foi encontrado: ") + arquivo;
        } else {
            try {
                // The batch id is the current time as yyyyMMddHHmmss. Any exception keeps its text
                // in `Erro`.
                r = AutorizarNFe(nfe, nota, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")), true);
            } catch (const std::exception& e) {
                r.Erro = QString::fromUtf8(e.what());
            }
        }
        Grava_ConsIndev(r.cStat, QStringLiteral("NC"));
        QString texto = r.xMotivo;
        if (!r.Enviada) {
            // When the note was not sent, this combined text replaces the authority's reason in
            // the record.
            MsgMotivo = r.Erro.isEmpty() ? QStringLiteral("Erro na comunicação com o web services") : r.Erro;
            MsgRetorno = QStringLiteral("Verifique a conexão de rede e/ou a internet.");
            texto = MsgMotivo + QStringLiteral("\r\n") + MsgRetorno;
        }
        // Writes the processed XML over the queued file.
        if (r.Autorizada && !r.XMLProcessado.isEmpty()) {
            try {
                nfe.Gravar(arquivo, r.XMLProcessado);
            } catch (const std::exception& e) {
                // Authorised all the same: the protocol is in the record and the consult recovers the file.
                MsgMotivo = QString::fromUtf8(e.what());
            }
        }
        // `chave[0]` is the order number parameter, reused by each update below.
        const db::Params chave = {{QStringLiteral(":n"), n.nped}};
        if (r.Autorizada) {
            db.execute(QStringLiteral("UPDATE nfiscal SET statusnf = 0, dhemissao = :dh, retorno_sefaz = :r WHERE nped = :n"),
                       {{QStringLiteral(":dh"), m_ctx.clock().pegaDataHora()}, {QStringLiteral(":r"), r.nProt}, chave[0]});
        } else if (r.Enviada && AchaStatusNfe(r.cStat, QStringLiteral("NC")) == QLatin1String("Denegada")) {
            // A denied note is no authorised note: it leaves the queue as not authorised, with the reason.
            db.execute(QStringLiteral("UPDATE nfiscal SET statusnf = 9, retorno_sefaz = :r WHERE nped = :n"),
                       {{QStringLiteral(":r"), (QStringLiteral("Status: ") + QString::number(r.cStat) + QStringLiteral("\r\n") + texto).left(255)},
                        chave[0]});
        } else {
            // A note neither authorised nor denied keeps `statusnf` 2, so it stays queued for the
            // next run with a reason cut to 255 characters.
            db.execute(QStringLiteral("UPDATE nfiscal SET retorno_sefaz = :r WHERE nped = :n"),
                       {{QStringLiteral(":r"), (QStringLiteral("Status: ") + QString::number(r.cStat) + QStringLiteral("\r\n") + texto).left(255)},
                        chave[0]});
        }
        if (progresso) progresso->step();
    }
    return true;
}

// Unlike the NFC-e queue, the component is configured for each note with the current time. Each
// note is loaded, signed again and sent with batch id "0". There is no progress bar, and
// `MsgMotivo` is not touched. A non-empty queue returns true.
bool TFrmNFE::EnviarFSDA()
{
    db::Connection& db = m_ctx.db();
    const std::vector<NotaNaFila> fila = notasNaFila(db, QStringLiteral("NE"), m_ctx.session().vFilial);
    if (!filaAnunciada(interacao, fila, QStringLiteral("Não há NFe em formulário de segurança (FS-DA) para enviar."),
                       QStringLiteral("As NFe de "), QStringLiteral(" serão enviadas. Esse processo pode durar alguns minutos.")))
        return false;
    for (const NotaNaFila& n : fila) {
        ConfiguraNFe(QStringLiteral("NE"), QStringLiteral("Nota"), m_ctx.clock().pegaDataHora());
        TRIRiNFe& nfe = RIRiNFe();
        DefineCaminho(n.dtemissao);
        const QString arquivo = caminhoXML + QLatin1Char('/') + n.xml;
        NFiscal = QStringLiteral(" de numero ") + QString::number(n.nf);
        TResultadoAutorizacao r;
        try {
            TNotasFiscais& notas = nfe.NotasFiscais();
            // A missing file or an empty container throws. The exception is caught below, so the
            // note stays queued with that text.
            if (!notas.LoadFromFile(arquivo) || notas.Count() == 0) throw std::runtime_error("Arquivo XML da nota não foi encontrado");
            NotaFiscal& nota = notas.Items(0);
            // The note is signed again from the file before it is sent.
            nota.Assinar();
            // A copy: the authorisation empties the container that holds the note.
            const QByteArray assinada = nota.XMLAssinado();
            r = AutorizarNFe(nfe, assinada, QStringLiteral("0"), false);
        } catch (const std::exception& e) {
            r.Erro = QString::fromUtf8(e.what());
        }
        Grava_ConsIndev(r.cStat, QStringLiteral("NE"));
        if (r.Autorizada && !r.XMLProcessado.isEmpty()) {
            try {
                // A failure to save the file is ignored; the record is still marked by the answer.
                nfe.Gravar(arquivo, r.XMLProcessado);
            } catch (const std::exception&) {
            }
        }
        // The answer decides: an authorised note is marked sent (3); any other stays queued with the reason.
        const QString texto = r.Enviada ? r.xMotivo : r.Erro;
        if (r.Autorizada)
            db.execute(QStringLiteral("UPDATE nfiscal SET statusnf = 3, retorno_sefaz = :r WHERE nped = :n"),
                       {{QStringLiteral(":r"), r.nProt}, {QStringLiteral(":n"), n.nped}});
        else
            db.execute(QStringLiteral("UPDATE nfiscal SET retorno_sefaz = :r WHERE nped = :n"),
                       {{QStringLiteral(":r"), (QStringLiteral("Status: ") + QString::number(r.cStat) + QStringLiteral("\r\n") + texto).left(255)},
                        {QStringLiteral(":n"), n.nped}});
    }
    return true;
}

}  // namespace zc::invoicing
