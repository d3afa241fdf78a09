#pragma once
// The bank-slip component: owns the bank object, the beneficiary, the titles and the settings, and
// hands printing, PDF and e-mail to its linked print layout and mail sender.
//
// A batch: select the bank (Banco().setTipoCobranca), fill the beneficiary (TipoInscricao before
// CNPJCPF), then for each instalment CriarTituloNaLista and fill it (TotalParcelas before Parcela);
// then Imprimir, GerarPDF or the remittance.

#include "boletos/component/Banco.h"
#include "boletos/component/BoletoFCClass.h"
#include "boletos/component/BoletoMail.h"
#include "boletos/component/Cedente.h"
#include "boletos/component/Configuracoes.h"
#include "boletos/component/Titulo.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;

namespace zc::boletos {

class TListadeBoletos {
public:
    int Count() const { return int(m_itens.size()); }
    bool isEmpty() const { return m_itens.empty(); }
    TRIRiTitulo& operator[](int i) { return *m_itens.at(size_t(i)); }
    const TRIRiTitulo& operator[](int i) const { return *m_itens.at(size_t(i)); }
    int Add(std::unique_ptr<TRIRiTitulo> titulo);
    void Set(int i, std::unique_ptr<TRIRiTitulo> titulo) { m_itens.at(size_t(i)) = std::move(titulo); }
    int IndexOf(const TRIRiTitulo* titulo) const;
    void Clear() { m_itens.clear(); }

private:
    std::vector<std::unique_ptr<TRIRiTitulo>> m_itens;
};

struct TRIRiOcorrenciaRemessa {
    TRIRiTipoOcorrencia Tipo;
    QString Descricao;
};
struct TRIRiOcorrenciaRetorno {
    TRIRiTipoOcorrencia Tipo;
    QString Descricao;
};
using TRIRiOcorrenciasRemessa = std::vector<TRIRiOcorrenciaRemessa>;
using TRIRiOcorrenciasRetorno = std::vector<TRIRiOcorrenciaRetorno>;

class TRIRiBoleto : public QObject {
public:
    explicit TRIRiBoleto(QObject* parent = nullptr);
    ~TRIRiBoleto() override;

    TRIRiBanco& Banco() { return *m_banco; }
    const TRIRiBanco& Banco() const { return *m_banco; }
    TRIRiCedente& Cedente() { return *m_cedente; }
    const TRIRiCedente& Cedente() const { return *m_cedente; }
    TConfiguracoes& Configuracoes() { return m_configuracoes; }
    TListadeBoletos& ListadeBoletos() { return m_titulos; }
    const TListadeBoletos& ListadeBoletos() const { return m_titulos; }

    // Links; cleared by themselves when the linked object is destroyed.
    TRIRiBoletoFCClass* RIRiBoletoFC() const { return m_boletoFC.data(); }
    void setRIRiBoletoFC(TRIRiBoletoFCClass* fc);
    TRIRiMail* MAIL() const { return m_mail.data(); }
    void setMAIL(TRIRiMail* mail) { m_mail = mail; }

    TRIRiLayoutRemessa LayoutRemessa() const { return m_layoutRemessa; }
    void setLayoutRemessa(TRIRiLayoutRemessa v) { m_layoutRemessa = v; }
    bool ImprimirMensagemPadrao() const { return m_imprimirMensagemPadrao; }
    void setImprimirMensagemPadrao(bool v) { m_imprimirMensagemPadrao = v; }
    bool LerNossoNumeroCompleto() const { return m_lerNossoNumeroCompleto; }
    void setLerNossoNumeroCompleto(bool v) { m_lerNossoNumeroCompleto = v; }
    bool LeCedenteRetorno() const { return m_leCedenteRetorno; }
    void setLeCedenteRetorno(bool v) { m_leCedenteRetorno = v; }
    bool Homologacao() const { return m_homologacao; }
    void setHomologacao(bool v) { m_homologacao = v; }
    bool RemoveAcentosArqRemessa() const { return m_removeAcentos; }
    void setRemoveAcentosArqRemessa(bool v) { m_removeAcentos = v; }
    const QString& DirArqRemessa() const { return m_dirArqRemessa; }
    void setDirArqRemessa(const QString& v) { m_dirArqRemessa = v; }
    const QString& DirArqRetorno() const { return m_dirArqRetorno; }
    void setDirArqRetorno(const QString& v) { m_dirArqRetorno = v; }
    const QString& NomeArqRemessa() const { return m_nomeArqRemessa; }
    void setNomeArqRemessa(const QString& v) { m_nomeArqRemessa = v; }
    const QString& NomeArqRetorno() const { return m_nomeArqRetorno; }
    void setNomeArqRetorno(const QString& v) { m_nomeArqRetorno = v; }
    const QString& PrefixArqRemessa() const { return m_prefixArqRemessa; }
    void setPrefixArqRemessa(const QString& v) { m_prefixArqRemessa = v; }
    int NumeroArquivo() const { return m_numeroArquivo; }
    void setNumeroArquivo(int v) { m_numeroArquivo = v; }
    const QDate& DataArquivo() const { return m_dataArquivo; }
    void setDataArquivo(const QDate& v) { m_dataArquivo = v; }
    const QDate& DataCreditoLanc() const { return m_dataCreditoLanc; }
    void setDataCreditoLanc(const QDate& v) { m_dataCreditoLanc = v; }

