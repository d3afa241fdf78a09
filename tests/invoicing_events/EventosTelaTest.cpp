// The screen of issued notes as a user drives it from the main window, against the local tax-authority
// server: correction letters and the cancellation of an authorised NF-e (event files stored beside the
// note, cce rows, the fiscal record marked), a range of numbers voided, and the NFC-e issued offline
// transmitted in number order once the server answers. Every fault of the server leaves the database
// and the folder as they were, with a clear message.

#include "EventosFixture.h"

#include <QTest>
#include <QTimer>

namespace zc::test {

using invoicing::TFrmConsultaNFe;

// Two correction letters and the cancellation of an authorised NF-e, then what the cancelled note
// still offers: its e-mail with the event, and no more letters.
TEST_P(EventosTelaTest, CartasDeCorrecaoECancelamentoDeNFeAutorizada)
{
    int nped = 0;
    const QString nota = notaEmitida(QStringLiteral("NE"), 1001, nped);
    ASSERT_EQ(coluna(QStringLiteral("SELECT statusnf FROM nfiscal WHERE nped = :n"), nped).toInt(), 0);
    const QString chave = QFileInfo(nota).fileName().left(44);
    const QString pasta = pastaDoMes();
    core::MessageCapture msgs;

    naTela("aDFe_CartaNFe", [&](TFrmConsultaNFe& f) {
        EXPECT_EQ(f.cmbxTPNF->currentText(), QStringLiteral("NE"));
        EXPECT_FALSE(f.cmbxTPNF->isEnabled());
        buscar(f, QStringLiteral("1001"));
        EXPECT_EQ(f.LblNome->text(), f.nota()->cf.nome);
        EXPECT_TRUE(f.LblPedido->text().startsWith(QStringLiteral("Pedido: ") + QString::number(nped)));
        // Fourteen characters are refused before anything is sent.
        QTest::keyClicks(f.MemoObs, QStringLiteral("CURTO DEMAIS14"));
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
        EXPECT_EQ(msgs.lastText(), QStringLiteral("Informe a correção com no mínimo 15 caracteres."));
        f.MemoObs->clear();
        QTest::keyClicks(f.MemoObs, QStringLiteral("ONDE SE LE VOLUME 2 LEIA-SE VOLUME 3"));
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
        EXPECT_EQ(f.vSeq, 1);
        // The second letter of the same note asks first and goes as sequence 2.
        buscar(f, QStringLiteral("1001"));
        EXPECT_EQ(f.MemoObs->toPlainText(), QStringLiteral("ONDE SE LE VOLUME 2 LEIA-SE VOLUME 3"));
        EXPECT_TRUE(f.LblCorrecao->text().startsWith(QStringLiteral("Correção anterior (1) em ")));
        f.MemoObs->setPlainText(QStringLiteral("ONDE SE LE CAPA DURA LEIA-SE BROCHURA"));
        msgs.answers.push_back(true);
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
        EXPECT_EQ(f.vSeq, 2);
        ASSERT_TRUE(f.BtnEmail->isEnabled());
        QTest::mouseClick(f.BtnEmail, Qt::LeftButton);
    });
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM cce WHERE nf = 1001 AND filial = '001'")).toInt(), 2);
    for (int seq : {1, 2}) {
        const QString base = chave + QStringLiteral("0%1-CCE").arg(seq);
        EXPECT_EQ(conn().scalar(QStringLiteral("SELECT xml FROM cce WHERE nf = 1001 AND seq = :s"), {{QStringLiteral(":s"), seq}}).toString(), base);
        EXPECT_EQ(conn().scalar(QStringLiteral("SELECT cliforn FROM cce WHERE nf = 1001 AND seq = :s"), {{QStringLiteral(":s"), seq}}).toString(),
                  QStringLiteral("000100"));
        EXPECT_TRUE(lerArquivoTeste(pasta + base + QStringLiteral(".XML")).contains("<procEventoNFe")) << base.toStdString();
        EXPECT_TRUE(lerArquivoTeste(pasta + base + QStringLiteral(".PDF")).startsWith("%PDF")) << base.toStdString();
    }
    EXPECT_TRUE(lerArquivoTeste(pasta + chave + QStringLiteral("02-CCE.XML")).contains("LEIA-SE BROCHURA"));
    ASSERT_EQ(emails.size(), 1u);
    EXPECT_EQ(emails[0].Anexos, (QStringList{pasta + chave + QStringLiteral("02-CCE.XML"), pasta + chave + QStringLiteral("02-CCE.PDF")}));
    EXPECT_TRUE(emails[0].EdAssunto.startsWith(QStringLiteral("Carta de Correção Eletrônica: 1001 - ")));
    EXPECT_EQ(emails[0].Emailto, QStringLiteral("compras@exemplo.edu.br"));

    naTela("aDFe_CancNFe", [&](TFrmConsultaNFe& f) {
        EXPECT_FALSE(f.NFe->isVisible());
        f.cmbxTPNF->setCurrentIndex(0);
        buscar(f, QStringLiteral("1001"));
        QTest::keyClicks(f.EdMotivo, QStringLiteral("venda desfeita"));  // 14 characters
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
        EXPECT_EQ(msgs.lastText(), QStringLiteral("Informe um motivo de cancelamento com no mínimo 15 caracteres."));
        buscar(f, QStringLiteral("1001"));
        QTest::keyClicks(f.EdMotivo, QStringLiteral(" antes da entrega"));
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    });
    const auto mostradas = [&] {
        QStringList t;
        for (const auto& s : msgs.shown) t << s.text;
        return t;
    }();
    EXPECT_TRUE(mostradas.contains(QStringLiteral("Nota Fiscal cancelada com sucesso!"))) << mostradas.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(m_sefaz->registro().join(QLatin1Char('\n')).contains(QStringLiteral("evento 110111 ") + chave + QStringLiteral(" 1 135")));
    const QByteArray canc = lerArquivoTeste(pasta + chave + QStringLiteral("-Canc.XML"));
    EXPECT_TRUE(canc.contains("<tpEvento>110111</tpEvento>"));
    EXPECT_TRUE(canc.contains("VENDA DESFEITA ANTES DA ENTREGA"));
    EXPECT_TRUE(lerArquivoTeste(pasta + chave + QStringLiteral("-Canc.PDF")).startsWith("%PDF"));
    EXPECT_EQ(coluna(QStringLiteral("SELECT es FROM nfiscal WHERE nped = :n"), nped).toString(), QStringLiteral("C"));

    // No letter for a cancelled note; in the cancellation screen it offers its e-mail, and a PDF that
    // was deleted is written again from the stored event.
    naTela("aDFe_CartaNFe", [&](TFrmConsultaNFe& f) {
        buscar(f, QStringLiteral("1001"));
        EXPECT_EQ(msgs.lastText(), QStringLiteral("NF Cancelada. Não é possível fazer Carta de Correção."));
    });
    QFile::remove(pasta + chave + QStringLiteral("-Canc.PDF"));
    naTela("aDFe_CancNFe", [&](TFrmConsultaNFe& f) {
        f.cmbxTPNF->setCurrentIndex(0);
        buscar(f, QStringLiteral("1001"));
        EXPECT_TRUE(f.LbMotivo->text().contains(QStringLiteral("NOTA CANCELADA")));
        EXPECT_FALSE(f.BtnOK->isVisible());
        ASSERT_TRUE(f.BtnEmail->isEnabled());
        QTest::mouseClick(f.BtnEmail, Qt::LeftButton);
    });
    ASSERT_EQ(emails.size(), 2u);
    EXPECT_EQ(emails[1].Anexos, (QStringList{pasta + QFileInfo(nota).fileName(), pasta + chave + QStringLiteral("-Canc.XML"),
                                              pasta + chave + QStringLiteral("-Canc.PDF")}));
    EXPECT_TRUE(lerArquivoTeste(pasta + chave + QStringLiteral("-Canc.PDF")).startsWith("%PDF"));
}

// A refused or broken answer to an event stores nothing, records nothing and says why.
TEST_P(EventosTelaTest, FalhasDoServidorNosEventosNaoMudamNada)
{
    int nped = 0;
    const QString nota = notaEmitida(QStringLiteral("NE"), 1001, nped);
    const QString chave = QFileInfo(nota).fileName().left(44);
    core::MessageCapture msgs;
    janela();
    struct Caso {
        const char* modo;
        const char* inicio;
    };
    // The broken reply comes last: the server registers that event before cutting its answer.
    for (const Caso& c : {Caso{"recusa", "Ocorreram erros ao tentar efetuar o cancelamento:\r\nLote: 1"},
                          Caso{"prazo=0", "Ocorreu o seguinte erro ao cancelar a nota fiscal eletrônica:\r\nCódigo:501\r\nMotivo: Rejeição: Prazo"},
                          Caso{"malformado", "Ocorreram erros ao tentar efetuar o cancelamento:\r\nLote: 1"}}) {
        modos({{QStringLiteral("RecepcaoEvento"), QString::fromLatin1(c.modo)}});
        msgs.clear();
        naTela("aDFe_CancNFe", [&](TFrmConsultaNFe& f) {
            f.cmbxTPNF->setCurrentIndex(0);
            buscar(f, QStringLiteral("1001"));
            QTest::keyClicks(f.EdMotivo, QStringLiteral("VENDA DESFEITA ANTES DA ENTREGA"));
            QTest::mouseClick(f.BtnOK, Qt::LeftButton);
        });
        EXPECT_TRUE(msgs.lastText().startsWith(QString::fromUtf8(c.inicio))) << c.modo << ": " << msgs.lastText().toStdString();
        EXPECT_FALSE(QFileInfo::exists(pastaDoMes() + chave + QStringLiteral("-Canc.XML"))) << c.modo;
        EXPECT_EQ(coluna(QStringLiteral("SELECT es FROM nfiscal WHERE nped = :n"), nped).toString(), QStringLiteral("S")) << c.modo;
    }
    modos({{QStringLiteral("RecepcaoEvento"), QStringLiteral("malformado")}});
    naTela("aDFe_CartaNFe", [&](TFrmConsultaNFe& f) {
        buscar(f, QStringLiteral("1001"));
        f.MemoObs->setPlainText(QStringLiteral("ONDE SE LE VOLUME 2 LEIA-SE VOLUME 3"));
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
        EXPECT_EQ(f.vSeq, 0);
    });
    EXPECT_TRUE(msgs.lastText().startsWith(QStringLiteral("Ocorreram erros ao enviar a Carta de Correção:"))) << msgs.lastText().toStdString();
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM cce")).toInt(), 0);
    EXPECT_FALSE(QFileInfo::exists(pastaDoMes() + chave + QStringLiteral("01-CCE.XML")));

    // The server gone: the status check before the cancellation says so and nothing is sent.
    m_sefaz.reset();
    msgs.clear();
    naTela("aDFe_CancNFe", [&](TFrmConsultaNFe& f) {
        f.cmbxTPNF->setCurrentIndex(0);
        buscar(f, QStringLiteral("1001"));
        QTest::keyClicks(f.EdMotivo, QStringLiteral("VENDA DESFEITA ANTES DA ENTREGA"));
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    });
    EXPECT_TRUE(msgs.lastText().contains(QStringLiteral("Inativo ou Inoperante"))) << msgs.lastText().toStdString();
    EXPECT_EQ(coluna(QStringLiteral("SELECT es FROM nfiscal WHERE nped = :n"), nped).toString(), QStringLiteral("S"));
}

// Voiding a range records one row per number and raises the series' last number; a range already
// voided, one holding an authorised note and a refusal of the server record nothing.
TEST_P(EventosTelaTest, InutilizacaoDeFaixa)
{
    int nped = 0;
    notaEmitida(QStringLiteral("NE"), 1001, nped);
    core::MessageCapture msgs;
    auto inutilizar = [&](const char* serie, const char* ini, const char* fim, const char* motivo) {
        naTela("aDFe_InutNFe", [&](TFrmConsultaNFe& f) {
            EXPECT_FALSE(f.BtnPesqNF->isVisible());
            f.cmbxTPNF->setCurrentIndex(0);
            f.SerieNFe->setCurrentText(QString::fromLatin1(serie));
            QTest::keyClicks(f.NFe, QString::fromLatin1(ini));
            QTest::keyClicks(f.NFinal, QString::fromLatin1(fim));
            QTest::keyClicks(f.EdMotivo, QString::fromUtf8(motivo));
            QTest::mouseClick(f.BtnOK, Qt::LeftButton);
        });
    };
    const char* motivo = "Numeracao pulada por falha no sistema";
    inutilizar("2", "10", "12", motivo);
    EXPECT_EQ(msgs.lastText(), QStringLiteral("Numeração inutilizada com sucesso!"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM nfinutil WHERE filial = '001' AND serie = '2' AND nf BETWEEN 10 AND 12 "
                                           "AND status = 'I' AND es = 'S' AND tipo = 'X' AND cliforn = '001'")).toInt(), 3);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT numero FROM ctrdfe WHERE tpnf = 'NE' AND serie = '2'")).toInt(), 12);
    const int chamadas = m_sefaz->contar(QStringLiteral("inutNFe"));
    EXPECT_EQ(chamadas, 1);

