// Free texts of every kind in the fields people type (names, addresses, products, observations): the
// writer either writes a note that the official schema accepts or reports why it could not. A note
// reported written and refused by the schema is the fault this test hunts.

#include "NFeWTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace nfewtest;

namespace {

// Pieces that break naive writers: the XML specials, accents in both Unicode forms, line breaks, tabs,
// control characters, characters outside Latin-1 (4-byte emoji included), blanks at the borders and
// doubled inside.
const char* const kPedacos[] = {
    "Livraria", "&", "<", ">", "\"", "'", "Ação", "Educac\u0327a\u0303o", "\n", "\r\n", "\t", "\x01", "\x1f",
    "\x7f", "\xc2\x85", "\U0001F4DA", "\U0001F600\u200D\U0001F4BB", "€", "“aspas”", " ", "  ", "ß", "ñ", "Ω", "中文",
    "x\u0301", "\u0301", "São Paulo", "Nº", "100%", "a;b", "|", "]]>", "<![CDATA[", "&amp;", "&#x41;",
};

class Gerador {
public:
    explicit Gerador(unsigned semente) : m_rng(semente) {}

    QString Texto(int maxPedacos = 6)
    {
        const int escolha = int(m_rng() % 10);
        if (escolha == 0) return QString();  // an empty optional value
        if (escolha == 1) return QString(int(m_rng() % 80) + 55, QLatin1Char('x'));
        if (escolha < 4) return QString::fromUtf8(kPedacos[m_rng() % 2 ? 0 : 27]);  // a plain text
        QString s;
        const int n = 1 + int(m_rng() % unsigned(maxPedacos));
        for (int i = 0; i < n; ++i)
            s += QString::fromUtf8(kPedacos[m_rng() % (sizeof kPedacos / sizeof *kPedacos)]);
        return s;
    }
    bool Moeda() { return m_rng() % 2 == 0; }
    unsigned Numero() { return unsigned(m_rng()); }

private:
    std::mt19937 m_rng;
};

}  // namespace

TEST(NFeWFuzzTest, TextosLivresValidamOuSaoReportados)
{
    int escritas = 0, recusadas = 0;
    for (unsigned semente = 1; semente <= 1000; ++semente) {
        Gerador g(semente);
        TNFe nfe = NotaBase();
        AssinaturaFicticia(nfe);
        // A few fields per note, so that both outcomes occur and each one is traced to few texts.
        using Campo = std::function<void(TNFe&, Gerador&)>;
        const Campo campos[] = {
            [](TNFe& n, Gerador& x) { n.Emit.xNome = x.Texto(); },
            [](TNFe& n, Gerador& x) { n.Emit.xFant = x.Texto(); },
            [](TNFe& n, Gerador& x) { n.Emit.EnderEmit.xLgr = x.Texto(); },
            [](TNFe& n, Gerador& x) { n.Emit.EnderEmit.xCpl = x.Texto(); },
            [](TNFe& n, Gerador& x) { n.Emit.EnderEmit.xBairro = x.Texto(); },
            [](TNFe& n, Gerador& x) { n.Dest.xNome = x.Texto(); },
            [](TNFe& n, Gerador& x) { n.Dest.EnderDest.xLgr = x.Texto(); },
            [](TNFe& n, Gerador& x) { n.Dest.EnderDest.nro = x.Texto(2); },
            [](TNFe& n, Gerador& x) { n.Dest.EnderDest.xMun = x.Texto(); },
            [](TNFe& n, Gerador& x) { n.Dest.Email = x.Texto(2); },
            [](TNFe& n, Gerador& x) { n.Det[0].Prod.xProd = x.Texto(); },
            [](TNFe& n, Gerador& x) { n.Det[1].Prod.cProd = x.Texto(2); },
            [](TNFe& n, Gerador& x) { n.Det[0].infAdProd = x.Texto(); },
            [](TNFe& n, Gerador& x) {
                n.Det[1].obsCont.xCampo = x.Texto(2);
                n.Det[1].obsCont.xTexto = x.Texto();
            },
            [](TNFe& n, Gerador& x) { n.InfAdic.infCpl = x.Texto(12); },
            [](TNFe& n, Gerador& x) { n.InfAdic.infAdFisco = x.Texto(); },
            [](TNFe& n, Gerador& x) {
                TobsContCollectionItem& o = n.InfAdic.obsCont.Add();
                o.xCampo = x.Texto(2);
                o.xTexto = x.Texto();
            },
            [](TNFe& n, Gerador& x) {
                TobsFiscoCollectionItem& o = n.InfAdic.obsFisco.Add();
                o.xCampo = x.Texto(2);
                o.xTexto = x.Texto();
            },
            [](TNFe& n, Gerador& x) {
                n.Transp.Transporta.xNome = x.Texto();
                n.Transp.Transporta.xEnder = x.Texto();
            },
        };
        const int quantos = 1 + int(g.Numero() % 3);
        for (int k = 0; k < quantos; ++k) campos[g.Numero() % (sizeof campos / sizeof *campos)](nfe, g);

        Escrita e(nfe);
        e.w.Gerador().Opcoes().RetirarAcentos = g.Moeda();
        e.w.Gerador().Opcoes().RetirarEspacos = g.Moeda();
        const bool escrita = e.w.GerarXml();
        const std::string xml = e.w.Gerador().xml();
        const std::string erros = ErrosDoSchema(xml);
        if (escrita) {
            ++escritas;
            EXPECT_EQ(erros, "") << "semente " << semente << ": nota dada como escrita e recusada pelo schema\n" << xml;
        } else {
            ++recusadas;
        }
    }
    // Both outcomes must occur, or the generator is not testing anything.
    EXPECT_GT(escritas, 20);
    EXPECT_GT(recusadas, 20);
}

// The xCampo attribute is user text like any element's: filtered, escaped, trimmed and measured as
// written.
TEST(NFeWFuzzTest, XCampoFiltradoComoTexto)
{
    struct Caso { const char* xCampo; const char* escrito; bool alerta; };
    const Caso casos[] = {
        {" Ped\x01ido \"A\" ", "xCampo=\"Ped ido &quot;A&quot;\"", false},
        {"Observac\u0327a\u0303o", "xCampo=\"Observacao\"", false},
        {"\U0001F600", "xCampo=\"\"", true},
        {"Campo de vinte e uma", "xCampo=\"Campo de vinte e uma\"", false},
        {"Campo de vinte e duas", "xCampo=\"Campo de vinte e duas\"", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.xCampo);
        TNFe nfe = NotaBase();
        AssinaturaFicticia(nfe);
        TobsContCollectionItem& o = nfe.InfAdic.obsCont.Add();
        o.xCampo = QString::fromUtf8(c.xCampo);
        o.xTexto = QStringLiteral("texto");
        nfe.Det[0].obsFisco.xCampo = QString::fromUtf8(c.xCampo);
        nfe.Det[0].obsFisco.xTexto = QStringLiteral("texto");
        Escrita e(nfe);
        const bool escrita = e.w.GerarXml();
        const std::string xml = e.w.Gerador().xml();
        EXPECT_NE(Grupo(xml, "infAdic").find(c.escrito), std::string::npos) << Grupo(xml, "infAdic");
        EXPECT_NE(Grupo(xml, "obsItem").find(c.escrito), std::string::npos) << Grupo(xml, "obsItem");
        EXPECT_EQ(escrita, !c.alerta) << e.Alertas().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(ErrosDoSchema(xml).empty(), !c.alerta) << ErrosDoSchema(xml);
    }
}
