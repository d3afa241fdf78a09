// The event and voiding answers of the local tax-authority server. Each event is checked alone: its
// signature, the note it refers to, and the rule of its type (a cancellation carries the note's
// protocol and comes within the deadline; correction letters follow one another in sequence). A
// voided range is kept per CNPJ, model, series and year; the same range again answers 563.

#include "SefazEventos.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <vector>

namespace sefaz {

namespace {

const QString kVerAplic = QStringLiteral("SEFAZ-LOCAL-1.0");

// Event and voiding state for the life of the process; nothing resets it, so a registered
// cancellation or voided range stays for every later request to the same server.
struct EstadoEventos {
    // Keys whose cancellation was registered; a second cancellation on one answers 573 and a
    // correction letter on it 218.
    QSet<QString> canceladas;
    QHash<QString, int> ultimaCCe;  // key -> last registered sequence
    // One voided range: grupo joins CNPJ or CPF, model, series and year with slashes, and ini to
    // fim is inclusive.
    struct Faixa {
        QString grupo;
        int ini = 0, fim = 0;
    };
    std::vector<Faixa> inutilizadas;
    // Shared by event protocols and voiding protocols; the note protocols use a separate counter
    // in the server state.
    qint64 proximoProt = 1;
};

EstadoEventos ev;

// Builds UF + 5 + two-digit year + a 10-digit counter, then advances the counter. With UF 35 and a
// fresh counter the result is 355YY0000000001, 15 characters, where YY is the current year.
QString NovoProtocolo(const QString& uf)
{
    return uf + QStringLiteral("5") + QDate::currentDate().toString(QStringLiteral("yy"))
           + QStringLiteral("%1").arg(ev.proximoProt++, 10, 10, QLatin1Char('0'));
}

struct Resultado {
    int cStat = 0;
    QString xMotivo;
};

// Checks run in a fixed order and the first failure answers: signature, then the note's
// authorisation, then the rule of the event type. Any signature result other than 297 or 298
// passes. Only a 135 result changes state.
Resultado AvaliarEvento(const QString& evento, int prazo)
{
    if (const int s = VerificarAssinatura(evento.toUtf8(), "infEvento"); s == 297)
        return {297, QStringLiteral("Rejeição: Assinatura difere do calculado")};
    else if (s == 298)
        return {298, QStringLiteral("Rejeição: Assinatura difere do padrão do Sistema")};
    const QString chave = Tag(QStringLiteral("chNFe"), evento);
    const QString tipo = Tag(QStringLiteral("tpEvento"), evento);
    // A missing or non-numeric nSeqEvento reads as 0, which a correction letter then rejects as a
    // duplicate because 0 is never above the last sequence.
    const int seq = Tag(QStringLiteral("nSeqEvento"), evento).toInt();
    QString nProt;
    QDateTime quando;
    if (!NotaAutorizada(chave, nProt, quando)) return {494, QStringLiteral("Rejeição: Chave de Acesso inexistente")};
    if (tipo == QLatin1String("110111")) {
        // Duplicity is tested before the protocol and the deadline, so a repeated cancellation
        // answers 573 even when it would now also be late.
        if (ev.canceladas.contains(chave)) return {573, QStringLiteral("Rejeição: Duplicidade de Evento")};
        if (Tag(QStringLiteral("nProt"), evento) != nProt)
            return {222, QStringLiteral("Rejeição: Protocolo de Autorização de Uso difere do cadastrado")};
        // Seconds since authorisation are compared with prazo, and reaching it already counts as
        // late. With prazo=0 every cancellation answers 501; with the 86400 default one sent 23
        // hours after authorisation passes.
        if (quando.secsTo(QDateTime::currentDateTime()) >= prazo)
            return {501, QStringLiteral("Rejeição: Prazo de Cancelamento Superior ao Previsto na Legislação")};
        ev.canceladas.insert(chave);
        return {135, QStringLiteral("Evento registrado e vinculado a NF-e")};
    }
    if (tipo == QLatin1String("110110")) {
        if (ev.canceladas.contains(chave)) return {218, QStringLiteral("Rejeição: NF-e já está cancelada na base de dados da SEFAZ")};
        // Sequences must go 1, 2, 3 with no gap. With last 1, sequence 1 answers 573, sequence 3
        // answers 594 and sequence 2 is registered.
        const int ultima = ev.ultimaCCe.value(chave, 0);
        if (seq <= ultima) return {573, QStringLiteral("Rejeição: Duplicidade de Evento")};
        if (seq != ultima + 1)
            return {594, QStringLiteral("Rejeição: O número de sequencia do evento informado é maior que o permitido")};
        ev.ultimaCCe[chave] = seq;
        return {135, QStringLiteral("Evento registrado e vinculado a NF-e")};
    }
    // Any other tpEvento is refused without touching state.
    return {491, QStringLiteral("Rejeição: O tpEvento informado inválido")};
}

}  // namespace

// A schema failure answers 215 for the whole batch, with idLote 0 and no per-event items.
// Otherwise the batch always answers 128, with one retEvento per event found, in document order.
QString ResponderEvento(const QString& texto, const QByteArray& msg, const QStringList& modos)
{
    const QString ns = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
    auto resposta = [&](const QString& corpo) {
        return QStringLiteral("<retEnvEvento versao=\"1.00\" xmlns=\"") + ns + QStringLiteral("\">") + corpo + QStringLiteral("</retEnvEvento>");
    };
    if (!ValidarEsquema(msg, QStringLiteral("envEvento_v1.00.xsd")))
        return resposta(QStringLiteral("<idLote>0</idLote><tpAmb>2</tpAmb><verAplic>") + kVerAplic
                        + QStringLiteral("</verAplic><cOrgao>35</cOrgao><cStat>215</cStat><xMotivo>Rejeição: Falha no schema XML</xMotivo>"));
    int prazo = 24 * 3600;
    // With several prazo= words the last one wins; a value that is not a number reads as 0.
    for (const QString& m : modos)
        if (m.startsWith(QLatin1String("prazo="))) prazo = m.mid(6).toInt();

    const QString lote = Tag(QStringLiteral("idLote"), texto);
    QString itens;
    static const QString fecho = QStringLiteral("</evento>");
    const QString corpo = QString::fromUtf8(msg);
    // Events are cut from the raw message: each starts at "<evento " (an opening tag with
    // attributes) and ends at the first </evento> after it. An unclosed event stops the scan.
    for (qsizetype p = corpo.indexOf(QLatin1String("<evento ")); p >= 0; p = corpo.indexOf(QLatin1String("<evento "), p + 1)) {
        const qsizetype f = corpo.indexOf(fecho, p);
        if (f < 0) break;
        const QString evento = corpo.mid(p, f + fecho.size() - p);
        const Resultado r = AvaliarEvento(evento, prazo);
        const QString chave = Tag(QStringLiteral("chNFe"), evento);
        const QString tipo = Tag(QStringLiteral("tpEvento"), evento);
        const QString seq = Tag(QStringLiteral("nSeqEvento"), evento);
        // The log line reads type, key, sequence and status, for example "evento 110111 <key> 1
        // 135".
        Registrar(QStringLiteral("evento %1 %2 %3 %4").arg(tipo, chave, seq).arg(r.cStat));
        QString item = QStringLiteral("<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>") + kVerAplic
                       + QStringLiteral("</verAplic><cOrgao>35</cOrgao><cStat>%1</cStat><xMotivo>%2</xMotivo><chNFe>%3</chNFe>")
                             .arg(r.cStat)
                             .arg(r.xMotivo.toHtmlEscaped(), chave);
        // Only a registered event gets a protocol, whose UF is the first two digits of the event's
        // key; rejections carry just the time.
        if (r.cStat == 135) {
            item += QStringLiteral("<tpEvento>%1</tpEvento><xEvento>%2</xEvento><nSeqEvento>%3</nSeqEvento>"
                                   "<dhRegEvento>%4</dhRegEvento><nProt>%5</nProt>")
                        .arg(tipo, tipo == QLatin1String("110111") ? QStringLiteral("Cancelamento") : QStringLiteral("Carta de Correção"),
                             seq, Agora(), NovoProtocolo(chave.left(2)));
        } else {
            item += QStringLiteral("<dhRegEvento>%1</dhRegEvento>").arg(Agora());
        }
        itens += item + QStringLiteral("</infEvento></retEvento>");
    }
    return resposta(QStringLiteral("<idLote>") + lote + QStringLiteral("</idLote><tpAmb>2</tpAmb><verAplic>") + kVerAplic
                    + QStringLiteral("</verAplic><cOrgao>35</cOrgao><cStat>128</cStat><xMotivo>Lote de Evento Processado</xMotivo>")
                    + itens);
}

// Steps in order: schema 215, signature 297/298, range order 242, overlap with a stored range 563
// or 256, a number already authorised 241. Only then is the range stored and answered 102. Every
// answer after the signature echoes the request fields in dados.
QString ResponderInutilizacao(const QByteArray& msg)
{
    const QString texto = QString::fromUtf8(msg);
    const QString ns = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
    const QString id = QRegularExpression(QStringLiteral("<infInut[^>]*Id=\"(ID\\d+)\"")).match(texto).captured(1);
    auto resposta = [&](int cStat, const QString& xMotivo, const QString& extra) {
        return QStringLiteral("<retInutNFe versao=\"4.00\" xmlns=\"") + ns + QStringLiteral("\"><infInut><tpAmb>2</tpAmb><verAplic>")
               + kVerAplic + QStringLiteral("</verAplic><cStat>%1</cStat><xMotivo>%2</xMotivo><cUF>35</cUF>").arg(cStat).arg(xMotivo.toHtmlEscaped())
               + extra + QStringLiteral("</infInut></retInutNFe>");
    };
    if (!ValidarEsquema(msg, QStringLiteral("inutNFe_v4.00.xsd"))) return resposta(215, QStringLiteral("Rejeição: Falha no schema XML"), {});
    if (const int s = VerificarAssinatura(msg, "infInut"); s == 297)
        return resposta(297, QStringLiteral("Rejeição: Assinatura difere do calculado"), {});
    else if (s == 298)
        return resposta(298, QStringLiteral("Rejeição: Assinatura difere do padrão do Sistema"), {});
    // CNPJ and CPF are joined so whichever one the request carries becomes the identity used by
    // both the group and the number lookup.
    const QString cnpj = Tag(QStringLiteral("CNPJ"), texto) + Tag(QStringLiteral("CPF"), texto);
    const QString mod = Tag(QStringLiteral("mod"), texto), serie = Tag(QStringLiteral("serie"), texto), ano = Tag(QStringLiteral("ano"), texto);
    const int ini = Tag(QStringLiteral("nNFIni"), texto).toInt(), fim = Tag(QStringLiteral("nNFFin"), texto).toInt();
    const QString dados = QStringLiteral("<ano>%1</ano><CNPJ>%2</CNPJ><mod>%3</mod><serie>%4</serie><nNFIni>%5</nNFIni><nNFFin>%6</nNFFin>")
                              .arg(ano, cnpj, mod, serie)
                              .arg(ini)
                              .arg(fim);
    // ini equal to fim is a range of one number and passes.
    if (ini > fim) return resposta(242, QStringLiteral("Rejeição: Número inicial maior que o número final"), dados);
    const QString grupo = cnpj + QLatin1Char('/') + mod + QLatin1Char('/') + serie + QLatin1Char('/') + ano;
    for (const EstadoEventos::Faixa& f : ev.inutilizadas) {
        // Ranges are skipped when one ends before the other starts. With 10 to 20 stored, 10 to 20
        // again answers 563, 15 to 25 answers 256 and 21 to 30 goes on. A different year, series,
        // model or CNPJ is another group and never collides.
        if (f.grupo != grupo || f.fim < ini || f.ini > fim) continue;
        if (f.ini == ini && f.fim == fim)
            return resposta(563, QStringLiteral("Rejeição: Já existe pedido de Inutilização com a mesma faixa de inutilização"), dados);
        return resposta(256, QStringLiteral("Rejeição: Uma NF-e da faixa já está inutilizada na Base de dados da SEFAZ"), dados);
    }
    // Each number is rebuilt in the form the server stores for authorised notes: CNPJ + 2-digit
    // model + 3-digit series + 9-digit number, so model 55, series 1 and number 1234 end in
    // 55001000001234. The scan stops after 100000 numbers, so a larger range is checked only in
    // its first 100000.
    for (int n = ini; n <= fim && n - ini < 100000; ++n)
        if (NumeroUsado(cnpj + QStringLiteral("%1").arg(mod.toInt(), 2, 10, QLatin1Char('0')) + QStringLiteral("%1").arg(serie.toInt(), 3, 10, QLatin1Char('0'))
                        + QStringLiteral("%1").arg(n, 9, 10, QLatin1Char('0'))))
            return resposta(241, QStringLiteral("Rejeição: Um número da faixa já foi utilizado"), dados);
    ev.inutilizadas.push_back({grupo, ini, fim});
    Registrar(QStringLiteral("inutilizada %1 %2-%3").arg(grupo).arg(ini).arg(fim));
    // The voiding protocol always uses UF 35, whatever the request says.
    return resposta(102, QStringLiteral("Inutilização de número homologado"),
                    dados + QStringLiteral("<dhRecbto>") + Agora() + QStringLiteral("</dhRecbto><nProt>") + NovoProtocolo(QStringLiteral("35"))
                        + QStringLiteral("</nProt>"));
}

}  // namespace sefaz
