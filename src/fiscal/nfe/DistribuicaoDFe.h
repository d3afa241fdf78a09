#pragma once
// Distribution of fiscal documents to the taxpayer (national environment): the request distDFeInt
// (from the last sequence number received, one sequence number, or one access key), the reader of
// retDistDFeInt, whose documents come Base64-encoded and compressed in docZip elements (summaries of
// notes and events, processed notes and processed events), and the call that names and saves them.

#include "fiscal/nfe/NFeWebServices.h"
#include "fiscal/xml/FiscalCodes.h"
#include "fiscal/xml/Gerador.h"
#include "fiscal/xml/Leitor.h"
#include "platform/types/Money.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace zc::fiscal::nfe {

using zc::fiscal::xml::TSchemaDFe;
using zc::fiscal::xml::TSituacaoDFe;

// The request.
class TDistDFeInt {
public:
    TDistDFeInt(const QString& AVersao, const QString& ANameSpace, const QString& AtagGrupoMsg,
                const QString& AtagconsChDFe, const QString& AtagchDFe, bool AGerarcUFAutor);

    zc::fiscal::xml::TGerador& Gerador() { return FGerador; }
    zc::fiscal::xml::TfscTipoAmbiente tpAmb = zc::fiscal::xml::taHomologacao;
    int cUFAutor = 0;
    QString CNPJCPF;
    QString ultNSU;
    QString NSU;
    QString Chave;

    // True when the generator recorded no alert; the text is Gerador().ArquivoFormatoXML().
    bool GerarXML();
    // Local date and time + "-con-dist-dfe.xml".
    QString ObterNomeArquivo() const;

private:
    zc::fiscal::xml::TGerador FGerador;
    QString FVersao, FNameSpace, FtagGrupoMsg, FtagconsChDFe, FtagchDFe;
    bool FGerarcUFAutor;
};

struct TresDFe {
    QString chDFe;
    QString CNPJCPF;
    QString xNome;
    QString IE;
    QDateTime dhEmi;
    zc::fiscal::xml::TfscTipoNFe tpNF = zc::fiscal::xml::tnEntrada;
    zc::Money vNF;
    QString digVal;
    QDateTime dhRecbto;
    QString nProt;
    TSituacaoDFe cSitDFe = zc::fiscal::xml::snAutorizado;
};

struct TresEvento {
    int cOrgao = 0;
    QString CNPJCPF;
    QString chDFe;
    QDateTime dhEvento;
    zc::fiscal::xml::TfscTpEvento tpEvento = zc::fiscal::xml::teNaoMapeado;
    qint8 nSeqEvento = 0;
    QString xEvento;
    QDateTime dhRecbto;
    QString nProt;
};

struct TDetEventoCTe {
    QString chCTe;
    zc::fiscal::xml::TpcteModal modal = zc::fiscal::xml::mdRodoviario;
    QDateTime dhEmi;
    QString nProt;
    QDateTime dhRecbto;
};

struct TDetEventoEmit {
    QString CNPJ;
    QString IE;
    QString xNome;
};

struct TitensAverbadosCollectionItem {
    QDateTime dhEmbarque;
    QDateTime dhAverbacao;
    QString nDue;
    int nItem = 0;
    int nItemDue = 0;
    int qItem = 0;
    int motAlteracao = 0;
};

struct TprocEvento_DetEvento {
    QString versao;
    QString descEvento;
    QString nProt;
    QString xJust;
    QString xCorrecao;
    int tpAutor = 0;
    QString verAplic;
    TDetEventoCTe CTe;
    TDetEventoEmit Emit;  // "emit" is a Qt keyword
    std::vector<TitensAverbadosCollectionItem> itensAverbados;
};

struct TprocEvento_RetInfEvento {
    QString Id;
    zc::fiscal::xml::TfscTipoAmbiente tpAmb = zc::fiscal::xml::taHomologacao;
    QString verAplic;
    int cOrgao = 0;
    int cStat = 0;
    QString xMotivo;
    QString chDFe;
    zc::fiscal::xml::TfscTpEvento tpEvento = zc::fiscal::xml::teNaoMapeado;
    QString xEvento;
    int nSeqEvento = 0;
    QString CNPJDest;
    QString emailDest;
    int cOrgaoAutor = 0;
    QDateTime dhRegEvento;
    QString nProt;
};

