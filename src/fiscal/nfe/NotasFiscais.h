#pragma once
// The container of notes of the NF-e component. Each NotaFiscal keeps its document model and the
// texts its road produces. The signed text is kept as bytes and is what is saved and sent: loading and
// saving never re-encode it, and generating a signed note whose signed group changed signs it again,
// so a note can never leave with a signature that does not match its content.

#include "fiscal/nfe/RIRiNFe.h"
#include "fiscal/xml/NFe.h"
#include "fiscal/xml/NFeW.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace zc::fiscal::nfe {

class NotaFiscal {
public:
    explicit NotaFiscal(TRIRiNFe& owner);
    ~NotaFiscal();

    TNFe NFe;

    QByteArray GerarXML();
    // The pipe-separated TXT form of the note, written together with its XML.
    QString GerarTXT();
    // Writes the TXT form beside the note's XML name, with the extension ".txt"; NomeArq keeps the XML name.
    bool GravarTXT(const QString& NomeArquivo = {}, const QString& PathArquivo = {});
    void Assinar();
    void Validar();
    bool VerificarAssinatura();
    bool LerXML(const QByteArray& AXML);
    // The note read from INI text (or the file it names) and its XML generated; raises on any error,
    // and then the note is as it was.
    bool LerArqIni(const QString& AIniString);
    // The note as INI text; its access key must be valid (the note generated at least once).
    QString GerarNFeIni();
    bool GravarXML(const QString& NomeArquivo = {}, const QString& PathArquivo = {});
    QString CalcularNomeArquivoCompleto(QString NomeArquivo = {}, QString PathArquivo = {});
    bool ValidarConcatChave() const;
    // The tax authority's rejection rules that the note and the settings decide; the lines of the
    // broken ones go to ErroRegrasdeNegocios (replaced on every call).
    bool ValidarRegrasdeNegocios();
    const QString& ErroRegrasdeNegocios() const { return m_erroRegrasdeNegocios; }

    const QByteArray& XMLOriginal() const { return m_xmlOriginal; }
    void setXMLOriginal(const QByteArray& xml);
    // Signs the note first when it has no signed text yet.
    const QByteArray& XMLAssinado();
    void setXMLAssinado(const QByteArray& xml) { m_xmlAssinado = xml; }
    // Whether a signed text is held, without signing.
    bool TemXMLAssinado() const { return !m_xmlAssinado.isEmpty(); }
    const QString& Alertas() const { return m_alertas; }
    const QString& ErroValidacao() const { return m_erroValidacao; }
    const QString& ErroValidacaoCompleto() const { return m_erroValidacaoCompleto; }
    const QString& NomeArq() const { return m_nomeArq; }
    void setNomeArq(const QString& n) { m_nomeArq = n; }
    bool Confirmada() const { return TRIRiNFe::CstatConfirmada(NFe.procNFe.cStat); }
    bool Processada() const { return TRIRiNFe::CstatProcessado(NFe.procNFe.cStat); }
    bool Cancelada() const { return TRIRiNFe::CstatCancelada(NFe.procNFe.cStat); }
    int cStat() const { return NFe.procNFe.cStat; }
    QString Msg() const { return NFe.procNFe.xMotivo; }
    QString NumID() const;

private:
    void Gerar(bool comTxt = false);
    QByteArray GerarXML(bool comTxt);
    void AssinarTexto();
    void CompletarQRCode();
    QString CalcularNomeArquivo() const;
    QString CalcularPathArquivo() const;
    QByteArray TextoParaValidar() const;

    TRIRiNFe& m_owner;
    TNFeW m_writer;
    QByteArray m_xmlOriginal;
    QByteArray m_xmlAssinado;
    QString m_alertas;
    QString m_erroValidacao;
    QString m_erroValidacaoCompleto;
    QString m_nomeArq;
    QString m_erroRegrasdeNegocios;
};

class TNotasFiscais {
public:
    explicit TNotasFiscais(TRIRiNFe& owner) : m_owner(owner) {}

    NotaFiscal& Add();
    NotaFiscal& Items(int index) { return *m_notas.at(size_t(index)); }
    int Count() const { return int(m_notas.size()); }
    void Clear() { m_notas.clear(); }

    void GerarNFe();
    void Assinar();
    void Validar();
    bool VerificarAssinatura(QString& Erros);
    // Every note's rules; the text of a failing note is added once to Erros.
    bool ValidarRegrasdeNegocios(QString& Erros);
    bool GravarXML(const QString& APathNomeArquivo = {});
    // Every note's TXT form in one file, after the line "NOTA FISCAL|" + the number of notes; false
    // for an empty container. Default name: PathSalvar + "NFe.TXT".
    bool GravarTXT(const QString& APathNomeArquivo = {});

    bool LoadFromFile(const QString& CaminhoArquivo, bool AGerarNFe = false);
    bool LoadFromString(const QByteArray& AXMLString, bool AGerarNFe = false);
    // A new note read from INI text; a text that cannot be read adds no note and raises.
    bool LoadFromIni(const QString& AIniString);
    // The first note as INI text; empty for an empty container.
    QString GerarIni();

private:
    TRIRiNFe& m_owner;
    std::vector<std::unique_ptr<NotaFiscal>> m_notas;
};

}  // namespace zc::fiscal::nfe
