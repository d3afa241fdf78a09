#include "ShellFixture.h"
#include "platform/crypto/SecretBox.h"
#include "shell/ParameterHooks.h"
#include "shell/Parameters.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace zc;
using shell::Parameters;

namespace {
class ParametersTest : public test::ShellDbTest {
protected:
    shell::CompanySaveInput company(const QString& filial, const QString& nome) {
        shell::CompanySaveInput in;
        in.empresa = {{"filial", filial}, {"nome", nome}, {"razsocial", nome + " Ltda"}, {"cgc", "11.222.333/0001-81"},
                      {"telres", "1133334444"}, {"estado", "SP"}, {"nfe", false}};
        return in;
    }
};

class FakeFtp : public shell::FtpClient {
public:
    QStringList calls;
    bool failUpload = false;
    bool Conectar(const QString& p) override { calls << "conectar " + p; return true; }
    bool Excluir(const QString& n) override { calls << "excluir " + n; return true; }
    void upload(const QString&, const QString& n) override {
        calls << "upload " + n;
        if (failUpload) throw std::runtime_error("550");
    }
    void Desconectar() override { calls << "desconectar"; }
};
}  // namespace

TEST_P(ParametersTest, SecretsAreSealedNeverReturnedAndOnlyWrittenWhenTyped) {
    auto ctx = context();
    Parameters p(*ctx);
    auto in = company("01", "Livraria");
    in.newSecrets = {{"senha", "smtp-Segredo"}, {"senhaftp", "ftp-Segredo"}};
    ASSERT_TRUE(p.saveCompany(in).ok);
    const QString stored = conn().scalar("SELECT senha FROM empresa WHERE filial = '01'").toString();
    EXPECT_TRUE(crypto::SecretBox::isEncrypted(stored));
    EXPECT_FALSE(stored.contains("Segredo"));

    auto loaded = p.loadCompany("01");
    EXPECT_FALSE(loaded.empresa.contains("senha"));
    EXPECT_TRUE(loaded.storedSecrets.contains("senha"));
    EXPECT_FALSE(loaded.storedSecrets.contains("senhaftp_site"));
    EXPECT_EQ(p.companySecret("01", "senha"), "smtp-Segredo");

    // A save with nothing typed keeps the secrets, even if a screen sent something in the row.
    auto again = company("01", "Livraria Nova");
    again.empresa.insert("senha", "lixo");
    ASSERT_TRUE(p.saveCompany(again).ok);
    EXPECT_EQ(conn().scalar("SELECT senha FROM empresa WHERE filial = '01'").toString(), stored);
    EXPECT_EQ(p.companySecret("01", "senhaftp"), "ftp-Segredo");

    // Machine secrets the same way.
    shell::MachineSaveInput m;
    m.cfg = {{"ncaixa", "3"}, {"tpnfconsumidor", "NC"}, {"serienfce", "1"}, {"imprconsumidor", "Mini"}};
    m.modeloConsumidor = "Cupom - Impr Windows";
    m.newSecrets = {{"senha_cert", "cert-pw"}, {"csc", "CSC-123"}};
    ASSERT_TRUE(p.saveMachine(m).ok);
    EXPECT_TRUE(crypto::SecretBox::isEncrypted(conn().scalar("SELECT csc FROM cfg").toString()));
    EXPECT_FALSE(p.loadMachine().cfg.contains("csc"));
    EXPECT_EQ(p.machineSecret("senha_cert"), "cert-pw");
    EXPECT_THROW(p.machineSecret("ncaixa"), std::invalid_argument);
}

TEST_P(ParametersTest, CompanySaveCreatesTheBranchPartyRowAndNeverEditsAnotherBranchs) {
    auto ctx = context();
    Parameters p(*ctx);
    const auto fresh = p.loadCompany("01");
    EXPECT_TRUE(fresh.isNew);
    EXPECT_EQ(fresh.empresa.value("servemail").toString(), "S");
    ASSERT_TRUE(p.saveCompany(company("01", "Matriz")).ok);
    ASSERT_TRUE(p.saveCompany(company("02", "Filial Centro")).ok);
    EXPECT_EQ(ctx->session().vFilial, "02");  // the session follows the saved branch
    EXPECT_EQ(conn().scalar("SELECT nome FROM cliforn WHERE codigo = '01' AND tipo = 'X'").toString(), "Matriz");
    EXPECT_EQ(conn().scalar("SELECT nome FROM cliforn WHERE codigo = '02' AND tipo = 'X'").toString(), "Filial Centro");
    EXPECT_EQ(conn().scalar("SELECT cgc FROM cliforn WHERE codigo = '02'").toString(), "11222333000181");
    EXPECT_EQ(conn().scalar("SELECT telcom FROM cliforn WHERE codigo = '02'").toString(), "1133334444");
    EXPECT_EQ(conn().scalar("SELECT servemail FROM empresa WHERE filial = '02'").toString(), "");  // not sent by the screen
}