struct TprocEvento {
    QString Id;
    int cOrgao = 0;
    zc::fiscal::xml::TfscTipoAmbiente tpAmb = zc::fiscal::xml::taHomologacao;
    QString CNPJ;
    QString chDFe;
    QDateTime dhEvento;
    zc::fiscal::xml::TfscTpEvento tpEvento = zc::fiscal::xml::teNaoMapeado;
    int nSeqEvento = 0;
    QString verEvento;
    TprocEvento_DetEvento detEvento;
    TprocEvento_RetInfEvento RetinfEvento;
};

struct TdocZipCollectionItem {
    QString NSU;
    TSchemaDFe schema = zc::fiscal::xml::schresNFe;
    QString InfZip;
    TresDFe resDFe;
    TresEvento resEvento;
    TprocEvento procEvento;
    QString XML;
    QString NomeArq;
};

class TdocZipCollection {
public:
    int Count() const { return int(m_itens.size()); }
    TdocZipCollectionItem& New() { return m_itens.emplace_back(); }
    TdocZipCollectionItem& GetItem(int i) { return m_itens.at(size_t(i)); }
    const TdocZipCollectionItem& GetItem(int i) const { return m_itens.at(size_t(i)); }
    void SetItem(int i, const TdocZipCollectionItem& v) { m_itens.at(size_t(i)) = v; }
    void Clear() { m_itens.clear(); }

private:
    std::vector<TdocZipCollectionItem> m_itens;
};

// The reply.
class TRetDistDFeInt {
public:
    explicit TRetDistDFeInt(const QString& AtpDFe = QStringLiteral("NFe")) : FtpDFe(AtpDFe) {}

    zc::fiscal::xml::TLeitor Leitor;
    QString versao;
    zc::fiscal::xml::TfscTipoAmbiente tpAmb = zc::fiscal::xml::taHomologacao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    QDateTime dhResp;
    QString ultNSU;
    QString maxNSU;
    TdocZipCollection docZip;
    QByteArray XML;

    // False when the text has no retDistDFeInt. A docZip that is not Base64, does not decompress or
    // names no known schema raises with the reason.
    bool LerXml();
    bool LerXMLFromFile(const QString& CaminhoArquivo);

private:
    QString FtpDFe;
};

// Base64 text of a docZip to the document: a gzip or zlib stream, or the first entry of a zip
// container. Raises ERIRiException for a text that is not Base64 or does not decompress, and for a
// document larger than the fiscal layouts allow.
QByteArray DescompactarDocZip(const QString& base64);

class TDistribuicaoDFe : public TNFeWebService {
public:
    explicit TDistribuicaoDFe(TRIRiNFe& owner);
    QString NomeClasse() const override { return QStringLiteral("TDistribuicaoDFe"); }
    void Clear() override;
    int CStatRetorno() const override { return FretDistDFeInt ? FretDistDFeInt->cStat : 0; }

    int cUFAutor = 0;
    QString CNPJCPF;
    QString ultNSU;
    QString NSU;
    QString chNFe;
    const QString& NomeArq() const { return FNomeArq; }
    const QStringList& ListaArqs() const { return FListaArqs; }
    const TRetDistDFeInt& retDistDFeInt() const { return *FretDistDFeInt; }

protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString BuildLogMessage() override;
    QString BuildErrorMessage(const std::exception&) override;

private:
    // Folder of a distributed document by its kind; empty for kinds that are not saved.
    QString PastaDocumentoDistribuido(const TdocZipCollectionItem& item) const;
    QString FNomeArq;
    QStringList FListaArqs;
    std::unique_ptr<TRetDistDFeInt> FretDistDFeInt;
};

}  // namespace zc::fiscal::nfe
