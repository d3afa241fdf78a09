// Reversal of a note whose cancellation deadline has passed, as a user does it from "Estorno/Ajuste NFe":
// the order is cancelled and a note in the opposite direction, referencing the first, is issued at the
// local tax-authority server under the cancellation document; refusals change nothing.

#include "EventosFixture.h"

#include <QTest>

namespace zc::test {

using invoicing::TFrmConsultaNFe;

class EstornoTelaTest : public EventosTelaTest {
protected:
    void SetUp() override
    {
        EventosTelaTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        conn().execute(QStringLiteral("UPDATE us SET cancnf = 1 WHERE nome = 'ANA'"));
        // The product's barcode and the tax profile of books, which the reversal note recomputes.
        conn().execute(QStringLiteral("UPDATE livros SET isbn1 = '9788535902778', ativo = 1, statcd = '' WHERE nbook = '000011'"));
        conn().execute(QStringLiteral("UPDATE tipo_produto SET nome = 'Livros', un = 'UN', origem = 0, cstnac = '40', csosn = '300', "
                                      "cstipie = '03', cstipis = '53', cstpis = '07', cstcofins = '07', cstpise = '70', "
                                      "cstcofinse = '70' WHERE codigo = 'L'"));
    }
    static QString todas(const core::MessageCapture& m)
    {
        QStringList t;
        for (const auto& s : m.shown) t << s.text;
        return t.join(QStringLiteral(" | "));
    }
    QString txt(const QString& sql, int nped) { return coluna(sql, nped).toString(); }

    // A note issued for a purchase return (an operation that can be reversed, as a purchase).
    int notaDeDevolucaoDeCompra()
    {
        int nped = 0;
        notaEmitida(QStringLiteral("NE"), 1001, nped);
        conn().execute(QStringLiteral("UPDATE ctr SET op = '8' WHERE nped = :n"), {{QStringLiteral(":n"), nped}});
        return nped;
    }

