#pragma once
// TNFeW writes one NF-e or NFC-e document model as the XML text of the national layout (4.00, and the
// older 2.00, 3.00 and 3.10 where the layout differs), through its TGerador. It builds the access key
// first, then writes every group in the layout's order. Bad data never stops it: every broken rule is an
// alert in Gerador().ListaDeAlertas() and GerarXml answers false, the text being complete all the same.

#include "fiscal/xml/FieldType.h"
#include "fiscal/xml/Gerador.h"
#include "fiscal/xml/NFe.h"
#include "fiscal/xml/StateTimeZone.h"

#include <QString>
#include <string_view>

namespace zc::fiscal::xml {

// Alert text of a field whose content breaks its rule.
inline constexpr const char* kInvalido = "Conteúdo inválido";
// Alert of a writer asked for the TXT form of a layout version that has none.
inline constexpr const char* kTxtIndisponivel =
    "Geração do formato TXT não disponível; a NF-e foi gerada somente em XML";
// The state registration of a party without one, as the layout writes it.
inline constexpr const char* kIsento = "ISENTO";

class TNFeW {
public:
    // Options of the writer (not the generator's options of the same name).
    struct TGeradorOpcoes {
        bool GerarTXTSimultaneamente = false;
        bool GerarTagIPIparaNaoTributado = true;
        bool NormatizarMunicipios = false;
        TfscTagAssinatura GerarTagAssinatura = taSomenteSeAssinada;
        QString PathArquivoMunicipios;  // kept for the settings; the city table is compiled in
        bool CamposFatObrigatorios = true;
        TForcarGeracaoTag ForcarGerarTagRejeicao938 = fgtNunca;
        TForcarGeracaoTag ForcarGerarTagRejeicao906 = fgtNunca;
        // Read-only in the settings: they keep these values.
        bool ValidarInscricoes() const { return m_validarInscricoes; }
        bool ValidarListaServicos() const { return m_validarListaServicos; }

    private:
        friend class TNFeW;
        bool m_validarInscricoes = false;
        bool m_validarListaServicos = false;
    };

    // Binds the writer to the document; the document is not owned and must outlive the writer.
    explicit TNFeW(TNFe& AOwner);
    TNFeW(const TNFeW&) = delete;
    TNFeW& operator=(const TNFeW&) = delete;

    TGerador& Gerador() { return m_g; }
    const TGerador& Gerador() const { return m_g; }
    TNFe& NFe() { return m_nfe; }
    TGeradorOpcoes& Opcoes() { return m_opcoes; }
    const TGeradorOpcoes& Opcoes() const { return m_opcoes; }

    // Technical responsible's CSRT id and secret (infRespTec), set by the notes container.
    int IdCSRT = 0;
    QString CSRT;
    // How the UTC offset of dhEmi, dhSaiEnt, dhCont and dhRecbto is found; the notes container copies
    // the configured one here before writing.
    TTimeZoneConf TimeZoneConf;
    // Published settings that nothing reads: model, version and environment come from the document.
    TfscVersaoDF VersaoDF = ve400;
    TfscModeloDF ModeloDF = moNFe;
    TfscTipoAmbiente tpAmb = taProducao;
    TfscTipoEmissao tpEmis = teNormal;

    // Writes the whole document into Gerador(); sets infNFe.ID, Ide.cDV and Ide.cNF in the model.
    // True when no alert was recorded.
    bool GerarXml();
    // The digits of infNFe.ID followed by "-nfe.xml".
    QString ObterNomeArquivo() const;
    // The 44-digit key of the last document written.
    const QString& ChaveNFe() const { return m_chave; }

