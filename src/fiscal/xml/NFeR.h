#pragma once
// TNFeR fills an NF-e / NFC-e document model from the text of a stored or received NF-e XML (a bare NFe
// or an nfeProc). It is the lenient inverse of TNFeW: it never validates, leaves the model's values in
// place for whatever the text does not hold, and gives a code that a conversion table does not know the
// table's first value. The text is indexed once (XmlElementIndex) and every group and field is then
// looked up by name, so reading costs time linear in the size of the note.

#include "fiscal/xml/Leitor.h"
#include "fiscal/xml/NFe.h"
#include "fiscal/xml/XmlElementIndex.h"

#include <QDateTime>
#include <QString>
#include <string>
#include <string_view>

namespace zc::fiscal::xml {

class TNFeR {
public:
    // Binds the reader to the document; the document is not owned and must outlive the reader.
    explicit TNFeR(TNFe& AOwner);
    TNFeR(const TNFeR&) = delete;
    TNFeR& operator=(const TNFeR&) = delete;

    // The caller puts the XML text into Leitor().Arquivo before calling LerXml().
    TLeitor& Leitor() { return m_leitor; }
    TNFe& NFe() { return m_nfe; }

    // Reads Leitor().Arquivo into the document. True, or raises: ERIRiException "Não encontrei o
    // atributo: Id" / "Não encontrei o atributo: versao" when infNFe lacks them, EConvertError for a
    // malformed date, time or number that the layout fixes. The model keeps what was read up to there.
    bool LerXml();
    // The same from UTF-8 bytes (a file as read from disk), without a text conversion.
    bool LerXml(std::string_view utf8);

private:
    // Field reads on this group search the whole document.
    static constexpr int kDocumento = -2;
    // Group lookups: the first (or next after `after`) group of that exact name inside `pai` (-1: the
    // whole document); -1 when absent.
    int Grupo(int pai, const XmlName& tag, int after = -1) const { return m_ix.Find(pai, tag, after); }
    // Field reads inside a group (-1 reads nothing); names match without regard to case. The ...De
    // forms convert a content already found (an element read from itself).
    std::string_view Bruto(int g, const XmlName& tag) const;
    std::string_view Proprio(int e) const;  // the element's own trimmed content
    QString StrDe(std::string_view c) const;   // entity-decoded
    QString EspDe(std::string_view c) const;   // raw
    static int IntDe(std::string_view c);
    static zc::Money DecDe(std::string_view c);
    static double RealDe(std::string_view c);
    static QDateTime DatDe(std::string_view c, std::string_view tag);
    static QDateTime DatHorDe(std::string_view c, std::string_view tag);
    // A whole number where the layout wants one: empty or not a number raises EConvertError.
    static int IntEstritoDe(std::string_view c, std::string_view tag);
    QString Str(int g, const XmlName& tag) const { return StrDe(Bruto(g, tag)); }
    QString Esp(int g, const XmlName& tag) const { return EspDe(Bruto(g, tag)); }
    int Int(int g, const XmlName& tag) const { return IntDe(Bruto(g, tag)); }
    zc::Money Dec(int g, const XmlName& tag) const { return DecDe(Bruto(g, tag)); }
    double Real(int g, const XmlName& tag) const { return RealDe(Bruto(g, tag)); }
    QDateTime Dat(int g, const XmlName& tag) const { return DatDe(Bruto(g, tag), tag.text); }
    QDateTime DatHor(int g, const XmlName& tag) const { return DatHorDe(Bruto(g, tag), tag.text); }
    QDateTime Hor(int g, const XmlName& tag) const;
    QString CNPJCPF(int g) const;
    QString Atributo(int e, std::string_view nome) const;
    bool versao(double minimo) const { return m_versao >= minimo - 1e-9; }

    void LerInfNFe();
    // Header (NFeR.cpp).
    void LerIde();
    void LerNFref(int ide);
    void LerEmit();
    void LerAvulsa();
    void LerDest();
    void LerRetirada();
    void LerEntrega();
    void LerAutXML();
    template <class Endereco>
    void LerEnderecoParte(int g, Endereco& a) const;
    template <class Local>
    void LerLocal(int g, Local& l) const;
    // Items (NFeRItens.cpp).
    void LerDet();
    void LerProd(int det, TDetCollectionItem& item);
    void LerComb(int prod, TComb& comb);
    // Item taxes (NFeRImpostos.cpp).
    void LerImposto(int det, TDetCollectionItem& item);
    void LerICMS(int icms, TICMS& i);
    // Totals and closing groups (NFeRTotais.cpp).
    void LerTotal();
    void LerTransp();
    void LerCobr();
    void LerPag();
    void LerInfAdic();
    void LerExportaCompraCana();
    void LerInfRespTec();
    void LerAssinatura();
    void LerInfNFeSupl();
    void LerProtNFe();

    TNFe& m_nfe;
    TLeitor m_leitor;
    std::string m_utf8;        // Leitor().Arquivo as UTF-8 during a call
    XmlElementIndex m_ix;
    double m_versao = 0;
    bool m_noItem = false;     // inside an item, CR LF pairs are removed from the values
};

}  // namespace zc::fiscal::xml