TEST_P(ParametersTest, NfeUsersMustFillTheFiscalFields) {
    auto ctx = context();
    Parameters p(*ctx);
    auto in = company("01", "Matriz");
    in.empresa.insert("nfe", true);
    const auto r = p.saveCompany(in);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith("Os campos Filial, Nome"));
    EXPECT_FALSE(conn().exists("SELECT 1 FROM empresa"));
}

TEST_P(ParametersTest, MachineChecksAndTheServerMarkStaysUntouched) {
    conn().execute("INSERT INTO cfg (nrohd, filial, hdserv, ncaixa) VALUES ('4242', '01', 1, '')");
    auto ctx = context();
    Parameters p(*ctx);
    const auto loaded = p.loadMachine();
    EXPECT_EQ(loaded.cfg.value("paginacodimp").toInt(), 65001);
    EXPECT_EQ(loaded.cfg.value("margemesquerdaimp").toInt(), 5);

    struct Case { const char* caixa; const char* tipo; const char* modelo; const char* message; };
    const Case cases[] = {
        {"", "", "A4 - Deskjet/Laser", "Informe o número do caixa!"},
        {"1a", "", "A4 - Deskjet/Laser", "Digite apenas números no número do caixa!"},
        {"1", "NC", "A4 - Deskjet/Laser", "Informe a série da venda consumidor!"},
    };
    for (const Case& c : cases) {
        shell::MachineSaveInput m;
        m.cfg = {{"ncaixa", c.caixa}, {"tpnfconsumidor", c.tipo}};
        m.modeloConsumidor = c.modelo;
        EXPECT_EQ(p.saveMachine(m).message, c.message);
    }
    shell::MachineSaveInput direta;
    direta.cfg = {{"ncaixa", "2"}, {"tpnfconsumidor", "CE"}, {"seriesat", "1"}, {"mcupom", "Epson"}};
    direta.modeloConsumidor = "Cupom - Impr Direta";
    EXPECT_EQ(p.saveMachine(direta).message,
              "Informe o modelo da impressora e a porta serial onde a venda consumidor deve ser impressa");

    shell::MachineSaveInput none;  // "Nenhum": no consumer-printer check at all
    none.cfg = {{"ncaixa", "2"}, {"tpnfconsumidor", ""}, {"imprnf", "HP"}, {"tipo_menu", 1}};
    none.modeloConsumidor = "A4 - Deskjet/Laser";
    ASSERT_TRUE(p.saveMachine(none).ok);
    EXPECT_EQ(conn().scalar("SELECT hdserv FROM cfg WHERE nrohd = '4242'").toInt(), 1);
    EXPECT_EQ(conn().scalar("SELECT tpnfconsumidor FROM cfg").toString(), "");
    EXPECT_EQ(conn().scalar("SELECT tipo_menu FROM cfg").toInt(), 1);
    EXPECT_EQ(ctx->session().vNCaixa, "2");
    EXPECT_EQ(ctx->session().vImprNF, "HP");
}

TEST_P(ParametersTest, LetterheadUploadUsesTheInstallationCodeAsRemoteName) {
    setObs("   M");
    auto ctx = context();
    ctx->session().vFilial = "03";
    Parameters p(*ctx);
    const QString file = tempPath() + "/timbre.jpeg";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    FakeFtp ftp;
    EXPECT_EQ(p.uploadTimbreWeb(ftp, file), "Operação realizada com sucesso.");
    EXPECT_EQ(ftp.calls, QStringList({"conectar Timbres", "excluir 7703jpeg", "upload 7703jpeg", "desconectar"}));
    FakeFtp failing;
    failing.failUpload = true;
    EXPECT_EQ(p.uploadTimbreWeb(failing, file), "Operação não realizada. Verifique.");
    EXPECT_EQ(failing.calls.last(), "desconectar");
}

TEST(CertificateService, UnreadableFilesGiveAMessage) {
    shell::Pkcs12CertificateService s;
    EXPECT_THROW(s.carregar("/nonexistent/cert.pfx", "x"), std::runtime_error);
}

ZC_DB_TEST_SUITE(ParametersTest);