    inutilizar("2", "11", "11", motivo);
    EXPECT_EQ(msgs.lastText(), QStringLiteral("Número já consta como inutilizado no sistema"));
    inutilizar("1", "1000", "1002", motivo);
    EXPECT_TRUE(msgs.lastText().startsWith(QStringLiteral("Existem notas autorizadas no sistema dentro da faixa informada."))) << msgs.lastText().toStdString();
    inutilizar("1", "20", "22", "curto demais");
    EXPECT_EQ(msgs.lastText(), QStringLiteral("Informe o motivo da inutilização com no mínimo 15 caracteres."));
    EXPECT_EQ(m_sefaz->contar(QStringLiteral("inutNFe")), chamadas);

    modos({{QStringLiteral("NfeInutilizacao"), QStringLiteral("recusa")}});
    inutilizar("1", "20", "22", motivo);
    EXPECT_TRUE(msgs.lastText().startsWith(QStringLiteral("Erro na inutilização da(s) nota(s).\rRejeição: 0\rMotivo: "))) << msgs.lastText().toStdString();
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM nfinutil WHERE serie = '1'")).toInt(), 0);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT numero FROM ctrdfe WHERE tpnf = 'NE' AND serie = '1'")).toInt(), 1000);
}

// NFC-e issued offline wait with status 2; the start-up check offers them, and the menu entry sends
// them in number order: the one the server refuses stays queued with its reason, the others leave.
// With the server down nothing leaves the queue.
TEST_P(EventosTelaTest, NFCeEmitidasOffLineTransmitidasEmOrdem)
{
    // Number 2002 is taken at the authority by another note first, so the offline 2002 is refused.
    int outra = 0;
    notaEmitida(QStringLiteral("NC"), 2002, outra);
    ASSERT_EQ(coluna(QStringLiteral("SELECT statusnf FROM nfiscal WHERE nped = :n"), outra).toInt(), 0);
    conn().execute(QStringLiteral("UPDATE nfiscal SET serie = '9' WHERE nped = :n"), {{QStringLiteral(":n"), outra}});

    conn().execute(QStringLiteral("UPDATE empresa SET cont_nfce = 2 WHERE filial = '001'"));
    std::map<int, int> peds;
    for (int nf : {2003, 2001, 2002}) notaEmitida(QStringLiteral("NC"), nf, peds[nf]);
    for (const auto& [nf, nped] : peds) {
        ASSERT_EQ(coluna(QStringLiteral("SELECT statusnf FROM nfiscal WHERE nped = :n"), nped).toInt(), 2) << nf;
        const QString xml = coluna(QStringLiteral("SELECT xml FROM nfiscal WHERE nped = :n"), nped).toString();
        EXPECT_EQ(xml.mid(34, 1), QStringLiteral("9")) << "tpEmis of " << nf;
    }
    const int enviadasAntes = m_sefaz->contar(QStringLiteral("enviNFe"));
    conn().execute(QStringLiteral("UPDATE empresa SET cont_nfce = 0 WHERE filial = '001'"));
    core::MessageCapture msgs;

    // The start-up offer (only outside São Paulo): answered No, nothing is sent.
    conn().execute(QStringLiteral("UPDATE empresa SET estado = 'RJ' WHERE filial = '001'"));
    msgs.answers.push_back(false);
    shell::ChecaNFCeOffLine(janela());
    conn().execute(QStringLiteral("UPDATE empresa SET estado = 'SP' WHERE filial = '001'"));
    ASSERT_EQ(msgs.shown.size(), 1u);
    EXPECT_TRUE(msgs.shown[0].text.startsWith(QStringLiteral("Existem NFCe emitidas off-line desde "))) << msgs.shown[0].text.toStdString();

    // Server down: every note stays queued, with the reason.
    modos({{QStringLiteral("NfeAutorizacao"), QStringLiteral("recusa")}, {QStringLiteral("NfeConsultaProtocolo"), QStringLiteral("recusa")}});
    janela().menus()->action(QStringLiteral("aDFe_ContNFe"))->trigger();
    for (const auto& [nf, nped] : peds) {
        EXPECT_EQ(coluna(QStringLiteral("SELECT statusnf FROM nfiscal WHERE nped = :n"), nped).toInt(), 2) << nf;
        EXPECT_TRUE(coluna(QStringLiteral("SELECT retorno_sefaz FROM nfiscal WHERE nped = :n"), nped).toString().startsWith(QStringLiteral("Status: 0")))
            << nf;
    }

    modos({});
    msgs.clear();
    janela().menus()->action(QStringLiteral("aDFe_ContNFe"))->trigger();
    QStringList mostradas;
    for (const auto& s : msgs.shown) mostradas << s.text;
    EXPECT_TRUE(mostradas.contains(QStringLiteral("As NFCe de 2001 até 2003 serão enviadas.\rEsse processo pode durar alguns minutos.")))
        << mostradas.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(mostradas.last(), QStringLiteral("Notas emitidas Off-line enviadas com sucesso."));
    EXPECT_EQ(coluna(QStringLiteral("SELECT statusnf FROM nfiscal WHERE nped = :n"), peds[2001]).toInt(), 0);
    EXPECT_EQ(coluna(QStringLiteral("SELECT statusnf FROM nfiscal WHERE nped = :n"), peds[2003]).toInt(), 0);
    EXPECT_EQ(coluna(QStringLiteral("SELECT statusnf FROM nfiscal WHERE nped = :n"), peds[2002]).toInt(), 2);
    EXPECT_TRUE(coluna(QStringLiteral("SELECT retorno_sefaz FROM nfiscal WHERE nped = :n"), peds[2002]).toString().startsWith(QStringLiteral("Status: 539")))
        << coluna(QStringLiteral("SELECT retorno_sefaz FROM nfiscal WHERE nped = :n"), peds[2002]).toString().toStdString();
    // The authorised notes' files now hold the processed note.
    const QString x2001 = coluna(QStringLiteral("SELECT xml FROM nfiscal WHERE nped = :n"), peds[2001]).toString();
    EXPECT_TRUE(lerArquivoTeste(pastaDoMes() + x2001).contains("<nfeProc"));
    // In number order: the authority numbers its protocols as it authorises.
    const QString p2001 = coluna(QStringLiteral("SELECT retorno_sefaz FROM nfiscal WHERE nped = :n"), peds[2001]).toString();
    const QString p2003 = coluna(QStringLiteral("SELECT retorno_sefaz FROM nfiscal WHERE nped = :n"), peds[2003]).toString();
    EXPECT_EQ(p2001.size(), 15);
    EXPECT_LT(p2001, p2003);
    EXPECT_EQ(m_sefaz->contar(QStringLiteral("enviNFe")) - enviadasAntes, 3);
}