    void estornarNaTela(const QString& nf, const QString& motivo)
    {
        naTela("aDFe_Estorno", [&](TFrmConsultaNFe& f) {
            EXPECT_TRUE(f.LblEstorno->isVisible());
            buscar(f, nf);
            QTest::keyClicks(f.EdMotivo, motivo);
            QTest::mouseClick(f.BtnOK, Qt::LeftButton);
        });
    }
};

TEST_P(EstornoTelaTest, EstornaPedidoEEmiteNotaInversaReferenciada)
{
    const int nped = notaDeDevolucaoDeCompra();
    const QString chave = txt(QStringLiteral("SELECT xml FROM nfiscal WHERE nped = :n"), nped).left(44);
    core::MessageCapture msgs;
    estornarNaTela(QStringLiteral("1001"), QStringLiteral("ENTREGA NAO REALIZADA PELO CLIENTE"));

    EXPECT_EQ(txt(QStringLiteral("SELECT bx FROM ctr WHERE nped = :n"), nped), QStringLiteral("0"));
    const int canc = conn().scalar(QStringLiteral("SELECT nped FROM ctr WHERE op = '0'")).toInt();
    ASSERT_GT(canc, nped) << msgs.lastText().toStdString();
    const int nova = coluna(QStringLiteral("SELECT nf FROM ctr WHERE nped = :n"), canc).toInt();
    EXPECT_NE(nova, 1001) << todas(msgs).toStdString();
    EXPECT_EQ(coluna(QStringLiteral("SELECT nf FROM nfiscal WHERE nped = :n"), canc).toInt(), nova);
    EXPECT_EQ(txt(QStringLiteral("SELECT natop FROM nfiscal WHERE nped = :n"), canc), QStringLiteral("999 - Estorno de NF-e não cancelada no prazo legal"));
    EXPECT_NE(coluna(QStringLiteral("SELECT statusnf FROM nfiscal WHERE nped = :n"), canc).toInt(), 9) << msgs.lastText().toStdString();
    // The new note goes in the opposite direction and references the reversed one.
    const QString arquivo = txt(QStringLiteral("SELECT xml FROM nfiscal WHERE nped = :n"), canc);
    const QString conteudo = QString::fromUtf8(lerArquivoTeste(pastaDoMes() + arquivo));
    EXPECT_TRUE(conteudo.contains(QStringLiteral("<refNFe>") + chave + QStringLiteral("</refNFe>"))) << arquivo.toStdString();
    EXPECT_TRUE(conteudo.contains(QStringLiteral("<tpNF>0</tpNF>")));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT imp FROM ctrdfe WHERE tpnf = 'NE' AND serie = '1' AND filial = '001'")).toInt(), 0);

    // Reversed once: the search no longer finds it.
    msgs.clear();
    naTela("aDFe_Estorno", [&](TFrmConsultaNFe& f) { buscar(f, QStringLiteral("1001")); });
    EXPECT_EQ(msgs.lastText(), QStringLiteral("Ocorreu um dos erros abaixo:\r- Nota Fiscal não encontrada\r- Nota estornada/cancelada\r- Operação inválida"));
}

// A reversal note refused by the authority: the order stays cancelled and the note waits, recorded
// with status 9, among the notes not authorised; its number is used and the series unlocked.
TEST_P(EstornoTelaTest, NotaRecusadaFicaGravadaComoNaoAutorizada)
{
    const int nped = notaDeDevolucaoDeCompra();
    modos({{QStringLiteral("NfeAutorizacao"), QStringLiteral("recusa")}});
    core::MessageCapture msgs;
    estornarNaTela(QStringLiteral("1001"), QStringLiteral("ENTREGA NAO REALIZADA PELO CLIENTE"));

    EXPECT_TRUE(msgs.lastText().startsWith(QStringLiteral("A NFe foi recusada/invalidada pelo motivo:\r"))) << todas(msgs).toStdString();
    EXPECT_TRUE(msgs.lastText().endsWith(QStringLiteral("O pedido foi gravado e poderá ser impresso em NFe não Autorizadas.")));
    EXPECT_EQ(txt(QStringLiteral("SELECT bx FROM ctr WHERE nped = :n"), nped), QStringLiteral("0"));
    const int canc = conn().scalar(QStringLiteral("SELECT nped FROM ctr WHERE op = '0'")).toInt();
    EXPECT_EQ(coluna(QStringLiteral("SELECT statusnf FROM nfiscal WHERE nped = :n"), canc).toInt(), 9);
    const int nova = coluna(QStringLiteral("SELECT nf FROM nfiscal WHERE nped = :n"), canc).toInt();
    EXPECT_EQ(coluna(QStringLiteral("SELECT nf FROM ctr WHERE nped = :n"), canc).toInt(), nova);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT imp FROM ctrdfe WHERE tpnf = 'NE' AND serie = '1' AND filial = '001'")).toInt(), 0);
}

// Each refusal leaves order, note, stock and money as they were.
TEST_P(EstornoTelaTest, RecusasNaoAlteramNada)
{
    const int nped = notaDeDevolucaoDeCompra();
    struct Caso {
        const char* nome;
        const char* opDoPedido;
        const char* modoSefaz;
        const char* motivo;
        QString mensagem;
    };
    const QString naoAchada = QStringLiteral("Ocorreu um dos erros abaixo:\r- Nota Fiscal não encontrada\r- Nota estornada/cancelada\r- Operação inválida");
    const Caso casos[] = {
        {"ajuste sem CFOP", "I", "", "ENTREGA NAO REALIZADA PELO CLIENTE",
         QStringLiteral("Não há CFOP cadastrado para a operação G do estorno na tabela de operações. Cadastre-o antes de estornar a nota.")},
        {"venda comum", "2", "", "ENTREGA NAO REALIZADA PELO CLIENTE", naoAchada},
        {"motivo curto", "8", "", "CURTO", QStringLiteral("Informe o motivo do estorno com no mínimo 15 caracteres.")},
        {"cancelada na sefaz", "8", "cancelada", "ENTREGA NAO REALIZADA PELO CLIENTE", QStringLiteral("Nota já cancelada no SEFAZ!")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        conn().execute(QStringLiteral("UPDATE ctr SET op = :o WHERE nped = :n"), {{QStringLiteral(":o"), QString::fromLatin1(c.opDoPedido)}, {QStringLiteral(":n"), nped}});
        if (*c.modoSefaz) modos({{QStringLiteral("NfeConsultaProtocolo"), QString::fromLatin1(c.modoSefaz)}});
        const QString antes = SnapshotSaveTables(conn());
        core::MessageCapture msgs;
        estornarNaTela(QStringLiteral("1001"), QString::fromLatin1(c.motivo));
        ASSERT_FALSE(msgs.shown.empty());
        EXPECT_EQ(msgs.shown.front().text, c.mensagem);
        EXPECT_EQ(SnapshotSaveTables(conn()), antes);
        EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM ctr WHERE op = '0'")).toInt(), 0);
    }
}

ZC_DB_TEST_SUITE(EstornoTelaTest);

}  // namespace zc::test
