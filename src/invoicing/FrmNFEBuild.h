#pragma once
// Working state of one CriarXML run, shared by the files that build the note's groups.

#include "core/LookupRows.h"
#include "fiscal/nfe/NotasFiscais.h"
#include "invoicing/FrmNFE.h"

#include <QHash>
#include <QString>
#include <stdexcept>

namespace zc::db { class Connection; }

namespace zc::invoicing {

using namespace zc::fiscal::nfe;
using namespace zc::fiscal::xml;

// A failure of the build with the message the caller shows as it stands.
struct BuildError : std::runtime_error {
    explicit BuildError(const QString& m) : std::runtime_error("build"), message(m) {}
    QString message;
};

struct FpgNFe {
    bool found = false;
    QString CODIGO, NOME, TPAG, TBAND, CNPJ_CREDENCIADORA, CNPJ_INTERMEDIADORA;
};
FpgNFe LerFpg(db::Connection& db, const QString& codigo);

// Direction of an operation code (tpop.es).
QString TpopEs(db::Connection& db, const QString& op);

struct TipoProdutoNFe {
    QString CEST;
    Money ICMS, IBPT, IBPT_FED, IBPT_MUN;  // rates in percent
};

bool BuildOpIn(const QString& op, const char* codes);

struct TFrmNFE::Build {
    Build(const CriarXMLArgs& a, PedidoEmMemoria p) : args(a), pedido(std::move(p)) {}
    const CriarXMLArgs& args;
    PedidoEmMemoria pedido;
    QString passo;                 // the step named in a failure message
    NotaFiscal* nota = nullptr;
    core::Party cf;
    bool nfce = false, exterior = false, saida = false, devolucao = false, ft = false;
    int layout = 0;
    QString chaveReferenciada;     // key of the NF-e the item loop last referenced
    // Running sums, each as written (two decimals).
    Money vBC, vICMS, vBCST, vST, vFrete, vSeg, vOutro, vIPI, vPIS, vCOFINS;
    Money vFCPUFDest, vICMSUFDest, vICMSUFRemet;
    Money baseICMSProprio, icmsProprio, stDevSimples, ipiDevSimples;
    QHash<QString, TipoProdutoNFe> tipos;

    const TipoProdutoNFe& tipoProduto(db::Connection& db, const QString& codigo);
};

}  // namespace zc::invoicing
