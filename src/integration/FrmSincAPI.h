#pragma once
// Synchronisation with outside platforms (products, stock, prices, orders). One instance lives for the
// whole run, created at start-up; other code uses it as a library of outside-API calls.

#include "platform/net/HttpClient.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace zc::core { class AppContext; }

namespace zc::integration {

class TFrmSincAPI {
public:
    explicit TFrmSincAPI(core::AppContext& ctx, std::shared_ptr<net::HttpClient> http = nullptr);
    core::AppContext& context() { return m_ctx; }

    // Body of the last successful reply of CmdHTTP; callers read it after a true result.
    QString Memo1;
    // ",<portal>=null" for every synchronised portal of the branch (stock updates append it).
    QString Portais_Nulo;
    // The last cover address tried by IncluiImagem.
    QString LinkImg;
    // Rows read by the portal product readers in the current run.
    int QtReg = 0;
    // Total of products the portal reports, and the address of the next B2W page.
    int vTotal = 0;
    QString ProximaPagina;

    // The generic JSON command of the EDI platform calls: Op is "Get", "Post", "Put" or "Patch";
    // Senha is the whole Authorization value. True on 200 or 201 (the reply then in Memo1); a failure
    // of the exchange gives false and leaves Memo1 as it was.
    bool CmdHTTP(const QString& Op, const QString& Url, const QString& Senha, const QString& Corpo);
    // Sends an issued NF-e's XML (file name of an access-key file) from the month folder of the NF-e
    // folder to the book-trade EDI platform for its order id. True only when the platform answered 201.
    bool Up_NFBookInfo(const QString& Id, const QString& ArqXML);
    // Fills Portais_Nulo for the session's branch.
    void Config_Portais();
    // Whether a supplier's product code is a book ISBN.
    static bool IsbnLivro(const QString& vISBN);

    // Cover address on the image server: "/img/<last three>/<isbn>.jpg", or for used books (status "U"
    // or "S") "/usados/<installation code>/<product code>.jpg".
    QString Acha_LinkImg(const QString& vISBN, const QString& vST, const QString& nbook = {});
    // True when the address delivers a picture that decodes within the cover size limits.
    bool ChecaImg(const QString& vLinkImg);
    // Finds the cover of the product's marketplace record when it has none and stores its address.
    void IncluiImagem(const QString& nbook);
    // Whether an import-buffer row carries every field the marketplaces need.
    static bool AuxPlan_CadOK(const QVariantMap& row);

    // Bibliographic metadata by ISBN (MetadataLookups.cpp). The record is the one being completed:
    // `product` holds the product register (targets "Cadastro" and "Catálogo") or the import-buffer row
    // ("AuxPlan"), `marketplace` the product's marketplace record ("Catálogo"); keys are column names
    // in lower case. Readers fill only empty fields (0 for numbers), except the status and, on the
    // buffer row, the cover address.
    struct LookupRecord {
        QVariantMap product;
        QVariantMap marketplace;
    };
    enum class LookupTarget { AuxPlan, Cadastro, Catalogo };
    static LookupTarget TargetOf(const QString& Tabela);
    // The last outside publisher name read.
    QString vNomeEdExt;
    // False on any failure; what a reader wrote before an error stays in the record.
    bool AchaMVB(const QString& vISBN, const QString& Tabela, LookupRecord& rec);
    bool ReadMvb(const QString& reply, LookupTarget target, LookupRecord& rec);
    // Throws core::UserMessageError when a reply's launch date does not convert.
    bool AchaBookInfo(const QString& vISBN, const QString& Tabela, LookupRecord& rec);
    bool ReadBookInfo(const QString& reply, LookupTarget target, LookupRecord& rec);

    // The maker's hosted catalogue (HostedCatalogue.cpp). BaixaDadosHEXOL copies into the record the
    // hosted values of the fields still empty: register data always, and for "Catálogo" also the
    // measures, synopsis and launch date of the marketplace record (identified by its nbook and isbn).
    bool BaixaDadosHEXOL(const QString& Tipo, LookupRecord& rec);
    // The same for an import-buffer row.
    bool BaixaDADOS_AuxPlan(const QString& vNbook, const QString& vISBN, QVariantMap& row);
    // Tidies the marketplace record's synopsis, or fetches it from the hosted catalogue when empty.
    void IncluiSinopse(const QString& nbook);
    // Asks the sources in turn for an import-buffer row until one fills it; records the subject and
    // publisher mappings it met. False when no source found the ISBN.
    bool ChecaAuxPlan_OnLine(const QString& vISBN, QVariantMap& row);

    // The complete review of one product for the marketplaces: hosted data, measures from the format,
    // cover, synopsis, the metadata services while incomplete; stores the completeness, makes sure
    // of the branch stock row and moves the product's portal statuses from 1 to 7. Returns the
    // completeness; `step` is called once at the end (progress gauge).
    bool RevisaCatalogo(const QString& vNbook, const std::function<void()>& step = {});

    // Portal product and attribute readers (PortalProductReaders.cpp).
    int JSONToProdutosWPress(const QString& reply);
    int JSONToAtributosTray(const QString& reply, bool Visivel);
    int JSONToAtributosWPress(const QString& reply, bool Visivel);
    void IncluiAtributo(const QString& Portal, const QString& vCod, bool Visivel, const QString& vNome);
    bool XMLToProdutosF1(const QString& reply, int page);
    static QString XMLF1_Inativo(const QString& CodMkt);
    bool JSONToProdutosB2W(const QString& reply, int page);

    // Seconds an outside call may take before it counts as failed.
    int timeoutSeconds = 60;

private:
    bool debugOn() const;
    void saveDebug(const QString& name, const QByteArray& data) const;
    core::AppContext& m_ctx;
    std::shared_ptr<net::HttpClient> m_http;
};

}  // namespace zc::integration
