#pragma once
// Stand-ins for the print layout and the mail sender, recording what the component asked of them.

#include "boletos/component/Boleto.h"
#include "boletos/component/BoletoException.h"
#include "boletos/component/Windows1252.h"

#include <QBuffer>

#include <QStringList>
#include <gtest/gtest.h>

#include <ostream>

// Readable Qt texts in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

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

// What a bank must produce for one title; null members are not checked.
struct SlipEsperado {
    const char* nossoNumero;       // as stored by the title
    const char* digito;            // slip-number check digit
    const char* campoNossoNumero;  // as printed
    const char* codigoBarras;
    const char* linhaDigitavel;
};

// A title due 15 August 2025 (factor 1174) for 150.50, the amount of the worked examples.
inline TRIRiTitulo& novoTitulo(TRIRiBoleto& b, const QString& carteira, const QString& nossoNumero) {
    TRIRiTitulo& t = b.CriarTituloNaLista();
    t.setVencimento(QDate(2025, 8, 15));
    t.setValorDocumento(zc::Money::fromRaw(1505000));
    t.setCarteira(carteira);
    t.setNossoNumero(nossoNumero);
    return t;
}

inline void conferir(TRIRiBoleto& b, TRIRiTitulo& t, const SlipEsperado& e) {
    TRIRiBanco& banco = b.Banco();
    if (e.nossoNumero) {
        EXPECT_EQ(t.NossoNumero(), QLatin1String(e.nossoNumero));
    }
    if (e.digito) {
        EXPECT_EQ(banco.CalcularDigitoVerificador(t), QLatin1String(e.digito));
    }
    if (e.campoNossoNumero) {
        EXPECT_EQ(banco.MontarCampoNossoNumero(t), QLatin1String(e.campoNossoNumero));
    }
    const QString codigo = banco.MontarCodigoBarras(t);
    if (e.codigoBarras) {
        EXPECT_EQ(codigo, QLatin1String(e.codigoBarras));
        EXPECT_EQ(codigo.size(), 44);
    }
    if (e.linhaDigitavel) {
        EXPECT_EQ(banco.MontarLinhaDigitavel(codigo, t), QLatin1String(e.linhaDigitavel));
    }
}

// A record of the given width with fields placed at their 1-based positions.
inline QString registro(int largura, std::initializer_list<std::pair<int, const char*>> campos) {
    QString r(largura, u' ');
    for (const auto& [pos, valor] : campos) {
        const QString v = QString::fromUtf8(valor);
        r.replace(pos - 1, v.size(), v);
    }
    return r;
}

inline QByteArray arquivo(const QStringList& linhas) {
    return ParaWindows1252(linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// The remittance the component writes, as bytes.
inline QByteArray gerarRemessa(TRIRiBoleto& b, int numero) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    b.GerarRemessaStream(numero, buf);
    return bytes;
}

// The records of a written file: every one must end in CR LF and have the layout's width.
inline QList<QByteArray> registrosDe(const QByteArray& bytes, int largura) {
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    QList<QByteArray> r = bytes.split('\n');
    if (!r.isEmpty() && r.last().isEmpty()) r.removeLast();
    for (QByteArray& l : r) {
        EXPECT_TRUE(l.endsWith('\r')) << "record without CR LF";
        l.chop(1);
        EXPECT_EQ(l.size(), largura) << l.constData();
    }
    return r;
}

// One field of a record: its 1-based first and last positions and what it must hold.
struct Campo {
    const char* nome;
    int de;
    int ate;
    const char* valor;
};

inline void conferirCampos(const QByteArray& registro, std::initializer_list<Campo> campos) {
    for (const Campo& c : campos)
        EXPECT_EQ(QString::fromLatin1(registro.mid(c.de - 1, c.ate - c.de + 1)), QString::fromLatin1(c.valor))
            << c.nome << " (" << c.de << "-" << c.ate << ")";
}

// Reads a return file through the component, as the return screen does.
inline void lerRetornoDe(TRIRiBoleto& b, QByteArray bytes) {
    QBuffer buf(&bytes);
    b.LerRetorno(&buf);
}

}  // namespace zc::boletos::testing
