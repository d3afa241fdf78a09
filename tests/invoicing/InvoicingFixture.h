#pragma once
// The invoicing tests' database: the save tests' data (products, customers, payment methods) with a
// complete company of São Paulo in the normal regime, operations, carriers, countries, state rates and
// parties of every kind, and the invoicing service on a context of its own. Orders are built as the
// counter form leaves them in memory: lines with the taxes the order engine computed.

#include "SaveFixture.h"

#include "fiscal/xml/NFe.h"
#include "invoicing/FrmNFE.h"

#include <QStringList>

namespace zc::test {

struct PedidoTeste {
    orders::AuxCtr ctr;
    std::vector<orders::AuxPed> linhas;
    core::AxPgto pagamentos;
    invoicing::CriarXMLArgs args;

    // Adds a line of product nbook (qtde x prunit over prlista) with ICMS situation cst and CFOP.
    orders::AuxPed& linha(const QString& nbook, int qtde, double prlista, double prunit, const QString& cst,
                          const QString& cfop);
    // TOTALNF as the order engine sums it: values, ST, IPI, freight and other costs.
    void totalizar();
    invoicing::PedidoEmMemoria emMemoria();
};

class InvoicingTest : public SaveTest {
protected:
    void SetUp() override;
    void TearDown() override;

    invoicing::TFrmNFE& nfe() { return *m_nfe; }
    // A sale ("2") of the customer, issued today as NF-e number nf of series 1.
    PedidoTeste venda(const QString& cliforn, int nf = 1001);
    QString criar(PedidoTeste& p);
    // Saves the order of p (its lines, paid in cash) through the save service, its note built once the
    // order has its number, as the issuing road does. Returns the note's file (empty with a failure).
    QString gravarVenda(PedidoTeste& p, int& nped);
    // The note as the file holds it, read back by the NF-e reader.
    static fiscal::xml::TNFe lerNota(const QString& arquivo);
    // Signs the written note with the test certificate and validates it against the NF-e schema;
    // empty when valid, else the messages.
    static std::string assinarEValidar(const QString& arquivo);
    // Every XML file under the company's note folder.
    QStringList arquivosXml() const;
    QString pastaNFe() const { return m_pasta; }

    std::unique_ptr<invoicing::TFrmNFE> m_nfe;
    QString m_pasta;
};

// Sums of the items of a note as written, to compare with its totals group.
struct SomaItens {
    Money vProd, vDesc, vFrete, vSeg, vOutro, vBC, vICMS, vBCST, vST, vIPI, vPIS, vCOFINS, vTotTrib, vICMSUFDest;
    explicit SomaItens(const fiscal::xml::TNFe& n);
};

}  // namespace zc::test
