// The improper-consumption lock shared through the numbering rows: a 656 at one workstation stops
// the calls of another for the same branch and document type, on both databases.

#include "SefazLocal.h"

#include "common/DbFixture.h"
#include "core/ServerClock.h"
#include "fiscal/nfe/BloqueioConsumoCtrdfe.h"
#include "fiscal/nfe/NFeWebServices.h"

using namespace zc::fiscal::nfe;
using namespace wstest;

class BloqueioConsumoTest : public zc::test::DbTest {};

TEST_P(BloqueioConsumoTest, ConsumoIndevidoGravadoNaSerieBloqueiaOutraEstacao)
{
    auto& db = conn();
    for (const char* tpnf : {"NE", "NC"})
        db.execute(QStringLiteral("INSERT INTO ctrdfe (filial, tpnf, serie, numero) VALUES ('001', :t, '1', 10)"),
                   {{QStringLiteral(":t"), QString::fromLatin1(tpnf)}});
    SefazLocal sefaz;
    zc::core::ServerClock relogio(db);
    Emissor a(sefaz);
    VincularBloqueioConsumo(a.nfe->BloqueioConsumo, db, relogio, QStringLiteral("001"), QStringLiteral("NE"));
    a.Servicos({{QStringLiteral("NfeStatusServico"), QStringLiteral("consumo")}});
    const QDateTime antes = relogio.pegaDataHora();
    EXPECT_FALSE(a.nfe->WebServices().StatusServico().Executar());
    EXPECT_EQ(a.nfe->WebServices().StatusServico().cStat, 656);

    // Another workstation of the branch, answering normally: refused without a call for NF-e...
    auto outra = openAnother();
    zc::core::ServerClock relogio2(*outra);
    Emissor b(sefaz);
    VincularBloqueioConsumo(b.nfe->BloqueioConsumo, *outra, relogio2, QStringLiteral("001"), QStringLiteral("NE"));
    const QDateTime ate = b.nfe->BloqueioConsumo.Ate();
    EXPECT_GE(ate, antes.addSecs(3600 - 5));
    EXPECT_LE(ate, antes.addSecs(3600 + 60));
    EXPECT_THROW(b.nfe->WebServices().StatusServico().Executar(), ERIRiNFeException);
    EXPECT_EQ(sefaz.contar(QStringLiteral("consStatServ")), 1);

    // ...while NFC-e of the same branch is not locked.
    Emissor c(sefaz, moNFCe);
    VincularBloqueioConsumo(c.nfe->BloqueioConsumo, *outra, relogio2, QStringLiteral("001"), QStringLiteral("NC"));
    EXPECT_TRUE(c.nfe->WebServices().StatusServico().Executar());

    // When the hour has passed the calls go out again.
    db.execute(QStringLiteral("UPDATE ctrdfe SET cons_indev = :t WHERE tpnf = 'NE'"), {{QStringLiteral(":t"), antes.addSecs(-60)}});
    EXPECT_TRUE(b.nfe->WebServices().StatusServico().Executar());
}

ZC_DB_TEST_SUITE(BloqueioConsumoTest);