    TRIRiTitulo& CriarTituloNaLista();

    // Online registration (and the other operations of Configuracoes().WebService().Operacao()) at
    // the bank's web service, title by title; each title's RetornoWeb receives the bank's answer.
    // Errors come as ERIRiBoletoException whose text begins with "Erro: ".
    bool Enviar();
    bool EnviarBoleto() { return Enviar(); }
    // The answers of a list query, one per title the bank listed; emptied at every send.
    TListaRIRiBoletoRetornoWS& ListaConsultaRetornoWeb() { return m_listaConsulta; }
    TRIRiBoletoRetornoWS& CriarRetornoWebNaLista();
    int TotalListaRetornoWeb() const { return m_titulos.Count(); }
    TRIRiBoletoRetornoWS& GetListaRetornoWeb(int Indice) { return m_titulos[Indice].RetornoWeb(); }

    // Token events of the bank clients: before a token is requested a handler may hand one it kept
    // (with its validity); afterwards it learns the token in use.
    using AntesAutenticar = std::function<void(QString& aToken, QDateTime& aValidadeToken)>;
    using DepoisAutenticar = std::function<void(const QString& aToken, const QDateTime& aValidadeToken)>;
    const AntesAutenticar& OnAntesAutenticar() const { return m_antesAutenticar; }
    void setOnAntesAutenticar(AntesAutenticar f) { m_antesAutenticar = std::move(f); }
    const DepoisAutenticar& OnDepoisAutenticar() const { return m_depoisAutenticar; }
    void setOnDepoisAutenticar(DepoisAutenticar f) { m_depoisAutenticar = std::move(f); }

    // Remittance of the title list in LayoutRemessa, built by the bank layout: written under the
    // returned full path only once the whole content was built (nothing is left on a failure).
    QString GerarRemessa(int NumeroRemessa);
    // The same content written into Stream; returns the file name the remittance would have.
    QString GerarRemessaStream(int NumeroRemessa, QIODevice& Stream);
    // Reads a return file (from AStream, or from NomeArqRetorno in DirArqRetorno) into the title
    // list: the layout (CNAB 240 or 400) and the bank are recognised from the first line.
    void LerRetorno(QIODevice* AStream = nullptr);

    // The workstation's date and time stamped on remittance files; tests fix it.
    QDateTime DataHoraAtual() const { return m_relogio ? m_relogio() : QDateTime::currentDateTime(); }
    void setRelogio(std::function<QDateTime()> relogio) { m_relogio = std::move(relogio); }

    // Printing through the linked print layout; each checks the link and the required data first.
    void Imprimir();
    void Imprimir(int AIndice);
    void Imprimir(QIODevice* AStream);
    void Imprimir(int AIndice, QIODevice* AStream);
    QString GerarPDF();
    QString GerarPDF(int AIndex);
    void GerarPDF(QIODevice* AStream);
    void GerarPDF(int AIndex, QIODevice* AStream);
    void GerarHTML();
    void GerarJPG();

    void EnviarEmail(const QString& sPara, const QString& sAssunto, const QStringList& sMensagem, bool EnviaPDF,
                     const QStringList& sCC = {}, const QStringList& Anexos = {},
                     const QStringList& AReplyTo = {});

    // The protest, discount, interest, fine and limit lines printed on a title.
    void AdicionarMensagensPadroes(TRIRiTitulo& Titulo, QStringList& AStringList);

    void ChecarDadosObrigatorios();
    void EhObrigatorioAgencia();
    void EhObrigatorioAgenciaDV();
    void EhObrigatorioConta();
    void EhObrigatorioContaDV();
    void EhObrigatorioNomeBeneficiario();

    static TRIRiOcorrenciasRemessa GetOcorrenciasRemessa();
    static TRIRiOcorrenciasRetorno GetOcorrenciasRetorno();
    // Descriptive text of an occurrence kind ("Remessa Registrar").
    static QString DescricaoTipoOcorrencia(TRIRiTipoOcorrencia tipo);

    // Collection type of a bank number (as return and settings files name the bank).
    TRIRiTipoCobranca GetTipoCobranca(int NumeroBanco, const QString& Carteira = {});

private:
    TRIRiBoletoFCClass& printLayoutVinculado() const;
    void verificarImpressao(bool verificarBanco);

    TListadeBoletos m_titulos;
    std::unique_ptr<TRIRiBanco> m_banco;
    std::unique_ptr<TRIRiCedente> m_cedente;
    TConfiguracoes m_configuracoes;
    QPointer<TRIRiBoletoFCClass> m_boletoFC;
    QPointer<TRIRiMail> m_mail;
    TRIRiLayoutRemessa m_layoutRemessa = c400;
    bool m_imprimirMensagemPadrao = true;
    bool m_lerNossoNumeroCompleto = false;
    bool m_leCedenteRetorno = false;
    bool m_homologacao = false;
    bool m_removeAcentos = false;
    QString m_dirArqRemessa, m_dirArqRetorno, m_nomeArqRemessa, m_nomeArqRetorno, m_prefixArqRemessa;
    int m_numeroArquivo = 0;
    QDate m_dataArquivo, m_dataCreditoLanc;
    std::function<QDateTime()> m_relogio;
    TListaRIRiBoletoRetornoWS m_listaConsulta;
    AntesAutenticar m_antesAutenticar;
    DepoisAutenticar m_depoisAutenticar;
};

}  // namespace zc::boletos