    bool Usar_tcDe4() const { return m_usarDe4; }
    TfscTipoCampo FormatoValor4ou2() const { return m_fmt4ou2; }
    TfscTipoCampo FormatoValor10ou4() const { return m_fmt10ou4; }

private:
    // Frame (NFeW.cpp).
    void GerarInfNFe();
    void GerarInfNFeSupl();
    void GerarSignature();
    void GerarProtNFe();
    std::string DataHoraComFuso(const QDateTime& dt) const;
    // Header (NFeWIde.cpp).
    void GerarGrupoIde();
    void GerarGrupoNFref();
    void GerarGrupoRefNFe(int i);
    void GerarGrupoRefNF(int i);
    void GerarGrupoRefNFP(int i);
    void GerarGrupoRefCTe(int i);
    void GerarGrupoRefECF(int i);
    // Parties (NFeWPartes.cpp).
    void GerarGrupoEmit();
    void GerarGrupoEnderEmit();
    void GerarGrupoAvulsa();
    void GerarGrupoDest();
    void GerarGrupoEnderDest(QString& UF);
    void GerarGrupoRetirada();
    void GerarGrupoEntrega();
    void GerarGrupoAutXML();
    void ResolverMunicipio(int cMun, const QString& xMun, const QString& UF, int cPais, int& outCMun,
                           QString& outXMun, QString& outUF) const;
    // Items (NFeWItens.cpp, NFeWProdEspecificos.cpp).
    void GerarGrupoDet();
    void GerarGrupoProd(int i);
    void GerarGrupoNVE(int i);
    void GerarGrupoCredPresumido(int i);
    void GerarGrupoDI(int i);
    void GerarGrupoAdi(int i, int j, int k);
    void GerarGrupoDetExport(int i);
    void GerarGrupoRastro(int i);
    void GerarGrupoVeicProd(int i);
    void GerarGrupoMed(int i);
    void GerarGrupoArma(int i);
    void GerarGrupoComb(int i);
    void GerarGrupoCIDE(int i);
    void GerarGrupoEncerrante(int i);
    void GerarGrupoOrigComb(int i);
    void GerarGrupoICMSComb(int i);
    void GerarGrupoICMSInter(int i);
    void GerarGrupoICMSCons(int i);
    void GerarGrupoImposto(int i);
    // Item taxes (NFeWICMS.cpp, NFeWImpostos.cpp).
    void GerarGrupoICMS(int i);
    bool ForcarRejeicao938() const;
    bool ForcarRejeicao906() const;
    void GerarGrupoIPI(int i);
    void GerarGrupoII(int i);
    void GerarGrupoPIS(int i);
    void GerarGrupoPISST(int i);
    void GerarGrupoCOFINS(int i);
    void GerarGrupoCOFINSST(int i);
    void GerarGrupoISSQN(int i);
    void GerarGrupoICMSUFDest(int i);
    void GerarGrupoImpostoDevol(int i);
    void GerarGrupoObsItem(int i);
    // Closing groups (NFeWTotais.cpp, NFeWTransp.cpp, NFeWPagamento.cpp, NFeWInfAdic.cpp).
    void GerarGrupoTotal();
    void GerarGrupoICMSTot();
    void GerarGrupoISSQNtot();
    void GerarGrupoRetTrib();
    void GerarGrupoTransp();
    void GerarGrupoTransporta();
    void GerarGrupoRetTransp();
    void GerarGrupoVeicTransp();
    void GerarGrupoReboque();
    void GerarGrupoVol();
    void GerarGrupoLacres(int i);
    void GerarGrupoCobr();
    void GerarGrupoFat();
    void GerarGrupoDup();
    void GerarGrupoPag();
    void GerarGrupoInfIntermed();
    void GerarGrupoInfAdic();
    void GerarGrupoObsCont();
    void GerarGrupoObsFisco();
    void GerarGrupoProcRef();
    void GerarGrupoExporta();
    void GerarGrupoCompra();
    void GerarGrupoCana();
    void GerarGrupoForDia();
    void GerarGrupoDeduc();
    void GerarGrupoInfRespTec();

    // Field helpers.
    bool versao(int centesimos) const { return m_ver >= centesimos; }
    // A percentage in the writer's format (four decimals from 3.10, two before).
    void wPerc(std::string_view ID, std::string_view TAG, int16_t occ, zc::Money valor,
               std::string_view Descricao);
    void wAlerta(std::string_view ID, std::string_view TAG, std::string_view Descricao, const char* msg);
    // The alert of a list longer than the layout allows.
    void wAlertaOcorrencias(std::string_view ID, std::string_view TAG, int maximo, std::string_view Descricao);
    void txtNivel(const char* ID);
    // Opens obsCont or obsFisco (of the note or of an item) with its xCampo attribute, filtered like
    // element text and checked for the layout's 1 to 20 characters.
    void AbrirGrupoObservacao(const char* grupo, const char* idGrupo, const char* idCampo, const QString& xCampo);
    // The digits of a text; a text of digits only is returned as it is, without a copy.
    static QString Digitos(const QString& s);
    // Whether a state registration says "ISENTO", typed in any letter case and with blanks around.
    static bool Isento(const QString& IE);

    TNFe& m_nfe;
    TGerador m_g;
    TGeradorOpcoes m_opcoes;
    QString m_chave;
    QString m_versaoTexto;     // "4.00"
    std::string m_versaoAttr;  // versao="4.00"
    int m_ver = 400;           // the layout version in hundredths
    bool m_usarDe4 = true;
    TfscTipoCampo m_fmt4ou2 = tcDe4;
    TfscTipoCampo m_fmt10ou4 = tcDe10;
    QString m_ufEmit;          // state abbreviation of Ide.cUF (for offsets and validations)
};

}  // namespace zc::fiscal::xml
