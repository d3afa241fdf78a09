/*
 * Database tests of the party lookups: fetch by kind and code, customer search by each search
 * field, schools, sections and municipalities. They also check the refusal of oversized or
 * NUL-containing typed texts. Parties are seeded through the fixture's addParty with extra column
 * values. codesOf reduces a result list to its codes in returned order, so order and contents are
 * compared at once.
 */
#include "LookupFixture.h"
#include "core/PartyLookups.h"
#include "core/SearchTextCheck.h"

#include <functional>

#include <gtest/gtest.h>

using namespace zc;
using namespace zc::core;

namespace {
QStringList codesOf(const QList<Party>& parties) {
    QStringList out;
    for (const Party& p : parties) out << p.codigo;
    return out;
}
}  // namespace

class PartyLookupsTest : public test::LookupTest {};

TEST_P(PartyLookupsTest, PartyByCodeTakesThePhoneOfItsKind) {
    // One code exists both as customer C and as supplier F. Each kind reads its own phone column,
    // telres for C and telcom for F.
    addParty("100001", "C", "MARIA", {{"telres", "1111"}, {"telcom", "2222"}});
    addParty("100001", "F", "EDITORA X", {{"telres", "3333"}, {"telcom", "4444"}, {"shortn", "EDX"}, {"nome_ev", ""}});
    EXPECT_EQ(OpenPartyByCode(db(), "C", "100001")->tel, "1111");
    const auto f = OpenPartyByCode(db(), "F", "100001");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->tel, "4444");
    EXPECT_EQ(f->nome, "EDITORA X");
    // An unknown kind finds nothing.
    EXPECT_FALSE(OpenPartyByCode(db(), "X", "100001"));
    EXPECT_EQ(OpenSupplierByCode(db(), "100001")->nome, "EDITORA X");
    EXPECT_EQ(PublisherShortName(db(), "100001"), "EDX");
    EXPECT_EQ(SupplierEventName(db(), "100001"), "EDITORA X");   // an empty event name falls back
    EXPECT_EQ(CustomerName(db(), "100001"), "MARIA");
    EXPECT_EQ(PartyName(db(), "100001", "F"), "EDITORA X");
    EXPECT_EQ(PartyName(db(), "999999", "F"), "");
    // A lower-case fragment from inside the name is enough to match.
    EXPECT_EQ(SupplierCodeByName(db(), "itora"), QStringList{"100001"});
}

TEST_P(PartyLookupsTest, CustomerSearchFields) {
    addParty("100001", "C", "JOSE D'ÁVILA", {{"cgc", "11144477735"}, {"ativo", "S"}, {"email", "jose@x.com"}});
    // 100002 is inactive and of type I. 100003 is a supplier, so its name never appears among
    // customers.
    addParty("100002", "C", "ANA DAVILA", {{"ativo", "N"}, {"tipo_cli", "I"}, {"telres", "(11)5555-0001"}});
    addParty("123456", "C", "PEDRO 100001 NETO", {{"razsocial", "PEDRO LTDA"}});
    addParty("100003", "F", "JOSE D'ÁVILA FORNECEDOR");
    // The student row ties LUCAS and his CPF to customer 100002.
    db().execute("INSERT INTO alunos (nreg, codigo, nome, cpf) VALUES (1, '100002', 'LUCAS', '52998224725')");

    struct Case { QString field, text; QStringList expected; };
    // The apostrophe of D'ÁVILA is matched as written, so ANA DAVILA is not found. Masked CPF
    // numbers match the stored digits.
    const Case cases[] = {
        {kBuscaCodigoNome, "D'ÁVILA", {"100001"}},
        {kBuscaCodigoNome, "100001", {"100001", "123456"}},        // up to 8 characters: code or name
        {kBuscaCodigoNome, "PEDRO 100001", {"123456"}},            // longer: the name only
        {kBuscaCodigoNome, "x' OR '1'='1", {}},
        {kBuscaCpfCnpj, "111.444.777-35", {"100001"}},
        {kBuscaRazSocial, "ltda", {"123456"}},
        {kBuscaEmail, "JOSE@", {"100001"}},
        {kBuscaTelefone, "5555", {"100002"}},
        {kBuscaAluno, "luc", {"100002"}},
        {kBuscaCpfAluno, "529.982.247-25", {"100002"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.field + " " + c.text).toStdString());
        EXPECT_EQ(codesOf(SearchCustomers(db(), c.field, c.text)), c.expected);
    }
    // With the flag set, only 100001 remains of the two VILA matches; with type I, only 100002.
    EXPECT_EQ(codesOf(SearchCustomers(db(), kBuscaCodigoNome, "VILA", {}, true)), QStringList{"100001"});
    EXPECT_EQ(codesOf(SearchCustomers(db(), kBuscaCodigoNome, "VILA", "I")), QStringList{"100002"});
    // An unknown field throws std::invalid_argument, and the count shows all four parties remain.
    EXPECT_THROW(SearchCustomers(db(), "nome; DROP TABLE cliforn", "x"), std::invalid_argument);
    EXPECT_EQ(count("cliforn"), 4);
}

