/*
 * Holds the beneficiary data that the component's titles read: a new title copies ResponEmissao
 * and CaracTitulo as its defaults, and the PIX code takes Nome, Cidade and CEP from here. The tax
 * number, branch and account pass through normalizing setters, while every other field is a macro
 * property stored as given. Set TipoInscricao before CNPJCPF, and choose the bank before Agencia
 * and Conta, since those setters read them at call time.
 */
#pragma once
// The beneficiary of the slips (one per slip component) with its web-service credentials and PIX key.

#include "boletos/component/Titulo.h"  // ZC_BOLETO_PROP
#include "boletos/component/layouts/BoletoEnums.h"

#include <QString>

namespace zc::boletos {

class TRIRiBoleto;

// Credentials and service flags, stored as given with no checks.
class TRIRiCedenteWS {
    ZC_BOLETO_PROP(QString, ClientID)
    ZC_BOLETO_PROP(QString, ClientSecret)
    ZC_BOLETO_PROP(QString, KeyUser)
    ZC_BOLETO_PROP(QString, Scope)
    ZC_BOLETO_PROP(bool, IndicadorPix)
    ZC_BOLETO_PROP(bool, IndicadorEmail)
    ZC_BOLETO_PROP(bool, IndicadorSMS)
};

class TRIRiBoletoChavePIX {
    ZC_BOLETO_PROP(TRIRiPIXTipoChave, TipoChavePIX)
    ZC_BOLETO_PROP(QString, Chave)
};

class TRIRiCedente {
public:
    // AOwner is neither owned nor deleted here; the branch and account setters dereference it, so
    // it must be non-null and outlive the beneficiary.
    explicit TRIRiCedente(TRIRiBoleto* AOwner) : m_boleto(AOwner) {}

    TRIRiBoleto* RIRiBoleto() const { return m_boleto; }
    TRIRiCedenteWS& CedenteWS() { return m_ws; }
    const TRIRiCedenteWS& CedenteWS() const { return m_ws; }
    TRIRiBoletoChavePIX& PIX() { return m_pix; }
    const TRIRiBoletoChavePIX& PIX() const { return m_pix; }

    // Checked and stored formatted ("999.999.999-99" or "99.999.999/9999-99"); set TipoInscricao first.
    const QString& CNPJCPF() const { return m_CNPJCPF; }
    void setCNPJCPF(const QString& valor);
    // A number is zero-filled to the bank's branch / account length; "123-4" is kept as given.
    const QString& Agencia() const { return m_Agencia; }
    void setAgencia(const QString& valor);
    const QString& Conta() const { return m_Conta; }
    void setConta(const QString& valor);

    ZC_BOLETO_PROP(QString, Nome)
    ZC_BOLETO_PROP(QString, FantasiaCedente)
    ZC_BOLETO_PROP(QString, CodigoCedente)
    ZC_BOLETO_PROP(QString, CodigoTransmissao)
    ZC_BOLETO_PROP(QString, AgenciaDigito)
    ZC_BOLETO_PROP(QString, ContaDigito)
    ZC_BOLETO_PROP(QString, Modalidade)
    ZC_BOLETO_PROP(QString, Convenio)
    ZC_BOLETO_PROP(TRIRiTipoCarteira, TipoCarteira)
    ZC_BOLETO_PROP(TRIRiResponEmissao, ResponEmissao)
    ZC_BOLETO_PROP(TRIRiCaracTitulo, CaracTitulo)
    ZC_BOLETO_PROP(QString, Logradouro)
    ZC_BOLETO_PROP(QString, NumeroRes)
    ZC_BOLETO_PROP(QString, Complemento)
    ZC_BOLETO_PROP(QString, Bairro)
    ZC_BOLETO_PROP(QString, Cidade)
    ZC_BOLETO_PROP(QString, UF)
    ZC_BOLETO_PROP(QString, CEP)
    ZC_BOLETO_PROP(QString, Telefone)
    ZC_BOLETO_PROP(QString, DigitoVerificadorAgenciaConta)
    ZC_BOLETO_PROP(QString, Operacao)

public:
    TRIRiPessoaCedente TipoInscricao() const { return m_tipoInscricao; }
    // Changing the kind does not reformat a CNPJCPF that is already stored.
    void setTipoInscricao(TRIRiPessoaCedente v) { m_tipoInscricao = v; }
    TRIRiIdentDistribuicao IdentDistribuicao() const { return m_identDistribuicao; }
    void setIdentDistribuicao(TRIRiIdentDistribuicao v) { m_identDistribuicao = v; }
    // Document kind the remittance records carry: 1 or 2.
    int TipoDocumento() const { return m_tipoDocumento; }
    void setTipoDocumento(int v) { m_tipoDocumento = v; }

private:
    TRIRiBoleto* m_boleto;
    TRIRiCedenteWS m_ws;
    TRIRiBoletoChavePIX m_pix;
    QString m_CNPJCPF;
    QString m_Agencia;
    QString m_Conta;
    // Defaults to legal person, so CNPJCPF digits are formatted as a CNPJ unless there are exactly
    // 11.
    TRIRiPessoaCedente m_tipoInscricao = pJuridica;
    TRIRiIdentDistribuicao m_identDistribuicao = tbClienteDistribui;
    int m_tipoDocumento = 1;
};

}  // namespace zc::boletos
