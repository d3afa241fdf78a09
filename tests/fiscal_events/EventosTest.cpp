// Events and number voiding against the local tax-authority server: cancellation within and after
// the deadline, correction letters in sequence, a voided range, the faults a peer can cause on the
// event call, and every signature checked by the xmlsec1 command trusting only the test CA.

#include "SefazLocal.h"
#include "TestCertificates.h"

#include "fiscal/nfe/NFeWSEvento.h"
#include "fiscal/nfe/NFeWSInutilizacao.h"
#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/nfe/RIRiNFe.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace zc::fiscal::nfe;
using namespace zc::fiscal::xml;
using namespace wstest;

namespace {

// Runs xmlsec1 trusting only the test CA, with Id as the id attribute of the given element. It
// returns an empty string on exit code 0 and stderr otherwise. If the run does not finish within
// 30 s, it returns a fixed message instead. Callers therefore compare the result with "" to assert
// a valid signature.
std::string VerificarAssinaturaXmlsec1(const QString& arquivo, const QString& elemento)
{
    QProcess p;
    p.start(QStringLiteral("xmlsec1"), {QStringLiteral("--verify"), QStringLiteral("--trusted-pem"), nfetest::CertificadosDeTeste().caPem,
                                        QStringLiteral("--id-attr:Id"), elemento, arquivo});
    if (!p.waitForFinished(30000)) return "xmlsec1 não executou";
    return p.exitCode() == 0 ? "" : p.readAllStandardError().toStdString();
}

// The open result is not checked: an unreadable file yields an empty string, so the content checks
// fail instead of the test throwing.
QString LerTexto(const QString& caminho)
{
    QFile f(caminho);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// An authorised note, loaded in the component.
NotaFiscal& NotaAutorizada(Emissor& e, int nNF)
{
    // Clearing first leaves the new note as the only loaded one, so lookups by key find just it.
    e.nfe->NotasFiscais().Clear();
    NotaFiscal& n = e.NovaNota(nNF);
    // Throwing stops the test when setup authorisation fails, instead of sending events for a note
    // that was never authorised.
    if (!e.nfe->Enviar(QString::number(nNF), false, true)) throw std::runtime_error("nota não autorizada");
    return n;
}

// Both the justification and the correction text are filled, so one helper serves cancellations
// and correction letters alike. Both texts are longer than the 15 characters the event schema
// requires.
TInfEventoCollectionItem Evento(TfscTpEvento tipo, const QString& chave, int seq = 0)
{
    TInfEventoCollectionItem i;
    i.InfEvento.tpEvento = tipo;
    i.InfEvento.chNFe = chave;
    i.InfEvento.nSeqEvento = seq;
    i.InfEvento.dhEvento = QDateTime::currentDateTime();
    i.InfEvento.detEvento.xJust = QStringLiteral("Pedido cancelado a pedido do cliente");
    i.InfEvento.detEvento.xCorrecao = QStringLiteral("Corrigir o endereço de entrega para Rua B, 10");
    return i;
}

}  // namespace

TEST(EventosTest, CancelamentoNoPrazoRegistradoEForaDoPrazoRecusadoComMotivo)
{
    SefazLocal sefaz;
    Emissor e(sefaz);
    NotaFiscal& n = NotaAutorizada(e, 501);
    const QString chave = n.NumID();
    const QString nProt = n.NFe.procNFe.nProt;

    // Sequence 0 goes as 1; key, CNPJ and protocol come from the loaded note.
    TEventoNFe ev;
    // The key is left empty on purpose; sending fills it from the loaded note.
    ev.Evento.push_back(Evento(teCancelamento, QString()));
    ASSERT_TRUE(EnviarEvento(*e.nfe, ev, 7));
    const TInfEventoCollectionItem& item = ev.Evento.front();
    EXPECT_EQ(item.InfEvento.nSeqEvento, 1);
    EXPECT_EQ(item.InfEvento.chNFe, chave);
    EXPECT_EQ(item.InfEvento.detEvento.nProt, nProt);
    // The Id is "ID", then type 110111, then the key, then the sequence as two digits, so sequence
    // 1 becomes "01".
    EXPECT_EQ(item.InfEvento.id, QStringLiteral("ID110111") + chave + QStringLiteral("01"));
    EXPECT_EQ(item.RetInfEvento.cStat, 135) << item.RetInfEvento.xMotivo.toStdString();
    EXPECT_EQ(item.RetInfEvento.nProt.size(), 15);
    EXPECT_EQ(ev.idLote, 7);
    const QString arquivo = item.RetInfEvento.NomeArquivo;
    // The file name is the Id without "ID", plus the processed-event suffix.
    EXPECT_EQ(QFileInfo(arquivo).fileName(), QStringLiteral("110111") + chave + QStringLiteral("01-procEventoNFe.xml"));
    const QString proc = LerTexto(arquivo);
    EXPECT_TRUE(proc.contains(QStringLiteral("<procEventoNFe versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><evento versao=\"1.00\"><infEvento Id=")));
    EXPECT_TRUE(proc.contains(QStringLiteral("<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb>")));
    // The XML kept in the answer must be the same text that was written to the file.
    EXPECT_EQ(item.RetInfEvento.XML, proc);
    EXPECT_EQ(VerificarAssinaturaXmlsec1(arquivo, QStringLiteral("infEvento")), "");

    // A cancellation the same note already has is refused inside the processed batch: no file.
    TEventoNFe outra;
    outra.Evento.push_back(Evento(teCancelamento, chave));
    ASSERT_TRUE(EnviarEvento(*e.nfe, outra, 8));
    EXPECT_EQ(outra.Evento.front().RetInfEvento.cStat, 573);
    EXPECT_TRUE(outra.Evento.front().RetInfEvento.NomeArquivo.isEmpty());

    // After the deadline (none left: prazo=0) the authority refuses with its reason, kept in the event.
    e.Servicos({{QStringLiteral("RecepcaoEvento"), QStringLiteral("prazo=0")}});
    NotaFiscal& tardia = NotaAutorizada(e, 502);
    TEventoNFe atrasado;
    atrasado.Evento.push_back(Evento(teCancelamento, tardia.NumID()));
    ASSERT_TRUE(EnviarEvento(*e.nfe, atrasado, 9));
    const TRetInfEvento& r = atrasado.Evento.front().RetInfEvento;
    EXPECT_EQ(r.cStat, 501);
    EXPECT_EQ(r.xMotivo, QStringLiteral("Rejeição: Prazo de Cancelamento Superior ao Previsto na Legislação"));
    EXPECT_TRUE(r.NomeArquivo.isEmpty());
    EXPECT_TRUE(r.XML.isEmpty());
}

TEST(EventosTest, CancelamentoDasNotasCarregadasConsultaOProtocolo)
{
    SefazLocal sefaz;
    Emissor e(sefaz);
    NotaFiscal& n = NotaAutorizada(e, 510);
    const QString nProt = n.NFe.procNFe.nProt;
    n.NFe.procNFe.nProt.clear();  // the consult must supply it
    TEventoNFe& ev = e.nfe->EventoNFe();
    // The protocol cleared above must come back from exactly one situation query made before the
    // event is sent.
    ASSERT_TRUE(e.nfe->Cancelamento(QStringLiteral("Venda desfeita antes da entrega")));
    EXPECT_EQ(sefaz.contar(QStringLiteral("consSitNFe")), 1);
    ASSERT_EQ(ev.Evento.size(), 1u);
    EXPECT_EQ(ev.Evento.front().InfEvento.detEvento.nProt, nProt);
    EXPECT_EQ(ev.Evento.front().RetInfEvento.cStat, 135);

    e.nfe->NotasFiscais().Clear();
    // With no note loaded, cancellation throws instead of sending an empty batch.
    EXPECT_THROW(e.nfe->Cancelamento(QStringLiteral("Venda desfeita antes da entrega")), ERIRiNFeException);
}

TEST(EventosTest, CartaDeCorrecaoSequencia2Depois1)
{
    SefazLocal sefaz;
    Emissor e(sefaz);
    const QString chave = NotaAutorizada(e, 520).NumID();
    const TEventoNFe& ev = e.nfe->EventoNFe();
    for (int seq : {1, 2}) {
        TCartaCorrecao& cartas = e.nfe->CartaCorrecao();
        // The list is cleared so each pass sends one letter. The letter is built as teNaoMapeado,
        // and EnviarCartaCorrecao must turn it into teCCe in EventoNFe.
        cartas.CCe.Evento.clear();
        cartas.CCe.Evento.push_back(Evento(teNaoMapeado, chave, seq));
        cartas.CCe.Evento.back().InfEvento.detEvento.xCorrecao = QStringLiteral("Correcao numero %1 do endereco do destinatario").arg(seq);
        ASSERT_TRUE(e.nfe->EnviarCartaCorrecao(seq));
        const TInfEventoCollectionItem& item = ev.Evento.front();
        EXPECT_EQ(item.InfEvento.tpEvento, teCCe);
        EXPECT_EQ(item.RetInfEvento.cStat, 135) << item.RetInfEvento.xMotivo.toStdString();
        // The file name uses type 110110, the key and the sequence as two digits: sequence 2 gives
        // "02".
        const QString nome = QStringLiteral("110110") + chave + QStringLiteral("%1-procEventoNFe.xml").arg(seq, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(QFileInfo(item.RetInfEvento.NomeArquivo).fileName(), nome);
        EXPECT_TRUE(LerTexto(item.RetInfEvento.NomeArquivo).contains(QStringLiteral("numero %1 do endereco").arg(seq)));
        EXPECT_EQ(VerificarAssinaturaXmlsec1(item.RetInfEvento.NomeArquivo, QStringLiteral("infEvento")), "");
    }
    // Sequence 1 again is a duplicate; 4 skips 3.
    for (const auto& [seq, cStat] : std::vector<std::pair<int, int>>{{1, 573}, {4, 594}}) {
        TEventoNFe outro;
        outro.Evento.push_back(Evento(teCCe, chave, seq));
        // The lot numbers 11 and 14 keep these batches apart from the earlier ones.
        ASSERT_TRUE(EnviarEvento(*e.nfe, outro, 10 + seq));
        EXPECT_EQ(outro.Evento.front().RetInfEvento.cStat, cStat) << seq;
        EXPECT_TRUE(outro.Evento.front().RetInfEvento.NomeArquivo.isEmpty());
    }
}

TEST(EventosTest, LoteVazioExcedidoInvalidoOuDeNotaNaoCarregadaNaoVaiAoServidor)
{
    SefazLocal sefaz;
    Emissor e(sefaz);
    const QString chave = NotaAutorizada(e, 530).NumID();
    // Returns the exception message, or an empty string when sending did not throw.
    auto mensagem = [&](TEventoNFe& ev) {
        try {
            EnviarEvento(*e.nfe, ev, 1);
        } catch (const ERIRiException& x) {
            return x.message();
        }
        return QString();
    };
    TEventoNFe vazio;
    EXPECT_EQ(mensagem(vazio), QStringLiteral("ERRO: Nenhum Evento adicionado ao Lote"));
    TEventoNFe muitos;
    // Twenty-one events, one above the limit of 20 in the expected message.
    for (int i = 1; i <= 21; ++i) muitos.Evento.push_back(Evento(teCCe, chave, i));
    EXPECT_EQ(mensagem(muitos), QStringLiteral("ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: 21"));
    TEventoNFe outraChave;
    QString chave2 = chave;
    // The character at index 30 is set to a different digit: '9' becomes '8' and anything else
    // becomes '9'. The key therefore never matches the loaded note.
    chave2[30] = chave2[30] == QLatin1Char('9') ? QLatin1Char('8') : QLatin1Char('9');
    outraChave.Evento.push_back(Evento(teCCe, chave2, 1));
    EXPECT_EQ(mensagem(outraChave), QStringLiteral("Não existe NFe com a chave [") + chave2 + QStringLiteral("] carregada"));
    // A correction under 15 characters fails the event's own schema before it is sent.
    TEventoNFe curta;
    curta.Evento.push_back(Evento(teCCe, chave, 1));
    curta.Evento.back().InfEvento.detEvento.xCorrecao = QStringLiteral("Curta");
    EXPECT_TRUE(mensagem(curta).startsWith(QStringLiteral("Falha na validação"))) << mensagem(curta).toStdString();
    // None of the invalid batches above may reach the server.
    EXPECT_EQ(sefaz.contar(QStringLiteral("envEvento")), 0);
}

// What a peer can do to the event call: it fails with a message, nothing is taken as registered and
// no processed event is written.
TEST(EventosTest, FalhasDoServidorNaChamadaDeEvento)
{
    SefazLocal sefaz;
    Emissor e(sefaz);
    const QString chave = NotaAutorizada(e, 540).NumID();
    // The short limit is for the failing calls only: the authorisation above must not race it on a
    // loaded machine.
    e.nfe->Configuracoes().WebServices.TimeOut = 1500;
    // The "lento=3000" mode answers after 3000 ms, beyond the 1500 ms limit set above. The other
    // modes fail the call in their own ways.
    const QStringList modos = {QStringLiteral("lento=3000"), QStringLiteral("queda"), QStringLiteral("malformado"),
                               QStringLiteral("xmlruim"), QStringLiteral("recusa"), QStringLiteral("consumo")};
    int seq = 0;
    for (const QString& modo : modos) {
        e.Servicos({{QStringLiteral("RecepcaoEvento"), modo}});
        // The in-memory consumption block is reset so a mode starts without a block left by the
        // one before it.
        e.nfe->BloqueioConsumo.EmMemoria = {};
        TEventoNFe ev;
        // Each mode uses a new sequence and lot number, so a failure is never taken for a
        // duplicate.
        ev.Evento.push_back(Evento(teCCe, chave, ++seq));
        QString erro;
        try {
            EnviarEvento(*e.nfe, ev, seq);
        } catch (const ERIRiException& x) {
            erro = x.message();
        }
        EXPECT_FALSE(erro.isEmpty()) << modo.toStdString();
        EXPECT_NE(ev.Evento.front().RetInfEvento.cStat, 135) << modo.toStdString();
        EXPECT_TRUE(ev.Evento.front().RetInfEvento.NomeArquivo.isEmpty()) << modo.toStdString();
        if (modo == QLatin1String("consumo")) {
            // Only the "consumo" mode is expected to leave the consumption block set.
            EXPECT_FALSE(e.nfe->BloqueioConsumo.Livre());
        }
    }
}

TEST(InutilizacaoTest, FaixaInutilizadaGuardadaEMesmaFaixaDeNovoFalhaComArquivo)
{
    SefazLocal sefaz;
    Emissor e(sefaz);
    // The note is created only to read the issuer's CNPJ, then removed so no loaded note
    // interferes with the range.
    const QString cnpj = e.NovaNota().NFe.Emit.CNPJCPF;
    e.nfe->NotasFiscais().Clear();
    TNFeInutilizacao s(*e.nfe);
    // Year 2025, model 55, series 1, numbers 10 to 20. The justification's surrounding blanks are
    // trimmed, as checked below.
    ASSERT_TRUE(Inutilizar(*e.nfe, s, cnpj, QStringLiteral("  Numeração pulada por falha no sistema  "), 2025, 55, 1, 10, 20));
    EXPECT_EQ(s.cStat, 102);
    EXPECT_EQ(s.Protocolo.size(), 15);
    EXPECT_EQ(s.Justificativa(), QStringLiteral("Numeração pulada por falha no sistema"));
    // The Id is built from "ID", 35, year 25 and the CNPJ. Then follow model 55, series 001, and
    // the numbers 000000010 and 000000020 padded to nine digits.
    const QString id = QStringLiteral("ID3525") + cnpj + QStringLiteral("55001000000010000000020");
    EXPECT_EQ(s.ID, id);
    EXPECT_EQ(QFileInfo(s.NomeArquivo).fileName(), id.mid(2) + QStringLiteral("-procInutNFe.xml"));
    EXPECT_TRUE(s.DadosMsg().contains(QStringLiteral("<ano>25</ano>")));
    EXPECT_EQ(VerificarAssinaturaXmlsec1(s.NomeArquivo, QStringLiteral("infInut")), "");
    EXPECT_TRUE(sefaz.registro().join(QLatin1Char('\n')).contains(QStringLiteral("inutilizada ") + cnpj + QStringLiteral("/55/1/25 10-20")));

    // The processed file reads back both the request and the answer.
    TinutNFe lido;
    ASSERT_TRUE(lido.LerXML(s.NomeArquivo));
    EXPECT_EQ(lido.ID, id);
    EXPECT_EQ(lido.nNFIni, 10);
    EXPECT_EQ(lido.nNFFin, 20);
    EXPECT_EQ(lido.xJust, s.Justificativa());
    EXPECT_FALSE(lido.signature.SignatureValue.isEmpty());
    EXPECT_EQ(lido.RetInutNFe.cStat, 102);
    EXPECT_EQ(lido.RetInutNFe.nProt, s.Protocolo);

    // The same range again: 563, the processed document is still written, the operation fails.
    QFile::remove(s.NomeArquivo);
    // The year is given as 25 here and still matches the range registered as 2025.
    EXPECT_THROW(Inutilizar(*e.nfe, s, cnpj, QStringLiteral("Numeração pulada por falha no sistema"), 25, 55, 1, 10, 20), ERIRiNFeException);
    EXPECT_EQ(s.cStat, 563);
    EXPECT_TRUE(QFileInfo::exists(s.NomeArquivo));
    // An overlapping range and a range with an authorised number are refused.
    NotaAutorizada(e, 45);
    for (const auto& [ini, fim, cStat] : std::vector<std::tuple<int, int, int>>{{15, 30, 256}, {40, 50, 241}}) {
        EXPECT_THROW(Inutilizar(*e.nfe, s, cnpj, QStringLiteral("Numeração pulada por falha no sistema"), 2025, 55, 1, ini, fim),
                     ERIRiNFeException);
        EXPECT_EQ(s.cStat, cStat) << ini;
    }
}

TEST(InutilizacaoTest, DadosInvalidosRecusadosAntesDoEnvio)
{
    SefazLocal sefaz;
    Emissor e(sefaz);
    const QString cnpj = QStringLiteral("11222333000181");
    TNFeInutilizacao s(*e.nfe);
    struct Caso {
        QString cnpj, just;
        int modelo;
        QString erro;
    };
    // The cases cover a CNPJ with a wrong check digit, a blank justification, 14 characters left
    // after trimming and model 57. Each case must fail locally.
    const std::vector<Caso> casos = {
        {QStringLiteral("11222333000182"), QStringLiteral("Numeração pulada por falha"), 55, QStringLiteral("CNPJ: 11222333000182, inválido.")},
        {cnpj, QStringLiteral("   "), 55, QStringLiteral("Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica")},
        {cnpj, QStringLiteral("  12345678901234  "), 55,
         QStringLiteral("A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no minimo 15 caracteres")},
        {cnpj, QStringLiteral("123456789012345"), 57, QStringLiteral("Modelo Inválido: 57")},
    };
    for (const Caso& c : casos) {
        QString erro;
        try {
            Inutilizar(*e.nfe, s, c.cnpj, c.just, 2025, c.modelo, 1, 1, 2);
        } catch (const ERIRiException& x) {
            erro = x.message();
        }
        EXPECT_TRUE(erro.contains(c.erro)) << erro.toStdString();
    }
    // No voiding request may have reached the server.
    EXPECT_EQ(sefaz.contar(QStringLiteral("inutNFe")), 0);
}

TEST(InutilizacaoTest, IdentificadorPorAnoEDocumento)
{
    struct Caso {
        int uf, ano;
        QString doc;
        QString id, tag;
    };
    // The document is padded to 14 digits under <CPF> only in the cUF 51 case. With cUF 35 the
    // same 11 digits stay unpadded under <CNPJ>.
    const std::vector<Caso> casos = {
        {35, 2025, QStringLiteral("11222333000181"), QStringLiteral("ID35251122233300018155001000000001000000005"), QStringLiteral("<CNPJ>")},
        {35, 25, QStringLiteral("11222333000181"), QStringLiteral("ID35251122233300018155001000000001000000005"), QStringLiteral("<CNPJ>")},
        {51, 2025, QStringLiteral("52998224725"), QStringLiteral("ID51250005299822472555001000000001000000005"), QStringLiteral("<CPF>")},
        {35, 2025, QStringLiteral("52998224725"), QStringLiteral("ID35255299822472555001000000001000000005"), QStringLiteral("<CNPJ>")},
    };
    for (const Caso& c : casos) {
        TinutNFe i;
        i.cUF = c.uf;
        i.ano = c.ano;
        i.CNPJ = c.doc;
        i.serie = 1;
        i.nNFIni = 1;
        i.nNFFin = 5;
        // The angle brackets must come out escaped in the XML.
        i.xJust = QStringLiteral("Justificativa <com> marcação");
        const QString xml = i.GerarXML();
        EXPECT_EQ(i.ID, c.id);
        // A four-digit year is stored back as its last two digits.
        EXPECT_EQ(i.ano, 25);
        EXPECT_TRUE(xml.contains(QStringLiteral("<ano>25</ano>")));
        EXPECT_TRUE(xml.contains(c.tag + c.doc));
        EXPECT_TRUE(xml.contains(QStringLiteral("&lt;com&gt;")));
        // A bare request leaves the answer empty.
        TinutNFe lido;
        ASSERT_TRUE(lido.LerXMLFromString(xml));
        EXPECT_EQ(lido.ID, c.id);
        EXPECT_EQ(lido.RetInutNFe.cStat, 0);
    }
    // Any year keeps the two digits of the Id, zero-filled as the layout asks, and a request read back
    // writes the same text.
    for (int ano : {2105, 2005, 5}) {
        SCOPED_TRACE(ano);
        TinutNFe i;
        i.cUF = 35;
        i.ano = ano;
        i.CNPJ = QStringLiteral("11222333000181");
        i.nNFIni = 1;
        i.nNFFin = 5;
        const QString xml = i.GerarXML();
        EXPECT_TRUE(i.ID.startsWith(QStringLiteral("ID3505")));
        EXPECT_TRUE(xml.contains(QStringLiteral("<ano>05</ano>")));
        TinutNFe lido;
        ASSERT_TRUE(lido.LerXMLFromString(xml));
        // Writing a read-back request must reproduce the original text exactly.
        EXPECT_EQ(lido.GerarXML(), xml);
    }
}