// Consulting an authorised note, and recording the access key of a supplier's note: a key whose check
// digit does not match is refused before any query; with two parties of the CNPJ the user chooses.
TEST_P(EventosTelaTest, ConsultaEInclusaoDeChaveDeFornecedor)
{
    int nped = 0;
    notaEmitida(QStringLiteral("NE"), 1001, nped);
    core::MessageCapture msgs;
    naTela("aDFe_ConsNFe", [&](TFrmConsultaNFe& f) {
        EXPECT_FALSE(f.EdMotivo->isVisible());
        f.cmbxTPNF->setCurrentIndex(0);
        buscar(f, QStringLiteral("1001"));
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
        EXPECT_EQ(f.StatusConsulta, QStringLiteral("Autorizada"));
    });
    EXPECT_EQ(msgs.lastText(), QStringLiteral("Situação da nota na SEFAZ: Autorizada"));

    const QString cnpj = QStringLiteral("11444777000161");
    conn().execute(QStringLiteral("INSERT INTO cliforn (codigo, tipo, nome, cgc) VALUES ('F00001', 'F', 'Editora Exemplo', :c)"),
                   {{QStringLiteral(":c"), cnpj}});
    conn().execute(QStringLiteral("INSERT INTO nfiscal (nped, nf, serie, tpnf, filial, es, tipocf, cliforn, nossanf, statusnf) "
                                  "VALUES (9001, 4321, '1', 'NE', '001', 'E', 'FF', 'F00001', 0, 0)"));
    const QString sem = QStringLiteral("3524") + QStringLiteral("12") + cnpj + QStringLiteral("55001000004321112345678");
    const QString chave = sem + core::Mod11CheckDigit(sem);
    const QString errada = sem + QString::number((core::Mod11CheckDigit(sem).digitValue() + 1) % 10);
    naTela("aDFe_ChaveAcesso", [&](TFrmConsultaNFe& f) {
        EXPECT_EQ(f.LblNumero->text(), QStringLiteral("Chave:"));
        buscar(f, errada);
        EXPECT_EQ(msgs.lastText(), QStringLiteral("Chave de Acesso inválida "));
        EXPECT_FALSE(f.nota());
        // The customer of the same CNPJ (the school) is offered with the supplier, which comes first.
        QTimer::singleShot(0, [] {
            if (auto* d = qobject_cast<invoicing::TFrmSelCNPJ*>(QApplication::activeModalWidget())) {
                EXPECT_EQ(d->Grid->rows().rowCount(), 2);
                d->BtnOK->click();
            }
        });
        buscar(f, chave);
        ASSERT_TRUE(f.nota());
        EXPECT_EQ(f.nota()->nped, 9001);
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    });
    EXPECT_EQ(msgs.lastText(), QStringLiteral("Chave de Acesso incluída!"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT xml FROM nfiscal WHERE nped = 9001")).toString(), chave);
}

// An NFC-e cancelled from the screen prints the 48-column cancellation receipt, not an event DANFE.
TEST_P(EventosTelaTest, CancelamentoDeNFCeImprimeCupom)
{
    int nped = 0;
    const QString nota = notaEmitida(QStringLiteral("NC"), 2001, nped);
    const QString chave = QFileInfo(nota).fileName().left(44);
    core::MessageCapture msgs;
    // The receipt printer is a device file.
    const QString impressora = tempPath() + QStringLiteral("/recibo.prn");
    {
        QFile f(impressora);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    janela().context().session().vImpPed = impressora;
    janela().context().session().vMiniImpPed = QStringLiteral("Elgin");
    QStringList cupom;
    janela().frmNFE().mostrarCupom = [&](orders::TextReceipt& r) { cupom = r.Cupom; };
    naTela("aDFe_CancNFe", [&](TFrmConsultaNFe& f) {
        f.cmbxTPNF->setCurrentIndex(1);
        buscar(f, QStringLiteral("2001"));
        QTest::keyClicks(f.EdMotivo, QStringLiteral("CLIENTE DESISTIU DA COMPRA"));
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    });
    EXPECT_TRUE(QFileInfo::exists(pastaDoMes() + chave + QStringLiteral("-Canc.XML")));
    EXPECT_FALSE(QFileInfo::exists(pastaDoMes() + chave + QStringLiteral("-Canc.PDF")));
    EXPECT_TRUE(impressos.isEmpty());
    ASSERT_EQ(cupom.size(), 14) << cupom.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(cupom[1], QString(48, QLatin1Char('=')));
    EXPECT_EQ(cupom[2].trimmed(), QStringLiteral("LIVRARIA EXEMPLO"));
    EXPECT_EQ(cupom[5].trimmed(), QStringLiteral("CANCELAMENTO DE NFCE # 2001"));
    EXPECT_EQ(cupom[5].size(), 48);
    EXPECT_EQ(cupom[8], chave);
    EXPECT_EQ(cupom[9], QStringLiteral("Número NFCe : 2001 Série: 1"));
    EXPECT_EQ(cupom[11].size(), 14 + 15) << cupom[11].toStdString();
    EXPECT_TRUE(cupom[11].startsWith(QStringLiteral("Nr Protocolo: "))) << cupom[11].toStdString();
    EXPECT_TRUE(cupom[13].startsWith(QStringLiteral("Filial: 001        Pedido: "))) << cupom[13].toStdString();
    EXPECT_EQ(coluna(QStringLiteral("SELECT es FROM nfiscal WHERE nped = :n"), nped).toString(), QStringLiteral("C"));
}

// NF-e issued on security paper wait with status 2 beside the offline NFC-e; their transmission takes
// only the NF-e and marks a note sent only when the authority authorised it.
TEST_P(EventosTelaTest, NFeEmContingenciaFSDATransmitida)
{
    conn().execute(QStringLiteral("UPDATE empresa SET contingencia = 2 WHERE filial = '001'"));
    int fsda = 0;
    notaEmitida(QStringLiteral("NE"), 1005, fsda);
    ASSERT_EQ(coluna(QStringLiteral("SELECT statusnf FROM nfiscal WHERE nped = :n"), fsda).toInt(), 2);
    conn().execute(QStringLiteral("UPDATE empresa SET contingencia = 0, cont_nfce = 2 WHERE filial = '001'"));
    int offline = 0;
    notaEmitida(QStringLiteral("NC"), 2001, offline);
    conn().execute(QStringLiteral("UPDATE empresa SET cont_nfce = 0 WHERE filial = '001'"));

    modos({{QStringLiteral("NfeAutorizacao"), QStringLiteral("recusa")}, {QStringLiteral("NfeConsultaProtocolo"), QStringLiteral("recusa")}});
    EXPECT_TRUE(nfe().EnviarFSDA());
    EXPECT_EQ(coluna(QStringLiteral("SELECT statusnf FROM nfiscal WHERE nped = :n"), fsda).toInt(), 2);
    modos({});
    ui.messages.clear();
    EXPECT_TRUE(nfe().EnviarFSDA());
    EXPECT_EQ(ui.messages.value(0), QStringLiteral("As NFe de 1005 até 1005 serão enviadas. Esse processo pode durar alguns minutos."));
    EXPECT_EQ(coluna(QStringLiteral("SELECT statusnf FROM nfiscal WHERE nped = :n"), fsda).toInt(), 3)
        << coluna(QStringLiteral("SELECT retorno_sefaz FROM nfiscal WHERE nped = :n"), fsda).toString().toStdString();
    EXPECT_EQ(coluna(QStringLiteral("SELECT statusnf FROM nfiscal WHERE nped = :n"), offline).toInt(), 2);
    ui.messages.clear();
    EXPECT_FALSE(nfe().EnviarFSDA());
    EXPECT_EQ(ui.messages.value(0), QStringLiteral("Não há NFe em formulário de segurança (FS-DA) para enviar."));
}

// The recovery confirmation opens "Recuperar" only while the logged-in user's own password is typed,
// letter case included; clearing the box closes it again.
TEST_P(EventosTelaTest, RecuperacaoExigeSenhaDoUsuario)
{
    conn().execute(QStringLiteral("UPDATE us SET senha = :s WHERE nome = 'ANA'"),
                   {{QStringLiteral(":s"), crypto::PasswordHash::hash(QStringLiteral("Segredo1"), 1000)}});
    ctx().session().vUsuario = QStringLiteral("ANA");
    invoicing::TFrmMsgRecuperaNFe d(ctx());
    EXPECT_EQ(d.LblUsuario->text(), QStringLiteral("ANA"));
    EXPECT_FALSE(d.BtnOK->isEnabled());
    QTest::keyClicks(d.EdtSenha, QStringLiteral("segredo1"));
    EXPECT_FALSE(d.BtnOK->isEnabled());
    d.EdtSenha->clear();
    QTest::keyClicks(d.EdtSenha, QStringLiteral("Segredo1"));
    EXPECT_TRUE(d.BtnOK->isEnabled());
    d.EdtSenha->clear();
    EXPECT_FALSE(d.BtnOK->isEnabled());
}

TEST(PrazoCancelamentoTest, HorasInteirasPorEstado)
{
    const QDateTime emissao(QDate(2024, 5, 6), QTime(10, 0));
    struct Caso {
        const char* uf;
        int minutos;
        bool dentro;
    };
    for (const Caso& c : {Caso{"MT", 2 * 60 + 59, true}, Caso{"MT", 3 * 60, false}, Caso{"RS", 150 * 60, true},
                          Caso{"PR", 169 * 60, false}, Caso{"SP", 24 * 60 + 59, true}, Caso{"SP", 25 * 60, false}})
        EXPECT_EQ(TFrmConsultaNFe::DentroDoPrazo(QString::fromLatin1(c.uf), emissao, emissao.addSecs(c.minutos * 60)), c.dentro)
            << c.uf << " " << c.minutos;
}

ZC_DB_TEST_SUITE(EventosTelaTest);

}  // namespace zc::test
