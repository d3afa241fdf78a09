/*
 * Implements the base print layout's logo lookup, output file naming and output runs. GerarPDF,
 * GerarHTML and GerarJPG pick a file name, then switch the filter, preview, setup dialog and (for
 * file output) printer for a single call of the virtual Imprimir. Scope guards put those settings
 * back even when Imprimir throws. The single-title overloads set m_indice for the run and restore
 * it the same way. NomeArquivo caches the full path in m_pathNomeArquivo, which only
 * setNomeArquivo clears, so every rename must go through setNomeArquivo.
 */
#include "boletos/component/BoletoFCClass.h"

#include "boletos/component/Boleto.h"
#include "boletos/component/BoletoException.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace zc::boletos {

namespace {

const QString kSemComponente = QStringLiteral("Componente não está associado a RIRiBoleto");
const QString kListaVazia = QStringLiteral("Lista de Boletos está vazia");

// Puts a value back when the scope ends, also on an exception.
template <typename T>
struct Restaurar {
    T& alvo;
    T salvo;
    // The value is copied at construction and written back by the destructor, so the restore also
    // happens during exception unwinding.
    explicit Restaurar(T& a) : alvo(a), salvo(a) {}
    ~Restaurar() { alvo = salvo; }
};

// The file name with another extension (added when it has none).
QString comExtensao(const QString& nome, const QString& extensao) {
    const QFileInfo fi(nome);
    // Only the last suffix is replaced, e.g. "boleto.txt" with "pdf" gives "boleto.pdf", and
    // "boleto" gives "boleto.pdf".
    return fi.suffix().isEmpty() ? nome + u'.' + extensao : nome.chopped(fi.suffix().size()) + extensao;
}

}  // namespace

// Output to a file with no preview and no printer dialog for one run; the settings come back when
// the run ends, also when it fails.
struct TRIRiBoletoFCClass::SaidaParaArquivo {
    Restaurar<TRIRiBoletoFCFiltro> filtro;
    Restaurar<bool> preview, setup;
    Restaurar<QString> impressora;
    // The member initialisers save the old values before the body overwrites them.
    SaidaParaArquivo(TRIRiBoletoFCClass& fc, TRIRiBoletoFCFiltro novo, bool semImpressora)
        : filtro(fc.m_filtro), preview(fc.m_mostrarPreview), setup(fc.m_mostrarSetup), impressora(fc.m_printerName) {
        fc.m_filtro = novo;
        fc.m_mostrarPreview = false;
        fc.m_mostrarSetup = false;
        // The stream overload passes false, so the printer name it had is kept.
        if (semImpressora) fc.m_printerName.clear();
    }
};

TRIRiBoletoFCClass::~TRIRiBoletoFCClass() = default;

void TRIRiBoletoFCClass::setRIRiBoleto(TRIRiBoleto* boleto) {
    if (boleto == m_boleto) return;
    TRIRiBoleto* anterior = m_boleto;
    // m_boleto is cleared before the old component is told, so a call back into this method from
    // that component finds nothing to unpair.
    m_boleto = nullptr;
    if (anterior && anterior->RIRiBoletoFC() == this) anterior->setRIRiBoletoFC(nullptr);
    // m_boleto is set before the new component is told, so its call back with the same pointer
    // returns at the first check instead of recursing.
    m_boleto = boleto;
    if (boleto && boleto->RIRiBoletoFC() != this) boleto->setRIRiBoletoFC(this);
}

QString TRIRiBoletoFCClass::pastaDoPrograma() {
    // applicationDirPath needs an application object; without one the working directory is used.
    const QString pasta = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return pasta.endsWith(u'/') ? pasta : pasta + u'/';
}

QString TRIRiBoletoFCClass::DirLogo() {
    if (m_dirLogo.isEmpty()) m_dirLogo = pastaDoPrograma() + QStringLiteral("Logos");
    return m_dirLogo;
}

void TRIRiBoletoFCClass::setDirLogo(const QString& v) {
    QString d = v.trimmed();
    while (d.endsWith(u'/') || d.endsWith(u'\\')) d.chop(1);
    m_dirLogo = d;
}

QString TRIRiBoletoFCClass::ArquivoLogo() {
    const int banco = m_boleto ? m_boleto->Banco().Numero() : 0;
    // With bank 1 this gives "<DirLogo>/001". With no linked component the number is 0, giving
    // "000".
    const QString base = DirLogo() + u'/' + QString::number(banco).rightJustified(3, u'0');
    const QString png = base + QStringLiteral(".png");
    return QFileInfo::exists(png) ? png : base + QStringLiteral(".bmp");
}

QString TRIRiBoletoFCClass::NomeArquivo() {
    if (m_pathNomeArquivo.isEmpty()) {
        const QFileInfo fi(m_nomeArquivo);
        // A bare name such as "boleto.pdf" becomes "<program folder>/boleto.pdf"; an empty value
        // becomes "<program folder>/boleto".
        const bool temPasta = m_nomeArquivo.contains(u'/') || m_nomeArquivo.contains(u'\\');
        const QString pasta = temPasta ? fi.path() + u'/' : pastaDoPrograma();
        const QString nome = fi.fileName().isEmpty() ? QStringLiteral("boleto") : fi.fileName();
        m_pathNomeArquivo = (pasta + nome).trimmed();
    }
    return m_pathNomeArquivo;
}

