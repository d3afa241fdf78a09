#include "SlipFixture.h"

#include "core/PaymentWorkSet.h"

namespace zc::test {

void SlipTest::SetUp() {
    SaveTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Files the slips write (PDFs, the installation key) stay in the test's folder.
    ctx().session().Dirdados = tempPath() + QLatin1Char('/');
    conn().execute(QStringLiteral("UPDATE empresa SET nome = 'Livraria Modelo', razsocial = 'Livraria Modelo Ltda', "
                                  "cgc = '11222333000181', endereco = 'Rua das Flores', num = '10', bairro = 'Centro', "
                                  "cep = '80000-000', cidade = 'Curitiba', estado = 'PR'"));
    const char* accounts[] = {
        "INSERT INTO configbol (filial, codigo, nome, agencia, conta, convenio, carteira, localpg, multa, juros, diasprot, "
        "seq) VALUES ('001', '237/09', 'Bradesco', '12345', '0012345', '1234567', '09', 'Pagável em qualquer banco', 2, "
        "0.033, 5, 41)",
        "INSERT INTO configbol (filial, codigo, nome, agencia, conta, convenio, carteira, seq) VALUES "
        "('001', '237/02', 'Bradesco 2', '12345', '0054321', '7654321', '02', 57)",
    };
    for (const char* a : accounts) conn().execute(QString::fromUtf8(a));
}

int SlipTest::saveSlipSale() {
    SetSession(ctx().session(), QStringLiteral("2"), QStringLiteral("Venda"), QStringLiteral("S"), QStringLiteral("CL"));
    auto e = order(QStringLiteral("000100"), {SaveLine(QStringLiteral("000011"), 2, 50, 40)}, QStringLiteral("BR"));
    core::AxPgto pay;
    const double values[] = {30, 25, 25};
    for (int i = 0; i < 3; ++i) {
        core::AxPgtoRow r;
        r.TIPO = QStringLiteral("BR");
        r.VALOR = Money::fromDouble(values[i]);
        r.DATA = QDate(2030, 1, 10).addMonths(i);
        pay << r;
    }
    orders::OrderSaver saver(ctx(), ui);
    EXPECT_TRUE(saver.SaveOrder(*e, pay, {QStringLiteral("2"), {}, {}, QStringLiteral("movcli")})) << saver.lastMessage;
    return saver.vNPED;
}

boletos::SlipAccount SlipTest::account(const QString& codigo) {
    return *boletos::SlipAccountByCode(conn(), QStringLiteral("001"), codigo);
}

QStringList SlipTest::slipColumns(int nped) {
    db::Query q(conn(), QStringLiteral("SELECT compl, nrobanco, ndocto, banco, baixa FROM movfin WHERE nped = :n "
                                       "AND fpg = 'BR' ORDER BY nreg"));
    q.bind(QStringLiteral(":n"), nped).exec();
    QStringList out;
    while (q.next())
        out << QStringList{q.str("compl"), q.str("nrobanco"), q.str("ndocto"), q.str("banco"), q.str("baixa")}.join(u'|');
    return out;
}

}  // namespace zc::test
