// Complete notes of the kinds the invoicing service issues, written and validated against the
// official NF-e 4.00 schema.

#include "NFeWTestSupport.h"

#include <gtest/gtest.h>
#include <iostream>

using namespace nfewtest;

TEST(NFeWCorpusTest, VendaDentroDoEstado)
{
    TNFe nfe = NotaBase();
    AssinaturaFicticia(nfe);
    Escrita e(nfe);
    const std::string xml = e.Gerar();
    EXPECT_TRUE(e.Alertas().isEmpty()) << e.Alertas().join(QLatin1Char('\n')).toStdString();
    const QStringList erros = ValidarNoSchema(xml);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString() << "\n" << xml;
}

TEST(NFeWCorpusTest, DISABLED_Mostrar)
{
    TNFe nfe = NotaBase();
    AssinaturaFicticia(nfe);
    Escrita e(nfe);
    e.w.Gerador().Opcoes().IdentarXML = true;
    std::cout << e.Gerar() << std::endl;
}