TEST_P(PartyLookupsTest, SchoolsSectionsAndMunicipalities) {
    addParty("200001", "C", "ESCOLA B", {{"tipo_cli", "I"}});
    addParty("200002", "C", "ESCOLA A", {{"tipo_cli", "I"}});
    addParty("200003", "C", "CLIENTE", {});
    // Only type-I customers are listed, by name, so ESCOLA A comes first. Given the code of a
    // non-school the list is empty.
    EXPECT_EQ(codesOf(OpenSchools(db())), (QStringList{"200002", "200001"}));
    EXPECT_EQ(codesOf(OpenSchools(db(), "200003")), QStringList{});
    db().execute("INSERT INTO espec (codigo, nome, estante) VALUES ('001', 'LITERATURA', 'A1'), ('002', 'HISTORIA', 'B2')");
    // A shelf is matched exactly; a name is matched by a fragment, whatever its case.
    EXPECT_EQ(SectionCodeByShelfOrName(db(), "B2"), "002");
    EXPECT_EQ(SectionCodeByShelfOrName(db(), "ratu"), "001");
    EXPECT_EQ(SectionShelf(db(), "001"), "A1");
    EXPECT_EQ(SectionName(db(), "009"), "");
    db().execute("INSERT INTO municipios (codmun, uf, municipio) VALUES (3550308, 'SP', 'SAO PAULO'), "
                 "(3548708, 'SP', 'SAO BERNARDO DO CAMPO'), (3304557, 'RJ', 'RIO DE JANEIRO')");
    // The state is trimmed and 'sao p' picks only SAO PAULO. Without a name, all of the state's
    // municipalities come back.
    EXPECT_EQ(OpenMunicipalityByName(db(), " SP ", "sao p").size(), 1);
    EXPECT_EQ(OpenMunicipalityByName(db(), "SP").size(), 2);
    EXPECT_EQ(OpenMunicipalityByCode(db(), "RJ", "3304557").value(0).municipio, "RIO DE JANEIRO");
    // A code that is not a number matches nothing.
    EXPECT_TRUE(OpenMunicipalityByCode(db(), "RJ", "1 OR 1=1").isEmpty());
}

// Every lookup that takes a typed text refuses a huge one or one with a NUL with its message, on both
// databases, instead of letting the database error out.
TEST_P(PartyLookupsTest, HugeOrControlTextsGetAMessage) {
    addParty("000100", "C", "MARIA");
    const QString huge(100000, QLatin1Char('A'));
    // A NUL in the middle of a name that would otherwise match.
    const QString nul = QStringLiteral("MA") + QChar(0) + QStringLiteral("RIA");
    for (const QString& text : {huge, nul}) {
        SCOPED_TRACE(text.size());
        const std::function<void()> lookups[] = {
            [&] { SearchCustomers(db(), kBuscaCodigoNome, text); },
            [&] { SearchCustomers(db(), kBuscaRazSocial, text); },
            [&] { SearchCustomers(db(), kBuscaAluno, text); },
            [&] { SupplierCodeByName(db(), text); },
            [&] { CustomerName(db(), text); },
            [&] { OpenPartyByCode(db(), "C", text); },
            [&] { SectionCodeByShelfOrName(db(), text); },
            [&] { OpenMunicipalityByName(db(), "SP", text); },
        };
        for (const auto& lookup : lookups) {
            try {
                lookup();
                // Reaching this line means the text was accepted.
                ADD_FAILURE() << "accepted";
            } catch (const SearchTextError& e) {
                EXPECT_EQ(e.message(), SearchTextProblem(text));
            }
        }
    }
    // After the refusals, an ordinary search still works on the same connection.
    EXPECT_EQ(SearchCustomers(db(), kBuscaCodigoNome, "maria").size(), 1);
}

ZC_DB_TEST_SUITE(PartyLookupsTest);