void TRIRiBoletoFCClass::setNomeArquivo(const QString& v) {
    m_nomeArquivo = v.trimmed();
    m_pathNomeArquivo.clear();
}

QString TRIRiBoletoFCClass::GetNomeArquivoPdfIndividual(const QString& ANomeArquivo, int AIndex) const {
    QString digitos;
    // With no component or an index out of range, no digits are collected and the name just gets
    // "_" before ".pdf".
    if (m_boleto && AIndex >= 0 && AIndex < m_boleto->ListadeBoletos().Count())
        for (QChar c : m_boleto->ListadeBoletos()[AIndex].NumeroDocumento())
            if (c >= u'0' && c <= u'9') digitos.append(c);
    // Example: a document number of "NF-12/3" gives digits "123". An empty name then gives
    // "<program folder>123.pdf", and "/x/boleto.pdf" gives "/x/boleto_123.pdf".
    if (ANomeArquivo.isEmpty()) return pastaDoPrograma() + digitos + QStringLiteral(".pdf");
    const QFileInfo fi(ANomeArquivo);
    // The extra 1 also removes the dot before the suffix.
    const QString semExtensao = fi.suffix().isEmpty() ? ANomeArquivo : ANomeArquivo.chopped(fi.suffix().size() + 1);
    return semExtensao + u'_' + digitos + QStringLiteral(".pdf");
}

void TRIRiBoletoFCClass::verificarImpressao() {
    if (!m_boleto) throw ERIRiBoletoException(kSemComponente);
    if (m_boleto->ListadeBoletos().isEmpty()) throw ERIRiBoletoException(kListaVazia);
}

void TRIRiBoletoFCClass::Imprimir() { verificarImpressao(); }

void TRIRiBoletoFCClass::Imprimir(QIODevice* AStream) {
    if (!m_boleto) throw ERIRiBoletoException(kSemComponente);
    if (!AStream) throw ERIRiBoletoException(QStringLiteral("Stream não pode ser nulo"));
    if (m_boleto->ListadeBoletos().isEmpty()) throw ERIRiBoletoException(kListaVazia);
}

QString TRIRiBoletoFCClass::GerarPDF() {
    const QString completo = NomeArquivo();
    if (completo.isEmpty()) throw ERIRiBoletoException(QStringLiteral("NomeArquivo não especificado"));
    if (!m_boleto) throw ERIRiBoletoException(kSemComponente);

    // The guard is built before the empty-list check, so that exception and any later one still
    // restore filter, preview, setup and printer.
    const SaidaParaArquivo saida(*this, fiPDF, true);
    const bool individual = m_indice >= 0 && m_pdfIndividual;
    if (m_boleto->ListadeBoletos().isEmpty()) throw ERIRiBoletoException(kListaVazia);
    if (individual) {
        setNomeArquivo(GetNomeArquivoPdfIndividual(completo, m_indice));
    } else {
        // A whole-list run keeps the ".pdf" name afterwards; only the single-title name is undone.
        setNomeArquivo(comExtensao(completo, QStringLiteral("pdf")));
    }
    // The single-title name is only for this run; the layout keeps the name it was given.
    struct VoltarNome {
        TRIRiBoletoFCClass& fc;
        bool ativo;
        QString nome;
        ~VoltarNome() {
            if (ativo) fc.setNomeArquivo(nome);
        }
    } voltar{*this, individual, completo};
    Imprimir();
    // The return value is taken before the guards run, so it is the file actually written.
    return NomeArquivo();
}

QString TRIRiBoletoFCClass::GerarPDF(int AIndex) {
    // Without the restore, a single-title call would leave the layout printing only that title
    // afterwards.
    Restaurar<int> indice(m_indice);
    m_indice = AIndex;
    return GerarPDF();
}

void TRIRiBoletoFCClass::GerarPDF(QIODevice* AStream) {
    if (!m_boleto) throw ERIRiBoletoException(kSemComponente);
    const SaidaParaArquivo saida(*this, fiPDF, false);
    Imprimir(AStream);
}

void TRIRiBoletoFCClass::GerarPDF(int AIndex, QIODevice* AStream) {
    Restaurar<int> indice(m_indice);
    m_indice = AIndex;
    GerarPDF(AStream);
}

void TRIRiBoletoFCClass::imprimirComFiltro(TRIRiBoletoFCFiltro novoFiltro, const QString& extensao) {
    const QString completo = NomeArquivo();
    if (completo.isEmpty()) throw ERIRiBoletoException(QStringLiteral("NomeArquivo não especificado"));
    // The rename happens before the guard and is not undone, so the layout keeps the ".html" or
    // ".jpg" name.
    setNomeArquivo(comExtensao(completo, extensao));
    const SaidaParaArquivo saida(*this, novoFiltro, true);
    Imprimir();
}

void TRIRiBoletoFCClass::GerarHTML() { imprimirComFiltro(fiHTML, QStringLiteral("html")); }
void TRIRiBoletoFCClass::GerarJPG() { imprimirComFiltro(fiJPG, QStringLiteral("jpg")); }

}  // namespace zc::boletos
