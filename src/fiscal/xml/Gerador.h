#pragma once
// TGerador writes fiscal XML as plain text, element by element, in the order its writer calls it. It
// formats each value by its field type, decides whether the element is written at all and records every
// broken rule as an alert; it never raises for bad data and never corrects a value. Everything is
// written into one UTF-8 buffer kept from document to document: an element is placed with a single
// room check and plain copies, so a field costs no allocation and no library call once the buffer has
// grown to the size of the documents written.

#include "fiscal/xml/FieldType.h"
#include "fiscal/xml/FieldValue.h"
#include "fiscal/xml/XmlText.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace zc::fiscal::xml {

struct TGeradorOpcoes {
    char DecimalChar = '.';
    bool SomenteValidar = false;     // raise the alerts but write nothing
    bool IdentarXML = false;         // indent every line and end it with CR LF
    bool RetirarEspacos = true;
    bool RetirarAcentos = true;
    int TamanhoIdentacao = 3;
    bool SuprimirDecimais = false;   // whole decimal values without their decimal part
    bool TagVaziaNoFormatoResumido = true;
    QString FormatoAlerta = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
    QString QuebraLinha;             // what a line break inside a text value becomes
    int FNivelIdentacao = 0;         // current indentation level, changed by wGrupo only
};

class TGerador {
public:
    TGerador();

    // The XML written so far, UTF-8; the reference is valid until the next write. ArquivoFormatoXML()
    // converts it for callers that want text.
    const std::string& xml() const
    {
        if (m_xml.size() != m_len) m_xml.resize(m_len);  // drop the room kept past the end
        return m_xml;
    }
    std::string_view xmlView() const { return {m_xml.data(), m_len}; }
    QString ArquivoFormatoXML() const { return QString::fromUtf8(m_xml.data(), qsizetype(m_len)); }
    void setArquivoFormatoXML(const QString& text)
    {
        consolidarTagNivel();
        m_xml = text.toStdString();
        m_len = m_xml.size();
    }
    // Room for a document of this many bytes, so writing never reallocates.
    void reserve(size_t bytes) { m_xml.reserve(bytes); }

    QString ArquivoFormatoTXT() const;
    void setArquivoFormatoTXT(const QString& text);
    const QString& IDNivel() const { return m_idNivel; }
    QStringList& ListaDeAlertas() { return m_alertas; }
    const QStringList& ListaDeAlertas() const { return m_alertas; }
    QStringList& LayoutArquivoTXT() { return m_layout; }
    TGeradorOpcoes& Opcoes() { return m_opcoes; }
    const TGeradorOpcoes& Opcoes() const { return m_opcoes; }
    QString Prefixo() const { return QString::fromStdString(m_prefixo); }
    void setPrefixo(const QString& prefixo) { m_prefixo = prefixo.toStdString(); }

    // Path of open groups quoted by alerts ("<det nItem=\"1\"><prod>"), and the "|item|item|" lists of
    // tag beginnings that stay out of the path (FIgnorarTagNivel) or are written one level further out
    // (FIgnorarTagIdentacao). The path is worked out when it is read: writing a group only notes where
    // its tag went in the document.
    const std::string& TagNivel() const;
    void setIgnorarTagNivel(const QString& items);
    void setIgnorarTagIdentacao(const QString& items);
    QString FIgnorarTagNivel() const { return m_ignorarNivelText; }
    QString FIgnorarTagIdentacao() const { return m_ignorarIdentText; }

    // Clears the outputs, the alerts and the group path before a new document.
    void LimparDocumento();

    // Opens a group, or closes it when TAG begins with "/". TAG may carry attributes.
    void wGrupo(std::string_view TAG, std::string_view ID = {}, bool Identar = true);
    void wGrupo(const char* TAG, std::string_view ID = {}, bool Identar = true)
    {
        wGrupo(std::string_view(TAG), ID, Identar);
    }
    void wGrupo(const QString& TAG, std::string_view ID = {}, bool Identar = true);
    // Closes the group `nome`, as wGrupo("/" + nome) does.
    void wGrupoFim(std::string_view nome, bool Identar = true);

    // Writes one element. A negative ocorrencias writes nothing; 1 writes an empty element for an empty
    // value; 0 leaves an empty value out.
    void wCampo(TfscTipoCampo Tipo, std::string_view ID, std::string_view TAG, int16_t min, int16_t max,
                int16_t ocorrencias, const FieldValue& valor, std::string_view Descricao = {},
                bool ParseTextoXML = true, std::string_view Atributo = {})
    {
        // Most fields are user text, or money and numbers as decimals, written plainly: they take the
        // short ways, which give the same bytes and alerts as the general way.
        if (ocorrencias >= 0 && Atributo.empty() && caminhoSimples()) {
            const FieldValue::Kind kind = valor.kind();
            if (Tipo == tcStr || Tipo == tcEsp) {
                if (ParseTextoXML && kind == FieldValue::Kind::Utf16) {
                    wCampoTextoSimples(Tipo, ID, TAG, min, max, ocorrencias, valor, Descricao);
                    return;
                }
            } else if (CasasDecimais(Tipo) > 0
                       && (kind == FieldValue::Kind::Money || kind == FieldValue::Kind::Int
                           || kind == FieldValue::Kind::Double)
                       && wCampoDecimalSimples(Tipo, ID, TAG, min, max, ocorrencias, valor, Descricao)) {
                return;
            }
        }
        wCampoGeral(Tipo, ID, TAG, min, max, ocorrencias, valor, Descricao, ParseTextoXML, Atributo);
    }

