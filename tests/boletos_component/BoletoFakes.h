#pragma once
// Stand-ins for the print layout and the mail sender, recording what the component asked of them.

#include "boletos/component/Boleto.h"
#include "boletos/component/BoletoException.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <ostream>

namespace zc::boletos {
// Readable slip texts in test failures.
inline void PrintTo(const SlipText& t, std::ostream* os) { *os << '"' << t.view() << '"'; }
}  // namespace zc::boletos

namespace zc::boletos::testing {

class FakeBoletoFC : public TRIRiBoletoFCClass {
public:
    QStringList chamadas;
    bool falhar = false;
    int indiceDuranteImpressao = -99;

    void registrar(const QString& c) {
        indiceDuranteImpressao = IndiceImprimirIndividual();
        chamadas << c;
        if (falhar) throw ERIRiBoletoException(QStringLiteral("falha na impressora"));
    }
    void Imprimir() override { registrar(QStringLiteral("Imprimir")); }
    void Imprimir(QIODevice*) override { registrar(QStringLiteral("ImprimirStream")); }
    QString GerarPDF() override {
        registrar(QStringLiteral("GerarPDF"));
        return NomeArquivo();
    }
    QString GerarPDF(int i) override {
        registrar(QStringLiteral("GerarPDF(%1)").arg(i));
        return GetNomeArquivoPdfIndividual(NomeArquivo(), i);
    }
    void GerarPDF(QIODevice*) override { registrar(QStringLiteral("GerarPDFStream")); }
    void GerarPDF(int i, QIODevice*) override { registrar(QStringLiteral("GerarPDFStream(%1)").arg(i)); }
    void GerarHTML() override { registrar(QStringLiteral("GerarHTML")); }
    void GerarJPG() override { registrar(QStringLiteral("GerarJPG")); }
    QString GetNomeArquivoPdfIndividual(const QString& nome, int i) const override {
        return nome.chopped(4) + QStringLiteral("_%1.pdf").arg(i);
    }
};

class FakeMail : public TRIRiMail {
public:
    bool html = true;
    QStringList para, copias, anexos, corpo;
    QString assunto, textoAlternativo;
    int enviados = 0;

    void Clear() override {
        para.clear();
        copias.clear();
        anexos.clear();
        corpo.clear();
        assunto.clear();
        textoAlternativo.clear();
    }
    bool IsHTML() const override { return html; }
    void AddAddress(const QString& e, const QString&) override { para << e; }
    void AddCC(const QString& e) override { copias << e; }
    void SetSubject(const QString& s) override { assunto = s; }
    void SetBody(const QStringList& l) override { corpo = l; }
    void SetAltBody(const QString& t) override { textoAlternativo = t; }
    void ClearAttachments() override { anexos.clear(); }
    void AddAttachment(const QString& a, const QString& d, bool) override { anexos << a + u'|' + d; }
    void Send() override { ++enviados; }
};

// The message of the exception the statement raises (empty when none).
template <typename F>
QString mensagemDe(F&& f) {
    try {
        f();
    } catch (const ERIRiBoletoException& e) {
        return e.mensagem();
    }
    return {};
}

// A beneficiary with every required field, for the bank the test selected first.
inline void preencherCedente(TRIRiBoleto& b) {
    TRIRiCedente& c = b.Cedente();
    c.setNome(QStringLiteral("Distribuidora de Livros Ltda"));
    c.setAgencia(QStringLiteral("1234"));
    c.setAgenciaDigito(QStringLiteral("5"));
    c.setConta(QStringLiteral("56789"));
    c.setContaDigito(QStringLiteral("0"));
}

}  // namespace zc::boletos::testing
