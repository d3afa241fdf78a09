#include "invoicing/FrmNFE.h"

#include "core/AppContext.h"
#include "fiscal/nfe/BloqueioConsumoCtrdfe.h"
#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/nfe/RIRiNFe.h"
#include "orders/OrderEngine.h"
#include "orders/OrderItemTaxes.h"
#include "orders/TaxTables.h"
#include "platform/crypto/SecretBox.h"

#include <QDir>

namespace zc::invoicing {

using namespace zc::fiscal::nfe;

PedidoEmMemoria PedidoDoMotor(orders::OrderEngine& engine, core::AxPgto& pagamentos,
                              const QList<orders::ImportDeclaration>* di)
{
    PedidoEmMemoria p;
    p.AuxCtr = &engine.header();
    for (const orders::AuxPed* l : engine.activeLines()) p.AuxPed.push_back(l);
    p.AxPgto = &pagamentos;
    p.DI = di;
    return p;
}

TFrmNFE::TFrmNFE(core::AppContext& ctx) : m_ctx(ctx) {}

TFrmNFE::~TFrmNFE() = default;

TRIRiNFe& TFrmNFE::RIRiNFe()
{
    if (!m_nfe) {
        // Certificate password and CSC are stored sealed with the installation key.
        auto box = std::make_shared<const crypto::SecretBox>(
            crypto::SecretBox::defaultKeyFile(m_ctx.session().Dirdados));
        m_nfe = std::make_unique<TRIRiNFe>(box);
    }
    return *m_nfe;
}

void TFrmNFE::ConfiguraNFe(const QString& TpNF, const QString& Operacao, const QDateTime& vData)
{
    Q_UNUSED(Operacao);  // chooses the printer and DANFE, which the printing service configures itself
    core::Session& s = m_ctx.session();
    m_empr = ReadEmprNFe(m_ctx.db(), s.vFilial);
    TRIRiNFe& nfe = RIRiNFe();
    nfe.NotasFiscais().Clear();
    // A 656 read by any call locks the branch's document type for every workstation.
    VincularBloqueioConsumo(nfe.BloqueioConsumo, m_ctx.db(), m_ctx.clock(), s.vFilial, TpNF);
    TConfiguracoesNFe& c = nfe.Configuracoes();
    c.Geral.ModeloDF = TpNF == QLatin1String("NE") ? moNFe : moNFCe;
    c.Geral.VersaoDF = ve400;
    // Only OpenSSL exists here: the Windows certificate store of the other library setting has no
    // counterpart, so every workstation signs with the PKCS#12 file.
    c.Geral.ExibirErroSchema = false;
    c.Geral.FormatoAlerta = QStringLiteral("[ %TAGNIVEL%%TAG% ] %DESCRICAO% - %MSG%");
    if (!m_empr.ESTADO.isEmpty()) c.WebServices.setUF(m_empr.ESTADO);
    c.WebServices.Ambiente = m_empr.HOMOLOGACAO ? taHomologacao : taProducao;
    // Notes carry the wall-clock time and offset of the issuer's state, whatever this machine's zone.
    if (c.WebServices.TimeZoneConf.ModoDeteccao == zc::fiscal::xml::tzSistema)
        c.WebServices.TimeZoneConf.ModoDeteccao = zc::fiscal::xml::tzFSC;

    DefineCaminho(vData);

    switch (m_empr.CONTINGENCIA) {
    case 0: c.Geral.FormaEmissao = teNormal; break;
    case 1: c.Geral.FormaEmissao = teSCAN; break;
    case 2: c.Geral.FormaEmissao = teFSDA; break;
    default: break;
    }

    const CfgNFe cfg = ReadCfgNFe(m_ctx.db(), s.machineKey(), s.vFilial);
    if (c.Certificados.ArquivoPFX != cfg.CERTIFICADODIGITAL) {
        c.Certificados.ArquivoPFX = cfg.CERTIFICADODIGITAL;
        c.Certificados.Alterado();
    }
    if (crypto::SecretBox::isEncrypted(cfg.SENHA_CERT)) {
        if (c.Certificados.SenhaSelada() != cfg.SENHA_CERT) {
            c.Certificados.setSenhaSelada(cfg.SENHA_CERT);
            c.Certificados.Alterado();
        }
    } else {
        // An old row still holding the plain password: sealed in memory all the same.
        c.Certificados.setSenha(cfg.SENHA_CERT);
    }
    if (TpNF == QLatin1String("NC")) {
        c.Geral.IdCSC = cfg.IDCSC;
        c.Geral.CSC = cfg.CSC.isEmpty() ? QString()
                                        : crypto::SecretBox(crypto::SecretBox::defaultKeyFile(s.Dirdados)).decrypt(cfg.CSC);
    }
    c.RespTec.IdCSRT = respTec.CSRT.isEmpty() ? 0 : respTec.idCSRT;
    c.RespTec.CSRT = respTec.CSRT;
}

void TFrmNFE::DefineCaminho(const QDateTime& vData)
{
    db::Connection& db = m_ctx.db();
    const QString filial = m_ctx.session().vFilial;
    if (!m_empr.found || m_empr.FILIAL != filial) m_empr = ReadEmprNFe(db, filial);
    if (m_empr.DIRNFE.trimmed().isEmpty()) {
        m_empr.DIRNFE = m_ctx.session().Dirdados + QStringLiteral("NFE");
        db.execute(QStringLiteral("UPDATE empresa SET dirnfe = :d WHERE filial = :f"),
                   {{QStringLiteral(":d"), m_empr.DIRNFE}, {QStringLiteral(":f"), filial}});
        QDir().mkpath(m_empr.DIRNFE);
    }
    QString root = QDir::fromNativeSeparators(m_empr.DIRNFE.trimmed());
    while (root.size() > 1 && root.endsWith(QLatin1Char('/'))) root.chop(1);
    caminhoXML = root + QLatin1Char('/') + vData.toString(QStringLiteral("yyyyMM"));
    // A folder that cannot be made surfaces when the note is written ("Erro ao salvar XML ...").
    QDir().mkpath(caminhoXML);
    TArquivosConfNFe& a = RIRiNFe().Configuracoes().Arquivos;
    a.PathSalvar = caminhoXML;
}

QString TFrmNFE::OBSNFCe(const QString& vVendedor, int vNPed)
{
    QString s = QStringLiteral("Vendedor: ") + vVendedor + QStringLiteral("   Pedido: ") + QString::number(vNPed) +
                QLatin1Char(';');
    if (!m_empr.OBSFIXANFCE.trimmed().isEmpty()) s += m_empr.OBSFIXANFCE;
    return s;
}

}  // namespace zc::invoicing