    void wCampoCNPJCPF(std::string_view ID1, std::string_view ID2, const QString& CNPJCPF,
                       bool obrigatorio = true, bool PreencheZeros = true);
    void wCampoCNPJ(std::string_view ID, const QString& CNPJ, int cPais, bool obrigatorio);
    void wCampoCPF(std::string_view ID, const QString& CPF, int cPais, bool obrigatorio);

    void wAlerta(std::string_view ID, std::string_view TAG, std::string_view Descricao, const QString& Alerta);

    // Appends a pre-built fragment unchanged.
    void wTexto(std::string_view texto)
    {
        char* d = room(texto.size());
        if (!texto.empty()) std::memcpy(d, texto.data(), texto.size());
        m_len += texto.size();
    }
    void wTexto(const char* texto) { wTexto(std::string_view(texto)); }
    void wTexto(const QString& texto);
    // Appends a text with the five XML special characters encoded and nothing else changed.
    void wTextoEscapado(QStringView texto);

    // TXT form of the document, built only when a layout is loaded.
    void gtNivel(const QString& ID);
    void gtCampo(const QString& Tag, const QString& ConteudoProcessado);
    void gtAjustarRegistros(const QString& ID);

    // Writes the XML (UTF-8) or the TXT form (Windows-1252) as one line ending in CR LF; creates the
    // missing folders. Returns false when the file cannot be written.
    bool SalvarArquivo(const QString& CaminhoArquivo, TfscFormatoGravacao FormatoGravacao = fgXML);

private:
    // Makes room for n more bytes past the end and returns where they go; nothing is committed until
    // m_len moves, so a writer may place an element and still take it back.
    [[gnu::always_inline]] char* room(size_t n)
    {
        if (m_xml.size() - m_len < n) grow(n);
        return m_xml.data() + m_len;
    }
    void grow(size_t n);
    // Indentation and line ends, written only with IdentarXML.
    char* writeIndent(char* d) const { return m_opcoes.IdentarXML ? writeIndentSlow(d) : d; }
    char* writeNewLine(char* d) const
    {
        if (!m_opcoes.IdentarXML) return d;
        d[0] = '\r';
        d[1] = '\n';
        return d + 2;
    }
    // No prefix, indentation, validation only or TXT layout: what the short ways of wCampo need.
    bool caminhoSimples() const
    {
        return m_prefixo.empty() && !m_opcoes.IdentarXML && !m_opcoes.SomenteValidar && m_layout.isEmpty();
    }
    size_t layoutBytes() const { return m_opcoes.IdentarXML ? layoutBytesSlow() : 0; }
    char* writeIndentSlow(char* d) const;
    size_t layoutBytesSlow() const;
    XmlFilterOptions filterOptions() const
    {
        return {m_opcoes.RetirarEspacos, m_opcoes.RetirarAcentos, true, m_quebra};
    }
    // Whether the tag begins with one of the items; most tags are told apart by their first byte.
    bool beginsWithItem(std::string_view tag, const std::vector<std::string>& items,
                        const std::array<bool, 256>& firsts) const
    {
        return !tag.empty() && firsts[static_cast<unsigned char>(tag[0])] && beginsWithItemSlow(tag, items);
    }
    bool beginsWithItemSlow(std::string_view tag, const std::vector<std::string>& items) const;
    // The group path as the groups written so far leave it (TagNivel); each group changes it in turn.
    void aplicarGrupoAoNivel(std::string_view tag) const;
    void fecharNoNivel(std::string_view name) const;
    void consolidarTagNivel() const;
    // The short ways of wCampo (the decimal one answers false when the field is not of its kind), and
    // the general way.
    bool wCampoDecimalSimples(TfscTipoCampo Tipo, std::string_view ID, std::string_view TAG, int16_t min,
                              int16_t max, int16_t ocorrencias, const FieldValue& valor, std::string_view Descricao);
    void wCampoTextoSimples(TfscTipoCampo Tipo, std::string_view ID, std::string_view TAG, int16_t min, int16_t max,
                            int16_t ocorrencias, const FieldValue& valor, std::string_view Descricao);
    void wCampoGeral(TfscTipoCampo Tipo, std::string_view ID, std::string_view TAG, int16_t min, int16_t max,
                     int16_t ocorrencias, const FieldValue& valor, std::string_view Descricao, bool ParseTextoXML,
                     std::string_view Atributo);
    void sizeAlert(std::string_view ID, std::string_view TAG, std::string_view Descricao, const char* msg,
                   const FieldValue& valor, bool appendValue);

    // The document is m_xml's first m_len bytes; the rest is room kept for the next elements.
    mutable std::string m_xml;
    size_t m_len = 0;
    // Where the tag of each group written since the path was last worked out lies in m_xml.
    struct GrupoEscrito {
        uint32_t at, len;
    };
    mutable std::vector<GrupoEscrito> m_grupos;
    mutable std::string m_tagNivel;
    QStringList m_txt;
    QString m_idNivel;
    QStringList m_alertas;
    QStringList m_layout;
    TGeradorOpcoes m_opcoes;
    std::string m_prefixo;
    QString m_ignorarNivelText, m_ignorarIdentText;
    std::vector<std::string> m_ignorarNivel, m_ignorarIdent;
    std::array<bool, 256> m_primeirosNivel{}, m_primeirosIdent{};  // first bytes of those items
    std::string m_fmt;       // scratch: formatted value
    std::string m_tag;       // scratch: tag with prefix
    std::string m_fim;       // scratch: closing tag
    QString m_composto;      // scratch: a text in its composed (NFC) form, when it needed composing
    std::string m_quebra;    // QuebraLinha in UTF-8, refreshed when the option changes
    QString m_quebraSource;
};

}  // namespace zc::fiscal::xml
