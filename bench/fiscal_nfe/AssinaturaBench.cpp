// Signing a 50-item NF-e (target: 1,600 notes per second per core), beside OpenSSL's raw RSA-2048
// signing rate on the same machine, which bounds it.
#include "NFeWTestSupport.h"
#include "TestCertificates.h"

#include "fiscal/nfe/NotasFiscais.h"
#include "platform/crypto/SecretBox.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

using namespace zc::fiscal::nfe;

namespace {

struct Ambiente {
    QTemporaryDir dir;
    TRIRiNFe nfe{std::make_shared<zc::crypto::SecretBox>(dir.filePath(QStringLiteral("k")))};
    Ambiente()
    {
        TConfiguracoesNFe& c = nfe.Configuracoes();
        c.Certificados.ArquivoPFX = nfetest::CertificadosDeTeste().valido;
        c.Certificados.setSenha(nfetest::CertificadosDeTeste().senha);
        c.Arquivos.Salvar = false;
    }
    NotaFiscal& Nota50Itens()
    {
        NotaFiscal& n = nfe.NotasFiscais().Add();
        n.NFe = nfewtest::NotaBase();
        n.NFe.Det.Clear();
        for (int i = 1; i <= 50; ++i) n.NFe.Det.Add() = nfewtest::ItemLivro(i, 10 + i);
        return n;
    }
};

// The security layer alone: the generated text in, the signed text out.
void BM_AssinarTexto50Itens(benchmark::State& state)
{
    Ambiente a;
    NotaFiscal& n = a.Nota50Itens();
    const QByteArray xml = n.GerarXML();
    TSignature sig;
    for (auto _ : state) benchmark::DoNotOptimize(a.nfe.SSL().Assinar(xml, QStringLiteral("NFe"), QStringLiteral("infNFe"), sig));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AssinarTexto50Itens);

// The container's Assinar: generation of the note plus its signature.
void BM_NotaFiscalAssinar50Itens(benchmark::State& state)
{
    Ambiente a;
    NotaFiscal& n = a.Nota50Itens();
    for (auto _ : state) n.Assinar();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NotaFiscalAssinar50Itens);

// OpenSSL's RSA-2048 PKCS#1 v1.5 signature of a SHA-1 digest: the ceiling of any signing rate.
void BM_OpenSSLRsa2048Sha1(benchmark::State& state)
{
    EVP_PKEY* k = EVP_RSA_gen(2048);
    const unsigned char dados[20] = {};
    unsigned char sig[256];
    for (auto _ : state) {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        size_t n = sizeof sig;
        EVP_DigestSignInit(ctx, nullptr, EVP_sha1(), nullptr, k);
        EVP_DigestSign(ctx, sig, &n, dados, sizeof dados);
        EVP_MD_CTX_free(ctx);
        benchmark::DoNotOptimize(sig);
    }
    EVP_PKEY_free(k);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OpenSSLRsa2048Sha1);

}  // namespace

BENCHMARK_MAIN();
